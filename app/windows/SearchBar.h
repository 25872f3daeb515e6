// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <functional>

// The search over the preview's pages: the words typed, the hits of one page at a time, and
// steps from hit to hit and on to the next page that has any. Pages are searched a few at a
// time between the window's events, so a long report stays usable while it is searched.
class TSearchBar : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchBar(QWidget* parent = nullptr);

  // Where a text stands on a page, in points; the number of pages; the page in view.
  std::function<QList<QRectF>(int page, const QString& text)> SearchPage;
  std::function<int()> PageCount;
  std::function<int()> PageInView;

  // Shown, with the words selected to type over.
  void Open();
  // Hidden, and the hits no longer drawn.
  void Close();
  // The next hit, or the one before; from the page in view for new words.
  void Step(bool forward);
  // A new document: the hits of the last are gone.
  void Reset();
  bool Searching() const { return Timer.isActive(); }

  QLineEdit* Field;
  QPushButton* PreviousButton;
  QPushButton* NextButton;
  QLabel* Result;
  QPushButton* CloseButton;

 signals:
  // A hit to show: its page, all hits there, and which of them is the one stepped to.
  void HitShown(int page, const QList<QRectF>& hits, int current);
  // No hit to draw.
  void Cleared();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SearchOn();
  void Found(int page, QList<QRectF> hits, int current);

  QString Text;
  int HitPage = -1;
  QList<QRectF> Hits;
  int Hit = -1;
  // The search under way: the next page to look at, where it began and which way it goes.
  int NextPage = 0;
  int FirstPage = 0;
  int Looked = 0;
  bool Forward = true;
  QTimer Timer;
};
