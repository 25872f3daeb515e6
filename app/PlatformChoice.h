// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QCoreApplication;

// Which window system the program runs on, settled before the application object exists, and
// what that system lets a window do.
namespace PlatformChoice {

// What start-up reads of its surroundings; tests give their own.
struct Surroundings {
  std::function<QString(const char*)> Environment;
  QStringList Arguments;
  // Whether Qt has its Wayland platform plugin installed.
  std::function<bool()> WaylandPluginInstalled;
};
Surroundings Actual(int argc, char** argv);

// The message for a start without any display to open windows on; empty when there is one.
QString MissingDisplay(const Surroundings& around);

// The platform to ask Qt for, or an empty string for Qt's own choice. On a Wayland desktop
// without Qt's Wayland plugin, Qt would complain on every start before it falls back to X11:
// the program asks for X11 straight away.
QString PlatformToAsk(const Surroundings& around);

// False where the window system places windows itself and a program's positions are ignored or
// invented, as on Wayland.
bool WindowsPlaceable();

// Qt's own dialogs in the user's language; the program's texts stay English.
void LoadQtTranslations(QCoreApplication& app);

}  // namespace PlatformChoice
