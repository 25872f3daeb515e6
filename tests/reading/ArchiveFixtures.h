// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Archives too large, or of too many members, to keep as fixtures: made at test time by zip and
// gzip from text made on the fly, so that they take no disk and a fraction of a second.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace zvtest {

// Runs a packer in `folder`; false when it failed.
inline bool Pack(const QString& folder, const QString& program, const QStringList& arguments,
                 const QString& output = {}) {
  QProcess process;
  process.setWorkingDirectory(folder);
  if (!output.isEmpty()) process.setStandardOutputFile(QDir(folder).filePath(output));
  process.start(program, arguments);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Runs a shell pipeline in `folder`.
inline bool Shell(const QString& folder, const QString& pipeline) {
  return Pack(folder, QStringLiteral("sh"), {QStringLiteral("-c"), pipeline});
}

// Text of 70 MB, "y" lines, made on the fly and never stored unpacked.
inline const QString SeventyMegabytesOfText = QStringLiteral("yes | head -c 73400320");

// In `folder`, lines.gz: 70 MB of text in some 100 KB, which claims no size of its own.
inline bool GzipBomb(const QString& folder) {
  return Shell(folder, SeventyMegabytesOfText + QStringLiteral(" | gzip -c > lines.gz"));
}

// bomb.zip in `folder`: a member "-" that claims 70 MB, lines.gz, which inflates to 70 MB without
// claiming it, and the report `report` as turn.txt. The path, or empty when it could not be made.
inline QString ZipBomb(const QString& folder, const QString& report) {
  const QDir dir(folder);
  if (!GzipBomb(folder) || !QFile::copy(report, dir.filePath(QStringLiteral("turn.txt"))) ||
      !Shell(folder, SeventyMegabytesOfText + QStringLiteral(" | zip -q bomb.zip -")) ||
      !Pack(folder, QStringLiteral("zip"),
            {QStringLiteral("-q"), QStringLiteral("bomb.zip"), QStringLiteral("lines.gz"),
             QStringLiteral("turn.txt")}))
    return {};
  return dir.filePath(QStringLiteral("bomb.zip"));
}

inline std::string FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace zvtest
