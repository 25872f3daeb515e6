// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlatformChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>

namespace PlatformChoice {

namespace {

// The platform named by -platform or QT_QPA_PLATFORM, as Qt reads them: the argument wins.
QString PlatformNamed(const Surroundings& around) {
  for (qsizetype i = 1; i + 1 < around.Arguments.size(); ++i)
    if (around.Arguments[i] == QLatin1String("-platform") ||
        around.Arguments[i] == QLatin1String("--platform"))
      return around.Arguments[i + 1];
  return around.Environment("QT_QPA_PLATFORM");
}

bool Set(const Surroundings& around, const char* name) {
  return !around.Environment(name).isEmpty();
}

}  // namespace

Surroundings Actual(int argc, char** argv) {
  Surroundings around;
  around.Environment = [](const char* name) { return qEnvironmentVariable(name); };
  for (int i = 0; i < argc; ++i) around.Arguments << QString::fromLocal8Bit(argv[i]);
  around.WaylandPluginInstalled = [] {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
  };
  return around;
}

QString MissingDisplay(const Surroundings& around) {
  const QString named = PlatformNamed(around);
  // The first of a list such as "wayland;xcb" is the one tried first; any platform other than
  // the two desktop ones (offscreen, vnc, a frame buffer) needs no display server.
  const QString first = named.section(u';', 0, 0).section(u':', 0, 0);
  if (!first.isEmpty() && first != QLatin1String("xcb") && !first.startsWith("wayland"))
    return QString();
  if (Set(around, "DISPLAY") || Set(around, "WAYLAND_DISPLAY")) return QString();
  return QStringLiteral(
      "zazovuvivi needs a graphical display; zazovuvivi-render prints without one.");
}

QString PlatformToAsk(const Surroundings& around) {
  if (!PlatformNamed(around).isEmpty()) return QString();
  const bool waylandDesktop = Set(around, "WAYLAND_DISPLAY") ||
                              around.Environment("XDG_SESSION_TYPE") == QLatin1String("wayland");
  if (!waylandDesktop || around.WaylandPluginInstalled()) return QString();
  return Set(around, "DISPLAY") ? QStringLiteral("xcb") : QString();
}

bool WindowsPlaceable() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void LoadQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace PlatformChoice
