// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The markup check listens to the interpreter while it prints: listening must change nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "RunFixture.h"
#include "report/MarkupCheck.h"

namespace {

using zvtest::Lines;

// Prints the same report twice, without and with a markup check listening, and requires equal
// traces. A second test checks how a finding is written as one line of text. Print passes the
// check, or null, as both observers and returns the full trace, job and font lines included, so a
// difference in those counts too.
class MarkupCheck : public zvtest::RunFixture {
 protected:
  // The check listens to the interpreter and to the engine alike.
  Lines Print(const QString& fileName, TMarkupCheck* check) {
    // Both runs of a row use the same fixture. Without a new recorder the second trace could not
    // be compared whole with the first.
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    RunRequest request;
    request.FileName = fileName;
    request.Observer = check;
    request.LayoutObserver = check;
    request.MakeDevice = [this] { return LendRecorder(); };
    ProcessReport(Session(), request);
    return Trace();
  }
  zvtest::ReportFiles Files;
};

// Ends each line with CR LF, the last one too: {"a", "b"} becomes "a\r\nb\r\n".
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Equal traces alone would also come from a check that heard nothing, so each row also says
// whether findings are expected.
TEST_F(MarkupCheck, PrintingWithTheCheckListeningGivesTheSameTrace) {
  QFile sample(QStringLiteral(SAMPLE_REPORT));
  // Stops here if the sample can't be opened, as an empty report would say nothing about it.
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QByteArray sampleBytes = sample.readAll();
  const struct {
    const char* Name;
    std::string Report;
    bool Findings;
  } cases[] = {
      {"the sample", sampleBytes.toStdString(), false},
      {"a finding of every kind the interpreter decides",
       Joined({"From: <Lisa@example.com> <lisa@example.com>", "Turn <STARTREP>a<p>b<l.72>",
               "<L<B>c<L.x><ST.5.99999999999>" + std::string(300, 'd'),
               "<ST" + std::string(600, '.') + ">e<P>", "f<L.3", "", "6>g<P><E>h<DU><L.3"}),
       true},
      {"markup escaped as HTML", Joined({"&lt;STARTREP&gt;a&lt;B&gt;b"}), true},
      {"the same delimiter twice", Joined({"x<STARTREP<", "a<B>b<p>"}), true},
      {"a finding of every kind the engine decides",
       Joined({"<STARTREP><ST.10.5.150,3><T>Fleet Vega<T>IV<T><T>x<U>u<B>b<L>",
               "#GALAXY " + std::string(120, 'w') + "<BX>! IV !<BC><P><:><P>",
               "<B><U>head<L.20>" + std::string(30, 'y') + " " + std::string(30, 'z') + "<UC>"}),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString fileName = Files.Write(c.Report);
    // The run without observers comes first and is the measure for the one with the check.
    const Lines alone = Print(fileName, nullptr);
    // Made anew for each row, so that findings from an earlier report can't satisfy this one.
    TMarkupCheck check;
    EXPECT_TRUE(zvtest::SameLines(Print(fileName, &check), alone));
    EXPECT_EQ(!check.Findings().empty(), c.Findings);
  }
}

// The form compilers use, which editors parse: a message of a mailbox comes after the kind.
TEST(MarkupFinding, FormatsAsCompilersDo) {
  using Kind = MarkupFinding::Kind;
  const struct {
    MarkupFinding Finding;
    const char* Line;
  } cases[] = {
      {{Kind::Warning, 14, 9, std::nullopt, QStringLiteral("unknown command"), "unknown-command"},
       "turn.txt:14:9: warning: unknown command"},
      {{Kind::Error, 0, 0, std::nullopt, QStringLiteral("File not found."), "refused"},
       "turn.txt: error: File not found."},
      {{Kind::Warning, 2, 1, 3, QStringLiteral("unknown command"), "unknown-command"},
       "turn.txt:2:1: warning: message 3: unknown command"},
      {{Kind::Error, 0, 0, 12, QStringLiteral("no marker line"), "no-marker"},
       "turn.txt: error: message 12: no marker line"},
      {{Kind::Note, 3, 7, std::nullopt, QStringLiteral("page 1 is left empty"), "empty-page"},
       "turn.txt:3:7: note: page 1 is left empty"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.Finding.Format(QStringLiteral("turn.txt")).toStdString(), c.Line);
}

}  // namespace
