// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/PrintDevice.h"

#include "app/PlatformChoice.h"
#include "app/windows/PrintingStatusWindow.h"
#include "components/DateTime.h"
#include "engine/PrintSession.h"
#include "engine/StopSignals.h"
#include "platform/shell/Dialogs.h"
#include "report/ProcessingRun.h"

class TPreviewForm;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // windowsPlaceable: whether the window system lets the program place its windows; where it
  // does not, no saved place is applied and the one in the settings file stays as it was.
  explicit TForm1(QWidget* parent = nullptr,
                  bool windowsPlaceable = PlatformChoice::WindowsPlaceable());
  ~TForm1() override;

  TOpenDialog GetInputFilename;
  TPrintDialog PrintDialog1;
  MDateTime* MDateTime1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* BitBtn1;
  QLineEdit* InputFilename;
  QPushButton* Button3;
  QPushButton* PreviewButton;

  void FormCreate();
  void FormShow();
  void FormClose();
  // The processing run, and the message box its end calls for.
  void BitBtn1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // The report laid out in the preview window, or the message box Process would show instead.
  void PreviewClick();
  // Print... of the preview: the processing run on the report and message it shows, laid out as
  // it shows them, without asking again.
  void PrintReport(const QString& fileName, int message, bool plainText = false);

  // Where a confirmed print dialog sends the job: the chosen print queue. Tests put a recorder
  // here.
  std::function<std::unique_ptr<PrintDevice>(const QPrinter&)> DeviceForPrinter;
  // Whether the print system offers any queue; without one the dialog can only print to a file.
  // Tests answer it, so they do not depend on the machine's print system.
  std::function<bool()> PrintersSetUp;

  // Closing the printing window or Escape in it: the job stops and nothing is printed. False
  // when no job is under way.
  bool CancelJob() { return Session.Cancel(); }
  // SIGINT, SIGTERM and SIGHUP cancel a job under way and then end the program.
  void StopJobsBySignals() { Signals.emplace(Session); }
  // Where print jobs name the page being printed; the status window is made after this one.
  void ShowProgressIn(TPrintingStatusForm* window) { Progress.ShowIn(window); }
  // Made at the first Preview; none before.
  TPreviewForm* PreviewWindow() const;

  // A report named on the command line or dropped on the window replaces the path.
  void SetReportFile(const QString& path) { InputFilename->setText(path); }

  // As-designed placement: shown at its own left and top instead of centred.
  void SetPlacementAsDesigned() { PlacementCentred = false; }
  bool PlacementIsCentred() const { return PlacementCentred; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The text of InputFilename, as the player meant it.
  QString ReportFileName() const;
  // A run of the report named: this window's dialogs choose the message and the printer.
  RunRequest Request(const QString& fileName);
  // PrintDialog1 for the report named; on OK the chosen printer's device.
  std::unique_ptr<PrintDevice> ChoosePrinter(const QString& fileName);
  // Of several reports in a mailbox, the player picks one before the print dialog.
  MessageChoice ChooseMessage(ReportSource& source);
  // A text without a marker line: whether the player has it printed as plain text.
  bool AskPlainText(const QString& name);
  void CentreOnScreen();
  void ColourProcessCaption();
  void Describe();
  // The message or error box for how the run on fileName ended; a run a signal cancelled ends
  // the program.
  void ShowRunEnd(const RunResult& result, const QString& fileName);
  bool WindowsPlaceable;
  bool PlacementCentred = true;
  // The saved place lies beyond what Qt can hold, so it was never applied.
  bool SavedPlaceUnusable = false;
  bool FocusPlaced = false;
  // Print jobs show their progress in the status window and on this one.
  PrintingProgress Progress{this};
  QPointer<TPreviewForm> Preview;
  PrintSession Session{PrintSession::Hooks{&Progress, std::nullopt, std::nullopt}};
  std::optional<StopSignals> Signals;
  // Where the frame stood before the window was last minimised.
  QPoint NormalFramePos;
};

inline TForm1* Form1 = nullptr;
