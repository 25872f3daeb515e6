// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ArchiveFixtures.h"
#include "ReportTestSupport.h"
#include "RunFixture.h"
#include "platform/Errors.h"
#include "reading/MarkerLine.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"

namespace {

using zvtest::Lines;

QString Fixture(const char* name) {
  return QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name);
}

// A report's lines from its marker line on: what its twin must print the same.
Lines FromMarker(TTextFile& file) {
  Lines lines;
  bool started = false;
  std::string line;
  file.Reset();
  while (!file.Eof()) {
    file.ReadLn(line);
    started = started || MarkerPosition(line) != std::string::npos;
    if (started) lines.push_back(line);
  }
  return lines;
}

Lines TwinLines(const char* twin) {
  TTextFile file(Fixture(twin));
  return FromMarker(file);
}

// A message as it is listed: its subject, and whether it holds a report (with its twin).
struct Listed {
  const char* Subject;
  const char* Twin;  // null: no report
};

std::unique_ptr<ReportSource> Open(const QString& path) {
  if (QFileInfo(path).isDir()) return std::make_unique<ReportSource>(path, ReportEncoding::Auto);
  return std::make_unique<ReportSource>(std::make_unique<TTextFile>(path), ReportEncoding::Auto);
}

class ReportForms : public zvtest::RunFixture {
 protected:
  Lines DrawnFrom(const QString& path) {
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    zvtest::ScriptedRun run;
    run.FileName = path;
    const RunResult result = Process(run);
    EXPECT_EQ(result.End, RunEnd::Printed) << result.Message.toStdString();
    return Drawn();
  }
};

// Each form lists its messages, reads each as its code-page-1252 twin, and prints its default,
// the last that holds a report, as that twin prints.
TEST_F(ReportForms, ReadAsTheirCodePage1252Twins) {
  const Listed turn2{"Turn 2", "turn2-cp1252.txt"};
  const Listed turn3{"Turn 3", "turn3-cp1252.txt"};
  const Listed turn4{"Turn 4", "cp1252.txt"};
  const struct {
    const char* Name;
    bool Mailbox;
    std::vector<Listed> Messages;
  } cases[] = {
      // The trashed message is the newest, tmp's newer still; new's is the oldest.
      {"maildir", true, {turn3, turn4}},
      // 1, 2, 10: in number order, not the names' order; the dot file and notes.txt are no
      // messages.
      {"mh", true, {{"Re: Turn 3", nullptr}, turn3, turn4}},
      // The last message, the newest, was deleted.
      {"forms/thunderbird.mbox", true, {turn3, turn4}},
      // Two enclosed messages have no type of their own; the digest's own text is none.
      {"forms/digest.eml", true, {turn2, turn3, turn4}},
      // A digest's messages numbered after the mailbox's message before it.
      {"forms/digest-in-mailbox.mbox", true, {{"Re: Turn 1", nullptr}, turn2, turn3, turn4}},
      {"forms/forwarded-two.eml", true, {turn3, turn4}},
      // Without the property list after the message, which would print after the report.
      {"forms/turn.emlx", false, {turn4}},
      {"forms/emlx-renamed.txt", false, {turn4}},
      // The message's own text holds no report; the zip it carries does.
      {"forms/zip-attachment.eml", true, {{"turn4.txt", "cp1252.txt"}}},
      // Reports first, each group in the archive's order; the picture is no text member.
      {"forms/turns.zip",
       true,
       {{"turn3.txt", "turn3-cp1252.txt"}, {"turn4.txt", "cp1252.txt"}, {"notes.txt", nullptr}}},
      // The file inside, header and all, a mailbox too.
      {"forms/turn.txt.gz", false, {turn4}},
      {"forms/mailbox.mbox.gz", true, {turn3, {"Re: Turn 3", nullptr}, turn4}},
      // The member that claims 70 MB and the one that inflates to it are passed over.
      {"bomb.zip", true, {{"turn.txt", "cp1252.txt"}}},
  };
  QTemporaryDir made;
  const QString bomb = zvtest::ZipBomb(made.path(), Fixture("cp1252.txt"));
  ASSERT_FALSE(bomb.isEmpty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = std::string_view(c.Name) == "bomb.zip" ? bomb : Fixture(c.Name);
    const std::unique_ptr<ReportSource> source = Open(path);
    EXPECT_EQ(source->IsMailbox(), c.Mailbox);
    const std::vector<MessageSummary>& listed = source->Listing();
    ASSERT_EQ(listed.size(), c.Messages.size());
    const char* last = nullptr;
    for (size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(listed[i].Number, int(i + 1));
      EXPECT_EQ(listed[i].Subject.toStdString(), c.Messages[i].Subject);
      EXPECT_EQ(listed[i].HoldsReport, c.Messages[i].Twin != nullptr);
      if (!c.Messages[i].Twin) continue;
      last = c.Messages[i].Twin;
      DecodedReport report = source->Read(int(i + 1));
      ASSERT_TRUE(report.File);
      EXPECT_EQ(FromMarker(*report.File), TwinLines(c.Messages[i].Twin));
    }
    ASSERT_TRUE(last);
    EXPECT_TRUE(zvtest::SameLines(DrawnFrom(path), DrawnFrom(Fixture(last))));
  }
}

// An archive with no report to offer is refused as a report without one is, or, when its report
// is encrypted, in words that say so.
TEST_F(ReportForms, ArchivesWithoutAReportAreRefused) {
  const struct {
    const char* Name;
    RunEnd End;
    QString Message;
  } cases[] = {
      {"forms/plain.zip", RunEnd::ReportRefused,
       QStringLiteral("I'm sorry but the file you have selected appears to be corrupt.  Please "
                      "contact your GM to get a new copy of the item.")},
      {"forms/encrypted.zip", RunEnd::ReportUnreadable,
       QStringLiteral("turn4.txt in %1 is encrypted.").arg(Fixture("forms/encrypted.zip"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    zvtest::ScriptedRun run;
    run.FileName = Fixture(c.Name);
    const RunResult result = Process(run);
    EXPECT_EQ(result.End, c.End);
    EXPECT_EQ(result.Message, c.Message);
  }
  // Each text member is still listed by its name.
  const std::unique_ptr<ReportSource> plain = Open(Fixture("forms/plain.zip"));
  EXPECT_FALSE(plain->IsMailbox());
  QStringList names;
  for (const MessageSummary& m : plain->Listing()) names << m.Subject;
  EXPECT_EQ(names, (QStringList{"readme.txt", "notes.txt"}));
}

// A Maildir message without a Date field stands where its file's time puts it.
TEST_F(ReportForms, MaildirMessageWithoutADateTakesItsFileTime) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cur")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("new")));
  const auto write = [&](const QString& name, const QByteArray& bytes, time_t time) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const utimbuf times{time, time};
    ASSERT_EQ(::utime(QFile::encodeName(file.fileName()).constData(), &times), 0);
  };
  // 2026-03-10: between the two dated messages, whatever the names say.
  write(QStringLiteral("cur/a:2,S"),
        "Subject: dated late\nDate: Sat, 14 Mar 2026 09:12:40 +0000\n\n<STARTREP>late\n", 0);
  write(QStringLiteral("cur/b:2,S"), "Subject: undated\n\n<STARTREP>middle\n", 1773100000);
  write(QStringLiteral("new/c"),
        "Subject: dated early\nDate: Sat, 07 Mar 2026 09:12:40 +0000\n\n<STARTREP>early\n",
        1773999999);
  ReportSource source(dir.path(), ReportEncoding::Auto);
  QStringList subjects;
  for (const MessageSummary& m : source.Listing()) subjects << m.Subject;
  EXPECT_EQ(subjects, (QStringList{"dated early", "undated", "dated late"}));
}

// Which folders are mail folders; any other is refused by the run in its own words.
TEST_F(ReportForms, OnlyMaildirAndMhFoldersAreRead) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  const auto file = [&](const QString& name) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<STARTREP>x\n");
  };
  ASSERT_TRUE(root.mkpath(QStringLiteral("plain")));
  file(QStringLiteral("plain/report.txt"));
  ASSERT_TRUE(root.mkpath(QStringLiteral("only-cur/cur")));
  file(QStringLiteral("only-cur/cur/1"));
  ASSERT_TRUE(root.mkpath(QStringLiteral("numbered-folder/12")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("empty-maildir/cur")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("empty-maildir/new")));
  const struct {
    const char* Name;
    bool Mail;
  } cases[] = {
      {"plain", false},
      {"only-cur", false},  // cur without new: its numbered file is in a folder below
      {"numbered-folder", false},
      {"empty-maildir", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = root.filePath(QString::fromLatin1(c.Name));
    EXPECT_EQ(ReportSource::IsMailFolder(path), c.Mail);
    zvtest::ScriptedRun run;
    run.FileName = path;
    const RunResult result = Process(run);
    EXPECT_EQ(result.End, c.Mail ? RunEnd::ReportRefused : RunEnd::ReportUnreadable);
    EXPECT_EQ(result.Message,
              c.Mail ? QStringLiteral("No message in this mailbox holds a game report.")
                     : path + QStringLiteral(" is a folder, not a report file."));
  }
}

}  // namespace
