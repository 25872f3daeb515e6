// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "platform/shell/IniFile.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// Opens and closes the program's windows while the settings file is full of noise, is a symbolic
// link or is barred by permissions, then checks the disk and the recorded messages. A test
// prepares the file, and OpenAndClose takes the program through the read at start-up and the write
// on closing. ActingAsNobody surrounds just that step in the permissions test, and has to end
// before the modes are restored, since nobody may not change root's files.
const char* const FileName = "KRB-PlayByMail.INI";
const QString WriteError = QStringLiteral("Unable to write to KRB-PlayByMail.INI.");

// Permissions bind no superuser, so while it lives a suite run as root acts as user nobody. Only
// the effective ids change, and the saved ones bring root back.
class ActingAsNobody {
 public:
  ActingAsNobody() : Root(::geteuid() == 0) {
    if (!Root) return;
    // The group goes first: once the effective user is no longer root, the process may not switch
    // to an arbitrary group.
    EXPECT_EQ(::setegid(65534), 0);
    EXPECT_EQ(::seteuid(65534), 0);
  }
  ~ActingAsNobody() {
    if (!Root) return;
    // Undone in reverse, so that root's rights are back before the group is set.
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }
  // A copy would bring root back when it was destroyed, while the first object was still meant to
  // be in force.
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;

 private:
  bool Root;
};

class SettingsFaults : public zvtest::ProgramWindowsTest {
 protected:
  // A failed ASSERT can leave a test with the modes still narrowed, so they are widened before the
  // base class tears down.
  void TearDown() override {
    ::chmod(Path().constData(), 0600);
    ::chmod(QFile::encodeName(Dir.path()).constData(), 0700);
    ProgramWindowsTest::TearDown();
  }

  QByteArray Path() const { return QFile::encodeName(Dir.filePath(FileName)); }
  static QByteArray Noise(qsizetype size, quint32 seed) {
    QByteArray noise(size, '\0');
    QRandomGenerator random(seed);
    // Fills whole 32-bit words, 1024 of them for 4096 bytes; a size not divisible by 4 would end
    // in zero bytes. The fixed seed makes each run's noise the same.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), size / 4);
    return noise;
  }

  // Start-up reads the file, closing writes it: both must get through and the window close.
  void OpenAndClose() {
    OpenWindows();
    Main->InputFilename->setText("/home/a/turn.txt");
    QCloseEvent event;
    // sendEvent delivers at once, so the closing work is over when it returns.
    QApplication::sendEvent(Main.get(), &event);
    EXPECT_TRUE(event.isAccepted());
  }

  QString SavedPath() {
    return TIniFile(FileName).ReadString("PRINTING_INFORMATION", "PrevFilename", "<none>");
  }
};

TEST_F(SettingsFaults, RandomBytesAreKeptAndTheSettingsAdded) {
  for (const qsizetype size : {qsizetype{4096}, qsizetype{10} << 20}) {
    SCOPED_TRACE(size);
    Dialogs->Messages.clear();
    const QByteArray noise = Noise(size, static_cast<quint32>(size));
    Put(noise);
    OpenAndClose();
    EXPECT_TRUE(Dialogs->Messages.empty());
    const std::optional<QByteArray> after = Contents();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->startsWith(noise));
    EXPECT_EQ(SavedPath(), "/home/a/turn.txt");
  }
}

TEST_F(SettingsFaults, LinkAtTheNameLeavesItsTargetAlone) {
  const QString target = Dir.filePath("elsewhere.ini");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PRINTING_INFORMATION]\r\nPrevFilename=/secret\r\n");
  }
  // The link is relative and resolves inside the same folder. The target holds a different path
  // from the one typed, so a write through the link would show.
  ASSERT_EQ(::symlink("elsewhere.ini", Path().constData()), 0);
  OpenAndClose();
  EXPECT_TRUE(Dialogs->Messages.empty());
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), "[PRINTING_INFORMATION]\r\nPrevFilename=/secret\r\n");
  EXPECT_FALSE(QFileInfo(Dir.filePath(FileName)).isSymLink());
  EXPECT_EQ(SavedPath(), "/home/a/turn.txt");
}

TEST_F(SettingsFaults, UnwritableSettingsAreReportedAndKept) {
  const QByteArray before = "[Other]\r\nk=v\r\n[PRINTING_INFORMATION]\r\nStartXPos=1\r\n";
  struct Case {
    const char* Name;
    mode_t FolderMode;
    mode_t FileMode;
  };
  // The second case leaves the folder open to all, so the file could be replaced by name although
  // its contents cannot be read; it must still be kept.
  const Case cases[] = {
      {"read-only folder", 0555, 0644},
      {"unreadable file", 0777, 0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs->Messages.clear();
    ::chmod(Path().constData(), 0600);
    Put(before);
    ASSERT_EQ(::chmod(Path().constData(), c.FileMode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), c.FolderMode), 0);
    {
      ActingAsNobody nobody;
      OpenAndClose();
    }
    ::chmod(QFile::encodeName(Dir.path()).constData(), 0700);
    ::chmod(Path().constData(), 0600);
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Text, WriteError);
    EXPECT_EQ(Contents(), before);
    // The listing also catches a temporary file left by the failed write.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{FileName});
  }
}

}  // namespace
