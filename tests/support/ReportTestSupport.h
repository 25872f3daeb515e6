// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ScriptedRun.h"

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

}  // namespace zvtest
