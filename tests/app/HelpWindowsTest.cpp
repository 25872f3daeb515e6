// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <vector>

#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/SimpleHelpFrame.h"
#include "platform/shell/RichEdit.h"
#include "tests/support/FakeDialogs.h"

namespace {

// Checks the two help windows and the documents they show. The HelpWindows fixture builds both
// forms on a plain main window and loads their texts from the resources, and its tests go through
// layout, scroll bars, place, focus and the ways to close. HelpDocuments loads each document into
// a box of its own and compares words and formatting with a table of headings. The last tests feed
// a box a few bytes from memory. Both load helpers clear the box before they fill it.
void LoadResource(TRichEdit& box, const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  box.Clear();
  box.LoadFromStream(file);
}

void LoadBytes(TRichEdit& box, const QByteArray& bytes) {
  QBuffer buffer;
  // The data goes in before the buffer is opened, since Qt ignores setData on an open buffer.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  box.Clear();
  box.LoadFromStream(buffer);
}

// The widgets that Tab visits, in order, starting from the window.
std::vector<QWidget*> TabOrder(QWidget* window) {
  std::vector<QWidget*> order;
  // The focus chain is a ring, so the walk ends when it is back at the window. It also holds
  // widgets that Tab passes over, and these are left out, as are disabled ones.
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) order.push_back(w);
  return order;
}

class HelpWindows : public testing::Test {
 protected:
  void SetUp() override {
    // The tests hide and close windows, and Qt would otherwise ask the application to quit when
    // the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs = FakeDialogs::Install();
    // A plain widget is enough for a main window here: the help windows need one to be built on
    // and to give the focus back to. It is shown, because a hidden window cannot become active.
    Main = std::make_unique<QWidget>();
    Main->setGeometry(10, 10, 300, 200);
    Main->show();
    Simple = std::make_unique<TForm2>(Main.get());
    Detailed = std::make_unique<TForm3>(Main.get());
    LoadResource(*Simple->RichEdit2, QStringLiteral(":/help/SimpleHelp.rtf"));
    LoadResource(*Detailed->RichEdit1, QStringLiteral(":/help/DetailedHelp.rtf"));
  }

  void TearDown() override {
    // The help windows go before the main window they were built on, so they are never left with a
    // destroyed one.
    Simple.reset();
    Detailed.reset();
    Main.reset();
    Application()->SetDialogs(nullptr);
  }

  static void Activate(QWidget* window) {
    window->show();
    window->activateWindow();
    // The window system activates a window in its own time, so the focus can be relied on only
    // after this wait. A failed assertion here leaves this helper but not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // Not deleted by the fixture; TearDown only takes the dialogs out of the application object.
  FakeDialogs* Dialogs = nullptr;
  std::unique_ptr<QWidget> Main;
  std::unique_ptr<TForm2> Simple;
  std::unique_ptr<TForm3> Detailed;
};

TEST_F(HelpWindows, BuiltAsOneInstanceEach) {
  EXPECT_EQ(Form2, Simple.get());
  EXPECT_EQ(Form3, Detailed.get());
  EXPECT_FALSE(Simple->isVisible());
  EXPECT_FALSE(Detailed->isVisible());
  // Form2 is the global pointer to the one window of its kind. It must become null when the window
  // goes, or later users would follow it into freed memory.
  Simple.reset();
  EXPECT_EQ(Form2, nullptr);
}

TEST_F(HelpWindows, LayoutAndTabOrder) {
  struct Window {
    QWidget* Form;
    QFrame* Panel;
    QPushButton* Button;
    TRichEdit* Box;
    const char* Caption;
    // The expected result of TabOrder. The two windows differ here: Tab meets the button first in
    // the simple one and the text box first in the detailed one.
    std::vector<QWidget*> Tabs;
  };
  for (const Window& w : {Window{Simple.get(),
                                 Simple->Panel1,
                                 Simple->Button1,
                                 Simple->RichEdit2,
                                 "Simple Help",
                                 {Simple->Button1, Simple->RichEdit2}},
                          Window{Detailed.get(),
                                 Detailed->Panel1,
                                 Detailed->Button1,
                                 Detailed->RichEdit1,
                                 "Detailed Help",
                                 {Detailed->RichEdit1, Detailed->Button1}}}) {
    SCOPED_TRACE(w.Caption);
    EXPECT_EQ(w.Form->windowTitle(), w.Caption);
    EXPECT_EQ(w.Form->windowType(), Qt::Tool);
    // Equal minimum and maximum sizes are what makes the window's size fixed.
    EXPECT_EQ(w.Form->minimumSize(), QSize(548, 508));
    EXPECT_EQ(w.Form->maximumSize(), QSize(548, 508));
    // The panel takes the strip below the text box: 467 + 41 = 508, the full height of the window.
    EXPECT_EQ(w.Panel->geometry(), QRect(0, 467, 548, 41));
    EXPECT_EQ(w.Button->geometry(), QRect(8, 8, 529, 25));
    EXPECT_EQ(w.Button->text(), "Close...");
    EXPECT_EQ(w.Box->geometry(), QRect(0, 0, 548, 467));
    EXPECT_TRUE(w.Box->isReadOnly());
    EXPECT_EQ(w.Box->cursorWidth(), 0) << "no caret in read-only text";
    EXPECT_EQ(TabOrder(w.Form), w.Tabs);
  }
  EXPECT_EQ(Detailed->RichEdit1->font().family(), "Arial");
  EXPECT_EQ(Detailed->RichEdit1->font().pixelSize(), 11);
}

TEST_F(HelpWindows, ScrollBarsFollowTheText) {
  // Both are shown first, because a scroll bar in a hidden window never counts as visible.
  Simple->show();
  Detailed->show();
  for (TRichEdit* box : {Simple->RichEdit2, Detailed->RichEdit1}) {
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::WidgetWidth);
  }
  // Waited for, as the bars follow the layout of the text, which may be finished only when events
  // are handled.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Simple->RichEdit2->verticalScrollBar()->isVisible(); }));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Detailed->RichEdit1->verticalScrollBar()->isEnabled(); }));

  // Short text: the simple window drops its bar, the detailed one keeps it, greyed.
  LoadBytes(*Simple->RichEdit2, R"({\rtf1 short})");
  LoadBytes(*Detailed->RichEdit1, R"({\rtf1 short})");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !Simple->RichEdit2->verticalScrollBar()->isVisible(); }));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !Detailed->RichEdit1->verticalScrollBar()->isEnabled(); }));
  EXPECT_TRUE(Detailed->RichEdit1->verticalScrollBar()->isVisible());
}

TEST_F(HelpWindows, CentredFirstThenWhereLeftWithItsText) {
  Activate(Simple.get());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred as nearly as the frame, unknown before the first showing, allows.
  const QSize frame = Simple->frameGeometry().size() - Simple->size();
  // The length adds the offsets in x and y, so the limit adds what the frame takes in both
  // directions, plus 2 for rounding.
  EXPECT_LE((Simple->frameGeometry().center() - screen.center()).manhattanLength(),
            frame.width() + frame.height() + 2);

  Simple->move(40, 50);
  QScrollBar* bar = Simple->RichEdit2->verticalScrollBar();
  // The text must be long enough to scroll to 100. With a shorter one setValue would stop early
  // and the later check of the place would fail for the wrong reason.
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  const QString text = Simple->RichEdit2->toPlainText();

  QTest::mouseClick(Simple->Button1, Qt::LeftButton);
  EXPECT_FALSE(Simple->isVisible());
  EXPECT_EQ(Form2, Simple.get());

  // The same window comes back, not a new one, so place, scroll position and text must all be as
  // they were left.
  Activate(Simple.get());
  EXPECT_EQ(Simple->pos(), QPoint(40, 50));
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(Simple->RichEdit2->toPlainText(), text);
}

TEST_F(HelpWindows, TitleBarCloseHides) {
  Activate(Detailed.get());
  Detailed->move(70, 80);
  // An accepted close may hide a window or destroy it. Form3 still pointing at the same object
  // shows that this one was only hidden.
  EXPECT_TRUE(Detailed->close());
  EXPECT_FALSE(Detailed->isVisible());
  EXPECT_EQ(Form3, Detailed.get());

  Activate(Detailed.get());
  EXPECT_EQ(Detailed->pos(), QPoint(70, 80));
  EXPECT_TRUE(Detailed->RichEdit1->toPlainText().startsWith("QUORVEL PRINTER FOR LINUX"));
}

TEST_F(HelpWindows, CloseButtonHasTheFocusWhenOpened) {
  // The box comes first in this window's tab order, so the button's focus is no default.
  Activate(Detailed.get());
  EXPECT_EQ(QApplication::focusWidget(), Detailed->Button1);
  // Wherever the focus was when it was hidden, it opens on the button again.
  Detailed->RichEdit1->setFocus();
  // Makes sure that the focus really left the button; otherwise the check after reopening would
  // prove nothing. The window's own focusWidget is asked, as it is remembered even while the
  // window is hidden.
  ASSERT_EQ(Detailed->focusWidget(), Detailed->RichEdit1);
  Detailed->hide();
  Activate(Detailed.get());
  EXPECT_EQ(Detailed->focusWidget(), Detailed->Button1);
}

TEST_F(HelpWindows, CloseGivesTheMainWindowTheFocus) {
  Activate(Simple.get());
  QTest::mouseClick(Simple->Button1, Qt::LeftButton);
  EXPECT_FALSE(Simple->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  EXPECT_TRUE(Dialogs->Messages.empty());
}

TEST_F(HelpWindows, EscapeClosesAsCloseDoes) {
  for (THelpWindow* window :
       {static_cast<THelpWindow*>(Simple.get()), static_cast<THelpWindow*>(Detailed.get())}) {
    Activate(window);
    // Sent to the text box and not to the window: Escape must also work while the user is reading,
    // so the box must not keep the key to itself.
    QTest::keyClick(window->Box, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  }
  EXPECT_TRUE(Dialogs->Messages.empty());
}

TEST_F(HelpWindows, CloseDuringAPrintJobOnlyHides) {
  // A print job disables the main window, which then cannot take the focus.
  Main->setEnabled(false);
  Activate(Detailed.get());
  QTest::mouseClick(Detailed->Button1, Qt::LeftButton);
  EXPECT_FALSE(Detailed->isVisible());
  EXPECT_FALSE(Main->isEnabled());
  // This wait is meant to run out: for 300 ms the main window must not become active. A single
  // look right after the close could come too early to notice it.
  EXPECT_FALSE(QTest::qWaitFor([&] { return Main->isActiveWindow(); }, 300));
  EXPECT_TRUE(Dialogs->Messages.empty());
}

// The documents as the user sees them.
enum class HeadingKind { Title, Minor, Numbered };

// Kind decides the format checked later: Title is 12 point, bold and underlined, Minor is 10 point
// and underlined but not bold, Numbered is 10 point and bold but not underlined.
struct Heading {
  const char* Text;
  HeadingKind Kind;
};

// What is expected of one help document. Headings must be spelled in full, as they are matched
// against whole paragraphs, while the last paragraph is given by its first words only.
struct Document {
  const char* Name;
  const char* Resource;
  std::vector<Heading> Headings;
  const char* LastParagraphStart;
};

class HelpDocuments : public testing::TestWithParam<Document> {};

TEST_P(HelpDocuments, ShowAsFormattedText) {
  TRichEdit box;
  LoadResource(box, GetParam().Resource);
  const QString text = box.toPlainText();

  // Any of these in the visible text would mean that the loader had let markup or a name from the
  // file's header through as words.
  for (const char* raw : {"\\", "{", "}", "rtf", "par ", "Times New Roman",
                          "Default Paragraph Font", "Quorvel Game Master", "Quorvel Play By Mail"})
    EXPECT_FALSE(text.contains(raw)) << raw;
  EXPECT_TRUE(
      text.startsWith("QUORVEL PRINTER FOR LINUX\n\nFEEDBACK WANTED\n\nThis printer program"));
  EXPECT_TRUE(text.contains("zazovuvivi"));
  // Every step is one a Linux player can take: nothing they do not have is asked of them. The
  // headings keep their words; the body does not.
  QString body = text;
  for (const Heading& heading : GetParam().Headings) body.remove(heading.Text);
  for (const char* absent : {".EXE", "WinZip", "56k", "floppy", "Netscape", "Outlook",
                             "Program Files", "Explorer", "Windows user"})
    EXPECT_FALSE(body.contains(absent, Qt::CaseInsensitive)) << absent;
  // Nor a website or an address of ours that does not exist; a printer maker's site does.
  for (const char* ours : {"download it from the website", "downloading it from the website",
                           "comes from the website", "we have sent you"})
    EXPECT_FALSE(body.contains(ours)) << ours;
  // No heading speaks of another system's programs.
  for (const Heading& heading : GetParam().Headings) {
    EXPECT_FALSE(QString(heading.Text).contains("WINDOWS")) << heading.Text;
    EXPECT_FALSE(QString(heading.Text).contains(".EXE")) << heading.Text;
  }
  // Curly quotes lie outside ASCII, so finding them shows that such characters were decoded and
  // not dropped or garbled.
  for (char16_t quote : {u'\u201C', u'\u201D', u'\u2019'}) EXPECT_TRUE(text.contains(QChar(quote)));
  // An empty block at the end would also become lastBlock, which is read below as the last
  // paragraph.
  EXPECT_FALSE(text.endsWith('\n'));

  const QTextDocument* document = box.document();
  for (const Heading& heading : GetParam().Headings) {
    SCOPED_TRACE(heading.Text);
    // Searches from the top for a paragraph that is exactly the heading, so a mention inside a
    // sentence is not taken for it. Running past the end gives an invalid block, which the
    // assertion catches before its format is read.
    QTextBlock block = document->begin();
    while (block.isValid() && block.text() != heading.Text) block = block.next();
    ASSERT_TRUE(block.isValid());
    const QTextCharFormat format = block.begin().fragment().charFormat();
    // For an empty list value(0) gives an empty string, so a heading without a font fails the
    // comparison and does not read out of range.
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(format.fontPointSize(), heading.Kind == HeadingKind::Title ? 12 : 10);
    EXPECT_EQ(format.font().bold(), heading.Kind != HeadingKind::Minor);
    EXPECT_EQ(format.fontUnderline(), heading.Kind != HeadingKind::Numbered);
    EXPECT_TRUE(block.next().text().isEmpty());
  }

  // Body paragraphs, the first and the last, in plain Courier New 10 point.
  for (QTextBlock block : {document->findBlockByNumber(4), document->lastBlock()}) {
    SCOPED_TRACE(block.text().toStdString());
    const QTextCharFormat format = block.begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(format.fontPointSize(), 10);
    EXPECT_FALSE(format.font().bold());
    EXPECT_FALSE(format.fontUnderline());
  }
  EXPECT_TRUE(document->findBlockByNumber(4).text().startsWith("This printer program"));
  EXPECT_TRUE(document->lastBlock().text().startsWith(GetParam().LastParagraphStart));
}

// The last argument names each run after its document. GoogleTest needs such names to be unique
// and made of letters, digits or underscores, which a new entry must keep to.
INSTANTIATE_TEST_SUITE_P(
    Both, HelpDocuments,
    testing::Values(Document{"Simple",
                             ":/help/SimpleHelp.rtf",
                             {{"QUORVEL PRINTER FOR LINUX", HeadingKind::Title},
                              {"FEEDBACK WANTED", HeadingKind::Minor},
                              {"SIMPLE INSTRUCTIONS", HeadingKind::Title},
                              {"INSTALLATION", HeadingKind::Minor},
                              {"OPERATION", HeadingKind::Minor},
                              {"PREVIEW", HeadingKind::Minor},
                              {"MAILBOXES", HeadingKind::Minor},
                              {"PLAIN-TEXT REPORTS", HeadingKind::Minor}},
                             "Even if you are an experienced Linux user"},
                    Document{"Detailed",
                             ":/help/DetailedHelp.rtf",
                             {{"QUORVEL PRINTER FOR LINUX", HeadingKind::Title},
                              {"FEEDBACK WANTED", HeadingKind::Minor},
                              {"DETAILED INSTRUCTIONS", HeadingKind::Title},
                              {"1. INSTALLATION ON LINUX", HeadingKind::Numbered},
                              {"Saving the File", HeadingKind::Minor},
                              {"Creating a Shortcut", HeadingKind::Minor},
                              {"2. RECEIVING THE EMAIL REPORT", HeadingKind::Numbered},
                              {"3. SAVING THE EMAIL REPORT", HeadingKind::Numbered},
                              {"4. KEEPING REPORTS ON FILE", HeadingKind::Numbered},
                              {"5. RUNNING ZAZOVUVIVI", HeadingKind::Numbered},
                              {"6. SELECTING THE FILE", HeadingKind::Numbered},
                              {"7. PRINTING THE GAME REPORT", HeadingKind::Numbered},
                              {"Looking at the Pages First", HeadingKind::Minor},
                              {"Reports in a Mailbox", HeadingKind::Minor},
                              {"Plain-Text Reports", HeadingKind::Minor},
                              {"Keys", HeadingKind::Minor},
                              {"8. PRINTING PROBLEMS", HeadingKind::Numbered}},
                             "If you have problems printing"}),
    [](const testing::TestParamInfo<Document>& info) { return std::string(info.param.Name); });

TEST(RichEdit, LoadingReplacesTheText) {
  TRichEdit box;
  LoadBytes(box, R"({\rtf1 first})");
  QBuffer second;
  second.setData(R"({\rtf1 second})");
  second.open(QIODevice::ReadOnly);
  // No Clear before this second load: loading has to replace the old text by itself, or the result
  // would hold both words.
  box.LoadFromStream(second);
  EXPECT_EQ(box.toPlainText(), "second");
  box.Clear();
  EXPECT_TRUE(box.toPlainText().isEmpty());
}

TEST(RichEdit, TextThatIsNotRtfShowsAsItIs) {
  TRichEdit box;
  // Input without an RTF header is taken as Windows-1252 text, where 0x93 and 0x94 are the curly
  // quotes. CR LF and a lone CR each become one line break, and the braces and the backslash stay
  // as typed.
  LoadBytes(box, "line one\r\nline \x93two\x94\rthree {\\b}");
  EXPECT_EQ(box.toPlainText(), u"line one\nline \u201Ctwo\u201D\nthree {\\b}"_qs);
}

}  // namespace
