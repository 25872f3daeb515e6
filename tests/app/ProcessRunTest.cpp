#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "engine/CustomPrinters.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/RecorderDevice.h"
#include "tests/support/FakeDialogs.h"

namespace {

// What the windows looked like each time the job drew something.
struct WindowState {
  bool mainEnabled;
  bool statusVisible;
  QString label;
  bool operator<(const WindowState& o) const {
    return std::tie(mainEnabled, statusVisible, label) <
           std::tie(o.mainEnabled, o.statusVisible, o.label);
  }
  bool operator==(const WindowState&) const = default;
};

// A recorder that also notes the windows' state at every page and piece of text.
class WatchingDevice : public RecorderDevice {
 public:
  WatchingDevice(std::ostream& out, std::set<WindowState>& seen)
      : RecorderDevice(out, 4800, 6500), Seen(seen) {}
  void NewPage() override {
    RecorderDevice::NewPage();
    Note();
  }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    RecorderDevice::TextOut(font, metrics, x, y, bytes);
    Note();
  }

 private:
  void Note() {
    Seen.insert(
        {Form1->isEnabled(), PrintingStatusForm->isVisible(), PrintingStatusForm->Label1->text()});
  }
  std::set<WindowState>& Seen;
};

class ProcessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TIniFile::SetSettingsFolder(dir.path());
    dialogs = FakeDialogs::Install();
    dialogs->PrintAnswer = true;
    SetSleepFunction([](uint32_t) {});
    form1 = std::make_unique<TForm1>();
    status = std::make_unique<TPrintingStatusForm>(form1.get());
    form2 = std::make_unique<TForm2>();
    form3 = std::make_unique<TForm3>();
    form1->DeviceForPrinter = [this](const QPrinter&) -> std::unique_ptr<PrintDevice> {
      return std::make_unique<WatchingDevice>(trace, seen);
    };
    form1->show();
  }
  void TearDown() override {
    form3.reset();
    form2.reset();
    status.reset();
    form1.reset();
    Printer()->SetDevice(nullptr);
    SetSleepFunction(nullptr);
    Application()->SetDialogs(nullptr);
  }
  QString WriteReport(const QByteArray& bytes) {
    const QString path = dir.filePath("report.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
  FakeDialogs* dialogs = nullptr;
  std::ostringstream trace;
  std::set<WindowState> seen;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TPrintingStatusForm> status;
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm3> form3;
};

TEST_F(ProcessRunTest, StatusWindowCountsPagesWhileTheMainWindowIsDisabled) {
  form1->InputFilename->setText(WriteReport(
      "From: gm@example.org\r\nSubject: turn 12\r\n\r\n<STARTREP>one<P>two<P>three<P>four\r\n"));
  form1->BitBtn1->click();

  const std::set<WindowState> expected = {
      {false, true, "Printing Page 1..."},
      {false, true, "Printing Page 2..."},
      {false, true, "Printing Page 3..."},
  };
  // The first page break that text carries out stays on page 1.
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(form1->isEnabled());
  EXPECT_FALSE(status->isVisible());
  EXPECT_EQ(status->Label1->text(), "Printing Page");
  EXPECT_TRUE(dialogs->Messages.empty());
  EXPECT_NE(trace.str().find("text 50 50 7 regular \"four\""), std::string::npos) << trace.str();
}

TEST_F(ProcessRunTest, RefusedRunsShowTheirMessageAndPrintNothing) {
  struct Case {
    const char* name;
    QString path;  // "" leaves the edit box empty
    QString message;
    DialogSeam::Icon icon;
  };
  const Case cases[] = {
      {"no name", "", "You have not assigned a filename!", DialogSeam::Icon::None},
      {"missing file", dir.filePath("absent.txt"), "File not found.", DialogSeam::Icon::Error},
      {"no marker", WriteReport("STARTREP at the start only\r\n"),
       "I'm sorry but the file you have selected appears to be corrupt.  Please contact your GM "
       "to get a new copy of the item.",
       DialogSeam::Icon::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->Messages.clear();
    form1->InputFilename->setText(c.path);
    form1->BitBtn1->click();
    ASSERT_EQ(dialogs->Messages.size(), 1u);
    EXPECT_EQ(dialogs->Messages[0].Text, c.message);
    EXPECT_EQ(dialogs->Messages[0].Caption, Application()->Title);
    EXPECT_EQ(dialogs->Messages[0].Kind, c.icon);
    EXPECT_EQ(dialogs->PrintDialogs, 0);
    EXPECT_TRUE(form1->isEnabled());
  }
  EXPECT_TRUE(trace.str().empty());
}

}  // namespace
