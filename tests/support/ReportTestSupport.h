// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ReportFile.h"
#include "tests/support/ScriptedRun.h"

namespace zvtest {

// Report files written byte for byte into a folder that goes away with the test.
class ReportFiles {
 public:
  QString Write(std::string_view bytes, const QString& name = QStringLiteral("report.txt")) {
    return WriteReport(Dir.filePath(name), bytes);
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

}  // namespace zvtest
