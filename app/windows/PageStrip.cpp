// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PageStrip.h"

#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "app/windows/PreviewDocument.h"

namespace {

// What the pictures kept may take, in kilobytes.
constexpr int KeptKilobytes = 8 * 1024;

}  // namespace

TPageStrip::Pictures::Pictures(TPageStrip* strip)
    : QAbstractListModel(strip), Strip(strip), Drawn(KeptKilobytes) {}

// The pictures are keyed by page number alone, so they must be dropped with the old document,
// before the view asks for the new one's.
void TPageStrip::Pictures::SetDocument(const PreviewDocument* document) {
  beginResetModel();
  Doc = document;
  Drawn.clear();
  endResetModel();
}

int TPageStrip::Pictures::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Doc || Doc->TooLong()) return 0;
  return Doc->PageCount();
}

QVariant TPageStrip::Pictures::data(const QModelIndex& index, int role) const {
  if (!Doc || !index.isValid()) return {};
  const int page = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return QString::number(page + 1);
    case Qt::AccessibleTextRole:
      return QStringLiteral("Page %1").arg(page + 1);
    case Qt::DecorationRole: {
      if (const QImage* kept = Drawn.object(page)) return *kept;
      const QSize size = Strip->iconSize();
      const double ratio = Strip->devicePixelRatioF();
      const QSizeF points = Doc->PageSize(page);
      // The resolution that makes the page as wide as the icon in device pixels: 96 wide at ratio
      // 2 on a 595 point page gives 96 * 2 * 72 / 595, about 23.2 dpi.
      QImage picture = Doc->Render(page, size.width() * ratio * 72.0 / points.width());
      // A page that cannot be drawn gets a white sheet, which is kept like any picture, so it is
      // not tried again while it stays in the cache.
      if (picture.isNull()) {
        picture = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        picture.fill(Qt::white);
      }
      picture.setDevicePixelRatio(ratio);
      // The cache owns this copy and may delete it at once if it costs too much, so the local
      // picture is returned. Cost is in kilobytes, at least 1: a white 96 by 136 sheet costs 51.
      Drawn.insert(page, new QImage(picture),
                   int(std::max<qsizetype>(1, picture.sizeInBytes() / 1024)));
      return picture;
    }
    default:
      return {};
  }
}

TPageStrip::TPageStrip(QWidget* parent) : QListView(parent), Model(new Pictures(this)) {
  setModel(Model);
  setViewMode(QListView::IconMode);
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  // Every page has the paper's size: the view lays out a hundred thousand rows by the first.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSpacing(4);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  setAccessibleName(QStringLiteral("Page pictures"));
  setAccessibleDescription(QStringLiteral("A click shows the page"));
  connect(this, &QListView::clicked, this,
          [this](const QModelIndex& index) { emit PageChosen(index.row()); });
  // Covers choosing by keyboard. Where a single click also activates, PageChosen comes twice.
  connect(this, &QListView::activated, this,
          [this](const QModelIndex& index) { emit PageChosen(index.row()); });
}

QSize TPageStrip::PictureSize() const {
  return QSize(PictureWidth, int(std::lround(PictureWidth * 842.0 / 595.0)));
}

void TPageStrip::SetDocument(const PreviewDocument* document) {
  Model->SetDocument(document);
  QSize picture = PictureSize();
  if (document && document->PageCount() > 0 && !document->TooLong()) {
    const QSizeF points = document->PageSize(0);
    // The first page sets the shape for all: 612 by 792 points gives a height of 124.
    picture.setHeight(int(std::lround(PictureWidth * points.height() / points.width())));
  }
  setIconSize(picture);
  setFixedWidth(picture.width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 24);
}

// Selecting from code is neither a click nor an activation, so PageChosen is not emitted and the
// two views cannot chase each other.
void TPageStrip::SetCurrentPage(int index) {
  const QModelIndex row = Model->index(index);
  if (!row.isValid()) return;
  setCurrentIndex(row);
  scrollTo(row);
}
