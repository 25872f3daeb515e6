// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Progress.h"

#include <unistd.h>

#include <cstdio>

#include "platform/Printable.h"

namespace {

// Puts page progress and messages on standard error. Page chooses by mode between silence, one
// full line per page, and a single line redrawn in place. Message and Clear first erase a line
// left in place, so later output starts on an empty row.
constexpr const char* ProgramName = "zazovuvivi-render";
// A terminal redrawn more often than this only flickers.
constexpr std::chrono::milliseconds Redraw(100);

// Shared by the whole process, since the static Message has no object to ask whether a line must
// be erased.
bool LineInPlace = false;

void Write(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

QString Prefixed(const QString& report, const QString& text) {
  // Names and texts come from the reports: nothing in them may steer the terminal.
  return QLatin1String(ProgramName) + QStringLiteral(": ") +
         EscapeControls(report.isEmpty() ? text : report + QStringLiteral(": ") + text);
}

}  // namespace

Progress::Mode Progress::ForStandardError(bool quiet) {
  if (quiet) return Mode::Quiet;
  return ::isatty(STDERR_FILENO) ? Mode::InPlace : Mode::Lines;
}

void Progress::Page(const std::string& status, const std::function<double()>& fraction) {
  if (How == Mode::Quiet) return;
  const QString text = QString::fromLatin1(status);
  if (How == Mode::Lines) {
    Message(NameInLines && !Report.isEmpty() ? Report + QStringLiteral(": ") + text : text);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (LineInPlace && now - LastDrawn < Redraw) return;
  LastDrawn = now;
  QString line = Prefixed(Report, text);
  if (const double done = fraction ? fraction() : -1; done >= 0)
    line += QStringLiteral(" %1%").arg(int(done * 100));
  // Back to the line's start, the new text, the old one's tail erased.
  Write("\r" + line.toLocal8Bit() + "\033[K");
  LineInPlace = true;
}

void Progress::Clear() {
  if (!LineInPlace) return;
  Write("\r\033[K");
  LineInPlace = false;
}

void Progress::Message(const QString& text) {
  if (LineInPlace) {
    Write("\r\033[K");
    LineInPlace = false;
  }
  Write((Prefixed(QString(), text) + '\n').toLocal8Bit());
}
