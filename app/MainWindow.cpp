// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMoveEvent>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "app/CommandLine.h"
#include "app/windows/Buttons.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/FramePlacement.h"
#include "app/windows/MessageChooser.h"
#include "app/windows/PreviewWindow.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "devices/DeviceForPrinter.h"
#include "devices/OutputFile.h"
#include "platform/shell/Application.h"
#include "platform/shell/IniFile.h"
#include "platform/shell/RichEdit.h"

namespace {

const QString SettingsFileName = QStringLiteral("KRB-PlayByMail.INI");
const QString NoPrintersMessage = QStringLiteral(
    "No printers are set up on this computer. You can still print the report to a PDF file: "
    "choose \"Print to File (PDF)\" in the print window.");
const QString SettingsSection = QStringLiteral("PRINTING_INFORMATION");
const QString PlainTextQuestion = QStringLiteral(
    "%1 has no STARTREP line, so it carries no print markup. Print it as plain text?");
const QString PrintPlainTextButton = QStringLiteral("Print as Plain Text");
const QString CancelButton = QStringLiteral("Cancel");

// The main window is laid out by hand; its buttons keep the names of the layout.
QPushButton* PlaceButton(QPushButton* button, const char* name, const QRect& geometry) {
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

}  // namespace

TForm1::TForm1(QWidget* parent, bool windowsPlaceable)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      WindowsPlaceable(windowsPlaceable) {
  Form1 = this;
  if (!Application()->MainForm) Application()->MainForm = this;
  setObjectName("Form1");
  setWindowTitle("Print Game Turn");
  // What a task bar shows for the program is its title, not the window's caption.
  setWindowIconText(Application()->Title);
  setFixedSize(433, 105);
  setFont(QFont("MS Sans Serif", 8));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  MDateTime1 = new MDateTime(this);
  MDateTime1->SetDay(4);
  MDateTime1->SetMonth(9);
  MDateTime1->SetYear(2000);
  MDateTime1->SetHour(10);
  MDateTime1->SetMinute(43);
  MDateTime1->SetSec(39);
  MDateTime1->SetMSec(687);

  Button1 = PlaceButton(MakeButton(this, "Simple Instructions", "Opens the simple help"), "Button1",
                        QRect(288, 40, 139, 25));
  Button2 = PlaceButton(MakeButton(this, "Detailed Instructions", "Opens the detailed help"),
                        "Button2", QRect(286, 72, 139, 25));
  BitBtn1 = PlaceButton(MakeButton(this, "Process", "Prints the report"), "BitBtn1",
                        QRect(8, 40, 127, 57));
  QFont processFont("MS Sans Serif", 10);
  processFont.setBold(true);
  BitBtn1->setFont(processFont);
  ColourProcessCaption();
  InputFilename = new QLineEdit(this);
  InputFilename->setObjectName("InputFilename");
  InputFilename->setGeometry(8, 8, 400, 21);
  InputFilename->setPlaceholderText(
      QStringLiteral("Type the report's path, browse with ..., or drop the file here"));
  // A file dropped on the box replaces the path (the window takes the drop) instead of having
  // its address typed into the text.
  InputFilename->setAcceptDrops(false);
  setAcceptDrops(true);
  Button3 = PlaceButton(MakeButton(this, "...", "Chooses the report file"), "Button3",
                        QRect(408, 8, 21, 21));
  Button3->setAccessibleName(QStringLiteral("Browse"));
  // In the free space between Process and the help buttons; the one caption with an access key.
  PreviewButton =
      PlaceButton(MakeButton(this, "Pre&view", "Shows the report's pages before printing (Alt+V)"),
                  "PreviewButton", QRect(143, 56, 135, 25));

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, BitBtn1);
  setTabOrder(BitBtn1, PreviewButton);
  setTabOrder(PreviewButton, InputFilename);
  setTabOrder(InputFilename, Button3);

  const auto onClick = [this](QPushButton* button, std::function<void()> handler) {
    connect(button, &QPushButton::clicked, this,
            [handler = std::move(handler)] { Application()->Guard(handler); });
  };
  onClick(Button1, [this] { Button1Click(); });
  onClick(Button2, [this] { Button2Click(); });
  onClick(BitBtn1, [this] { BitBtn1Click(); });
  onClick(Button3, [this] { Button3Click(); });
  onClick(PreviewButton, [this] { PreviewClick(); });
  // Keys a desktop program has; each acts at once, as a click does.
  const auto key = [this](const QKeySequence& sequence, std::function<void()> handler) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this,
            [handler = std::move(handler)] { Application()->Guard(handler); });
  };
  key(QKeySequence(Qt::Key_F1), [this] { Button1Click(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Button3Click(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  // Enter in the path box does what Process does.
  connect(InputFilename, &QLineEdit::returnPressed, this,
          [this] { Application()->Guard([this] { BitBtn1Click(); }); });
  Describe();
  Progress.FocusAfterJobOn(InputFilename);

  DeviceForPrinter = [](const QPrinter& printer) -> std::unique_ptr<PrintDevice> {
    return ::DeviceForPrinter(printer);
  };
  PrintersSetUp = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
  Application()->Guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
  if (Application()->MainForm == this) Application()->MainForm = nullptr;
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
  TIniFile settings(SettingsFileName);
  InputFilename->setText(settings.ReadString(SettingsSection, "PrevFilename", ""));
  const int32_t x = settings.ReadInteger(SettingsSection, "StartXPos", -1);
  const int32_t y = settings.ReadInteger(SettingsSection, "StartYPos", -1);
  // Where the window system places windows, a saved place would not be honoured.
  if (x != -1 && y != -1 && WindowsPlaceable) {
    if (FramePlacement::PlaceFits(this, QPoint(x, y)))
      move(x, y);
    else
      SavedPlaceUnusable = true;
    SetPlacementAsDesigned();
  }
}

void TForm1::FormClose() {
  TIniFile settings(SettingsFileName);
  // One replacement for the three keys: a window closing at the same moment in another program
  // writes before or after this one, never between its keys.
  settings.BeginUpdate();
  settings.WriteString(SettingsSection, "PrevFilename", InputFilename->text());
  // The frame's place in the normal state, also when the window closes minimised. Where the
  // window system places windows, the place Qt reports is no place on the screen: the saved one
  // stays for the next start on a desktop that honours it.
  if (WindowsPlaceable) {
    const QPoint place = isMinimized() ? NormalFramePos : pos();
    settings.WriteInteger(SettingsSection, "StartXPos", place.x());
    settings.WriteInteger(SettingsSection, "StartYPos", place.y());
  }
  settings.UpdateFile();
}

void TForm1::FormShow() {
  QFile simple(":/help/SimpleHelp.rtf");
  QFile detailed(":/help/DetailedHelp.rtf");
  simple.open(QIODevice::ReadOnly);
  detailed.open(QIODevice::ReadOnly);
  Form2->RichEdit2->Clear();
  Form2->RichEdit2->LoadFromStream(simple);
  Form3->RichEdit1->Clear();
  Form3->RichEdit1->LoadFromStream(detailed);
}

void TForm1::Button1Click() {
  if (Form2->isVisible()) {
    Form2->activateWindow();
    Form2->raise();
    return;
  }
  if (Form3->isVisible()) Form3->hide();
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::Button2Click() {
  if (Form3->isVisible()) {
    Form3->activateWindow();
    Form3->raise();
    return;
  }
  if (Form2->isVisible()) Form2->hide();
  Form3->show();
  Form3->raise();
  Form3->activateWindow();
}

void TForm1::Button3Click() {
  const QString typed = ReportPathAsMeant(InputFilename->text());
  if (!typed.isEmpty()) GetInputFilename.FileName = typed;
  if (GetInputFilename.Execute(this)) InputFilename->setText(GetInputFilename.FileName);
}

TPreviewForm* TForm1::PreviewWindow() const { return Preview; }

void TForm1::PreviewClick() {
  if (!Preview) {
    // Owned by the main window so it goes with it, yet a window of its own.
    Preview = new TPreviewForm(this);
    Preview->OnPrint = [this](const QString& fileName, int message, bool plainText) {
      PrintReport(fileName, message, plainText);
    };
    // A mailbox's report is chosen, and a plain one asked about, as Process does.
    Preview->ChooseMailboxMessage = [this](ReportSource& source) { return ChooseMessage(source); };
    Preview->AskPlainText = [this](const QString& name) { return AskPlainText(name); };
  }
  const QString fileName = ReportFileName();
  ShowRunEnd(Preview->ShowReport(fileName, DefaultPrinterPaper()), fileName);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from minimised is no showing of the window.
  if (event->spontaneous()) return;
  // A place saved on a screen that is gone, or at another scale, could leave the window where
  // the user cannot reach it.
  if (!PlacementCentred && !FocusPlaced &&
      (SavedPlaceUnusable || !FramePlacement::TitleBarReachable(this, pos())))
    PlacementCentred = true;
  if (PlacementCentred) CentreOnScreen();
  NormalFramePos = pos();
  Application()->Guard([this] { FormShow(); });
  if (!FocusPlaced) {
    FocusPlaced = true;
    InputFilename->setFocus(Qt::OtherFocusReason);
  }
}

void TForm1::CentreOnScreen() {
  PlacementCentred = false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Reckoned in the primary screen's size from the origin; a frame wider than the screen stands
  // at its left edge.
  FramePlacement::CentreFrame(this, [] {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRect(QPoint(0, 0), primary->geometry().size()) : QRect();
  });
}

void TForm1::ColourProcessCaption() {
  const QPalette palette = QApplication::palette(BitBtn1);
  QPalette processPalette = BitBtn1->palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    processPalette.setColor(group, QPalette::ButtonText,
                            ReadableGreen(palette.color(group, QPalette::Button),
                                          palette.color(group, QPalette::ButtonText)));
  BitBtn1->setPalette(processPalette);
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A desktop switched to a dark theme while the program runs.
  if (event->type() == QEvent::ApplicationPaletteChange) ColourProcessCaption();
  // A fixed-size window has no maximised state; a desktop that maximises it all the same (a
  // double click on a title bar the toolkit draws) gets it back at its size.
  if (event->type() == QEvent::WindowStateChange &&
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!isMinimized() && isVisible()) NormalFramePos = pos();
}

namespace {

// The one local file a drag carries, or an empty string when it carries anything else.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile()) return QString();
  const QString path = url.toLocalFile();
  return QFileInfo(path).isDir() ? QString() : path;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  SetReportFile(path);
  event->acceptProposedAction();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A disabled window cannot be closed: during a print job the close box does nothing.
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  // A save that fails is reported, and the window closes all the same.
  Application()->Guard([this] { FormClose(); });
  event->accept();
  for (QWidget* other : {static_cast<QWidget*>(PrintingStatusForm), static_cast<QWidget*>(Form2),
                         static_cast<QWidget*>(Form3), static_cast<QWidget*>(Preview)})
    if (other) other->hide();
  QWidget::closeEvent(event);
}

QString TForm1::ReportFileName() const { return ReportPathAsMeant(InputFilename->text()); }

void TForm1::Describe() {
  // What a screen reader announces; the buttons were described as they were made.
  setAccessibleName(windowTitle());
  InputFilename->setAccessibleName(QStringLiteral("Report file"));
  InputFilename->setAccessibleDescription(QStringLiteral("The path of the game report to print"));
}

RunRequest TForm1::Request(const QString& fileName) {
  RunRequest request;
  request.FileName = fileName;
  request.ChooseMessage = [this](ReportSource& source) { return ChooseMessage(source); };
  request.AskPlainText = [this](const QString& name) { return AskPlainText(name); };
  request.MakeDevice = [this, fileName] { return ChoosePrinter(fileName); };
  return request;
}

bool TForm1::AskPlainText(const QString& name) {
  return Application()->Dialogs().Question(this, Application()->Title, PlainTextQuestion.arg(name),
                                           PrintPlainTextButton, CancelButton);
}

std::unique_ptr<PrintDevice> TForm1::ChoosePrinter(const QString& fileName) {
  // Without a print queue the dialog still offers a PDF file; say why it offers nothing else.
  if (!PrintersSetUp()) Application()->ShowMessage(NoPrintersMessage);
  // The PDF file the dialog suggests is named after the report.
  PrintDialog1.Printer.setDocName(QFileInfo(fileName).completeBaseName());
  if (!PrintDialog1.Execute(this)) return nullptr;
  const QPrinter& printer = PrintDialog1.Printer;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // Printing to a file must not write over the report being printed.
    std::vector<KeptFile> report;
    if (auto kept = KeptFile::At(fileName, fileName)) report.push_back(*kept);
    OutputFile::Check(printer.outputFileName(), report);
  }
  return DeviceForPrinter(printer);
}

void TForm1::BitBtn1Click() {
  const QString fileName = ReportFileName();
  ShowRunEnd(ProcessReport(Session, Request(fileName)), fileName);
}

void TForm1::PrintReport(const QString& fileName, int message, bool plainText) {
  RunRequest request = Request(fileName);
  if (plainText) request.Layout = ReportLayout::PlainText;
  // The message the preview shows is printed without asking again.
  if (message)
    request.ChooseMessage = [message](ReportSource&) { return MessageChoice{message, {}}; };
  ShowRunEnd(ProcessReport(Session, request), fileName);
}

void TForm1::ShowRunEnd(const RunResult& result, const QString& fileName) {
  switch (result.End) {
    case RunEnd::Printed:
    case RunEnd::CancelledBeforePrinting:
    case RunEnd::CancelledDuringJob:
      break;
    case RunEnd::ReportRefused:
      Application()->ShowMessage(result.Message);
      break;
    case RunEnd::ReportUnreadable: {
      // The player may have typed the path; say which file could not be read.
      Application()->ShowException(result.Message.contains(fileName)
                                       ? result.Message
                                       : fileName + QStringLiteral(": ") + result.Message);
      break;
    }
    case RunEnd::OutputRefused:
    case RunEnd::OutputFailed:
      Application()->ShowException(result.Message);
      break;
  }
  StopSignals::EndProgramIfSignalled();
}

MessageChoice TForm1::ChooseMessage(ReportSource& source) {
  if (!source.IsMailbox()) return LastReportIn(source);
  std::vector<MessageSummary> reports;
  for (const MessageSummary& message : source.Messages())
    if (message.HoldsReport) reports.push_back(message);
  // With no report among them, any message may be the one to print as plain text.
  if (reports.empty()) reports = source.Messages();
  if (reports.empty()) return LastReportIn(source);
  if (reports.size() == 1) return {reports.front().Number, {}};
  return {TMessageChooser::Choose(this, reports).value_or(0), {}};
}
