// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <string>

// What the renderer shows on standard error while it prints. On a terminal one line is redrawn
// in place: the report, its page and how far through the file it is. Elsewhere each page gets
// a line of its own, as a log wants it. Messages clear the line in place first.
class Progress {
 public:
  enum class Mode { Quiet, Lines, InPlace };
  // In place when standard error is a terminal, lines otherwise; quiet silences both.
  static Mode ForStandardError(bool quiet);

  explicit Progress(Mode mode) : How(mode) {}
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The report now printing. The line in place always names it; page lines only when asked
  // (several reports), so a single report's lines read as they always have.
  void StartReport(const QString& name, bool nameInLines) {
    Report = name;
    NameInLines = nameInLines;
  }
  // The engine's status text for a new page, and how far through the file reading has come
  // (negative: unknown), asked only when the line shows it: finding out takes two system calls.
  void Page(const std::string& status, const std::function<double()>& fraction);
  void Clear();

  // One line on standard error under the program's name; the line in place is cleared first.
  static void Message(const QString& text);

 private:
  Mode How;
  QString Report;
  bool NameInLines = false;
  std::chrono::steady_clock::time_point LastDrawn{};
};
