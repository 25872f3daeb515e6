// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/Errors.h"
#include "platform/ReportCharacters.h"

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ProcessPendingEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

constexpr int64_t AbortProcIntervalMs = 50;
constexpr unsigned ClockReadInterval = 64;

std::function<void(uint32_t)>& SleepFunction() {
  static std::function<void(uint32_t)> sleeper;
  return sleeper;
}

// The printer outside every session.
std::unique_ptr<TPrinter>& ProgramPrinter() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

// A device may hold Qt objects that must go before the application object does.
void ReleasePrinterDevice() {
  if (auto& printer = ProgramPrinter()) {
    printer->Abort();
    printer->SetDevice(nullptr);
  }
}

}  // namespace

// --- TCanvas ---

void TCanvas::RefuseHandle() { throw EPrinter("Printer is not printing"); }

const FontMetrics& TCanvas::LookUpMetrics() {
  // Underline does not change the metrics, so it is not part of the key.
  const bool bold = Font.Style.Contains(fsBold);
  const std::pair<std::string, int> key{Font.Name, Font.Size * 2 + (bold ? 1 : 0)};
  auto it = MetricsCache.find(key);
  if (it == MetricsCache.end()) {
    const FontSpec measured{Font.Name, Font.Size, bold ? TFontStyles{fsBold} : TFontStyles{}};
    Owner.CheckCancel();
    FontMetrics metrics = Owner.Device()->Metrics(measured);
    // The mark of a carried character measures wider than any page, so that a measuring loop
    // over bytes stops at it and leaves the character to ReportCharacters' rules; text of the
    // code page alone is measured as fast as ever.
    metrics.Advance[uint8_t(CharacterMark)] = CarriedMarkAdvance;
    it = MetricsCache.emplace(key, metrics).first;
  }
  CurrentFont = Font.AsFontSpec();
  CurrentFontMetrics = &it->second;
  return it->second;
}

// --- TPrinter ---

TPrinter::TPrinter() : Canvas(*this) {}

TPrinter::~TPrinter() { Abort(); }

void TPrinter::CopySettings(const TPrinter& other) {
  Title = other.Title;
  DocumentName = other.DocumentName;
  Canvas.Font = other.Canvas.Font;
  Canvas.Brush = other.Canvas.Brush;
  AbortProc = other.AbortProc;
}

static PrintDevice& RequireDevice(PrintDevice* device) {
  if (!device) throw EPrinter("No printer is selected");
  return *device;
}

void TPrinter::RefuseCancelled() { throw EAbort(); }

int32_t TPrinter::PageWidth() const {
  CheckCancel();
  return RequireDevice(Dev.get()).PageWidth();
}

int32_t TPrinter::PageHeight() const {
  CheckCancel();
  return RequireDevice(Dev.get()).PageHeight();
}

void TPrinter::BeginDoc() {
  if (DocOpen) throw EPrinter("Printer is already printing");
  PrintDevice& device = RequireDevice(Dev.get());
  CheckCancel();
  // Fonts may measure differently on the next device or paper.
  Canvas.ForgetMetrics();
  device.NameDocument(DocumentName);
  device.BeginDoc(Title);
  DocOpen = true;
  LastAbortProcMs = NowMs();
}

void TPrinter::NewPage() {
  if (!DocOpen) throw EPrinter("Printer is not printing");
  CheckCancel();
  Dev->NewPage();
  CallAbortProc();
}

void TPrinter::EndDoc() {
  if (!DocOpen) throw EPrinter("Printer is not printing");
  // A document cancelled at the last moment stays open, to be dropped rather than committed.
  CheckCancel();
  try {
    Dev->EndDoc();
  } catch (...) {
    // A document that could not be ended is dropped, so the next one can begin.
    DocOpen = false;
    Dev->AbortDoc();
    throw;
  }
  DocOpen = false;
}

void TPrinter::Abort() noexcept {
  if (!DocOpen) return;
  DocOpen = false;
  Dev->AbortDoc();
}

void TPrinter::SetDevice(std::unique_ptr<PrintDevice> device) {
  if (DocOpen) throw EPrinter("The printer cannot be changed while it is printing");
  Dev = std::move(device);
  if (Dev) Dev->WatchCancel(CancelFlag);
  Canvas.ForgetMetrics();
}

void TPrinter::CallAbortProc() {
  LastAbortProcMs = NowMs();
  if (AbortProc)
    AbortProc();
  else
    ProcessPendingEvents();
}

void TPrinter::CallAbortProcIfDue() {
  // Reading the clock on every piece of text would cost more than drawing it.
  if (++CallsSinceClockRead < ClockReadInterval) return;
  CallsSinceClockRead = 0;
  if (NowMs() - LastAbortProcMs >= AbortProcIntervalMs) CallAbortProc();
}

TPrinter* PrinterAttachment::Attached = nullptr;

TPrinter* PrinterAttachment::Unattached() {
  auto& printer = ProgramPrinter();
  if (!printer) {
    printer = std::make_unique<TPrinter>();
    if (QCoreApplication::instance()) qAddPostRoutine(ReleasePrinterDevice);
  }
  return printer.get();
}

TPrinter* AttachPrinter(TPrinter* printer) {
  return std::exchange(PrinterAttachment::Attached, printer);
}

// --- the three text functions ---

bool GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size) {
  if (!dc || !size || count < 0 || (count > 0 && !text)) return false;
  const FontMetrics& metrics = dc->CurrentMetrics();
  const int64_t width = count > 0 ? TextExtent(metrics, std::string_view(text, count)) : 0;
  size->cx = static_cast<int32_t>(width);
  size->cy = metrics.Height;
  return true;
}

bool TextOutA(HDC dc, int x, int y, const char* text, int count) {
  if (!dc || (count > 0 && !text)) return false;
  const FontMetrics& metrics = dc->CurrentMetrics();
  if (count <= 0) return true;
  dc->Owner.CheckCancel();
  PrintDevice& device = *dc->Owner.Device();
  device.TextOut(dc->CurrentFont, metrics, x, y, std::string_view(text, count));
  dc->Owner.CallAbortProcIfDue();
  return true;
}

bool GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!dc || !metrics) return false;
  const FontMetrics& m = dc->CurrentMetrics();
  metrics->tmHeight = m.Height;
  metrics->tmAscent = m.Ascent;
  metrics->tmDescent = m.Height - m.Ascent;
  metrics->tmAveCharWidth = m.AveCharWidth;
  return true;
}

// --- Sleep ---

void Sleep(uint32_t milliseconds) {
  if (auto& sleeper = SleepFunction()) {
    sleeper(milliseconds);
    return;
  }
  const TPrinter* printer = Printer();
  if (printer->CancelRequested()) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->thread() != QThread::currentThread()) {
    // No event loop to wait in: short naps, so that a cancel is seen soon.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!printer->CancelRequested() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  // The flag may be set from a signal handler, which cannot wake the loop: it is looked at often.
  QEventLoop loop;
  QTimer::singleShot(std::chrono::milliseconds(milliseconds), &loop, &QEventLoop::quit);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, printer] {
    if (printer->CancelRequested()) loop.quit();
  });
  watch.start(std::chrono::milliseconds(10));
  loop.exec();
}

std::function<void(uint32_t)> SetSleepFunction(std::function<void(uint32_t)> sleeper) {
  return std::exchange(SleepFunction(), std::move(sleeper));
}
