// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#pragma once

class PrintSession;

// SIGINT, SIGTERM and SIGHUP, the same in both programs. While a job is under way they cancel
// it, so that nothing is committed, and the program ends by the same signal once the run is
// over; at any other moment they end the program at once, as their default action would.
class StopSignals {
 public:
  // Installs the handlers for the session's jobs; the destructor puts back the ones before.
  explicit StopSignals(PrintSession& session);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // After a run: when a signal cancelled its job, ends the program by that signal.
  static void EndProgramIfSignalled();
};
