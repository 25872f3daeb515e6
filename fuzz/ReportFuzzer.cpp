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
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/CustomPrinters.h"
#include "platform/Printer.h"
#include "platform/devices/RecorderDevice.h"
#include "report/ReportProcessor.h"

namespace {

// Counts what the recorder writes and keeps none of it.
class CountingBuffer : public std::streambuf {
 public:
  size_t Count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++Count;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    Count += static_cast<size_t>(n);
    return n;
  }
};

class FuzzRun : public TReportProcessor {
 public:
  FuzzRun(QString fileName, std::ostream& out) : FileName(std::move(fileName)), Out(out) {}
  bool Refused = false;

 protected:
  QString ReportFileName() const override { return FileName; }
  bool RunPrintDialog() override {
    Printer()->SetDevice(std::make_unique<RecorderDevice>(Out, 4800, 6500));
    return true;
  }
  void ShowMessage(const QString&) override { Refused = true; }

 private:
  QString FileName;
  std::ostream& Out;
};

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

  CustomPrinters::ResetForTests();
  SetSleepFunction([](uint32_t) {});
  Printer()->SetAbortProc([] {});
  CountingBuffer counter;
  std::ostream out(&counter);
  {
    FuzzRun run(QStringLiteral("/proc/self/fd/%1").arg(fd), out);
    run.BitBtn1Click();
    if (run.Refused) std::abort();  // the marker line is always there
  }
  Printer()->SetDevice(nullptr);
  ::close(fd);

  if (counter.Count > TraceLimit(size)) {
    std::fprintf(stderr, "trace of %zu bytes for an input of %zu\n", counter.Count, size);
    std::abort();
  }
  return 0;
}
