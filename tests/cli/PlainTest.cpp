// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's --plain, and the refusal of a report without a marker line when it is not given.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "tests/support/RendererRun.h"

namespace {

using Result = zvtest::RendererResult;

Result Render(const QStringList& arguments) { return zvtest::RenderExited(arguments); }

// The trace's drawing: without the job and font lines.
QByteArray Drawn(const QByteArray& trace) {
  QByteArray drawn;
  for (const QByteArray& line : trace.split('\n'))
    if (!line.isEmpty() && !line.startsWith("job ") && !line.startsWith("font "))
      drawn += line + '\n';
  return drawn;
}

const QString Mailbox = QStringLiteral(MAIL_FIXTURES "/mailbox.mbox");

class Plain : public ::testing::Test {
 protected:
  QString Write(const std::string& bytes, const QString& name = QStringLiteral("turn.txt")) {
    QFile file(Dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
    return file.fileName();
  }
  QTemporaryDir Dir;
};

TEST_F(Plain, PrintsEveryReportAsItStands) {
  const QString plain = Write("Unit\tMen\r\n#orders <B>\r\n");
  const QString marked = Write("<STARTREP><B>Turn\r\n", QStringLiteral("marked.txt"));
  const struct {
    const char* Name;
    QStringList Arguments;
    QByteArray Drawn;
  } cases[] = {
      {"a plain report",
       {plain},
       "text 50 50 10 regular \"Unit\"\n"
       "text 450 50 10 regular \"Men\"\n"
       "text 50 144 10 regular \"#orders\"\n"
       "text 450 144 10 regular \"<B>\"\n"
       "end\n"},
      {"a marked-up report, its markup as it stands",
       {marked},
       "text 50 50 10 regular \"<STARTREP><B>Turn\"\nend\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = Render(
        QStringList{QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("--plain")} +
        c.Arguments);
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    EXPECT_EQ(Drawn(result.Out), c.Drawn);
  }
}

// In a mailbox every message is a report: the last is the default, one without a marker line
// prints, and all of them print with --message all.
TEST_F(Plain, CountsEveryMessageOfAMailbox) {
  // The words of the message's subject, as the trace shows them.
  const auto subjectOf = [](const QStringList& message) {
    const Result result = Render(
        QStringList{QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("--plain")} +
        message + QStringList{Mailbox});
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    QByteArray words;
    for (const QByteArray& line : result.Out.split('\n'))
      if (line.startsWith("text ") && line.contains(" 332 10 regular "))
        words += line.mid(line.indexOf('"')) + ' ';
    return words.toStdString();
  };
  EXPECT_EQ(subjectOf({}), R"("Subject:" "Turn" "4" )");
  EXPECT_EQ(subjectOf({QStringLiteral("--message"), QStringLiteral("2")}),
            R"("Subject:" "Re:" "Turn" "3" )");

  const Result all =
      Render({QStringLiteral("-q"), QStringLiteral("--trace"), QStringLiteral("--plain"),
              QStringLiteral("--message"), QStringLiteral("all"), Mailbox});
  EXPECT_EQ(all.ExitCode, 0) << all.Err.toStdString();
  EXPECT_TRUE(all.Out.startsWith("message 1\n")) << all.Out.toStdString();
  EXPECT_TRUE(all.Out.contains("\nmessage 2\n")) << all.Out.toStdString();
  EXPECT_TRUE(all.Out.contains("\nmessage 3\n")) << all.Out.toStdString();

  // A PDF for each, named by the names checked before printing.
  const QString folder = Dir.filePath(QStringLiteral("out/"));
  const Result pdfs =
      Render({QStringLiteral("-q"), QStringLiteral("-o"), folder, QStringLiteral("--plain"),
              QStringLiteral("--message"), QStringLiteral("all"), Mailbox});
  EXPECT_EQ(pdfs.ExitCode, 0) << pdfs.Err.toStdString();
  for (const char* name : {"mailbox-1.pdf", "mailbox-2.pdf", "mailbox-3.pdf"})
    EXPECT_TRUE(QFile::exists(folder + QLatin1String(name))) << name;
}

TEST_F(Plain, WithoutItAReportWithoutMarkerIsRefused) {
  const QString plain = Write("Turn 5\r\n");
  const Result refused = Render({QStringLiteral("--trace"), plain});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_TRUE(refused.Out.isEmpty());
  EXPECT_EQ(refused.Err,
            "zazovuvivi-render: " + plain.toUtf8() +
                ": I'm sorry but the file you have selected appears to be corrupt.  Please "
                "contact your GM to get a new copy of the item. Give --plain to print it as plain "
                "text.\n");
  // The check is about markup, and says nothing of --plain.
  const Result check = Render({QStringLiteral("--check"), plain});
  EXPECT_EQ(check.ExitCode, 1);
  EXPECT_FALSE(check.Err.contains("--plain")) << check.Err.toStdString();
  // An empty file is refused in its own words, --plain or not.
  const QString empty = Write("", QStringLiteral("empty.txt"));
  const Result nothing = Render({QStringLiteral("--trace"), QStringLiteral("--plain"), empty});
  EXPECT_EQ(nothing.ExitCode, 1);
  EXPECT_EQ(nothing.Err, "zazovuvivi-render: " + empty.toUtf8() + ": The file " + empty.toUtf8() +
                             " is empty.\n");
}

TEST_F(Plain, GoesWithPrintingOnly) {
  const QString plain = Write("Turn 5\r\n");
  for (const char* other : {"--check", "--list"}) {
    SCOPED_TRACE(other);
    const Result result = Render({QStringLiteral("--plain"), QLatin1String(other), plain});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.startsWith(
        "zazovuvivi-render: --plain cannot be combined with --check or --list.\n"))
        << result.Err.toStdString();
  }
}

}  // namespace
