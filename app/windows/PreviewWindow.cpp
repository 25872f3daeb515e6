// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/windows/Buttons.h"
#include "devices/OutputFile.h"
#include "devices/PdfDevice.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

namespace {

constexpr int ZoomStep = 25;
constexpr int MinZoom = 25;
constexpr int MaxZoom = 400;
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;
// Room around the page inside the scrolled area.
constexpr int PageMargin = 8;

const QString SaveTitle = QStringLiteral("Save as PDF");
const QString PdfFilter = QStringLiteral("PDF documents|*.pdf");

// Keeps a window disabled for the length of a scope, whatever way it ends.
class DisabledWindow {
 public:
  explicit DisabledWindow(QWidget* window) : Window(window) { Window->setEnabled(false); }
  ~DisabledWindow() { Window->setEnabled(true); }
  DisabledWindow(const DisabledWindow&) = delete;
  DisabledWindow& operator=(const DisabledWindow&) = delete;

 private:
  QWidget* Window;
};

}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("PreviewForm");
  setAccessibleName(QStringLiteral("Preview"));
  setAccessibleDescription(QStringLiteral("The report's pages as they will print"));

  PreviousButton = MakeButton(this, QStringLiteral("< Previous"), QStringLiteral("Page Up"));
  PreviousButton->setAccessibleName(QStringLiteral("Previous page"));
  NextButton = MakeButton(this, QStringLiteral("Next >"), QStringLiteral("Page Down"));
  NextButton->setAccessibleName(QStringLiteral("Next page"));
  PageLabel = new QLabel(this);
  // Read as its text, which a screen reader hears change from page to page.
  PageLabel->setAccessibleDescription(QStringLiteral("The page shown"));
  PageLabel->setMinimumWidth(PageLabel->fontMetrics().horizontalAdvance("Page 0000 of 0000"));
  ZoomBox = new QComboBox(this);
  ZoomBox->addItems(
      {QStringLiteral("Fit page"), QStringLiteral("Fit width"), QStringLiteral("100%")});
  ZoomBox->setAccessibleName(QStringLiteral("Zoom"));
  ZoomBox->setAccessibleDescription(QStringLiteral("Ctrl+plus and Ctrl+minus step it by 25%"));
  PrintButton = MakeButton(this, QStringLiteral("Print..."),
                           QStringLiteral("Prints the report as Process does (Ctrl+P)"));
  SaveButton = MakeButton(this, QStringLiteral("Save as PDF..."),
                          QStringLiteral("Writes these pages to a PDF file (Ctrl+S)"));
  CloseButton = MakeButton(this, QStringLiteral("Close"), QStringLiteral("Escape"));

  PageView = new QLabel;
  PageView->setAlignment(Qt::AlignCenter);
  PageView->setAccessibleName(QStringLiteral("Page image"));
  PageArea = new QScrollArea(this);
  PageArea->setWidget(PageView);
  PageArea->setAlignment(Qt::AlignCenter);
  PageArea->setBackgroundRole(QPalette::Dark);
  PageArea->setAccessibleName(QStringLiteral("Pages"));
  PageArea->setAccessibleDescription(
      QStringLiteral("Page Up, Page Down, Home, End and the mouse wheel move through the pages"));
  PageArea->viewport()->installEventFilter(this);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(PreviousButton), static_cast<QWidget*>(NextButton),
                     static_cast<QWidget*>(PageLabel), static_cast<QWidget*>(ZoomBox)})
    bar->addWidget(w);
  bar->addStretch();
  for (QWidget* w : {PrintButton, SaveButton, CloseButton}) bar->addWidget(w);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(PageArea, 1);

  const auto guarded = [this](std::function<void()> handler) {
    return [handler = std::move(handler)] { Application()->Guard(handler); };
  };
  connect(PreviousButton, &QPushButton::clicked, this, [this] { GoToPage(Page - 1); });
  connect(NextButton, &QPushButton::clicked, this, [this] { GoToPage(Page + 1); });
  connect(PrintButton, &QPushButton::clicked, this, guarded([this] { PrintClick(); }));
  connect(SaveButton, &QPushButton::clicked, this, guarded([this] { SaveAsPdfClick(); }));
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
    switch (index) {
      case 0:
        SetZoom(Zoom::FitPage);
        break;
      case 1:
        SetZoom(Zoom::FitWidth);
        break;
      case 2:
        SetZoom(Zoom::Percent, 100);
        break;
      default:
        break;
    }
  });

  const auto key = [this](const QKeySequence& sequence, std::function<void()> action) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
  };
  key(QKeySequence(Qt::Key_PageUp), [this] { GoToPage(Page - 1); });
  key(QKeySequence(Qt::Key_PageDown), [this] { GoToPage(Page + 1); });
  key(QKeySequence(Qt::Key_Home), [this] { GoToPage(0); });
  key(QKeySequence(Qt::Key_End), [this] { GoToPage(Doc.PageCount() - 1); });
  key(QKeySequence(Qt::Key_Escape), [this] { close(); });
  key(QKeySequence::ZoomIn, [this] { StepZoom(1); });
  // Ctrl and the key that carries "+" unshifted on many keyboards.
  key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { StepZoom(1); });
  key(QKeySequence::ZoomOut, [this] { StepZoom(-1); });
  key(QKeySequence::Print, guarded([this] { PrintClick(); }));
  key(QKeySequence::Save, guarded([this] { SaveAsPdfClick(); }));
}

RunResult TPreviewForm::ShowReport(const QString& fileName, const PaperLayout& paper) {
  RunResult result;
  try {
    result = Doc.Lay(fileName, paper, ChooseMailboxMessage, AskPlainText);
  } catch (...) {
    hide();
    throw;
  }
  if (result.End != RunEnd::Printed) {
    hide();
    return result;
  }
  ReportFile = fileName;
  setWindowTitle(QStringLiteral("Preview - ") + QFileInfo(fileName).fileName());
  Page = 0;
  if (!Sized) {
    // A page's shape, as tall as the screen leaves room for; later the user's size is kept.
    Sized = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int height = std::min(760, room.height() - 60);
    resize(std::min(room.width() - 40, std::max(640, height * 5 / 6)), height);
  }
  show();
  raise();
  activateWindow();
  PageArea->setFocus(Qt::OtherFocusReason);
  ShowPage();
  return result;
}

void TPreviewForm::GoToPage(int index) {
  const int last = Doc.PageCount() - 1;
  index = std::clamp(index, 0, std::max(0, last));
  if (index == Page) return;
  Page = index;
  ShowPage();
}

void TPreviewForm::SetZoom(Zoom zoom, int percent) {
  Mode = zoom;
  Percent = std::clamp(percent, MinZoom, MaxZoom);
  ShowPage();
}

void TPreviewForm::StepZoom(int steps) {
  const int now = ZoomPercent();
  // From a fitted scale, the first step lands on a whole step.
  int next = steps > 0 ? (now / ZoomStep + 1) * ZoomStep : ((now - 1) / ZoomStep) * ZoomStep;
  next += (steps - (steps > 0 ? 1 : -1)) * ZoomStep;
  SetZoom(Zoom::Percent, next);
}

double TPreviewForm::Dpi() const {
  const double screen = logicalDpiY();
  const QSizeF page = Doc.PageSize(Page);
  if (Mode == Zoom::Percent || page.isEmpty()) return screen * Percent / 100.0;
  const QSize room = PageArea->maximumViewportSize() - QSize(2 * PageMargin, 2 * PageMargin);
  const double byWidth =
      (room.width() -
       (Mode == Zoom::FitWidth ? PageArea->verticalScrollBar()->sizeHint().width() : 0)) *
      72.0 / page.width();
  if (Mode == Zoom::FitWidth) return std::max(1.0, byWidth);
  return std::max(1.0, std::min(byWidth, room.height() * 72.0 / page.height()));
}

int TPreviewForm::ZoomPercent() const { return int(std::lround(Dpi() * 100.0 / logicalDpiY())); }

void TPreviewForm::UpdateZoomBox() {
  const QSignalBlocker block(ZoomBox);
  while (ZoomBox->count() > 3) ZoomBox->removeItem(3);
  if (Mode == Zoom::FitPage) {
    ZoomBox->setCurrentIndex(0);
  } else if (Mode == Zoom::FitWidth) {
    ZoomBox->setCurrentIndex(1);
  } else if (Percent == 100) {
    ZoomBox->setCurrentIndex(2);
  } else {
    ZoomBox->addItem(QString::number(Percent) + u'%');
    ZoomBox->setCurrentIndex(3);
  }
}

void TPreviewForm::ShowPage() {
  const int count = Doc.PageCount();
  PageLabel->setText(QStringLiteral("Page %1 of %2").arg(count ? Page + 1 : 0).arg(count));
  PreviousButton->setEnabled(Page > 0);
  NextButton->setEnabled(Page + 1 < count);
  UpdateZoomBox();
  // Drawn in the screen's own pixels: at a scale of 2 a page drawn at 96 dpi and stretched would
  // be blurred.
  const double ratio = devicePixelRatioF();
  QImage image = Doc.Render(Page, Dpi() * ratio);
  image.setDevicePixelRatio(ratio);
  PageView->setPixmap(QPixmap::fromImage(image));
  PageView->resize(image.deviceIndependentSize().toSize() + QSize(2 * PageMargin, 2 * PageMargin));
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Mode != Zoom::Percent && isVisible()) ShowPage();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != PageArea->viewport() || event->type() != QEvent::Wheel)
    return QWidget::eventFilter(watched, event);
  auto* wheel = static_cast<QWheelEvent*>(event);
  const int delta = wheel->angleDelta().y();
  if (wheel->modifiers() & Qt::ControlModifier) {
    if (delta) StepZoom(delta > 0 ? 1 : -1);
    return true;
  }
  // The wheel scrolls the page; past its top or bottom it turns to the page before or after.
  QScrollBar* bar = PageArea->verticalScrollBar();
  const bool atEnd = delta < 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
  if (!delta || !atEnd) {
    WheelTravel = 0;
    return false;
  }
  if ((WheelTravel > 0) != (delta > 0)) WheelTravel = 0;
  WheelTravel += delta;
  if (std::abs(WheelTravel) < WheelNotch) return true;
  WheelTravel = 0;
  const int before = Page;
  GoToPage(delta < 0 ? Page + 1 : Page - 1);
  if (Page != before) bar->setValue(delta < 0 ? bar->minimum() : bar->maximum());
  return true;
}

void TPreviewForm::PrintClick() {
  if (!OnPrint || ReportFile.isEmpty()) return;
  {
    const DisabledWindow disabled(this);
    OnPrint(ReportFile, Doc.Message(), Doc.PlainText());
  }
  if (isVisible()) activateWindow();
}

void TPreviewForm::SaveAsPdfClick() {
  if (Doc.Pdf().isEmpty()) return;
  const QFileInfo report(ReportFile);
  DialogSeam::SaveFileRequest request{
      SaveTitle, report.dir().filePath(report.completeBaseName() + QStringLiteral(".pdf")),
      PdfFilter};
  if (!Application()->Dialogs().SaveFile(this, request)) return;
  // As print to file writes: never over the report, whatever name reaches it.
  std::vector<KeptFile> keep;
  if (auto kept = KeptFile::At(ReportFile, ReportFile)) keep.push_back(*kept);
  PdfDevice::SaveDocument(request.FileName, Doc.Pdf(), keep);
}
