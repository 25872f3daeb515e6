#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportProcessor.h"

namespace zvtest {

// Report files written byte for byte into a folder that goes away with the test.
class ReportFiles {
 public:
  QString Write(std::string_view bytes, const QString& name = QStringLiteral("report.txt")) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  QString WriteLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return Write(bytes);
  }

  QString Path(const QString& name) const { return Dir.filePath(name); }

 private:
  QTemporaryDir Dir;
};

// The run with the dialogs answered by the test.
class ScriptedRun : public TReportProcessor {
 public:
  QString FileName;
  bool PrintDialogAnswer = true;
  int PrintDialogsShown = 0;
  QStringList Messages;

 protected:
  QString ReportFileName() const override { return FileName; }
  bool RunPrintDialog() override {
    ++PrintDialogsShown;
    return PrintDialogAnswer;
  }
  void ShowMessage(const QString& text) override { Messages << text; }
};

}  // namespace zvtest
