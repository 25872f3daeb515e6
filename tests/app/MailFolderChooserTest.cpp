// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window program on a mail folder and an archive typed into the file name box: the chooser
// lists their reports, newest first, and prints the one picked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <vector>

#include "app/MainWindow.h"
#include "app/windows/MessageChooser.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"

namespace {

using MailFolderChooserTest = zvtest::PrintingWindowsTest;

TEST_F(MailFolderChooserTest, ListsTheReportsAndPrintsTheOnePicked) {
  const struct {
    const char* Name;
    QStringList Rows;     // subjects, as the chooser shows them
    const char* Printed;  // a word of the older report, picked with Down
  } cases[] = {
      // The trashed message and the one in tmp are none; new's message is the older.
      {"maildir", {"Turn 4", "Turn 3"}, "bord"},
      // The members that hold a report, by their names; the notes are no choice.
      {"forms/turns.zip", {"turn4.txt", "turn3.txt"}, "bord"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Trace.str({});
    Dialogs->PrintDialogs = 0;
    Main->InputFilename->setText(QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(c.Name));
    QStringList rows;
    QTimer::singleShot(0, [&] {
      auto* chooser = qobject_cast<TMessageChooser*>(QApplication::activeModalWidget());
      ASSERT_TRUE(chooser);
      for (int i = 0; i < chooser->List->topLevelItemCount(); ++i)
        rows << chooser->List->topLevelItem(i)->text(2);
      QTest::keyClick(chooser->List, Qt::Key_Down);
      QTest::keyClick(chooser->List, Qt::Key_Return);
    });
    Main->BitBtn1->click();
    EXPECT_EQ(rows, c.Rows);
    EXPECT_TRUE(Dialogs->Messages.empty());
    EXPECT_EQ(Dialogs->PrintDialogs, 1);
    EXPECT_NE(Trace.str().find(c.Printed), std::string::npos) << Trace.str();
    EXPECT_EQ(Trace.str().find("Royale"), std::string::npos) << "the newer one printed";
  }
}

}  // namespace
