// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>

// Where a document is written into a file its caller already holds open, from the file's current
// offset: nothing is named, replaced or closed here, and what a failure leaves is the caller's to
// drop. The preview keeps its document this way, in a file without a name that no stop can leave
// behind.
class DescriptorOutput : public QIODevice {
 public:
  // shownName names the file in messages ("the preview in /tmp"); a failed write's errorString()
  // is the whole message.
  DescriptorOutput(int fd, QString shownName);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  bool Begin();
  // Every byte went in.
  bool Commit() const { return Errno == 0; }

  // The system's error number of the first failure, 0 when none.
  int ErrorNumber() const { return Errno; }
  const QString& ShownName() const { return Shown; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  int Fd;
  QString Shown;
  int Errno = 0;
};
