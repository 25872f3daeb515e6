// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processing run with its dialogs answered in code, for tests, benchmarks and fuzzing.

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "platform/PrintDevice.h"
#include "report/ProcessingRun.h"

class PrintSession;
class TReportObserver;

namespace zvtest {

class ScriptedRun {
 public:
  using DeviceMaker = std::function<std::unique_ptr<PrintDevice>()>;

  ScriptedRun() = default;
  ScriptedRun(QString fileName, DeviceMaker device)
      : FileName(std::move(fileName)), Device(std::move(device)) {}

  QString FileName;
  // What the print dialog chooses on OK.
  DeviceMaker Device;
  bool PrintDialogAnswer = true;
  int PrintDialogsShown = 0;

  void SetObserver(TReportObserver* observer) { Observer = observer; }
  RunResult ProcessReport(PrintSession& session) {
    RunRequest request;
    request.FileName = FileName;
    request.Observer = Observer;
    request.MakeDevice = [this]() -> std::unique_ptr<PrintDevice> {
      ++PrintDialogsShown;
      if (!PrintDialogAnswer) return nullptr;
      return Device();
    };
    return ::ProcessReport(session, request);
  }

 private:
  TReportObserver* Observer = nullptr;
};

}  // namespace zvtest
