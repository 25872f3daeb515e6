// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDateTime>
#include <ostream>
#include <vector>

#include "components/DateTime.h"

namespace {

// Checks which values the setters of MDateTime store, ignore or adjust, and that a new object
// holds the current local time. A table row names a state before, a list of property writes and
// the state after; the parameterized test puts a component into the first state with Hold, applies
// the writes in order with Set, and compares what StateOf reads back. Whole states are compared,
// so a setter that also disturbed another field would fail its row. The clock test stands apart
// and brackets the constructor between two readings of the system clock.
struct Held {
  Word Day, Month, Year, Hour, Minute, Sec, MSec;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Held& h) {
  return os << h.Day << '.' << h.Month << '.' << h.Year << ' ' << h.Hour << ':' << h.Minute << ':'
            << h.Sec << '.' << h.MSec;
}

Held StateOf(const MDateTime& dt) {
  return {dt.Day(), dt.Month(), dt.Year(), dt.Hour(), dt.Minute(), dt.Sec(), dt.MSec()};
}

// Reaches states the setters allow but no calendar does (31 April, 29 February 2001) by the same
// roads a user of the component could take.
void Hold(MDateTime& dt, const Held& h) {
  // The order matters because the component starts at the current date. January accepts days up to
  // 31, so the day goes in there; with April already held, 31 would be ignored.
  dt.SetYear(2000);
  dt.SetMonth(1);
  dt.SetDay(h.Day);
  dt.SetMonth(h.Month);
  // Setting month 2 cuts a day above 28 to 28, even in a leap year, so the day is written again.
  // The year is still 2000 here, which lets 29 through.
  if (h.Month == 2) dt.SetDay(h.Day);
  // The year goes last because its setter leaves the day alone: 29 February 2000 becomes 29
  // February 2001, which SetDay would refuse.
  dt.SetYear(h.Year);
  dt.SetHour(h.Hour);
  dt.SetMinute(h.Minute);
  dt.SetSec(h.Sec);
  dt.SetMSec(h.MSec);
}

enum class Prop { Day, Month, Year, Hour, Minute, Sec, MSec };

void Set(MDateTime& dt, Prop p, Word v) {
  switch (p) {
    case Prop::Day:
      return dt.SetDay(v);
    case Prop::Month:
      return dt.SetMonth(v);
    case Prop::Year:
      return dt.SetYear(v);
    case Prop::Hour:
      return dt.SetHour(v);
    case Prop::Minute:
      return dt.SetMinute(v);
    case Prop::Sec:
      return dt.SetSec(v);
    case Prop::MSec:
      return dt.SetMSec(v);
  }
}

struct Step {
  Prop Property;
  Word Value;
};

// Steps run on one object, so a later write sees the effect of an earlier one. Name becomes part
// of the test's name and After covers the untouched fields too.
struct SetterCase {
  const char* Name;
  Held Before;
  std::vector<Step> Steps;
  Held After;
};

// 15 April 2001, 12:30:30.500. No field sits at a limit the table tests, so a value wrongly stored
// or clamped shows up as a difference.
const Held Apr2001{15, 4, 2001, 12, 30, 30, 500};

// Replaces the date and keeps the time of day. The state comes in by value, so the shared Apr2001
// stays as it is.
Held With(Held h, Word day, Word month, Word year) {
  h.Day = day;
  h.Month = month;
  h.Year = year;
  return h;
}

// The rows fix these rules: an out-of-range value is ignored, not clamped; the day's limit follows
// the held month and year, so 29 February passes in 2000 and 2004 but not in 1900 or 2001; years
// run from 2 to 9998; and a month change alters the day just for February. Thus day 31 survives a
// change to April, while 30 April becomes 28 February.
const SetterCase SetterCases[] = {
    {"Day0InJanuaryIgnored",
     With(Apr2001, 15, 1, 2001),
     {{Prop::Day, 0}},
     With(Apr2001, 15, 1, 2001)},
    {"Day0InFebruaryIgnored",
     With(Apr2001, 15, 2, 2000),
     {{Prop::Day, 0}},
     With(Apr2001, 15, 2, 2000)},
    {"Day0InAprilIgnored", Apr2001, {{Prop::Day, 0}}, Apr2001},
    {"Day31InJanuaryStored",
     With(Apr2001, 15, 1, 2001),
     {{Prop::Day, 31}},
     With(Apr2001, 31, 1, 2001)},
    {"Day32InDecemberIgnored",
     With(Apr2001, 15, 12, 2001),
     {{Prop::Day, 32}},
     With(Apr2001, 15, 12, 2001)},
    {"Day31InAprilIgnored", Apr2001, {{Prop::Day, 31}}, Apr2001},
    {"Day30InNovemberStored",
     With(Apr2001, 15, 11, 2001),
     {{Prop::Day, 30}},
     With(Apr2001, 30, 11, 2001)},
    {"Day29February2000Stored",
     With(Apr2001, 15, 2, 2000),
     {{Prop::Day, 29}},
     With(Apr2001, 29, 2, 2000)},
    {"Day29February2004Stored",
     With(Apr2001, 15, 2, 2004),
     {{Prop::Day, 29}},
     With(Apr2001, 29, 2, 2004)},
    {"Day29February1900Ignored",
     With(Apr2001, 15, 2, 1900),
     {{Prop::Day, 29}},
     With(Apr2001, 15, 2, 1900)},
    {"Day29February2001Ignored",
     With(Apr2001, 15, 2, 2001),
     {{Prop::Day, 29}},
     With(Apr2001, 15, 2, 2001)},
    {"Day28February2001Stored",
     With(Apr2001, 15, 2, 2001),
     {{Prop::Day, 28}},
     With(Apr2001, 28, 2, 2001)},
    {"Day30FebruaryLeapIgnored",
     With(Apr2001, 15, 2, 2000),
     {{Prop::Day, 30}},
     With(Apr2001, 15, 2, 2000)},
    {"Month2CutsDay30To28",
     With(Apr2001, 30, 4, 2001),
     {{Prop::Month, 2}},
     With(Apr2001, 28, 2, 2001)},
    {"Month2CutsDay29To28InLeapYear",
     With(Apr2001, 29, 1, 2000),
     {{Prop::Month, 2}},
     With(Apr2001, 28, 2, 2000)},
    {"Month2KeepsDay28",
     With(Apr2001, 28, 3, 2001),
     {{Prop::Month, 2}},
     With(Apr2001, 28, 2, 2001)},
    {"Month4KeepsDay31",
     With(Apr2001, 31, 1, 2001),
     {{Prop::Month, 4}},
     With(Apr2001, 31, 4, 2001)},
    {"Month0IgnoredDayKept",
     With(Apr2001, 31, 1, 2001),
     {{Prop::Month, 0}},
     With(Apr2001, 31, 1, 2001)},
    {"Month13IgnoredDayKept",
     With(Apr2001, 31, 1, 2001),
     {{Prop::Month, 13}},
     With(Apr2001, 31, 1, 2001)},
    {"Month12Stored", Apr2001, {{Prop::Month, 12}}, With(Apr2001, 15, 12, 2001)},
    {"Year1Ignored", Apr2001, {{Prop::Year, 1}}, Apr2001},
    {"Year9999Ignored", Apr2001, {{Prop::Year, 9999}}, Apr2001},
    {"Year2Stored", Apr2001, {{Prop::Year, 2}}, With(Apr2001, 15, 4, 2)},
    {"Year9998Stored", Apr2001, {{Prop::Year, 9998}}, With(Apr2001, 15, 4, 9998)},
    {"YearKeeps29February",
     With(Apr2001, 29, 2, 2000),
     {{Prop::Year, 2001}},
     With(Apr2001, 29, 2, 2001)},
    {"Hour24Ignored", Apr2001, {{Prop::Hour, 24}}, Apr2001},
    {"Hour23Stored", Apr2001, {{Prop::Hour, 23}}, {15, 4, 2001, 23, 30, 30, 500}},
    {"Hour0Stored", Apr2001, {{Prop::Hour, 0}}, {15, 4, 2001, 0, 30, 30, 500}},
    {"Minute60Ignored", Apr2001, {{Prop::Minute, 60}}, Apr2001},
    {"Minute59Stored", Apr2001, {{Prop::Minute, 59}}, {15, 4, 2001, 12, 59, 30, 500}},
    {"Sec60Ignored", Apr2001, {{Prop::Sec, 60}}, Apr2001},
    {"Sec59Stored", Apr2001, {{Prop::Sec, 59}}, {15, 4, 2001, 12, 30, 59, 500}},
    {"MSec1000Ignored", Apr2001, {{Prop::MSec, 1000}}, Apr2001},
    {"MSec999Stored", Apr2001, {{Prop::MSec, 999}}, {15, 4, 2001, 12, 30, 30, 999}},
    {"LargestWordIgnoredEverywhere",
     Apr2001,
     {{Prop::Day, 65535},
      {Prop::Month, 65535},
      {Prop::Year, 65535},
      {Prop::Hour, 65535},
      {Prop::Minute, 65535},
      {Prop::Sec, 65535},
      {Prop::MSec, 65535}},
     Apr2001},
    {"Day29ThenMonth2GivesDay28",
     Apr2001,
     {{Prop::Day, 29}, {Prop::Month, 2}},
     With(Apr2001, 28, 2, 2001)},
    // The main window's stored values, applied while the component holds the 31st of a month.
    {"StoredValuesOfTheMainWindow",
     {31, 1, 2024, 23, 59, 59, 999},
     {{Prop::Day, 4},
      {Prop::Month, 9},
      {Prop::Year, 2000},
      {Prop::Hour, 10},
      {Prop::Minute, 43},
      {Prop::Sec, 39},
      {Prop::MSec, 687}},
     {4, 9, 2000, 10, 43, 39, 687}},
};

class SetterTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SetterTest, GivesExpectedState) {
  const SetterCase& c = GetParam();
  QObject owner;
  MDateTime dt(&owner);
  // A QObject parent deletes its children, which must not happen to an object on the stack. Once
  // detached, dt ends with its scope alone.
  dt.setParent(nullptr);
  Hold(dt, c.Before);
  // Stops here if Hold missed the starting state; otherwise an "ignored" row could fail or pass
  // for reasons unrelated to its steps.
  ASSERT_EQ(StateOf(dt), c.Before) << "the state before could not be set up";
  for (const Step& step : c.Steps) Set(dt, step.Property, step.Value);
  EXPECT_EQ(StateOf(dt), c.After);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row's Name must keep to that.
INSTANTIATE_TEST_SUITE_P(MDateTime, SetterTest, ::testing::ValuesIn(SetterCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MDateTimeClock, StartsAtTheLocalDateAndTimeToTheMillisecond) {
  // Retried across midnight, where the date and the time are two separate readings.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QDateTime before = QDateTime::currentDateTime();
    QObject owner;
    // Owned by owner, which deletes it at the end of each attempt, also when the attempt is given
    // up by continue.
    auto* dt = new MDateTime(&owner);
    const QDateTime after = QDateTime::currentDateTime();
    if (before.date() != after.date()) continue;
    EXPECT_EQ(dt->parent(), &owner);
    const QDateTime held(QDate(dt->Year(), dt->Month(), dt->Day()),
                         QTime(dt->Hour(), dt->Minute(), dt->Sec(), dt->MSec()));
    ASSERT_TRUE(held.isValid());
    // Both bounds are inclusive because construction can finish within the millisecond in which
    // before was read.
    EXPECT_LE(before, held);
    EXPECT_LE(held, after);
    // One attempt within a single day settles the test; the failure below is reached after three
    // attempts that each saw the date change.
    return;
  }
  FAIL() << "the clock kept crossing midnight";
}

}  // namespace
