// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "HugeReports.h"

namespace {

using zvfault::HugeReport;

// A hundred megabytes of the sample report's body: minutes under the sanitizers, so it carries
// the label "slow" for local runs to leave out.
TEST_F(HugeReport, HundredMegabyteReportPrints) {
  QFile sample(QStringLiteral(SAMPLE_REPORT));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QByteArray text = sample.readAll();
  const qsizetype start = text.indexOf("<STARTREP>");
  ASSERT_GE(start, 0);
  const QByteArray body = text.mid(start + 10) + "<P>";
  Begin();
  AddRepeated(std::string_view(body.constData(), static_cast<size_t>(body.size())),
              (100u << 20) / static_cast<size_t>(body.size()) + 1);
  ASSERT_GE(Size(), 100 << 20);
  Print();
  EXPECT_GT(Sink.Pages, 20000u);
}

}  // namespace
