// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/windows/MessageChooser.h"
#include "app/windows/PreviewDocument.h"
#include "app/windows/PreviewWindow.h"
#include "devices/RecorderDevice.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// Three pages: the first break that text carries out stays on page 1.
const QByteArray FourPieces =
    "From: gm@example.org\r\nSubject: turn 12\r\n\r\n<STARTREP>one<P>two<P>three<P>four\r\n";

class PreviewTest : public zvtest::PrintingWindowsTest {
 protected:
  void SetUp() override {
    PrintingWindowsTest::SetUp();
    // Whether the preview was enabled while the job drew.
    PrepareDevice = [this](zvtest::FaultyDevice& device) {
      device.AfterEachCall([this](zvtest::FaultyDevice::Call call) {
        if (call != zvtest::FaultyDevice::Call::TextOut) return;
        if (const TPreviewForm* preview = Main->PreviewWindow())
          previewEnabledWhilePrinting = previewEnabledWhilePrinting || preview->isEnabled();
      });
    };
  }
  TPreviewForm* OpenPreview(const QString& path) {
    Main->InputFilename->setText(path);
    Main->PreviewButton->click();
    return Main->PreviewWindow();
  }
  // A key pressed in the preview, as the user presses it.
  void Press(QKeySequence key) {
    TPreviewForm* preview = Main->PreviewWindow();
    preview->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keySequence(preview, key);
  }

  bool previewEnabledWhilePrinting = false;
};

TEST_F(PreviewTest, ShowsTheReportsPagesAndMovesThroughThem) {
  TPreviewForm* preview = OpenPreview(WriteReport(FourPieces, QStringLiteral("three.txt")));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(Dialogs->Messages.empty());
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->windowTitle(), "Preview - three.txt");
  EXPECT_EQ(preview->Document().PageCount(), 3);
  EXPECT_EQ(preview->PageLabel->text(), "Page 1 of 3");
  EXPECT_FALSE(preview->PageArea->PageImage(preview->CurrentPage()).isNull());
  // Laying out printed nothing and left the main window's jobs as they were.
  EXPECT_EQ(Dialogs->PrintDialogs, 0);
  EXPECT_TRUE(Main->isEnabled());
  EXPECT_FALSE(Status->isVisible());

  struct Step {
    QKeySequence key;
    const char* label;
  };
  const Step steps[] = {
      {QKeySequence(Qt::Key_PageDown), "Page 2 of 3"},
      {QKeySequence(Qt::Key_End), "Page 3 of 3"},
      {QKeySequence(Qt::Key_PageDown), "Page 3 of 3"},
      {QKeySequence(Qt::Key_PageUp), "Page 2 of 3"},
      {QKeySequence(Qt::Key_Home), "Page 1 of 3"},
      {QKeySequence(Qt::Key_PageUp), "Page 1 of 3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key.toString().toStdString());
    Press(step.key);
    EXPECT_EQ(preview->PageLabel->text(), step.label);
  }

  // The wheel past the bottom of a page that fits turns to the next one.
  QWheelEvent down(QPointF(10, 10), preview->PageArea->viewport()->mapToGlobal(QPointF(10, 10)),
                   QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QCoreApplication::sendEvent(preview->PageArea->viewport(), &down);
  EXPECT_EQ(preview->PageLabel->text(), "Page 2 of 3");

  Press(QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewTest, ZoomFitsOrStepsAndIsKeptForTheNextReport) {
  TPreviewForm* preview = OpenPreview(WriteReport(FourPieces));
  ASSERT_NE(preview, nullptr);
  preview->SetZoom(TPreviewForm::Zoom::Percent, 100);
  const QSize actual = preview->PageArea->PageImage(preview->CurrentPage()).size();
  // A4 at 96 dots per inch: 595 x 842 points.
  EXPECT_NEAR(actual.width(), 793, 1);
  EXPECT_NEAR(actual.height(), 1123, 1);

  Press(QKeySequence::ZoomIn);
  EXPECT_EQ(preview->ZoomPercent(), 125);
  EXPECT_EQ(preview->ZoomBox->currentText(), "125%");
  Press(QKeySequence::ZoomOut);
  Press(QKeySequence::ZoomOut);
  EXPECT_EQ(preview->ZoomPercent(), 75);

  preview->SetZoom(TPreviewForm::Zoom::FitPage);
  const QSize fitted = preview->PageArea->PageImage(preview->CurrentPage()).size();
  const QSize room = preview->PageArea->maximumViewportSize();
  EXPECT_LE(fitted.width(), room.width());
  EXPECT_LE(fitted.height(), room.height());

  preview->close();
  OpenPreview(WriteReport(FourPieces, QStringLiteral("again.txt")));
  EXPECT_EQ(preview->ZoomMode(), TPreviewForm::Zoom::FitPage);
  EXPECT_EQ(preview->ZoomBox->currentText(), "Fit page");
}

TEST_F(PreviewTest, PrintMakesTheSameDeviceCallsAsProcess) {
  const QString path = WriteReport(FourPieces);
  Main->InputFilename->setText(path);
  Main->BitBtn1->click();
  const std::string processed = Trace.str();
  ASSERT_FALSE(processed.empty());
  Trace.str("");

  TPreviewForm* preview = OpenPreview(path);
  ASSERT_NE(preview, nullptr);
  // The edit box may name another report by now: the preview prints its own.
  Main->InputFilename->setText(Dir.filePath("other.txt"));
  preview->PrintButton->click();
  EXPECT_EQ(Dialogs->PrintDialogs, 2);
  EXPECT_EQ(Trace.str(), processed);
  EXPECT_FALSE(previewEnabledWhilePrinting);
  EXPECT_TRUE(preview->isEnabled());
  EXPECT_TRUE(Main->isEnabled());
  EXPECT_TRUE(Dialogs->Messages.empty());
}

// Print... to a file keeps the report it prints safe, whatever the path box names by then.
TEST_F(PreviewTest, PrintToFileNeverWritesOverThePreviewedReport) {
  const QString report = WriteReport(FourPieces);
  TPreviewForm* preview = OpenPreview(report);
  ASSERT_NE(preview, nullptr);
  Main->InputFilename->setText(WriteReport(FourPieces, QStringLiteral("other.txt")));
  Dialogs->OnPrint = [report](QPrinter& printer) {
    printer.setOutputFileName(report);
    printer.setOutputFormat(QPrinter::PdfFormat);
  };
  preview->PrintButton->click();
  ASSERT_EQ(Dialogs->Messages.size(), 1u);
  EXPECT_EQ(Dialogs->Messages[0].Text, "Writing to " + report + " would destroy the report " +
                                           report + ". Give the output another name.");
  EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
  EXPECT_TRUE(Trace.str().empty());
  QFile kept(report);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), FourPieces);
}

TEST_F(PreviewTest, SaveAsPdfWritesThePreviewedDocument) {
  const QString report = WriteReport(FourPieces, QStringLiteral("three.txt"));
  TPreviewForm* preview = OpenPreview(report);
  ASSERT_NE(preview, nullptr);
  const QString target = Dir.filePath("saved.pdf");

  Dialogs->SaveAnswers = {QString()};  // cancelled
  preview->SaveButton->click();
  ASSERT_EQ(Dialogs->SaveRequests.size(), 1u);
  EXPECT_EQ(Dialogs->SaveRequests[0].FileName, Dir.filePath("three.pdf"));
  EXPECT_FALSE(QFile::exists(target));

  Dialogs->SaveAnswers = {target};
  preview->SaveButton->click();
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes, preview->Document().Pdf());
  EXPECT_TRUE(Dialogs->Messages.empty());

  // The report is never written over, by its own name or another, as print to file refuses it.
  const QString link = Dir.filePath("link.pdf");
  ASSERT_TRUE(QFile::link(report, link));
  for (const QString& name : {report, link}) {
    SCOPED_TRACE(name.toStdString());
    Dialogs->Messages.clear();
    Dialogs->SaveAnswers = {name};
    preview->SaveButton->click();
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Text, "Writing to " + name + " would destroy the report " +
                                             report + ". Give the output another name.");
    EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
    QFile kept(report);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), FourPieces);
  }
  const QStringList hidden =
      QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QRegularExpression("^\\."));
  EXPECT_TRUE(hidden.isEmpty()) << "temporary files left: " << hidden.join(' ').toStdString();
}

// The document lives in a file without a name, so that no way of ending the program, a signal
// or a crash included, can leave it in the temporary folder; Poppler reads it from that file.
TEST_F(PreviewTest, DocumentHasNoNameInTheTemporaryFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  struct TemporaryFolder {
    explicit TemporaryFolder(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }
    ~TemporaryFolder() {
      if (Had)
        qputenv("TMPDIR", Old);
      else
        qunsetenv("TMPDIR");
    }
    QByteArray Old = qgetenv("TMPDIR");
    bool Had = qEnvironmentVariableIsSet("TMPDIR");
  } folder(temp.path());
  const auto left = [&temp] {
    return QDir(temp.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  // Descriptors of this process on files in the folder, which no name leads to any more.
  const auto open = [&temp] {
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(temp.path() + '/')) ++count;
    return count;
  };

  TPreviewForm* preview = OpenPreview(WriteReport(FourPieces));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(Dialogs->Messages.empty());
  EXPECT_EQ(preview->Document().PageCount(), 3);
  EXPECT_FALSE(preview->Document().Render(2, 30).isNull());
  EXPECT_TRUE(preview->Document().Pdf().startsWith("%PDF-"));
  EXPECT_TRUE(left().isEmpty()) << left().join(' ').toStdString();
  EXPECT_GE(open(), 1);

  {
    const int unnamed =
        ::open(QFile::encodeName(temp.path()).constData(), O_TMPFILE | O_RDWR, 0600);
    if (unnamed < 0) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    ::close(unnamed);
    // Not even while the report is laid out does a name appear there. (The print dialog's
    // library leaves its own files there, so the document alone is watched.)
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(temp.path()).constData(),
                                  IN_CREATE | IN_MOVED_TO),
              0);
    PreviewDocument doc;
    EXPECT_EQ(doc.Lay(WriteReport(FourPieces, QStringLiteral("again.txt")), PaperLayout::A4()).End,
              RunEnd::Printed);
    char event[4096];
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "a name appeared in the temporary folder";
    ::close(watch);
    EXPECT_EQ(doc.PageCount(), 3);
    const int withBoth = open();
    EXPECT_GT(withBoth, 1);
    // A report that is refused leaves the document laid out before, and nothing more.
    EXPECT_EQ(doc.Lay(WriteReport("", QStringLiteral("empty.txt")), PaperLayout::A4()).End,
              RunEnd::ReportRefused);
    EXPECT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(open(), withBoth);
  }
  preview->close();
  delete preview;
  EXPECT_EQ(open(), 0);
  EXPECT_TRUE(left().isEmpty()) << left().join(' ').toStdString();
}

TEST_F(PreviewTest, RefusedReportsGetProcesssMessageAndNoWindow) {
  struct Case {
    const char* name;
    QString path;
    QString message;
    DialogSeam::Icon icon;
  };
  const Case cases[] = {
      {"no name", "", "You have not assigned a filename!", DialogSeam::Icon::None},
      {"missing file", Dir.filePath("absent.txt"), Dir.filePath("absent.txt") + ": File not found.",
       DialogSeam::Icon::Error},
      {"empty", WriteReport("", QStringLiteral("empty.txt")),
       "The file " + Dir.filePath("empty.txt") + " is empty.", DialogSeam::Icon::None},
      {"not text", WriteReport(QByteArray("Subject: turn") + '\0' + "\r\n", "nul.txt"),
       Dir.filePath("nul.txt") + " is not a text file. Save the e-mail as text and open that file.",
       DialogSeam::Icon::None},
      {"e-mail without plain text",
       WriteReport("MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n<p><STARTREP>x</p>\r\n",
                   QStringLiteral("report.eml")),
       "This e-mail has no plain-text part. Ask your GM to send the report as plain text.",
       DialogSeam::Icon::None},
  };
  // A preview already open goes when the next report is refused.
  OpenPreview(WriteReport(FourPieces));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs->Messages.clear();
    OpenPreview(c.path);
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Text, c.message);
    EXPECT_EQ(Dialogs->Messages[0].Kind, c.icon);
    EXPECT_TRUE(Main->PreviewWindow() == nullptr || !Main->PreviewWindow()->isVisible());
    EXPECT_TRUE(Main->isEnabled());
  }
  EXPECT_EQ(Dialogs->PrintDialogs, 0);
  EXPECT_TRUE(Trace.str().empty());
}

// A mailbox with several reports asks which one, as Process does; Print... there prints the one
// shown without asking again.
TEST_F(PreviewTest, MailboxChooserPicksTheReportAndPrintAsksNoMore) {
  const struct {
    const char* Name;
    std::vector<Qt::Key> Keys;
    int Message;
    const char* Printed;  // a word of the report printed; null: nothing
  } cases[] = {
      {"the newest by Enter", {Qt::Key_Return}, 3, "Royale"},
      {"the older one", {Qt::Key_Down, Qt::Key_Return}, 1, "M\\xfcnchen"},
      {"cancelled", {Qt::Key_Escape}, 0, nullptr},
  };
  int asked = 0;
  // Answers a chooser that comes up while the timer lives with the keys given.
  const auto answer = [&asked](std::vector<Qt::Key> keys) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [&asked, keys] {
      auto* chooser = qobject_cast<TMessageChooser*>(QApplication::activeModalWidget());
      if (!chooser) return;
      ++asked;
      for (const Qt::Key key : keys) QTest::keyClick(chooser->List, key);
    });
    timer->start(0);
    return timer;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Trace.str({});
    asked = 0;
    Dialogs->PrintDialogs = 0;
    Dialogs->Messages.clear();
    {
      const auto answering = answer(c.Keys);
      OpenPreview(QStringLiteral(MAIL_FIXTURES "/mailbox.mbox"));
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Dialogs->Messages.empty());
    if (!c.Printed) {
      EXPECT_TRUE(Main->PreviewWindow() == nullptr || !Main->PreviewWindow()->isVisible());
      continue;
    }
    TPreviewForm* preview = Main->PreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->Document().Message(), c.Message);
    {
      const auto answering = answer({Qt::Key_Escape});
      preview->PrintButton->click();
    }
    EXPECT_EQ(asked, 1) << "Print... asked for the message again";
    EXPECT_EQ(Dialogs->PrintDialogs, 1);
    EXPECT_NE(Trace.str().find(c.Printed), std::string::npos) << Trace.str();
    EXPECT_TRUE(Dialogs->Messages.empty());
  }
  // Process asks again: the preview's choice was for its Print... only.
  Trace.str({});
  asked = 0;
  {
    const auto answering = answer({Qt::Key_Return});
    Main->BitBtn1->click();
  }
  EXPECT_EQ(asked, 1);
  EXPECT_NE(Trace.str().find("Royale"), std::string::npos) << Trace.str();
}

TEST_F(PreviewTest, ButtonSitsBetweenProcessAndTheHelpButtonsWithItsAccessKey) {
  EXPECT_EQ(Main->size(), QSize(433, 105));
  const QRect preview = Main->PreviewButton->geometry();
  EXPECT_GE(preview.left(), Main->BitBtn1->geometry().right());
  EXPECT_LE(preview.right(), Main->Button2->geometry().left());
  EXPECT_EQ(Main->PreviewButton->text(), "Pre&view");
  for (QPushButton* other : {Main->Button1, Main->Button2, Main->BitBtn1, Main->Button3})
    EXPECT_FALSE(other->text().contains(u'&')) << other->text().toStdString();
  Main->InputFilename->setText(WriteReport(FourPieces));
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
  // An access key clicks its button as a click is shown: a moment later.
  for (int i = 0; i < 100 && !Main->PreviewWindow(); ++i) QTest::qWait(10);
  EXPECT_TRUE(Dialogs->Messages.empty());
  ASSERT_NE(Main->PreviewWindow(), nullptr);
  EXPECT_TRUE(Main->PreviewWindow()->isVisible());
}

}  // namespace
