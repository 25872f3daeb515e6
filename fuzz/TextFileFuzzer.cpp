// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a report file. The lines read must be those the line rules give, worked out here
// another way: the bytes up to byte 26, cut after each LF, the last piece a line when it is not
// empty, every CR dropped. Reading the raw blocks gives back every byte, and reading again after
// Reset gives the same lines.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reading/TextFile.h"

namespace {

std::vector<std::string> ByTheRules(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const size_t lineFeed = bytes.find('\n');
    std::string line(bytes.substr(0, lineFeed));
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    bytes.remove_prefix(lineFeed == bytes.npos ? bytes.size() : lineFeed + 1);
  }
  return lines;
}

std::vector<std::string> ReadLines(TTextFile& file) {
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLn());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = TTextFile::FromBytes(bytes);
  const std::vector<std::string> lines = ReadLines(*file);
  if (lines != ByTheRules(bytes)) std::abort();
  if (!file->ReadLn().empty() || !file->Eof()) std::abort();

  file->Reset();
  std::string raw;
  for (std::string_view block; file->ReadBlock(block);) raw += block;
  if (raw != bytes) std::abort();
  file->Reset();
  if (ReadLines(*file) != lines) std::abort();
  return 0;
}
