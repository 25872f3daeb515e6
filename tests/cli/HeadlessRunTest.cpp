// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "cli/HeadlessRun.h"
#include "cli/Progress.h"
#include "platform/Errors.h"
#include "tests/support/TestDevices.h"

namespace {

// The renderer's run with SIGTERM sent to it at a chosen moment: while its output is chosen, or
// just after the nth surface call of the job (BeginDoc, text, NewPage and EndDoc counted from 1).
class SignalledRun : public HeadlessRun {
 public:
  static constexpr int WhileChoosing = 0;
  SignalledRun(Options options, Progress& progress, int moment)
      : HeadlessRun(std::move(options), progress), Moment(moment) {}

 protected:
  std::unique_ptr<PrintDevice> ChoosePrinter() override {
    auto device = std::make_unique<zvtest::FaultyDevice>(HeadlessRun::ChoosePrinter());
    if (Moment == WhileChoosing)
      std::raise(SIGTERM);
    else
      device->AfterCall(Moment, [] { std::raise(SIGTERM); });
    return device;
  }

 private:
  int Moment;
};

enum class Left { Nothing, WholeDocument };

// Surface calls of the report: BeginDoc 1, "a" 2, "b" 3 (the first break is passed over),
// NewPage 4, "c" 5 (the last page's last text), EndDoc 6.
constexpr const char* Report = "<STARTREP>a\r\n<P>b\r\n<P>c\r\n";

struct Moment {
  const char* Name;
  int After;
  Left Expected;
};
constexpr Moment Moments[] = {
    {"while the output is chosen", SignalledRun::WhileChoosing, Left::Nothing},
    {"after BeginDoc", 1, Left::Nothing},
    {"on the first page", 2, Left::Nothing},
    {"at a new page", 4, Left::Nothing},
    {"on the last page, just before EndDoc", 5, Left::Nothing},
    {"after EndDoc", 6, Left::WholeDocument},
};

class CancelMoments : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QFile file(Dir.filePath("report.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Report);
  }

  // Runs the renderer in a child process that the signal must end.
  void RunSignalled(HeadlessRun::Options options, int moment, const QString& standardOutput = {}) {
    options.Report = Dir.filePath("report.txt");
    EXPECT_EXIT(
        {
          if (!standardOutput.isEmpty() &&
              !std::freopen(QFile::encodeName(standardOutput).constData(), "w", stdout))
            std::_Exit(99);
          Progress progress(Progress::Mode::Quiet);
          SignalledRun run(options, progress, moment);
          run.Execute();
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
  }

  QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir Dir;
};

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(CancelMoments, PdfFileIsLeftWholeOrNotAtAll) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Moment& m : Moments) {
    SCOPED_TRACE(m.Name);
    const QString pdf = Dir.filePath("turn.pdf");
    QFile::remove(pdf);
    HeadlessRun::Options options;
    options.Output = HeadlessRun::Target::Pdf;
    options.Destination = pdf;
    RunSignalled(options, m.After);
    if (m.Expected == Left::Nothing) {
      EXPECT_EQ(Files(), QStringList{"report.txt"}) << "no PDF and no temporary file";
    } else {
      const QByteArray bytes = Contents(pdf);
      EXPECT_TRUE(bytes.startsWith("%PDF-"));
      EXPECT_TRUE(bytes.endsWith("%%EOF\n"));
    }
  }
}

// Output written in place (the trace on standard output, as into a pipe): what was written
// stays, and nothing is ended after the signal.
TEST_F(CancelMoments, OutputInPlaceKeepsWhatWasWrittenAndIsEndedOnlyAfterEndDoc) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Moment& m : Moments) {
    SCOPED_TRACE(m.Name);
    const QString out = Dir.filePath("trace.out");
    QFile::remove(out);
    HeadlessRun::Options options;
    options.Output = HeadlessRun::Target::Trace;
    RunSignalled(options, m.After, out);
    const QByteArray trace = Contents(out);
    if (m.Expected == Left::Nothing) {
      EXPECT_FALSE(trace.contains("\nend\n")) << trace.toStdString();
      if (m.After >= 2) {
        EXPECT_TRUE(trace.contains("text 50 50 7 regular \"a\"\n"));
      }
    } else {
      EXPECT_TRUE(trace.endsWith("text 50 50 7 regular \"c\"\nend\n")) << trace.toStdString();
    }
  }
}

// The renderer's exit status follows the run's result: an output refused before anything was
// written is 2, one that fails is 3, each with its reason under the program's name.
TEST(RendererExitStatus, OutputRefusedOrFailing) {
  class FailingOutput : public HeadlessRun {
   public:
    FailingOutput(Options options, Progress& progress, std::function<void()> raise)
        : HeadlessRun(std::move(options), progress), Raise(std::move(raise)) {}

   protected:
    std::unique_ptr<PrintDevice> ChoosePrinter() override {
      Raise();
      return nullptr;
    }

   private:
    std::function<void()> Raise;
  };
  QTemporaryDir dir;
  QFile report(dir.filePath("report.txt"));
  ASSERT_TRUE(report.open(QIODevice::WriteOnly));
  report.write(Report);
  report.close();
  struct Case {
    const char* Name;
    std::function<void()> Raise;
    int Status;
    const char* Says;
  };
  const Case cases[] = {
      {"refused", [] { throw EOutputRefused("The output is the report itself"); },
       HeadlessRun::OutputRefused, "zazovuvivi-render: The output is the report itself.\n"},
      {"failing", [] { throw EPrinter("Printer office not found"); }, HeadlessRun::OutputFailed,
       "zazovuvivi-render: Printer office not found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HeadlessRun::Options options;
    options.Report = report.fileName();
    Progress progress(Progress::Mode::Quiet);
    FailingOutput run(options, progress, c.Raise);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.Execute(), c.Status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.Says);
  }
}

}  // namespace
