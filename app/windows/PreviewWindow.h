// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>
#include <functional>

#include "app/windows/FindingsPanel.h"
#include "app/windows/PageStrip.h"
#include "app/windows/PageView.h"
#include "app/windows/PreviewDocument.h"
#include "app/windows/SearchBar.h"

// The pages of a report as they will print, before any paper is used. One window for the
// program's run: it keeps its size and zoom from one report to the next. The search bar stands
// on top, the page pictures to the left, the pages in the middle and, for the game master who
// asks for them, the markup check's findings at the bottom.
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
  int CurrentPage() const { return Page; }  // from 0: the page in view
  void GoToPage(int index);
  void SetZoom(Zoom zoom, int percent = 100);
  Zoom ZoomMode() const { return Mode; }
  // The scale shown, in per cent of the page's real size.
  int ZoomPercent() const;
  void StepZoom(int steps);
  // The page pictures beside the pages, or not.
  void ShowPageStrip(bool shown);
  // The findings' list under the pages, or not.
  void ShowFindings(bool shown);
  // The finding of that place in the list: its page in view and its run marked.
  void ShowFinding(int index);

  void PrintClick();
  void SaveAsPdfClick();

  QPushButton* PreviousButton;
  QPushButton* NextButton;
  QLabel* PageLabel;
  QComboBox* ZoomBox;
  QPushButton* StripButton;
  // The count of findings, hidden with none; a click opens their list.
  QPushButton* FindingsButton;
  QPushButton* PrintButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;
  TSearchBar* SearchBar;
  TPageStrip* Strip;
  TPageView* PageArea;
  TFindingsPanel* Findings;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // That place of a page in view, in points.
  void ShowPlace(int page, const QRectF& place);
  // The label and buttons for the page in view.
  void ShowPageNumber();
  void ApplyZoom();
  double Dpi() const;
  void UpdateZoomBox();

  PreviewDocument Doc;
  QString ReportFile;
  int Page = 0;
  Zoom Mode = Zoom::FitPage;
  int Percent = 100;
  int WheelTravel = 0;
  bool Sized = false;
  QSplitter* Split;
};
