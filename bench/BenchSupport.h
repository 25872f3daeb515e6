#pragma once

// What the benchmarks share: a sink for the recorder, a quiet printer, and report text made up
// the same way on every run.

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/CustomPrinters.h"
#include "platform/Printer.h"

namespace zvbench {

// Counts what the recorder writes and keeps none of it, so the trace costs its formatting only.
class CountingBuf : public std::streambuf {
 public:
  uint64_t Count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++Count;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    Count += static_cast<uint64_t>(n);
    return n;
  }
};

class CountingStream : public std::ostream {
 public:
  CountingStream() : std::ostream(&Buf) {}
  uint64_t Count() const { return Buf.Count; }

 private:
  CountingBuf Buf;
};

// No pauses at page ends, no windows, no event dispatching: only the work itself is timed.
inline void QuietPrinter() {
  CustomPrinters::ResetForTests();
  SetSleepFunction([](uint32_t) {});
  Printer()->Abort();
  Printer()->SetAbortProc([] {});
  Printer()->Title.clear();
  Printer()->Canvas.Font = TFont{};
  Printer()->Canvas.Font.Name = "Courier New";
}

inline void ReleasePrinter() {
  Printer()->Abort();
  Printer()->SetDevice(nullptr);
  Printer()->SetAbortProc(nullptr);
  SetSleepFunction(nullptr);
  CustomPrinters::ResetForTests();
}

enum class Markup { None, Rich };

// A report of about `bytes` bytes after an e-mail header and the marker line, CR LF line ends.
// Without markup it is running text, as a plain letter would be; with it, every line ends in
// <L> and headings, underlines, tables, boxes and page breaks appear at the rates a game turn
// report has them.
inline std::string MakeReport(size_t bytes, Markup markup) {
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

  std::string text =
      "From: gm@example.org\r\nSubject: Turn 12\r\n\r\nGame report <STARTREP> follows\r\n";
  text.reserve(bytes + 4096);
  const size_t end = text.size() + bytes;
  for (uint32_t line = 0; text.size() < end; ++line) {
    if (markup == Markup::Rich) {
      if (line % 200 == 199) text += "<P>";
      if (line % 40 == 0) text += "<B>Sector report<C><L>";
      if (line % 40 == 1) text += "<ST.5.20.40><T>ships<T>crew<T>cargo<L>";
      if (line % 40 == 2) text += "<T>12<T>340<T>1200 t<L>";
      if (line % 40 == 3) text += "<BX>+----------+<L>! Vega  IV !<L>+----------+<BC><L>";
      if (line % 40 == 4) text += "<E><U>Orders<UC><C><L>";
    }
    const size_t lineStart = text.size();
    while (text.size() - lineStart < 70) {
      text += words[next() % wordCount];
      text += ' ';
    }
    if (markup == Markup::Rich) text += "<L>";
    text += "\r\n";
  }
  return text;
}

}  // namespace zvbench
