#include <gtest/gtest.h>

#include <QApplication>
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
#include "platform/IniFile.h"
#include "platform/RichEdit.h"
#include "tests/support/FakeDialogs.h"

namespace {

// The four windows as start-up creates them, with settings in a folder of the test's own.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    TIniFile::SetSettingsFolder(settingsDir.path());
    dialogs = FakeDialogs::Install();
    Application()->Title = "Vuzavuro Diri Dovuv";
    form1 = std::make_unique<TForm1>();
    status = std::make_unique<TPrintingStatusForm>(form1.get());
    form2 = std::make_unique<TForm2>();
    form3 = std::make_unique<TForm3>();
  }
  void TearDown() override {
    form3.reset();
    form2.reset();
    status.reset();
    form1.reset();
    Application()->SetDialogs(nullptr);
  }
  void ShowMain() {
    form1->show();
    QApplication::processEvents();
  }

  QTemporaryDir settingsDir;
  FakeDialogs* dialogs = nullptr;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TPrintingStatusForm> status;
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm3> form3;
};

TEST_F(MainWindowTest, LaysOutTheWindowAsDesigned) {
  EXPECT_EQ(form1->windowTitle(), "Print Game Turn");
  EXPECT_EQ(form1->size(), QSize(433, 105));
  EXPECT_EQ(form1->minimumSize(), form1->maximumSize()) << "the frame cannot be resized";
  const Qt::WindowFlags flags = form1->windowFlags();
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
      {form1->Button1, {288, 40, 139, 25}, "Simple Instructions"},
      {form1->Button2, {286, 72, 139, 25}, "Detailed Instructions"},
      {form1->BitBtn1, {8, 40, 127, 57}, "Process"},
      {form1->InputFilename, {8, 8, 400, 21}, ""},
      {form1->Button3, {408, 8, 21, 21}, "..."},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->geometry(), c.geometry);
    if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
      EXPECT_EQ(button->text(), c.caption);
    }
  }
  EXPECT_TRUE(form1->BitBtn1->font().bold());
  EXPECT_EQ(form1->BitBtn1->font().pointSize(), 10);
  EXPECT_EQ(form1->BitBtn1->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
  EXPECT_TRUE(form1->InputFilename->text().isEmpty());
}

TEST_F(MainWindowTest, TabOrderStartsAtSimpleInstructions) {
  ShowMain();
  EXPECT_EQ(QApplication::focusWidget(), form1->Button1);
  const QWidget* expected[] = {form1->Button2, form1->BitBtn1, form1->InputFilename, form1->Button3,
                               form1->Button1};
  QWidget* w = form1->Button1;
  for (const QWidget* next : expected) {
    w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    EXPECT_EQ(w, next) << w->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, CentredOnTheScreenWithoutSavedPosition) {
  ShowMain();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize frame = form1->frameGeometry().size();
  EXPECT_EQ(form1->pos(),
            QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
  EXPECT_FALSE(form1->PlacementIsCentred()) << "centred once, as designed from then on";
}

TEST_F(MainWindowTest, EnterPressesOnlyTheFocusedButtonAndEscapeNothing) {
  ShowMain();
  struct Case {
    const char* name;
    QWidget* focus;
    Qt::Key key;
    int browses;
  };
  const Case cases[] = {
      {"enter on browse", form1->Button3, Qt::Key_Return, 1},
      {"keypad enter on browse", form1->Button3, Qt::Key_Enter, 1},
      {"escape on browse", form1->Button3, Qt::Key_Escape, 0},
      {"enter in the edit box", form1->InputFilename, Qt::Key_Return, 0},
      {"escape in the edit box", form1->InputFilename, Qt::Key_Escape, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->OpenRequests.clear();
    c.focus->setFocus();
    QTest::keyClick(c.focus, c.key);
    EXPECT_EQ(static_cast<int>(dialogs->OpenRequests.size()), c.browses);
    EXPECT_TRUE(dialogs->Messages.empty());
  }
}

TEST_F(MainWindowTest, BrowsePresetsAndKeepsTheDialogsFileName) {
  struct Step {
    QString editBefore;
    QString answer;  // empty: cancel
    QString expectedPreset;
    QString editAfter;
  };
  const Step steps[] = {
      {"", "", "*", ""},                              // first browse: "*"
      {"", "/tmp/turn1.txt", "*", "/tmp/turn1.txt"},  // confirmed
      {"", "", "/tmp/turn1.txt", ""},                 // empty edit keeps the last choice
      {"/home/me/typed.txt", "", "/home/me/typed.txt", "/home/me/typed.txt"},  // typed path preset
      {"", "", "/home/me/typed.txt", ""},                                      // ... and kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.editBefore.toStdString() + " -> " + s.answer.toStdString());
    form1->InputFilename->setText(s.editBefore);
    dialogs->OpenAnswers.push_back(s.answer);
    form1->Button3Click();
    ASSERT_FALSE(dialogs->OpenRequests.empty());
    const auto& request = dialogs->OpenRequests.back();
    EXPECT_EQ(request.FileName, s.expectedPreset);
    EXPECT_EQ(request.Filter, "None|*.*");
    EXPECT_EQ(request.InitialDir, "/");
    EXPECT_EQ(form1->InputFilename->text(), s.editAfter);
  }
}

TEST_F(MainWindowTest, HelpButtonsNeverLeaveBothWindowsShown) {
  ShowMain();
  const auto shown = [&] { return std::make_pair(form2->isVisible(), form3->isVisible()); };
  form1->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));
  form1->Button2Click();
  EXPECT_EQ(shown(), std::make_pair(false, true));
  form1->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));

  // Pressed again, a shown window only comes forward: its text and place stay.
  form2->move(40, 30);
  const QString text = form2->RichEdit2->toPlainText();
  form1->Button1Click();
  EXPECT_EQ(shown(), std::make_pair(true, false));
  EXPECT_EQ(form2->pos(), QPoint(40, 30));
  EXPECT_EQ(form2->RichEdit2->toPlainText(), text);
}

TEST_F(MainWindowTest, BothHelpDocumentsAreLoadedWhenTheMainWindowShows) {
  ShowMain();
  EXPECT_TRUE(form2->RichEdit2->toPlainText().contains("SIMPLE INSTRUCTIONS"));
  EXPECT_TRUE(form3->RichEdit1->toPlainText().contains("DETAILED INSTRUCTIONS"));
}

TEST(ErrorBoxTest, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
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
  for (const auto& [message, shown] : cases) EXPECT_EQ(TApplication::ErrorBoxText(message), shown);
}

TEST(ErrorBoxTest, GuardShowsTheErrorAndTheProgramGoesOn) {
  FakeDialogs* dialogs = FakeDialogs::Install();
  Application()->Title = "Vuzavuro Diri Dovuv";
  bool after = false;
  Application()->Guard([] { throw EInOutError("File access denied", 13); });
  Application()->Guard([&] { after = true; });
  ASSERT_EQ(dialogs->Messages.size(), 1u);
  EXPECT_EQ(dialogs->Messages[0].Caption, "Vuzavuro Diri Dovuv");
  EXPECT_EQ(dialogs->Messages[0].Text, "File access denied.");
  EXPECT_EQ(dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
  EXPECT_TRUE(after);
  Application()->SetDialogs(nullptr);
}

TEST_F(MainWindowTest, StatusWindowStartsHiddenAndComesBackWhereItWasLeft) {
  EXPECT_FALSE(status->isVisible());
  EXPECT_EQ(status->windowTitle(), "Printing...");
  EXPECT_EQ(status->size(), QSize(201, 41));
  EXPECT_EQ(status->Label1->pos(), QPoint(8, 8));
  EXPECT_TRUE(status->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(status->windowFlags() & Qt::WindowCloseButtonHint);

  ShowMain();
  status->ShowAndFocus();
  const QPoint centre = form1->frameGeometry().center();
  EXPECT_LE((status->frameGeometry().center() - centre).manhattanLength(), 2);
  status->move(10, 20);
  status->hide();
  form1->move(300, 300);
  status->ShowAndFocus();
  EXPECT_EQ(status->pos(), QPoint(10, 20));
}

}  // namespace
