// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>

// Standard output as a stream, made at its first use: a run that writes only a PDF then never sets
// up the standard streams and their locale, a few hundred KB of resident library pages. It writes
// through stdio, in order with everything else written there.
std::ostream& StandardOutput();
