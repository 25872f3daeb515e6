// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a program wrote, line by line, against the lines a case expects.

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace zvtest {

using Lines = std::vector<std::string>;

inline Lines SplitLines(const QByteArray& bytes) {
  Lines lines;
  for (const QByteArray& line : bytes.split('\n')) lines.push_back(line.toStdString());
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// "F" at the start of an expected line stands for the report's path.
inline Lines Expected(const Lines& lines, const QString& path) {
  Lines out;
  for (const std::string& line : lines)
    out.push_back(line.starts_with('F') ? path.toStdString() + line.substr(1) : line);
  return out;
}

}  // namespace zvtest
