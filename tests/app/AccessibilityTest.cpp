// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>

#include "app/windows/MessageChooser.h"
#include "app/windows/PreviewWindow.h"
#include "app/windows/WindowRoles.h"
#include "tests/support/ProgramWindows.h"

namespace {

using zvtest::ProgramWindowsTest;

// Asks Qt's accessibility layer for the role and name that a screen reader would get for the
// program's windows and some of their controls. SetUp installs the window roles before it opens
// the windows, and the tests then hand a widget to Of, which turns its accessible interface into a
// plain pair to compare. The printing window's text is driven through a PrintingProgress object
// and read back from the label.
class WindowAccessibility : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    WindowRoles::Install();
    OpenWindows();
  }
};

struct Described {
  QAccessible::Role Role;
  QString Name;
};

Described Of(QObject* object) {
  // A null interface becomes NoRole and a marker name, so a comparison fails with a readable value
  // where reading through the pointer would crash the test program.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (!face) return {QAccessible::NoRole, QStringLiteral("<no interface>")};
  return {face->role(), face->text(QAccessible::Name)};
}

// A screen reader announces a window by its role: plain widgets would be mere fillers (Client).
TEST_F(WindowAccessibility, EachWindowIsAWindowOrADialogWithAName) {
  // Local to the test, so it is gone before the fixture's main window, which it was given.
  TPreviewForm preview(Main.get());
  const struct {
    const char* What;
    QWidget* Window;
    QAccessible::Role Role;
    QString Name;
  } cases[] = {
      {"main window", Main.get(), QAccessible::Window, "Print Game Turn"},
      {"simple help", Form2Window.get(), QAccessible::Window, "Simple Help"},
      {"detailed help", Form3Window.get(), QAccessible::Window, "Detailed Help"},
      {"preview", &preview, QAccessible::Window, "Preview"},
      {"status window", Status.get(), QAccessible::Dialog, "Printing..."},
  };
  for (const auto& c : cases) {
    const Described described = Of(c.Window);
    EXPECT_EQ(described.Role, c.Role) << c.What;
    // Only the start is compared, so a title may go on after the expected words.
    EXPECT_TRUE(described.Name.startsWith(c.Name))
        << c.What << ": " << described.Name.toStdString();
  }
}

// Only the windows change: their controls keep the roles Qt gives them.
TEST_F(WindowAccessibility, ControlsKeepTheirOwnRolesAndNames) {
  EXPECT_EQ(Of(Main->InputFilename).Role, QAccessible::EditableText);
  EXPECT_EQ(Of(Main->InputFilename).Name, "Report file");
  EXPECT_EQ(Of(Main->Button3).Role, QAccessible::Button);
  EXPECT_EQ(Of(Main->Button3).Name, "Browse");
  EXPECT_EQ(Of(Status->Label1).Role, QAccessible::StaticText);
  EXPECT_EQ(Of(Status->CancelButton).Name, "Cancel");
}

// The status window's page is its label's text, which a screen reader hears change.
TEST_F(WindowAccessibility, TheStatusWindowsPageIsItsText) {
  PrintingProgress progress(Main.get());
  progress.ShowIn(Status.get());
  // The label is read right after the call with no event loop in between, so the new text must be
  // in place when SetStatusText returns.
  progress.SetStatusText("Printing Page 7...");
  EXPECT_EQ(Of(Status->Label1).Name, "Printing Page 7...");
  progress.SetStatusText("Printing Page 8...");
  EXPECT_EQ(Of(Status->Label1).Name, "Printing Page 8...");
}

TEST_F(WindowAccessibility, TheChooserIsADialogAndItsListHasAName) {
  TMessageChooser chooser(Main.get(), {{1, "2026-03-07 09:12", "Game Master", "Turn 3", true},
                                       {2, "2026-03-14 09:12", "Game Master", "Turn 4", true}});
  EXPECT_EQ(Of(&chooser).Role, QAccessible::Dialog);
  EXPECT_EQ(Of(&chooser).Name, "Vuzavuro Diri Dovuv");
  EXPECT_EQ(Of(chooser.List).Name, "Reports in the mailbox");
}

}  // namespace
