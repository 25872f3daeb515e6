// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportContent.h"

#include "reading/TextFile.h"

namespace {

// The kinds a player is likely to pick by mistake. Text never starts so, and most of them hold
// a NUL soon after anyway; PDF may not.
constexpr std::string_view BinaryStarts[] = {
    "%PDF-",       // PDF
    "PK\x03\x04",  // ZIP, and the office formats built on it
    "PK\x05\x06",  // an empty ZIP
    std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),  // OLE: Outlook .msg, old Office
    "\x89PNG\r\n\x1A\n",                                      // PNG
    "\xFF\xD8\xFF",                                           // JPEG
    "GIF87a",
    "GIF89a",
    std::string_view("II*\0", 4),  // TIFF
    std::string_view("MM\0*", 4),
    "RIFF",      // WebP and other RIFF containers
    "\x1F\x8B",  // gzip
};

}  // namespace

ReportContent ContentOf(std::string_view start) {
  if (start.empty()) return ReportContent::Empty;
  if (start.find('\0') != std::string_view::npos) return ReportContent::NotText;
  for (const std::string_view magic : BinaryStarts)
    if (start.starts_with(magic)) return ReportContent::NotText;
  return ReportContent::Text;
}

ReportContent ContentOf(TTextFile& file) {
  std::string_view block;
  if (!file.ReadBlock(block)) return ReportContent::Empty;
  return ContentOf(block);
}
