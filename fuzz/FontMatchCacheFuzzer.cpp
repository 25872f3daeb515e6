// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the font-match cache file. Reading must not fail, and what it takes for a cache
// must be exactly what writing that cache gives back: a reader that accepted anything more could
// take a damaged or foreign file for the user's matches.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdf/FontMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto cache = ReadFontMatchCache(bytes);
  if (!cache) return 0;
  if (FontMatchCacheText(*cache) != bytes) std::abort();
  for (const auto& match : cache->Matches)
    if (match.Index < 0 || match.Family.find('\t') != match.Family.npos) std::abort();
  return 0;
}
