// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/Errors.h"
#include "reading/TextFile.h"

namespace {

using Lines = std::vector<std::string>;

// Pins down how TTextFile splits bytes into lines and which error a failed open or read raises.
// The tests write bytes to a temporary file and read it with ReadAll, which asks Eof before each
// ReadLn and starts wherever the file stands, so a second pass needs Reset first. Failures arrive
// as EInOutError, with a text for the user and the errno value in ErrorCode.
Lines ReadAll(TTextFile& file) {
  Lines lines;
  while (!file.Eof()) lines.push_back(file.ReadLn());
  return lines;
}

// Given a string_view with an explicit length, this keeps NUL bytes that a bare literal would end
// at.
std::string Bytes(std::string_view text) { return std::string(text); }

struct LineCase {
  const char* Name;
  std::string In;
  Lines Out;
};

// Just under the read block, so a line end or byte 26 can straddle two reads.
const std::string LongRun(256 * 1024 - 1, 'x');

TEST(TextFile, SplitsBytesIntoLines) {
  // LongRun has 262,143 bytes, so a CR after it is the last byte of a 262,144-byte block and the
  // LF is the first of the next. With a y in between, byte 26 takes that first place. The line of
  // 700,000 bytes reaches into a third block.
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"last line without an end", "ab", {"ab"}},
      {"LF ends a line", "ab\ncd\n", {"ab", "cd"}},
      {"CR LF ends a line", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"empty lines stay", "ab\n\ncd", {"ab", "", "cd"}},
      {"a lone line end", "\n", {""}},
      {"lone CR dropped", "a\rb\n", {"ab"}},
      {"lone CR before CR LF", "a\r\r\nb", {"a", "b"}},
      {"CR at the very end", "ab\r", {"ab"}},
      {"byte 26 ends the file",
       Bytes("a\x1A"
             "b\n"),
       {"a"}},
      {"byte 26 first",
       Bytes("\x1A"
             "abc"),
       {}},
      {"byte 26 after a line end", Bytes("a\nb\x1A\nc"), {"a", "b"}},
      {"byte 26 alone on the last line", Bytes("a\n\x1A"), {"a"}},
      {"every other byte kept",
       Bytes(std::string_view("\xA3\x00\x7F\x80\xFF\t\f", 7)),
       {Bytes(std::string_view("\xA3\x00\x7F\x80\xFF\t\f", 7))}},
      {"CR LF split between reads", LongRun + "\r\nnext", {LongRun, "next"}},
      {"byte 26 at the start of a read", LongRun + "y" + "\x1A" + "more", {LongRun + "y"}},
      {"line over several reads", std::string(700000, 'z') + "\n", {std::string(700000, 'z')}},
  };
  zvtest::ReportFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTextFile file(files.Write(c.In));
    EXPECT_EQ(ReadAll(file), c.Out);
  }
}

TEST(TextFile, ResetStartsAgainAtTheFirstLine) {
  zvtest::ReportFiles files;
  TTextFile file(files.Write("one\ntwo\n"));
  EXPECT_EQ(file.ReadLn(), "one");
  // Reset is tried from the middle of the file here and from its end below, where Eof has already
  // turned true.
  file.Reset();
  EXPECT_EQ(ReadAll(file), (Lines{"one", "two"}));
  file.Reset();
  EXPECT_EQ(ReadAll(file), (Lines{"one", "two"}));
}

struct OpenErrorCase {
  const char* Name;
  QString Path;
  const char* Message;
  int Code;
};

TEST(TextFile, OpenFailuresCarryTheUsersText) {
  zvtest::ReportFiles files;
  const QString existing = files.Write("x");
  QDir().mkdir(files.Path("folder"));
  // A missing file and a missing folder share ENOENT but need different texts, so the text cannot
  // be chosen from the code alone. The name of 300 characters exceeds the 255 bytes that Linux
  // file systems commonly allow.
  const OpenErrorCase cases[] = {
      {"missing file", files.Path("missing.txt"), "File not found", ENOENT},
      {"missing folder", files.Path("nowhere/report.txt"), "Invalid filename", ENOENT},
      {"file used as a folder", existing + "/report.txt", "Invalid filename", ENOTDIR},
      {"name too long", files.Path(QString(300, 'n')), "Invalid filename", ENAMETOOLONG},
      {"a folder", files.Path("folder"), "File access denied", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      // Linux lets a folder be opened for reading, so the constructor has to turn it down before a
      // line is asked for.
      TTextFile file(c.Path);
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.Message);
      EXPECT_EQ(e.ErrorCode, c.Code);
    }
  }
}

TEST(TextFile, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  zvtest::ReportFiles files;
  const QString path = files.Write("x");
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  try {
    TTextFile file(path);
    ADD_FAILURE() << "opened";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
}

TEST(TextFile, ReadFailureIsAnIoErrorWithItsNumber) {
  // The first page of the address space is never mapped: reading it fails with EIO.
  TTextFile file(QStringLiteral("/proc/self/mem"));
  // The file is constructed outside the try because opening must succeed; the error belongs to the
  // reading.
  try {
    ReadAll(file);
    ADD_FAILURE() << "read";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 5");
    EXPECT_EQ(e.ErrorCode, EIO);
  }
}

TEST(TextFile, StandardInputCanBeReadTwice) {
  zvtest::ReportFiles files;
  const QString path = files.Write("first\r\nsecond");
  const int saved = ::dup(STDIN_FILENO);
  const int input = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  ASSERT_GE(input, 0);
  ::dup2(input, STDIN_FILENO);
  ::close(input);
  std::unique_ptr<TTextFile> file;
  // An exception must not leave the test while standard input is redirected. It is swallowed here,
  // and the check of the pointer reports it once the descriptor is restored.
  try {
    file = TTextFile::OpenStandardInput();
  } catch (...) {
  }
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ASSERT_TRUE(file);
  // Descriptor 0 is back to its old input by now, so both passes show that the file no longer
  // depends on it.
  EXPECT_EQ(ReadAll(*file), (Lines{"first", "second"}));
  file->Reset();
  EXPECT_EQ(ReadAll(*file), (Lines{"first", "second"}));
}

}  // namespace
