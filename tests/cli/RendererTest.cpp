// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>

namespace {

struct Result {
  int ExitCode = -1;
  QProcess::ExitStatus Status = QProcess::CrashExit;
  QByteArray Out;
  QByteArray Err;
};

Result Render(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.start(QStringLiteral(RENDERER), arguments);
  if (!process.waitForStarted()) return {};
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(120000);
  return {process.exitCode(), process.exitStatus(), process.readAllStandardOutput(),
          process.readAllStandardError()};
}

QString Sample() { return QStringLiteral(SAMPLE_REPORT); }

class Renderer : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("report.txt")) {
    QFile file(Dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  QStringList FilesLeft() const { return QDir(Dir.path()).entryList(QDir::Files); }
  QTemporaryDir Dir;
};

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
    const Result result = Render(arguments);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.startsWith("zazovuvivi-render: ")) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
  }
  EXPECT_EQ(FilesLeft(), QStringList{"report.txt"});
  EXPECT_FALSE(QDir(Dir.filePath("out")).exists());
}

TEST_F(Renderer, HelpAndVersionSucceed) {
  const Result help = Render({QStringLiteral("--help")});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.contains("--output")) << help.Out.toStdString();
  EXPECT_TRUE(help.Out.contains("--encoding <name>")) << help.Out.toStdString();
  // Named as the user calls it, and none of Qt's own options.
  EXPECT_TRUE(help.Out.startsWith("Usage: zazovuvivi-render [options]")) << help.Out.toStdString();
  EXPECT_FALSE(help.Out.contains("--help-all")) << help.Out.toStdString();
  const Result version = Render({QStringLiteral("--version")});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_TRUE(version.Out.startsWith("zazovuvivi-render ")) << version.Out.toStdString();
}

TEST_F(Renderer, RefusedReportsExitWith1AndTheWindowsMessage) {
  const struct {
    const char* Name;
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
           "Please contact your GM to get a new copy of the item.\n"},
      {"empty name", QString(), "zazovuvivi-render: You have not assigned a filename!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
    const Result result = Render({QStringLiteral("-o"), pdf, c.Report});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, c.Message);
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

TEST_F(Renderer, FailedOutputExitsWith3) {
  const Result noFolder = Render(
      {QStringLiteral("-q"), QStringLiteral("-o"), Dir.filePath("nowhere/out.pdf"), Sample()});
  EXPECT_EQ(noFolder.ExitCode, 3);
  EXPECT_TRUE(noFolder.Err.startsWith("zazovuvivi-render: Cannot write the PDF file"))
      << noFolder.Err.toStdString();

  const Result noQueue = Render(
      {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("no-such-queue-here"), Sample()});
  EXPECT_EQ(noQueue.ExitCode, 3);
  EXPECT_TRUE(noQueue.Err.contains("no-such-queue-here")) << noQueue.Err.toStdString();
}

TEST_F(Renderer, PdfHoldsTheReportButNotTheMailHeader) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString pdf = Dir.filePath(QStringLiteral("sample.pdf"));
  const Result result = Render({QStringLiteral("-o"), pdf, Sample()});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_TRUE(result.Out.isEmpty());
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: Printing Page 1...\n"));
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: Printing Page 2...\n"));

  QProcess text;
  text.start(pdftotext, {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"THE SHATTERED ISLES OF VERROWMERE", "Herald's Proclamation",
                               "\u00a31,474", "Caldrith Haven", "END OF TURN 27 REPORT"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected;
  for (const char* absent : {"From:", "Subject:", "Content-Type", "STARTREP", "<B>"})
    EXPECT_FALSE(printed.contains(QString::fromUtf8(absent))) << absent;
  EXPECT_EQ(FilesLeft(), QStringList{"sample.pdf"});
}

TEST_F(Renderer, TraceGoesToStandardOutput) {
  const Result result = Render({QStringLiteral("-q"), QStringLiteral("--trace"), Sample()});
  ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
  EXPECT_TRUE(result.Out.startsWith("job \"Quorvel Printer System\" "))
      << result.Out.left(80).toStdString();
  EXPECT_TRUE(result.Out.endsWith("\nend\n"));
  EXPECT_TRUE(result.Out.contains("\npage 2\n"));

  // Standard input reads the same report.
  QFile sample(Sample());
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const Result piped = Render(
      {QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("-")}, sample.readAll());
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Out, result.Out);

  // Letter paper is a different page.
  const Result letter = Render({QStringLiteral("-q"), QStringLiteral("--trace"),
                                QStringLiteral("--paper"), QStringLiteral("letter"), Sample()});
  EXPECT_EQ(letter.ExitCode, 0);
  EXPECT_NE(letter.Out.left(letter.Out.indexOf('\n')), result.Out.left(result.Out.indexOf('\n')));
}

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MailFixture(const char* name) {
  return QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name);
}

TEST_F(Renderer, MailReportsReadAsTheEncodingSays) {
  const QStringList trace = {QStringLiteral("-q"), QStringLiteral("--trace")};
  const Result expected = Render(trace + QStringList{MailFixture("cp1252.txt")});
  ASSERT_EQ(expected.ExitCode, 0) << expected.Err.toStdString();

  const struct {
    const char* Name;
    QStringList Arguments;
    QByteArray Input;
  } same[] = {
      {"message", {MailFixture("base64.eml")}, {}},
      {"message on standard input",
       {QStringLiteral("-")},
       [] {
         QFile file(MailFixture("quoted-printable.eml"));
         return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
       }()},
      {"utf-8 by choice",
       {QStringLiteral("--encoding"), QStringLiteral("utf-8"), MailFixture("utf8.txt")},
       {}},
      {"auto by choice",
       {QStringLiteral("--encoding"), QStringLiteral("auto"), MailFixture("utf8.txt")},
       {}},
  };
  for (const auto& c : same) {
    SCOPED_TRACE(c.Name);
    const Result result = Render(trace + c.Arguments, c.Input);
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out, expected.Out);
  }

  // Byte for byte, the quoted-printable marker stays cut in two.
  const Result raw =
      Render(trace + QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1252"),
                                 MailFixture("quoted-printable.eml")});
  EXPECT_EQ(raw.ExitCode, 1);
  EXPECT_TRUE(raw.Err.contains("appears to be corrupt")) << raw.Err.toStdString();

  const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
  const Result html = Render({QStringLiteral("-o"), pdf, MailFixture("html-only.eml")});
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
  const auto traceOf = [&](const char* twin) {
    const Result result = Render(trace + QStringList{MailFixture(twin)});
    EXPECT_EQ(result.ExitCode, 0) << twin << result.Err.toStdString();
    return result.Out;
  };
  const QString mailbox = MailFixture("mailbox.mbox");
  const QByteArray turn3 = traceOf("turn3-cp1252.txt");
  const QByteArray turn4 = traceOf("cp1252.txt");
  const struct {
    const char* Name;
    QStringList Arguments;
    QByteArray Out;
    QString Refusal;  // after the file's name
  } cases[] = {
      {"mailbox: the last report", {mailbox}, turn4, {}},
      {"mailbox: message 1",
       {QStringLiteral("--message"), QStringLiteral("1"), mailbox},
       turn3,
       {}},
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
       Render(trace + QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1252"),
                                  MailFixture("cp1252-pairs.txt")})
           .Out,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = Render(trace + c.Arguments);
    if (c.Refusal.isEmpty()) {
      EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
      EXPECT_FALSE(c.Out.isEmpty());
      EXPECT_EQ(result.Out, c.Out);
    } else {
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_TRUE(result.Out.isEmpty());
      EXPECT_EQ(result.Err, "zazovuvivi-render: " + c.Arguments.last().toUtf8() + ": " +
                                c.Refusal.toUtf8() + "\n");
    }
  }
}

TEST_F(Renderer, MailboxOnStandardInput) {
  const QStringList trace = {QStringLiteral("-q"), QStringLiteral("--trace")};
  const Result twin = Render(trace + QStringList{MailFixture("turn3-cp1252.txt")});
  const Result result = Render(
      trace + QStringList{QStringLiteral("--message"), QStringLiteral("1"), QStringLiteral("-")},
      ReadAll(MailFixture("mailbox.mbox")));
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_EQ(result.Out, twin.Out);
}

TEST_F(Renderer, ListsTheMessagesOfEachFile) {
  const Result result = Render({QStringLiteral("--list"), MailFixture("mailbox.mbox"),
                                MailFixture("quoted-printable.eml"), MailFixture("utf8.txt")});
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_EQ(result.Out,
            "1\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
            "2\t2026-03-09 18:01\tPlayer One <player@example.org>\tRe: Turn 3\tno report\n"
            "3\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"
            "1\t\tGame Master <gm@example.org>\tTurn 4\treport\n"
            "1\t\tGame Master <gm@example.org>\tTurn 4\treport\n");
  EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();

  const Result missing = Render({QStringLiteral("--list"), Dir.filePath("absent.mbox")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Out.isEmpty());
  EXPECT_EQ(missing.Err,
            "zazovuvivi-render: " + Dir.filePath("absent.mbox").toUtf8() + ": File not found.\n");
}

TEST_F(Renderer, EveryReportOfAMailboxIntoAFolder) {
  const QString mailbox = Write(ReadAll(MailFixture("mailbox.mbox")), QStringLiteral("game.mbox"));
  const QString folder = Dir.filePath(QStringLiteral("pdfs/"));
  const Result result = Render({QStringLiteral("-q"), QStringLiteral("-o"), folder,
                                QStringLiteral("--message"), QStringLiteral("all"), mailbox});
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"game-1.pdf", "game-3.pdf"}));
}

TEST_F(Renderer, InterruptedRunLeavesNoFile) {
  QByteArray report = "<STARTREP>\r\n";
  for (int page = 0; page < 20000; ++page) report += "A page of a long report<L>more<P>\r\n";
  const QString input = Write(report);
  const QString pdf = Dir.filePath(QStringLiteral("long.pdf"));

  QProcess process;
  process.setReadChannel(QProcess::StandardError);
  process.start(QStringLiteral(RENDERER), {QStringLiteral("-o"), pdf, input});
  ASSERT_TRUE(process.waitForStarted());
  QByteArray progress;
  while (!progress.contains("Printing Page 20...") && process.waitForReadyRead(60000))
    progress += process.readAllStandardError();
  ASSERT_TRUE(progress.contains("Printing Page 20...")) << progress.toStdString();
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(FilesLeft(), QStringList{"report.txt"});
}

// Several reports in one run: each PDF is the document a run of its own makes, a refused report
// is named and does not stop the others, and the exit status is the worst of them.
TEST_F(Renderer, SeveralReportsIntoAFolder) {
  const QString first = Write(ReadAll(Sample()), QStringLiteral("turn27.txt"));
  const QString refused = Write("no marker here\r\n", QStringLiteral("turn12.txt"));
  const QString last = Write("x <STARTREP>\r\nA short one.\r\n", QStringLiteral("short.rep"));
  const QString folder = Dir.filePath(QStringLiteral("pdfs/"));
  const Result result = Render({QStringLiteral("-o"), folder, first, refused, last});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_TRUE(result.Out.isEmpty());
  EXPECT_TRUE(result.Err.contains("zazovuvivi-render: " + refused.toUtf8() + ": I'm sorry"))
      << result.Err.toStdString();
  EXPECT_TRUE(
      result.Err.contains("zazovuvivi-render: " + first.toUtf8() + ": Printing Page 2...\n"))
      << result.Err.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{QStringLiteral("short.pdf"), QStringLiteral("turn27.pdf")}));

  for (const QString& report : {first, last}) {
    const QString alone = Dir.filePath(QStringLiteral("alone.pdf"));
    ASSERT_EQ(Render({QStringLiteral("-q"), QStringLiteral("-o"), alone, report}).ExitCode, 0);
    const QString stem = QFileInfo(report).completeBaseName();
    EXPECT_EQ(ReadAll(QDir(folder).filePath(stem + QStringLiteral(".pdf"))), ReadAll(alone))
        << stem.toStdString();
  }

  // A PDF that cannot be written is worse than a refused report.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("blocked.pdf")));
  const QString blocked = Write("x <STARTREP>\r\nBlocked.\r\n", QStringLiteral("blocked.txt"));
  const Result worse =
      Render({QStringLiteral("-q"), QStringLiteral("-o"), folder, refused, blocked});
  EXPECT_EQ(worse.ExitCode, 3);
  EXPECT_TRUE(
      worse.Err.contains("zazovuvivi-render: " + blocked.toUtf8() + ": Cannot write the PDF file"))
      << worse.Err.toStdString();
}

// The engine keeps margins, underline and box drawing between jobs; a report must not inherit
// them from the one before it in the same run.
TEST_F(Renderer, SeveralTracesAreSeparatedAndIndependent) {
  const QString open = Write("x <STARTREP>\r\n<U><BX>open+ended\r\n", QStringLiteral("a.txt"));
  const QString plain = Write("x <STARTREP>\r\nplain words+here\r\n", QStringLiteral("b.txt"));
  const Result both = Render({QStringLiteral("-q"), QStringLiteral("--trace"), open, plain});
  ASSERT_EQ(both.ExitCode, 0) << both.Err.toStdString();
  const Result first = Render({QStringLiteral("-q"), QStringLiteral("--trace"), open});
  const Result second = Render({QStringLiteral("-q"), QStringLiteral("--trace"), plain});
  EXPECT_EQ(both.Out, "report \"" + open.toUtf8() + "\"\n" + first.Out + "report \"" +
                          plain.toUtf8() + "\"\n" + second.Out);
}

TEST_F(Renderer, DashWritesThePdfToStandardOutput) {
  const QString file = Dir.filePath(QStringLiteral("sample.pdf"));
  ASSERT_EQ(Render({QStringLiteral("-q"), QStringLiteral("-o"), file, Sample()}).ExitCode, 0);
  const Result piped =
      Render({QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-"), Sample()});
  EXPECT_EQ(piped.ExitCode, 0) << piped.Err.toStdString();
  EXPECT_TRUE(piped.Err.isEmpty());
  EXPECT_EQ(piped.Out, ReadAll(file));
  EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
}

}  // namespace
