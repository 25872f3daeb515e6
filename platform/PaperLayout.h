// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QSize>
#include <string>

// A sheet of paper and the unprintable border inside it, in points, as the page lies.
struct PaperLayout {
  QSize Paper;  // whole points
  QMarginsF Inset;
  std::string Media;  // the print system's name for the paper, as a job asks for it

  // The unprintable border of a typical laser printer, 1/6 inch on every side, so a PDF lays
  // out as a printed page would.
  static QMarginsF DefaultInset() { return QMarginsF(12, 12, 12, 12); }
  static PaperLayout A4() { return {QSize(595, 842), DefaultInset(), "iso_a4_210x297mm"}; }
  static PaperLayout Letter() { return {QSize(612, 792), DefaultInset(), "na_letter_8.5x11in"}; }
};
