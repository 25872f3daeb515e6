// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine alone on the recorder: an unbroken word that wraps over many lines and pages must
// cost in proportion to its length.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "devices/RecorderDevice.h"
#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"
#include "tests/support/CountingSink.h"

namespace {

class EngineJob {
 public:
  EngineJob() {
    Session.UseDevice(std::make_unique<RecorderDevice>(Trace, 4800, 6500));
    CustomPrinters::BeginPrintJob();
    CustomPrinters::SetSmallFont();
    CustomPrinters::SetLeftMargin(50);
    CustomPrinters::SetTopMargin(50);
  }
  ~EngineJob() { CustomPrinters::EndPrintJob(); }
  EngineJob(const EngineJob&) = delete;
  EngineJob& operator=(const EngineJob&) = delete;

  // The trace is declared first: the session drops the device that writes to it.
  zvtest::CountingStream Trace;
  PrintSession Session{PrintSession::Quiet()};
};

void BM_PrintWrappedRun(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  std::string run(static_cast<size_t>(length), 'x');
  for (int32_t i = 0; i < length; i += 7) run[static_cast<size_t>(i)] = 'W';
  EngineJob job;
  for (auto _ : state) {
    CustomPrinters::PrintWrappedRun(run.data(), length);
    CustomPrinters::NewLine();
  }
  state.SetComplexityN(length);
  state.SetBytesProcessed(state.iterations() * int64_t(length));
}
BENCHMARK(BM_PrintWrappedRun)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

// The same text as words: the path every report takes, a blank between runs.
void BM_PrintTextWords(benchmark::State& state) {
  const auto length = static_cast<size_t>(state.range(0));
  std::string text;
  while (text.size() < length) text += "orders were given to hold #3 ";
  text.resize(length);
  EngineJob job;
  for (auto _ : state) {
    CustomPrinters::PrintText(text);
    CustomPrinters::NewLine();
  }
  state.SetComplexityN(int64_t(length));
  state.SetBytesProcessed(state.iterations() * int64_t(length));
}
BENCHMARK(BM_PrintTextWords)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity();

}  // namespace
