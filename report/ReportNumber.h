// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

struct NumberReading;

// Reads one field of an L or ST command. Blanks first; then a signed decimal number, or with no
// sign "$", "x", "X", "0x" or "0X" and a hexadecimal one. A field that goes on past its digits
// gives the digits' value without the sign; a field without digits gives 0. Values past the 32-bit
// range wrap around as a 32-bit accumulator would.
// With reading, also tells whether the field held digits and whether they fit 32 bits.
int32_t ReadNumber(std::string_view field, NumberReading* reading = nullptr);
