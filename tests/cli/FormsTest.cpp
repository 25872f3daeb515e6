// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer on the forms a report arrives in: what --list shows, which message --message
// prints, and what --check says of each.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <string_view>

#include "tests/reading/ArchiveFixtures.h"

#include "tests/support/RendererRun.h"

namespace {

using Result = zvtest::RendererResult;

// Runs the renderer on mail fixtures in several forms (mail folders, mailboxes, archives, a
// compressed file) and compares its exit status and output with what is expected. Render starts a
// run, and Fixture turns a name in a test's table into a path under the fixture folder. The
// listing test pins the message numbers, and the printing test passes such numbers to --message
// and compares the trace with that of a plain-text twin. The remaining tests give the renderer
// input it must refuse and compare its error text.
Result Render(const QStringList& arguments) { return zvtest::RenderExited(arguments); }

// MAIL_FIXTURES must be a string literal, since it is joined to the slash at compile time. The
// name is read as Latin-1.
QString Fixture(const char* name) {
  return QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name);
}

// The trace but its job line, which names the file.
QByteArray Printed(const QByteArray& trace) { return trace.mid(trace.indexOf('\n') + 1); }

// The expected text is the whole listing: number, date, sender, subject or member name, and
// whether it is a report, parted by tabs. A field that is not known stays empty but keeps its tab,
// as in "1\t\tPlayer One", where the date is missing.
TEST(Forms, ListShowsEachFormsMessages) {
  const struct {
    const char* Name;
    QByteArray Listed;
  } cases[] = {
      {"maildir",
       "1\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
       "2\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"},
      {"mh",
       "1\t\tPlayer One <player@example.org>\tRe: Turn 3\tno report\n"
       "2\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
       "3\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"},
      {"forms/thunderbird.mbox",
       "1\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
       "2\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"},
      {"forms/digest-in-mailbox.mbox",
       "1\t2026-02-09 18:01\tPlayer One <player@example.org>\tRe: Turn 1\tno report\n"
       "2\t2026-02-28 09:12\tGame Master <gm@example.org>\tTurn 2\treport\n"
       "3\t2026-03-07 09:12\tGame Master <gm@example.org>\tTurn 3\treport\n"
       "4\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"},
      {"forms/turn.emlx", "1\t2026-03-14 09:12\tGame Master <gm@example.org>\tTurn 4\treport\n"},
      // An archive's members by their names, reports first; a compressed file as the file inside.
      {"forms/turns.zip",
       "1\t\t\tturn3.txt\treport\n2\t\t\tturn4.txt\treport\n"
       "3\t\t\tnotes.txt\tno report\n"},
      {"forms/plain.zip", "1\t\t\treadme.txt\tno report\n2\t\t\tnotes.txt\tno report\n"},
      {"forms/zip-attachment.eml", "1\t\t\tturn4.txt\treport\n"},
      {"forms/turn.txt.gz", "1\t\tGame Master <gm@example.org>\tTurn 4\treport\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Result result = Render({QStringLiteral("--list"), Fixture(c.Name)});
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    // Whole outputs are compared, so an extra message, a changed order or a lost tab fails the
    // row.
    EXPECT_EQ(result.Out, c.Listed);
  }
}

// --message N, the default and --check each take the message the listing numbers N.
TEST(Forms, MessagesPrintAsTheirTwins) {
  const struct {
    const char* Name;
    const char* Message;  // null: the default
    // The plain-text fixture whose trace the message must reproduce.
    const char* Twin;
  } cases[] = {
      {"maildir", nullptr, "cp1252.txt"},
      {"maildir", "1", "turn3-cp1252.txt"},
      {"mh", "2", "turn3-cp1252.txt"},
      {"mh", nullptr, "cp1252.txt"},
      {"forms/thunderbird.mbox", nullptr, "cp1252.txt"},
      {"forms/digest-in-mailbox.mbox", "3", "turn3-cp1252.txt"},
      {"forms/digest.eml", "1", "turn2-cp1252.txt"},
      {"forms/turn.emlx", nullptr, "cp1252.txt"},
      {"forms/turns.zip", nullptr, "cp1252.txt"},
      {"forms/turns.zip", "1", "turn3-cp1252.txt"},
      {"forms/zip-attachment.eml", nullptr, "cp1252.txt"},
      {"forms/turn.txt.gz", nullptr, "cp1252.txt"},
      {"bomb.zip", nullptr, "cp1252.txt"},
  };
  // Holds the archive made for the bomb row. The folder is removed when this object goes, so it
  // has to outlive the loop.
  QTemporaryDir made;
  const QString bomb = zvtest::ZipBomb(made.path(), Fixture("cp1252.txt"));
  // Without this stop, the bomb row would hand the renderer an empty file name.
  ASSERT_FALSE(bomb.isEmpty());
  for (const auto& c : cases) {
    // A null Message cannot be appended to a string, so the default is spelled out here.
    SCOPED_TRACE(std::string(c.Name) + " " + (c.Message ? c.Message : "default"));
    // "bomb.zip" is no fixture but a mark in the table for the archive just made. The string_view
    // compares the characters; comparing the two pointers would not.
    const QString path = std::string_view(c.Name) == "bomb.zip" ? bomb : Fixture(c.Name);
    QStringList arguments{QStringLiteral("--trace")};
    if (c.Message) arguments << QStringLiteral("--message") << QString::fromLatin1(c.Message);
    const Result result = Render(arguments << path);
    // The twin is printed without --message. Printed then drops the first line of both traces, so
    // the drawing and whatever else follows that line must agree.
    const Result twin = Render({QStringLiteral("--trace"), Fixture(c.Twin)});
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_EQ(Printed(result.Out), Printed(twin.Out));
    // The check gets the path alone, even in rows that name a message.
    EXPECT_EQ(Render({QStringLiteral("--check"), path}).ExitCode, 0);
  }
  // Message 1 of this folder is the one the listing test shows as "no report". Asking for it by
  // number must fail, not fall back to a message that holds one.
  const Result none = Render(
      {QStringLiteral("--trace"), QStringLiteral("--message"), QStringLiteral("1"), Fixture("mh")});
  EXPECT_EQ(none.ExitCode, 1);
  EXPECT_TRUE(none.Err.contains("Message 1 holds no game report.")) << none.Err.toStdString();
}

// An archive with nothing to print says why: no marker line in any member, or its report is
// encrypted.
TEST(Forms, ArchivesWithoutAReportAreRefused) {
  // The paths are kept as bytes because the expected errors are built from them. The renderer
  // names the path as it was given.
  const QByteArray plain = Fixture("forms/plain.zip").toUtf8();
  const QByteArray encrypted = Fixture("forms/encrypted.zip").toUtf8();
  const struct {
    QStringList Arguments;
    QByteArray Err;
  } cases[] = {
      {{QStringLiteral("-q"), QStringLiteral("--trace"), QString::fromUtf8(plain)},
       "zazovuvivi-render: " + plain +
           ": I'm sorry but the file you have selected appears to be corrupt.  Please contact "
           "your GM to get a new copy of the item. Give --plain to print it as plain text.\n"},
      {{QStringLiteral("--message"), QStringLiteral("2"), QStringLiteral("--trace"),
        QString::fromUtf8(plain)},
       "zazovuvivi-render: " + plain + ": Message 2 holds no game report.\n"},
      {{QStringLiteral("--trace"), QString::fromUtf8(encrypted)},
       "zazovuvivi-render: " + encrypted + ": turn4.txt in " + encrypted + " is encrypted.\n"},
      {{QStringLiteral("--list"), QString::fromUtf8(encrypted)},
       "zazovuvivi-render: " + encrypted + ": turn4.txt in " + encrypted + " is encrypted.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const Result result = Render(c.Arguments);
    EXPECT_EQ(result.ExitCode, 1);
    // The error is compared whole, so a progress line or a second message on standard error would
    // fail the row, with -q or without it.
    EXPECT_EQ(result.Err, c.Err);
  }
}

// A regular file past the bound is refused before a byte of it is read.
TEST(Forms, FileLargerThanAGigabyteIsRefused) {
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("big.txt"));
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The shift binds tighter than the bar, so the size is 1073741824 + 1 = 1073741825 bytes, one
  // more than the bound.
  ASSERT_TRUE(file.resize(qint64(1) << 30 | 1));  // sparse: no disk taken
  file.close();
  const Result result = Render({QStringLiteral("--trace"), big});
  EXPECT_EQ(result.ExitCode, 1);
  // The path stands twice: once as the prefix that says which input failed, once inside the
  // message itself.
  EXPECT_EQ(result.Err, "zazovuvivi-render: " + big.toUtf8() + ": " + big.toUtf8() +
                            " is larger than 1 GB; a game report never is.\n");
}

// A folder that is no mail folder is refused in the same words whatever is asked of it.
TEST(Forms, OtherFoldersAreRefusedAsFolders) {
  // Left empty, so nothing in it can make it pass for a mail folder.
  QTemporaryDir dir;
  const QByteArray expected = "zazovuvivi-render: " + dir.path().toUtf8() + ": " +
                              dir.path().toUtf8() + " is a folder, not a report file.\n";
  // One row lists, one prints the default message and one prints all of them. The three must end
  // in the same refusal.
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--list"), dir.path()},
        QStringList{QStringLiteral("--trace"), dir.path()},
        QStringList{QStringLiteral("--trace"), QStringLiteral("--message"), QStringLiteral("all"),
                    dir.path()}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Result result = Render(arguments);
    EXPECT_EQ(result.ExitCode, 1);
    // The refusal has to come before the trace or the listing has written anything.
    EXPECT_TRUE(result.Out.isEmpty());
    EXPECT_EQ(result.Err, expected);
  }
}

}  // namespace
