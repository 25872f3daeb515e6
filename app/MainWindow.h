#pragma once

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/PrintDevice.h"

#include "components/DateTime.h"
#include "report/ReportProcessor.h"

// The open-file dialog's settings; only its file name changes while the program runs.
struct TOpenDialog {
  QString FileName = QStringLiteral("*");
  QString Filter = QStringLiteral("None|*.*");
  // A player's reports are somewhere under their home folder.
  QString InitialDir = QDir::homePath();
  bool Execute(QWidget* parent);
};

// The print dialog keeps its printer, so a second run offers the choices of the first.
struct TPrintDialog {
  QPrinter Printer{QPrinter::HighResolution};
  bool Execute(QWidget* parent);
};

class TForm1 : public QWidget, public TReportProcessor {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  TOpenDialog GetInputFilename;
  TPrintDialog PrintDialog1;
  MDateTime* MDateTime1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* BitBtn1;
  QLineEdit* InputFilename;
  QPushButton* Button3;

  void FormCreate();
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();

  // Where a confirmed print dialog sends the job: the chosen print queue. Tests put a recorder
  // here.
  std::function<std::unique_ptr<PrintDevice>(const QPrinter&)> DeviceForPrinter;

  // A report named on the command line or dropped on the window replaces the path.
  void SetReportFile(const QString& path) { InputFilename->setText(path); }

  // As-designed placement: shown at its own left and top instead of centred.
  void SetPlacementAsDesigned() { PlacementCentred = false; }
  bool PlacementIsCentred() const { return PlacementCentred; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QString ReportFileName() const override;
  bool RunPrintDialog() override;
  void ShowMessage(const QString& text) override;

 private:
  void CentreOnScreen();
  bool PlacementCentred = true;
  bool FocusPlaced = false;
  // Where the frame stood before the window was last minimised.
  QPoint NormalFramePos;
};

inline TForm1* Form1 = nullptr;
