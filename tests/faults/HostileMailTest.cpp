// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <thread>

#include "tests/faults/FaultSupport.h"
#include "tests/reading/ArchiveFixtures.h"
#include "tests/support/RendererRun.h"

namespace {

// The renderer under an address-space limit: what a few megabytes of mail may cost at most.
constexpr rlim_t AddressSpace = 256ull * 1024 * 1024;

using Result = zvtest::RendererResult;

Result RenderLimited(const QStringList& arguments) {
  // A sanitizer's shadow memory cannot start under the limit; there the bound is not measured.
  if (zvfault::SanitizerBuild()) return zvtest::Render(arguments);
  return zvtest::Render(arguments, {}, QProcessEnvironment::systemEnvironment(), [] {
    const rlimit limit{AddressSpace, AddressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  });
}

const std::string Mime = "MIME-Version: 1.0\n";
const std::string Report = "Content-Type: text/plain\n\n<STARTREP>Turn 9<L>\n";
constexpr size_t Nine = 9 * 1024 * 1024;

// Shapes that would make the mail library take gigabytes: each ends within the limit, with the
// report printed when one is left, or a message naming the file.
TEST(HostileMail, StaysWithinItsMemory) {
  if (zvfault::SanitizerBuild())
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  // Archives made by zip: five members that each inflate to 70 MB, more than all members may
  // together, then the report, which is passed over with them; and 1,000 members before it.
  QTemporaryDir packing;
  const QDir packed(packing.path());
  ASSERT_TRUE(zvtest::GzipBomb(packing.path()));
  QStringList bombs;
  for (int i = 1; i <= 5; ++i) {
    bombs << QStringLiteral("lines%1.gz").arg(i);
    ASSERT_TRUE(
        QFile::copy(packed.filePath(QStringLiteral("lines.gz")), packed.filePath(bombs.back())));
  }
  ASSERT_TRUE(packed.mkdir(QStringLiteral("many")));
  QStringList many;
  for (int i = 1000; i < 2000; ++i) {
    many << QStringLiteral("many/%1.txt").arg(i);
    QFile member(packed.filePath(many.back()));
    ASSERT_TRUE(member.open(QIODevice::WriteOnly));
    member.write("hello\n");
  }
  QFile turn(packed.filePath(QStringLiteral("turn.txt")));
  ASSERT_TRUE(turn.open(QIODevice::WriteOnly));
  // Long enough to be packed, so that its marker line stands nowhere in the archive's own bytes.
  turn.write(("<STARTREP>Turn 9<L>\n" + zvfault::Repeat("Nothing happened.<L>\n", 4096)).c_str());
  turn.close();
  ASSERT_TRUE(zvtest::Pack(packing.path(), QStringLiteral("zip"),
                           QStringList{QStringLiteral("-q"), QStringLiteral("bomb.zip")}
                               << bombs << QStringLiteral("turn.txt")));
  ASSERT_TRUE(zvtest::Pack(packing.path(), QStringLiteral("zip"),
                           QStringList{QStringLiteral("-q"), QStringLiteral("many.zip")}
                               << many << QStringLiteral("turn.txt")));
  const struct {
    const char* Name;
    std::string Bytes;
    int ExitCode;
    const char* Printed;  // a word of the report, or a part of the message
  } cases[] = {
      {"many empty parts",
       Mime + "Content-Type: multipart/mixed; boundary=z\n\n" + zvfault::Repeat("--z\n\n\n", Nine) +
           "--z\n" + Report,
       1, "appears to be corrupt"},
      {"many header lines in a part",
       Mime + "Content-Type: multipart/mixed; boundary=z\n\n--z\n" +
           zvfault::Repeat("X-A: b\n", Nine) + "\nfiller\n--z\n" + Report + "--z--\n",
       0, "Turn"},
      {"many header lines in a forwarded message",
       Mime + "Content-Type: multipart/mixed; boundary=z\n\n--z\n" +
           "Content-Type: message/rfc822\n\n" + zvfault::Repeat("X-A: b\n", Nine) +
           "\nfiller\n--z\n" + Report + "--z--\n",
       0, "Turn"},
      {"parts nested deep",
       Mime + zvfault::Repeat("Content-Type: multipart/mixed; boundary=a\n\n--a\n", 1024 * 1024) +
           Report,
       1, "no plain-text part"},
      {"10,000 messages in a mailbox",
       zvfault::Repeat("From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: chat\n\nhello\n\n",
                       Nine / 8) +
           "From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: turn\n" + Report,
       0, "Turn"},
      {"165,000 small messages in a mailbox",
       zvfault::Repeat("From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: t\n\nhi\n\n",
                       10000000) +
           "From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: turn\n" + Report,
       0, "Turn"},
      {"80,000 small MIME messages in a mailbox",
       zvfault::Repeat(
           "From gm@example.org Sat Mar 14 09:12:40 2026\n" + Mime + "Subject: t\n\nhi\n\n",
           9500000) +
           "From gm@example.org Sat Mar 14 09:12:40 2026\nSubject: turn\n" + Report,
       0, "Turn"},
      // Past the 1,000th part, the report too is passed over.
      {"a digest of 500,000 messages",
       Mime + "Content-Type: multipart/digest; boundary=d\n\n" +
           zvfault::Repeat("--d\n\nSubject: t\n\nhi\n", Nine) + "--d\n\n" + Report + "--d--\n",
       1, "No message in this mailbox holds a game report."},
      {"one line of 17 MB", "<STARTREP>Turn 9<L>" + std::string(17 * 1024 * 1024, 'a') + "\n", 1,
       "has a line longer than 16 MB; a game report never has."},
      // Nothing of it is left to read but its own bytes.
      {"a zip bomb", zvtest::FileBytes(packed.filePath(QStringLiteral("bomb.zip"))), 1,
       "is not a text file."},
      // The 1,001st member, the report, is passed over; the others hold no marker line.
      {"an archive of 1,001 members",
       zvtest::FileBytes(packed.filePath(QStringLiteral("many.zip"))), 1, "appears to be corrupt"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("hostile.eml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Bytes.data(), static_cast<qint64>(c.Bytes.size()));
    file.close();
    const Result result = RenderLimited({QStringLiteral("-q"), QStringLiteral("--trace"), path});
    EXPECT_EQ(result.Status, QProcess::NormalExit);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err.toStdString();
    EXPECT_TRUE((result.Out + result.Err).contains(c.Printed)) << result.Err.toStdString();
  }
}

// A named pipe is read once: it prints, and the run does not wait for a second writer.
TEST(HostileMail, NamedPipeIsReadOnce) {
  QTemporaryDir dir;
  const QByteArray fifo = dir.filePath(QStringLiteral("report.fifo")).toLocal8Bit();
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  std::thread writer([&] {
    QFile file(QString::fromLocal8Bit(fifo));
    if (file.open(QIODevice::WriteOnly)) file.write("From: gm\n\n<STARTREP>Turn 9<L>\n");
  });
  const Result result = RenderLimited(
      {QStringLiteral("-q"), QStringLiteral("--trace"), QString::fromLocal8Bit(fifo)});
  writer.join();
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  EXPECT_TRUE(result.Out.contains("\"Turn\"")) << result.Out.toStdString();
}

}  // namespace
