// The processing run, interpreter and engine together, on devices that cost next to nothing:
// what is timed is reading, cutting into commands and text, measuring and wrapping.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/PrintDevice.h"
#include "platform/devices/RecorderDevice.h"
#include "report/ReportProcessor.h"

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
  zvbench::CountingStream Unused;
  RecorderDevice Recorder{Unused, 4800, 6500};
};

enum class Sink { Recorder, Null };

class BenchRun : public TReportProcessor {
 public:
  BenchRun(QString fileName, Sink sink, std::ostream& trace)
      : FileName(std::move(fileName)), Kind(sink), Trace(trace) {}

 protected:
  QString ReportFileName() const override { return FileName; }
  bool RunPrintDialog() override {
    if (Kind == Sink::Recorder)
      Printer()->SetDevice(std::make_unique<RecorderDevice>(Trace, 4800, 6500));
    else
      Printer()->SetDevice(std::make_unique<NullDevice>());
    return true;
  }
  void ShowMessage(const QString&) override {}

 private:
  QString FileName;
  Sink Kind;
  std::ostream& Trace;
};

// One report file per kind, written once for the whole program.
const QString& ReportFile(zvbench::Markup markup) {
  static QTemporaryDir dir;
  static QString files[2];
  QString& path = files[markup == zvbench::Markup::Rich];
  if (path.isEmpty()) {
    path = dir.filePath(markup == zvbench::Markup::Rich ? "rich.txt" : "plain.txt");
    const std::string text = zvbench::MakeReport(4 << 20, markup);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
      path.clear();
  }
  return path;
}

void BM_ProcessingRun(benchmark::State& state, zvbench::Markup markup, Sink sink) {
  const QString& path = ReportFile(markup);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  const int64_t size = QFile(path).size();
  zvbench::QuietPrinter();
  zvbench::CountingStream trace;
  for (auto _ : state) {
    BenchRun run(path, sink, trace);
    run.BitBtn1Click();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["trace_bytes_per_run"] =
      benchmark::Counter(double(trace.Count()) / double(state.iterations()));
  zvbench::ReleasePrinter();
}

BENCHMARK_CAPTURE(BM_ProcessingRun, plain_recorder, zvbench::Markup::None, Sink::Recorder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, markup_recorder, zvbench::Markup::Rich, Sink::Recorder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, plain_null, zvbench::Markup::None, Sink::Null)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessingRun, markup_null, zvbench::Markup::Rich, Sink::Null)
    ->Unit(benchmark::kMillisecond);

}  // namespace
