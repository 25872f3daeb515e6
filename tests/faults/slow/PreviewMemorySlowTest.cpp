// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QScrollBar>
#include <QTest>

#include "app/MainWindow.h"
#include "app/windows/PreviewWindow.h"
#include "tests/support/ProgramWindows.h"

namespace {

// A figure of this process from /proc/self/status, in kilobytes.
long StatusKilobytes(const char* name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name))
      return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ')[0].toLong();
  return -1;
}

class PreviewMemoryTest : public zvtest::PrintingWindowsTest {};

// The longest report the preview shows, looked through end to end: Poppler holds the pages it
// has walked past, so a single document would pass 200 MB by its last page.
TEST_F(PreviewMemoryTest, TheLongestReportShownStaysUnder200Megabytes) {
  QByteArray report = "<STARTREP>\r\n";
  for (int i = 0; i <= PreviewDocument::MaxPages; ++i) report += "Fleet 12 moves north<P>\r\n";
  Main->InputFilename->setText(WriteReport(report, QStringLiteral("long.txt")));
  Main->PreviewButton->click();
  TPreviewForm* preview = Main->PreviewWindow();
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->Document().PageCount(), PreviewDocument::MaxPages);
  report.clear();
  report.squeeze();

  const auto look = [preview] {
    preview->repaint();
    QTest::qWait(1);
  };
  // Every part of the document once, at a high zoom, with the pictures beside it.
  preview->SetZoom(TPreviewForm::Zoom::Percent, 400);
  for (int page = 0; page < PreviewDocument::MaxPages; page += PreviewDocument::PagesPerPart / 2) {
    preview->GoToPage(page);
    look();
  }
  preview->GoToPage(PreviewDocument::MaxPages - 1);
  look();
  EXPECT_FALSE(preview->PageArea->PageImage(PreviewDocument::MaxPages - 1).isNull());
  EXPECT_EQ(preview->PageLabel->text(), "Page 100000 of 100000");
  // A search from the last page.
  preview->SearchBar->Open();
  preview->SearchBar->Field->setText(QStringLiteral("north"));
  preview->SearchBar->Step(true);
  for (int i = 0; i < 1000 && preview->SearchBar->Searching(); ++i) QTest::qWait(5);
  EXPECT_EQ(preview->CurrentPage(), PreviewDocument::MaxPages - 1);
  look();

  const long rss = StatusKilobytes("VmRSS:");
  const long peak = StatusKilobytes("VmHWM:");
  RecordProperty("rss_kb", std::to_string(rss));
  RecordProperty("peak_kb", std::to_string(peak));
  std::printf("resident %ld kB, at most %ld kB\n", rss, peak);
  EXPECT_LT(rss, 200 * 1024);
  EXPECT_LT(peak, 200 * 1024);
}

}  // namespace
