// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the renderer's documents go, as the command line names it, and the name each report's
// or message's PDF takes there.
class RenderOutput {
 public:
  enum class Kind {
    File,            // -o FILE: one document
    Folder,          // -o FOLDER/ or an existing folder: one PDF per report or message
    StandardOutput,  // -o -
    Queue,           // -P NAME
    Trace,           // --trace, to standard output
    Check,           // --check: nothing is written
    List,            // --list, to standard output
  };

  RenderOutput() = default;
  RenderOutput(Kind kind, QString name) : Is(kind), Name(std::move(name)) {}
  // -o's value: a folder when it ends in "/" or is an existing folder, "-" standard output.
  static RenderOutput ForPdf(const QString& value);

  Kind Type() const { return Is; }
  // The file, folder or queue named.
  const QString& Named() const { return Name; }
  bool IsFolder() const { return Is == Kind::Folder; }
  bool WritesPdf() const {
    return Is == Kind::File || Is == Kind::Folder || Is == Kind::StandardOutput;
  }

  // In a folder, FOLDER/turn12.pdf for turn12.txt; elsewhere the one name given.
  QString PdfFor(const QString& report) const;
  // FOLDER/game-3.pdf for message 3 of game.mbox, whose PDF is FOLDER/game.pdf.
  static QString PdfForMessage(const QString& pdf, int number);

 private:
  Kind Is = Kind::Check;
  QString Name;
};
