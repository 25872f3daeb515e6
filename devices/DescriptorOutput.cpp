// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/DescriptorOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

// Passes QIODevice writes on to a descriptor that stays the caller's to close. The first error is
// kept in Errno, which stops later writes and makes Commit return false.
DescriptorOutput::DescriptorOutput(int fd, QString shownName)
    : Fd(fd), Shown(std::move(shownName)) {}

DescriptorOutput::~DescriptorOutput() = default;

bool DescriptorOutput::Begin() {
  if (Fd < 0) {
    Errno = EBADF;
    setErrorString(QString::fromLocal8Bit(std::strerror(Errno)));
    return false;
  }
  return open(QIODevice::WriteOnly);
}

qint64 DescriptorOutput::writeData(const char* data, qint64 size) {
  if (Errno) return -1;
  qint64 done = 0;
  // write() may take less than it was given: if 6 of 10 bytes go in, done is 6 and the next pass
  // sends the last 4.
  while (done < size) {
    const ssize_t put = ::write(Fd, data + done, size_t(size - done));
    // Interrupted before any byte went in, so the same bytes are tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      Errno = errno;
      // The whole message: the device tells a sink's failure in the sink's words.
      setErrorString(Errno == ENOSPC || Errno == EDQUOT
                         ? QStringLiteral("No space left on the disk for %1.").arg(Shown)
                         : QStringLiteral("Cannot write %1: %2")
                               .arg(Shown, QString::fromLocal8Bit(std::strerror(Errno))));
      return -1;
    }
    done += put;
  }
  return done;
}
