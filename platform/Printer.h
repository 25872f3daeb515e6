// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/PrintDevice.h"

class TPrinter;
class TCanvas;

class TFont {
 public:
  std::string Name;
  int Size = 10;
  TFontStyles Style;
  FontSpec AsFontSpec() const { return FontSpec{Name, Size, Style}; }
};

enum class TBrushStyle { bsSolid, bsClear };
constexpr TBrushStyle bsSolid = TBrushStyle::bsSolid;
constexpr TBrushStyle bsClear = TBrushStyle::bsClear;

struct TBrush {
  TBrushStyle Style = bsSolid;
};

// The device context that the three text functions take: the canvas itself.
using HDC = TCanvas*;

class TCanvas {
 public:
  TFont Font;
  TBrush Brush;
  // Valid only while a document is open; raises otherwise.
  HDC Handle() {
    if (!DocumentOpen()) RefuseHandle();
    return this;
  }

  // Metrics of the current font, cached per font for the length of a document. Inline, as the
  // text functions ask for them several times for every word.
  const FontMetrics& CurrentMetrics() {
    Handle();
    if (CurrentFontMetrics && CurrentFont.Size == Font.Size && CurrentFont.Style == Font.Style &&
        SameFontName(CurrentFont.Name, Font.Name))
      return *CurrentFontMetrics;
    return LookUpMetrics();
  }

 private:
  friend class TPrinter;
  friend bool TextOutA(HDC dc, int x, int y, const char* text, int count);
  explicit TCanvas(TPrinter& owner) : Owner(owner) {}
  bool DocumentOpen() const;
  [[noreturn]] static void RefuseHandle();
  const FontMetrics& LookUpMetrics();
  TPrinter& Owner;
  std::map<std::pair<std::string, int>, FontMetrics> MetricsCache;  // key: name, size*2+bold
  // The font of the last call and its metrics: most calls in a row use the same font.
  FontSpec CurrentFont;
  const FontMetrics* CurrentFontMetrics = nullptr;
  void ForgetMetrics() {
    MetricsCache.clear();
    CurrentFontMetrics = nullptr;
  }
};

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Takes on how `other` is set up: title, document name, font, brush and abort procedure. Its
  // device, cancel flag and open document stay its own.
  void CopySettings(const TPrinter& other);

  std::string Title;
  // The report's file name in UTF-8, handed to the device with the next document; see
  // PrintDevice::NameDocument.
  std::string DocumentName;
  TCanvas Canvas;

  int32_t PageWidth() const;
  int32_t PageHeight() const;
  bool Printing() const { return DocOpen; }
  bool PageSent() const { return !Dev || Dev->PageSent(); }
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends a document that failed half-way without sending it anywhere; harmless with none open.
  void Abort() noexcept;

  // The device that the next document goes to. Replacing it while a document is open is refused.
  void SetDevice(std::unique_ptr<PrintDevice> device);
  PrintDevice* Device() const { return Dev.get(); }

  // The flag that cancels the document (nullptr: none). Once it is set, every call that would
  // reach the device raises EAbort instead, EndDoc included, so nothing more is drawn or
  // committed, and the page pause ends early.
  // Hands back the flag watched before.
  const std::atomic<bool>* WatchCancel(const std::atomic<bool>* flag) {
    if (Dev) Dev->WatchCancel(flag);
    return std::exchange(CancelFlag, flag);
  }
  bool CancelRequested() const noexcept {
    return CancelFlag && CancelFlag->load(std::memory_order_relaxed);
  }
  // Raises EAbort when the document is cancelled.
  void CheckCancel() const {
    if (CancelRequested()) RefuseCancelled();
  }

  // Called while the surface works, as a printer's abort procedure, so windows repaint.
  // An empty proc restores the default, which dispatches pending Qt events. Hands back the proc
  // set before.
  std::function<void()> SetAbortProc(std::function<void()> proc) {
    return std::exchange(AbortProc, std::move(proc));
  }
  void CallAbortProc();
  // Drawing calls this often; the abort procedure runs at most every 50 ms from here.
  void CallAbortProcIfDue();

 private:
  [[noreturn]] static void RefuseCancelled();
  std::unique_ptr<PrintDevice> Dev;
  const std::atomic<bool>* CancelFlag = nullptr;
  bool DocOpen = false;
  std::function<void()> AbortProc;
  int64_t LastAbortProcMs = -1;
  unsigned CallsSinceClockRead = 0;
};

inline bool TCanvas::DocumentOpen() const { return Owner.Printing(); }

// What Printer() reads; only AttachPrinter changes it.
namespace PrinterAttachment {
extern TPrinter* Attached;
TPrinter* Unattached();
}  // namespace PrinterAttachment

// The printer the program's calls go to: the one attached, the innermost open print session's;
// outside every session, one made on first use. Inline, as the engine asks for it for every word.
inline TPrinter* Printer() {
  TPrinter* attached = PrinterAttachment::Attached;
  return attached ? attached : PrinterAttachment::Unattached();
}
// Makes `printer` the one Printer() returns (nullptr: the one outside every session), handing
// back the one attached before.
TPrinter* AttachPrinter(TPrinter* printer);

struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
};

struct TEXTMETRICA {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmAveCharWidth = 0;
};

bool GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size);
bool TextOutA(HDC dc, int x, int y, const char* text, int count);
bool GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// Pauses the calling thread; the headless renderer and the tests replace it with nothing.
void Sleep(uint32_t milliseconds);
// An empty function restores the default: window events are dispatched while it waits, and a
// cancelled document ends the wait. Hands back the function set before.
std::function<void(uint32_t)> SetSleepFunction(std::function<void(uint32_t)> sleeper);
