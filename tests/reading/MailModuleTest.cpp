// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The mail module is loaded when reading needs mail and never before. This executable is kept
// apart from the other reading tests, so that no earlier test has loaded it already.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/Errors.h"
#include "reading/ArchiveModule.h"
#include "reading/MailModule.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"

namespace {

// Asks the loader without loading anything.
bool Loaded(const std::string& name) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::string ModulePath() {
  const std::vector<std::string> folders = MailModuleFolders();
  return folders.empty() ? std::string() : folders.front() + "/" + MailModuleFile;
}

// Reads a file as the programs do: listed, then its one message read.
void ReadAsTheProgramsDo(const char* name) {
  ReportSource source(
      std::make_unique<TTextFile>(QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name)),
      ReportEncoding::Auto);
  source.Messages();
  source.Read(source.IsMailbox() ? 1 : source.LastReport().value_or(1));
}

TEST(MailModule, IsLoadedByTheFirstMessageAndNotBefore) {
  const std::string module = ModulePath();
  ASSERT_FALSE(module.empty()) << "the test program's run path names no folder";
  ASSERT_EQ(::access(module.c_str(), R_OK), 0) << module;
  ASSERT_FALSE(Loaded(module)) << "loaded before any file was read";
  for (const char* plain : {"cp1252.txt", "utf8.txt", "utf8-mark.txt", "utf16le.txt"}) {
    SCOPED_TRACE(plain);
    ReadAsTheProgramsDo(plain);
    EXPECT_FALSE(Loaded(module));
    EXPECT_FALSE(Loaded("libgmime-3.0.so.0"));
  }
  ReadAsTheProgramsDo("quoted-printable.eml");
  EXPECT_TRUE(Loaded(module));
  EXPECT_TRUE(Loaded("libgmime-3.0.so.0"));
}

// The archive module and libarchive come only with an archive, not with any other file.
TEST(ArchiveModule, IsLoadedByTheFirstArchiveAndNotBefore) {
  const std::vector<std::string> folders = MailModuleFolders();
  ASSERT_FALSE(folders.empty());
  const std::string module = folders.front() + "/" + ArchiveModuleFile;
  ASSERT_EQ(::access(module.c_str(), R_OK), 0) << module;
  for (const char* other : {"cp1252.txt", "utf16le.txt", "attachments-only.eml", "mailbox.mbox"}) {
    SCOPED_TRACE(other);
    ReadAsTheProgramsDo(other);
    EXPECT_FALSE(Loaded(module));
    EXPECT_FALSE(Loaded("libarchive.so.13"));
  }
  ReadAsTheProgramsDo("forms/turns.zip");
  EXPECT_TRUE(Loaded(module));
  EXPECT_TRUE(Loaded("libarchive.so.13"));
}

// A module that cannot serve is refused as an unreadable file is, naming the file and why.
TEST(MailModule, RefusesOneThatCannotServe) {
  QTemporaryDir notElf;
  ASSERT_TRUE(notElf.isValid());
  QFile text(notElf.filePath(QString::fromLatin1(MailModuleFile)));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(256, 'x'));
  text.close();

  const struct {
    std::string Folder;
    const char* Reason;
  } cases[] = {
      {"/nonexistent/zazovuvivi", "No such file or directory"},
      {notElf.path().toStdString(), "invalid ELF header"},
      {STALE_ENTRY_FOLDER, "it has no zazovuvivi_mail_module"},
      {STALE_VERSION_FOLDER, "it was built for another version of the program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    try {
      OpenMailModule(c.Folder);
      ADD_FAILURE() << "loaded";
    } catch (const EInOutError& error) {
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with("The mail module " + c.Folder + "/zazovuvivi-mail.so " +
                                      "cannot be loaded: "))
          << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
      // Named once, not again in the loader's own words.
      EXPECT_EQ(message.find(c.Folder, 1), message.rfind(c.Folder)) << message;
    }
  }
}

}  // namespace
