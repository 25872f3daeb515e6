// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pages into a PDF file through the engine, as the renderer writes them: the cost here is
// the PDF device's drawing and the file it writes.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "devices/PdfDevice.h"
#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"

namespace {

enum class Styling { Plain, Mixed };

void BM_PdfPages(benchmark::State& state, Styling styling) {
  const auto pages = static_cast<int32_t>(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath("pages.pdf");
  const std::string words =
      "fleet arrives at sector 7 with three cruisers and two scouts; orders were given to hold "
      "the planet until turn twelve, supplies fell by 12% while output rose #40";

  PrintSession session(PrintSession::Quiet());
  session.UseDevice(std::make_unique<PdfDevice>(path));
  int64_t printed = 0;
  for (auto _ : state) {
    CustomPrinters::BeginPrintJob();
    CustomPrinters::SetSmallFont();
    CustomPrinters::SetLeftMargin(50);
    CustomPrinters::SetTopMargin(50);
    for (int line = 0; session.State().PageNumber <= pages; ++line) {
      if (styling == Styling::Mixed) {
        // A face change every few words, the worst a report does.
        switch (line % 4) {
          case 0:
            CustomPrinters::SetBold();
            break;
          case 1:
            CustomPrinters::SetSmallFont();
            CustomPrinters::UnderlineOn();
            break;
          case 2:
            CustomPrinters::SetNormalFont();
            break;
          default:
            CustomPrinters::SetSmallFont();
        }
      }
      CustomPrinters::PrintText(words);
      CustomPrinters::NewLine();
    }
    printed += session.State().PageNumber;
    CustomPrinters::EndPrintJob();
  }
  state.SetItemsProcessed(printed);
  state.counters["pdf_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK_CAPTURE(BM_PdfPages, plain, Styling::Plain)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfPages, mixed, Styling::Mixed)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
