// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#pragma once

// Devices that let a test reach into a print job: one that fails or acts at a given surface call,
// and one that lends a device the test keeps.

#include <functional>
#include <memory>

#include "platform/Errors.h"
#include "platform/PrintDevice.h"

namespace zvtest {

// Forwards every call to a device owned elsewhere: the printer may drop it, the test keeps the
// device and what it recorded.
class LentDevice : public PrintDevice {
 public:
  explicit LentDevice(PrintDevice& inner) : Inner(inner) {}
  int32_t PageWidth() const override { return Inner.PageWidth(); }
  int32_t PageHeight() const override { return Inner.PageHeight(); }
  void NameDocument(const std::string& name) override { Inner.NameDocument(name); }
  void WatchCancel(const std::atomic<bool>* flag) override { Inner.WatchCancel(flag); }
  void BeginDoc(const std::string& title) override { Inner.BeginDoc(title); }
  void NewPage() override { Inner.NewPage(); }
  bool PageSent() const override { return Inner.PageSent(); }
  void EndDoc() override { Inner.EndDoc(); }
  void AbortDoc() noexcept override { Inner.AbortDoc(); }
  FontMetrics Metrics(const FontSpec& font) override { return Inner.Metrics(font); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Inner.TextOut(font, metrics, x, y, bytes);
  }

 private:
  PrintDevice& Inner;
};

// A device around another one that counts the surface calls (BeginDoc, NewPage, TextOut and
// EndDoc together, from 1) and can fail one of them or act just after one, or after each.
class FaultyDevice : public PrintDevice {
 public:
  enum class Call { BeginDoc, NewPage, TextOut, EndDoc };

  explicit FaultyDevice(std::unique_ptr<PrintDevice> inner) : Inner(std::move(inner)) {}

  // The nth surface call from now raises EPrinter("Printer error") and reaches no device. 0
  // switches the fault off.
  void FailAtCall(int n) {
    FailAt = n;
    Calls = 0;
  }
  // Runs the action just after the nth surface call from now has reached the device.
  void AfterCall(int n, std::function<void()> action) {
    ActAfter = n;
    Action = std::move(action);
    Calls = 0;
  }
  // Runs the action just after every surface call has reached the device, told which one.
  void AfterEachCall(std::function<void(Call)> action) { AfterEach = std::move(action); }

  int32_t PageWidth() const override { return Inner->PageWidth(); }
  int32_t PageHeight() const override { return Inner->PageHeight(); }
  void NameDocument(const std::string& name) override { Inner->NameDocument(name); }
  void WatchCancel(const std::atomic<bool>* flag) override { Inner->WatchCancel(flag); }
  void BeginDoc(const std::string& title) override {
    Surface(Call::BeginDoc, [&] { Inner->BeginDoc(title); });
  }
  void NewPage() override {
    Surface(Call::NewPage, [&] { Inner->NewPage(); });
  }
  bool PageSent() const override { return Inner->PageSent(); }
  void EndDoc() override {
    Surface(Call::EndDoc, [&] { Inner->EndDoc(); });
  }
  void AbortDoc() noexcept override { Inner->AbortDoc(); }
  FontMetrics Metrics(const FontSpec& font) override { return Inner->Metrics(font); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Surface(Call::TextOut, [&] { Inner->TextOut(font, metrics, x, y, bytes); });
  }

 private:
  void Surface(Call kind, const std::function<void()>& call) {
    ++Calls;
    if (FailAt > 0 && Calls == FailAt) throw EPrinter("Printer error");
    call();
    if (ActAfter > 0 && Calls == ActAfter && Action) Action();
    if (AfterEach) AfterEach(kind);
  }

  std::unique_ptr<PrintDevice> Inner;
  int Calls = 0;
  int FailAt = 0;
  int ActAfter = 0;
  std::function<void()> Action;
  std::function<void(Call)> AfterEach;
};

}  // namespace zvtest
