// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/Buttons.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcutEvent>

namespace {

// Qt answers a button's access key with a click animation, and only then the click: 100 ms in
// which a fast typist's next keys go elsewhere. The key presses the button at once instead.
class PressAtOnce : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || event->type() != QEvent::Shortcut ||
        static_cast<QShortcutEvent*>(event)->isAmbiguous())
      return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
  }
};

}  // namespace

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& description) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(true);
  button->setAccessibleName(QString(caption).remove(u'&').remove(QStringLiteral("...")));
  button->setAccessibleDescription(description);
  button->installEventFilter(new PressAtOnce(button));
  return button;
}
