// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a report, through the processing run, the interpreter and the engine onto the
// recorder. The first byte is the open delimiter and the second chooses the close delimiter; a
// marker line built from them comes first, so every input prints. The rest is the report as it
// stands in the file. The run must end without an error, and the trace stays within a fixed
// multiple of the input: no byte may make the engine draw or page without end. The report is then
// printed again with the markup check listening: the trace must be the same, and every finding
// that names a place must name one in the report as read, at an open delimiter or a line's start.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "devices/RecorderDevice.h"
#include "engine/PrintSession.h"
#include "platform/ReportCharacters.h"
#include "reading/ReportDecoder.h"
#include "reading/TextFile.h"
#include "report/MarkupCheck.h"
#include "tests/support/ScriptedRun.h"

namespace {

// A line end or byte 26 can never be a delimiter, since the marker line could not hold it.
bool CanDelimit(char c) { return c != '\n' && c != '\r' && c != 26; }

// The trace of a job: its header and end, and per input byte at most a page line and a text line
// with the widest coordinates and one escaped byte.
size_t TraceLimit(size_t inputSize) { return 4096 + 160 * inputSize; }

// Counts a trace and hashes it (FNV-1a), so that two traces compare without being kept.
class TraceDigest : public std::streambuf {
 public:
  size_t Bytes = 0;
  uint64_t Hash = 14695981039346656037u;
  bool operator==(const TraceDigest& other) const {
    return Bytes == other.Bytes && Hash == other.Hash;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) Add(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Add(s[i]);
    return n;
  }

 private:
  void Add(char c) {
    ++Bytes;
    Hash = (Hash ^ static_cast<uint8_t>(c)) * 1099511628211u;
  }
};

TraceDigest Print(const QString& fileName, TReportObserver* observer) {
  TraceDigest digest;
  std::ostream out(&digest);
  PrintSession session(PrintSession::Quiet());
  zvtest::ScriptedRun run(fileName,
                          [&out] { return std::make_unique<RecorderDevice>(out, 4800, 6500); });
  run.SetObserver(observer);
  // The marker line is always there, and the run must not fail.
  if (run.ProcessReport(session).End != RunEnd::Printed) std::abort();
  return digest;
}

// The report's lines as the run reads them.
std::vector<std::string> LinesAsRead(const std::string& report) {
  std::vector<std::string> lines;
  const DecodedReport decoded = DecodeReport(TTextFile::FromBytes(report), ReportEncoding::Auto);
  if (decoded.File)
    while (!decoded.File->Eof()) lines.push_back(decoded.File->ReadLn());
  return lines;
}

// Every finding with a place stands on a line of the report, at the open delimiter of the marker
// line or at the start of the line.
void CheckPlaces(const TMarkupCheck& check, const std::string& report) {
  const std::vector<std::string> lines = LinesAsRead(report);
  char open = 0;
  for (const std::string& line : lines) {
    const size_t at = line.find("STARTREP");
    if (at != std::string::npos && at > 0) {
      open = line[at - 1];
      break;
    }
  }
  for (const MarkupFinding& finding : check.Findings()) {
    if (finding.Line == 0) continue;
    // Columns count characters, each carried beyond the code page as one.
    const std::string_view line =
        finding.Line <= int(lines.size()) ? lines[size_t(finding.Line - 1)] : std::string_view();
    const bool onALine = finding.Line <= int(lines.size()) && finding.Column >= 1 &&
                         finding.Column <= int(CharacterCount(line));
    // A finding about one character stands at that character; the others at a line's start or at
    // a command's open delimiter.
    const bool ofACharacter = finding.Name == "no-glyph" || finding.Name == "pound-sign";
    if (!onALine || (!ofACharacter && finding.Column != 1 &&
                     line[FirstCharacters(line, size_t(finding.Column - 1)).size()] != open)) {
      std::fprintf(stderr, "finding out of place: %s\n",
                   finding.Format(QStringLiteral("report")).toLocal8Bit().constData());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char open = static_cast<char>(data[0]);
  const char close = static_cast<char>(data[1]);
  if (!CanDelimit(open)) return 0;

  std::string report(1, open);
  report += "STARTREP";
  if (CanDelimit(close)) report += close;
  report += "\r\n";
  report.append(reinterpret_cast<const char*>(data) + 2, size - 2);

  // The run reads a named file and opens it twice; a memory file under /proc keeps the disk out.
  const int fd = ::memfd_create("report", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (::write(fd, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
    std::abort();

  const QString fileName = QStringLiteral("/proc/self/fd/%1").arg(fd);
  const TraceDigest printed = Print(fileName, nullptr);
  if (printed.Bytes > TraceLimit(size)) {
    std::fprintf(stderr, "trace of %zu bytes for an input of %zu\n", printed.Bytes, size);
    std::abort();
  }
  TMarkupCheck check;
  if (!(Print(fileName, &check) == printed)) {
    std::fprintf(stderr, "the markup check changed the trace\n");
    std::abort();
  }
  ::close(fd);
  CheckPlaces(check, report);
  return 0;
}
