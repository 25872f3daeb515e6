// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the fault suites.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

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

// A sanitizer's shadow memory cannot start under an address-space limit: there the bound is not
// measured.
constexpr bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

// piece again and again, to at least bytes.
inline std::string Repeat(const std::string& piece, size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

}  // namespace zvfault
