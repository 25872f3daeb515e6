// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>

using Word = uint16_t;

// A date and a time of day, each part checked against its range when it is set. A value out of
// range is ignored and the old one kept. The parts need not form a real date together: only Day
// looks at another part, and Month's one adjustment keeps February at 28 days at most.
class MDateTime : public QObject {
  Q_OBJECT
  Q_PROPERTY(Word Day READ Day WRITE SetDay)
  Q_PROPERTY(Word Month READ Month WRITE SetMonth)
  Q_PROPERTY(Word Year READ Year WRITE SetYear)
  Q_PROPERTY(Word Hour READ Hour WRITE SetHour)
  Q_PROPERTY(Word Minute READ Minute WRITE SetMinute)
  Q_PROPERTY(Word Sec READ Sec WRITE SetSec)
  Q_PROPERTY(Word MSec READ MSec WRITE SetMSec)

 public:
  // Starts out at the current local date and time; the owner destroys it.
  explicit MDateTime(QObject* owner);

  Word Day() const { return FDay; }
  Word Month() const { return FMonth; }
  Word Year() const { return FYear; }
  Word Hour() const { return FHour; }
  Word Minute() const { return FMinute; }
  Word Sec() const { return FSec; }
  Word MSec() const { return FMSec; }

  void SetDay(Word value);
  void SetMonth(Word value);
  void SetYear(Word value);
  void SetHour(Word value);
  void SetMinute(Word value);
  void SetSec(Word value);
  void SetMSec(Word value);

 private:
  Word FDay = 0;
  Word FMonth = 0;
  Word FYear = 0;
  Word FHour = 0;
  Word FMinute = 0;
  Word FSec = 0;
  Word FMSec = 0;
};
