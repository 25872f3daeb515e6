// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "app/windows/PreviewDocument.h"

// The pages of a report as they will print, before any paper is used. One window for the
// program's run: it keeps its size and zoom from one report to the next.
class TPreviewForm : public QWidget {
  Q_OBJECT
 public:
  enum class Zoom { FitPage, FitWidth, Percent };

  explicit TPreviewForm(QWidget* parent = nullptr);

  // Lays out the report and shows its first page. Unless the run printed, the window goes and
  // the result is for the caller to show as Process would.
  RunResult ShowReport(const QString& fileName, const PaperLayout& paper);

  // What Print... does: the processing run on the report and message shown, laid out as shown
  // (plainText: as plain text), through the print dialog.
  std::function<void(const QString& fileName, int message, bool plainText)> OnPrint;
  // Which message of a mailbox to lay out; unset: the last that holds a report.
  PreviewDocument::MessageChooser ChooseMailboxMessage;
  // Whether a text without a marker line is shown as plain text; unset: it is refused.
  PreviewDocument::PlainTextQuestion AskPlainText;

  const PreviewDocument& Document() const { return Doc; }
  const QString& FileName() const { return ReportFile; }
  int CurrentPage() const { return Page; }  // from 0
  void GoToPage(int index);
  void SetZoom(Zoom zoom, int percent = 100);
  Zoom ZoomMode() const { return Mode; }
  // The scale shown, in per cent of the page's real size.
  int ZoomPercent() const;
  void StepZoom(int steps);

  void PrintClick();
  void SaveAsPdfClick();

  QPushButton* PreviousButton;
  QPushButton* NextButton;
  QLabel* PageLabel;
  QComboBox* ZoomBox;
  QPushButton* PrintButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;
  QScrollArea* PageArea;
  QLabel* PageView;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPage();
  double Dpi() const;
  void UpdateZoomBox();

  PreviewDocument Doc;
  QString ReportFile;
  int Page = 0;
  Zoom Mode = Zoom::FitPage;
  int Percent = 100;
  int WheelTravel = 0;
  bool Sized = false;
};
