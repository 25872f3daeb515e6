// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Windows are placed by their outer frame. A window manager adds the frame only once the window
// is mapped, so a centring is done at once with the frame known so far and done again as soon as
// the window manager has reported it.
namespace FramePlacement {

// The window's frame: its client area grown by the window manager's frame extents.
QRect OuterFrame(const QWidget* window);

// Centres the frame in the area the function gives (asked afresh each time), never left of or
// above it.
void CentreFrame(QWidget* window, const std::function<QRect()>& area);

// Whether a window placed at topLeft keeps its far edges inside the 32-bit range Qt measures
// windows in; a place beyond it is on no screen and must not be given to Qt.
bool PlaceFits(const QWidget* window, QPoint topLeft);

// Whether at least a grip of the title bar of a frame at topLeft lies on one available screen,
// so the user can reach it to move the window.
bool TitleBarReachable(const QWidget* window, QPoint topLeft);

// Where the window system places windows itself, a window that belongs with the main window is
// made transient for it, so that it opens over the main window rather than anywhere.
void KeepOver(QWidget* window, QWidget* mainWindow);

// A window of one size. Where the toolkit draws the title bar itself on a Wayland compositor, that
// bar offers maximise whatever the window asks, and a fixed size would make the maximise a protocol
// error that ends the program: there the size is only the window's least, and a maximise is undone.
void KeepSize(QWidget* window, QSize size);
// A maximise or a full screen of the window is undone once the window system has had it.
void UndoMaximise(QWidget* window);

// The largest size up to designed that a window with its frame fits in on the screen's available
// area.
QSize FitOnScreen(const QWidget* window, QSize designed);

}  // namespace FramePlacement
