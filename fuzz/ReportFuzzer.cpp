// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a report, through the processing run, the interpreter and the engine onto the
// recorder. The first byte is the open delimiter and the second chooses the close delimiter; a
// marker line built from them comes first, so every input prints. The rest is the report as it
// stands in the file. The run must end without an error, and the trace stays within a fixed
// multiple of the input: no byte may make the engine draw or page without end.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/PrintSession.h"
#include "platform/devices/RecorderDevice.h"
#include "tests/support/CountingSink.h"
#include "tests/support/ScriptedRun.h"

namespace {

// A line end or byte 26 can never be a delimiter, since the marker line could not hold it.
bool CanDelimit(char c) { return c != '\n' && c != '\r' && c != 26; }

// The trace of a job: its header and end, and per input byte at most a page line and a text line
// with the widest coordinates and one escaped byte.
size_t TraceLimit(size_t inputSize) { return 4096 + 160 * inputSize; }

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

  zvtest::CountingStream out;
  {
    PrintSession session(PrintSession::Quiet());
    zvtest::ScriptedRun run(QStringLiteral("/proc/self/fd/%1").arg(fd),
                            [&out] { return std::make_unique<RecorderDevice>(out, 4800, 6500); });
    // The marker line is always there, and the run must not fail.
    if (run.ProcessReport(session).End != TReportProcessor::RunEnd::Printed) std::abort();
  }
  ::close(fd);

  const size_t written = out.Counts().Bytes;
  if (written > TraceLimit(size)) {
    std::fprintf(stderr, "trace of %zu bytes for an input of %zu\n", written, size);
    std::abort();
  }
  return 0;
}
