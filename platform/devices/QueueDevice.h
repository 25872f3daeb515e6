#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PrintDevice.h"
#include "platform/devices/PdfDevice.h"

class QTemporaryDir;

// A CUPS print queue. The job is drawn into a temporary PDF by the same code as a PDF file and
// handed to CUPS at the end, so a job the print system refuses is reported as an error instead
// of vanishing; nothing is sent for an aborted job.
class QueueDevice : public PrintDevice {
 public:
  // The queue, copies, paper, orientation and duplex chosen in the print dialog.
  explicit QueueDevice(const QPrinter& printer);
  // A queue named on the command line; its own defaults for everything but the paper.
  QueueDevice(const QString& queue, const QPageSize& paper);
  ~QueueDevice() override;

  const QString& Queue() const { return Name; }

  // The dialog's choices that go to CUPS as job options besides copies, paper and duplex.
  using OptionList = std::vector<std::pair<QByteArray, QByteArray>>;
  static OptionList JobOptions(const QPrinter& printer);

  int32_t PageWidth() const override { return Pages.PageWidth(); }
  int32_t PageHeight() const override { return Pages.PageHeight(); }
  void BeginDoc(const std::string& title) override;
  void NewPage() override { Pages.NewPage(); }
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override { return Pages.Metrics(font); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Pages.TextOut(font, metrics, x, y, bytes);
  }

 private:
  QueueDevice(QString queue, const QPageLayout& layout, std::optional<int> copies,
              std::optional<QPrinter::DuplexMode> duplex);
  void Submit(const QString& pdfFile) const;

  QString Name;
  OptionList Choices;
  std::optional<int> Copies;
  std::optional<QPrinter::DuplexMode> Duplex;
  QPageLayout Layout;
  std::string Title;
  PdfDevice Pages;
  std::unique_ptr<QTemporaryDir> Spool;
};

// The device for what the print dialog chose: its queue, or the PDF file when the user picked
// printing to a file there; only the chosen pages when the dialog names a page range.
std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer);
