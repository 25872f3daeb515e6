// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <QIODevice>
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

// A file that output must never be written over: a report of the run.
struct KeptFile {
  dev_t Device = 0;
  ino_t Inode = 0;
  QString Name;  // as messages name it

  // What stands at path, links followed; "-" is standard input. Nothing when there is no file.
  static std::optional<KeptFile> At(const QString& path, const QString& name);
};

// Where a document is written. What stands at the name decides how:
// - a regular file or a new name is replaced whole: the bytes go to an unnamed file in the same
//   folder, which takes the name only at Commit, so a failure leaves the old file as it was;
// - anything else that can be written (a named pipe, a terminal, /dev/null, standard output) is
//   written in place, as it comes;
// - a socket or a block device is refused.
// Another user may have planted what stands in a folder he can change, whatever the kernel's own
// guards are set to: a symbolic link at any step of the way, or a named pipe or regular file at
// the name, owned by someone other than the running user, is refused when its folder is owned by,
// or writable by, a user other than the running user and root. A replacement keeps the old file's
// permissions only when the running user owns it, and never its set-user-ID, set-group-ID and
// sticky bits; otherwise it gets 0666 less the umask. A cancel seen while opening or writing (a
// signal interrupts the blocked call) ends the output as a failure at once, so a pipe with no
// reader, or a reader that stopped, cannot hold the run.
class OutputFile : public QIODevice {
 public:
  // "-" is standard output.
  explicit OutputFile(QString name);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Raises EOutputRefused when the name must not be written: as Begin refuses, or when it is one
  // of keep. A name whose folder does not exist yet passes. Opens nothing, so a pipe is not
  // waited on.
  static void Check(const QString& name, const std::vector<KeptFile>& keep);

  // The job's cancel flag, looked at whenever a blocked open or write is interrupted.
  void WatchCancel(const std::atomic<bool>* flag) { Cancel = flag; }

  // Opens for writing; raises EOutputRefused, false on any other failure.
  bool Begin();
  // The document is whole: a replacement takes the name. False on failure, the old file kept.
  bool Commit();
  // What is not yet committed goes, where it can: output written in place stays as written.
  void Discard() noexcept;

  // The system's error number of the first failure, 0 when none.
  int ErrorNumber() const { return Errno; }
  // As messages name the output.
  QString ShownName() const;
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool Fail(int error);
  // An interrupted call goes on unless the job was cancelled meanwhile.
  bool Retry() const;
  void CloseAll() noexcept;

  QString Name;
  const std::atomic<bool>* Cancel = nullptr;
  int Errno = 0;
  int Fd = -1;
  int Folder = -1;         // the folder a replacement goes into
  std::string TargetName;  // the name in Folder a replacement takes
  std::string NamedTemp;   // where the system offers no unnamed file: the temporary's name
  bool Replacing = false;
  bool NewFile = false;  // nothing had the target's name when the document began
};
