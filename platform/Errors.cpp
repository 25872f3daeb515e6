// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

QString ErrorBoxText(const QString& message) {
  // Compares code units: a message ending in "d" gains a stop, one ending in "!" does not.
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void RaiseIoError(int error) { throw EInOutError("I/O error " + std::to_string(error), error); }
