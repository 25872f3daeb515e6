// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed costs of a PDF run that lie in its fonts, each on its own: fontconfig setting itself
// up and matching "Courier New" (once per process, unless remembered), and a face's program subset
// and compressed (once per document).

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/FontMatch.h"
#include "pdf/PdfWriter.h"
#include "pdf/TrueTypeFont.h"

namespace {

void BM_FontconfigSetUp(benchmark::State& state) {
  for (auto _ : state) {
    FcFini();
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Courier New"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    benchmark::DoNotOptimize(found);
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(pattern);
  }
  state.SetLabel("per process");
}
BENCHMARK(BM_FontconfigSetUp)->Unit(benchmark::kMillisecond);

// What a run pays instead while the configuration stays as it was: the remembered match read
// back and every file and folder it was made from looked at.
void BM_RememberedFontMatch(benchmark::State& state) {
  MatchFont("Courier New", false);
  for (auto _ : state) benchmark::DoNotOptimize(MatchFont("Courier New", false));
  state.SetLabel("per process");
}
BENCHMARK(BM_RememberedFontMatch)->Unit(benchmark::kMillisecond);

// A one-line report's glyphs, and every printable character of the code page.
void BM_SubsetAndCompress(benchmark::State& state) {
  const auto font = TrueTypeFont::Find("Courier New", false);
  const std::string shown = state.range(0) == 0 ? std::string("Report One line.") : [] {
    std::string all;
    for (int b = 0x20; b < 0x100; ++b) all.push_back(char(b));
    return all;
  }();
  std::vector<uint16_t> glyphs{0};
  for (const char c : shown) glyphs.push_back(font->Glyphs()[uint8_t(c)]);
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  size_t bytes = 0;
  // At the level and with the one compressor a document uses for all its streams.
  PdfDeflater deflater(1);
  for (auto _ : state) bytes = deflater.Deflate(font->Subset(glyphs)).size();
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["bytes"] = double(bytes);
  state.SetLabel("per face and document");
}
BENCHMARK(BM_SubsetAndCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
