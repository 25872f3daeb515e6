// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/WindowRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "app/MainWindow.h"
#include "app/windows/HelpWindow.h"
#include "app/windows/PreviewWindow.h"
#include "app/windows/PrintingStatusWindow.h"

namespace {

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Asked once for each class the object derives from, the most derived first: answered at
  // once or not at all.
  if (!widget || !widget->isWindow() || className != widget->metaObject()->className())
    return nullptr;
  if (qobject_cast<TPrintingStatusForm*>(widget))
    return new QAccessibleWidget(widget, QAccessible::Dialog);
  if (qobject_cast<TForm1*>(widget) || qobject_cast<TPreviewForm*>(widget) ||
      dynamic_cast<THelpWindow*>(widget))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

namespace WindowRoles {

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(WindowInterface);
}

}  // namespace WindowRoles
