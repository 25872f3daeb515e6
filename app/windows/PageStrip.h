// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QListView>

class PreviewDocument;

// Small pictures of the pages down the side of the preview, to pick a page by its look. A
// picture is drawn when it comes into view, and only the last few hundred are kept.
class TPageStrip : public QListView {
  Q_OBJECT
 public:
  // The pictures' width, in pixels of the screen's own size.
  static constexpr int PictureWidth = 96;

  explicit TPageStrip(QWidget* parent = nullptr);

  // The document shown, which outlives what the strip shows of it.
  void SetDocument(const PreviewDocument* document);
  // The page in the view beside it, marked and in sight.
  void SetCurrentPage(int index);

 signals:
  void PageChosen(int index);

 private:
  class Pictures : public QAbstractListModel {
   public:
    explicit Pictures(TPageStrip* strip);
    void SetDocument(const PreviewDocument* document);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

   private:
    TPageStrip* Strip;
    const PreviewDocument* Doc = nullptr;
    mutable QCache<int, QImage> Drawn;
  };

  QSize PictureSize() const;
  Pictures* Model;
};
