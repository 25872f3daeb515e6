// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/DateTime.h"

#include <QDate>
#include <QTime>

namespace {

// Holds a date and time as separate fields, starting from the current local moment. Each setter
// changes one field and silently keeps the old value when the new one is out of range. Days are
// checked against the month and year held at that moment, so set the year first, then the month,
// then the day.
bool IsLeapYear(Word year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

}  // namespace

MDateTime::MDateTime(QObject* owner) : QObject(owner) {
  const QDate today = QDate::currentDate();
  FYear = static_cast<Word>(today.year());
  FMonth = static_cast<Word>(today.month());
  FDay = static_cast<Word>(today.day());
  const QTime now = QTime::currentTime();
  FHour = static_cast<Word>(now.hour());
  FMinute = static_cast<Word>(now.minute());
  FSec = static_cast<Word>(now.second());
  FMSec = static_cast<Word>(now.msec());
}

void MDateTime::SetDay(Word value) {
  if (value < 1) return;
  switch (FMonth) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      if (value <= 31) FDay = value;
      break;
    case 4:
    case 6:
    case 9:
    case 11:
      if (value <= 30) FDay = value;
      break;
    case 2:
      // 29 passes in 2000 and 2024 but not in 1900, which divides by 100 and not by 400.
      if (value <= 28 || (value == 29 && IsLeapYear(FYear))) FDay = value;
      break;
    default:
      break;
  }
}

// From 31 January, month 2 gives 28 February; a 29th needs SetDay afterwards.
void MDateTime::SetMonth(Word value) {
  // Happens before the range check and in leap years too, as the component always did.
  if (value == 2 && FDay > 28) FDay = 28;
  if (value >= 1 && value <= 12) FMonth = value;
}

void MDateTime::SetYear(Word value) {
  // Both bounds are excluded: 2 to 9998 are taken.
  if (value > 1 && value < 9999) FYear = value;
}

void MDateTime::SetHour(Word value) {
  if (value <= 23) FHour = value;
}

void MDateTime::SetMinute(Word value) {
  if (value <= 59) FMinute = value;
}

void MDateTime::SetSec(Word value) {
  if (value <= 59) FSec = value;
}

void MDateTime::SetMSec(Word value) {
  if (value <= 999) FMSec = value;
}
