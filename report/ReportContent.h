// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

class TTextFile;

// What a file without a marker line holds, so that the player hears whether the game master sent
// a broken report or the wrong file was picked.
enum class ReportContent {
  Empty,
  NotText,  // a NUL byte, or the start of a known binary kind: PDF, ZIP, an image, an Outlook .msg
  Text,
};

// Looks at the bytes from where reading stands; reading is left elsewhere, so Reset after it.
ReportContent ContentOf(TTextFile& file);
// The same for the first bytes of a file.
ReportContent ContentOf(std::string_view start);
