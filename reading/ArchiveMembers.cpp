// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ArchiveMembers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Errors.h"
#include "reading/ArchiveModule.h"
#include "reading/TextFile.h"

namespace {

constexpr size_t TextTest = 64 * 1024;

bool LooksLikeText(std::string_view start) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
  return !start.empty() && start.find('\0') == std::string_view::npos;
}

// What has been unpacked so far, for the bounds of the whole.
struct Budget {
  size_t Members = 0;
  size_t Bytes = 0;
};

// Reads one entry, as far as the bounds let it: its bytes, or null when it is passed over.
std::unique_ptr<TTextFile> Unpack(const ArchiveEntry& entry, const ArchiveDataReader& data,
                                  Budget& budget, std::string& start, bool& stop) {
  if (entry.SizeKnown && entry.Size > ArchiveLimits::MemberBytes) return nullptr;
  std::unique_ptr<TTextFile> text = TTextFile::Made();
  size_t size = 0;
  std::string_view block;
  for (;;) {
    const int got = data(block);
    if (got < 0) return nullptr;
    if (got == 0) break;
    size += block.size();
    budget.Bytes += block.size();
    if (budget.Bytes > ArchiveLimits::TotalBytes) {
      stop = true;
      return nullptr;
    }
    if (size > ArchiveLimits::MemberBytes) return nullptr;
    if (start.size() < TextTest) {
      start.append(block.substr(0, TextTest - start.size()));
      // Neither text nor an archive: nothing more of it is needed.
      if (start.size() >= 16 && !StartsAsArchive(start) && !LooksLikeText(start)) return nullptr;
    }
    text->AddText(block);
  }
  text->Reset();
  return text;
}

void ReadInto(const TTextFile& archive, int depth, const std::string& prefix, Budget& budget,
              ArchiveContents& contents) {
  const std::unique_ptr<TTextFile> reader = archive.Reader();
  const std::string* held = reader->HeldText();
  int fd = -1;
  if (!held) {
    fd = ::fcntl(reader->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
      const int error = errno;
      if (fd >= 0) ::close(fd);
      RaiseIoError(error);
    }
  }
  bool single = false;
  bool stop = false;
  bool opened = false;
  const bool readable = Archives().ReadArchive(
      fd, held ? std::string_view(*held) : std::string_view(),
      [&](const ArchiveEntry& entry, const ArchiveDataReader& data) {
        if (++budget.Members > ArchiveLimits::Members) return false;
        // At the top, `prefix` names only what has no name of its own.
        const std::string name = entry.Name.empty() ? prefix
                                 : depth == 0       ? entry.Name
                                                    : prefix + "/" + entry.Name;
        if (entry.Encrypted) {
          if (contents.Encrypted.empty()) contents.Encrypted = name;
          return true;
        }
        std::string start;
        std::unique_ptr<TTextFile> text = Unpack(entry, data, budget, start, stop);
        if (stop) return false;
        if (!text) return true;
        if (StartsAsArchive(start)) {
          // Opened in its place; one inside that is passed over.
          if (depth == 0) ReadInto(*text, depth + 1, name, budget, contents);
          opened = true;
          return budget.Members <= ArchiveLimits::Members &&
                 budget.Bytes <= ArchiveLimits::TotalBytes;
        }
        if (LooksLikeText(start)) contents.Members.push_back({name, std::move(text)});
        return true;
      },
      single);
  if (depth == 0) {
    contents.Readable = readable;
    contents.Single = readable && single && !opened && contents.Members.size() == 1;
  }
}

}  // namespace

bool StartsAsArchive(std::string_view start) {
  static constexpr std::string_view Xz(
      "\xFD"
      "7zXZ\0",
      6);
  if (start.starts_with("PK\x03\x04") || start.starts_with("\x1F\x8B\x08") || start.starts_with(Xz))
    return true;
  // bzip2: "BZh", the block size, then a block's mark or the end of the stream.
  return start.size() >= 10 && start.starts_with("BZh") && start[3] >= '1' && start[3] <= '9' &&
         (start.substr(4, 6) == "\x31\x41\x59\x26\x53\x59" ||
          start.substr(4, 6) == "\x17\x72\x45\x38\x50\x90");
}

ArchiveContents ReadArchiveMembers(const TTextFile& archive, const std::string& name) {
  ArchiveContents contents;
  Budget budget;
  ReadInto(archive, 0, name, budget, contents);
  return contents;
}
