// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewWindow.h"

#include <QApplication>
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

// Percentages of real size. StepZoom moves in multiples of ZoomStep and SetZoom clamps to the two
// limits. A fitted scale comes from Dpi instead and may lie outside them.
constexpr int ZoomStep = 25;
constexpr int MinZoom = 25;
constexpr int MaxZoom = 400;
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;

const QString SaveTitle = QStringLiteral("Save as PDF");
const QString PdfFilter = QStringLiteral("PDF documents|*.pdf");

// Keeps a window disabled for the length of a scope, whatever way it ends.
class DisabledWindow {
 public:
  // The window isn't owned and must outlive this object, whose destructor enables it again even
  // when an exception leaves the scope.
  explicit DisabledWindow(QWidget* window) : Window(window) { Window->setEnabled(false); }
  ~DisabledWindow() { Window->setEnabled(true); }
  // Not copyable: the end of a copy would enable the window while the first object still means to
  // hold it disabled.
  DisabledWindow(const DisabledWindow&) = delete;
  DisabledWindow& operator=(const DisabledWindow&) = delete;

 private:
  QWidget* Window;
};

}  // namespace

// Builds the controls once and wires them up. Buttons, keys and the strip turn pages through
// GoToPage, zoom goes through SetZoom or StepZoom, and search hits and findings are brought into
// view by ShowPlace. Nothing is shown until ShowReport has laid out a report.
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
  // Room for six-digit page numbers, so the controls to its right stay put as the text changes.
  PageLabel->setMinimumWidth(PageLabel->fontMetrics().horizontalAdvance("Page 000000 of 000000"));
  ZoomBox = new QComboBox(this);
  ZoomBox->addItems(
      {QStringLiteral("Fit page"), QStringLiteral("Fit width"), QStringLiteral("100%")});
  ZoomBox->setAccessibleName(QStringLiteral("Zoom"));
  ZoomBox->setAccessibleDescription(QStringLiteral("Ctrl+plus and Ctrl+minus step it by 25%"));
  StripButton = MakeButton(this, QStringLiteral("Thumbnails"),
                           QStringLiteral("Shows or hides the small pictures of the pages"));
  StripButton->setCheckable(true);
  StripButton->setChecked(true);
  // Starts without text and hidden; ShowReport fills in the count for each report it shows.
  FindingsButton =
      MakeButton(this, QString(), QStringLiteral("What the markup check found: a click lists it"));
  FindingsButton->setAccessibleName(QStringLiteral("Findings"));
  FindingsButton->setCheckable(true);
  FindingsButton->setFlat(true);
  FindingsButton->hide();
  PrintButton = MakeButton(this, QStringLiteral("Print..."),
                           QStringLiteral("Prints the report as Process does (Ctrl+P)"));
  SaveButton = MakeButton(this, QStringLiteral("Save as PDF..."),
                          QStringLiteral("Writes these pages to a PDF file (Ctrl+S)"));
  CloseButton = MakeButton(this, QStringLiteral("Close"), QStringLiteral("Escape"));

  SearchBar = new TSearchBar(this);
  SearchBar->SearchPage = [this](int page, const QString& text) { return Doc.Search(page, text); };
  // A report too long to preview counts as no pages, which makes the bar's Step return before it
  // searches.
  SearchBar->PageCount = [this] { return Doc.TooLong() ? 0 : Doc.PageCount(); };
  SearchBar->PageInView = [this] { return Page; };

  // The strip, the view and the findings are made without a parent; the layout and the splitter
  // below take them over.
  Strip = new TPageStrip;
  PageArea = new TPageView;
  PageArea->setAccessibleName(QStringLiteral("Pages"));
  PageArea->setAccessibleDescription(
      QStringLiteral("Page Up, Page Down, Home, End and the mouse wheel move through the pages"));
  // Wheel and resize events of a scroll area arrive at its viewport, so the filter sits there, and
  // eventFilter compares against that same widget.
  PageArea->viewport()->installEventFilter(this);
  Findings = new TFindingsPanel;
  Findings->hide();

  auto* pages = new QWidget;
  auto* side = new QHBoxLayout(pages);
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(Strip);
  side->addWidget(PageArea, 1);
  Split = new QSplitter(Qt::Vertical, this);
  Split->addWidget(pages);
  Split->addWidget(Findings);
  // Extra height goes to the pages, and neither part can be dragged down to nothing.
  Split->setStretchFactor(0, 1);
  Split->setChildrenCollapsible(false);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(PreviousButton), static_cast<QWidget*>(NextButton),
                     static_cast<QWidget*>(PageLabel), static_cast<QWidget*>(ZoomBox),
                     static_cast<QWidget*>(StripButton), static_cast<QWidget*>(FindingsButton)})
    bar->addWidget(w);
  bar->addStretch();
  for (QWidget* w : {PrintButton, SaveButton, CloseButton}) bar->addWidget(w);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(SearchBar);
  layout->addWidget(Split, 1);

  // Wraps an action so that it runs through the application's Guard. Print and save use it for
  // button and shortcut alike.
  const auto guarded = [this](std::function<void()> handler) {
    return [handler = std::move(handler)] { Application()->Guard(handler); };
  };
  // No range check is needed here or at the keys below, since GoToPage clamps the index.
  connect(PreviousButton, &QPushButton::clicked, this, [this] { GoToPage(Page - 1); });
  connect(NextButton, &QPushButton::clicked, this, [this] { GoToPage(Page + 1); });
  connect(StripButton, &QPushButton::toggled, this, [this](bool on) { ShowPageStrip(on); });
  connect(FindingsButton, &QPushButton::toggled, this, [this](bool on) { ShowFindings(on); });
  connect(PrintButton, &QPushButton::clicked, this, guarded([this] { PrintClick(); }));
  connect(SaveButton, &QPushButton::clicked, this, guarded([this] { SaveAsPdfClick(); }));
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  // Listens to activated, which Qt sends for the user's choices and not when UpdateZoomBox sets
  // the index. The fourth entry shows a stepped scale that already applies, so choosing it changes
  // nothing.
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
  // The view has already moved by itself, so just the number is taken over; calling GoToPage here
  // would scroll it again.
  connect(PageArea, &TPageView::CurrentPageChanged, this, [this](int index) {
    Page = index;
    ShowPageNumber();
  });
  connect(Strip, &TPageStrip::PageChosen, this, [this](int index) { GoToPage(index); });
  // Expects current to be a valid index into hits. The bar's Found is given lists with at least
  // one hit, so this holds.
  connect(SearchBar, &TSearchBar::HitShown, this,
          [this](int page, const QList<QRectF>& hits, int current) {
            PageArea->SetHits(page, hits, current);
            ShowPlace(page, hits[current]);
          });
  connect(SearchBar, &TSearchBar::Cleared, this, [this] { PageArea->SetHits(-1, {}, -1); });
  connect(Findings, &TFindingsPanel::FindingChosen, this,
          [this](int index) { ShowFinding(index); });

  const auto key = [this](const QKeySequence& sequence, std::function<void()> action) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
  };
  key(QKeySequence(Qt::Key_PageUp), [this] { GoToPage(Page - 1); });
  key(QKeySequence(Qt::Key_PageDown), [this] { GoToPage(Page + 1); });
  key(QKeySequence(Qt::Key_Home), [this] { GoToPage(0); });
  key(QKeySequence(Qt::Key_End), [this] { GoToPage(Doc.PageCount() - 1); });
  key(QKeySequence(Qt::Key_Escape), [this] {
    // Escape in the search leaves the search; anywhere else it closes the window.
    if (SearchBar->isVisible() && SearchBar->isAncestorOf(QApplication::focusWidget())) {
      SearchBar->Close();
      // Closing the bar hides the field that had the focus, so the pages take it.
      PageArea->setFocus(Qt::OtherFocusReason);
      return;
    }
    close();
  });
  key(QKeySequence::ZoomIn, [this] { StepZoom(1); });
  // Ctrl and the key that carries "+" unshifted on many keyboards.
  key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { StepZoom(1); });
  key(QKeySequence::ZoomOut, [this] { StepZoom(-1); });
  key(QKeySequence::Print, guarded([this] { PrintClick(); }));
  key(QKeySequence::Save, guarded([this] { SaveAsPdfClick(); }));
  key(QKeySequence::Find, [this] {
    if (!Doc.TooLong()) SearchBar->Open();
  });
  // Works with the bar hidden too: Step reads the field, and closing the bar leaves the words in
  // it.
  key(QKeySequence::FindNext, [this] { SearchBar->Step(true); });
  key(QKeySequence::FindPrevious, [this] { SearchBar->Step(false); });
}

// Lets go of the old pages, lays out the new report in Doc, then hands Doc to the views again. The
// order matters because the views hold pointers into Doc, which Lay refills. Mode, Percent and the
// window's size carry over from the report before.
RunResult TPreviewForm::ShowReport(const QString& fileName, const PaperLayout& paper) {
  RunResult result;
  // The pages shown go with the document they are drawn from.
  PageArea->SetDocument(nullptr);
  Strip->SetDocument(nullptr);
  Findings->SetFindings(nullptr);
  SearchBar->Reset();
  try {
    // Lay may throw or end without pages. Either way the window is hidden, since its views have
    // just been emptied, and the caller gets the exception or the result.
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
  const QString name = QFileInfo(fileName).fileName();
  setWindowTitle(QStringLiteral("Preview - ") + name);
  Page = 0;
  if (!Sized) {
    // A page's shape, as tall as the screen leaves room for, and the pictures beside it; later
    // the user's size is kept.
    Sized = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With 1040 pixels of height available this gives 760. Five sixths of that is 633, so the
    // minimum width of 640 applies, plus the strip's width, unless the screen is too narrow.
    const int height = std::min(760, room.height() - 60);
    resize(std::min(room.width() - 40, std::max(640, height * 5 / 6) + Strip->width()), height);
  }
  // Too many pages to preview: moving, zooming and searching are turned off, while printing and
  // saving stay available. The strip's button keeps its checked state, so the strip returns with
  // the next shorter report.
  const bool tooLong = Doc.TooLong();
  for (QWidget* w : {static_cast<QWidget*>(PreviousButton), static_cast<QWidget*>(NextButton),
                     static_cast<QWidget*>(ZoomBox), static_cast<QWidget*>(StripButton)})
    w->setEnabled(!tooLong);
  if (tooLong) SearchBar->Close();
  Strip->setVisible(StripButton->isChecked() && !tooLong);
  PageArea->SetDocument(&Doc);
  if (tooLong)
    PageArea->SetNotice(QStringLiteral("%1 has %2 pages, too many to preview; print it or save it "
                                       "as PDF.")
                            .arg(name)
                            .arg(Doc.PageCount()));
  Strip->SetDocument(&Doc);
  Findings->SetFindings(&Doc.Findings());
  const QString count = TFindingsPanel::Count(Doc.Findings());
  FindingsButton->setText(count);
  FindingsButton->setVisible(!count.isEmpty());
  // Unchecking sends toggled, so ShowFindings closes a list left open from the report before. With
  // findings present, an open list stays open.
  if (count.isEmpty()) FindingsButton->setChecked(false);
  // Page -1 stands for no mark, so one left from the former report goes.
  PageArea->SetMark(-1, {});
  // Shown before it is scaled: a fitted scale is measured from the view's room, and the resize
  // handlers skip a window that isn't visible. ApplyZoom therefore runs here, before the first
  // page is brought into view.
  show();
  raise();
  activateWindow();
  PageArea->setFocus(Qt::OtherFocusReason);
  ApplyZoom();
  PageArea->ShowPage(0);
  ShowPageNumber();
  return result;
}

// Takes any index and clamps it: with 12 pages, 12 becomes 11 and -1 becomes 0.
void TPreviewForm::GoToPage(int index) {
  const int last = Doc.PageCount() - 1;
  // With no pages last is -1. The inner max keeps the upper bound at 0, because std::clamp needs
  // its bounds in order.
  Page = std::clamp(index, 0, std::max(0, last));
  PageArea->ShowPage(Page);
  ShowPageNumber();
}

void TPreviewForm::ShowPageStrip(bool shown) {
  {
    // Called from the button's own toggled signal as well as from code. Blocking signals keeps
    // setChecked from calling this method a second time.
    const QSignalBlocker block(StripButton);
    StripButton->setChecked(shown);
  }
  Strip->setVisible(shown && !Doc.TooLong());
  // ShowPageNumber passes over a hidden strip, so one that has just appeared has to catch up with
  // the page in view.
  if (Strip->isVisible()) Strip->SetCurrentPage(Page);
  // The strip takes width from the pages, so a fitted scale has to be worked out again; a fixed
  // percentage stays as it is.
  if (Mode != Zoom::Percent) ApplyZoom();
}

void TPreviewForm::ShowFindings(bool shown) {
  {
    const QSignalBlocker block(FindingsButton);
    FindingsButton->setChecked(shown);
  }
  // An empty list stays hidden even when asked for. For a visible one the second part is
  // subtracted from the whole, so no pixel is lost to rounding: 803 gives 603 and 200.
  Findings->setVisible(shown && !Doc.Findings().empty());
  // A few rows under the pages, which keep most of the room.
  if (Findings->isVisible())
    Split->setSizes({Split->height() - Split->height() / 4, Split->height() / 4});
  if (!Findings->isVisible()) PageArea->SetMark(-1, {});
  if (Mode != Zoom::Percent) ApplyZoom();
}

void TPreviewForm::ShowFinding(int index) {
  if (index < 0 || size_t(index) >= Doc.Findings().size()) return;
  const PlacedFinding& placed = Doc.Findings()[size_t(index)];
  // Set even for a finding without a page, so the mark of the one chosen before doesn't linger.
  PageArea->SetMark(placed.Page, placed.Place);
  if (placed.Page < 0) return;
  ShowPlace(placed.Page, placed.Place);
}

// Shared by search hits and findings. Page is set here directly, so label, buttons and strip
// follow at once.
void TPreviewForm::ShowPlace(int page, const QRectF& place) {
  // A page that fits the view is shown whole, as the keys show it.
  if (Mode == Zoom::FitPage) PageArea->ShowPage(page);
  PageArea->ShowPlace(page, place);
  Page = page;
  ShowPageNumber();
}

// A fitted mode called without a percentage puts Percent back to 100, which Dpi falls back on when
// the page has no size.
void TPreviewForm::SetZoom(Zoom zoom, int percent) {
  Mode = zoom;
  Percent = std::clamp(percent, MinZoom, MaxZoom);
  ApplyZoom();
}

// Goes to the next multiple of 25 in the given direction, then on by whole steps. From 63%, one
// step up gives 75 and one down gives 50; from 100%, one down gives 75, because 1 is taken off
// before dividing. SetZoom clamps the result.
void TPreviewForm::StepZoom(int steps) {
  const int now = ZoomPercent();
  // From a fitted scale, the first step lands on a whole step.
  int next = steps > 0 ? (now / ZoomStep + 1) * ZoomStep : ((now - 1) / ZoomStep) * ZoomStep;
  next += (steps - (steps > 0 ? 1 : -1)) * ZoomStep;
  SetZoom(Zoom::Percent, next);
}

// Pixels per inch for the page in view. The room comes from maximumViewportSize, which doesn't
// depend on a scroll bar that comes and goes, so fitting can't change its own measure.
double TPreviewForm::Dpi() const {
  const double screen = logicalDpiY();
  const QSizeF page = Doc.PageSize(Page);
  if (Mode == Zoom::Percent || page.isEmpty()) return screen * Percent / 100.0;
  // The vertical scroll bar is always there, and outside this room.
  const QSize room =
      PageArea->maximumViewportSize() - QSize(2 * TPageView::PageMargin, 2 * TPageView::PageMargin);
  // Page sizes are in points, 72 to the inch: 850 pixels for a page 612 points wide give 100 dpi.
  const double byWidth = room.width() * 72.0 / page.width();
  if (Mode == Zoom::FitWidth) return std::max(1.0, byWidth);
  // The tighter side decides. If 660 pixels of height for 792 points give 60 dpi, that wins over
  // 100 by width. The floor of 1 keeps the scale positive in a tiny window.
  return std::max(1.0, std::min(byWidth, room.height() * 72.0 / page.height()));
}

// Also answers for fitted scales: 60 dpi on a 96 dpi screen is 62.5, rounded to 63.
int TPreviewForm::ZoomPercent() const { return int(std::lround(Dpi() * 100.0 / logicalDpiY())); }

void TPreviewForm::UpdateZoomBox() {
  // The first three entries are fixed. Any other scale gets a fourth, removed and made anew here,
  // so stepping doesn't pile up entries.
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

// Every change of mode, percentage or room ends here, which keeps the box and the view in
// agreement.
void TPreviewForm::ApplyZoom() {
  UpdateZoomBox();
  PageArea->SetDpi(Dpi());
}

void TPreviewForm::ShowPageNumber() {
  const int count = Doc.PageCount();
  // Returns before the buttons are touched, so those that ShowReport disabled for a long report
  // stay disabled.
  if (Doc.TooLong()) {
    PageLabel->setText(QStringLiteral("%1 pages").arg(count));
    return;
  }
  // Page counts from 0 and the label from 1; without pages it reads "Page 0 of 0".
  PageLabel->setText(QStringLiteral("Page %1 of %2").arg(count ? Page + 1 : 0).arg(count));
  PreviousButton->setEnabled(Page > 0);
  NextButton->setEnabled(Page + 1 < count);
  if (Strip->isVisible()) Strip->SetCurrentPage(Page);
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Mode != Zoom::Percent && isVisible()) ApplyZoom();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // The pages' room changes with the strip and the list beside them, not only with the window.
  if (watched == PageArea->viewport() && event->type() == QEvent::Resize && Mode != Zoom::Percent &&
      isVisible())
    ApplyZoom();
  // A resize passes on to the base class after the refit, so the view still gets the event.
  if (watched != PageArea->viewport() || event->type() != QEvent::Wheel)
    return QWidget::eventFilter(watched, event);
  auto* wheel = static_cast<QWheelEvent*>(event);
  const int delta = wheel->angleDelta().y();
  // One zoom step per event, however large the turn. Returning true keeps the view from scrolling
  // as well.
  if (wheel->modifiers() & Qt::ControlModifier) {
    if (delta) StepZoom(delta > 0 ? 1 : -1);
    return true;
  }
  // A page that fits the view is turned whole by the wheel; at any other scale the wheel scrolls
  // through the pages.
  if (Mode != Zoom::FitPage || !delta) {
    // Travel gathered so far is dropped, so it can't count towards a page turn later; false lets
    // the view scroll.
    WheelTravel = 0;
    return false;
  }
  // Turning back starts the count afresh, so travel one way doesn't have to be undone first.
  if ((WheelTravel > 0) != (delta > 0)) WheelTravel = 0;
  // Fine-grained wheels and touchpads send small deltas: three of 40 add up to one notch and turn
  // one page.
  WheelTravel += delta;
  if (std::abs(WheelTravel) < WheelNotch) return true;
  // Anything beyond the notch is dropped, so a single delta of 240 still turns one page.
  WheelTravel = 0;
  GoToPage(delta < 0 ? Page + 1 : Page - 1);
  return true;
}

void TPreviewForm::PrintClick() {
  if (!OnPrint || ReportFile.isEmpty()) return;
  {
    // The block ends before activateWindow, so the window is enabled again by then. The message
    // and plain-text choice of the layout go along, so the print run matches what is shown.
    const DisabledWindow disabled(this);
    OnPrint(ReportFile, Doc.Message(), Doc.PlainText());
  }
  // A window hidden during the run is left hidden.
  if (isVisible()) activateWindow();
}

void TPreviewForm::SaveAsPdfClick() {
  if (Doc.Pdf().isEmpty()) return;
  // Proposes the report's own folder and name, with just the last suffix replaced: game.12.txt
  // becomes game.12.pdf.
  const QFileInfo report(ReportFile);
  DialogSeam::SaveFileRequest request{
      SaveTitle, report.dir().filePath(report.completeBaseName() + QStringLiteral(".pdf")),
      PdfFilter};
  // Cancelling writes nothing. Otherwise request.FileName holds the name to write to.
  if (!Application()->Dialogs().SaveFile(this, request)) return;
  // As print to file writes: never over the report, whatever name reaches it.
  std::vector<KeptFile> keep;
  if (auto kept = KeptFile::At(ReportFile, ReportFile)) keep.push_back(*kept);
  PdfDevice::SaveDocument(request.FileName, Doc.Pdf(), keep);
}
