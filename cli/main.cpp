// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QStringList>

#include "cli/RenderJob.h"

namespace {

// Qt's notes go to standard error under our name; the one about a missing runtime folder is
// expected without a desktop session and says nothing about the run.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  RenderJob::Complain(text);
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QtMessage);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCoreApplication::setApplicationName(QLatin1String(RenderJob::ProgramName));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZAZOVUVIVI_VERSION));
  RenderJob job;
  if (const std::optional<int> ended = job.Parse(arguments)) return *ended;
  return job.Run();
}
