// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Made-up turn reports of any size, the same bytes on every run: the one generator behind the
// benchmarks, the comparison scripts (through zv-make-report) and the tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zvtest {

enum class Markup { None, Rich };

// A report of about `bytes` bytes after an e-mail header and the marker line. Without markup it
// is running text, as a plain letter would be; with it, every line ends in <L> and headings,
// underlines, tables, boxes and page breaks appear at the rates a game turn report has them.
inline std::string MakeReport(size_t bytes, Markup markup, std::string_view lineEnd = "\r\n") {
  static const char* const words[] = {
      "fleet",   "arrives", "at",     "sector", "with",  "three",   "cruisers", "and",
      "two",     "scouts",  "orders", "were",   "given", "to",      "hold",     "the",
      "planet",  "Vega",    "IV",     "until",  "turn",  "twelve;", "supplies", "(food",
      "metal)",  "fell",    "by",     "12%",    "while", "output",  "rose",     "37",
      "credits", "#40",     "spent",  "on",     "ships", "crew",    "morale:",  "good."};
  constexpr size_t wordCount = sizeof words / sizeof words[0];
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };

  std::string text;
  text.reserve(bytes + 4096);
  for (std::string_view line :
       {"From: gm@example.org", "Subject: Turn 12", "", "Game report <STARTREP> follows"})
    text.append(line).append(lineEnd);
  const size_t end = text.size() + bytes;
  for (uint32_t line = 0; text.size() < end; ++line) {
    if (markup == Markup::Rich) {
      if (line % 200 == 199) text += "<P>";
      if (line % 40 == 0) text += "<B>Sector report<C><L>";
      if (line % 40 == 1) text += "<ST.5.20.40><T>ships<T>crew<T>cargo<L>";
      if (line % 40 == 2) text += "<T>12<T>340<T>1200 t<L>";
      if (line % 40 == 3) text += "<BX>+----------+<L>! Vega  4  !<L>+----------+<BC><L>";
      if (line % 40 == 4) text += "<E><U>Orders<UC><C><L>";
    }
    const size_t lineStart = text.size();
    while (text.size() - lineStart < 70) {
      text += words[next() % wordCount];
      text += ' ';
    }
    if (markup == Markup::Rich) text += "<L>";
    text.append(lineEnd);
  }
  return text;
}

}  // namespace zvtest
