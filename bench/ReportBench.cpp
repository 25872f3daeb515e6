// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The processing run, interpreter and engine together, on devices that cost next to nothing:
// what is timed is reading, cutting into commands and text, measuring and wrapping.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "devices/RecorderDevice.h"
#include "engine/PrintSession.h"
#include "platform/PrintDevice.h"
#include "report/MarkupCheck.h"
#include "tests/support/CountingSink.h"
#include "tests/support/ReportGenerator.h"
#include "tests/support/ScriptedRun.h"

namespace {

// Draws nothing: the run without even the trace's formatting.
class NullDevice : public PrintDevice {
 public:
  int32_t PageWidth() const override { return 4800; }
  int32_t PageHeight() const override { return 6500; }
  void BeginDoc(const std::string&) override {}
  void NewPage() override {}
  void EndDoc() override {}
  void AbortDoc() noexcept override {}
  FontMetrics Metrics(const FontSpec& font) override { return Recorder.Metrics(font); }
  void TextOut(const FontSpec&, const FontMetrics&, int32_t, int32_t, std::string_view) override {}

 private:
  zvtest::CountingStream Unused;
  RecorderDevice Recorder{Unused, 4800, 6500};
};

// Checked: the null device with the markup check listening, its cost beside the plain run's.
enum class Sink { Recorder, Null, Checked };

// One report file per kind, written once for the whole program.
const QString& ReportFile(zvtest::Markup markup) {
  static QTemporaryDir dir;
  static QString files[2];
  QString& path = files[markup == zvtest::Markup::Rich];
  if (path.isEmpty()) {
    path = dir.filePath(markup == zvtest::Markup::Rich ? "rich.txt" : "plain.txt");
    const std::string text = zvtest::MakeReport(4 << 20, markup);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
      path.clear();
  }
  return path;
}

void BM_ProcessingRun(benchmark::State& state, zvtest::Markup markup, Sink sink) {
  const QString& path = ReportFile(markup);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  const int64_t size = QFile(path).size();
  zvtest::CountingStream trace;
  PrintSession session(PrintSession::Quiet());
  const auto device = [sink, &trace]() -> std::unique_ptr<PrintDevice> {
    if (sink == Sink::Recorder) return std::make_unique<RecorderDevice>(trace, 4800, 6500);
    return std::make_unique<NullDevice>();
  };
  for (auto _ : state) {
    zvtest::ScriptedRun run(path, device);
    TMarkupCheck check;
    if (sink == Sink::Checked) run.SetObserver(&check);
    run.ProcessReport(session);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["trace_bytes_per_run"] =
      benchmark::Counter(double(trace.Counts().Bytes) / double(state.iterations()));
}

BENCHMARK_CAPTURE(BM_ProcessingRun, plain_recorder, zvtest::Markup::None, Sink::Recorder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, markup_recorder, zvtest::Markup::Rich, Sink::Recorder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, plain_null, zvtest::Markup::None, Sink::Null)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, markup_null, zvtest::Markup::Rich, Sink::Null)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, markup_checked, zvtest::Markup::Rich, Sink::Checked)
    ->Unit(benchmark::kMillisecond);

}  // namespace
