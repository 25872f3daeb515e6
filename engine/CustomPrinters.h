// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The typesetting engine: free procedures over the state of the print session, in device units of
// the printer's printable area (origin top-left, y downwards).
namespace CustomPrinters {

// What a character of the box-drawing mode prints as: the lines and corners of a box.
char BoxDrawingChar(char c);

// What the status shows between pages; a page's own status adds its number.
inline constexpr const char* RestingStatusText = "Printing Page";

// Where a print job shows its progress. The window program passes its status window and main
// window; the headless renderer a progress line; tests a log or nothing.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetStatusText(const std::string& text) = 0;  // Label1 of the status window
  virtual void ShowStatus() = 0;                            // made visible, then focused
  virtual void HideStatus() = 0;
  virtual void DisableMainWindow() = 0;
  virtual void EnableMainWindow() = 0;  // enabled, then focused
};

constexpr int MaxTabStops = 255;

class EngineObserver;

// The engine's state. A PrintSession owns one and attaches it; the procedures below work on the
// attached one. All zero at the start, as at program start.
struct EngineState {
  int32_t PenX = 0;
  int32_t PenY = 0;
  int32_t PrintableWidth = 0;
  int32_t PrintableHeight = 0;
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t LineMaxHeight = 0;
  double LayoutScale = 0.0;
  int32_t PageNumber = 0;
  bool BoxDrawingActive = false;
  int32_t BaselineOffset = 0;
  bool UnderlineActive = false;
  int32_t TabStops[MaxTabStops + 1] = {};  // entry 0: the column unit, one blank's width
  int32_t TabStopCount = 0;
  int32_t TabStopIndex = 0;

  // Not layout: where progress goes, and whether BeginDoc has succeeded and the job not yet
  // ended or dropped (only then are there windows to put back).
  ProgressDisplay* Display = nullptr;
  bool JobOpen = false;
  // Who hears the engine's decisions: nobody, as for printing, when null.
  EngineObserver* Observer = nullptr;

  // Nor this: the last line advance AdvanceLines rounded, for its count, height and scale.
  struct RoundedAdvance {
    bool Valid = false;
    int32_t Count = 0, Height = 0;
    double Scale = 0;
    long double Rounded = 0;
    bool Whole = false;  // Rounded fits Steps, where adding to the pen is exact as well
    int64_t Steps = 0;
  } LastAdvance;
};

// The state the procedures work on from now, handing back the one attached before; nullptr
// detaches it. Without one, every procedure but AbortPrintJob raises EPrinter.
EngineState* AttachState(EngineState* state);
void SetProgressDisplay(ProgressDisplay* display);  // nullptr: none

// Job and pages
void BeginPrintJob();
void EndPrintJob();
// Error path: drops the open document and puts the windows back as EndPrintJob would. Never throws.
void AbortPrintJob() noexcept;
void StartNewPage();
void AdvanceLines(int32_t count, int32_t height);
void NewLine();

// Margins and box drawing
void SetLeftMargin(int32_t margin);
void SetTopMargin(int32_t margin);
void BoxDrawingOn();
void BoxDrawingOff();

// Fonts and attributes
void SetNormalFont();
void SetSmallFont();
void SetBold();
void SetLargeFont();
void UnderlineOn();
void UnderlineOff();
void RaiseBaseline();
void LowerBaseline();
void ResetBaseline();

// Text output; text is code page 1252 bytes
void PrintText(std::string_view text);
void PrintWrappedRun(const char* run, int32_t count);
uint16_t AverageCharWidth();

// Tab stops
void InitTabStops();
void ClearTabStops();
void AddTabStop(int32_t column);
void MoveToNextTabStop();

}  // namespace CustomPrinters
