// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zlib's streaming deflate against libdeflate's whole-buffer one at each level, on the two kinds
// of stream a PDF run compresses: a page of text and a subset font program. The rate is of the
// input; the "ratio" counter is output over input.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PdfPageText.h"
#include "pdf/TrueTypeFont.h"
#include "tests/support/ReportGenerator.h"

namespace {

// A full page of 10 point words, a word to a run, as the PDF device writes it for a report
// like zv-make-report's.
std::string PageContent() {
  const auto font = TrueTypeFont::Find("Courier New", false);
  const std::string text = zvtest::MakeReport(6000, zvtest::Markup::None, "\n");
  PdfPageText page;
  page.Begin(12, 830);
  page.SelectFont(1, 83, 0);
  const GlyphCodes codes(font->Glyphs());
  int64_t x = 0, y = 100;
  size_t word = text.find("follows\n") + 8;
  for (size_t at = word; at < text.size(); ++at) {
    const char c = text[at];
    if (c != ' ' && c != '\n') continue;
    page.Show(x, y, codes, std::string_view(text).substr(word, at - word));
    x += int64_t(at - word + 1) * 50;
    word = at + 1;
    if (c == '\n') x = 0, y += 90;
  }
  return page.End();
}

std::string FontProgram() {
  const auto font = TrueTypeFont::Find("Courier New", false);
  std::vector<uint16_t> glyphs{0};
  for (int b = 0x20; b < 0x7F; ++b) glyphs.push_back(font->Glyphs()[b]);
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  return font->Subset(glyphs);
}

const std::string& Input(int kind) {
  static const std::string page = PageContent(), program = FontProgram();
  return kind == 0 ? page : program;
}

void Report(benchmark::State& state, size_t in, size_t out) {
  state.SetBytesProcessed(int64_t(state.iterations() * in));
  state.counters["ratio"] = double(out) / double(in);
  state.SetLabel(state.range(0) == 0 ? "page" : "font");
}

void BM_Zlib(benchmark::State& state) {
  const std::string& in = Input(int(state.range(0)));
  const int level = int(state.range(1));
  z_stream z{};
  deflateInit(&z, level);
  std::vector<Bytef> out(compressBound(uLong(in.size())));
  size_t size = 0;
  for (auto _ : state) {
    deflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    size = z.total_out;
  }
  deflateEnd(&z);
  Report(state, in.size(), size);
}
BENCHMARK(BM_Zlib)->ArgsProduct({{0, 1}, {1, 3, 6, 9}});

void BM_Libdeflate(benchmark::State& state) {
  const std::string& in = Input(int(state.range(0)));
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(int(state.range(1)));
  std::vector<char> out(libdeflate_zlib_compress_bound(compressor, in.size()));
  size_t size = 0;
  for (auto _ : state)
    size = libdeflate_zlib_compress(compressor, in.data(), in.size(), out.data(), out.size());
  libdeflate_free_compressor(compressor);
  Report(state, in.size(), size);
}
BENCHMARK(BM_Libdeflate)->ArgsProduct({{0, 1}, {1, 3, 6, 9, 12}});

}  // namespace
