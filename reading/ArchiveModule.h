// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reading step asks of libarchive, which lives in a module of its own
// (zazovuvivi-archive.so, built from reading/archive/) loaded as the mail module is: at the first
// archive, so that no other file's run loads libarchive or the compression libraries it brings.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A file in an archive, as the archive describes it before a byte of it is read.
struct ArchiveEntry {
  std::string Name;  // its path in the archive; for a compressed file, empty
  bool Encrypted = false;
  bool SizeKnown = false;
  uint64_t Size = 0;  // unpacked, as the archive claims it
};

// The next block of an entry's unpacked bytes: 1 with a block, 0 at its end, -1 when it cannot
// be unpacked.
using ArchiveDataReader = std::function<int(std::string_view& block)>;
// An entry that is a regular file, with its bytes; returns false to read no further entries.
using ArchiveEntryVisitor =
    std::function<bool(const ArchiveEntry& entry, const ArchiveDataReader& data)>;

// The module's one entry point returns this table, checked as the mail module's is.
struct ArchiveModule {
  uint32_t Version;
  uint32_t Size;
  // Reads a zip or tar file, either of them compressed or not, or a file compressed by gzip,
  // bzip2 or xz, from `fd`'s start (taken over and closed), or from `held` when `fd` is -1, and
  // hands each regular file in it to `visit` in order. A compressed file that holds no archive is
  // one entry, and `single` says so. False when it is none of these, or cannot be read at all.
  bool (*ReadArchive)(int fd, std::string_view held, const ArchiveEntryVisitor& visit,
                      bool& single);
};

inline constexpr uint32_t ArchiveModuleVersion = 1;
inline constexpr const char* ArchiveModuleFile = "zazovuvivi-archive.so";
inline constexpr const char* ArchiveModuleEntry = "zazovuvivi_archive_module";

// The module, opened beside the mail module at the first call; raises EInOutError, naming the
// file and why, when it cannot be.
const ArchiveModule& Archives();
