// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/PrintDevice.h"

namespace CustomPrinters {

// Hears what the engine decides as it lays a report out, in device units; the markup check is
// one. Printing runs without one and pays a null test for it. Text pointers point into the text
// the engine was handed, so a listener can tell where in the report a decision was made; a
// decision a command asked for (the interpreter calling in) has no text, and nullptr.
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;

  // A piece of text drawn on the line: a run cut by the wrap is drawn in pieces, box text one
  // character at a time, and a blank only for its underline.
  struct Run {
    const char* Text = nullptr;  // the piece as the report has it: "#" for the pound sign
    int32_t Count = 0;
    const char* Word = nullptr;  // the whole run between separators the piece belongs to
    int32_t WordCount = 0;
    int32_t X = 0;            // PenX where it starts
    int32_t EndX = 0;         // and where it ends
    int32_t PenY = 0;         // the line's top
    int32_t Baseline = 0;     // the raise or drop of SU and SB
    int32_t Depth = 0;        // how far below the line's top its baseline lies
    bool Underlined = false;  // the font draws an underline
    bool Box = false;         // drawn in box drawing
    bool Blank = false;
  };
  virtual void RunDrawn(const Run& run) = 0;
  // The right-edge wrap ends the line inside a run: after its first `at` characters. Whether the
  // whole run would fit on a line of its own.
  virtual void RunCut(const char* word, int32_t count, int32_t at, bool fitsALine) = 0;

  // Stop `number` set at a column, which lies at x; beyond the page T passes over it.
  virtual void TabStopAdded(int32_t number, int32_t column, int32_t x, int32_t printableWidth,
                            int32_t leftMargin, int32_t columnWidth) = 0;
  // A T: the stop it takes (from 1), of how many are set, and where the pen was and is now. A
  // stop past those set, or beyond the page, leaves the pen where it was.
  struct TabMove {
    int32_t Number = 0;
    int32_t Count = 0;
    int32_t FromX = 0;
    int32_t ToX = 0;
    bool Set = false;
    bool OnPage = false;
  };
  virtual void TabStopTaken(const TabMove& move) = 0;

  // The pen went down to a new line by `advance`; the line left held text as tall as `tallest`.
  virtual void LineAdvanced(const char* cause, int32_t advance, int32_t tallest,
                            double layoutScale) = 0;
  // Page `number` begins: asked for by a command (cause nullptr), by a form feed, or by text
  // that would reach below the bottom.
  virtual void PageStarted(const char* cause, int32_t number) = 0;
  // The canvas font after a font command, and whether the underline is on: B, C, Z and E replace
  // the style, so it can be on while the font no longer draws it.
  virtual void FontChanged(int32_t size, TFontStyles style, bool underlineActive) = 0;
  virtual void BoxDrawingChanged(bool on) = 0;
};

}  // namespace CustomPrinters
