// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "devices/RecorderDevice.h"
#include "engine/PrintSession.h"
#include "platform/shell/IniFile.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ReportFile.h"
#include "tests/support/TestDevices.h"

namespace zvtest {

// The program's four windows as start-up creates them, over a settings folder of the test's own
// and with the dialogs answered by the test. OpenWindows() runs after the test has prepared what
// the main window reads at creation.
class ProgramWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    TIniFile::SetSettingsFolder(Dir.path());
    Dialogs = FakeDialogs::Install();
    Application()->Title = "Vuzavuro Diri Dovuv";
  }
  void TearDown() override {
    CloseWindows();
    Session.reset();
    Application()->SetDialogs(nullptr);
    TIniFile::SetSettingsFolder(QString());
  }

  // Print jobs without the pause at each page's end; before OpenWindows.
  void PrintWithoutPauses() {
    Session.emplace(PrintSession::Hooks{nullptr, [](uint32_t) {}, {}});
  }

  void OpenWindows() {
    Main = std::make_unique<TForm1>();
    Main->PrintersSetUp = [] { return true; };
    Status =
        std::make_unique<TPrintingStatusForm>(Main.get(), [this] { return Main->CancelJob(); });
    Main->ShowProgressIn(Status.get());
    Form2Window = std::make_unique<TForm2>(Main.get());
    Form3Window = std::make_unique<TForm3>(Main.get());
  }
  // The settings file in the test's folder: put in place before OpenWindows, read after a close.
  void Put(const QByteArray& bytes) {
    QFile f(Dir.filePath("KRB-PlayByMail.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  std::optional<QByteArray> Contents() {
    QFile f(Dir.filePath("KRB-PlayByMail.INI"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
  }

  void CloseWindows() {
    Form3Window.reset();
    Form2Window.reset();
    Status.reset();
    Main.reset();
  }

  std::optional<PrintSession> Session;
  QTemporaryDir Dir;
  FakeDialogs* Dialogs = nullptr;
  std::unique_ptr<TForm1> Main;
  std::unique_ptr<TPrintingStatusForm> Status;
  std::unique_ptr<TForm2> Form2Window;
  std::unique_ptr<TForm3> Form3Window;
};

// The windows open and shown, as a user finds them before pressing Process or Preview: the print
// dialog answered yes, no pause at a page's end, and each job drawn by a recorder into Trace,
// behind a FaultyDevice that PrepareDevice sets up for each job.
class PrintingWindowsTest : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    Dialogs->PrintAnswer = true;
    PrintWithoutPauses();
    OpenWindows();
    Main->DeviceForPrinter = [this](const QPrinter&) -> std::unique_ptr<PrintDevice> {
      auto device =
          std::make_unique<FaultyDevice>(std::make_unique<RecorderDevice>(Trace, 4800, 6500));
      if (PrepareDevice) PrepareDevice(*device);
      return device;
    };
    Main->show();
  }

  // A report in the test's folder.
  QString WriteReport(QByteArrayView bytes, const QString& name = QStringLiteral("report.txt")) {
    return zvtest::WriteReport(Dir.filePath(name), bytes);
  }

  std::function<void(FaultyDevice&)> PrepareDevice;
  std::ostringstream Trace;
};

}  // namespace zvtest
