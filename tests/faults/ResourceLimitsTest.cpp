// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "tests/faults/FaultSupport.h"
#include "tests/support/RendererRun.h"
#include "tests/support/ReportFile.h"
#include "tests/support/ReportGenerator.h"

// The renderer under a limit on one of its resources, set in the child before it starts: it
// prints, or it ends with exit 3 and a message that says what ran out, never by a signal.

namespace {

constexpr rlim_t MB = 1024 * 1024;
// Room above the least address space a one-page report prints in, for the fonts and the font
// configuration a longer report maps at another moment: whether those fail is not this test's.
constexpr rlim_t Fonts = 2 * MB;

using Result = zvtest::RendererResult;

Result RenderLimited(int resource, rlim_t limit, const QStringList& arguments) {
  return zvtest::Render(arguments, {}, QProcessEnvironment::systemEnvironment(), [resource, limit] {
    const rlimit value{limit, limit};
    ::setrlimit(resource, &value);
  });
}

QString Write(const QString& path, const std::string& bytes) {
  return zvtest::WriteReport(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string Base64Lines(const std::string& bytes) {
  const QByteArray encoded = QByteArray::fromStdString(bytes).toBase64();
  std::string out;
  for (qsizetype at = 0; at < encoded.size(); at += 76)
    out.append(encoded.constData() + at, size_t(std::min<qsizetype>(76, encoded.size() - at)))
        .append("\n");
  return out;
}

const std::string Mime = "MIME-Version: 1.0\nContent-Type: text/plain\n";

enum class Outcome {
  Prints,
  OutOfMemory,
  PrintsOrOutOfMemory,  // which one depends on how the system lays out the process
};

struct Row {
  const char* Name;
  int Resource;
  // The limit, or each limit of a sweep from Limit to Last in steps of Step. With FromStart,
  // limits are counted above the least address space the renderer prints a one-page report in,
  // where everything it loads for any report is loaded, so what runs out is the run's own.
  rlim_t Limit;
  bool FromStart = false;
  rlim_t Last = 0;
  rlim_t Step = 0;
  std::function<std::string()> Report;
  QStringList Options = {"-o", "OUT"};  // OUT: the PDF's name
  Outcome Expect = Outcome::Prints;
};

// The least address space, to a megabyte, in which the renderer prints a one-page report.
rlim_t StartingAddressSpace(const QString& folder) {
  const QString report = Write(folder + QStringLiteral("/page.txt"), "<STARTREP>Turn 9<L>\r\n");
  const QString out = folder + QStringLiteral("/page.pdf");
  rlim_t low = 8, high = 512;  // in MB: cannot start, prints
  while (high - low > 1) {
    const rlim_t middle = (low + high) / 2;
    const Result result = RenderLimited(RLIMIT_AS, middle * MB,
                                        {QStringLiteral("-q"), QStringLiteral("-o"), out, report});
    (result.Status == QProcess::NormalExit && result.ExitCode == 0 ? high : low) = middle;
  }
  QFile::remove(out);
  return high * MB;
}

TEST(ResourceLimits, RendererEndsCleanlyUnderEachLimit) {
  if (zvfault::SanitizerBuild())
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
  const auto longReport = [] { return zvtest::MakeReport(20 * MB, zvtest::Markup::Rich); };
  const std::string turn = zvtest::MakeReport(4 * MB, zvtest::Markup::Rich, "\n");
  const Row rows[] = {
      // The deflating thread starts and allocates here too: it must not end the program.
      {"a long report, from the least memory it prints in upwards",
       RLIMIT_AS,
       Fonts,
       true,
       16 * MB,
       MB / 4,
       longReport,
       {"-o", "OUT"},
       Outcome::PrintsOrOutOfMemory},
      {"its check",
       RLIMIT_AS,
       Fonts,
       true,
       8 * MB,
       MB,
       longReport,
       {"--check"},
       Outcome::PrintsOrOutOfMemory},
      {"one line longer than the memory left",
       RLIMIT_AS,
       32 * MB,
       true,
       0,
       0,
       [] { return "<STARTREP>" + std::string(64 * MB, 'x') + "\r\n"; },
       {"-o", "OUT"},
       Outcome::OutOfMemory},
      // The mail library aborts when its own allocations fail: the reading step's caps must keep
      // its work within reach.
      {"a large e-mail", RLIMIT_AS, 256 * MB, false, 0, 0,
       [&turn] { return Mime + "Content-Transfer-Encoding: base64\n\n" + Base64Lines(turn); }},
      {"an e-mail larger than the limit allows",
       RLIMIT_AS,
       256 * MB,
       false,
       0,
       0,
       [&turn] { return Mime + "\n" + zvfault::Repeat(turn, 100 * MB); },
       {"-o", "OUT"},
       Outcome::OutOfMemory},
      {"a large mailbox", RLIMIT_AS, 256 * MB, false, 0, 0,
       [&turn] {
         std::string box;
         for (int i = 0; i < 24; ++i)
           box += "From gm@example.org Sat Mar 14 09:12:40 2026\n" + Mime + "\n" + turn + "\n";
         return box;
       }},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const rlim_t start = StartingAddressSpace(dir.path());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString report = Write(dir.filePath(QStringLiteral("report.txt")), row.Report());
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QStringList arguments{QStringLiteral("-q")};
    for (const QString& option : row.Options)
      arguments << (option == QLatin1String("OUT") ? out : option);
    arguments << report;
    const rlim_t base = row.FromStart ? start : 0;
    const rlim_t last = row.Step ? row.Last : 0;
    for (rlim_t above = 0; above <= last; above += row.Step ? row.Step : 1) {
      const rlim_t limit = base + row.Limit + above;
      SCOPED_TRACE("limit " + std::to_string(limit / 1024) + " KB");
      const Result result = RenderLimited(row.Resource, limit, arguments);
      ASSERT_EQ(result.Status, QProcess::NormalExit) << result.Err.toStdString();
      const bool printed = result.ExitCode == 0 && result.Err.isEmpty();
      const bool outOfMemory = result.ExitCode == 3 && result.Err.endsWith(": Out of memory.\n") &&
                               !result.Err.contains("std::");
      switch (row.Expect) {
        case Outcome::Prints:
          EXPECT_TRUE(printed) << result.ExitCode << ' ' << result.Err.toStdString();
          break;
        case Outcome::OutOfMemory:
          EXPECT_TRUE(outOfMemory) << result.ExitCode << ' ' << result.Err.toStdString();
          break;
        case Outcome::PrintsOrOutOfMemory:
          EXPECT_TRUE(printed || outOfMemory) << result.ExitCode << ' ' << result.Err.toStdString();
          break;
      }
      // What ran out leaves no part of a PDF.
      if (!printed) {
        EXPECT_FALSE(QFile::exists(out));
        const QStringList left = QDir(dir.path()).entryList(QDir::Hidden | QDir::Files);
        EXPECT_EQ(left.filter(QStringLiteral(".pdf")), QStringList())
            << left.join(' ').toStdString();
      }
      QFile::remove(out);
    }
  }
}

}  // namespace
