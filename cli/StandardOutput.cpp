// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StandardOutput.h"

#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <ostream>

// Wraps stdio's stdout in a stream; buffer is built before out, which keeps a pointer to it.
std::ostream& StandardOutput() {
  static __gnu_cxx::stdio_sync_filebuf<char> buffer(stdout);
  static std::ostream out(&buffer);
  return out;
}
