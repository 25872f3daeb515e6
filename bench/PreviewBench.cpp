// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a long report, from the file to the first page on screen: the processing run
// on our PDF device without the page pause, Poppler reading the document back, and the first
// page drawn at screen resolution. The goal for a 200-page report is under a second; the other
// pages are drawn only when they are turned to, each as "later page" measures.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "app/windows/PreviewDocument.h"
#include "tests/support/ReportGenerator.h"

namespace {

// About 200 pages of the made-up report with markup.
constexpr size_t ReportBytes = 800 << 10;
constexpr double ScreenDpi = 96;

const QString& LongReport() {
  static QTemporaryDir dir;
  static QString path;
  if (path.isEmpty()) {
    path = dir.filePath("long.txt");
    const std::string text = zvtest::MakeReport(ReportBytes, zvtest::Markup::Rich);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
      path.clear();
  }
  return path;
}

void BM_PreviewFirstPage(benchmark::State& state) {
  const QString& path = LongReport();
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  int pages = 0;
  for (auto _ : state) {
    PreviewDocument doc;
    const RunResult result = doc.Lay(path, PaperLayout::A4());
    if (result.End != RunEnd::Printed) {
      state.SkipWithError(result.Message.toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc.Render(0, ScreenDpi));
    pages = doc.PageCount();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_PreviewLaterPage(benchmark::State& state) {
  const QString& path = LongReport();
  PreviewDocument doc;
  if (path.isEmpty() || doc.Lay(path, PaperLayout::A4()).End != RunEnd::Printed) {
    state.SkipWithError("cannot lay out the report");
    return;
  }
  int page = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.Render(page, ScreenDpi));
    page = (page + 37) % doc.PageCount();
  }
}
BENCHMARK(BM_PreviewLaterPage)->Unit(benchmark::kMillisecond);

}  // namespace
