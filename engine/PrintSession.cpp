// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PrintSession.h"

#include "platform/Errors.h"
#include "platform/Printer.h"

// Lends the program's printer and the engine to a session and takes them back when it ends. Both
// constructors reset the printer, then attach the session's own engine state and hooks; the
// destructor undoes this. An inside session first parks the outer printer setup in this struct. A
// run passes its device to UseDevice and prints under a JobGuard, while Cancel reaches it through
// two atomics.
struct PrintSession::PrinterSetup {
  std::unique_ptr<PrintDevice> Device;
  const std::atomic<bool>* CancelFlag = nullptr;
  std::string Title;
  std::string DocumentName;
  TFont Font;
  TBrush Brush;
};

PrintSession::Hooks PrintSession::Quiet(CustomPrinters::ProgressDisplay* display) {
  // Both hooks are set and do nothing; an empty function would bring back the default event
  // dispatching.
  return Hooks{display, [](uint32_t) {}, [] {}};
}

PrintSession::PrintSession(Hooks hooks) : Installed(std::move(hooks)) {
  Reset();
  Install();
}

PrintSession::PrintSession(Hooks hooks, Inside) : Installed(std::move(hooks)) {
  TPrinter* printer = Printer();
  // Thrown before anything is taken or attached, so the outer session stays as it was.
  if (printer->Printing()) throw EPrinter("Printer is already printing");
  GivenBack = std::make_unique<PrinterSetup>();
  GivenBack->Device = printer->TakeDevice();
  GivenBack->Title = printer->Title;
  GivenBack->DocumentName = printer->DocumentName;
  GivenBack->Font = printer->Canvas.Font;
  GivenBack->Brush = printer->Canvas.Brush;
  GivenBack->CancelFlag = printer->WatchCancel(nullptr);
  Reset();
  Install();
  if (Outer) {
    // Install must come first, as it fills Outer. The copy also brings the outer display and job
    // flag, so both are set again.
    Engine = *Outer;
    Engine.Display = Installed.Display;
    Engine.JobOpen = false;
  }
}

void PrintSession::Install() {
  Engine.Display = Installed.Display;
  Outer = CustomPrinters::AttachState(&Engine);
  if (Installed.Sleep) SleepBefore = SetSleepFunction(*Installed.Sleep);
  if (Installed.AbortProc) AbortProcBefore = Printer()->SetAbortProc(*Installed.AbortProc);
}

PrintSession::~PrintSession() {
  // The printer may still watch this session's Cancelled, which is about to be destroyed.
  Reset();
  CustomPrinters::AttachState(Outer);
  if (Installed.Sleep) SetSleepFunction(std::move(SleepBefore));
  if (Installed.AbortProc) Printer()->SetAbortProc(std::move(AbortProcBefore));
  if (!GivenBack) return;
  TPrinter* printer = Printer();
  printer->SetDevice(std::move(GivenBack->Device));
  printer->WatchCancel(GivenBack->CancelFlag);
  printer->Title = std::move(GivenBack->Title);
  printer->DocumentName = std::move(GivenBack->DocumentName);
  printer->Canvas.Font = std::move(GivenBack->Font);
  printer->Canvas.Brush = GivenBack->Brush;
}

void PrintSession::UseDevice(std::unique_ptr<PrintDevice> device) {
  TPrinter* printer = Printer();
  // Read before the move, which leaves device null.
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
  // A document still open would make SetDevice refuse, so it is dropped first.
  printer->Abort();
  printer->SetDevice(nullptr);
  printer->WatchCancel(nullptr);
  printer->Title.clear();
  printer->DocumentName.clear();
  printer->Canvas.Font = TFont{};
  printer->Canvas.Brush = TBrush{};
}
