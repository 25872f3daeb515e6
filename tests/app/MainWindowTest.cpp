// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "engine/CustomPrinters.h"
#include "platform/Errors.h"
#include "platform/shell/IniFile.h"
#include "platform/shell/RichEdit.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// The four windows as start-up creates them, with settings in a folder of the test's own.
class MainWindowTest : public zvtest::ProgramWindowsTest {
 protected:
  // The base set-up has to finish before OpenWindows runs, and both come before every test body,
  // so a test can use Main, Status and the help windows straight away.
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    OpenWindows();
  }
  // Events are processed once after show, so the work that showing queues, such as giving focus
  // and placing the window, is done before a test looks at the result.
  void ShowMain() {
    Main->show();
    QApplication::processEvents();
  }
};

TEST_F(MainWindowTest, LaysOutTheWindowAsDesigned) {
  EXPECT_EQ(Main->windowTitle(), "Print Game Turn");
  EXPECT_EQ(Main->size(), QSize(433, 105));
  EXPECT_EQ(Main->minimumSize(), Main->maximumSize()) << "the frame cannot be resized";
  const Qt::WindowFlags flags = Main->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

  struct Control {
    QWidget* widget;
    QRect geometry;
    QString caption;
  };
  const Control controls[] = {
      {Main->Button1, {288, 40, 139, 25}, "Simple Instructions"},
      {Main->Button2, {286, 72, 139, 25}, "Detailed Instructions"},
      {Main->BitBtn1, {8, 40, 127, 57}, "Process"},
      {Main->InputFilename, {8, 8, 400, 21}, ""},
      {Main->Button3, {408, 8, 21, 21}, "..."},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->geometry(), c.geometry);
    // The cast gives null for the path box, so its empty caption in the table is never compared;
    // only the buttons have their text checked.
    if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
      EXPECT_EQ(button->text(), c.caption);
    }
  }
  EXPECT_TRUE(Main->BitBtn1->font().bold());
  EXPECT_EQ(Main->BitBtn1->font().pointSize(), 10);
  EXPECT_EQ(Main->BitBtn1->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
  EXPECT_TRUE(Main->InputFilename->text().isEmpty());
}

TEST_F(MainWindowTest, FocusStartsInThePathBoxAndTabKeepsTheDesignedOrder) {
  ShowMain();
  EXPECT_EQ(QApplication::focusWidget(), Main->InputFilename);
  // The order as seen from Button1, which comes last in the list too: reaching it again proves
  // that the chain closes into a ring and that no other Tab stop lies between.
  const QWidget* expected[] = {Main->Button2,       Main->BitBtn1, Main->PreviewButton,
                               Main->InputFilename, Main->Button3, Main->Button1};
  QWidget* w = Main->Button1;
  for (const QWidget* next : expected) {
    // The focus chain links widgets that Tab passes over as well. One step is always taken first,
    // to leave the current widget, and then those without Tab focus are skipped until a real stop
    // is reached.
    w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    EXPECT_EQ(w, next) << w->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, CentredOnTheScreenWithoutSavedPosition) {
  ShowMain();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize frame = Main->frameGeometry().size();
  // Half of what the frame leaves free, rounded down: a frame 433 wide on a screen of 1920 would
  // stand at (1920 - 433) / 2 = 743. The whole screen is measured, without taking off panels or
  // task bars.
  EXPECT_EQ(Main->pos(),
            QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
  EXPECT_FALSE(Main->PlacementIsCentred()) << "centred once, as designed from then on";
}

TEST_F(MainWindowTest, EnterPressesOnlyTheFocusedButtonAndEscapeNothing) {
  ShowMain();
  struct Case {
    const char* name;
    QWidget* focus;
    Qt::Key key;
    int browses;
    int messages;  // Process with an empty path says so
  };
  // The rows share one window, so the order matters: Enter in the edit box gets its message about
  // a missing file name only while the browse rows before it have left the path box empty.
  const Case cases[] = {
      {"enter on browse", Main->Button3, Qt::Key_Return, 1, 0},
      {"keypad enter on browse", Main->Button3, Qt::Key_Enter, 1, 0},
      {"escape on browse", Main->Button3, Qt::Key_Escape, 0, 0},
      {"enter in the edit box processes", Main->InputFilename, Qt::Key_Return, 0, 1},
      {"escape in the edit box", Main->InputFilename, Qt::Key_Escape, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs->OpenRequests.clear();
    Dialogs->Messages.clear();
    c.focus->setFocus();
    QTest::keyClick(c.focus, c.key);
    EXPECT_EQ(static_cast<int>(Dialogs->OpenRequests.size()), c.browses);
    // An assertion rather than an expectation, because Messages[0] below may only be read once the
    // count is known to be right.
    ASSERT_EQ(static_cast<int>(Dialogs->Messages.size()), c.messages);
    if (c.messages) {
      EXPECT_EQ(Dialogs->Messages[0].Text, "You have not assigned a filename!");
    }
  }
}

TEST_F(MainWindowTest, BrowsePresetsAndKeepsTheDialogsFileName) {
  struct Step {
    QString editBefore;
    QString answer;  // empty: cancel
    QString expectedPreset;
    QString editAfter;
  };
  // Each step starts from the file name the step before left in the dialog. Step four is
  // cancelled, yet step five presets its typed path: a path in the edit box replaces the
  // remembered one even when nothing is chosen.
  const Step steps[] = {
      {"", "", "*", ""},                              // first browse: "*"
      {"", "/tmp/turn1.txt", "*", "/tmp/turn1.txt"},  // confirmed
      {"", "", "/tmp/turn1.txt", ""},                 // empty edit keeps the last choice
      {"/home/me/typed.txt", "", "/home/me/typed.txt", "/home/me/typed.txt"},  // typed path preset
      {"", "", "/home/me/typed.txt", ""},                                      // ... and kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.editBefore.toStdString() + " -> " + s.answer.toStdString());
    Main->InputFilename->setText(s.editBefore);
    Dialogs->OpenAnswers.push_back(s.answer);
    Main->Button3Click();
    ASSERT_FALSE(Dialogs->OpenRequests.empty());
    const auto& request = Dialogs->OpenRequests.back();
    EXPECT_EQ(request.FileName, s.expectedPreset);
    // Only the first and last entries of the filter are compared, so patterns for further kinds of
    // file can be added between them without changing this test.
    EXPECT_TRUE(request.Filter.startsWith("Reports: plain text, e-mail, mailboxes|*.txt;*.eml;"));
    EXPECT_TRUE(request.Filter.endsWith("|All files|*.*"));
    EXPECT_EQ(request.InitialDir, QDir::homePath()) << "a player's reports are under their home";
    EXPECT_EQ(Main->InputFilename->text(), s.editAfter);
  }
}

TEST_F(MainWindowTest, HelpButtonsNeverLeaveBothWindowsShown) {
  ShowMain();
  // Both visibilities are compared as one pair, the simple help first, so a press that shows one
  // window but forgets to hide the other fails.
  const auto shown = [&] {
    return std::make_pair(Form2Window->isVisible(), Form3Window->isVisible());
  };
  Main->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));
  Main->Button2Click();
  EXPECT_EQ(shown(), std::make_pair(false, true));
  Main->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));

  // Pressed again, a shown window only comes forward: its text and place stay.
  Form2Window->move(40, 30);
  const QString text = Form2Window->RichEdit2->toPlainText();
  Main->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));
  EXPECT_EQ(Form2Window->pos(), QPoint(40, 30));
  EXPECT_EQ(Form2Window->RichEdit2->toPlainText(), text);
}

TEST_F(MainWindowTest, BothHelpDocumentsAreLoadedWhenTheMainWindowShows) {
  ShowMain();
  // No help button has been pressed here, so the texts can only have been loaded on the way to
  // showing the main window, not on first use of a help window.
  EXPECT_TRUE(Form2Window->RichEdit2->toPlainText().contains("SIMPLE INSTRUCTIONS"));
  EXPECT_TRUE(Form3Window->RichEdit1->toPlainText().contains("DETAILED INSTRUCTIONS"));
}

TEST(ErrorBoxTest, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  // By character code the full stop is 0x2E. The letters, the 5, the question mark and the slash
  // (0x2F, the very next) lie above it and get one; the full stop itself, "!" (0x21) and ")"
  // (0x29) do not. An empty text has no last character and stays empty.
  const std::pair<QString, QString> cases[] = {
      {"File not found", "File not found."},
      {"I/O error 5", "I/O error 5."},
      {"Already stopped.", "Already stopped."},
      {"Really?", "Really?."},
      {"Done!", "Done!"},
      {"Open (x)", "Open (x)"},
      {"ends in a slash/", "ends in a slash/."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown);
}

TEST(ErrorBoxTest, GuardShowsTheErrorAndTheProgramGoesOn) {
  FakeDialogs* dialogs = FakeDialogs::Install();
  Application()->Title = "Vuzavuro Diri Dovuv";
  bool after = false;
  // The exception must end inside Guard, or the lines after it would not be reached. Its text ends
  // in a letter, so the box shows it with a full stop added. The second call shows that Guard
  // still runs work after a failure.
  Application()->Guard([] { throw EInOutError("File access denied", 13); });
  Application()->Guard([&] { after = true; });
  ASSERT_EQ(dialogs->Messages.size(), 1u);
  EXPECT_EQ(dialogs->Messages[0].Caption, "Vuzavuro Diri Dovuv");
  EXPECT_EQ(dialogs->Messages[0].Text, "File access denied.");
  EXPECT_EQ(dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
  EXPECT_TRUE(after);
  // The application object outlives this test, so the fake dialogs are taken off again before the
  // next one uses it.
  Application()->SetDialogs(nullptr);
}

TEST_F(MainWindowTest, StatusWindowStartsHiddenAndComesBackWhereItWasLeft) {
  EXPECT_FALSE(Status->isVisible());
  EXPECT_EQ(Status->windowTitle(), "Printing...");
  EXPECT_EQ(Status->Label1->pos(), QPoint(8, 8));
  EXPECT_GE(Status->width(), 201);
  // Cancel sits below the label, and both fit in the window whatever the page number.
  Status->Label1->setText("Printing Page 99999...");
  // The layout follows the longer text only once events have run; the geometry read below would
  // otherwise still be that of the old label.
  QApplication::processEvents();
  EXPECT_GE(Status->CancelButton->y(), Status->Label1->geometry().bottom());
  EXPECT_TRUE(Status->rect().contains(Status->CancelButton->geometry()));
  EXPECT_GE(Status->Label1->width(), Status->Label1->sizeHint().width());
  EXPECT_EQ(Status->CancelButton->text(), "Cancel");
  EXPECT_TRUE(Status->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(Status->windowFlags() & Qt::WindowCloseButtonHint);

  ShowMain();
  Status->ShowAndFocus();
  const QPoint centre = Main->frameGeometry().center();
  // Halving odd widths and heights can shift each coordinate by a pixel, so a total distance of
  // two is accepted.
  EXPECT_LE((Status->frameGeometry().center() - centre).manhattanLength(), 2);
  Status->move(10, 20);
  Status->hide();
  // The main window moves away first, so that centring the status window over it a second time
  // would give another place than 10, 20 and fail the check.
  Main->move(300, 300);
  Status->ShowAndFocus();
  EXPECT_EQ(Status->pos(), QPoint(10, 20));
}

}  // namespace
