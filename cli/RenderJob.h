// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "cli/HeadlessRun.h"
#include "cli/RenderOutput.h"

class Progress;
class ReportSource;

// One invocation of the renderer: its options, where its documents go, every output name checked
// before anything is printed, the reports printed one after another, and the exit status.
class RenderJob {
 public:
  using ExitStatus = HeadlessRun::ExitStatus;

  RenderJob();
  ~RenderJob();
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  // The command line, the program's name first. An exit status when the job ends here: help,
  // version, or a usage error (told on standard error).
  std::optional<int> Parse(const QStringList& arguments);
  // Prints, checks or lists what Parse accepted; the exit status.
  int Run();

  static constexpr const char* ProgramName = HeadlessRun::ProgramName;
  // One line on standard error under the program's name, every control character escaped.
  static void Complain(const QString& text);

  // A report file opened for reading its messages, or how the run that opened it would end.
  struct Opened {
    std::shared_ptr<ReportSource> Source;
    RunResult Failure;
  };
  // The report named by options, opened once: standard input is read only here.
  static Opened OpenSource(const HeadlessRun::Options& options);

 private:
  int UsageError(const QString& text) const;
  int ListMessages() const;
  static int StatusOfFailure(const RunResult& failure);
  // Every name the run writes, per message included: none twice, none one of the run's reports.
  std::optional<int> CheckOutputs();
  // The messages --message all prints: those that hold a report, or with --plain every one.
  std::vector<int> MessagesToPrint(ReportSource& source) const;
  int PrintEveryMessage(HeadlessRun::Options options, Progress& progress, size_t report);

  HeadlessRun::Options Base;
  RenderOutput Output;
  QStringList Reports;
  bool EveryMessage = false;
  bool Quiet = false;
  // Per report, in folder mode: its PDF's name, and with --message all its source, opened while
  // the names were checked (null when it could not be read, already told).
  std::vector<QString> Pdfs;
  std::vector<std::optional<Opened>> Sources;
};
