// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/FramePlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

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

bool TitleBarReachable(const QWidget* window, QPoint topLeft) {
  const QMargins margins = FrameMargins(window);
  // Before the window manager has told its frame, a common title bar height.
  const int titleHeight = std::max(margins.top(), 20);
  const QRect titleBar(topLeft,
                       QSize(window->width() + margins.left() + margins.right(), titleHeight));
  const int gripWidth = std::min(titleBar.width(), 40);
  const int gripHeight = std::min(titleHeight, 8);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect on = titleBar.intersected(screen->availableGeometry());
    if (on.width() >= gripWidth && on.height() >= gripHeight) return true;
  }
  return false;
}

}  // namespace FramePlacement
