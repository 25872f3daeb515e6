// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "devices/PdfDevice.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace {

constexpr double UnitsPerPoint = 600.0 / 72.0;
constexpr int Inset = 100;

FontSpec Courier(int size, TFontStyles style = {}) { return FontSpec{"Courier New", size, style}; }

// "Courier New" resolves to Liberation Mono, whose advance is 1229/2048 em and whose cell is
// 1705 + 615 units; the em is the point size at 600 dpi rounded as MulDiv does.
TEST(PdfDeviceMetrics, CourierNewInWholeDeviceUnits) {
  struct Row {
    int Size;
    int Advance, Height, Ascent;
  };
  const Row rows[] = {{7, 35, 65, 48}, {10, 50, 94, 69}, {12, 60, 113, 83}};
  PdfDevice device(QDir::temp().filePath("unused.pdf"));
  for (const Row& row : rows) {
    for (TFontStyles style :
         {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsBold) + fsUnderline}) {
      SCOPED_TRACE(testing::Message() << row.Size << " pt, style " << int(style.ToBits()));
      const FontMetrics m = device.Metrics(Courier(row.Size, style));
      EXPECT_EQ(m.Advance[' '], row.Advance);
      EXPECT_EQ(m.Height, row.Height);
      EXPECT_EQ(m.Ascent, row.Ascent);
      EXPECT_EQ(m.AveCharWidth, row.Advance);
      EXPECT_GT(m.Height, m.Ascent);
      EXPECT_GT(m.Ascent, 0);
      for (int b = 0x20; b <= 0xFF; ++b) EXPECT_EQ(m.Advance[b], row.Advance) << "byte " << b;
    }
  }
}

struct Word {
  int Page;
  double X, Y, Right;  // device units from the top-left of the printable area
  QString Text;
};

std::vector<Word> ReadWords(const QString& pdf) {
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(tool.waitForFinished(30000));
  const QString html = QString::fromUtf8(tool.readAllStandardOutput());
  std::vector<Word> words;
  int page = 0;
  static const QRegularExpression item(QString::fromLatin1(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const auto match = it.next();
    if (match.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, match.captured(1).toDouble() * UnitsPerPoint - Inset,
                     match.captured(2).toDouble() * UnitsPerPoint - Inset,
                     match.captured(3).toDouble() * UnitsPerPoint - Inset, match.captured(4)});
  }
  return words;
}

TEST(PdfDeviceOutput, WordsLandWhereTheyWereDrawn) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("out.pdf"));

  struct Drawn {
    int Page;
    int Size;
    TFontStyles Style;
    int X, Y;
    std::string Bytes;
    QString Expected;
  };
  const std::vector<Drawn> drawn = {
      {1, 10, {}, 0, 0, "Alpha", QStringLiteral("Alpha")},
      {1, 12, fsBold, 1000, 500, "Bravo", QStringLiteral("Bravo")},
      {1, 7, {}, 2003, 1207, "Charlie", QStringLiteral("Charlie")},
      {1,
       10,
       {},
       300,
       2000,
       "\xA3"
       "12",
       QString::fromUtf8("\u00A3"
                         "12")},
      {1, 12, {}, 300, 2500, "\x93Quoted\x94", QString::fromUtf8("\u201CQuoted\u201D")},
      {2, 10, fsUnderline, 700, 300, "Delta", QStringLiteral("Delta")},
      {2, 7, fsBold, 4000, 6000, "Echo", QStringLiteral("Echo")},
  };

  PdfDevice device(file);
  device.BeginDoc("Word positions");
  int page = 1;
  for (const Drawn& d : drawn) {
    if (d.Page != page) {
      device.NewPage();
      page = d.Page;
    }
    const FontSpec font = Courier(d.Size, d.Style);
    device.TextOut(font, device.Metrics(font), d.X, d.Y, d.Bytes);
  }
  device.EndDoc();

  const std::vector<Word> words = ReadWords(file);
  ASSERT_EQ(words.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    const Word& w = words[i];
    SCOPED_TRACE(d.Bytes);
    const FontMetrics m = device.Metrics(Courier(d.Size, d.Style));
    EXPECT_EQ(w.Text, d.Expected);
    EXPECT_EQ(w.Page, d.Page);
    EXPECT_NEAR(w.X, d.X, 1.5);
    EXPECT_NEAR(w.Y, d.Y, 1.5);  // the cell's top: the baseline went to y + Ascent
    EXPECT_NEAR(w.Right, d.X + m.Advance['A'] * double(d.Bytes.size()), 1.5);
  }

  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(info.waitForFinished(30000));
  EXPECT_TRUE(
      QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Word positions")));
}

struct ToolRun {
  bool Finished = false;
  int Exit = -1;
  QString Out, Err;
};

ToolRun RunTool(const QString& program, const QStringList& args) {
  QProcess tool;
  tool.start(program, args);
  ToolRun run;
  run.Finished = tool.waitForFinished(30000);
  run.Exit = tool.exitCode();
  run.Out = QString::fromUtf8(tool.readAllStandardOutput());
  run.Err = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

// Words a few blanks apart on one line share a run, the blanks drawn as glyphs; every other
// word starts a run of its own. Either way each word lands where it was drawn.
TEST(PdfDeviceOutput, WordsJoinedIntoARunLandWhereTheyWereDrawn) {
  for (const char* tool : {"pdftotext", "qpdf"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("joined.pdf"));
  PdfDevice device(file);
  const FontSpec regular = Courier(10), bold = Courier(10, fsBold), large = Courier(12);
  const int blank = device.Metrics(regular).Advance[' '];

  // Each word starts Blanks blanks of its font and Extra units after the end of the one before.
  struct Drawn {
    FontSpec Font;
    int Y, Blanks, Extra;
    bool Joins;
    const char* Bytes;
  };
  const std::vector<Drawn> drawn = {
      {regular, 500, 0, 500, false, "start"},
      {regular, 500, 1, 0, true, "one"},
      {regular, 500, 4, 0, true, "four"},
      {regular, 500, 5, 0, false, "five"},  // more blanks than a move's bytes
      {regular, 500, 1, 0, true, "again"},
      {bold, 500, 1, 0, false, "bold"},        // another face
      {large, 500, 1, 0, false, "large"},      // another size
      {large, 1500, 1, 0, false, "far"},       // another line
      {large, 1500, -30, 0, false, "back"},    // whole blanks behind the run's end
      {large, 1500, 2, 30, false, "between"},  // not a whole number of blanks
      {large, 1500, 1, 0, true, "after"},
  };
  device.BeginDoc("Joined");
  int x = 0, joins = 0;
  std::vector<std::pair<int, int>> at;
  for (const Drawn& d : drawn) {
    const FontMetrics m = device.Metrics(d.Font);
    x += d.Blanks * m.Advance[' '] + d.Extra;
    at.emplace_back(x, d.Y);
    device.TextOut(d.Font, m, x, d.Y, d.Bytes);
    x += m.Advance['a'] * int(strlen(d.Bytes));
    joins += d.Joins;
  }
  device.EndDoc();
  ASSERT_EQ(blank, 50);

  const std::vector<Word> words = ReadWords(file);
  ASSERT_EQ(words.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(drawn[i].Bytes);
    const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) {
      return w.Text == QString::fromLatin1(drawn[i].Bytes);
    });
    ASSERT_NE(word, words.end());
    EXPECT_NEAR(word->X, at[i].first, 1.5);
    EXPECT_NEAR(word->Y, at[i].second, 1.5);
  }

  // Each word that does not join moves the pen once.
  const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
  const ToolRun expand = RunTool(QStringLiteral("qpdf"),
                                 {QStringLiteral("--qdf"), QStringLiteral("--normalize-content=n"),
                                  QStringLiteral("--object-streams=disable"), file, plain});
  ASSERT_EQ(expand.Exit, 0) << expand.Err.toStdString();
  QFile expanded(plain);
  ASSERT_TRUE(expanded.open(QIODevice::ReadOnly));
  const QByteArray content = expanded.readAll();
  EXPECT_EQ(content.count(" Td("), qsizetype(drawn.size()) - joins);
}

// The bytes a PDF string must escape, the code page's own characters in text and title, and
// a file every reader accepts without a word of complaint.
TEST(PdfDeviceOutput, SpecialBytesAndTitleReadBackCleanly) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("special.pdf"));
  const std::vector<std::pair<std::string, QString>> runs = {
      {"\x80"
       "5",
       QString::fromUtf8("\u20AC5")},
      {"(a\\b)", QStringLiteral("(a\\b)")},
      {"\xA3\x93x\x94", QString::fromUtf8("\u00A3\u201Cx\u201D")},
      {"((", QStringLiteral("((")},
      // Glyph ids are written as bytes, and among these characters' are the ones a string
      // escapes; the reader here shows " & ' < > as markup, so they are left out.
      {"!#$%()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
       QStringLiteral(
           "!#$%()*+,-./"
           "0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~")},
  };
  PdfDevice device(file);
  const FontSpec font = Courier(10);
  device.BeginDoc("Turn \x93One\x94 \xA3 (1/2)");
  int y = 0;
  for (const auto& run : runs) device.TextOut(font, device.Metrics(font), 0, y += 200, run.first);
  device.EndDoc();

  const std::vector<Word> words = ReadWords(file);
  ASSERT_EQ(words.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(words[i].Text, runs[i].second);

  for (const QString& tool : {QStringLiteral("pdfinfo"), QStringLiteral("pdftotext")}) {
    const ToolRun run =
        RunTool(tool, tool == QStringLiteral("pdfinfo") ? QStringList{file}
                                                        : QStringList{file, QStringLiteral("-")});
    ASSERT_TRUE(run.Finished) << tool.toStdString();
    EXPECT_EQ(run.Exit, 0) << tool.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << tool.toStdString() << ": " << run.Err.toStdString();
    if (tool == QStringLiteral("pdfinfo")) {
      EXPECT_TRUE(
          run.Out.contains(QString::fromUtf8("Title:           Turn \u201COne\u201D "
                                             "\u00A3 (1/2)\n")))
          << run.Out.toStdString();
    }
  }
  if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
    const ToolRun check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(check.Exit, 0) << check.Out.toStdString() << check.Err.toStdString();
  }
}

// Reports printed one after another are told apart by the title their PDF carries: the document
// title with the report's file name, which is UTF-8 whatever the code page.
TEST(PdfDeviceOutput, TitleCarriesTheDocumentsName) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    std::string name;
    QString title;
  } cases[] = {
      {"", "Quorvel Printer System"},
      {"turn 12.txt", "Quorvel Printer System - turn 12.txt"},
      {"\xC3\xA9t\xC3\xA9.eml", QString::fromUtf8("Quorvel Printer System - \u00E9t\u00E9.eml")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QStringLiteral("named.pdf"));
    PdfDevice device(file);
    device.NameDocument(c.name);
    device.BeginDoc("Quorvel Printer System");
    device.EndDoc();
    const ToolRun run = RunTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Title:           ") + c.title + u'\n'))
        << run.Out.toStdString();
  }
}

// A caller's advances rule even where they are not the font's own.
TEST(PdfDeviceOutput, GlyphsFollowTheCallersAdvances) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("advances.pdf"));
  PdfDevice device(file);
  const FontSpec font = Courier(10);
  const FontMetrics own = device.Metrics(font);
  FontMetrics wider = own;
  wider.Advance['B'] += 4;  // small enough to keep one word
  // A proportional face: narrow glyphs round differently from the common width, and a long
  // row of them shows any rounding left out.
  const FontSpec sans{"Liberation Sans", 10, {}};
  const FontMetrics sansOwn = device.Metrics(sans);
  const std::string sansRun = "Willow\x80iiiiiiiiiiiiiiiiiiiimix";
  int32_t sansWidth = 0;
  for (const char c : sansRun) sansWidth += sansOwn.Advance[uint8_t(c)];
  device.BeginDoc("Advances");
  device.TextOut(font, own, 500, 500, "ABBA");
  device.TextOut(font, wider, 500, 1000, "ABBA");
  device.TextOut(sans, sansOwn, 500, 1500, sansRun);
  device.EndDoc();

  const std::vector<Word> words = ReadWords(file);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_NEAR(words[0].Right, 500 + 4 * own.Advance['A'], 1.5);
  EXPECT_NEAR(words[1].Right, 500 + 4 * own.Advance['A'] + 8, 1.5);
  EXPECT_EQ(words[1].Text, QStringLiteral("ABBA"));
  EXPECT_NEAR(words[2].Right, 500 + sansWidth, 1.5);
  EXPECT_EQ(words[2].Text, QString::fromUtf8("Willow\u20ACiiiiiiiiiiiiiiiiiiiimix"));
}

// A print queue turns the file into PostScript and back (poppler's cairo output, then
// Ghostscript). Sizes of one face must come back as one outline font: when they did not, glyphs
// came back as bitmaps and words broke apart.
TEST(PdfDeviceOutput, FontsSurviveTheTripThroughPostScript) {
  for (const char* tool : {"pdftocairo", "gs", "pdffonts", "pdftotext"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("sizes.pdf")),
                ps = dir.filePath(QStringLiteral("sizes.ps")),
                back = dir.filePath(QStringLiteral("back.pdf"));
  const std::vector<std::pair<FontSpec, std::string>> runs = {
      {Courier(12, fsBold), "HEADING OF THE REPORT"},
      {Courier(7, fsBold), "Game 4 - Turn 27 - Late Thaw"},
      {Courier(10),
       "Carried from turn \xA3"
       "1,240 \x93quoted\x94"},
      {Courier(7), "small print"},
      {Courier(12), "Treasury"},
  };
  PdfDevice device(file);
  device.BeginDoc("Sizes");
  int y = 0;
  for (const auto& [font, bytes] : runs)
    device.TextOut(font, device.Metrics(font), 0, y += 150, bytes);
  device.EndDoc();

  const ToolRun fonts = RunTool(QStringLiteral("pdffonts"), {file});
  ASSERT_EQ(fonts.Exit, 0) << fonts.Err.toStdString();
  // One font object per face, whatever sizes use it.
  EXPECT_EQ(fonts.Out.count(QStringLiteral("CID TrueType")), 2) << fonts.Out.toStdString();

  ASSERT_EQ(RunTool(QStringLiteral("pdftocairo"), {QStringLiteral("-ps"), file, ps}).Exit, 0);
  const ToolRun gs =
      RunTool(QStringLiteral("gs"),
              {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
               QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-sOutputFile=") + back, ps});
  ASSERT_EQ(gs.Exit, 0) << gs.Err.toStdString();
  const ToolRun after = RunTool(QStringLiteral("pdffonts"), {back});
  EXPECT_FALSE(after.Out.contains(QStringLiteral("Type 3"))) << after.Out.toStdString();
  const ToolRun text = RunTool(QStringLiteral("pdftotext"), {back, QStringLiteral("-")});
  for (const auto& [font, bytes] : runs)
    EXPECT_TRUE(text.Out.contains(Cp1252ToQString(bytes))) << bytes << "\n"
                                                           << text.Out.toStdString();
}

// Dark pixels in one row of a page rendered at 600 dpi, counted over [x0, x1) in device units.
int DarkPixelsInRow(const QString& pdf, int page, int y, int x0, int x1) {
  QTemporaryDir dir;
  const QString stem = dir.filePath(QStringLiteral("row"));
  QProcess tool;
  tool.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-f"), QString::number(page),
       QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
       QStringLiteral("-gray"), QStringLiteral("-x"), QString::number(x0 + Inset),
       QStringLiteral("-y"), QString::number(y + Inset), QStringLiteral("-W"),
       QString::number(x1 - x0), QStringLiteral("-H"), QStringLiteral("1"), pdf, stem});
  if (!tool.waitForFinished(30000)) return -1;
  const QImage row(stem + QStringLiteral(".pgm"));
  int dark = 0;
  for (int x = 0; x < row.width(); ++x) dark += qGray(row.pixel(x, 0)) < 128;
  return dark;
}

TEST(PdfDeviceOutput, UnderlineSpansTheRunBelowTheBaseline) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("underline.pdf"));
  PdfDevice device(file);
  const FontSpec plain = Courier(10), underlined = Courier(10, fsUnderline);
  const FontMetrics m = device.Metrics(plain);
  device.BeginDoc("Underline");
  device.TextOut(underlined, m, 1000, 1000, "Under");
  device.TextOut(plain, m, 1000, 2000, "Plain");
  device.EndDoc();

  // Liberation Mono's stroke at 10 pt: 16 units below the baseline, 3 units thick.
  const int stroke = m.Ascent + 17;
  const int width = 5 * m.Advance['U'];
  EXPECT_GE(DarkPixelsInRow(file, 1, 1000 + stroke, 1000, 1000 + width), width - 2);
  EXPECT_EQ(DarkPixelsInRow(file, 1, 1000 + stroke, 1000 - 20, 1000 - 2), 0);
  EXPECT_EQ(DarkPixelsInRow(file, 1, 1000 + stroke, 1000 + width + 2, 1000 + width + 20), 0);
  EXPECT_LT(DarkPixelsInRow(file, 1, 2000 + stroke, 1000, 1000 + width), width / 2);
}

// Only the glyphs shown are embedded, whichever page shows them, and each keeps its outline.
TEST(PdfDeviceOutput, FontsHoldJustTheGlyphsShown) {
  for (const char* tool : {"pdftoppm", "pdffonts"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("subset.pdf"));
  PdfDevice device(file);
  const FontSpec regular = Courier(10), bold = Courier(10, fsBold);
  const FontMetrics m = device.Metrics(regular);
  const std::vector<std::pair<FontSpec, std::string>> runs = {
      {regular, "MWQ"}, {bold, "MWQ"}, {regular, "\x80\xA3@"}};
  device.BeginDoc("Subset");
  device.TextOut(runs[0].first, m, 1000, 1000, runs[0].second);
  device.TextOut(runs[1].first, m, 1000, 2000, runs[1].second);
  device.NewPage();
  device.TextOut(runs[2].first, m, 1000, 1000, runs[2].second);
  device.EndDoc();

  // A whole face is over 100 KB even compressed.
  EXPECT_LT(QFileInfo(file).size(), 20000);
  const ToolRun fonts = RunTool(QStringLiteral("pdffonts"), {file});
  EXPECT_EQ(fonts.Out.count(QRegularExpression(QStringLiteral("Identity-H +yes +yes +yes"))), 2)
      << fonts.Out.toStdString();
  // Just above the baseline every one of these glyphs has ink.
  const int row = m.Ascent - 8;
  for (const auto& [page, y] : {std::pair{1, 1000}, {1, 2000}, {2, 1000}})
    for (int k = 0; k < 3; ++k) {
      const int x = 1000 + k * m.Advance['M'];
      EXPECT_GT(DarkPixelsInRow(file, page, y + row, x, x + m.Advance['M']), 0)
          << "page " << page << ", y " << y << ", glyph " << k;
    }
}

TEST(PdfDeviceOutput, PageSizeIsThePaperLessTheInset) {
  PdfDevice a4(QStringLiteral("a4.pdf"));
  PdfDevice letter(QStringLiteral("letter.pdf"), PaperLayout::Letter());
  // 595 x 842 pt and 612 x 792 pt, less 100 units each side.
  EXPECT_EQ(a4.PageWidth(), 4758);
  EXPECT_NEAR(a4.PageHeight(), 6817, 1);
  EXPECT_EQ(letter.PageWidth(), 4900);
  EXPECT_EQ(letter.PageHeight(), 6400);
}

class PdfDeviceFiles : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QStringList Entries() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }
  void DrawOnePage(PdfDevice& device) {
    device.BeginDoc("Job");
    device.TextOut(Courier(10), device.Metrics(Courier(10)), 0, 0, "Words");
  }
  QTemporaryDir Dir;
};

TEST_F(PdfDeviceFiles, AbortLeavesNoFileAndKeepsAnOldOne) {
  const QString target = Dir.filePath(QStringLiteral("report.pdf"));
  PdfDevice device(target);
  DrawOnePage(device);
  device.AbortDoc();
  EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();

  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  old.close();
  DrawOnePage(device);
  device.AbortDoc();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
  old.close();
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.pdf")});

  // The device serves the next document as if nothing happened.
  DrawOnePage(device);
  device.EndDoc();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_TRUE(old.readAll().startsWith("%PDF"));
}

// A new name is not synced first, so it must not take the place of a file that got that name
// while the document was drawn: that one is replaced as any existing file is, and nothing else
// is left behind.
TEST_F(PdfDeviceFiles, FileMadeMeanwhileUnderANewNameIsReplaced) {
  const QString target = Dir.filePath(QStringLiteral("report.pdf"));
  PdfDevice device(target);
  DrawOnePage(device);
  QFile meanwhile(target);
  ASSERT_TRUE(meanwhile.open(QIODevice::WriteOnly));
  meanwhile.write("meanwhile");
  meanwhile.close();
  device.EndDoc();
  ASSERT_TRUE(meanwhile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(meanwhile.readAll().startsWith("%PDF"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.pdf")});
}

// A cancel that comes while the document is being ended (the last pages compressed, the file
// written) still drops it: the old file stays, and nothing else is left.
TEST_F(PdfDeviceFiles, CancelDuringEndDocCommitsNothing) {
  const QString target = Dir.filePath(QStringLiteral("report.pdf"));
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  old.close();
  std::atomic<bool> cancelled = false;
  PdfDevice device(target);
  device.WatchCancel(&cancelled);
  DrawOnePage(device);
  cancelled = true;
  EXPECT_THROW(device.EndDoc(), EAbort);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.pdf")});
}

// No clock, address or hash order may reach the file: the same job gives the same bytes.
TEST_F(PdfDeviceFiles, SameDrawingGivesTheSameBytes) {
  QByteArray previous;
  for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}) {
    PdfDevice device(Dir.filePath(name));
    device.BeginDoc("Job");
    for (const FontSpec& font : {Courier(12, fsBold), Courier(7), Courier(10, fsUnderline)})
      device.TextOut(font, device.Metrics(font), 100, font.Size * 100, "Words");
    device.NewPage();
    device.TextOut(Courier(7), device.Metrics(Courier(7)), 0, 0, "More");
    device.EndDoc();
    QFile file(Dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (!previous.isEmpty()) {
      EXPECT_TRUE(bytes == previous);
    }
    previous = bytes;
  }
}

// Pages whose content fills several of the second thread's batches: each comes out whole, in
// its place, and the file is the same from one run to the next.
TEST_F(PdfDeviceFiles, LongDocumentKeepsEveryPageInOrder) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  constexpr int Pages = 40;
  QByteArray previous;
  for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}) {
    const QString target = Dir.filePath(name);
    PdfDevice device(target);
    const FontSpec font = Courier(7);
    const FontMetrics m = device.Metrics(font);
    device.BeginDoc("Long");
    for (int page = 1; page <= Pages; ++page) {
      if (page > 1) device.NewPage();
      const std::string first = "page" + std::to_string(page);
      device.TextOut(font, m, 0, 0, first);
      // About 30 KB of content a page, each word a run that starts with a move.
      for (int line = 1; line <= 100; ++line)
        for (int word = 0; word < 12; ++word)
          device.TextOut(font, m, word * 7 * m.Advance['w'], line * m.Height, "words");
    }
    device.EndDoc();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (!previous.isEmpty()) {
      EXPECT_TRUE(bytes == previous);
    }
    previous = bytes;
  }

  const ToolRun text = RunTool(QStringLiteral("pdftotext"), {Dir.filePath("a.pdf"), "-"});
  ASSERT_EQ(text.Exit, 0) << text.Err.toStdString();
  QStringList pages = text.Out.split(QLatin1Char('\f'));
  if (pages.last().trimmed().isEmpty()) pages.removeLast();
  ASSERT_EQ(pages.size(), Pages);
  for (int page = 1; page <= Pages; ++page) {
    const QStringList words =
        pages[page - 1].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.first(), QStringLiteral("page%1").arg(page));
    EXPECT_EQ(words.size(), 1 + 100 * 12) << "page " << page;
  }
}

TEST_F(PdfDeviceFiles, DestroyingAnOpenDocumentLeavesNoFile) {
  {
    PdfDevice device(Dir.filePath(QStringLiteral("report.pdf")));
    DrawOnePage(device);
  }
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(PdfDeviceFiles, EndDocThatCannotWriteRaisesAndLeavesNoFile) {
  const QString folder = Dir.filePath(QStringLiteral("gone"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString target = folder + QStringLiteral("/report.pdf");
  PdfDevice device(target);
  DrawOnePage(device);
  // The folder vanishing under a running job: the finished file has nowhere to go.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  try {
    device.EndDoc();
    FAIL() << "EndDoc reported success";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.what()).find(target.toStdString()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(PdfDeviceFiles, UnwritableTargetRaisesNamingTheFile) {
  const QString target = Dir.filePath(QStringLiteral("no-such-folder/report.pdf"));
  PdfDevice device(target);
  try {
    device.BeginDoc("Job");
    FAIL() << "BeginDoc reported success";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.what()).find(target.toStdString()), std::string::npos) << e.what();
  }
  EXPECT_THROW(device.TextOut(Courier(10), device.Metrics(Courier(10)), 0, 0, "x"), EPrinter);
  EXPECT_THROW(device.EndDoc(), EPrinter);
}

TEST_F(PdfDeviceFiles, OnlyOneDocumentAtATime) {
  PdfDevice device(Dir.filePath(QStringLiteral("report.pdf")));
  EXPECT_THROW(device.NewPage(), EPrinter);
  DrawOnePage(device);
  EXPECT_THROW(device.BeginDoc("Again"), EPrinter);
  EXPECT_THROW(device.SetFileName(Dir.filePath(QStringLiteral("other.pdf"))), EPrinter);
  device.EndDoc();
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.pdf")});
}

}  // namespace
