// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

struct _http_s;

// A CUPS job whose one document, a PDF, is written into it as it is made, so nothing is spooled
// on this side. The job has a connection of its own, and every wait on it (to connect, to send,
// for an answer) gives up soon after the cancel flag is set, so a print system that stopped
// answering cannot hold the run. A job whose document was not finished is cancelled when this
// goes, whatever the reason; nothing of it prints.
class QueueJob : public QIODevice {
 public:
  using Option = std::pair<std::string, std::string>;

  // Creates the job on queue (shown as shownName in messages) and begins its document, open for
  // writing. Raises EPrinter with the print system's reason when it refuses, EAbort when the
  // flag is set first.
  QueueJob(QString shownName, std::string queue, const std::string& title,
           const std::vector<Option>& options, const std::atomic<bool>* cancel);
  ~QueueJob() override;
  QueueJob(const QueueJob&) = delete;
  QueueJob& operator=(const QueueJob&) = delete;

  int Id() const { return JobId; }
  // The flag that ends the job's waits from now on (nullptr: none).
  void WatchCancel(const std::atomic<bool>* flag) { Cancel = flag; }
  // The document is whole and the job is queued to print; raises as the constructor does.
  void Finish();

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool Cancelled() const noexcept { return Cancel && Cancel->load(std::memory_order_relaxed); }
  [[noreturn]] void Refused() const;
  void CancelUnfinished() noexcept;
  static int KeepWaiting(_http_s* http, void* job);

  QString ShownName;
  std::string Queue;
  const std::atomic<bool>* Cancel;
  _http_s* Http = nullptr;
  int JobId = 0;
  bool Finished = false;
  bool Unanswered = false;  // a wait on the connection was given up for the cancel
};
