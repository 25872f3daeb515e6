// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A font file, and the face inside it.
struct FontFile {
  std::string Path;
  int Index = 0;
};

// The file fontconfig matches for a family in a roman style, regular or bold. Loading
// fontconfig's configuration costs more than the rest of a one-page run, so a match is kept in
// $XDG_CACHE_HOME/zazovuvivi/font-matches, together with everything the match was made from:
// the configuration files and folders fontconfig read or would read, its font folders, the
// variables it looks at, the library's own file and the matched font's. Any difference in any of
// them means a fresh match, so a changed configuration is followed at once. fontconfig itself is
// loaded only for a fresh match. Raises EPrinter when nothing matches.
FontFile MatchFont(const std::string& family, bool bold);
