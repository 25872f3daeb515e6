// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FontFile;

// A TrueType face as the system's font configuration finds it for a family name, read by
// FreeType straight from its file: what measuring needs at any size, the values of a PDF font
// descriptor, and the font program cut down (by HarfBuzz's subsetter) to the glyphs a document
// shows. Needs no GUI application.
class TrueTypeFont {
 public:
  // The face fontconfig substitutes for the family ("Courier New" becomes Liberation Mono);
  // each face is read once per process. Raises EPrinter when there is none with outlines.
  static std::shared_ptr<const TrueTypeFont> Find(const std::string& family, bool bold);
  // The face that draws a character the report face lacks (FontMatch's MatchFallback); null when
  // no face can.
  static std::shared_ptr<const TrueTypeFont> Fallback(char32_t c, bool bold);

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
  // Any character's glyph id, 0 where the face has none, and any glyph's advance in thousandths
  // of an em.
  uint16_t GlyphFor(char32_t c) const;
  double GlyphWidth(uint16_t glyph) const;
  // The middle of a glyph's outline from its origin, in thousandths of an em.
  double GlyphMiddle(uint16_t glyph) const;
  // Kept to the characters a PDF name holds unescaped.
  const std::string& PostScriptName() const { return PsName; }
  // The face as its file names it ("Liberation Mono Bold"), and the file.
  const std::string& FaceName() const { return Shown; }
  const std::string& FilePath() const { return Path; }
  // The font descriptor's entries besides /FontName and /FontFile2.
  const std::string& DescriptorEntries() const { return Descriptor; }

  // The font program with only these glyphs (and what they are built from); every glyph keeps
  // its id, so text shown by glyph id reads the same from the smaller program.
  // `characters` are those beyond the code page that the glyphs show.
  std::string Subset(const std::vector<uint16_t>& glyphs,
                     const std::vector<char32_t>& characters = {}) const;

 private:
  struct Face;
  explicit TrueTypeFont(std::unique_ptr<Face> face);
  static std::shared_ptr<const TrueTypeFont> Open(const FontFile& file, const std::string& family);

  std::unique_ptr<Face> Source;
  std::array<uint16_t, 256> Glyph{};
  std::array<double, 256> Width{};
  std::string PsName;
  std::string Descriptor;
  std::string Shown;
  std::string Path;
};
