// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/CustomPrinters.h"
#include "platform/Printer.h"

// Everything a print job runs against, set up in one place: the engine's state and the printer,
// both the session's own and attached while it is open, where the job shows its progress, the
// device, the cancel flag, and where asked for, any pause and the printer's abort
// procedure. The destructor attaches again what was attached before, as it was. Sessions end in
// the order opposite to the one they were opened in.
class PrintSession {
 public:
  struct Hooks {
    CustomPrinters::ProgressDisplay* Display = nullptr;
    // Unset: the pause left as it is, and the abort procedure the printer's own: a copy of the
    // outer one's inside another session, else the default. Set but empty: the defaults, which
    // dispatch pending window events.
    std::optional<std::function<void(uint32_t)>> Sleep;
    std::optional<std::function<void()>> AbortProc;
  };
  // Hooks for running without windows or waiting: no pause, no event dispatching.
  static Hooks Quiet(CustomPrinters::ProgressDisplay* display = nullptr);

  // A session of its own: its printer and engine as at program start.
  explicit PrintSession(Hooks hooks);
  // A session opened inside the one attached, as the preview lays out beside the main window's
  // session: its printer and engine start from copies of that one's settings and state, so it
  // lays out as that one's next job would, and nothing it changes reaches that one. Refused while
  // a job is open.
  struct Inside {};
  PrintSession(Hooks hooks, Inside);
  ~PrintSession();
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;

  // The state the engine works on while this session is open.
  CustomPrinters::EngineState& State() { return Engine; }

  // Hands over the device the next job prints on (nullptr removes it); refused while a job is
  // open. The cancel flag is cleared here, when a run begins to print, so a cancel that comes
  // between the choice of the printer and the first page is not lost.
  void UseDevice(std::unique_ptr<PrintDevice> device);

  // Stops the job at its next device call, so that the document is dropped, not committed.
  // Lock-free, so a signal handler may call it. False, and nothing done, when no job is under
  // way: from the hand-over of a device to the end of its JobGuard.
  bool Cancel() noexcept;

  // The one guard of a run's job. Whatever way the run ends, a job it left open is dropped and
  // the windows are put back.
  class JobGuard {
   public:
    explicit JobGuard(PrintSession& session) : Session(session) {}
    ~JobGuard();
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;

   private:
    PrintSession& Session;
  };

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  void Install();
  Hooks Installed;
  // The pause in place before this session's own, put back at its end.
  std::function<void(uint32_t)> SleepBefore;
  TPrinter Own;
  CustomPrinters::EngineState Engine;
  // What was attached before this session, attached again at its end.
  TPrinter* OuterPrinter = nullptr;
  CustomPrinters::EngineState* Outer = nullptr;
  std::atomic<bool> Cancelled{false};
  std::atomic<bool> JobUnderWay{false};
};
