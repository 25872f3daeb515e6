// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The module's side of ArchiveModule: libarchive walks the archive and unpacks; what to keep of
// it is the reading step's choice.
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "reading/ArchiveModule.h"

namespace {

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Closes the descriptor it was given, whatever happens.
struct Descriptor {
  int Fd;
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

bool ReadArchive(int fd, std::string_view held, const ArchiveEntryVisitor& visit, bool& single) {
  const Descriptor owned{fd};
  single = false;
  const std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  if (!reader) return false;
  archive* a = reader.get();
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_format_zip(a);
  archive_read_support_format_tar(a);
  // Bids last: what a filter unpacked that is no archive is the one file inside.
  archive_read_support_format_raw(a);
  const int opened = fd >= 0 ? archive_read_open_fd(a, fd, 64 * 1024)
                             : archive_read_open_memory(a, held.data(), held.size());
  if (opened != ARCHIVE_OK) return false;
  std::string buffer(64 * 1024, '\0');
  bool any = false;
  for (;;) {
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF) break;
    if (next < ARCHIVE_WARN) return any;
    if (next == ARCHIVE_RETRY) continue;
    if (archive_format(a) == ARCHIVE_FORMAT_RAW) {
      // A file no filter unpacked is no compressed file either.
      if (archive_filter_count(a) < 2) return false;
      single = true;
    }
    any = true;
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    ArchiveEntry found;
    if (!single) {
      const char* name = archive_entry_pathname_utf8(entry);
      if (!name) name = archive_entry_pathname(entry);
      found.Name = name ? name : "";
    }
    found.Encrypted = archive_entry_is_encrypted(entry) != 0;
    found.SizeKnown = archive_entry_size_is_set(entry) != 0;
    found.Size = found.SizeKnown ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
    const bool more = visit(found, [&](std::string_view& block) {
      const la_ssize_t got = archive_read_data(a, buffer.data(), buffer.size());
      if (got < 0) return -1;
      if (got == 0) return 0;
      block = std::string_view(buffer.data(), static_cast<size_t>(got));
      return 1;
    });
    if (!more) break;
  }
  return any;
}

constexpr ArchiveModule Table{ArchiveModuleVersion, sizeof(ArchiveModule), ReadArchive};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* zazovuvivi_archive_module() {
  return &Table;
}
