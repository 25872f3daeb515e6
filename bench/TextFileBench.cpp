// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a report line by line, the first thing every run does twice (once for the marker).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "reading/TextFile.h"
#include "tests/support/ReportGenerator.h"

namespace {

// Writes one generated report of about 16 MiB to a temporary folder, then times opening, reading
// to the end and closing it, for each of the two line endings.
void BM_TextFileReadLn(benchmark::State& state, const char* lineEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.txt");
  const std::string text = zvtest::MakeReport(16 << 20, zvtest::Markup::Rich, lineEnd);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  // Closing flushes what QFile still buffers; without it the timed reads could miss the report's
  // end.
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
  // The count runs on over all iterations, so it is divided by them: 10 passes over 1,000 lines
  // count 10,000 and show 1,000.
  state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_TextFileReadLn, crlf, "\r\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextFileReadLn, lf, "\n")->Unit(benchmark::kMillisecond);

}  // namespace
