// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "platform/shell/IniFile.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// Starts and closes the main window over a settings folder of the test's own, and compares the
// path it shows, where it stands, the bytes of the file and the dialogs raised. A test puts its
// file in place first, because the window reads it during Open(); then it changes the path field
// or the position, calls Close(), which makes the window save, and reads the file back.
// FolderWatch counts how often this file name is opened and replaced meanwhile, so it has to be
// created after the test's own write.
const char* const FileName = "KRB-PlayByMail.INI";

// The program's windows over a settings folder of the test's own; the main window is created by
// Open(), after the test has put the file it wants in place.
class SettingsWindowTest : public zvtest::ProgramWindowsTest {
 protected:
  void Open() { OpenWindows(); }
  // Sends the event straight to the window, so the save is over when this returns. The event
  // starts out accepted; false would mean that the window's handler refused to close.
  bool Close() {
    QCloseEvent event;
    QApplication::sendEvent(Main.get(), &event);
    return event.isAccepted();
  }
};

struct LoadCase {
  const char* Name;
  // nullopt leaves the folder without the file, which is another case than an empty file.
  std::optional<QByteArray> File;
  QString Path;
  std::optional<QPoint> Position;  // nullopt: centred
  // Read as a place, but one whose title bar no screen shows: centred when shown.
  bool Unreachable = false;
};

// Both coordinates have to be numbers, or the window is centred: X=100 without a Y does not count,
// nor does X=abc. An X of -1 stands for no place even beside Y=200, but other negative numbers are
// real places, such as -8,-8. The title bar decides what is reachable: at X=-380 its right end
// still shows and the place is kept, at X=-600 nothing of it shows. 0x64 is read as 100, and
// section and key names match in either case.
const LoadCase LoadCases[] = {
    {"NoFile", std::nullopt, "", std::nullopt},
    {"Saved",
     QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/home/a/turn.txt\r\nStartXPos=120\r\n"
                "StartYPos=64\r\n"),
     "/home/a/turn.txt", QPoint(120, 64)},
    {"OnlyX", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=100\r\n"), "", std::nullopt},
    {"XIsMinusOne", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-1\r\nStartYPos=200\r\n"), "",
     std::nullopt},
    {"MinusEight", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-8\r\nStartYPos=-8\r\n"), "",
     QPoint(-8, -8)},
    {"OffEveryScreen",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=50000\r\nStartYPos=40000\r\n"), "",
     std::nullopt, true},
    {"TitleBarAboveTheScreen",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=100\r\nStartYPos=-60\r\n"), "", std::nullopt,
     true},
    {"TitleBarLeftOfTheScreen",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-600\r\nStartYPos=100\r\n"), "", std::nullopt,
     true},
    {"OnlyTheRightEndOnTheScreen",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-380\r\nStartYPos=100\r\n"), "",
     QPoint(-380, 100)},
    // Beyond every screen, with a title bar whose far edge lies past the 32-bit range.
    {"NearTheUpperLimits",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=2147483647\r\nStartYPos=2147483647\r\n"), "",
     std::nullopt, true},
    {"AtTheLowerLimits",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-2147483648\r\nStartYPos=0x80000000\r\n"), "",
     std::nullopt, true},
    {"Letters", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=abc\r\nStartYPos=10\r\n"), "",
     std::nullopt},
    {"Hexadecimal", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=0x64\r\nStartYPos=10\r\n"), "",
     QPoint(100, 10)},
    {"QuotedPathOtherCase",
     QByteArray("[printing_information]\r\nprevfilename=\"/home/a/b c.txt\"\r\n"),
     "/home/a/b c.txt", std::nullopt},
};

class LoadTest : public SettingsWindowTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, RestoresPathAndPlacement) {
  const LoadCase& c = GetParam();
  if (c.File) Put(*c.File);
  Open();
  EXPECT_EQ(Main->InputFilename->text(), c.Path);
  // Asked before show(), while a place off every screen still counts as a place: for 50000,40000
  // this is false, although the window is centred once shown.
  EXPECT_EQ(Main->PlacementIsCentred(), !c.Position && !c.Unreachable);
  Main->show();
  // Lets the events that showing has queued arrive before the position is read.
  QApplication::processEvents();
  if (c.Position) {
    EXPECT_EQ(Main->pos(), *c.Position);
  } else {
    // Centring goes by the whole screen, not by the area that panels leave free, and by the frame
    // with its title bar: a frame 500 wide on a screen 800 wide stands at 150.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize frame = Main->frameGeometry().size();
    EXPECT_EQ(Main->pos(),
              QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
  }
  // Values that cannot be used are passed over without a message.
  EXPECT_TRUE(Dialogs->Messages.empty());
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, LoadTest, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SettingsWindowTest, FirstCloseWritesTheFourLines) {
  Open();
  Main->InputFilename->setText("/home/a/turn 7.txt");
  Main->move(-8, 300);
  EXPECT_TRUE(Close());
  EXPECT_EQ(Contents(), QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/home/a/turn 7.txt\r\n"
                                   "StartXPos=-8\r\nStartYPos=300\r\n"));
  EXPECT_TRUE(Dialogs->Messages.empty());
}

// A key that exists is changed where it stands, a missing one goes to the end of its section:
// StartYPos stays first and StartXPos comes last. The key of the same name in [Other] keeps its 1.
TEST_F(SettingsWindowTest, CloseKeepsOtherSectionsAndWritesAnEmptyPath) {
  Put("; shared\r\n[Other]\r\nStartXPos=1\r\n[PRINTING_INFORMATION]\r\nStartYPos=2\r\n"
      "PrevFilename=/old\r\n");
  Open();
  Main->InputFilename->clear();
  Main->move(5, 6);
  EXPECT_TRUE(Close());
  EXPECT_EQ(Contents(),
            QByteArray("; shared\r\n[Other]\r\nStartXPos=1\r\n[PRINTING_INFORMATION]\r\n"
                       "StartYPos=6\r\nPrevFilename=\r\nStartXPos=5\r\n"));
}

TEST_F(SettingsWindowTest, PositionSurvivesARestart) {
  Open();
  Main->InputFilename->setText("/r.txt");
  Main->move(33, 44);
  EXPECT_TRUE(Close());
  // Run by hand to play the restart. The settings folder has to outlast both calls, as the second
  // Open() must find what the first close wrote.
  TearDown();
  SetUp();
  Open();
  EXPECT_EQ(Main->InputFilename->text(), "/r.txt");
  EXPECT_FALSE(Main->PlacementIsCentred());
  EXPECT_EQ(Main->pos(), QPoint(33, 44));
}

TEST_F(SettingsWindowTest, FailedSaveIsReportedAndTheWindowStillCloses) {
  // A directory at the name cannot be replaced, for the superuser too.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(FileName));
  Open();
  Main->InputFilename->setText("/x");
  EXPECT_TRUE(Close());
  // An ASSERT, because the lines below index the first message. The count of one also shows that
  // reading the directory at the start raised none.
  ASSERT_EQ(Dialogs->Messages.size(), 1u);
  EXPECT_EQ(Dialogs->Messages[0].Caption, "Vuzavuro Diri Dovuv");
  EXPECT_EQ(Dialogs->Messages[0].Text, "Unable to write to KRB-PlayByMail.INI.");
  EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
}

TEST_F(SettingsWindowTest, ReadOnlyFolderIsReportedAndTheWindowStillCloses) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  Put("[PRINTING_INFORMATION]\r\nStartXPos=1\r\nStartYPos=2\r\n");
  Open();
  // Only now, since Put() needs a writable folder. The file's own mode is unchanged, so the save
  // fails only because it has to create a file in the folder.
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0555), 0);
  // Kept for later, so that the folder is writable again before a check can end the test;
  // otherwise its removal would fail.
  const bool closed = Close();
  ::chmod(QFile::encodeName(Dir.path()).constData(), 0700);
  EXPECT_TRUE(closed);
  ASSERT_EQ(Dialogs->Messages.size(), 1u);
  EXPECT_EQ(Dialogs->Messages[0].Text, "Unable to write to KRB-PlayByMail.INI.");
  EXPECT_EQ(Contents(), QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=1\r\nStartYPos=2\r\n"));
}

// How often the settings file is opened and replaced, as the folder's watcher sees it.
class FolderWatch {
 public:
  // Non-blocking, so that reading an empty queue returns at once instead of waiting for the next
  // event.
  explicit FolderWatch(const QString& folder) : Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(Fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO);
  }
  ~FolderWatch() { ::close(Fd); }
  // Events on the named file since the last call.
  std::pair<int, int> OpensAndReplacements(const char* name) {
    int opens = 0, replacements = 0;
    // The events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(Fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // An event on the folder itself has no name and a len of 0. A temporary file has another
        // name, so opening it is not counted.
        if (event->len && std::strcmp(event->name, name) == 0) {
          if (event->mask & IN_OPEN) ++opens;
          if (event->mask & IN_MOVED_TO) ++replacements;
        }
        // len includes the padding after the name, which leads to the next event.
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return {opens, replacements};
  }

 private:
  int Fd;
};

// However large the file, it is read once at start, and a close reads it once and replaces it
// once.
TEST_F(SettingsWindowTest, ReadOnceAtStartAndReplacedOnceAtClose) {
  Put("[Other]\r\nk=v\r\n[PRINTING_INFORMATION]\r\nPrevFilename=/a.txt\r\nStartXPos=30\r\n"
      "StartYPos=40\r\n");
  FolderWatch watch(Dir.path());
  Open();
  EXPECT_EQ(watch.OpensAndReplacements(FileName), std::make_pair(1, 0));
  Main->move(50, 60);
  EXPECT_TRUE(Close());
  // Counted before Contents(), which opens the file too.
  EXPECT_EQ(watch.OpensAndReplacements(FileName), std::make_pair(1, 1));
  EXPECT_EQ(Contents(), QByteArray("[Other]\r\nk=v\r\n[PRINTING_INFORMATION]\r\nPrevFilename=/a.txt"
                                   "\r\nStartXPos=50\r\nStartYPos=60\r\n"));
}

}  // namespace
