// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A report without a marker line: Process and Preview ask whether to print it as plain text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/windows/MessageChooser.h"
#include "app/windows/PreviewWindow.h"
#include "devices/RecorderDevice.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// ExpectAsked fills %1 with the path and compares the whole sentence, so a change to the program's
// wording has to be made here too.
const QString Question = QStringLiteral(
    "%1 has no STARTREP line, so it carries no print markup. Print it as plain text?");

class PlainTextQuestion : public zvtest::ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    // The print dialog counts as confirmed, so a print that gets that far goes on to the device.
    Dialogs->PrintAnswer = true;
    PrintWithoutPauses();
    OpenWindows();
    // Whatever printer was chosen, a recorder takes its place and writes the drawing calls as text
    // to Trace. The caller owns the recorder, while Trace belongs to the fixture and keeps the
    // text after the device is gone.
    Main->DeviceForPrinter = [this](const QPrinter&) -> std::unique_ptr<PrintDevice> {
      return std::make_unique<RecorderDevice>(Trace, 4800, 6500);
    };
    Main->show();
  }
  // The file is closed when the function returns, so its bytes are on disk before the program
  // opens the path. They are written unchanged, line ends included.
  QString Write(const QByteArray& bytes, const QString& name) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The one question asked, as the box shows it.
  void ExpectAsked(const QString& path) {
    // A failed assertion leaves only this helper, before Questions[0] is read; the calling test
    // carries on.
    ASSERT_EQ(Dialogs->Questions.size(), 1u);
    const FakeDialogs::Asked& asked = Dialogs->Questions[0];
    EXPECT_EQ(asked.Caption, Application()->Title);
    EXPECT_EQ(asked.Text, Question.arg(path));
    EXPECT_EQ(asked.First, "Print as Plain Text");
    EXPECT_EQ(asked.Second, "Cancel");
  }
  std::ostringstream Trace;
};

TEST_F(PlainTextQuestion, ProcessAndPreviewAskAndEitherButtonIsHeard) {
  const QString path = Write("Turn 5\r\n<B>#1\r\n", QStringLiteral("turn.txt"));
  // Each word is drawn by itself, 50 units to a character: "5" follows four letters and a space,
  // so it stands at 50 + 5 * 50 = 300. The <B> comes out as ordinary text, which proves that
  // markup is not obeyed in a plain print.
  const std::string printed =
      "text 50 50 10 regular \"Turn\"\n"
      "text 300 50 10 regular \"5\"\n"
      "text 50 140 10 regular \"<B>#1\"\n"
      "end\n";
  for (const bool preview : {false, true}) {
    for (const bool plain : {true, false}) {
      SCOPED_TRACE(std::string(preview ? "Preview, " : "Process, ") +
                   (plain ? "Print as Plain Text" : "Cancel"));
      Dialogs->Questions.clear();
      Dialogs->QuestionAnswers = {plain};
      Dialogs->PrintDialogs = 0;
      // All four rounds share one window and one trace, so the records are emptied each time;
      // otherwise the Cancel round would find the text of the print before it.
      Trace.str({});
      Main->InputFilename->setText(path);
      (preview ? Main->PreviewButton : Main->BitBtn1)->click();
      ExpectAsked(path);
      EXPECT_TRUE(Dialogs->Messages.empty());
      EXPECT_TRUE(Main->isEnabled());
      TPreviewForm* shown = Main->PreviewWindow();
      if (!plain) {
        // Cancelled before printing: no print dialog, no window, nothing drawn.
        EXPECT_EQ(Dialogs->PrintDialogs, 0);
        // Both states are allowed because the window may not exist yet in the Process rounds,
        // while the last round comes after a preview that was opened and closed.
        EXPECT_TRUE(shown == nullptr || !shown->isVisible());
        EXPECT_TRUE(Trace.str().empty());
        continue;
      }
      if (preview) {
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->Document().PageCount(), 1);
        EXPECT_EQ(Dialogs->PrintDialogs, 0);
        // Print... prints what the preview shows, without asking again.
        shown->PrintButton->click();
        EXPECT_EQ(Dialogs->Questions.size(), 1u);
        // Closed here so that the Cancel round that follows can tell that no preview came up.
        shown->close();
      }
      // Reached by Process directly and by Preview through its Print button, so both ways must
      // give one print dialog and the same drawing.
      EXPECT_EQ(Dialogs->PrintDialogs, 1);
      const std::string trace = Trace.str();
      EXPECT_NE(trace.find(printed), std::string::npos) << trace;
    }
  }
}

// Empty files, files that are not text and folders are not asked about.
TEST_F(PlainTextQuestion, OtherRefusalsAreNotAsked) {
  const QString empty = Write("", QStringLiteral("empty.txt"));
  const QString picture = Write("\x89PNG\r\n\x1A\nIHDR", QStringLiteral("turn.png"));
  const struct {
    const char* Name;
    QString Path;
    QString Message;
  } cases[] = {
      {"empty", empty, "The file " + empty + " is empty."},
      {"not text", picture,
       picture + " is not a text file. Save the e-mail as text and open that file."},
      {"a folder", Dir.path(), Dir.path() + " is a folder, not a report file."},
  };
  for (const auto& c : cases) {
    for (QPushButton* button : {Main->BitBtn1, Main->PreviewButton}) {
      SCOPED_TRACE(std::string(c.Name) + ", " + button->text().toStdString());
      Dialogs->Messages.clear();
      // An answer is ready although none should be needed; the empty Questions list below is what
      // shows that nobody was asked.
      Dialogs->QuestionAnswers = {true};
      Main->InputFilename->setText(c.Path);
      button->click();
      EXPECT_TRUE(Dialogs->Questions.empty());
      ASSERT_EQ(Dialogs->Messages.size(), 1u);
      EXPECT_EQ(Dialogs->Messages[0].Text, c.Message);
    }
  }
  EXPECT_EQ(Dialogs->PrintDialogs, 0);
}

// A mailbox none of whose messages holds a marker line offers every message, then asks.
TEST_F(PlainTextQuestion, MailboxWithoutReportsOffersEveryMessageFirst) {
  // The older message stands first in the file, but the chooser lists the newest first, so one
  // press of Down selects "Turn 4".
  const QString mailbox = Write(
      "From gm@example.org Sat Mar  7 09:12:40 2026\nFrom: gm@example.org\nSubject: Turn 4\n\n"
      "Older turn\n\n"
      "From gm@example.org Sat Mar 14 09:12:40 2026\nFrom: gm@example.org\nSubject: Turn 5\n\n"
      "Newer turn\n",
      QStringLiteral("turns.mbox"));
  // Stays at -1 if the chooser never opened, which a plain 0 could not tell from an empty list.
  int offered = -1;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&offered] {
    auto* chooser = qobject_cast<TMessageChooser*>(QApplication::activeModalWidget());
    if (!chooser) return;
    offered = chooser->List->topLevelItemCount();
    QTest::keyClick(chooser->List, Qt::Key_Down);
    QTest::keyClick(chooser->List, Qt::Key_Return);
  });
  // The click below does not return while the chooser is open, so the keys must be arranged
  // beforehand: the timer fires in the chooser's own event loop.
  timer.start(0);
  Dialogs->QuestionAnswers = {true};
  Main->InputFilename->setText(mailbox);
  Main->BitBtn1->click();
  EXPECT_EQ(offered, 2);
  ExpectAsked(mailbox);
  EXPECT_TRUE(Dialogs->Messages.empty());
  const std::string trace = Trace.str();
  EXPECT_NE(trace.find("\"Older\""), std::string::npos) << trace;
  // This is the subject header, printed as the second line: "Subject:" and a space take nine
  // characters, so "Turn" starts at 50 + 9 * 50 = 500. The "From " line that separates the
  // messages is not printed, or the subject would stand lower.
  EXPECT_NE(trace.find("text 500 140 10 regular \"Turn\""), std::string::npos) << trace;
  EXPECT_EQ(trace.find("\"Newer\""), std::string::npos) << trace;
}

// Stands for Qt's own translations: every text it is asked for comes back in another language.
class EverythingTranslated : public QTranslator {
 public:
  // A translator with no file loaded reports itself as empty; answering false makes Qt treat this
  // one as a loaded translation.
  bool isEmpty() const override { return false; }
  // A caption that went through Qt's translation would show brackets, "Cancel" as "[Cancel]", and
  // so fail the comparison.
  QString translate(const char*, const char* source, const char*, int) const override {
    return QStringLiteral("[%1]").arg(QLatin1String(source));
  }
};

// The real box: our captions as they stand, the first the default, Escape the second.
TEST(PlainTextQuestionBox, CarriesOurOwnCaptionsInAnyLanguage) {
  Application()->SetDialogs(nullptr);
  EverythingTranslated translator;
  QCoreApplication::installTranslator(&translator);
  const struct {
    const char* Name;
    bool Escape;
  } cases[] = {{"Enter", false}, {"Escape", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList captions;
    QString defaultCaption;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* button : box->buttons()) captions << button->text();
      if (box->defaultButton()) defaultCaption = box->defaultButton()->text();
      // The key closes the box and lets Question return; without it the test would wait for ever.
      QTest::keyClick(box, c.Escape ? Qt::Key_Escape : Qt::Key_Return);
    });
    timer.start(0);
    const bool first = Application()->Dialogs().Question(
        nullptr, QStringLiteral("Title"), QStringLiteral("Print it?"),
        QStringLiteral("Print as Plain Text"), QStringLiteral("Cancel"));
    // The order of the buttons in a message box depends on the platform, so the captions are
    // sorted before they are compared.
    captions.sort();
    EXPECT_EQ(captions.join(u'|').toStdString(), "Cancel|Print as Plain Text");
    EXPECT_EQ(defaultCaption.toStdString(), "Print as Plain Text");
    EXPECT_EQ(first, !c.Escape);
  }
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
