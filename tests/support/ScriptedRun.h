// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processing run with its dialogs answered in code, for tests, benchmarks and fuzzing.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "platform/PrintDevice.h"
#include "platform/Printer.h"
#include "report/ReportProcessor.h"

namespace zvtest {

class ScriptedRun : public TReportProcessor {
 public:
  using DeviceMaker = std::function<std::unique_ptr<PrintDevice>()>;

  ScriptedRun() = default;
  ScriptedRun(QString fileName, DeviceMaker device)
      : FileName(std::move(fileName)), Device(std::move(device)) {}

  QString FileName;
  // What the print dialog puts in place on OK; empty leaves the printer's device as it is.
  DeviceMaker Device;
  bool PrintDialogAnswer = true;
  int PrintDialogsShown = 0;
  QStringList Messages;

 protected:
  QString ReportFileName() const override { return FileName; }
  bool RunPrintDialog() override {
    ++PrintDialogsShown;
    if (PrintDialogAnswer && Device) Printer()->SetDevice(Device());
    return PrintDialogAnswer;
  }
  void ShowMessage(const QString& text) override { Messages << text; }
};

}  // namespace zvtest
