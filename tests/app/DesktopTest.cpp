// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPageRanges>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/PlatformChoice.h"
#include "app/windows/Buttons.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "platform/Printer.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/TestDevices.h"

namespace {

// Tests the desktop side of the program: parsing the command line, tidying typed paths, choosing a
// display platform, and above all printing to PDF from the main window. The printing tests set a
// report made by WriteReport, store the print dialog's answer with PrintToFile, click BitBtn1 and
// then look at the file, the messages and the state of the windows. DesktopTest wraps the print
// device in a PageHookDevice, so a test can act in the middle of a job through OnNewPage. Hook and
// answer must be in place before the click, which returns once the job is over.
TEST(CommandLineTest, FileHelpVersionAndUsageErrors) {
  struct Case {
    const char* name;
    QStringList args;
    // -1 where the program is to go on and start, 0 after help or version, 2 for a usage error.
    int exitCode;
    QString file;
    QString outputHas;
  };
  // A relative argument comes back absolute and tidied: reports/../turn12.txt becomes the current
  // directory plus /turn12.txt.
  const QString cwd = QDir::currentPath();
  const Case cases[] = {
      {"nothing", {}, -1, "", ""},
      {"absolute file", {"/home/p/turn12.txt"}, -1, "/home/p/turn12.txt", ""},
      {"relative file", {"reports/../turn12.txt"}, -1, cwd + "/turn12.txt", ""},
      {"file URL from a launcher", {"file:///home/p/turn%2012.txt"}, -1, "/home/p/turn 12.txt", ""},
      {"after --", {"--", "-odd.txt"}, -1, cwd + "/-odd.txt", ""},
      {"help", {"--help"}, 0, "", "Usage: zazovuvivi [options] [FILE]"},
      {"short help", {"-h"}, 0, "", "--version"},
      {"version", {"--version"}, 0, "", "zazovuvivi 1."},
      {"two files", {"a.txt", "b.txt"}, 2, "", "one report at a time"},
      {"unknown option", {"--frobnicate"}, 2, "", "zazovuvivi: Unknown option 'frobnicate'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first entry is the program's own path, as in argv, and must not be taken for the report:
    // with nothing after it, File stays empty.
    const CommandLine line = CommandLine::Parse(QStringList{"/usr/bin/zazovuvivi"} + c.args);
    EXPECT_EQ(line.ExitCode, c.exitCode);
    EXPECT_EQ(line.File, c.file);
    EXPECT_TRUE(line.Output.contains(c.outputHas)) << line.Output.toStdString();
  }
}

// Blanks at both ends go, a leading ~/ becomes the home directory and a file URL is decoded to a
// local path. Inner blanks stay, so " ~/turn 12.txt " gives the home directory plus "/turn
// 12.txt". Unlike on the command line, a bare name is not made absolute.
TEST(ReportPathTest, TypedPathsAreTakenAsMeant) {
  const QString home = QDir::homePath();
  const struct {
    const char* typed;
    QString meant;
  } cases[] = {
      {"/home/p/turn12.txt", "/home/p/turn12.txt"},
      {"  /home/p/turn12.txt\t ", "/home/p/turn12.txt"},
      {"~/reports/turn12.txt", home + "/reports/turn12.txt"},
      {" ~/turn 12.txt ", home + "/turn 12.txt"},
      {"file:///home/p/turn%2012.txt", "/home/p/turn 12.txt"},
      {" file:///home/p/turn12.txt", "/home/p/turn12.txt"},
      // Only the forms above: another user's home and a tilde inside a name stay as typed.
      {"~p/turn12.txt", "~p/turn12.txt"},
      {"reports/~/turn12.txt", "reports/~/turn12.txt"},
      {"turn12.txt", "turn12.txt"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ReportPathAsMeant(QString::fromUtf8(c.typed)), c.meant);
  }
}

// Runs an action as each new page begins, once the device has it.
class PageHookDevice : public zvtest::FaultyDevice {
 public:
  PageHookDevice(std::unique_ptr<PrintDevice> inner, std::function<void()> onPage)
      : FaultyDevice(std::move(inner)), OnPage(std::move(onPage)) {}
  // Page one starts with the document and not with NewPage, so a job of 20 pages runs the hook 19
  // times, first as page two begins.
  void NewPage() override {
    FaultyDevice::NewPage();
    OnPage();
  }

 private:
  std::function<void()> OnPage;
};

class DesktopTest : public zvtest::ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    // Pauses are counted and not slept, so the tests run at full speed and can assert that no
    // pause was asked for.
    SetSleepFunction([this](uint32_t) { ++Pauses; });
  }
  // Called by the tests themselves and not by SetUp, so that a test can first Put the settings
  // that the windows read when they open. The factory that the new main window came with is kept
  // in the lambda, and the device it makes still does the printing behind the hook.
  void OpenWindows() {
    ProgramWindowsTest::OpenWindows();
    const auto device = Main->DeviceForPrinter;
    Main->DeviceForPrinter = [this, device](const QPrinter& printer) {
      return std::make_unique<PageHookDevice>(device(printer), [this] {
        // Looked up as each page begins and not copied beforehand, so a test can set, change or
        // clear OnNewPage long after the windows were opened.
        if (OnNewPage) OnNewPage();
      });
    };
  }
  void TearDown() override {
    // The windows go first, as they use the printer. The device's hook and the sleep function both
    // hold a pointer to this fixture, so both are taken away before it is destroyed.
    CloseWindows();
    Printer()->SetDevice(nullptr);
    SetSleepFunction(nullptr);
    ProgramWindowsTest::TearDown();
  }

  QString WriteReport(int pages) {
    // The first page break of a report is passed over, so every page can begin with one.
    QByteArray report = "Subject: turn 12\r\n\r\n<STARTREP>";
    // Two pages give <P>page-1-text<L><P>page-2-text<L>. The number in the text makes each page
    // different, so a comparison notices a page that is missing or out of order.
    for (int page = 1; page <= pages; ++page)
      report += "<P>page-" + QByteArray::number(page) + "-text<L>";
    // The namespace is needed: without it the call would find this member function, which hides
    // the helper of the same name.
    return zvtest::WriteReport(Dir.filePath("turn12.txt"), report + "\r\n");
  }

  // The print dialog answered with "Print to File (PDF)".
  QString PrintToFile(const QString& pdf, std::function<void(QPrinter&)> more = {}) {
    Dialogs->PrintAnswer = true;
    Dialogs->OnPrint = [pdf, more](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      // A fixed paper size keeps the page layout independent of the default paper of the machine.
      printer.setPageSize(QPageSize(QPageSize::A4));
      // Runs last, so a test can override any of the settings above. The default argument is an
      // empty function, which must not be called.
      if (more) more(printer);
    };
    return pdf;
  }

  // Delivers the close event straight to the window and tells whether it was accepted. Unlike
  // QWidget::close, this does not hide the window afterwards, so any hiding that a test sees is
  // the work of the window's own code.
  bool SendClose(QWidget* window) {
    QCloseEvent event;
    QApplication::sendEvent(window, &event);
    return event.isAccepted();
  }

  std::function<void()> OnNewPage;
  int Pauses = 0;
};

// With first at 0 the whole document is read, otherwise pages first to last, counted from 1. The
// "-" sends the text to standard output, and simplified turns each run of blanks and line or page
// breaks into one space, so only the words and their order are compared.
QString PdfText(const QString& pdf, int first = 0, int last = 0) {
  QStringList args;
  if (first) args << "-f" << QString::number(first) << "-l" << QString::number(last);
  QProcess tool;
  tool.start("pdftotext", args << pdf << "-");
  EXPECT_TRUE(tool.waitForFinished(30000));
  return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

int PdfPages(const QString& pdf) {
  QProcess tool;
  tool.start("pdfinfo", {pdf});
  EXPECT_TRUE(tool.waitForFinished(30000));
  const QString info = QString::fromUtf8(tool.readAllStandardOutput());
  // The tool prints a line such as "Pages:   4". The six characters of "Pages:" are skipped, the
  // rest of that line is trimmed and read as a number. Without such a line the result is -1, which
  // matches no expected count.
  const qsizetype at = info.indexOf("Pages:");
  return at < 0 ? -1 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
}

TEST_F(DesktopTest, FileArgumentWinsOverTheStoredPathAndIsSavedAtClose) {
  // Stored before the windows open, because that is when the path box is filled from the settings.
  Put("[PRINTING_INFORMATION]\r\nPrevFilename=/last/week.txt\r\n");
  OpenWindows();
  ASSERT_EQ(Main->InputFilename->text(), "/last/week.txt");
  Main->SetReportFile("/this/week.txt");
  Main->show();
  EXPECT_EQ(Main->InputFilename->text(), "/this/week.txt");
  // The close saves what the box holds at that moment, so the argument becomes the stored path for
  // the next start.
  EXPECT_TRUE(SendClose(Main.get()));
  EXPECT_TRUE(Contents()->contains("PrevFilename=/this/week.txt\r\n"));
}

TEST_F(DesktopTest, DroppingOneLocalFileReplacesThePath) {
  OpenWindows();
  Main->show();
  const QString report = WriteReport(1);
  struct Case {
    const char* name;
    std::function<void(QMimeData&)> fill;
    bool accepted;
  };
  const Case cases[] = {
      {"local file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(report)}); }, true},
      {"folder", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(Dir.path())}); }, false},
      {"two files",
       [&](QMimeData& d) {
         d.setUrls({QUrl::fromLocalFile(report), QUrl::fromLocalFile(report)});
       },
       false},
      {"web address", [](QMimeData& d) { d.setUrls({QUrl("https://example.org/t.txt")}); }, false},
      {"plain text", [](QMimeData& d) { d.setText("/home/p/typed.txt"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that the path checked below can only have come from this drop.
    Main->InputFilename->setText("/before.txt");
    QMimeData data;
    c.fill(data);
    // A point over the path box, though the events go to the main window: a drop there must
    // replace the whole path.
    const QPoint at = Main->InputFilename->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Main.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    // As in a real drag, a drop follows only where the enter event was accepted.
    if (!enter.isAccepted()) continue;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Main.get(), &drop);
    EXPECT_EQ(Main->InputFilename->text(), report) << "replaced, not typed into the text";
  }
  EXPECT_FALSE(Main->InputFilename->acceptDrops()) << "the box would type the address in";
}

TEST_F(DesktopTest, PrintToFileWritesTheChosenPagesLaidOutFromPageOne) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(4));
  const QString whole = PrintToFile(Dir.filePath("whole.pdf"));
  Main->BitBtn1->click();
  // The text after << is evaluated only when the check fails, which is when there is a first
  // message to show; on success Messages[0] is not touched.
  ASSERT_TRUE(Dialogs->Messages.empty()) << Dialogs->Messages[0].Text.toStdString();
  ASSERT_EQ(PdfPages(whole), 4);

  struct Case {
    const char* name;
    int from, to;
    int pages;
  };
  // The last case asks for pages 3 to 9 of a report of four and gets two. Its text is compared
  // with pages 3 to 3 + 2 - 1 = 4 of the whole document.
  for (const Case& c :
       {Case{"one page", 1, 1, 1}, Case{"middle pages", 2, 3, 2}, Case{"past the end", 3, 9, 2}}) {
    SCOPED_TRACE(c.name);
    // Named after the first page, 1, 2 or 3, so no case finds the file of another.
    const QString part =
        PrintToFile(Dir.filePath(QString("part-%1.pdf").arg(c.from)), [c](QPrinter& printer) {
          printer.setPrintRange(QPrinter::PageRange);
          printer.setFromTo(c.from, c.to);
        });
    Main->BitBtn1->click();
    ASSERT_TRUE(Dialogs->Messages.empty()) << Dialogs->Messages[0].Text.toStdString();
    EXPECT_EQ(PdfPages(part), c.pages);
    // Page for page the same as the whole document: numbering and breaks did not move.
    EXPECT_EQ(PdfText(part), PdfText(whole, c.from, c.from + c.pages - 1));
  }
}

TEST_F(DesktopTest, WithoutPrintersTheUserIsToldAndPrintToFileStillWorks) {
  OpenWindows();
  // Replaces the lookup, so the outcome is the same on a machine that does have printers.
  Main->PrintersSetUp = [] { return false; };
  Main->show();
  Main->SetReportFile(WriteReport(2));
  const QString pdf = PrintToFile(Dir.filePath("no-printers.pdf"));
  Main->BitBtn1->click();
  // The message is a notice and does not end the job: one message, then one dialog, then the file.
  ASSERT_EQ(Dialogs->Messages.size(), 1u);
  EXPECT_TRUE(Dialogs->Messages[0].Text.startsWith("No printers are set up on this computer."))
      << Dialogs->Messages[0].Text.toStdString();
  EXPECT_EQ(Dialogs->PrintDialogs, 1) << "the dialog still opens, for print to file";
  EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(DesktopTest, PrintToFileThatFailsSaysWhyAndLeavesNoFile) {
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(3));
  struct Case {
    const char* name;
    QString pdf;
    int from, to;  // 0: the whole report
    QString says;
  };
  const Case cases[] = {
      {"folder missing", Dir.filePath("absent/out.pdf"), 0, 0, "absent"},
      {"range beyond the report", Dir.filePath("beyond.pdf"), 5, 6, "only 3 pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the count of one below means this case's own message.
    Dialogs->Messages.clear();
    PrintToFile(c.pdf, [c](QPrinter& printer) {
      // Leaves the range as the dialog offers it, which is all pages.
      if (!c.from) return;
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(c.from, c.to);
    });
    Main->BitBtn1->click();
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
    EXPECT_TRUE(Dialogs->Messages[0].Text.contains(c.says))
        << Dialogs->Messages[0].Text.toStdString();
    EXPECT_FALSE(QFile::exists(c.pdf));
    // A job disables the main window, so a failed one must enable it again or the program could no
    // longer be used.
    EXPECT_TRUE(Main->isEnabled());
  }
  // Names with a leading dot are asked for as well, and Hidden is needed for them to be listed;
  // without it a leftover hidden file would go unnoticed.
  EXPECT_EQ(QDir(Dir.path()).entryList({"*.pdf*", ".*.pdf*"}, QDir::Files | QDir::Hidden),
            QStringList())
      << "no temporary file left behind";
}

TEST_F(DesktopTest, ClosingThePrintingWindowCancelsTheJob) {
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(4));
  struct Case {
    const char* name;
    std::function<void(TPrintingStatusForm*)> close;
  };
  // The close box is refused as an event, yet it cancels the job, and by the time the click
  // returns the window is hidden like after the other two ways.
  const Case cases[] = {
      {"close box", [this](TPrintingStatusForm* w) { EXPECT_FALSE(SendClose(w)); }},
      {"escape", [](TPrintingStatusForm* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"cancel button", [](TPrintingStatusForm* w) { w->CancelButton->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PrintToFile(Dir.filePath(QString("%1.pdf").arg(c.name)));
    int pages = 0;
    OnNewPage = [&] {
      // Page one does not count, so the second call comes as page three of four begins. Were the
      // job to go on, page four would raise the count to 3.
      if (++pages == 2) c.close(Status.get());
    };
    Main->BitBtn1->click();
    EXPECT_EQ(pages, 2) << "the job went on after the cancel";
    EXPECT_TRUE(Dialogs->Messages.empty()) << "a cancel is no error";
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_FALSE(Status->isVisible());
    // The text without a number is back, so the next job does not open with the last one's page.
    EXPECT_EQ(Status->Label1->text(), "Printing Page");
  }
  // The next job is not cancelled by the last one's close.
  OnNewPage = nullptr;
  const QString next = PrintToFile(Dir.filePath("next.pdf"));
  Main->BitBtn1->click();
  EXPECT_TRUE(QFile::exists(next));
}

// The moments a job can be cancelled at from the printing window, and what each must leave
// behind: nothing, or the whole document.
TEST_F(DesktopTest, CancelMomentsLeaveNothingOrTheWholeDocument) {
  OpenWindows();
  Main->show();
  // Surface calls: BeginDoc 1, "a" 2, "b" 3 (the first break is passed over), NewPage 4 and its
  // new page's start, "c" 5 (the last page's last text), EndDoc 6.
  const QString report = Dir.filePath("short.txt");
  {
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Small enough to count the device's calls by hand. A change to this text moves the call
    // numbers in the cases below.
    file.write("<STARTREP>a\r\n<P>b\r\n<P>c\r\n");
  }
  Main->SetReportFile(report);
  const auto closeBox = [this] { EXPECT_FALSE(SendClose(Status.get())); };
  const auto escape = [this] { QTest::keyClick(Status.get(), Qt::Key_Escape); };
  struct Case {
    const char* name;
    int afterCall;  // 0: as the new page begins
    std::function<void()> cancel;
    bool whole;
  };
  const Case cases[] = {
      {"after BeginDoc", 1, closeBox, false},
      {"on the first page", 2, escape, false},
      {"as the second page begins", 0, closeBox, false},
      {"on the last page, just before EndDoc", 5, escape, false},
      {"after EndDoc", 6, closeBox, true},
  };
  // Kept because the loop replaces the factory: each case wraps this one, page hook included, and
  // not the wrapper of the case before.
  const auto realDevice = Main->DeviceForPrinter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PrintToFile(Dir.filePath(QString("%1.pdf").arg(c.name)));
    Main->DeviceForPrinter = [&](const QPrinter& printer) -> std::unique_ptr<PrintDevice> {
      auto device = std::make_unique<zvtest::FaultyDevice>(realDevice(printer));
      // The action runs once the numbered call is done: 5 cancels with all text drawn but the
      // document not yet ended, 6 when it is already complete.
      if (c.afterCall > 0) device->AfterCall(c.afterCall, c.cancel);
      return device;
    };
    // One trigger per case. Assigning the empty function also removes the cancel that an earlier
    // case may have left in the hook.
    OnNewPage = c.afterCall == 0 ? c.cancel : std::function<void()>();
    Main->BitBtn1->click();
    EXPECT_TRUE(Dialogs->Messages.empty()) << "a cancel is no error";
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_FALSE(Status->isVisible());
    // A cancel after EndDoc comes too late to take anything back, so the file must be complete: a
    // and b on the first page, c on the second.
    if (c.whole)
      EXPECT_EQ(PdfText(pdf), "ab c");
    else
      EXPECT_FALSE(QFile::exists(pdf));
  }
  EXPECT_EQ(QDir(Dir.path()).entryList({".*.pdf*"}, QDir::Files | QDir::Hidden), QStringList())
      << "no temporary file left behind";
}

TEST_F(DesktopTest, MainWindowCloseBoxDoesNothingDuringAJob) {
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(3));
  const QString pdf = PrintToFile(Dir.filePath("whole.pdf"));
  // Starts as true, so the check below also fails if the hook never ran.
  bool closed = true;
  OnNewPage = [&] { closed = SendClose(Main.get()); };
  Main->BitBtn1->click();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Main->isVisible());
  EXPECT_FALSE(Contents()) << "no settings are saved by a close that did not happen";
  EXPECT_TRUE(QFile::exists(pdf)) << "the job printed whole";
  EXPECT_TRUE(SendClose(Main.get())) << "after the job the window closes as usual";
}

// A minimised window's place is of no use at the next start, so the close must write the one it
// had on screen.
TEST_F(DesktopTest, MinimisedCloseSavesThePlaceFromBeforeTheMinimise) {
  OpenWindows();
  Main->show();
  Main->move(150, 90);
  // The move is handled before the window is minimised, so that there is a known place to
  // remember.
  QApplication::processEvents();
  Main->showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(Main->isMinimized());
  EXPECT_TRUE(SendClose(Main.get()));
  EXPECT_TRUE(Contents()->contains("StartXPos=150\r\nStartYPos=90\r\n")) << Contents()->data();
}

// The print system takes pages as fast as they come; the window still names each one in turn.
TEST_F(DesktopTest, ManyPagesPrintWithoutPausesAndEachIsNamed) {
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(20));
  const QString pdf = PrintToFile(Dir.filePath("twenty.pdf"));
  QStringList named;
  // As a page begins, the window still names the one before it.
  OnNewPage = [&] { named << Status->Label1->text(); };
  Main->BitBtn1->click();
  ASSERT_TRUE(Dialogs->Messages.empty()) << Dialogs->Messages[0].Text.toStdString();
  EXPECT_EQ(Pauses, 0);
  // Page n begins while the label still says n - 1, and page one does not run the hook, so twenty
  // pages give the names 1 to 19.
  QStringList expected;
  for (int page = 1; page < 20; ++page) expected << QString("Printing Page %1...").arg(page);
  EXPECT_EQ(named, expected);
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// Notes when a window was shown and hidden.
class ShownFor : public QObject {
 public:
  // Watches from outside through an event filter, which leaves the window's class untouched. Qt
  // drops the filter when this object is destroyed, so it may go before the window does.
  explicit ShownFor(QWidget* window) { window->installEventFilter(this); }
  // Stays at -1 until the window has been shown and then hidden, so a window that never appeared
  // cannot pass for one that stayed up.
  qint64 Milliseconds = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) Clock.start();
    // A hide before the first show is passed over, as the clock is not yet running.
    if (event->type() == QEvent::Hide && Clock.isValid()) Milliseconds = Clock.elapsed();
    // False lets the event go on to the window, which must still act on it.
    return false;
  }

 private:
  QElapsedTimer Clock;
};

TEST_F(DesktopTest, StatusWindowOfAShortJobStaysUpLongEnoughToBeSeen) {
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(1));
  PrintToFile(Dir.filePath("short.pdf"));
  // Created before the click, since showing and hiding both happen inside it.
  ShownFor shown(Status.get());
  bool mainEnabledWhileShown = false;
  OnNewPage = [&] { mainEnabledWhileShown = Main->isEnabled(); };
  Main->BitBtn1->click();
  EXPECT_GE(shown.Milliseconds, PrintingProgress::MinimumShownMs);
  EXPECT_FALSE(mainEnabledWhileShown);
  EXPECT_TRUE(Main->isEnabled());
  // Pending events are handled before the focus is looked at.
  QApplication::processEvents();
  EXPECT_EQ(Main->focusWidget(), Main->InputFilename) << "typing goes on in the path box";
}

// A range, copies or a file chosen for one job never carry over into the next report's dialog;
// the printer chosen does.
TEST_F(DesktopTest, EachJobsPrintDialogStartsAtAllPagesOneCopyAndNoFile) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  OpenWindows();
  Main->show();
  Main->SetReportFile(WriteReport(4));
  const QString ranged = PrintToFile(Dir.filePath("ranged.pdf"), [](QPrinter& printer) {
    printer.setPrintRange(QPrinter::PageRange);
    // Of these, pages 1, 2 and 4 exist in a report of four, which makes the three pages expected
    // below. The three copies add none to the file.
    printer.setPageRanges(QPageRanges::fromString("1-2,4,7"));
    printer.setCopyCount(3);
  });
  Main->BitBtn1->click();
  ASSERT_TRUE(Dialogs->Messages.empty()) << Dialogs->Messages[0].Text.toStdString();
  EXPECT_EQ(PdfPages(ranged), 3) << "a page past the report's end prints nothing";

  const QString next = Dir.filePath("turn13.txt");
  // WriteReport writes turn12.txt again, now with two pages. The copy gives the second report its
  // own name, from which the document name turn13 must follow.
  ASSERT_TRUE(QFile::copy(WriteReport(2), next));
  Main->SetReportFile(next);
  struct Offered {
    QPrinter::PrintRange range;
    int from, to, copies;
    QString file, docName;
    QPrinter::OutputFormat format;
  } offered{};
  Dialogs->PrintAnswer = false;
  // Takes the place of the function left by PrintToFile, which would set a file name again. It
  // only records what the dialog is offered, and as the answer is now no, nothing is printed.
  Dialogs->OnPrint = [&](QPrinter& printer) {
    offered = {printer.printRange(),  printer.fromPage(),       printer.toPage(),
               printer.copyCount(),   printer.outputFileName(), printer.docName(),
               printer.outputFormat()};
  };
  Main->BitBtn1->click();
  EXPECT_EQ(offered.range, QPrinter::AllPages);
  EXPECT_EQ(offered.from, 1);
  EXPECT_EQ(offered.to, 9999) << "what lets the Pages field take entries";
  EXPECT_EQ(offered.copies, 1);
  EXPECT_EQ(offered.file, QString()) << "Qt then names the file after this report";
  EXPECT_EQ(offered.docName, "turn13");
  EXPECT_EQ(offered.format, QPrinter::PdfFormat) << "the PDF entry chosen last stays chosen";
}

// MissingDisplay gives the message to end with, or an empty string if the program can start.
// PlatformToAsk names a platform only where the program has to choose one itself: here that is
// xcb, for a Wayland session without Qt's plugin but with DISPLAY set.
TEST(PlatformChoiceTest, DisplayMissingAndThePlatformAskedFor) {
  const QString none;
  const QString missing =
      "zazovuvivi needs a graphical display; zazovuvivi-render prints without one.";
  struct Case {
    const char* name;
    std::map<QString, QString> env;
    QStringList args;
    bool waylandPlugin;
    QString missing, ask;
  };
  // A platform named by the user outranks the surroundings, and the -platform argument outranks
  // the variable: the last case names xcb without a display, yet nothing is missing, because the
  // argument says offscreen.
  const Case cases[] = {
      {"nothing at all", {}, {}, true, missing, none},
      {"X11", {{"DISPLAY", ":0"}}, {}, true, none, none},
      {"Wayland with Qt's plugin",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
       {},
       true,
       none,
       none},
      {"Wayland without it, XWayland there",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
       {},
       false,
       none,
       "xcb"},
      {"Wayland without it or XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false, none, none},
      {"offscreen needs no display", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, true, none, none},
      {"a platform named is left alone",
       {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
       {},
       false,
       none,
       none},
      {"xcb named without a display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, true, missing, none},
      {"-platform wins",
       {{"QT_QPA_PLATFORM", "xcb"}},
       {"-platform", "offscreen"},
       true,
       none,
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformChoice::Surroundings around;
    // Variables not listed read as an empty QString and the real environment is not consulted, so
    // the result does not depend on the session the tests run in.
    around.Environment = [&c](const char* name) {
      const auto found = c.env.find(QString::fromLatin1(name));
      return found == c.env.end() ? QString() : found->second;
    };
    around.Arguments = QStringList{"zazovuvivi"} + c.args;
    around.WaylandPluginInstalled = [&c] { return c.waylandPlugin; };
    EXPECT_EQ(PlatformChoice::MissingDisplay(around), c.missing);
    EXPECT_EQ(PlatformChoice::PlatformToAsk(around), c.ask);
  }
}

// Where the window system places windows itself, the place saved under X11 is neither applied
// nor replaced by one the program could only have made up.
TEST_F(DesktopTest, WithoutPlaceableWindowsTheSavedPlaceIsNeitherUsedNorOverwritten) {
  Put("[PRINTING_INFORMATION]\r\nPrevFilename=/a.txt\r\nStartXPos=100\r\nStartYPos=200\r\n");
  // Builds the windows anew as on a system that places them itself, which is what the false passed
  // to TForm1 says. The old ones are closed first.
  const auto openUnplaceable = [this] {
    CloseWindows();
    Main = std::make_unique<TForm1>(nullptr, false);
    Form2Window = std::make_unique<TForm2>(Main.get());
    Form3Window = std::make_unique<TForm3>(Main.get());
  };
  openUnplaceable();
  EXPECT_TRUE(Main->PlacementIsCentred());
  Main->show();
  QApplication::processEvents();
  // Gives the window a place that differs from the stored one: a close that saved it would write
  // 300 and 310 over 100 and 200.
  Main->move(300, 310);
  Main->InputFilename->setText("/b.txt");
  EXPECT_TRUE(SendClose(Main.get()));
  EXPECT_EQ(*Contents(),
            "[PRINTING_INFORMATION]\r\nPrevFilename=/b.txt\r\nStartXPos=100\r\nStartYPos=200\r\n");

  // With no place stored before, none may appear: the close writes the path line alone.
  Put("");
  openUnplaceable();
  Main->show();
  EXPECT_TRUE(SendClose(Main.get()));
  EXPECT_EQ(*Contents(), "[PRINTING_INFORMATION]\r\nPrevFilename=\r\n");
}

// Keys act at once: what they start has happened when the key press returns.
TEST_F(DesktopTest, ShortcutsActAtOnce) {
  OpenWindows();
  Main->show();
  // Qt matches shortcuts for the active window only, so the main window is made active before the
  // keys, and again below once the help window has been up.
  QApplication::setActiveWindow(Main.get());
  QApplication::processEvents();
  // No such file exists, so the preview ends at once in a message, and that message is the sign
  // that Alt+V has acted.
  Main->InputFilename->setText(Dir.filePath("absent.txt"));

  QTest::keyClick(Main.get(), Qt::Key_V, Qt::AltModifier);
  ASSERT_EQ(Dialogs->Messages.size(), 1u) << "Alt+V previews without the click animation's wait";
  EXPECT_TRUE(Dialogs->Messages[0].Text.contains("absent.txt"));

  QTest::keyClick(Main.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Dialogs->OpenRequests.size(), 1u) << "Ctrl+O browses";

  QTest::keyClick(Main.get(), Qt::Key_F1);
  EXPECT_TRUE(Form2Window->isVisible()) << "F1 opens the simple instructions";
  Form2Window->hide();

  QApplication::setActiveWindow(Main.get());
  QTest::keyClick(Main.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(Main->isVisible()) << "Ctrl+Q closes the main window";
  EXPECT_TRUE(Contents()) << "as its close box does, saving the settings";
}

TEST(ProcessCaptionTest, GreenReadableOnTheButtonElseTheButtonText) {
  // An unlikely colour, so that getting it back can only mean the fallback was taken.
  const QColor text(1, 2, 3);
  const struct {
    const char* name;
    QColor button;
    bool green;
  } cases[] = {
      {"Qt's light grey keeps the designed green", QColor(0xef, 0xef, 0xef), true},
      {"white", Qt::white, true},
      {"a dark theme gets a light green", QColor(0x35, 0x35, 0x35), true},
      {"black", Qt::black, true},
      {"mid grey: no green is readable", QColor(0x77, 0x77, 0x77), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor chosen = ReadableGreen(c.button, text);
    // Where no green can be read, the text colour comes back unchanged. On 0x77 grey even white
    // reaches a contrast of only about 4.48 and black about 4.69, which leaves no room for a
    // green.
    if (!c.green) {
      EXPECT_EQ(chosen, text);
      continue;
    }
    EXPECT_GT(chosen.green(), chosen.red());
    // Relative luminance as WCAG defines it: each channel is made linear first, then weighted,
    // with green counting most.
    const auto luminance = [](const QColor& colour) {
      const auto f = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * f(colour.redF()) + 0.7152 * f(colour.greenF()) + 0.0722 * f(colour.blueF());
    };
    const double a = luminance(chosen), b = luminance(c.button);
    // The contrast ratio, lighter over darker. For the green (0, 128, 0) on 0xef grey it is 0.913
    // / 0.204, about 4.47: enough here, though it would miss a limit of 4.5.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.45);
  }
  EXPECT_EQ(ReadableGreen(QColor(0xef, 0xef, 0xef), text), QColor(0, 128, 0));
}

TEST_F(DesktopTest, FixedSizeMainWindowOffersNoMaximiseAndComesBackFromOne) {
  OpenWindows();
  EXPECT_FALSE(Main->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Status->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Form2Window->windowFlags() & Qt::WindowMaximizeButtonHint);
  Main->show();
  // Set directly, as a window can be maximised by other means than the button that is not there.
  // It must fall back to its fixed size and stay visible.
  Main->setWindowState(Qt::WindowMaximized);
  QApplication::processEvents();
  EXPECT_FALSE(Main->isMaximized());
  EXPECT_EQ(Main->size(), QSize(433, 105));
  EXPECT_TRUE(Main->isVisible());
}

}  // namespace
