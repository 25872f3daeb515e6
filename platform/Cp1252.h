// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

// Report text is code page 1252: 0x80..0x9F hold typographic characters, not C1 controls.
// The five bytes the code page leaves undefined map to themselves, as the system converter did.
char16_t Cp1252ToUnicode(uint8_t byte);

QString Cp1252ToQString(std::string_view bytes);
