// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the fault suites.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace zvfault {

// Descriptors of this process that lead to path, removed or not, for checking that a run let go
// of its file.
inline int DescriptorsOpenOn(const QString& path) {
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target == path || target == path + QStringLiteral(" (deleted)")) ++count;
  }
  return count;
}

}  // namespace zvfault
