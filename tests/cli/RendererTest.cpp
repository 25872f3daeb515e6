// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/RendererRun.h"
#include "tests/support/ReportFile.h"

namespace {

using Result = zvtest::RendererResult;
using zvtest::RenderInProcess;

// Runs the renderer on whole command lines and checks its exit status, both output streams and the
// files left behind. The expected status is 0 for success, 1 for a refused report, 2 for a usage
// error or a refused output, and 3 for an output that failed. Runs go through RenderInProcess, or
// through a process of their own where a signal, a terminal, the environment or a library's
// lasting state matters. The Renderer fixture gives a test its temporary folder, and OutputTargets
// adds helpers that set up files, links and devices at the output path.
QString Sample() { return QStringLiteral(SAMPLE_REPORT); }

// A new fixture object, and so a new empty folder, is made for each test. The folder goes with it,
// so tests share no files.
class Renderer : public ::testing::Test {
 protected:
  // The name is taken relative to the test's folder. A second call with the default name would
  // write to the same path, so tests that need several reports name them.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("report.txt")) {
    return zvtest::WriteReport(Dir.filePath(name), bytes);
  }
  // Names come sorted. Folders and hidden files are not listed, so a test that cares whether a
  // folder was made asks for it by name.
  QStringList FilesLeft() const { return QDir(Dir.path()).entryList(QDir::Files); }
  QTemporaryDir Dir;
};

// The report is a valid one, so a status of 2 can come from the arguments alone.
TEST_F(Renderer, UsageErrorsExitWith2) {
  const QString report = Write("<STARTREP>x\r\n");
  const QStringList cases[] = {
      {},
      {QStringLiteral("--trace")},
      {report},
      {QStringLiteral("--trace"), QStringLiteral("-o"), Dir.filePath("x.pdf"), report},
      {QStringLiteral("--trace"), QStringLiteral("-P"), QStringLiteral("office"), report},
      {QStringLiteral("--trace"), QStringLiteral("--bogus"), report},
      {QStringLiteral("--trace"), QStringLiteral("--paper"), QStringLiteral("a5"), report},
      {QStringLiteral("--trace"), QStringLiteral("--encoding"), QStringLiteral("latin9"), report},
      {QStringLiteral("-o"), Dir.filePath("x.pdf"), report, report},
      {QStringLiteral("-o"), QStringLiteral("-"), report, report},
      {QStringLiteral("--trace"), QStringLiteral("-"), QStringLiteral("-")},
      {QStringLiteral("-o"), Dir.filePath("out/"), QStringLiteral("-")},
      {QStringLiteral("-o"), Dir.filePath("out/"), report, Dir.filePath("sub/report.txt")},
      {QStringLiteral("-o")},
      {QStringLiteral("--list"), QStringLiteral("--trace"), report},
      {QStringLiteral("--list"), QStringLiteral("--message"), QStringLiteral("1"), report},
      {QStringLiteral("--trace"), QStringLiteral("--message"), QStringLiteral("0"), report},
      {QStringLiteral("--trace"), QStringLiteral("--message"), QStringLiteral("last"), report},
      {QStringLiteral("-o"), Dir.filePath("x.pdf"), QStringLiteral("--message"),
       QStringLiteral("all"), report},
      {QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--message"),
       QStringLiteral("all"), report},
      {QStringLiteral("-P"), QStringLiteral("office"), QStringLiteral("--message"),
       QStringLiteral("all"), report},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Result result = RenderInProcess(arguments);
    EXPECT_EQ(result.ExitCode, 2);
    // The wording differs from row to row, so the program's name at the start is all that is
    // compared.
    EXPECT_TRUE(result.Err.startsWith("zazovuvivi-render: ")) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
  }
  // Shows that x.pdf, named in several rows, was never made. The report is the one file that was
  // there before.
  EXPECT_EQ(FilesLeft(), QStringList{"report.txt"});
  // FilesLeft does not show folders, so the out/ that some rows name is looked for here.
  EXPECT_FALSE(QDir(Dir.filePath("out")).exists());
}

TEST_F(Renderer, HelpAndVersionSucceed) {
  const Result help = RenderInProcess({QStringLiteral("--help")});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.contains("--output")) << help.Out.toStdString();
  // The placeholder shows that the option is declared as one that takes a value.
  EXPECT_TRUE(help.Out.contains("--encoding <name>")) << help.Out.toStdString();
  // Named as the user calls it, and none of Qt's own options.
  EXPECT_TRUE(help.Out.startsWith("Usage: zazovuvivi-render [options]")) << help.Out.toStdString();
  EXPECT_FALSE(help.Out.contains("--help-all")) << help.Out.toStdString();
  const Result version = RenderInProcess({QStringLiteral("--version")});
  EXPECT_EQ(version.ExitCode, 0);
  // The trailing space shows that something follows the name. The version itself is left open, so
  // a new one needs no change here.
  EXPECT_TRUE(version.Out.startsWith("zazovuvivi-render ")) << version.Out.toStdString();
}

// The path appears twice, first as the prefix for the input that failed and again as the subject
// of the sentence.
QByteArray NotText(const QString& path) {
  return "zazovuvivi-render: " + path.toUtf8() + ": " + path.toUtf8() +
         " is not a text file. Save the e-mail as text and open that file.\n";
}

TEST_F(Renderer, RefusedReportsExitWith1AndTheWindowsMessage) {
  // The files are written while the table is built, so they all exist before the first run. The
  // row with a NUL byte adds it as a single character, because a string literal converted to
  // QByteArray would end there.
  const struct {
    const char* Name;
    // A null string becomes an empty argument. Its message carries no file name, as there is none
    // to give.
    QString Report;
    QByteArray Message;
  } cases[] = {
      {"missing file", Dir.filePath("missing.txt"),
       "zazovuvivi-render: " + Dir.filePath("missing.txt").toUtf8() + ": File not found.\n"},
      {"missing folder", Dir.filePath("nowhere/report.txt"),
       "zazovuvivi-render: " + Dir.filePath("nowhere/report.txt").toUtf8() +
           ": Invalid filename.\n"},
      {"no marker line", Write("From: gm\r\nno marker here\r\n", "plain.txt"),
       "zazovuvivi-render: " + Dir.filePath("plain.txt").toUtf8() +
           ": I'm sorry but the file you have selected appears to be corrupt.  "
           "Please contact your GM to get a new copy of the item. Give --plain to print it as "
           "plain text.\n"},
      {"empty name", QString(), "zazovuvivi-render: You have not assigned a filename!\n"},
      {"empty file", Write("", "empty.txt"),
       "zazovuvivi-render: " + Dir.filePath("empty.txt").toUtf8() + ": The file " +
           Dir.filePath("empty.txt").toUtf8() + " is empty.\n"},
      {"a NUL byte", Write(QByteArray("From: gm\r\nturn") + '\0' + " 12\r\n", "nul.txt"),
       NotText(Dir.filePath("nul.txt"))},
      {"a PDF", Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", "turn.pdf"),
       NotText(Dir.filePath("turn.pdf"))},
      {"a picture", Write("\x89PNG\r\n\x1A\nIHDR", "turn.png"), NotText(Dir.filePath("turn.png"))},
      {"a ZIP", Write("PK\x03\x04\x14", "turn.zip"), NotText(Dir.filePath("turn.zip"))},
      {"an Outlook message", Write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1>", "turn.msg"),
       NotText(Dir.filePath("turn.msg"))},
      {"a folder", Dir.path(),
       "zazovuvivi-render: " + Dir.path().toUtf8() + ": " + Dir.path().toUtf8() +
           " is a folder, not a report file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The rows share one output name, so the check at the end of a row also keeps the next row's
    // start clean.
    const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
    const Result result = RenderInProcess({QStringLiteral("-o"), pdf, c.Report});
    EXPECT_EQ(result.ExitCode, 1);
    // No -q is given, yet the message must be all there is: a refused report may not get as far as
    // a progress line.
    EXPECT_EQ(result.Err, c.Message);
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

TEST_F(Renderer, FailedOutputExitsWith3) {
  // The report is good and the folder for the PDF is missing, so the run fails on its output. That
  // is status 3, not the 1 of a report that cannot be read.
  const Result noFolder = RenderInProcess(
      {QStringLiteral("-q"), QStringLiteral("-o"), Dir.filePath("nowhere/out.pdf"), Sample()});
  EXPECT_EQ(noFolder.ExitCode, 3);
  EXPECT_TRUE(noFolder.Err.startsWith("zazovuvivi-render: Cannot write the PDF file"))
      << noFolder.Err.toStdString();

  // In a process of its own: libcups, once loaded, ignores SIGPIPE and keeps its connection for
  // the rest of the process.
  const Result noQueue = zvtest::Render(
      {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("no-such-queue-here"), Sample()});
  EXPECT_EQ(noQueue.ExitCode, 3);
  // The text around the queue's name may come from the printing system, so the name is all that is
  // looked for.
  EXPECT_TRUE(noQueue.Err.contains("no-such-queue-here")) << noQueue.Err.toStdString();
}

TEST_F(Renderer, PdfHoldsTheReportButNotTheMailHeader) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // The text is read back with a separate tool. Without it the test is skipped before any run.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString pdf = Dir.filePath(QStringLiteral("sample.pdf"));
  // Run without -q, because the progress lines on standard error are checked below.
  const Result result = RenderInProcess({QStringLiteral("-o"), pdf, Sample()});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_TRUE(result.Out.isEmpty());
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: Printing Page 1...\n"));
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: Printing Page 2...\n"));

  QProcess text;
  // The dash makes pdftotext write to its standard output instead of to a file beside the PDF.
  text.start(pdftotext, {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // These strings are taken as UTF-8, so the pound sign also checks that a character outside ASCII
  // survives the way into the PDF and back out as text.
  for (const char* expected : {"THE SHATTERED ISLES OF VERROWMERE", "Herald's Proclamation",
                               "\u00a31,474", "Caldrith Haven", "END OF TURN 27 REPORT"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected;
  // The first three are mail header text and the last two are markup. Neither may be printed.
  for (const char* absent : {"From:", "Subject:", "Content-Type", "STARTREP", "<B>"})
    EXPECT_FALSE(printed.contains(QString::fromUtf8(absent))) << absent;
  // The sample lies outside this folder, so the PDF is all that may be here.
  EXPECT_EQ(FilesLeft(), QStringList{"sample.pdf"});
}

TEST_F(Renderer, TraceGoesToStandardOutput) {
  const Result result =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), Sample()});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
  EXPECT_TRUE(result.Out.startsWith("job \"Quorvel Printer System\" "))
      << result.Out.left(80).toStdString();
  EXPECT_TRUE(result.Out.endsWith("\nend\n"));
  // A page after the first shows that the trace covers the whole report and not just its opening.
  EXPECT_TRUE(result.Out.contains("\npage 2\n"));

  // Standard input reads the same report.
  QFile sample(Sample());
  // The file is read whole and fed through standard input. The output must equal that of the run
  // that opened the file itself, first line included.
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const Result piped = RenderInProcess(
      {QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("-")}, sample.readAll());
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Out, result.Out);

  // Letter paper is a different page.
  const Result letter =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("--paper"),
                       QStringLiteral("letter"), Sample()});
  EXPECT_EQ(letter.ExitCode, 0);
  // Just the first lines are compared. They must differ, so the paper has to show in the line that
  // opens the job and not merely in where text falls.
  EXPECT_NE(letter.Out.left(letter.Out.indexOf('\n')), result.Out.left(result.Out.indexOf('\n')));
}

// A file that cannot be opened gives the same empty result as an empty one. Where a test expects
// content, it must therefore compare with bytes known not to be empty, or ask for the PDF
// signature.
QByteArray ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Like NotText and ReadAll, a free function, so it needs no fixture object. MAIL_FIXTURES has to
// be a string literal for the joining to compile.
QString MailFixture(const char* name) {
  return QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name);
}

TEST_F(Renderer, MailReportsReadAsTheEncodingSays) {
  const QStringList trace = {QStringLiteral("-q"), QStringLiteral("--trace")};
  // The trace of the code-page-1252 file is the yardstick. The rows below carry the same report in
  // another wrapping or encoding and must give the same bytes.
  const Result expected = RenderInProcess(trace + QStringList{MailFixture("cp1252.txt")});
  ASSERT_EQ(expected.ExitCode, 0) << expected.Err.toStdString();

  const struct {
    const char* Name;
    QStringList Arguments;
    // Fed to standard input. Just the row whose argument is a dash fills it.
    QByteArray Input;
  } same[] = {
      {"message", {MailFixture("base64.eml")}, {}},
      {"message on standard input",
       {QStringLiteral("-")},
       ReadAll(MailFixture("quoted-printable.eml"))},
      {"utf-8 by choice",
       {QStringLiteral("--encoding"), QStringLiteral("utf-8"), MailFixture("utf8.txt")},
       {}},
      {"auto by choice",
       {QStringLiteral("--encoding"), QStringLiteral("auto"), MailFixture("utf8.txt")},
       {}},
  };
  for (const auto& c : same) {
    SCOPED_TRACE(c.Name);
    const Result result = RenderInProcess(trace + c.Arguments, c.Input);
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out, expected.Out);
  }

  // Byte for byte, the quoted-printable marker stays cut in two.
  const Result raw =
      RenderInProcess(trace + QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1252"),
                                          MailFixture("quoted-printable.eml")});
  // The same file printed in the table above without --encoding. Naming an encoding turns the mail
  // decoding off, and then no marker line can be found.
  EXPECT_EQ(raw.ExitCode, 1);
  EXPECT_TRUE(raw.Err.contains("appears to be corrupt")) << raw.Err.toStdString();

  // A PDF is asked for here and not a trace, so the empty folder at the end can show that a
  // refusal makes no file.
  const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
  const Result html = RenderInProcess({QStringLiteral("-o"), pdf, MailFixture("html-only.eml")});
  EXPECT_EQ(html.ExitCode, 1);
  EXPECT_EQ(html.Err, "zazovuvivi-render: " + MailFixture("html-only.eml").toUtf8() +
                          ": This e-mail has no plain-text part. Ask your GM to send the report "
                          "as plain text.\n");
  EXPECT_TRUE(FilesLeft().isEmpty());
}

// Mailboxes, UTF-16 and UTF-8 with a stray byte: each prints as its code-page-1252 twin, or is
// refused naming the file.
TEST_F(Renderer, MailboxesAndEncodingsPrintAsTheirTwins) {
  const QStringList trace = {QStringLiteral("-q"), QStringLiteral("--trace")};
  // A failure here is recorded but does not stop the test: the caller would get whatever was
  // printed, perhaps nothing. The loop below therefore also checks that the expected output is not
  // empty.
  const auto traceOf = [&](const char* twin) {
    const Result result = RenderInProcess(trace + QStringList{MailFixture(twin)});
    EXPECT_EQ(result.ExitCode, 0) << twin << result.Err.toStdString();
    return result.Out;
  };
  const QString mailbox = MailFixture("mailbox.mbox");
  // These two are reused by many rows: message 1 of the mailbox must match turn3, and message 3,
  // its last report, must match turn4.
  const QByteArray turn3 = traceOf("turn3-cp1252.txt");
  const QByteArray turn4 = traceOf("cp1252.txt");
  // A row fills either Out or Refusal. In the row for every report, the headings run from "message
  // 1" to "message 3": message 2 holds no report and is passed over, but the numbers of the others
  // do not move up.
  const struct {
    const char* Name;
    QStringList Arguments;
    QByteArray Out;
    QString Refusal;  // after the file's name
    // Has a default so that rows without standard input can leave it out.
    QByteArray Input = {};
  } cases[] = {
      {"mailbox: the last report", {mailbox}, turn4, {}},
      {"mailbox: message 1",
       {QStringLiteral("--message"), QStringLiteral("1"), mailbox},
       turn3,
       {}},
      {"mailbox on standard input: message 1",
       {QStringLiteral("--message"), QStringLiteral("1"), QStringLiteral("-")},
       turn3,
       {},
       ReadAll(mailbox)},
      {"mailbox: message 2 holds none",
       {QStringLiteral("--message"), QStringLiteral("2"), mailbox},
       {},
       QStringLiteral("Message 2 holds no game report.")},
      {"mailbox: no message 4",
       {QStringLiteral("--message"), QStringLiteral("4"), mailbox},
       {},
       QStringLiteral("There is no message 4 in this file.")},
      {"mailbox: every report",
       {QStringLiteral("--message"), QStringLiteral("all"), mailbox},
       "message 1\n" + turn3 + "message 3\n" + turn4,
       {}},
      {"mboxrd quoting undone", {MailFixture("mboxrd.mbox")}, traceOf("orders-cp1252.txt"), {}},
      {"not a mailbox is message 1",
       {QStringLiteral("--message"), QStringLiteral("1"), MailFixture("cp1252.txt")},
       turn4,
       {}},
      {"not a mailbox has no message 2",
       {QStringLiteral("--message"), QStringLiteral("2"), MailFixture("cp1252.txt")},
       {},
       QStringLiteral("There is no message 2 in this file.")},
      {"utf-16 little endian", {MailFixture("utf16le.txt")}, turn4, {}},
      {"utf-16 big endian", {MailFixture("utf16be.txt")}, turn4, {}},
      {"utf-8 with a stray 1252 byte", {MailFixture("utf8-stray.txt")}, turn4, {}},
      {"1252 holding valid utf-8 pairs stays 1252",
       {MailFixture("cp1252-pairs.txt")},
       RenderInProcess(trace + QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1252"),
                                           MailFixture("cp1252-pairs.txt")})
           .Out,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = RenderInProcess(trace + c.Arguments, c.Input);
    // An empty Refusal marks a row that must print. A new row that expects a refusal has to fill
    // it, or it will be judged as a success.
    if (c.Refusal.isEmpty()) {
      EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
      // Two empty outputs would compare equal, so a twin that failed to print could otherwise hide
      // a failure here.
      EXPECT_FALSE(c.Out.isEmpty());
      EXPECT_EQ(result.Out, c.Out);
    } else {
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_TRUE(result.Out.isEmpty());
      // The file's name is taken from the last argument, so a row that expects a refusal must put
      // its file last.
      EXPECT_EQ(result.Err, "zazovuvivi-render: " + c.Arguments.last().toUtf8() + ": " +
                                c.Refusal.toUtf8() + "\n");
    }
  }
}

// The listings follow one another in the order of the arguments, without a heading between them,
// and the numbers begin at 1 again for each file. Five lines come from three files: three from the
// mailbox and one from each of the others.
TEST_F(Renderer, ListsTheMessagesOfEachFile) {
  const Result result =
      RenderInProcess({QStringLiteral("--list"), MailFixture("mailbox.mbox"),
                       MailFixture("quoted-printable.eml"), MailFixture("utf8.txt")});
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_EQ(result.Out,
            "1\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
            "2\t2026-03-09 18:01\tPlayer One <player@example.org>\tRe: Turn 3\tno report\n"
            "3\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"
            "1\t\tGame Master <gm@example.org>\tTurn 4\treport\n"
            "1\t\tGame Master <gm@example.org>\tTurn 4\treport\n");
  // A listing has no progress to report, so standard error stays empty even without -q.
  EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();

  const Result missing = RenderInProcess({QStringLiteral("--list"), Dir.filePath("absent.mbox")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Out.isEmpty());
  EXPECT_EQ(missing.Err,
            "zazovuvivi-render: " + Dir.filePath("absent.mbox").toUtf8() + ": File not found.\n");
}

TEST_F(Renderer, EveryReportOfAMailboxIntoAFolder) {
  // Copied under another name because the PDFs are named after the mailbox: game.mbox must give
  // names that begin with "game-".
  const QString mailbox = Write(ReadAll(MailFixture("mailbox.mbox")), QStringLiteral("game.mbox"));
  // The test does not make this folder. The run has to, and the trailing slash marks the name as a
  // folder before it exists.
  const QString folder = Dir.filePath(QStringLiteral("pdfs/"));
  const Result result =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), folder,
                       QStringLiteral("--message"), QStringLiteral("all"), mailbox});
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  // The numbers are those of the messages, not a count of the PDFs. Message 2 holds no report, so
  // there is no game-2.pdf and the second file is numbered 3.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"game-1.pdf", "game-3.pdf"}));
}

TEST_F(Renderer, InterruptedRunLeavesNoFile) {
  QByteArray report = "<STARTREP>\r\n";
  // Long enough that the run should still be printing when page 20 is reported and the signal is
  // sent.
  for (int page = 0; page < 20000; ++page) report += "A page of a long report<L>more<P>\r\n";
  const QString input = Write(report);
  const QString pdf = Dir.filePath(QStringLiteral("long.pdf"));

  QProcess process;
  // waitForReadyRead watches the current read channel, which is standard output unless changed.
  // The progress lines come on standard error, so without this the loop below would wait on the
  // wrong stream.
  process.setReadChannel(QProcess::StandardError);
  process.start(QStringLiteral(RENDERER), {QStringLiteral("-o"), pdf, input});
  ASSERT_TRUE(process.waitForStarted());
  QByteArray progress;
  // Ends when the page is reported, when nothing arrives for a minute or when the process stops
  // writing. The dots after 20 keep "Page 200" from matching.
  while (!progress.contains("Printing Page 20...") && process.waitForReadyRead(60000))
    progress += process.readAllStandardError();
  ASSERT_TRUE(progress.contains("Printing Page 20...")) << progress.toStdString();
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(60000));
  // CrashExit is how QProcess reports a process ended by a signal. The renderer must die of the
  // SIGINT itself, so that a shell sees an interrupted command and not an ordinary exit status.
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  // Neither the PDF nor a visible unfinished file may remain beside the input.
  EXPECT_EQ(FilesLeft(), QStringList{"report.txt"});
}

// Several reports in one run: each PDF is the document a run of its own makes, a refused report
// is named and does not stop the others, and the exit status is the worst of them.
TEST_F(Renderer, SeveralReportsIntoAFolder) {
  // The sample is copied so that its PDF takes the name turn27.pdf and its source lies in the
  // test's folder.
  const QString first = Write(ReadAll(Sample()), QStringLiteral("turn27.txt"));
  const QString refused = Write("no marker here\r\n", QStringLiteral("turn12.txt"));
  // The ending .rep shows that the last suffix is replaced whatever it is: short.rep becomes
  // short.pdf.
  const QString last = Write("x <STARTREP>\r\nA short one.\r\n", QStringLiteral("short.rep"));
  const QString folder = Dir.filePath(QStringLiteral("pdfs/"));
  const Result result = RenderInProcess({QStringLiteral("-o"), folder, first, refused, last});
  // The reports end with 0, 1 and 0, and the run takes the highest. The good report after the
  // refused one must still be printed, as the folder's listing shows below.
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Out.isEmpty());
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: " + refused.toUtf8() + ": I'm sorry"))
      << result.Err.toStdString();
  // With several reports in a run, the progress lines name the report they belong to. A run with
  // one report prints them without it, as the PDF test above expects.
  EXPECT_TRUE(
      result.Err.contains("zazovuvivi-render: " + first.toUtf8() + ": Printing Page 2...\n"))
      << result.Err.toStdString();
  // Sorted by name, so the order is not that of the arguments. The refused report has left no
  // file.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{QStringLiteral("short.pdf"), QStringLiteral("turn27.pdf")}));

  for (const QString& report : {first, last}) {
    const QString alone = Dir.filePath(QStringLiteral("alone.pdf"));
    // Both rounds write to the same name, so the second also replaces the PDF of the first.
    ASSERT_EQ(RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), alone, report}).ExitCode,
              0);
    const QString stem = QFileInfo(report).completeBaseName();
    // Compared byte for byte. The PDF may therefore hold nothing that changes from run to run,
    // such as the time it was made, and nothing carried over from the report printed before it.
    EXPECT_EQ(ReadAll(QDir(folder).filePath(stem + QStringLiteral(".pdf"))), ReadAll(alone))
        << stem.toStdString();
  }

  // A PDF that cannot be written is worse than a refused report.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("blocked.pdf")));
  // Its PDF would be blocked.pdf, where a folder of that name now stands, so the report is good
  // and its output must fail.
  const QString blocked = Write("x <STARTREP>\r\nBlocked.\r\n", QStringLiteral("blocked.txt"));
  const Result worse =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), folder, refused, blocked});
  // One report ends with 1 and the other with 3, and the run's status is the higher.
  EXPECT_EQ(worse.ExitCode, 3);
  EXPECT_TRUE(
      worse.Err.contains("zazovuvivi-render: " + blocked.toUtf8() + ": Cannot write the PDF file"))
      << worse.Err.toStdString();
}

// The engine keeps margins, underline and box drawing between jobs; a report must not inherit
// them from the one before it in the same run.
TEST_F(Renderer, SeveralTracesAreSeparatedAndIndependent) {
  // Underline and box are opened and never closed, so the state is still set when this report
  // ends. That is what could leak into the next one.
  const QString open = Write("x <STARTREP>\r\n<U><BX>open+ended\r\n", QStringLiteral("a.txt"));
  const QString plain = Write("x <STARTREP>\r\nplain words+here\r\n", QStringLiteral("b.txt"));
  const Result both =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), open, plain});
  ASSERT_EQ(both.ExitCode, 0) << both.Err.toStdString();
  const Result first = RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), open});
  const Result second = RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), plain});
  // Both runs of a single report give the traces to compare with. The combined run adds a line
  // naming the report before each of them, which a run with one report does not print.
  EXPECT_EQ(both.Out, "report \"" + open.toUtf8() + "\"\n" + first.Out + "report \"" +
                          plain.toUtf8() + "\"\n" + second.Out);
}

TEST_F(Renderer, DashWritesThePdfToStandardOutput) {
  const QString file = Dir.filePath(QStringLiteral("sample.pdf"));
  // Writes the same report to a file first, as the bytes to compare with.
  ASSERT_EQ(RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), file, Sample()}).ExitCode,
            0);
  const Result piped =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-"), Sample()});
  EXPECT_EQ(piped.ExitCode, 0) << piped.Err.toStdString();
  EXPECT_TRUE(piped.Err.isEmpty());
  // Equal bytes show that nothing but the document reaches standard output, and that a pipe gets
  // the same PDF as a file.
  EXPECT_EQ(piped.Out, ReadAll(file));
  // The dash must not be taken for a file name. This relative path looks in the test's working
  // folder, where such a file would have been made.
  EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
}

// What stands at -o decides what is written and what is refused; nothing is ever left behind
// but the PDF. Each case works in a folder of its own, beside a report of its own.
class OutputTargets : public Renderer {
 protected:
  // One row of the table: Make prepares the folder and returns the path given to -o, the renderer
  // runs, then the status is compared with Exit and Check looks at what was left.
  struct Case {
    const char* Name;
    // Prepares the folder; the -o argument.
    std::function<QString(const QString& folder)> Make;
    int Exit;
    // What must stand afterwards, and what the run said.
    std::function<void(const QString& folder, const Result&)> Check;
    bool NeedsRoot = false;  // a link owned by another user, or a device node
  };

  // A case may turn this name into a link, but it remains the path given to the renderer as its
  // input.
  static QString Report(const QString& folder) { return folder + QStringLiteral("/report.txt"); }
  // Kept in a static object so that the returned reference stays valid after the call.
  static const QByteArray& ReportBytes() {
    static const QByteArray bytes = "x <STARTREP>\r\nA short report.\r\n";
    return bytes;
  }
  static bool IsPdf(const QByteArray& bytes) { return bytes.startsWith("%PDF-"); }
  // lstat does not follow links, so a link shows as S_IFLNK and not as what it points to. Zero
  // means that nothing stands there, and it matches none of the types the cases ask for.
  static mode_t Type(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  }
  static void Link(const QString& target, const QString& at, bool foreign) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()),
              0);
    if (foreign) {
      // lchown changes the link itself. chown would follow it, and would fail on a link that
      // dangles. Giving a file away needs the superuser, so cases that use this set NeedsRoot.
      ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), 65534, 65534), 0);
    }
  }
  // A folder anyone may write into, as /tmp is.
  static QString Shared(const QString& folder) {
    // The mode is set in a second step because mkdir's is cut by the umask. The leading 1 in 01777
    // is the sticky bit: anyone may add files, but may not remove or rename those of others.
    const QString shared = folder + QStringLiteral("/shared");
    EXPECT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    return shared;
  }
  // A folder of the given mode, owned by the given user (-1: the running one).
  static QString Folder(const QString& at, mode_t mode, uid_t owner = uid_t(-1)) {
    // mkpath makes missing parents as well and succeeds when the folder is already there.
    EXPECT_TRUE(QDir().mkpath(at));
    ::chmod(QFile::encodeName(at).constData(), mode);
    if (owner != uid_t(-1)) {
      EXPECT_EQ(::chown(QFile::encodeName(at).constData(), owner, owner), 0);
    }
    return at;
  }
  // A file with these bytes and this mode, owned by the given user (-1: the running one).
  static QString File(const QString& at, const QByteArray& bytes, mode_t mode,
                      uid_t owner = uid_t(-1)) {
    QFile file(at);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The owner is changed before the mode is set. Linux clears the set-user-ID and set-group-ID
    // bits of an executable file when its owner changes, so in the other order a mode such as
    // 06777 would arrive as 0777.
    if (owner != uid_t(-1)) {
      EXPECT_EQ(::chown(QFile::encodeName(at).constData(), owner, owner), 0);
    }
    ::chmod(QFile::encodeName(at).constData(), mode);
    return at;
  }
  // Another user's dangling link to the case's made.pdf, in the last of the folders made: refused,
  // and nothing made through it.
  struct Made {
    // Relative to the case's folder. A parent must come before its children, because mkpath would
    // otherwise make it with an ordinary mode.
    const char* Path;
    mode_t Mode;
    uid_t Owner = uid_t(-1);
  };
  static Case PlantedLink(const char* name, std::vector<Made> folders) {
    // The folders "shared" and "shared/his" give "shared/his/turn.pdf": the last entry decides
    // where the link stands.
    const QString at = QString::fromLatin1(folders.back().Path) + QStringLiteral("/turn.pdf");
    // The functions keep copies of folders and at, because they are called from the table's loop,
    // long after this function has returned.
    return {name,
            [folders, at](const QString& f) {
              // Made in the order given, each with its own mode and owner, so that the path to the
              // link is complete before the link is placed.
              for (const Made& made : folders)
                Folder(f + '/' + QLatin1String(made.Path), made.Mode, made.Owner);
              // The target does not exist. If the renderer followed the link it would create
              // made.pdf, and that is what the check looks for.
              Link(f + QStringLiteral("/made.pdf"), f + '/' + at, true);
              return f + '/' + at;
            },
            2,
            [at](const QString& f, const Result& r) {
              ExpectRefused(f, r, f + '/' + at);
              EXPECT_FALSE(QFile::exists(f + "/made.pdf"));
            },
            true};
  }
  // Follows links, unlike Type. The mask keeps the set-user-ID, set-group-ID and sticky bits along
  // with the ordinary permissions, so a special bit left on a file would show.
  static mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static mode_t Umask() {
    // The umask can be read through this call just by replacing it, so it is set to 0 and put back
    // at once. It belongs to the whole process, and a file made by another thread in between would
    // get the wrong mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }
  static void Node(const QString& at, mode_t type, unsigned major, unsigned minor) {
    // Making a device node needs the superuser. The 0666 is still cut by the umask.
    ASSERT_EQ(::mknod(QFile::encodeName(at).constData(), type | 0666, ::makedev(major, minor)), 0)
        << std::strerror(errno);
  }
  static void ExpectRefused(const QString& folder, const Result& result, const QString& named) {
    EXPECT_TRUE(result.Err.startsWith("zazovuvivi-render: ")) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QFile::encodeName(named))) << result.Err.toStdString();
    // Where a case has made the report's name a link, this reads through it, so the bytes are
    // checked in whichever file now holds them.
    EXPECT_EQ(ReadAll(Report(folder)), ReportBytes()) << "the report must stay as it was";
    EXPECT_FALSE(result.Err.contains("Printing Page")) << "refused before anything is printed";
  }
};

TEST_F(OutputTargets, EachIsWrittenOrRefusedAsWhatStandsThereAsks) {
  // The rows are judged by what stands at the path, by who owns it and by who else can change the
  // folder. The same kind of object can therefore be accepted in one row and refused in another.
  const Case cases[] = {
      {"the report itself", [](const QString& f) { return Report(f); }, 2,
       [](const QString& f, const Result& r) { ExpectRefused(f, r, Report(f)); }},
      {"a hard link to the report",
       [](const QString& f) {
         // A hard link has a name of its own and no target to read. It can be recognised as the
         // report by the identity of the file, not by comparing paths.
         const QString link = f + QStringLiteral("/turn.pdf");
         EXPECT_EQ(
             ::link(QFile::encodeName(Report(f)).constData(), QFile::encodeName(link).constData()),
             0);
         return link;
       },
       2, [](const QString& f, const Result& r) { ExpectRefused(f, r, f + "/turn.pdf"); }},
      {"a symbolic link to the report",
       [](const QString& f) {
         // A relative target is resolved from the link's own folder, so this leads to the report
         // beside it.
         Link(QStringLiteral("report.txt"), f + QStringLiteral("/turn.pdf"), false);
         return f + QStringLiteral("/turn.pdf");
       },
       2, [](const QString& f, const Result& r) { ExpectRefused(f, r, f + "/turn.pdf"); }},
      {"its own PDF name in a folder",
       [](const QString& f) {
         // The report's bytes move to report.pdf, and report.txt becomes a link to it. Given the
         // folder, the renderer derives report.pdf from report.txt, which is the very file it is
         // about to read.
         EXPECT_TRUE(QFile::rename(Report(f), f + QStringLiteral("/report.pdf")));
         EXPECT_TRUE(QFile::link(QStringLiteral("report.pdf"), Report(f)));
         return f + QStringLiteral("/");
       },
       2, [](const QString& f, const Result& r) { ExpectRefused(f, r, f + "/report.pdf"); }},
      {"another user's link in a sticky shared folder",
       [](const QString& f) {
         // The file object goes out of scope when Make returns, which closes it and puts the bytes
         // on disk before the run.
         QFile victim(f + QStringLiteral("/victim.pdf"));
         EXPECT_TRUE(victim.open(QIODevice::WriteOnly));
         victim.write("keep me");
         Link(f + QStringLiteral("/victim.pdf"), Shared(f) + QStringLiteral("/turn.pdf"), true);
         return f + QStringLiteral("/shared/turn.pdf");
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/shared/turn.pdf");
         EXPECT_EQ(ReadAll(f + "/victim.pdf"), "keep me");
         // The link must still be there as a link. Leaving the victim alone but replacing the link
         // with a PDF would not count as a refusal.
         EXPECT_EQ(Type(f + "/shared/turn.pdf"), S_IFLNK);
       },
       true},
      {"another user's link on the way to the folder",
       [](const QString& f) {
         EXPECT_TRUE(QDir().mkdir(f + QStringLiteral("/private")));
         // Here the foreign link is a folder in the middle of the path, not its last part.
         // Checking the final name alone would miss it, as turn.pdf does not exist yet.
         Link(f + QStringLiteral("/private"), Shared(f) + QStringLiteral("/out"), true);
         return f + QStringLiteral("/shared/out/turn.pdf");
       },
       2,
       [](const QString& f, const Result& r) {
         // The message must name the link that is the reason.
         ExpectRefused(f, r, f + "/shared/out");
         EXPECT_TRUE(QDir(f + "/private").isEmpty());
       },
       true},
      {"the user's own dangling link in a sticky shared folder",
       [](const QString& f) {
         // The same layout as the next row but for the owner of the link. The user's own link is
         // followed and its target made; another's is refused.
         Link(f + QStringLiteral("/made.pdf"), Shared(f) + QStringLiteral("/turn.pdf"), false);
         return f + QStringLiteral("/shared/turn.pdf");
       },
       0,
       [](const QString& f, const Result&) {
         EXPECT_TRUE(IsPdf(ReadAll(f + "/made.pdf")));
         // The PDF goes to the target, and the link is not replaced by it.
         EXPECT_EQ(Type(f + "/shared/turn.pdf"), S_IFLNK);
       }},
      {"another user's dangling link in a sticky shared folder",
       [](const QString& f) {
         Link(f + QStringLiteral("/made.pdf"), Shared(f) + QStringLiteral("/turn.pdf"), true);
         return f + QStringLiteral("/shared/turn.pdf");
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/shared/turn.pdf");
         EXPECT_FALSE(QFile::exists(f + "/made.pdf"));
       },
       true},
      {"a named pipe with a reader",
       [](const QString& f) {
         // Opening a pipe for writing waits for a reader, so the loop below starts one when it
         // sees that the output is a pipe.
         const QString fifo = f + QStringLiteral("/pipe");
         EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
         return fifo;
       },
       0,
       [](const QString& f, const Result&) {
         // This file holds what the reader received. The type is then checked to show that the
         // pipe was written to and not replaced by a file.
         EXPECT_TRUE(IsPdf(ReadAll(f + "/read-from-pipe")));
         EXPECT_EQ(Type(f + "/pipe"), S_IFIFO);
       }},
      {"a private null device",
       [](const QString& f) {
         // Character device 1, 3 is the null device on Linux. It must be written to as it stands:
         // putting a finished file in its place would destroy the node.
         Node(f + QStringLiteral("/null"), S_IFCHR, 1, 3);
         return f + QStringLiteral("/null");
       },
       0, [](const QString& f, const Result&) { EXPECT_EQ(Type(f + "/null"), S_IFCHR); }, true},
      {"a private full device",
       [](const QString& f) {
         // Character device 1, 7 is Linux's full device, where a write fails for want of space.
         // The output is accepted first and fails later, so the status is 3 and not 2.
         Node(f + QStringLiteral("/full"), S_IFCHR, 1, 7);
         return f + QStringLiteral("/full");
       },
       3,
       [](const QString& f, const Result& r) {
         EXPECT_EQ(r.Err, "zazovuvivi-render: No space left on the disk for " +
                              QFile::encodeName(f + "/full") + ".\n");
         EXPECT_EQ(Type(f + "/full"), S_IFCHR);
       },
       true},
      {"standard output into a pipe", [](const QString&) { return QStringLiteral("/dev/stdout"); },
       0, [](const QString&, const Result& r) { EXPECT_TRUE(IsPdf(r.Out)); }},
      {"a folder", [](const QString& f) { return f; }, 0,
       [](const QString& f, const Result&) { EXPECT_TRUE(IsPdf(ReadAll(f + "/report.pdf"))); }},
      {"a socket",
       [](const QString& f) {
         const QString path = f + QStringLiteral("/socket");
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray name = QFile::encodeName(path);
         // The bound is strict so that a zero byte remains after the name in the cleared address.
         EXPECT_LT(size_t(name.size()), sizeof address.sun_path);
         std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
         // bind makes the socket's entry in the folder. The entry stays when the descriptor is
         // closed, and that is what the renderer then meets.
         EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return path;
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/socket");
         EXPECT_EQ(Type(f + "/socket"), S_IFSOCK);
       }},
      // A number no driver claims, so nothing could reach a disk even if the refusal failed.
      {"a private block device",
       [](const QString& f) {
         Node(f + QStringLiteral("/disk"), S_IFBLK, 240, 77);
         return f + QStringLiteral("/disk");
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/disk");
         EXPECT_EQ(Type(f + "/disk"), S_IFBLK);
       },
       true},
      {"an existing PDF",
       [](const QString& f) {
         const QString pdf = f + QStringLiteral("/turn.pdf");
         QFile old(pdf);
         EXPECT_TRUE(old.open(QIODevice::WriteOnly));
         old.write("an old PDF");
         old.close();
         ::chmod(QFile::encodeName(pdf).constData(), 0640);
         return pdf;
       },
       0,
       [](const QString& f, const Result&) {
         EXPECT_TRUE(IsPdf(ReadAll(f + "/turn.pdf")));
         // Read with stat here, after the content check, because the old file's mode of 0640 must
         // have passed to the new document.
         struct stat st {};
         ASSERT_EQ(::stat(QFile::encodeName(f + "/turn.pdf").constData(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
       }},
      // Another user's things in a folder someone other than us and root can change are bait.
      PlantedLink("another user's link in a group-writable sticky folder", {{"group", 01775}}),
      PlantedLink("another user's link in a folder anyone may write to", {{"open", 0777}}),
      PlantedLink("another user's link in his own folder inside the shared one",
                  {{"shared", 01777}, {"shared/his", 0755, 65534}}),
      {"another user's named pipe in a sticky shared folder",
       [](const QString& f) {
         const QString fifo = Shared(f) + QStringLiteral("/pipe");
         // The pipe is otherwise like the one accepted above. Its owner and the shared folder are
         // what change the answer.
         EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
         EXPECT_EQ(::chown(QFile::encodeName(fifo).constData(), 65534, 65534), 0);
         return fifo;
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/shared/pipe");
         // The reader may get an end of file but no byte of the document.
         EXPECT_TRUE(ReadAll(f + "/read-from-pipe").isEmpty());
       },
       true},
      {"another user's file in a folder anyone may write to",
       [](const QString& f) {
         // The file is writable by anyone, so the renderer could write to it. The refusal has to
         // rest on the owner and the folder and not on a failed open.
         return File(Folder(f + "/open", 0777) + "/turn.pdf", "his", 0666, 65534);
       },
       2,
       [](const QString& f, const Result& r) {
         ExpectRefused(f, r, f + "/open/turn.pdf");
         EXPECT_EQ(ReadAll(f + "/open/turn.pdf"), "his");
       },
       true},
      // Nobody else can write to the case's folder, so his file there may be replaced; his
      // permissions are not ours to copy.
      {"another user's set-user-ID file in the user's own folder",
       [](const QString& f) { return File(f + "/turn.pdf", "his", 06777, 65534); }, 0,
       [](const QString& f, const Result&) {
         EXPECT_TRUE(IsPdf(ReadAll(f + "/turn.pdf")));
         // A new file's ordinary mode: with a umask of 022 this is 0644. Neither the old file's
         // special bits nor its write permission for others may remain.
         EXPECT_EQ(Mode(f + "/turn.pdf"), 0666 & ~Umask());
         struct stat st {};
         ASSERT_EQ(::stat(QFile::encodeName(f + "/turn.pdf").constData(), &st), 0);
         // Writing into the old file would have kept its owner. The running user's ID shows that a
         // new file has taken its place.
         EXPECT_EQ(st.st_uid, ::geteuid());
       },
       true},
      {"the user's own set-user-ID file",
       [](const QString& f) { return File(f + "/turn.pdf", "mine", 06754); }, 0,
       [](const QString& f, const Result&) {
         EXPECT_TRUE(IsPdf(ReadAll(f + "/turn.pdf")));
         // From 06754 the set-user-ID and set-group-ID bits are dropped and 0754 is kept, so the
         // user's own permissions survive without the special ones.
         EXPECT_EQ(Mode(f + "/turn.pdf"), 0754u);
       }},
      {"a name of 250 bytes",
       [](const QString& f) { return f + "/" + QString(246, QLatin1Char('n')) + ".pdf"; }, 0,
       [](const QString& f, const Result&) {
         // The name is 246 + 4 = 250 bytes. A temporary name built by adding more than five bytes
         // would pass the 255 that Linux file systems commonly allow.
         EXPECT_TRUE(IsPdf(ReadAll(f + "/" + QString(246, QLatin1Char('n')) + ".pdf")));
       }},
      {"an existing file of 255 bytes' name",
       [](const QString& f) {
         // The name is 251 + 4 = 255 bytes, the usual limit, so nothing at all can be added to it
         // for a temporary file.
         return File(f + "/" + QString(251, QLatin1Char('o')) + ".pdf", "old", 0644);
       },
       0,
       [](const QString& f, const Result&) {
         EXPECT_TRUE(IsPdf(ReadAll(f + "/" + QString(251, QLatin1Char('o')) + ".pdf")));
       }},
      {"a new name", [](const QString& f) { return f + QStringLiteral("/new.pdf"); }, 0,
       [](const QString& f, const Result&) { EXPECT_TRUE(IsPdf(ReadAll(f + "/new.pdf"))); }},
  };
  // Rows that give files to another user or make device nodes cannot be prepared by an ordinary
  // user.
  const bool root = ::geteuid() == 0;
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && !root) {
      skipped << QString::fromUtf8(c.Name);
      continue;
    }
    // The folder is named after the case, with hyphens for spaces. Two rows with the same name
    // would make mkdir fail here.
    const QString folder = Dir.filePath(QString::fromUtf8(c.Name).replace(' ', '-'));
    ASSERT_TRUE(QDir().mkdir(folder));
    {
      // The enclosing block closes the file, so its bytes are on disk before Make links to it or
      // renames it.
      QFile report(Report(folder));
      ASSERT_TRUE(report.open(QIODevice::WriteOnly));
      report.write(ReportBytes());
    }
    const QString output = c.Make(folder);
    // Taken after Make, so what the case prepared is not counted as left behind. Hidden and System
    // bring in dot files, pipes, sockets and dangling links, which a plain listing leaves out.
    QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
    // A pipe's reader, as a player's shell would start one.
    QProcess reader;
    if (Type(output) == S_IFIFO) {
      reader.setStandardOutputFile(folder + QStringLiteral("/read-from-pipe"));
      reader.start(QStringLiteral("cat"), {output});
      ASSERT_TRUE(reader.waitForStarted());
      // The reader's output file is made after the listing was taken, so it is added by hand.
      before << QStringLiteral("read-from-pipe");
    }
    const Result result =
        RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), output, Report(folder)});
    if (reader.state() != QProcess::NotRunning) {
      // A refused pipe is never opened: its reader gets its end of file from here, once it has
      // opened its end, which a run in this process may well have outpaced.
      if (result.ExitCode != 0) {
        int writer = -1;
        // Opening a pipe for writing with O_NONBLOCK fails with ENXIO while it has no reader. The
        // loop tries again after a millisecond until the reader has opened its end or has finished
        // by itself.
        while ((writer = ::open(QFile::encodeName(output).constData(),
                                O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
               errno == ENXIO && !reader.waitForFinished(1)) {
        }
        // Closing the last writer gives the reader its end of file.
        if (writer >= 0) ::close(writer);
      }
      // Also needed after a successful run: Check reads the reader's output file, which is
      // complete once the reader has ended. One that hangs is killed after a minute.
      if (!reader.waitForFinished(60000)) reader.kill();
    }
    EXPECT_EQ(result.Status, QProcess::NormalExit);
    EXPECT_EQ(result.ExitCode, c.Exit) << result.Err.toStdString();
    c.Check(folder, result);
    // Nothing besides what the case made and the PDF it asked for.
    QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // What remains after these removals must be something the run left without being asked. A name
    // in the earlier listing is ignored here, and its content is a matter for Check.
    for (const QString& name : before) after.removeAll(name);
    after.removeAll(QStringLiteral("made.pdf"));
    after.removeAll(QStringLiteral("new.pdf"));
    after.removeAll(QStringLiteral("report.pdf"));
    // Lets the two long PDF names through. A long name that begins with a dot still counts as left
    // behind.
    after.removeIf([](const QString& name) { return name.size() >= 250 && name[0] != '.'; });
    EXPECT_TRUE(after.isEmpty()) << after.join(' ').toStdString();
  }
  // Reached after the other rows have run, so an ordinary user still gets their results and sees
  // which rows were passed over.
  if (!skipped.isEmpty())
    GTEST_SKIP() << "these cases need the superuser: " << skipped.join(", ").toStdString();
}

// Font matches are remembered between runs; a run must still follow the font configuration as it
// stands. Each step changes what "Courier New" becomes, then sets the times a careless check
// would look at back to what they were, and a run that remembers must print what a run that
// starts afresh prints.
TEST_F(Renderer, FontConfigurationChangesAreFollowedAcrossRuns) {
  const QString report = Write("x <STARTREP>\r\nFaces\r\n");
  const QDir dir(Dir.path());
  ASSERT_TRUE(dir.mkpath(QStringLiteral("config/conf.d")));
  const QString folder = dir.filePath(QStringLiteral("config/conf.d"));
  const QString main = dir.filePath(QStringLiteral("config/fonts.conf"));
  const QString top = dir.filePath(QStringLiteral("config"));
  // The first entry is the access time and the second the modification time. Both are fixed values
  // in the past, the same after every change.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  const auto put = [&](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The file is emptied and rewritten in place, not replaced, so its inode stays the same too.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    // Adding a file changes its folder's modification time, so the folders are set back as well.
    // utimensat cannot set the time of the last status change, which still moves with each of
    // these steps.
    for (const QString& touched : {path, folder, top})
      ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(touched).constData(), old, 0), 0);
  };
  // Padded to one length, so a changed face changes neither size nor times.
  const auto face = [](const char* family) {
    // "DejaVu Sans Mono" is padded by 4 spaces and "Liberation Mono" by 5. A name longer than 20
    // characters would not be cut and would change the file's size.
    return QByteArray(
               "<?xml version=\"1.0\"?>\n<fontconfig><match target=\"pattern\"><test "
               "name=\"family\"><string>Courier New</string></test><edit name=\"family\" "
               "mode=\"assign\" binding=\"strong\"><string>") +
           QByteArray(family).leftJustified(20, ' ') + "</string></edit></match></fontconfig>\n";
  };
  // The test's folder is included before the system's configuration, so the faces set here are
  // applied first and the installed fonts can still be found.
  put(main, "<?xml version=\"1.0\"?>\n<fontconfig><include>" + QFile::encodeName(folder) +
                "</include><include>/etc/fonts/fonts.conf</include></fontconfig>\n");

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FONTCONFIG_FILE"), main);
  const QString kept = dir.filePath(QStringLiteral("cache"));
  // Each call is a process of its own with its own environment, so nothing can be remembered in
  // memory. What carries over from run to run lies in the cache folder passed in.
  const auto trace = [&](const QString& cache) {
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    const Result result =
        zvtest::Render({QStringLiteral("-q"), QStringLiteral("--trace"), report}, {}, environment);
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    return result.Out;
  };
  // The steps build on the files left by those before them and must stay in this order. Files of
  // an included folder are read by name, so 10-face.conf takes effect before 20-face.conf.
  // "Courier New" becomes DejaVu, then Liberation, then DejaVu again, and Liberation once the
  // added file is gone.
  const struct {
    const char* Step;
    std::function<void()> Change;
  } steps[] = {
      {"a face of the configuration's choosing",
       [&] { put(folder + "/20-face.conf", face("DejaVu Sans Mono")); }},
      {"that file changed in place",
       [&] { put(folder + "/20-face.conf", face("Liberation Mono")); }},
      {"a file added to an included folder",
       [&] { put(folder + "/10-face.conf", face("DejaVu Sans Mono")); }},
      {"the last one removed",
       [&] {
         ASSERT_TRUE(QFile::remove(folder + "/10-face.conf"));
         // Removing a file does not go through put, so the folder's time is set back here.
         ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), old, 0), 0);
       }},
  };
  // Fills the cache before the first change, so that there is something out of date to be misled
  // by.
  QByteArray before = trace(kept);
  for (int i = 0; const auto& step : steps) {
    SCOPED_TRACE(step.Step);
    step.Change();
    const QByteArray remembered = trace(kept);
    // The numbered folder has not been used before, so this run has nothing to remember and gives
    // the right answer for the configuration as it stands.
    EXPECT_EQ(remembered, trace(dir.filePath(QStringLiteral("fresh%1").arg(i++))));
    // Without a visible change, a renderer that went on using its old match would pass the step
    // unnoticed.
    EXPECT_NE(remembered, before);
    // The run before this one has stored the new match. Using it must print the same as finding
    // it.
    EXPECT_EQ(trace(kept), remembered);
    before = remembered;
  }
  // Shows that matches really are stored in the folder given. If nothing were remembered, the
  // comparisons above would hold without testing anything.
  EXPECT_TRUE(QFile::exists(kept + "/zazovuvivi/font-matches"));
}

}  // namespace

// Every name a run writes, each message's included, is known and checked before the first page:
// none may be one of the run's reports, and no two may be the same.
TEST_F(Renderer, EveryNameOfARunIsCheckedBeforeAnythingIsPrinted) {
  // Kept to compare with the mailbox after each refused run.
  const QByteArray mailbox = ReadAll(MailFixture("mailbox.mbox"));
  const QString game = Write(mailbox, QStringLiteral("game.mbox"));
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("linked")));
  // The target is relative to the link's own folder, hence the two dots. Message 1 of game.mbox
  // would be written to game-1.pdf, and through this link onto the mailbox itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("../game.mbox"), Dir.filePath("linked/game-1.pdf")));
  // game-1.txt becomes game-1.pdf, the same name that message 1 of game.mbox gets. The clash shows
  // only when the names of single messages are worked out beforehand.
  const QString twin =
      Write("<STARTREP>\r\nA report of its own.\r\n", QStringLiteral("game-1.txt"));
  const struct {
    const char* Name;
    QStringList Arguments;
    QByteArray Message;
  } cases[] = {
      {"a message's PDF is a link to its mailbox",
       {QStringLiteral("-o"), Dir.filePath("linked/"), QStringLiteral("--message"),
        QStringLiteral("all"), game},
       "zazovuvivi-render: Writing to " + Dir.filePath("linked/game-1.pdf").toUtf8() +
           " would destroy the report " + game.toUtf8() + ". Give the output another name.\n"},
      {"a message's PDF and another report's",
       {QStringLiteral("-o"), Dir.filePath("out/"), QStringLiteral("--message"),
        QStringLiteral("all"), game, twin},
       "zazovuvivi-render: Two reports would both be written to " +
           Dir.filePath("out/game-1.pdf").toUtf8() + ".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = RenderInProcess(QStringList{QStringLiteral("-q")} + c.Arguments);
    EXPECT_EQ(result.ExitCode, 2);
    // Just the start is compared, so more text may follow the message.
    EXPECT_TRUE(result.Err.startsWith(c.Message)) << result.Err.toStdString();
    EXPECT_EQ(ReadAll(game), mailbox);
    // The second row names this folder. It must not be made before the names have been checked.
    EXPECT_FALSE(QDir(Dir.filePath("out")).exists());
  }
}

namespace {

// The renderer with a terminal for standard output and standard error, as a player runs it.
Result RenderOnTerminal(const QStringList& arguments) {
  // Receives the parent's end of the terminal. What the child writes to standard output or
  // standard error is read from it as one stream, so Result's Err stays empty.
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return {};
  if (child == 0) {
    // Comes back only if the renderer could not be started. The child then leaves through _exit,
    // so it does not go on as a second copy of the test program.
    zvtest::ExecRenderer(arguments);
    ::_exit(127);
  }
  Result result;
  char buffer[4096];
  for (;;) {
    // Read until the end before waiting for the child: a child with much to print would otherwise
    // stop at a full terminal buffer and never exit. On Linux the read fails with EIO once the
    // child's side is closed, and that ends the loop.
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0 && errno != EINTR) break;
    if (got > 0) result.Out.append(buffer, got);
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.Status = WIFEXITED(status) ? QProcess::NormalExit : QProcess::CrashExit;
  // A child ended by a signal has no exit status, so -1 stands in, which equals none of the
  // expected values.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

// Nothing a report, a mail or a file name carries reaches a terminal as a control character, and
// a PDF's bytes never do.
TEST_F(Renderer, ATerminalGetsNoControlCharactersAndNoPdf) {
  const QString report = Write("<STARTREP>\r\nA line.\r\n");
  // The sender carries the sequence that sets a terminal's title and the subject the one that
  // clears the screen. A listing that passed them on would act on the terminal of whoever reads
  // it.
  const QString titled = Write(
      "From gm@example.org Sat Mar  7 09:12:00 2026\n"
      "From: \"\x1b]0;owned\x07\" <gm@example.org>\n"
      "Subject: Turn 3 \x1b[2J\n\n<STARTREP>\nA line.\n",
      QStringLiteral("titled.mbox"));
  // The clearing sequence is in the file's name here, and the report holds the byte 0x81, a
  // control character of the C1 range. The check has to show both in its warning.
  const QString odd = Write("<STARTREP>\r\n<p\x81>\r\n", QStringLiteral("odd\x1b[2J.txt"));
  // The first row expects a line ending in "\r\n" because the terminal turns the renderer's line
  // feed into both characters.
  const struct {
    const char* Name;
    QStringList Arguments;
    int Exit;
    QByteArray Shown;  // on the terminal, or empty
  } cases[] = {
      {"a PDF",
       {QStringLiteral("-o"), QStringLiteral("-"), report},
       2,
       "zazovuvivi-render: The PDF is not written to a terminal; give -o FILE or pipe it.\r\n"},
      {"a trace", {QStringLiteral("--trace"), report}, 0, "text "},
      {"a listing's sender and subject",
       {QStringLiteral("--list"), titled},
       0,
       "\\x1b]0;owned\\x07"},
      {"a check's file name and C1 control",
       {QStringLiteral("--check"), odd},
       1,
       "odd\\x1b[2J.txt:2:1: warning: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = RenderOnTerminal(c.Arguments);
    EXPECT_EQ(result.ExitCode, c.Exit) << result.Out.toStdString();
    // Looks for the escaped form, so a renderer that simply dropped the control characters would
    // fail these rows too.
    EXPECT_TRUE(result.Out.contains(c.Shown)) << result.Out.toStdString();
    EXPECT_FALSE(result.Out.contains("%PDF"));
    // The raw sequences are looked for as well as the two bytes that U+0081 takes in UTF-8. The
    // carriage returns and line feeds of ordinary output are not excluded.
    EXPECT_FALSE(result.Out.contains("\x1b]") || result.Out.contains("\x1b[2J") ||
                 result.Out.contains("\xc2\x81"))
        << result.Out.toStdString();
  }
  // Turn 3's subject escaped, in place.
  EXPECT_TRUE(RenderOnTerminal({QStringLiteral("--list"), titled}).Out.contains("Turn 3 \\x1b[2J"));
}
