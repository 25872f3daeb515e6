// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A font file, and the face inside it.
struct FontFile {
  std::string Path;
  int Index = 0;
  // The file itself, open for reading and a regular file; -1 when it could not be opened as one.
  // Closed with the FontFile, so what is read is what was matched, not whatever the name names
  // later.
  int Fd = -1;

  FontFile() = default;
  FontFile(FontFile&& other) noexcept;
  FontFile& operator=(FontFile&& other) noexcept;
  ~FontFile();
};

// The file fontconfig matches for a family in a roman style, regular or bold. Loading
// fontconfig's configuration costs more than the rest of a one-page run, so a match is kept in
// $XDG_CACHE_HOME/zazovuvivi/font-matches, together with everything the match was made from:
// the configuration files and folders fontconfig read or would read, its font folders, the
// variables it looks at, the library's own file and the matched font's. Any difference in any of
// them means a fresh match, so a changed configuration is followed at once. fontconfig itself is
// loaded only for a fresh match.
//
// Only what the user alone could have written chooses the user's fonts: the cache is kept only in
// a folder (not a link) the running user owns and nobody else can write to, and read only from a
// regular file (not a link) the user owns and nobody else can write to. Anything else and no
// cache is read or written; matching goes to fontconfig. A font file that is not a regular file
// (a FIFO, a device) is never waited on: in the cache it is a stale match.
// Raises EPrinter when nothing matches.
FontFile MatchFont(const std::string& family, bool bold);

// The face, opened, that fontconfig's monospace family offers for a character, in a roman style,
// regular or bold (else the regular one): the first monospaced one with a glyph for it, else the
// first of any spacing; none when no installed face with TrueType outlines has one. Not kept in
// the cache: only a report with characters beyond the report face's pays for it.
std::optional<FontFile> MatchFallback(char32_t c, bool bold);

// The cache file's contents, as they stand, before anything they name is looked at.
struct FontMatchCache {
  struct Match {
    bool Bold = false;
    int Index = 0;
    std::string Family;
    std::string Path;
    std::string State;  // the file's times, size and identity when matched
    bool operator==(const Match&) const = default;
  };
  std::string Version;                   // the program and library that wrote it
  std::vector<std::string> Environment;  // NAME=VALUE, or NAME when unset
  std::vector<std::pair<std::string, std::string>> Watched;  // a path and its state
  std::vector<Match> Matches;
  bool operator==(const FontMatchCache&) const = default;
};

// Nothing unless the bytes are a whole cache file, exactly as FontMatchCacheText writes one.
std::optional<FontMatchCache> ReadFontMatchCache(std::string_view bytes);
std::string FontMatchCacheText(const FontMatchCache& cache);
