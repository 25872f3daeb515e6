// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}
