// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

// Report text is code page 1252: 0x80..0x9F hold typographic characters, not C1 controls.
// The five bytes the code page leaves undefined map to themselves, as the system converter did.
char16_t Cp1252ToUnicode(uint8_t byte);
// The code-page byte for a character, -1 when the code page lacks it.
int UnicodeToCp1252(char32_t c);

// Report text as it reads, each character it carries beyond the code page as itself
// (platform/ReportCharacters.h).
QString Cp1252ToQString(std::string_view bytes);
