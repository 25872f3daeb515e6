// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/CustomPrinters.h"

class PrintDevice;

// Everything a print job runs against, set up in one place: the engine and the printer as at
// program start, the windows the job's progress goes to, the device, and where asked for, the
// page-end pause and the printer's abort procedure. Whatever way the session ends, its destructor
// drops a job left open and puts all of it back.
class PrintSession {
 public:
  struct Hooks {
    CustomPrinters::PrintJobWindows* Windows = nullptr;
    // Unset: left as they are. Set but empty: the defaults, which dispatch pending window events.
    std::optional<std::function<void(uint32_t)>> Sleep;
    std::optional<std::function<void()>> AbortProc;
  };
  // Hooks for running without windows or waiting: no pause, no event dispatching.
  static Hooks Quiet(CustomPrinters::PrintJobWindows* windows = nullptr);

  explicit PrintSession(Hooks hooks);
  // A session opened while another one lives, as the preview lays out beside the main window's
  // session: it starts from the engine state that one left, so it lays out as that one's next
  // job would, and gives back that one's state, hooks and device when it ends. Refused while a
  // job is open.
  struct Inside {};
  PrintSession(Hooks hooks, Inside);
  ~PrintSession();
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;

  // The device the next job prints on; nullptr removes it. Refused while a job is open.
  void UseDevice(std::unique_ptr<PrintDevice> device);

 private:
  static void Reset() noexcept;
  void Install();
  Hooks Installed;
  struct Outer;
  std::unique_ptr<Outer> Before;
};
