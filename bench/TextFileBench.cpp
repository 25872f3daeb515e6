// Reading a report line by line, the first thing every run does twice (once for the marker).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/TextFile.h"

namespace {

void BM_TextFileReadLn(benchmark::State& state, const char* lineEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.txt");
  std::string text = zvbench::MakeReport(16 << 20, zvbench::Markup::Rich);
  if (std::string(lineEnd) == "\n") {
    std::string lf;
    lf.reserve(text.size());
    for (char c : text)
      if (c != '\r') lf += c;
    text.swap(lf);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  file.close();

  size_t lines = 0;
  for (auto _ : state) {
    TTextFile report(path);
    std::string line;
    while (!report.Eof()) {
      report.ReadLn(line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    report.Close();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
  state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_TextFileReadLn, crlf, "\r\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextFileReadLn, lf, "\n")->Unit(benchmark::kMillisecond);

}  // namespace
