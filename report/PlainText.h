// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TTextFile;
namespace CustomPrinters {
struct EngineState;
}

// A report without markup, laid out as a plain-text printer lays out a file, on the engine like
// any other report:
// - each line of the file is a printed line, an empty one an empty printed line; no command is
//   read, and every character prints as it stands ("#" too);
// - a tab moves on to the next multiple of eight cells from the line's start;
// - a form feed starts a new page before the next printed text; one with nothing printed after
//   it, or before it on its page, adds none;
// - regular 10 point when every line fits across the page at that size, else regular 7 point;
//   a line too long even then wraps at the right edge as the engine wraps.
// A message (`message`: the file begins with its own header block) shows its From, To, Date and
// Subject decoded and an empty line in place of that block; any other file prints whole.
// Prints the file from its start on the job begun, whose engine state is `state`.
void PrintPlainText(TTextFile& file, bool message, const CustomPrinters::EngineState& state);
