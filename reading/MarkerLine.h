// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// The word that marks a report. Its first occurrence in a line, when it does not start the line,
// makes that line the marker line; the characters around it are the delimiters.
inline constexpr std::string_view Marker = "STARTREP";

// Where the marker stands in a line as the interpreter reads it (no line end, no carriage
// return); npos when the line is no marker line.
inline size_t MarkerPosition(std::string_view line) {
  const size_t at = line.find(Marker);
  return at == 0 ? std::string_view::npos : at;
}
