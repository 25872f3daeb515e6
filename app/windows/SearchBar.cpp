// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/SearchBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "app/windows/Buttons.h"

namespace {

// How long one turn of the search may hold the window, in milliseconds.
constexpr int SliceMilliseconds = 30;

}  // namespace

// Builds the bar hidden. A search starts in Step and runs in SearchOn, which the zero-interval
// timer calls again until a hit is found or the pages run out; Found then shows the hit and tells
// the owner by signal.
TSearchBar::TSearchBar(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Find"));
  auto* label = new QLabel(QStringLiteral("Find:"), this);
  Field = new QLineEdit(this);
  Field->setAccessibleName(QStringLiteral("Text to find"));
  Field->setAccessibleDescription(
      QStringLiteral("Enter finds the next place, Shift+Enter the one before"));
  Field->setClearButtonEnabled(true);
  label->setBuddy(Field);
  PreviousButton =
      MakeButton(this, QStringLiteral("Previous"), QStringLiteral("The place before (Shift+F3)"));
  NextButton = MakeButton(this, QStringLiteral("Next"), QStringLiteral("The next place (F3)"));
  Result = new QLabel(this);
  Result->setAccessibleDescription(QStringLiteral("What the search found"));
  CloseButton =
      MakeButton(this, QStringLiteral("Close"), QStringLiteral("Hides the search (Escape)"));
  CloseButton->setAccessibleName(QStringLiteral("Close the search"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(Field, 1);
  for (QWidget* w : {static_cast<QWidget*>(PreviousButton), static_cast<QWidget*>(NextButton),
                     static_cast<QWidget*>(Result)})
    layout->addWidget(w);
  layout->addStretch();
  layout->addWidget(CloseButton);

  // Enter reaches keyPressEvent: the field passes it on, as it does to a dialog's button.
  connect(Field, &QLineEdit::textEdited, this, [this] {
    // New words are searched from the page in view once Enter is pressed.
    Timer.stop();
    Result->clear();
  });
  connect(PreviousButton, &QPushButton::clicked, this, [this] { Step(false); });
  connect(NextButton, &QPushButton::clicked, this, [this] { Step(true); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
  // An interval of 0 fires once waiting events are handled, so the window still answers between
  // slices of a long search.
  Timer.setInterval(0);
  connect(&Timer, &QTimer::timeout, this, [this] { SearchOn(); });
  hide();
}

void TSearchBar::Open() {
  show();
  Field->setFocus(Qt::ShortcutFocusReason);
  Field->selectAll();
}

// Forgets the hits but leaves the words in the field, ready for Open to select. Cleared tells the
// owner to take the marks off the pages.
void TSearchBar::Close() {
  Timer.stop();
  hide();
  HitPage = -1;
  Hits.clear();
  Text.clear();
  Result->clear();
  emit Cleared();
}

// Like Close, but the bar stays as visible as it was and no signal goes out.
void TSearchBar::Reset() {
  Timer.stop();
  HitPage = -1;
  Hits.clear();
  Text.clear();
  Result->clear();
}

void TSearchBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Step(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  QWidget::keyPressEvent(event);
}

// Moves to the neighbouring hit on the same page if there is one; otherwise it sets up a search
// through the pages and starts it. Changed words, or no hit so far, begin at the page in view.
void TSearchBar::Step(bool forward) {
  const QString text = Field->text();
  if (text.isEmpty() || !SearchPage || !PageCount) return;
  const int pages = PageCount();
  if (pages <= 0) return;
  if (text != Text || HitPage < 0) {
    Text = text;
    HitPage = -1;
    Hits.clear();
    FirstPage = NextPage = PageInView ? std::clamp(PageInView(), 0, pages - 1) : 0;
    // The page in view is searched whole; stepping back begins at its last hit.
    Forward = forward;
    Looked = 0;
  } else {
    const int next = Hit + (forward ? 1 : -1);
    if (next >= 0 && next < Hits.size()) {
      // Hits is passed as a copy, because Found assigns to that member.
      Found(HitPage, Hits, next);
      return;
    }
    Forward = forward;
    FirstPage = HitPage;
    // Adding pages keeps the remainder from going negative: back from page 0 of 10 is (0 - 1 + 10)
    // % 10 = 9.
    NextPage = (HitPage + (forward ? 1 : -1) + pages) % pages;
    // The page of the present hit counts as looked at, so of 10 pages at most 9 are searched.
    Looked = 1;
  }
  Result->setText(QStringLiteral("Searching..."));
  // Started before the first slice, so that SearchOn can stop it if the search ends at once.
  Timer.start();
  SearchOn();
}

void TSearchBar::SearchOn() {
  const int pages = PageCount ? PageCount() : 0;
  QElapsedTimer slice;
  slice.start();
  while (Looked < pages) {
    const int page = NextPage;
    QList<QRectF> hits = SearchPage(page, Text);
    ++Looked;
    NextPage = (page + (Forward ? 1 : -1) + pages) % pages;
    if (!hits.isEmpty()) {
      Timer.stop();
      const int current = Forward ? 0 : int(hits.size()) - 1;
      Found(page, std::move(hits), current);
      return;
    }
    // Checked after a page is searched, so each turn gets at least one page done. The timer keeps
    // running and goes on from NextPage.
    if (slice.elapsed() >= SliceMilliseconds) return;
  }
  Timer.stop();
  // Past the last page and round again: the hits on the page they began at are all there are.
  if (HitPage >= 0 && !Hits.isEmpty()) {
    Found(HitPage, Hits, Forward ? 0 : int(Hits.size()) - 1);
    return;
  }
  Result->setText(QStringLiteral("Not found"));
  emit Cleared();
}

void TSearchBar::Found(int page, QList<QRectF> hits, int current) {
  HitPage = page;
  Hits = std::move(hits);
  Hit = current;
  Result->setText(
      QStringLiteral("Page %1: %2 of %3").arg(page + 1).arg(current + 1).arg(Hits.size()));
  emit HitShown(HitPage, Hits, Hit);
}
