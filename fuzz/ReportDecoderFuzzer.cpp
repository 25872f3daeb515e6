// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a saved report, through the reading step that splits mailboxes and decodes UTF-8,
// UTF-16 and MIME messages into code page 1252, as the run reads it and as UTF-8 by choice. It must
// end without an error other than a refusal, and what it gives stays within a fixed multiple of the
// input: no message may make the step write without end.

#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "reading/ArchiveMembers.h"
#include "reading/ReportDecoder.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"

namespace {

// The header block as it stands and a decoded part: a transliteration is at most a few bytes
// longer than the character it stands for. A member of an archive, the input or a message's
// attachment, may unpack to its bound.
size_t Unpacked = 0;
size_t TextLimit(size_t inputSize) { return 4096 + 8 * std::max(inputSize, Unpacked); }

bool MayHoldArchive(std::string_view input) {
  if (StartsAsArchive(input)) return true;
  constexpr std::string_view Field = "content-type";
  return std::search(input.begin(), input.end(), Field.begin(), Field.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         }) != input.end();
}

void CheckText(const DecodedReport& report, size_t inputSize) {
  if (!report.File) return;  // a message without a plain-text part
  size_t total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Read twice, as the run does: once for the marker line, once to print.
    std::string line;
    total = 0;
    while (!report.File->Eof()) {
      report.File->ReadLn(line);
      total += line.size() + 1;
    }
    report.File->Reset();
  }
  if (total > TextLimit(inputSize)) {
    std::fprintf(stderr, "%zu bytes of text from an input of %zu\n", total, inputSize);
    std::abort();
  }
}

// As the run reads it: a mailbox's messages listed, then each one read that holds a report.
void ReadAs(int fd, ReportEncoding encoding, size_t inputSize) {
  auto file = std::make_unique<TTextFile>(QStringLiteral("/proc/self/fd/%1").arg(fd));
  ReportSource source(std::move(file), encoding);
  if (!source.IsMailbox()) return CheckText(source.Read(1), inputSize);
  for (const MessageSummary& message : source.Messages())
    if (message.HoldsReport) CheckText(source.Read(message.Number), inputSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("report", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  Unpacked = MayHoldArchive(std::string_view(reinterpret_cast<const char*>(data), size))
                 ? ArchiveLimits::MemberBytes
                 : 0;
  try {
    ReadAs(fd, ReportEncoding::Auto, size);
    ReadAs(fd, ReportEncoding::Utf8, size);
  } catch (const EInOutError&) {
    // A refusal in the user's words, such as an archive whose one member is encrypted.
  }
  ::close(fd);
  return 0;
}
