// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The typesetting engine: free procedures over one set of module-level state, in device units of
// the printer's printable area (origin top-left, y downwards).
namespace CustomPrinters {

// The windows a print job reports its progress to. The window program passes its status window
// and main window; the headless renderer a progress line; tests nothing.
class PrintJobWindows {
 public:
  virtual ~PrintJobWindows() = default;
  virtual void SetStatusText(const std::string& text) = 0;  // Label1 of the status window
  virtual void ShowStatus() = 0;                            // made visible, then focused
  virtual void HideStatus() = 0;
  virtual void DisableMainWindow() = 0;
  virtual void EnableMainWindow() = 0;  // enabled, then focused
};
void SetPrintJobWindows(PrintJobWindows* windows);  // nullptr: none
PrintJobWindows* CurrentPrintJobWindows();

// Back to the state at program start (all zero, no windows, no job); PrintSession does this.
void ResetState();

constexpr int MaxTabStops = 255;

extern int32_t PenX;
extern int32_t PenY;
extern int32_t PrintableWidth;
extern int32_t PrintableHeight;
extern int32_t LeftMargin;
extern int32_t TopMargin;
extern int32_t LineMaxHeight;
extern double LayoutScale;
extern int32_t PageNumber;
extern bool BoxDrawingActive;
extern int32_t BaselineOffset;
extern bool UnderlineActive;
extern int32_t TabStops[MaxTabStops + 1];  // entry 0: the column unit, one blank's width
extern int32_t TabStopCount;
extern int32_t TabStopIndex;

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
