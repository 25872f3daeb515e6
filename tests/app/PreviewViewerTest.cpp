// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "app/MainWindow.h"
#include "app/windows/PreviewWindow.h"
#include "tests/support/ProgramWindows.h"

namespace {

// Three pages as the preview lays them out: the first break that text carries out stays on
// page 1.
const QByteArray NorthOnPageTwo =
    "<STARTREP>alpha<P>one<P>Fleet north, then north again<P>north at last\r\n";

class PreviewViewerTest : public zvtest::PrintingWindowsTest {
 protected:
  TPreviewForm* OpenPreview(const QString& path) {
    Main->InputFilename->setText(path);
    Main->PreviewButton->click();
    return Main->PreviewWindow();
  }
  void Press(QKeySequence key) {
    TPreviewForm* preview = Main->PreviewWindow();
    preview->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : preview, key);
  }
  // Until the search has stopped looking.
  static void SearchDone(const TPreviewForm* preview) {
    for (int i = 0; i < 500 && preview->SearchBar->Searching(); ++i) QTest::qWait(5);
  }
};

TEST_F(PreviewViewerTest, ScrollsThroughThePagesAndTheLabelFollowsThePageInView) {
  TPreviewForm* preview = OpenPreview(WriteReport(NorthOnPageTwo));
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->Document().PageCount(), 3);
  preview->SetZoom(TPreviewForm::Zoom::Percent, 100);
  QScrollBar* bar = preview->PageArea->verticalScrollBar();
  // The pages stand one under the other: a page at 100% is taller than the view.
  EXPECT_GT(bar->maximum(), 2 * preview->PageArea->viewport()->height());
  EXPECT_EQ(preview->PageLabel->text(), "Page 1 of 3");

  // The wheel scrolls within the page rather than turning it.
  QWheelEvent down(QPointF(10, 10), preview->PageArea->viewport()->mapToGlobal(QPointF(10, 10)),
                   QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QCoreApplication::sendEvent(preview->PageArea->viewport(), &down);
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(preview->PageLabel->text(), "Page 1 of 3");

  const struct {
    double At;  // of the scroll bar's range
    const char* Label;
  } steps[] = {{0.5, "Page 2 of 3"}, {1.0, "Page 3 of 3"}, {0.0, "Page 1 of 3"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Label);
    bar->setValue(int(bar->maximum() * step.At));
    EXPECT_EQ(preview->PageLabel->text(), step.Label);
  }
  bar->setValue(bar->maximum());
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_FALSE(preview->PageArea->PageImage(2).isNull());
  EXPECT_FALSE(preview->NextButton->isEnabled());
  // The keys still step a page at a time from the page in view.
  Press(QKeySequence(Qt::Key_PageUp));
  EXPECT_EQ(preview->PageLabel->text(), "Page 2 of 3");
}

TEST_F(PreviewViewerTest, PagePicturesHideShowAndChooseThePage) {
  TPreviewForm* preview = OpenPreview(WriteReport(NorthOnPageTwo));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->Strip->isVisible());
  ASSERT_EQ(preview->Strip->model()->rowCount(), 3);
  EXPECT_FALSE(preview->Strip->model()
                   ->data(preview->Strip->model()->index(2, 0), Qt::DecorationRole)
                   .value<QImage>()
                   .isNull());
  const int pageWidth = preview->PageArea->width();

  preview->StripButton->click();
  EXPECT_FALSE(preview->Strip->isVisible());
  EXPECT_FALSE(preview->StripButton->isChecked());
  QTest::qWait(0);
  // The room the strip gave up goes to the pages.
  EXPECT_GT(preview->PageArea->width(), pageWidth);
  preview->StripButton->click();
  EXPECT_TRUE(preview->Strip->isVisible());

  const QRect third = preview->Strip->visualRect(preview->Strip->model()->index(2, 0));
  ASSERT_FALSE(third.isEmpty());
  QTest::mouseClick(preview->Strip->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(preview->PageLabel->text(), "Page 3 of 3");
  // And the page in view is the one marked there.
  Press(QKeySequence(Qt::Key_Home));
  EXPECT_EQ(preview->Strip->currentIndex().row(), 0);
}

TEST_F(PreviewViewerTest, CtrlFFindsAWordAndStepsThroughItsHits) {
  TPreviewForm* preview = OpenPreview(WriteReport(NorthOnPageTwo));
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->SearchBar->isVisible());
  Press(QKeySequence::Find);
  ASSERT_TRUE(preview->SearchBar->isVisible());
  EXPECT_TRUE(preview->SearchBar->Field->hasFocus());
  QTest::keyClicks(preview->SearchBar->Field, "NORTH");

  const struct {
    Qt::KeyboardModifiers Modifiers;
    int Page;
    const char* Result;
  } steps[] = {
      {Qt::NoModifier, 1, "Page 2: 1 of 2"},    {Qt::NoModifier, 1, "Page 2: 2 of 2"},
      {Qt::NoModifier, 2, "Page 3: 1 of 1"},    {Qt::NoModifier, 1, "Page 2: 1 of 2"},
      {Qt::ShiftModifier, 2, "Page 3: 1 of 1"},
  };
  QRectF before;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Result);
    QTest::keyClick(preview->SearchBar->Field, Qt::Key_Return, step.Modifiers);
    SearchDone(preview);
    EXPECT_EQ(preview->SearchBar->Result->text(), step.Result);
    EXPECT_EQ(preview->CurrentPage(), step.Page);
    EXPECT_EQ(preview->PageLabel->text(), QStringLiteral("Page %1 of 3").arg(step.Page + 1));
  }
  // Each hit is a word's place on the page, in points.
  const QList<QRectF> hits = preview->Document().Search(1, QStringLiteral("north"));
  ASSERT_EQ(hits.size(), 2);
  const QSizeF page = preview->Document().PageSize(1);
  for (const QRectF& hit : hits) {
    EXPECT_FALSE(hit.isEmpty());
    EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(hit));
  }
  EXPECT_LT(hits[0].left(), hits[1].left());

  QTest::keyClicks(preview->SearchBar->Field, "zzz");
  QTest::keyClick(preview->SearchBar->Field, Qt::Key_Return);
  SearchDone(preview);
  EXPECT_EQ(preview->SearchBar->Result->text(), "Not found");

  // Escape leaves the search first, then the window.
  Press(QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(preview->SearchBar->isVisible());
  EXPECT_TRUE(preview->isVisible());
  Press(QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewViewerTest, FindingsAreCountedListedAndShownOnTheirPage) {
  // Page 2 holds the "#" that prints as a pound sign; the underline is never ended.
  const QByteArray mistakes =
      "<STARTREP>\r\nFirst page\r\n<P>\r\nSecond\r\n<P>\r\nOrders for #GALAXY here\r\n"
      "<U>left on\r\n";
  TPreviewForm* preview = OpenPreview(WriteReport(mistakes, QStringLiteral("mistakes.txt")));
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->Document().PageCount(), 2);
  EXPECT_TRUE(preview->FindingsButton->isVisible());
  EXPECT_EQ(preview->FindingsButton->text(), "1 warning, 1 note");
  // A player who never clicks sees no list.
  EXPECT_FALSE(preview->Findings->isVisible());

  preview->FindingsButton->click();
  ASSERT_TRUE(preview->Findings->isVisible());
  const QAbstractItemModel* rows = preview->Findings->model();
  ASSERT_EQ(rows->rowCount(), 2);
  const auto cell = [rows](int row, int column) {
    return rows->data(rows->index(row, column)).toString().toStdString();
  };
  EXPECT_EQ(cell(0, 0), "note");
  EXPECT_EQ(cell(0, 1), "6");
  EXPECT_EQ(cell(0, 2), "12");
  EXPECT_NE(cell(0, 3).find("prints as"), std::string::npos) << cell(0, 3);
  EXPECT_EQ(cell(1, 0), "warning");
  EXPECT_EQ(cell(1, 1), "7");
  EXPECT_EQ(cell(1, 2), "1");

  Press(QKeySequence(Qt::Key_Home));
  ASSERT_EQ(preview->CurrentPage(), 0);
  const QSizeF page = preview->Document().PageSize(1);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    preview->Findings->selectRow(row);
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->PageLabel->text(), "Page 2 of 2");
    EXPECT_EQ(preview->PageArea->MarkedPage(), 1);
    const QRectF box = preview->PageArea->Mark();
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(box));
  }
  // A line end is no line break: the box of the "#" stands left of the text left underlined,
  // which follows "here" on the same line.
  const std::vector<PlacedFinding>& found = preview->Document().Findings();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_LT(found[0].Place.right(), found[1].Place.left());
  EXPECT_EQ(found[0].Place.top(), found[1].Place.top());
  // One character, the pound sign, and the four of "left".
  EXPECT_NEAR(found[1].Place.width(), 4 * found[0].Place.width(), 0.5);

  // A clean report, and one shown as plain text, have nothing to count, and the list goes.
  OpenPreview(WriteReport("<STARTREP>All is well\r\n", QStringLiteral("clean.txt")));
  EXPECT_FALSE(preview->FindingsButton->isVisible());
  EXPECT_FALSE(preview->Findings->isVisible());
  EXPECT_EQ(preview->PageArea->MarkedPage(), -1);
  Dialogs->QuestionAnswers = {true};
  OpenPreview(WriteReport("Orders for #GALAXY here\r\n", QStringLiteral("plain.txt")));
  EXPECT_TRUE(preview->Document().PlainText());
  EXPECT_TRUE(preview->Document().Findings().empty());
  EXPECT_FALSE(preview->FindingsButton->isVisible());
}

TEST_F(PreviewViewerTest, AReportTooLongToShowIsNamedWithItsPageCount) {
  QByteArray report = "<STARTREP>\r\n";
  for (int i = 0; i <= PreviewDocument::MaxPages; ++i) report += "a line<P>\r\n";
  report += "the last\r\n";
  TPreviewForm* preview = OpenPreview(WriteReport(report, QStringLiteral("long.txt")));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(Dialogs->Messages.empty());
  ASSERT_EQ(preview->Document().PageCount(), PreviewDocument::MaxPages + 1);
  EXPECT_TRUE(preview->Document().TooLong());
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->PageLabel->text(), "100001 pages");
  EXPECT_FALSE(preview->Strip->isVisible());
  EXPECT_TRUE(preview->PageArea->PageImage(0).isNull());
  Press(QKeySequence::Find);
  EXPECT_FALSE(preview->SearchBar->isVisible());
  EXPECT_EQ(preview->PageArea->Notice(),
            "long.txt has 100001 pages, too many to preview; print it or save it as PDF.");
  // Printing and saving still take the whole document.
  EXPECT_TRUE(preview->SaveButton->isEnabled());
  EXPECT_TRUE(preview->PrintButton->isEnabled());
  EXPECT_TRUE(preview->Document().Pdf().startsWith("%PDF-"));
}

}  // namespace
