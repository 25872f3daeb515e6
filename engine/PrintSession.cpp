// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PrintSession.h"

#include "platform/Errors.h"

// Swaps a printer and engine state of the session's own in for the attached ones, and the
// destructor swaps them back. Both constructors go through Install, which keeps the previous
// pointers. UseDevice then arms Cancel, which only sets a flag the printer watches, and the
// JobGuard's end disarms it.
PrintSession::Hooks PrintSession::Quiet(CustomPrinters::ProgressDisplay* display) {
  return Hooks{display, [](uint32_t) {}, [] {}};
}

PrintSession::PrintSession(Hooks hooks) : Installed(std::move(hooks)) { Install(); }

PrintSession::PrintSession(Hooks hooks, Inside) : Installed(std::move(hooks)) {
  const TPrinter& outer = *Printer();
  // Thrown before Install: no destructor runs for a half-built session, so nothing may be attached
  // yet.
  if (outer.Printing()) throw EPrinter("Printer is already printing");
  Own.CopySettings(outer);
  Install();
  if (Outer) {
    Engine = *Outer;
    // The copy overwrote the Display set by Install.
    Engine.Display = Installed.Display;
    Engine.JobOpen = false;
    Engine.Observer = nullptr;
  }
}

void PrintSession::Install() {
  Engine.Display = Installed.Display;
  OuterPrinter = AttachPrinter(&Own);
  Outer = CustomPrinters::AttachState(&Engine);
  if (Installed.Sleep) SleepBefore = SetSleepFunction(*Installed.Sleep);
  if (Installed.AbortProc) Own.SetAbortProc(*Installed.AbortProc);
}

PrintSession::~PrintSession() {
  // A document still open is dropped without its windows; the device goes while its session is
  // still the one attached.
  Own.Abort();
  Own.SetDevice(nullptr);
  CustomPrinters::AttachState(Outer);
  AttachPrinter(OuterPrinter);
  if (Installed.Sleep) SetSleepFunction(std::move(SleepBefore));
}

void PrintSession::UseDevice(std::unique_ptr<PrintDevice> device) {
  const bool given = device != nullptr;
  Own.SetDevice(std::move(device));
  Cancelled.store(false);
  Own.WatchCancel(&Cancelled);
  // Raised after the flag is cleared, so that clearing cannot erase a cancel accepted from here
  // on.
  JobUnderWay.store(given);
}

bool PrintSession::Cancel() noexcept {
  if (!JobUnderWay.load()) return false;
  Cancelled.store(true);
  return true;
}

PrintSession::JobGuard::~JobGuard() {
  CustomPrinters::AbortPrintJob();
  // Lowered last, so Cancel still answers true while the job is being dropped.
  Session.JobUnderWay.store(false);
}
