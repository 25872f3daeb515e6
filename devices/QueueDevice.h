// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/PdfDevice.h"
#include "platform/PrintDevice.h"

class QueueJob;

// A CUPS print queue. The job is drawn as a PDF by the same code as a PDF file and streamed to
// the queue as it is made, so nothing is spooled here; a job the print system refuses is
// reported as an error instead of vanishing, and a job that does not end well is cancelled
// before its document is whole, so nothing of it prints. Needs no GUI library: the queue and
// its margins come from libcups.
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
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override { return Pages.Metrics(font); }
  void WatchCancel(const std::atomic<bool>* flag) override;
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Pages.TextOut(font, metrics, x, y, bytes);
  }

 private:
  // A failure of the job's connection after a cancel is the cancel.
  template <typename Step>
  void Streaming(Step step);

  QString Name;
  // The queue's saved defaults (lpoptions), then the dialog's choices over them.
  std::vector<JobOption> JobOptions;
  PaperLayout Paper;
  PdfDevice Pages;
  const std::atomic<bool>* Cancel = nullptr;
  std::unique_ptr<QueueJob> Job;  // while a document is open
};
