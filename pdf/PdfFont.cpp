// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/PdfFont.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pdf/PdfWriter.h"
#include "pdf/TrueTypeFont.h"
#include "platform/Cp1252.h"

namespace {

// Glyph ids back to the characters of the code page, so text copied or extracted from the file
// reads as the report did. A glyph two bytes share reads as the first; control characters and
// the missing glyph read as nothing.
std::string ToUnicodeCMap(const std::vector<std::pair<uint16_t, char32_t>>& pairs) {
  PdfText cmap;
  cmap << "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
          "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
          "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  // A block holds at most 100 entries.
  for (size_t i = 0; i < pairs.size(); i += 100) {
    const size_t n = std::min<size_t>(100, pairs.size() - i);
    cmap << int64_t(n) << " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      cmap << '<';
      cmap.AppendHex16(pairs[k].first) << "><";
      // UTF-16, as a character beyond the first plane takes two units.
      const char32_t c = pairs[k].second;
      if (c > 0xFFFF) {
        cmap.AppendHex16(uint16_t(0xD800 + ((c - 0x10000) >> 10)));
        cmap.AppendHex16(uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        cmap.AppendHex16(uint16_t(c));
      }
      cmap << ">\n";
    }
    cmap << "endbfchar\n";
  }
  cmap << "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  return std::move(cmap.Bytes);
}

// The six capitals a subset's name begins with, taken from its glyphs: the same glyphs give
// the same name, so the same drawing gives the same file.
std::string SubsetTag(const std::vector<uint16_t>& glyphs) {
  uint32_t hash = 2166136261u;
  for (const uint16_t g : glyphs) {
    hash = (hash ^ (g & 0xFF)) * 16777619u;
    hash = (hash ^ (g >> 8)) * 16777619u;
  }
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = char('A' + hash % 26);
    hash /= 26;
  }
  return tag + '+';
}

}  // namespace

PdfFont::PdfFont(std::shared_ptr<const TrueTypeFont> face) : Face(std::move(face)) {}

void PdfFont::Write(PdfWriter& out, int id, PdfDeflater& deflater) const {
  const auto& glyphOf = Face->Glyphs();
  std::vector<uint16_t> glyphs{0};  // the missing glyph, which every program keeps
  std::vector<std::pair<uint16_t, double>> widths;
  std::vector<std::pair<uint16_t, char32_t>> characters;
  std::vector<bool> measured(65536), read(65536);
  for (int b = 0; b < 256; ++b) {
    if (!Used[b]) continue;
    const uint16_t g = glyphOf[b];
    const char16_t u = Cp1252ToUnicode(uint8_t(b));
    if (!measured[g]) {
      measured[g] = true;
      glyphs.push_back(g);
      widths.emplace_back(g, Face->Widths()[b]);
    }
    if (g != 0 && !read[g] && u >= 0x20 && !(u >= 0x7F && u < 0xA0)) {
      read[g] = true;
      characters.emplace_back(g, u);
    }
  }
  std::vector<char32_t> carried;
  // In glyph order, so the same drawing gives the same file.
  std::vector<std::pair<uint16_t, std::pair<char32_t, double>>> extra(Extra.begin(), Extra.end());
  std::sort(extra.begin(), extra.end());
  for (const auto& [g, shown] : extra) {
    const auto& [c, width] = shown;
    if (!measured[g]) {
      measured[g] = true;
      glyphs.push_back(g);
      widths.emplace_back(g, width);
    }
    if (g != 0 && !read[g]) {
      read[g] = true;
      characters.emplace_back(g, c);
    }
    carried.push_back(c);
  }
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  std::sort(widths.begin(), widths.end());
  std::sort(characters.begin(), characters.end());
  const std::string name = SubsetTag(glyphs) + Face->PostScriptName();

  const int cidFont = out.Reserve(), descriptor = out.Reserve(), file = out.Reserve(),
            toUnicode = out.Reserve();
  out.BeginObject(id) << "<</Type/Font/Subtype/Type0/BaseFont/" << name
                      << "/Encoding/Identity-H/DescendantFonts[" << cidFont << " 0 R]/ToUnicode "
                      << toUnicode << " 0 R>>";
  out.EndObject();
  PdfText& dict = out.BeginObject(cidFont);
  dict << "<</Type/Font/Subtype/CIDFontType2/BaseFont/" << name
       << "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
       << descriptor << " 0 R/CIDToGIDMap/Identity/W[";
  for (size_t i = 0; i < widths.size(); ++i) {
    // Consecutive glyph ids share one list.
    if (i == 0 || widths[i].first != widths[i - 1].first + 1)
      dict << (i ? "]" : "") << int64_t(widths[i].first) << '[';
    else
      dict << ' ';
    dict << widths[i].second;
  }
  dict << (widths.empty() ? "]>>" : "]]>>");
  out.EndObject();
  out.BeginObject(descriptor) << "<</Type/FontDescriptor/FontName/" << name
                              << Face->DescriptorEntries() << "/FontFile2 " << file << " 0 R>>";
  out.EndObject();
  const std::string program = Face->Subset(glyphs, carried);
  PdfText fileDict;
  fileDict << "/Length1 " << int64_t(program.size());
  out.DeflatedStreamObject(file, fileDict.Bytes, deflater.Deflate(program));
  out.DeflatedStreamObject(toUnicode, {}, deflater.Deflate(ToUnicodeCMap(characters)));
}
