// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PrintSession.h"

#include "platform/Printer.h"

PrintSession::Hooks PrintSession::Quiet(CustomPrinters::ProgressDisplay* display) {
  return Hooks{display, [](uint32_t) {}, [] {}};
}

PrintSession::PrintSession(Hooks hooks) : Installed(std::move(hooks)) {
  Reset();
  Engine.Display = Installed.Display;
  Outer = CustomPrinters::AttachState(&Engine);
  if (Installed.Sleep) SetSleepFunction(*Installed.Sleep);
  if (Installed.AbortProc) Printer()->SetAbortProc(*Installed.AbortProc);
}

PrintSession::~PrintSession() {
  Reset();
  CustomPrinters::AttachState(Outer);
  if (Installed.Sleep) SetSleepFunction(nullptr);
  if (Installed.AbortProc) Printer()->SetAbortProc(nullptr);
}

void PrintSession::UseDevice(std::unique_ptr<PrintDevice> device) {
  TPrinter* printer = Printer();
  const bool given = device != nullptr;
  printer->SetDevice(std::move(device));
  Cancelled.store(false);
  printer->WatchCancel(&Cancelled);
  JobUnderWay.store(given);
}

bool PrintSession::Cancel() noexcept {
  if (!JobUnderWay.load()) return false;
  Cancelled.store(true);
  return true;
}

PrintSession::JobGuard::~JobGuard() {
  CustomPrinters::AbortPrintJob();
  Session.JobUnderWay.store(false);
}

// The printer as at program start; a document still open is dropped without its windows.
void PrintSession::Reset() noexcept {
  TPrinter* printer = Printer();
  printer->Abort();
  printer->SetDevice(nullptr);
  printer->WatchCancel(nullptr);
  printer->Title.clear();
  printer->Canvas.Font = TFont{};
  printer->Canvas.Brush = TBrush{};
}
