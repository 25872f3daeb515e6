// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PrintSession.h"

#include <algorithm>
#include <iterator>

#include "platform/Errors.h"
#include "platform/Printer.h"

// What a session inside another one gives back at its end.
struct PrintSession::Outer {
  CustomPrinters::PrintJobWindows* Windows = nullptr;
  std::function<void(uint32_t)> Sleep;
  std::function<void()> AbortProc;
  std::unique_ptr<PrintDevice> Device;
  std::string Title;
  std::string DocumentName;
  TFont Font;
  TBrush Brush;
  int32_t PenX, PenY, PrintableWidth, PrintableHeight, LeftMargin, TopMargin, LineMaxHeight;
  double LayoutScale;
  int32_t PageNumber;
  bool BoxDrawingActive;
  int32_t BaselineOffset;
  bool UnderlineActive;
  int32_t TabStops[CustomPrinters::MaxTabStops + 1];
  int32_t TabStopCount, TabStopIndex;

  Outer() {
    using namespace CustomPrinters;
    TPrinter* printer = Printer();
    Windows = CurrentPrintJobWindows();
    Sleep = CurrentSleepFunction();
    AbortProc = printer->AbortProcedure();
    Device = printer->TakeDevice();
    Title = printer->Title;
    DocumentName = printer->DocumentName;
    Font = printer->Canvas.Font;
    Brush = printer->Canvas.Brush;
    PenX = CustomPrinters::PenX;
    PenY = CustomPrinters::PenY;
    PrintableWidth = CustomPrinters::PrintableWidth;
    PrintableHeight = CustomPrinters::PrintableHeight;
    LeftMargin = CustomPrinters::LeftMargin;
    TopMargin = CustomPrinters::TopMargin;
    LineMaxHeight = CustomPrinters::LineMaxHeight;
    LayoutScale = CustomPrinters::LayoutScale;
    PageNumber = CustomPrinters::PageNumber;
    BoxDrawingActive = CustomPrinters::BoxDrawingActive;
    BaselineOffset = CustomPrinters::BaselineOffset;
    UnderlineActive = CustomPrinters::UnderlineActive;
    std::copy(std::begin(CustomPrinters::TabStops), std::end(CustomPrinters::TabStops), TabStops);
    TabStopCount = CustomPrinters::TabStopCount;
    TabStopIndex = CustomPrinters::TabStopIndex;
  }

  void GiveBack() noexcept {
    TPrinter* printer = Printer();
    printer->Abort();
    printer->SetDevice(std::move(Device));
    printer->Title = Title;
    printer->DocumentName = DocumentName;
    printer->Canvas.Font = Font;
    printer->Canvas.Brush = Brush;
    printer->SetAbortProc(AbortProc);
    SetSleepFunction(Sleep);
    CustomPrinters::SetPrintJobWindows(Windows);
    CustomPrinters::PenX = PenX;
    CustomPrinters::PenY = PenY;
    CustomPrinters::PrintableWidth = PrintableWidth;
    CustomPrinters::PrintableHeight = PrintableHeight;
    CustomPrinters::LeftMargin = LeftMargin;
    CustomPrinters::TopMargin = TopMargin;
    CustomPrinters::LineMaxHeight = LineMaxHeight;
    CustomPrinters::LayoutScale = LayoutScale;
    CustomPrinters::PageNumber = PageNumber;
    CustomPrinters::BoxDrawingActive = BoxDrawingActive;
    CustomPrinters::BaselineOffset = BaselineOffset;
    CustomPrinters::UnderlineActive = UnderlineActive;
    std::copy(std::begin(TabStops), std::end(TabStops), CustomPrinters::TabStops);
    CustomPrinters::TabStopCount = TabStopCount;
    CustomPrinters::TabStopIndex = TabStopIndex;
  }
};

PrintSession::Hooks PrintSession::Quiet(CustomPrinters::PrintJobWindows* windows) {
  return Hooks{windows, [](uint32_t) {}, [] {}};
}

PrintSession::PrintSession(Hooks hooks) : Installed(std::move(hooks)) {
  Reset();
  Install();
}

PrintSession::PrintSession(Hooks hooks, Inside) : Installed(std::move(hooks)) {
  if (Printer()->Printing()) throw EPrinter("Printer is already printing");
  Before = std::make_unique<Outer>();
  Install();
}

void PrintSession::Install() {
  CustomPrinters::SetPrintJobWindows(Installed.Windows);
  if (Installed.Sleep) SetSleepFunction(*Installed.Sleep);
  if (Installed.AbortProc) Printer()->SetAbortProc(*Installed.AbortProc);
}

PrintSession::~PrintSession() {
  // The job first, so its windows are put back while they are still known.
  CustomPrinters::AbortPrintJob();
  if (Before) {
    Before->GiveBack();
    return;
  }
  Reset();
  if (Installed.Sleep) SetSleepFunction(nullptr);
  if (Installed.AbortProc) Printer()->SetAbortProc(nullptr);
}

void PrintSession::UseDevice(std::unique_ptr<PrintDevice> device) {
  Printer()->SetDevice(std::move(device));
}

void PrintSession::Reset() noexcept {
  TPrinter* printer = Printer();
  printer->Abort();
  printer->SetDevice(nullptr);
  printer->Title.clear();
  printer->DocumentName.clear();
  printer->Canvas.Font = TFont{};
  printer->Canvas.Brush = TBrush{};
  CustomPrinters::ResetState();
}
