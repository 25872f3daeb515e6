// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/MessageChooser.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "devices/DeviceForPrinter.h"
#include "devices/RecorderDevice.h"
#include "engine/CustomPrinters.h"
#include "platform/Errors.h"
#include "platform/Printer.h"
#include "platform/shell/IniFile.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

// What the windows looked like each time the job drew something.
struct WindowState {
  // Together the three members make one entry of the set in the fixture; text drawn twice on the
  // same page in the same window state counts once.
  bool mainEnabled;
  bool statusVisible;
  QString label;
  // std::set needs a strict ordering to sort and to drop duplicates. std::tie compares member by
  // member in the order listed, so the label decides only when both flags agree.
  bool operator<(const WindowState& o) const {
    return std::tie(mainEnabled, statusVisible, label) <
           std::tie(o.mainEnabled, o.statusVisible, o.label);
  }
  // Comparing two sets with EXPECT_EQ uses this equality on their elements, not the ordering
  // above.
  bool operator==(const WindowState&) const = default;
};

class ProcessRunTest : public zvtest::PrintingWindowsTest {
 protected:
  void SetUp() override {
    PrintingWindowsTest::SetUp();
    // The windows' state at every page and piece of text.
    PrepareDevice = [this](zvtest::FaultyDevice& device) {
      // The callback runs inside the job, before the click that started it returns, which is the
      // only time the disabled main window and the visible status window can be observed.
      device.AfterEachCall([this](zvtest::FaultyDevice::Call call) {
        // Device calls of other kinds leave no entry, so an expected set lists only what the user
        // sees while a page starts or text is drawn.
        if (call != zvtest::FaultyDevice::Call::NewPage &&
            call != zvtest::FaultyDevice::Call::TextOut)
          return;
        seen.insert({Form1->isEnabled(), PrintingStatusForm->isVisible(),
                     PrintingStatusForm->Label1->text()});
      });
    };
  }

  // Nothing clears this set within a test, so it gathers the states of every job the test runs.
  // GoogleTest builds a new fixture for each test, so it starts empty.
  std::set<WindowState> seen;
};

TEST_F(ProcessRunTest, StatusWindowCountsPagesWhileTheMainWindowIsDisabled) {
  Main->InputFilename->setText(WriteReport(
      "From: gm@example.org\r\nSubject: turn 12\r\n\r\n<STARTREP>one<P>two<P>three<P>four\r\n"));
  // click() runs the whole job before it returns, so the checks below see the windows as the job
  // left them.
  Main->BitBtn1->click();

  // "one" and "two" share page 1, "three" is on page 2 and "four" on page 3, so four pieces give
  // three labels. Comparing whole sets also fails on an extra state, such as a single draw with
  // the main window still enabled.
  const std::set<WindowState> expected = {
      {false, true, "Printing Page 1..."},
      {false, true, "Printing Page 2..."},
      {false, true, "Printing Page 3..."},
  };
  // The first page break that text carries out stays on page 1.
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(Main->isEnabled());
  EXPECT_FALSE(Status->isVisible());
  EXPECT_EQ(Status->Label1->text(), "Printing Page");
  EXPECT_TRUE(Dialogs->Messages.empty());
  // The text after the last break must reach the device; the page labels alone would not show
  // that.
  EXPECT_NE(Trace.str().find("text 50 50 7 regular \"four\""), std::string::npos) << Trace.str();
}

TEST_F(ProcessRunTest, RefusedRunsShowTheirMessageAndPrintNothing) {
  struct Case {
    const char* name;
    QString path;  // "" leaves the edit box empty
    QString message;
    DialogSeam::Icon icon;
  };
  // The reports are written while this array is built, before the first click, so each needs a
  // file name of its own. The NUL is appended as a separate character because a string literal
  // converted to QByteArray ends at its first NUL.
  const Case cases[] = {
      {"no name", "", "You have not assigned a filename!", DialogSeam::Icon::None},
      {"missing file", Dir.filePath("absent.txt"), Dir.filePath("absent.txt") + ": File not found.",
       DialogSeam::Icon::Error},
      {"e-mail without plain text",
       WriteReport("MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n<p><STARTREP>x</p>\r\n",
                   QStringLiteral("report.eml")),
       "This e-mail has no plain-text part. Ask your GM to send the report as plain text.",
       DialogSeam::Icon::None},
      {"empty file", WriteReport("", QStringLiteral("empty.txt")),
       "The file " + Dir.filePath("empty.txt") + " is empty.", DialogSeam::Icon::None},
      {"a NUL byte", WriteReport(QByteArray("Subject: turn") + '\0' + "\r\n", "nul.txt"),
       Dir.filePath("nul.txt") + " is not a text file. Save the e-mail as text and open that file.",
       DialogSeam::Icon::None},
      {"a PDF", WriteReport("%PDF-1.4\n%\xE2\xE3\n", QStringLiteral("turn.pdf")),
       Dir.filePath("turn.pdf") +
           " is not a text file. Save the e-mail as text and open that file.",
       DialogSeam::Icon::None},
      {"a folder", Dir.path(), Dir.path() + " is a folder, not a report file.",
       DialogSeam::Icon::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the count of one below would include the messages of earlier cases.
    Dialogs->Messages.clear();
    Main->InputFilename->setText(c.path);
    Main->BitBtn1->click();
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Text, c.message);
    EXPECT_EQ(Dialogs->Messages[0].Caption, Application()->Title);
    EXPECT_EQ(Dialogs->Messages[0].Kind, c.icon);
    // The counter is not reset in this loop, so zero here means that no case so far got as far as
    // the print dialog.
    EXPECT_EQ(Dialogs->PrintDialogs, 0);
    EXPECT_TRUE(Main->isEnabled());
  }
  EXPECT_TRUE(Trace.str().empty());
}

// An output refused or failing before the job begins: the error box, with the output's own
// reason, and nothing printed.
TEST_F(ProcessRunTest, OutputRefusedOrFailingShowsTheErrorBox) {
  Main->InputFilename->setText(WriteReport("<STARTREP>text\r\n"));
  struct Case {
    const char* name;
    std::function<void()> raise;
    QString message;
  };
  // The thrown texts have no full stop and the expected ones do: "Printer office not found" must
  // appear in the box as "Printer office not found."
  const Case cases[] = {
      {"refused", [] { throw EOutputRefused("The output is the report itself"); },
       "The output is the report itself."},
      {"failing", [] { throw EPrinter("Printer office not found"); }, "Printer office not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialogs->Messages.clear();
    // Stands in for the making of the device, so the exception comes after the report was accepted
    // but before anything is drawn. Both raise functions throw, so the return only satisfies the
    // signature.
    Main->DeviceForPrinter = [&c](const QPrinter&) -> std::unique_ptr<PrintDevice> {
      c.raise();
      return nullptr;
    };
    Main->BitBtn1->click();
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Text, c.message);
    EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
    // The exception path must also give the main window back and leave no status window behind.
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_FALSE(Status->isVisible());
  }
  EXPECT_TRUE(Trace.str().empty());
}

// A mailbox with two reports asks which to print before the print dialog: newest first and
// selected; the older one can be chosen, and Escape prints nothing.
TEST_F(ProcessRunTest, MailboxChooserPicksTheReportToPrint) {
  const struct {
    const char* Name;
    std::vector<Qt::Key> Keys;
    const char* Printed;  // a word of the report printed; null: nothing
  } cases[] = {
      {"the newest by Enter", {Qt::Key_Return}, "Royale"},
      {"the older one", {Qt::Key_Down, Qt::Key_Return}, "M\\xfcnchen"},
      {"cancelled", {Qt::Key_Escape}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Trace.str({});
    Dialogs->PrintDialogs = 0;
    Main->InputFilename->setText(QStringLiteral(MAIL_FIXTURES "/mailbox.mbox"));
    QStringList rows;
    QString selected;
    // The timer has to be set before the click, because the click does not return while the modal
    // chooser is open; the timer fires in the chooser's own event loop. The locals captured by
    // reference live until then. A failed ASSERT leaves only this lambda, and the empty rows then
    // fail the check after the click.
    QTimer::singleShot(0, [&] {
      auto* chooser = qobject_cast<TMessageChooser*>(QApplication::activeModalWidget());
      ASSERT_TRUE(chooser);
      for (int i = 0; i < chooser->List->topLevelItemCount(); ++i)
        rows << chooser->List->topLevelItem(i)->text(2);
      // Rows and selection are read before any key is sent, since Return or Escape closes the
      // chooser.
      selected = chooser->List->currentItem()->text(2);
      for (const Qt::Key key : c.Keys) QTest::keyClick(chooser->List, key);
    });
    Main->BitBtn1->click();
    EXPECT_EQ(rows, (QStringList{"Turn 4", "Turn 3"}));
    EXPECT_EQ(selected, "Turn 4");
    EXPECT_TRUE(Dialogs->Messages.empty());
    // Cancelling the chooser must end the run before the print dialog comes up, hence zero for
    // that case.
    EXPECT_EQ(Dialogs->PrintDialogs, c.Printed ? 1 : 0);
    if (c.Printed) {
      // The doubled backslash in "M\\xfcnchen" makes the search look for a backslash followed by
      // xfc, the escaped form in which the trace writes that letter, not for the letter itself.
      EXPECT_NE(Trace.str().find(c.Printed), std::string::npos) << Trace.str();
    } else {
      EXPECT_TRUE(Trace.str().empty());
    }
    EXPECT_TRUE(Main->isEnabled());
  }
}

// Print to file goes through the same output rules as the renderer: it never writes over the
// report, nor through another user's link, and a full disk is named.
TEST_F(ProcessRunTest, PrintToFileNeverDestroys) {
  // Uses the program's own device function, so output really goes to files and the checks read
  // those files instead of the trace.
  Main->DeviceForPrinter = [](const QPrinter& printer) { return ::DeviceForPrinter(printer); };
  const QByteArray reportBytes = "x <STARTREP>\r\nA short report.\r\n";
  const QString report = WriteReport(reportBytes);
  struct Case {
    const char* Name;
    // Called only after the check for the superuser, so a skipped case creates no folder, link or
    // device node.
    std::function<QString()> Make;  // the file the dialog prints to
    QString Message;                // empty: printed
    bool NeedsRoot = false;
  };
  const QString shared = Dir.filePath(QStringLiteral("shared"));
  const QString full = Dir.filePath(QStringLiteral("full"));
  const Case cases[] = {
      {"the report itself", [&] { return report; },
       "Writing to " + report + " would destroy the report " + report +
           ". Give the output another name."},
      {"another user's link in a sticky shared folder",
       [&] {
         EXPECT_TRUE(QDir().mkdir(shared));
         ::chmod(QFile::encodeName(shared).constData(), 01777);
         const QByteArray link = QFile::encodeName(shared + QStringLiteral("/turn.pdf"));
         EXPECT_EQ(::symlink(QFile::encodeName(report).constData(), link.constData()), 0);
         // lchown changes the owner of the link itself; chown would follow it and give away the
         // report. Giving a file to another user needs the superuser.
         EXPECT_EQ(::lchown(link.constData(), 65534, 65534), 0);
         return shared + QStringLiteral("/turn.pdf");
       },
       shared + "/turn.pdf is a link that another user made in a shared folder, so it is not "
                "followed. Give the PDF another name.",
       true},
      {"a private full device",
       [&] {
         // On Linux, character device 1, 7 refuses every write with "no space left", which gives a
         // full disk without filling one. Making the node needs the superuser.
         EXPECT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, ::makedev(1, 7)),
                   0);
         return full;
       },
       "No space left on the disk for " + full + ".", true},
      {"a new name", [&] { return Dir.filePath(QStringLiteral("turn.pdf")); }, QString()},
  };
  // Skipped cases are collected because GTEST_SKIP returns from the test at once, and the cases
  // after them, such as the new name, would not run.
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && ::geteuid() != 0) {
      skipped << QString::fromUtf8(c.Name);
      continue;
    }
    Dialogs->Messages.clear();
    const QString target = c.Make();
    // Plays the user choosing a file in the print dialog. The target is copied because the
    // callback outlives this pass of the loop. The format is set outright since a name such as
    // "full" has no .pdf ending to choose it by.
    Dialogs->OnPrint = [target](QPrinter& printer) {
      printer.setOutputFileName(target);
      printer.setOutputFormat(QPrinter::PdfFormat);
    };
    Main->InputFilename->setText(report);
    Main->BitBtn1->click();
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(Dialogs->Messages.empty());
      QFile pdf(target);
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
      EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    } else {
      ASSERT_EQ(Dialogs->Messages.size(), 1u);
      EXPECT_EQ(Dialogs->Messages[0].Text, c.Message);
      EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
    }
    // Read back after every case, not just the first: the link also leads to the report, so
    // following it would show here as changed bytes.
    QFile kept(report);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), reportBytes);
    EXPECT_TRUE(Main->isEnabled());
  }
  // Names starting with a dot are taken as leftover temporary files; refused and failed outputs
  // must leave none, just like the successful one.
  const QStringList hidden = QDir(Dir.path())
                                 .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                                 .filter(QRegularExpression("^\\."));
  EXPECT_TRUE(hidden.isEmpty()) << "temporary files left: " << hidden.join(' ').toStdString();
  // Comes last so that all checks on the cases that did run are made before the test is marked as
  // skipped.
  if (!skipped.isEmpty())
    GTEST_SKIP() << "these cases need the superuser: " << skipped.join(", ").toStdString();
}

}  // namespace

namespace {

TEST_F(ProcessRunTest, TypedPathFormsPrintTheFileTheyMean) {
  const QString path = WriteReport("Subject: turn 12\r\n\r\n<STARTREP>typed\r\n");
  const QString cases[] = {
      "  " + path + " ",
      QUrl::fromLocalFile(path).toString(),
  };
  for (const QString& typed : cases) {
    SCOPED_TRACE(typed.toStdString());
    // Otherwise the second form could pass on the text that the first one printed.
    Trace.str("");
    Main->InputFilename->setText(typed);
    Main->BitBtn1->click();
    EXPECT_TRUE(Dialogs->Messages.empty());
    EXPECT_NE(Trace.str().find("\"typed\""), std::string::npos) << Trace.str();
  }
}

}  // namespace
