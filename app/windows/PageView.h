// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

class PreviewDocument;

// The pages of a document one under the other, scrolled through as a whole. Only what is in
// view is drawn: whole pages while their image is small, at high zoom and pixel ratio the part
// in view alone, and a bounded number of those images kept for the next paint.
class TPageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Room around the pages and between them, in pixels.
  static constexpr int PageMargin = 8;
  static constexpr int PageGap = 8;

  explicit TPageView(QWidget* parent = nullptr);

  // The document shown, which outlives what the view shows of it; its first page in view.
  void SetDocument(const PreviewDocument* document);
  // The scale, in dots per inch of the screen's own size; the page in view stays in view.
  void SetDpi(double dpi);
  double Dpi() const { return Resolution; }
  // The page in view, from 0: the one at the middle of the view, or the last with the view at
  // the end.
  int CurrentPage() const { return Current; }
  // The page's top at the view's top.
  void ShowPage(int index);
  // That page with the place given, in points from its top left, in view.
  void ShowPlace(int index, const QRectF& place);
  // Search hits on one page, the current one drawn stronger; none with an empty list.
  void SetHits(int index, const QList<QRectF>& hits, int current);
  // A box drawn over the place given; none with index -1.
  void SetMark(int index, const QRectF& place);
  const QRectF& Mark() const { return MarkPlace; }
  int MarkedPage() const { return MarkPage; }
  // A text in place of the pages.
  void SetNotice(const QString& text);
  const QString& Notice() const { return NoticeText; }
  // The image drawn for the page at this scale: the whole page, or at high zoom the part in view.
  QImage PageImage(int index);

 signals:
  // The page in view changed by scrolling.
  void CurrentPageChanged(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct ImageKey {
    int Page;
    qint64 Dpi;  // in thousandths
    QRect Part;  // empty: the whole page
    bool operator==(const ImageKey&) const = default;
  };
  friend size_t qHash(const ImageKey& key, size_t seed) {
    return qHashMulti(seed, key.Page, key.Dpi, key.Part.x(), key.Part.y(), key.Part.width(),
                      key.Part.height());
  }

  int Pages() const;
  QSize PageSizePixels() const;
  qint64 ContentHeight() const;
  // Page index's rectangle in the viewport.
  QRect PageRect(int index) const;
  // Points on page index to the viewport.
  QRectF ToView(int index, const QRectF& points) const;
  void UpdateBars();
  void FindCurrentPage();
  // The image of the page's part given (in the page's pixels at the view's scale), cached.
  QImage Image(int index, const QRect& part);

  const PreviewDocument* Doc = nullptr;
  double Resolution = 96;
  int Current = 0;
  bool Scrolling = false;
  QString NoticeText;
  int HitPage = -1;
  QList<QRectF> Hits;
  int CurrentHit = -1;
  int MarkPage = -1;
  QRectF MarkPlace;
  QCache<ImageKey, QImage> Images;
};
