// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stream that only counts what a print job's trace writes, so that reports of any size print
// without their trace filling memory and a benchmark times the trace's formatting alone.

#include <cstddef>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace zvtest {

class CountingSink : public std::streambuf {
 public:
  size_t Bytes = 0;
  size_t Lines = 0;
  size_t Texts = 0;  // "text" lines
  size_t Pages = 0;  // "page" lines
  // The last line ended, and the one being written (its first 4096 bytes).
  std::string LastLine;
  std::string Current;

  void Reset() {
    Bytes = Lines = Texts = Pages = 0;
    LastLine.clear();
    Current.clear();
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char byte = traits_type::to_char_type(c);
      Put(std::string_view(&byte, 1));
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Put(std::string_view(s, static_cast<size_t>(n)));
    return n;
  }

 private:
  void Put(std::string_view bytes) {
    Bytes += bytes.size();
    while (!bytes.empty()) {
      const auto* end = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
      const size_t length = end ? static_cast<size_t>(end - bytes.data()) : bytes.size();
      if (Current.size() < 4096)
        Current.append(bytes.data(), std::min(length, 4096 - Current.size()));
      if (!end) return;
      ++Lines;
      if (Current.starts_with("text ")) ++Texts;
      if (Current.starts_with("page ")) ++Pages;
      LastLine.swap(Current);
      Current.clear();
      bytes.remove_prefix(length + 1);
    }
  }
};

// An output stream onto its own counting sink.
class CountingStream : public std::ostream {
 public:
  CountingStream() : std::ostream(&Sink) {}
  const CountingSink& Counts() const { return Sink; }

 private:
  CountingSink Sink;
};

}  // namespace zvtest
