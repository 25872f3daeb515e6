// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/PrintDevice.h"
#include "platform/devices/PdfDevice.h"

class QTemporaryDir;

// A CUPS print queue. The job is drawn into a temporary PDF by the same code as a PDF file and
// handed to CUPS at the end, so a job the print system refuses is reported as an error instead
// of vanishing; nothing is sent for an aborted job. Needs no GUI library: the queue and its
// margins come from libcups.
class QueueDevice : public PrintDevice {
 public:
  // A CUPS option (name, value) the job carries over the queue's saved defaults.
  using JobOption = std::pair<std::string, std::string>;

  // A queue chosen in the print dialog, with its paper, orientation and margins, and the
  // dialog's other choices as job options.
  QueueDevice(QString queue, const PaperLayout& paper, std::vector<JobOption> jobOptions);
  // A queue named on the command line: the queue's own margins for the paper, its own defaults
  // for everything else.
  QueueDevice(const QString& queue, const PaperLayout& paper);
  ~QueueDevice() override;

  const QString& Queue() const { return Name; }

  // A layout that reports no unprintable border gets the one a PDF has, so both lay out the
  // same page.
  static PaperLayout WithBorder(PaperLayout paper);

  int32_t PageWidth() const override { return Pages.PageWidth(); }
  int32_t PageHeight() const override { return Pages.PageHeight(); }
  void NameDocument(const std::string& name) override { Pages.NameDocument(name); }
  void BeginDoc(const std::string& title) override;
  void NewPage() override { Pages.NewPage(); }
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override { return Pages.Metrics(font); }
  void WatchCancel(const std::atomic<bool>* flag) override {
    PrintDevice::WatchCancel(flag);
    Pages.WatchCancel(flag);
  }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Pages.TextOut(font, metrics, x, y, bytes);
  }

 private:
  void Submit(const QString& pdfFile) const;

  QString Name;
  std::vector<JobOption> JobOptions;
  PaperLayout Paper;
  std::string Title;
  PdfDevice Pages;
  std::unique_ptr<QTemporaryDir> Spool;
};
