// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/FramePlacement.h"

#include "app/PlatformChoice.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

void MoveCentred(QWidget* window, const QRect& area) {
  const QMargins margins = FrameMargins(window);
  const QSize outer = window->size().grownBy(margins);
  const QPoint frame(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                     area.y() + std::max(0, (area.height() - outer.height()) / 2));
  // Placed by its client area, which the window manager frames where it stands: a frame position
  // handed over while the window manager is still framing the window is at times taken for the
  // client's.
  window->setGeometry(QRect(frame + QPoint(margins.left(), margins.top()), window->size()));
}

// How long a window manager may take to frame a new window.
constexpr int FramePollMs = 25;
constexpr int FramePolls = 40;

}  // namespace

namespace FramePlacement {

QRect OuterFrame(const QWidget* window) {
  return QRect(window->pos(), window->size().grownBy(FrameMargins(window)));
}

void CentreFrame(QWidget* window, const std::function<QRect()>& area) {
  // The window system's own window, so whatever it knows of the frame already counts.
  window->winId();
  MoveCentred(window, area());
  if (!FrameMargins(window).isNull()) return;
  auto* timer = new QTimer(window);
  timer->setInterval(FramePollMs);
  // The client area's place: framing changes the frame's idea of where the window is, not this.
  const QPoint placed = window->geometry().topLeft();
  QObject::connect(timer, &QTimer::timeout, window, [=, polls = 0]() mutable {
    // A window moved meanwhile, by the user or the program, stays where it was put.
    const bool moved = window->geometry().topLeft() != placed;
    const bool framed = !FrameMargins(window).isNull();
    if (framed && !moved && window->isVisible()) MoveCentred(window, area());
    if (framed || moved || !window->isVisible() || ++polls >= FramePolls) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

bool PlaceFits(const QWidget* window, QPoint topLeft) {
  // Room for any frame a window manager adds.
  constexpr int64_t FrameRoom = 4096;
  return int64_t(topLeft.x()) + window->width() + FrameRoom <= INT32_MAX &&
         int64_t(topLeft.y()) + window->height() + FrameRoom <= INT32_MAX;
}

bool TitleBarReachable(const QWidget* window, QPoint topLeft) {
  const QMargins margins = FrameMargins(window);
  // Reckoned in 64 bits: a saved place may lie anywhere in the 32-bit range, and its title bar's
  // far edge beyond it.
  const int64_t left = topLeft.x(), top = topLeft.y();
  // Before the window manager has told its frame, a common title bar height.
  const int64_t titleHeight = std::max(margins.top(), 20);
  const int64_t titleWidth = int64_t(window->width()) + margins.left() + margins.right();
  const int64_t gripWidth = std::min<int64_t>(titleWidth, 40);
  const int64_t gripHeight = std::min<int64_t>(titleHeight, 8);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    const int64_t x1 = std::max<int64_t>(left, area.x());
    const int64_t x2 = std::min<int64_t>(left + titleWidth, int64_t(area.x()) + area.width());
    const int64_t y1 = std::max<int64_t>(top, area.y());
    const int64_t y2 = std::min<int64_t>(top + titleHeight, int64_t(area.y()) + area.height());
    if (x2 - x1 >= gripWidth && y2 - y1 >= gripHeight) return true;
  }
  return false;
}

void KeepOver(QWidget* window, QWidget* mainWindow) {
  if (PlatformChoice::WindowsPlaceable() || !mainWindow) return;
  window->winId();
  mainWindow->winId();
  if (QWindow* handle = window->windowHandle())
    handle->setTransientParent(mainWindow->windowHandle());
}

namespace {

class MaximiseUndoer : public QObject {
 public:
  explicit MaximiseUndoer(QWidget* window) : QObject(window), Window(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Once the window has taken the compositor's size, not before: answering the maximise with
    // another size is a protocol error.
    if (watched == Window && event->type() == QEvent::Resize && (Window->windowState() & large) &&
        Window->size() != Window->minimumSize()) {
      // The compositor then gives the window its own size back.
      QTimer::singleShot(0, Window, [window = Window, large] {
        window->setWindowState(window->windowState() & ~large);
      });
    }
    return false;
  }

 private:
  QWidget* Window;
};

// Calls what it is given once, when the window has first been shown and its frame is known.
class ShownOnce : public QObject {
 public:
  ShownOnce(QWidget* window, std::function<void()> then)
      : QObject(window), Window(window), Then(std::move(then)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Window && event->type() == QEvent::Show) {
      Window->removeEventFilter(this);
      QTimer::singleShot(0, Window, Then);
    }
    return false;
  }

 private:
  QWidget* Window;
  std::function<void()> Then;
};

}  // namespace

void KeepSize(QWidget* window, QSize size) {
  window->setFixedSize(size);
  if (PlatformChoice::WindowsPlaceable()) return;
  // Fixed, a tiling compositor floats the window at its size. Where the toolkit draws the title
  // bar itself (frame margins of its own once shown), its maximise button is there whatever the
  // window asks: then the size is only the least, and a maximise is undone.
  window->installEventFilter(new ShownOnce(window, [window, size] {
    const QWindow* handle = window->windowHandle();
    if (!handle || handle->frameMargins().isNull()) return;
    window->setMinimumSize(size);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    UndoMaximise(window);
  }));
}

void UndoMaximise(QWidget* window) { window->installEventFilter(new MaximiseUndoer(window)); }

QSize FitOnScreen(const QWidget* window, QSize designed) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return designed;
  // Before the window is mapped its frame is not known: a title bar and borders as the style
  // draws them stand in for it.
  const QStyle* style = window->style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const QSize room = screen->availableGeometry().size() - QSize(2 * border, title + 2 * border);
  return designed.boundedTo(room);
}

}  // namespace FramePlacement
