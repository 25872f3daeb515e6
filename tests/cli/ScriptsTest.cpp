// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reports in every script the fonts have: what the trace records of each, and what a reader of the
// PDF gets back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <iostream>
#include <string>
#include <vector>

#include "RendererRun.h"

namespace {

using Lines = std::vector<std::string>;

// The trace's drawing: its text lines.
Lines Drawn(const QByteArray& trace) {
  Lines drawn;
  for (const QByteArray& line : trace.split('\n'))
    if (line.startsWith("text ")) drawn.push_back(line.toStdString());
  return drawn;
}

QString PdfText(const QString& pdf) {
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  tool.waitForFinished(60000);
  // A reader may compose a letter and its mark into one character.
  return QString::fromUtf8(tool.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// 33 times "Łó山" is 132 cells; with "Ж" and "é" the line holds 134 of the 134.5 there is room for,
// so "山" goes to the next line and the mark stays on its "e".
const std::string Wrapped = Repeated("Łó山", 33) + "Жe\xcc\x81山田";
const std::string WrappedTrace =
    "text 50 50 7 regular \"" + Repeated("\\u{0141}\\xf3\\u{5c71}", 33) + "\\u{0416}e\\u{0301}\"";

TEST(Scripts, PrintAsWrittenOnTheGrid) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const struct {
    const char* Name;
    std::string Report;  // UTF-8, after the marker line
    Lines Trace;
    QStringList Read;  // what pdftotext gives back, each in this order
    bool NeedsCjkFace = false;
  } cases[] = {
      {"Polish, Czech, Cyrillic and Greek names under tab stops",
       "<ST.12.24.>Gracz<T>Miasto<L>Łukasiewicz<T>Łódź<L>Dvořák<T>Plzeň<L>Пётр<T>Москва<L>"
       "Ελένη<T>Αθήνα<L>",
       {R"(text 50 50 7 regular "Gracz")", R"(text 470 50 7 regular "Miasto")",
        R"(text 50 144 7 regular "\u{0141}ukasiewicz")",
        R"(text 470 144 7 regular "\u{0141}\xf3d\u{017a}")",
        R"(text 50 238 7 regular "Dvo\u{0159}\xe1k")", R"(text 470 238 7 regular "Plze\u{0148}")",
        R"(text 50 332 7 regular "\u{041f}\u{0451}\u{0442}\u{0440}")",
        R"(text 470 332 7 regular "\u{041c}\u{043e}\u{0441}\u{043a}\u{0432}\u{0430}")",
        R"(text 50 426 7 regular "\u{0395}\u{03bb}\u{03ad}\u{03bd}\u{03b7}")",
        R"(text 470 426 7 regular "\u{0391}\u{03b8}\u{03ae}\u{03bd}\u{03b1}")"},
       {"Gracz", "Miasto", "Łukasiewicz", "Łódź", "Dvořák", "Plzeň", "Пётр", "Москва", "Ελένη",
        "Αθήνα"}},
      {"Japanese names, two cells a character, under tab stops",
       "<ST.10.20.>名前<T>町<L>山田太郎<T>東京<L>佐藤<T>大阪<L>",
       {R"(text 50 50 7 regular "\u{540d}\u{524d}")", R"(text 400 50 7 regular "\u{753a}")",
        R"(text 50 144 7 regular "\u{5c71}\u{7530}\u{592a}\u{90ce}")",
        R"(text 400 144 7 regular "\u{6771}\u{4eac}")",
        R"(text 50 238 7 regular "\u{4f50}\u{85e4}")",
        R"(text 400 238 7 regular "\u{5927}\u{962a}")"},
       {"名前", "町", "山田太郎", "東京", "佐藤", "大阪"},
       true},
      {"a combining acute on its e",
       "Cafe\xcc\x81 <B>e\xcc\x81<L>",
       {R"(text 50 50 7 regular "Cafe\u{0301}")", R"(text 225 50 12 bold "e\u{0301}")"},
       {"Café", "é"}},
      {"Unicode box drawing",
       "┌──┐<L>│ab│<L>└──┘<L>",
       {R"(text 50 50 7 regular "\u{250c}\u{2500}\u{2500}\u{2510}")",
        R"(text 50 144 7 regular "\u{2502}ab\u{2502}")",
        R"(text 50 238 7 regular "\u{2514}\u{2500}\u{2500}\u{2518}")"},
       {"┌──┐\n│ab│\n└──┘"}},
      {"a character no face has",
       "A\xcd\xb8"
       "B<L>",
       {R"(text 50 50 7 regular "A\u{0378}B")"},
       {"A?B"}},
      {"a mixed-script line wrapped at the right edge",
       Wrapped + "<L>",
       {WrappedTrace, R"(text 50 144 7 regular "\u{5c71}\u{7530}")"},
       {QString::fromStdString(Repeated("Łó山", 33) + "Жe\xcc\x81"), "山田"}},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    {
      QFile file(report);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("x <STARTREP>\r\n");
      file.write(c.Report.data(), qint64(c.Report.size()));
    }
    const zvtest::RendererResult trace =
        zvtest::RenderInProcess({QStringLiteral("-q"), QStringLiteral("--trace"), report});
    EXPECT_EQ(trace.ExitCode, 0) << trace.Err.toStdString();
    EXPECT_EQ(Drawn(trace.Out), c.Trace);

    if (c.NeedsCjkFace) {
      const zvtest::RendererResult check =
          zvtest::RenderInProcess({QStringLiteral("-q"), QStringLiteral("--check"), report});
      if (check.Err.contains("has no glyph in any installed font")) {
        // The grid is the trace's; what the page reads needs a face with these characters.
        std::cout << "no installed face has these characters; their PDF is not read back\n";
        continue;
      }
    }
    const zvtest::RendererResult printed =
        zvtest::RenderInProcess({QStringLiteral("-q"), QStringLiteral("-o"), pdf, report});
    ASSERT_EQ(printed.ExitCode, 0) << printed.Err.toStdString();
    const QString read = PdfText(pdf);
    qsizetype from = 0;
    for (const QString& expected : c.Read) {
      const qsizetype at = read.indexOf(expected.normalized(QString::NormalizationForm_C), from);
      EXPECT_GE(at, 0) << expected.toStdString() << " in " << read.toStdString();
      if (at >= 0) from = at + 1;
    }
  }
}

}  // namespace
