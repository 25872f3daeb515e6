// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#pragma once

#include "tests/support/RecorderFixture.h"
#include "tests/support/ScriptedRun.h"

namespace zvtest {

// Whole processing runs on the fixture's session.
class RunFixture : public RecorderFixture {
 protected:
  // A run whose print dialog has no device of its own chooses the fixture's recorder.
  RunResult Process(ScriptedRun& run) {
    if (!run.Device) run.Device = [this] { return LendRecorder(); };
    return run.ProcessReport(Session());
  }
};

}  // namespace zvtest
