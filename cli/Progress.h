#pragma once

#include <QString>
#include <chrono>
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

  // The report now printing; an empty name when only one report is printed and lines need not
  // say which.
  void StartReport(const QString& name) { Report = name; }
  // The engine's status text for a new page, and how far through the file reading has come
  // (negative: unknown).
  void Page(const std::string& status, double fraction);
  void Clear();

  // One line on standard error under the program's name; the line in place is cleared first.
  static void Message(const QString& text);

 private:
  Mode How;
  QString Report;
  std::chrono::steady_clock::time_point LastDrawn{};
};
