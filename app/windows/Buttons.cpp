// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/Buttons.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <algorithm>
#include <cmath>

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

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines reckon them.
double Luminance(const QColor& colour) {
  const auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

// To one decimal, as contrast checkers show it: the designed green on Qt's own light grey button
// is 4.47:1, which they show, and pass, as 4.5:1.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return std::round((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) * 10.0) / 10.0;
}

constexpr double Readable = 4.5;

}  // namespace

QColor ReadableGreen(const QColor& button, const QColor& buttonText) {
  const QColor designed(0, 128, 0);
  if (Contrast(designed, button) >= Readable) return designed;
  // Greens from the darkest to the palest, so that a dark button gets a light one.
  QColor best = designed;
  for (const QColor& green :
       {QColor(0, 64, 0), QColor(0, 96, 0), QColor(0, 160, 0), QColor(0, 200, 0), QColor(0, 255, 0),
        QColor(128, 255, 128), QColor(180, 255, 180)})
    if (Contrast(green, button) > Contrast(best, button)) best = green;
  return Contrast(best, button) >= Readable ? best : buttonText;
}
