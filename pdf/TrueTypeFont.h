// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A TrueType face as the system's font configuration finds it for a family name, read by
// FreeType straight from its file: what measuring needs at any size, the values of a PDF font
// descriptor, and the font program cut down (by HarfBuzz's subsetter) to the glyphs a document
// shows. Needs no GUI application.
class TrueTypeFont {
 public:
  // The face fontconfig substitutes for the family ("Courier New" becomes Liberation Mono);
  // each face is read once per process. Raises EPrinter when there is none with outlines.
  static std::shared_ptr<const TrueTypeFont> Find(const std::string& family, bool bold);

  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  // Outline metrics at an em of `em` device units, unhinted, in device units. Sets the shared
  // face's size, so one thread at a time.
  struct Scaled {
    std::array<double, 256> Advance{};  // by code-page byte
    double Ascent = 0, Descent = 0, AveCharWidth = 0;
    double UnderlinePosition = 0;  // top of the stroke, below the baseline
    double LineThickness = 0;
  };
  Scaled At(int em) const;

  // Each code-page byte's glyph id; 0, the missing glyph, where the face has none.
  const std::array<uint16_t, 256>& Glyphs() const { return Glyph; }
  // The face's own advances in thousandths of an em, by byte.
  const std::array<double, 256>& Widths() const { return Width; }
  // Kept to the characters a PDF name holds unescaped.
  const std::string& PostScriptName() const { return PsName; }
  // The face as its file names it ("Liberation Mono Bold"), and the file.
  const std::string& FaceName() const { return Shown; }
  const std::string& FilePath() const { return Path; }
  // The font descriptor's entries besides /FontName and /FontFile2.
  const std::string& DescriptorEntries() const { return Descriptor; }

  // The font program with only these glyphs (and what they are built from); every glyph keeps
  // its id, so text shown by glyph id reads the same from the smaller program.
  std::string Subset(const std::vector<uint16_t>& glyphs) const;

 private:
  struct Face;
  explicit TrueTypeFont(std::unique_ptr<Face> face);

  std::unique_ptr<Face> Source;
  std::array<uint16_t, 256> Glyph{};
  std::array<double, 256> Width{};
  std::string PsName;
  std::string Descriptor;
  std::string Shown;
  std::string Path;
};
