// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PrintSession.h"

#include "platform/Printer.h"

PrintSession::Hooks PrintSession::Quiet(CustomPrinters::PrintJobWindows* windows) {
  return Hooks{windows, [](uint32_t) {}, [] {}};
}

PrintSession::PrintSession(Hooks hooks) : Installed(std::move(hooks)) {
  Reset();
  CustomPrinters::SetPrintJobWindows(Installed.Windows);
  if (Installed.Sleep) SetSleepFunction(*Installed.Sleep);
  if (Installed.AbortProc) Printer()->SetAbortProc(*Installed.AbortProc);
}

PrintSession::~PrintSession() {
  // The job first, so its windows are put back while they are still known.
  CustomPrinters::AbortPrintJob();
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
  printer->Canvas.Font = TFont{};
  printer->Canvas.Brush = TBrush{};
  CustomPrinters::ResetState();
}
