// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/windows/PreviewDocument.h"

namespace {

// A page drawn whole up to this many pixels (16 MB); above, only its part in view.
constexpr qint64 WholePagePixels = 4 * 1024 * 1024;
// What the images kept for the next paint may take, in kilobytes.
constexpr int KeptImagesKilobytes = 48 * 1024;

}  // namespace

TPageView::TPageView(QWidget* parent) : QAbstractScrollArea(parent), Images(KeptImagesKilobytes) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
  setFocusPolicy(Qt::StrongFocus);
}

// The image keys do not name the document, so the cache must be emptied here. Doc and the notice
// are set before UpdateBars because Pages depends on both, and the bars need their range before
// ShowPage can scroll.
void TPageView::SetDocument(const PreviewDocument* document) {
  Doc = document;
  Images.clear();
  NoticeText.clear();
  HitPage = MarkPage = -1;
  Hits.clear();
  Current = 0;
  UpdateBars();
  ShowPage(0);
}

// Gives 0 while a notice is shown or the document is too long, which is how the layout, scrolling
// and painting code all come to treat the view as empty.
int TPageView::Pages() const {
  return Doc && NoticeText.isEmpty() && !Doc->TooLong() ? Doc->PageCount() : 0;
}

// The first page's size stands for every page, so a page's place follows from its index alone. At
// 96 dpi, 595 by 842 points become 793 by 1123 pixels.
QSize TPageView::PageSizePixels() const {
  const QSizeF points = Doc ? Doc->PageSize(0) : QSizeF();
  return QSize(int(std::lround(points.width() * Resolution / 72.0)),
               int(std::lround(points.height() * Resolution / 72.0)));
}

qint64 TPageView::ContentHeight() const {
  const int pages = Pages();
  if (!pages) return 0;
  // Gaps lie only between pages: three pages take three heights, two gaps and the two outer
  // margins.
  return qint64(pages) * (PageSizePixels().height() + PageGap) - PageGap + 2 * PageMargin;
}

void TPageView::SetDpi(double dpi) {
  if (dpi == Resolution) return;
  // Where in its page the view's top stands, kept across the change.
  const qint64 pitch = PageSizePixels().height() + PageGap;
  // A fraction of the pitch, measured from the current page. With Current 2, a pitch of 1000 and
  // the bar at 2250 it is 0.25; a new pitch of 1500 then puts the bar at 3000 + 375 = 3375.
  const double within =
      pitch > 0 ? double(verticalScrollBar()->value() - qint64(Current) * pitch) / pitch : 0;
  Resolution = dpi;
  UpdateBars();
  const qint64 newPitch = PageSizePixels().height() + PageGap;
  // While this is set, scrollContentsBy leaves Current alone, so the move emits no
  // CurrentPageChanged.
  Scrolling = true;
  verticalScrollBar()->setValue(
      int(std::clamp<qint64>(qint64(Current) * newPitch + qint64(std::lround(within * newPitch)), 0,
                             verticalScrollBar()->maximum())));
  Scrolling = false;
  viewport()->update();
}

void TPageView::UpdateBars() {
  const QSize page = PageSizePixels();
  const QSize view = viewport()->size();
  const qint64 height = ContentHeight();
  // Scroll bars count in int, so the 64-bit height is capped; content shorter than the view gives
  // an empty range.
  verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - view.height(), 0, INT_MAX)));
  verticalScrollBar()->setPageStep(view.height());
  const int width = Pages() ? page.width() + 2 * PageMargin : 0;
  horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
}

void TPageView::ShowPage(int index) {
  const int pages = Pages();
  // Set directly and not worked out from the bar: near the end the bar may stop before the page
  // reaches the top, and FindCurrentPage could then name another page.
  Current = std::clamp(index, 0, std::max(0, pages - 1));
  Scrolling = true;
  verticalScrollBar()->setValue(int(std::min<qint64>(
      qint64(Current) * (PageSizePixels().height() + PageGap), verticalScrollBar()->maximum())));
  Scrolling = false;
  viewport()->update();
}

void TPageView::ShowPlace(int index, const QRectF& place) {
  if (index < 0 || index >= Pages()) return;
  const QRectF shown = ToView(index, place);
  const QRect view = viewport()->rect();
  Scrolling = true;
  // Rounded outwards, so a place even partly out of view is brought in, while one wholly in view
  // causes no scrolling.
  if (!view.contains(shown.toAlignedRect())) {
    // The place in the middle of the view.
    QScrollBar* down = verticalScrollBar();
    // With the bar at 1000, a view 600 high and the place centred at 900, the bar goes to 1600 and
    // the place ends up at 300, the middle. The bar's range limits this at either end.
    down->setValue(down->value() + int(shown.center().y()) - view.height() / 2);
    QScrollBar* across = horizontalScrollBar();
    if (shown.left() < 0 || shown.right() > view.width())
      across->setValue(across->value() + int(shown.center().x()) - view.width() / 2);
  }
  Scrolling = false;
  Current = index;
  viewport()->update();
}

void TPageView::SetHits(int index, const QList<QRectF>& hits, int current) {
  // Without hits no page matches, so painting skips them.
  HitPage = hits.isEmpty() ? -1 : index;
  Hits = hits;
  CurrentHit = current;
  viewport()->update();
}

// A negative index removes the mark.
void TPageView::SetMark(int index, const QRectF& place) {
  MarkPage = index;
  MarkPlace = index < 0 ? QRectF() : place;
  viewport()->update();
}

// A notice makes Pages 0, so the bars' ranges shrink to nothing and their positions go to 0.
// Current is kept, since FindCurrentPage does nothing without pages.
void TPageView::SetNotice(const QString& text) {
  NoticeText = text;
  UpdateBars();
  viewport()->update();
}

QRect TPageView::PageRect(int index) const {
  const QSize page = PageSizePixels();
  const int viewWidth = viewport()->width();
  // A page that fits with its margins is centred; a wider one follows the horizontal bar.
  const int left = page.width() + 2 * PageMargin <= viewWidth
                       ? (viewWidth - page.width()) / 2
                       : PageMargin - horizontalScrollBar()->value();
  const qint64 top =
      PageMargin + qint64(index) * (page.height() + PageGap) - verticalScrollBar()->value();
  // Far pages can lie beyond the int range; stopping at half of it leaves room for QRect to add
  // the height.
  return QRect(left, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), page.width(),
               page.height());
}

QRectF TPageView::ToView(int index, const QRectF& points) const {
  const QRect page = PageRect(index);
  const double scale = Resolution / 72.0;
  return QRectF(page.left() + points.left() * scale, page.top() + points.top() * scale,
                points.width() * scale, points.height() * scale);
}

// At the bottom of the range the last page counts as current, even if the view's middle is still
// on an earlier one, and at the top the first does. In between it is the page at the middle, a gap
// belonging to the page above it.
void TPageView::FindCurrentPage() {
  const int pages = Pages();
  if (!pages) return;
  const QScrollBar* bar = verticalScrollBar();
  int page = 0;
  if (bar->value() >= bar->maximum() && bar->maximum() > 0) {
    page = pages - 1;
  } else if (bar->value() > bar->minimum()) {
    const qint64 middle = bar->value() + viewport()->height() / 2 - PageMargin;
    page = int(std::clamp<qint64>(middle / (PageSizePixels().height() + PageGap), 0, pages - 1));
  }
  if (page == Current) return;
  Current = page;
  emit CurrentPageChanged(page);
}

void TPageView::scrollContentsBy(int, int) {
  if (!Scrolling) FindCurrentPage();
  viewport()->update();
}

void TPageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateBars();
}

QImage TPageView::Image(int index, const QRect& part) {
  const double ratio = devicePixelRatioF();
  // The resolution is kept in whole thousandths so that keys compare exactly: 96 dpi at ratio 1.5
  // is 144000. The part is in device pixels, and an empty one means the whole page.
  const ImageKey key{index, qint64(std::llround(Resolution * ratio * 1000)), part};
  if (const QImage* kept = Images.object(key)) return *kept;
  const double dpi = Resolution * ratio;
  QImage image = part.isEmpty() ? Doc->Render(index, dpi) : Doc->Render(index, dpi, part);
  // A failed drawing is not kept, so the next request tries again.
  if (image.isNull()) return image;
  image.setDevicePixelRatio(ratio);
  // Shared with the copy the cache keeps, which it drops when it is over its size.
  Images.insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
  return image;
}

QImage TPageView::PageImage(int index) {
  if (index < 0 || index >= Pages()) return QImage();
  const QRect page = PageRect(index);
  const double ratio = devicePixelRatioF();
  const qint64 pixels =
      qint64(std::ceil(page.width() * ratio)) * qint64(std::ceil(page.height() * ratio));
  QRect part;
  // The same choice as in paintEvent, so both share cached images. A page of 793 by 1123 at ratio
  // 2 has 3562156 pixels, under the limit of 4194304, and is drawn whole.
  if (pixels > WholePagePixels) {
    const QRect shown = page.intersected(viewport()->rect());
    if (shown.isEmpty()) return QImage();
    const QRectF inPage = QRectF(shown.translated(-page.topLeft()));
    part = QRectF(inPage.topLeft() * ratio, inPage.size() * ratio).toAlignedRect();
  }
  return Image(index, part);
}

void TPageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!NoticeText.isEmpty()) {
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20),
                     Qt::AlignCenter | Qt::TextWordWrap, NoticeText);
    return;
  }
  const int pages = Pages();
  if (!pages) return;
  const int pitch = PageSizePixels().height() + PageGap;
  // Goes straight to the page at the view's top, so the cost of painting does not grow with the
  // pages above it.
  const int first =
      int(std::clamp<qint64>((verticalScrollBar()->value() - PageMargin) / pitch, 0, pages - 1));
  const QRect view = viewport()->rect();
  const double ratio = devicePixelRatioF();
  for (int index = first; index < pages; ++index) {
    const QRect page = PageRect(index);
    if (page.top() > view.bottom()) break;
    // The first page may lie wholly above when the view's top stands in the gap below it.
    if (!page.intersects(view)) continue;
    // The sheet stays white where no image could be drawn.
    painter.fillRect(page, Qt::white);
    const qint64 pixels =
        qint64(std::ceil(page.width() * ratio)) * qint64(std::ceil(page.height() * ratio));
    if (pixels <= WholePagePixels) {
      painter.drawImage(page.topLeft(), Image(index, QRect()));
    } else {
      // The part in view alone, in the screen's pixels.
      const QRect shown = page.intersected(view);
      const QRectF inPage = QRectF(shown.translated(-page.topLeft()));
      const QRect part = QRectF(inPage.topLeft() * ratio, inPage.size() * ratio).toAlignedRect();
      // The part was rounded outwards to whole device pixels, so the image is placed from the
      // part's own corner, divided back by the ratio, and not from the visible rectangle's.
      painter.drawImage(QPointF(page.topLeft()) + QPointF(part.topLeft()) / ratio,
                        Image(index, part));
    }
    if (index == HitPage) {
      for (int hit = 0; hit < Hits.size(); ++hit) {
        const QRectF at = ToView(index, Hits[hit]).adjusted(-1, -1, 1, 1);
        painter.fillRect(at,
                         hit == CurrentHit ? QColor(255, 140, 0, 110) : QColor(255, 220, 0, 90));
        if (hit == CurrentHit) {
          painter.setPen(QPen(QColor(230, 110, 0), 1.5));
          painter.drawRect(at);
        }
      }
    }
    if (index == MarkPage) {
      painter.setPen(QPen(QColor(220, 0, 0), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(ToView(index, MarkPlace).adjusted(-3, -3, 3, 3));
    }
  }
}
