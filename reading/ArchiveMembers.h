// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TTextFile;

// Whether bytes start as a zip file (a local file header), a gzip stream (of deflate), a bzip2
// stream (its block or end-of-stream mark after the header) or an xz stream do: no text starts
// so, whatever the file is named.
bool StartsAsArchive(std::string_view start);

// What an archive yields: the text files in it, or, for a compressed file, the file inside.
struct ArchiveMember {
  std::string Name;  // its path in the archive; "inner.zip/turn.txt" in an archive inside one
  std::shared_ptr<TTextFile> Text;
};
struct ArchiveContents {
  bool Readable = false;               // libarchive could read it as an archive at all
  bool Single = false;                 // a compressed file, whose one member is the file inside
  std::vector<ArchiveMember> Members;  // in the archive's order
  std::string Encrypted;               // the first member passed over for its encryption
};

// An archive's members, within bounds no real report's archive comes near: a member past one of
// them is passed over. A member that is itself an archive is opened in its place; archives inside
// that one are passed over. Only text members are kept: neither empty nor with a NUL byte among
// their first 64 KB, but for UTF-16 with its byte-order mark.
struct ArchiveLimits {
  static constexpr size_t Members = 1000;
  static constexpr size_t MemberBytes = size_t(64) << 20;
  static constexpr size_t TotalBytes = size_t(256) << 20;
};
// `name` is what the archive is called where it stands (an attachment's file name), which a
// compressed file's one member takes; empty for a file of its own.
ArchiveContents ReadArchiveMembers(const TTextFile& archive, const std::string& name);
