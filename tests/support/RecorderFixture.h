// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fixture that prints to the recorder: the print job's trace comes back as lines, the pauses
// and the window hooks are logged instead of carried out.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/RecorderDevice.h"
#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"
#include "platform/Printer.h"
#include "tests/support/TestDevices.h"

namespace zvtest {

using Lines = std::vector<std::string>;

// Logs each hook as one entry: "status TEXT", "show status", "hide status", "disable main",
// "enable main".
class WindowsLog : public CustomPrinters::ProgressDisplay {
 public:
  Lines Calls;
  void SetStatusText(const std::string& text) override { Calls.push_back("status " + text); }
  void ShowStatus() override { Calls.push_back("show status"); }
  void HideStatus() override { Calls.push_back("hide status"); }
  void DisableMainWindow() override { Calls.push_back("disable main"); }
  void EnableMainWindow() override { Calls.push_back("enable main"); }
};

inline Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Equal line lists, or a failure that shows both sides one line at a time with the first
// difference marked.
inline ::testing::AssertionResult SameLines(const Lines& actual, const Lines& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
    ++first;
  failure << "first difference at line " << first + 1 << "\n  actual (" << actual.size()
          << " lines):\n";
  for (size_t i = 0; i < actual.size(); ++i)
    failure << (i == first ? "  > " : "    ") << actual[i] << "\n";
  failure << "  expected (" << expected.size() << " lines):\n";
  for (size_t i = 0; i < expected.size(); ++i)
    failure << (i == first ? "  > " : "    ") << expected[i] << "\n";
  return failure;
}

class RecorderFixture : public ::testing::Test {
 protected:
  // At 600 dpi; 6500 makes a layout unit exactly 2.5 device units, so NewLine moves 90.
  static constexpr int32_t DefaultPageWidth = 4800;
  static constexpr int32_t DefaultPageHeight = 6500;

  void SetUp() override {
    PrintSession::Hooks hooks = PrintSession::Quiet(&Windows);
    hooks.Sleep = [this](uint32_t ms) { Sleeps.push_back(ms); };
    OpenSession.emplace(std::move(hooks));
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
  }

  void TearDown() override { OpenSession.reset(); }

  // A fresh recorder with an empty trace; only between jobs.
  void UseRecorder(
      int32_t pageWidth, int32_t pageHeight,
      std::map<int, RecorderDevice::FixedSize> sizes = RecorderDevice::DefaultSizes()) {
    OpenSession->UseDevice(nullptr);
    Out.str({});
    Out.clear();
    Recorder = std::make_unique<FaultyDevice>(
        std::make_unique<RecorderDevice>(Out, pageWidth, pageHeight, std::move(sizes)));
    OpenSession->UseDevice(LendRecorder());
  }

  // The recorder, with the faults a test may give it.
  FaultyDevice& Device() { return *Recorder; }
  // The recorder for a run's print dialog to choose; the fixture keeps it and its trace.
  std::unique_ptr<PrintDevice> LendRecorder() { return std::make_unique<LentDevice>(*Recorder); }

  PrintSession& Session() { return *OpenSession; }
  CustomPrinters::EngineState& State() { return OpenSession->State(); }

  // Every line written so far.
  Lines Trace() const { return SplitLines(Out.str()); }

  // The trace without its "job" and "font" lines: what was drawn, the pages and the end.
  Lines Drawn() const {
    Lines drawn;
    for (auto& line : Trace())
      if (line.rfind("job ", 0) != 0 && line.rfind("font ", 0) != 0) drawn.push_back(line);
    return drawn;
  }

  // BeginPrintJob followed by what the processing run does next: 7 point, margins of 50.
  void BeginJobAsRun(int32_t margin = 50) {
    CustomPrinters::BeginPrintJob();
    CustomPrinters::SetSmallFont();
    CustomPrinters::SetLeftMargin(margin);
    CustomPrinters::SetTopMargin(margin);
  }

  WindowsLog Windows;
  std::vector<uint32_t> Sleeps;

 private:
  std::ostringstream Out;
  std::unique_ptr<FaultyDevice> Recorder;
  std::optional<PrintSession> OpenSession;
};

}  // namespace zvtest
