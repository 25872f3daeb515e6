// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-subset.h>
#include <hb.h>

#include <sys/mman.h>

#include <sys/stat.h>
#include <cerrno>
#include <new>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "pdf/FontMatch.h"
#include "pdf/PdfWriter.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace {

FT_Library Library() {
  // One for the process, as fontconfig's own configuration is; never released.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) throw EPrinter("The font library could not be started");
    return made;
  }();
  return library;
}

std::string NoOutlines(const std::string& family) {
  return "The font " + family + " has no TrueType outlines to put in a PDF file";
}

// 26.6 fixed point, as FreeType hands out positions. Qt's font engine, which measured before,
// keeps its metrics the same way; rounding as it does keeps every measurement as it was.
double Fixed(FT_Pos v) { return double(v) / 64; }
// A real value held to 1/64, rounded to the nearest.
double OnSixtyFourths(double v) { return std::round(v * 64) / 64; }

}  // namespace

struct TrueTypeFont::Face {
  ~Face() {
    if (Subsetter) hb_face_destroy(Subsetter);
    if (Ft) FT_Done_Face(Ft);
    if (!Bytes.empty()) munmap(const_cast<char*>(Bytes.data()), Bytes.size());
  }
  std::string Family;
  std::string Path;
  // The file mapped, as FreeType itself would open it: only the parts read take memory.
  std::string_view Bytes;
  FT_Face Ft = nullptr;
  hb_face_t* Subsetter = nullptr;
};

TrueTypeFont::TrueTypeFont(std::unique_ptr<Face> face) : Source(std::move(face)) {
  FT_Face ft = Source->Ft;
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  FT_ULong outlines = 0;
  FT_Load_Sfnt_Table(ft, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &outlines);
  if (!head || !hhea || outlines == 0) throw EPrinter(NoOutlines(Source->Family));

  FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
  const double scale = 1000.0 / std::max<FT_UShort>(1, head->Units_Per_EM);
  for (int b = 0; b < 256; ++b) {
    // Identity-H shows glyph ids as two bytes; a TrueType face has fewer than 65536 glyphs.
    const char16_t u = Cp1252ToUnicode(uint8_t(b));
    Glyph[b] = uint16_t(FT_Get_Char_Index(ft, u));
    // A tab and a no-break space the face lacks show as blanks, as they measured before.
    if (Glyph[b] == 0 && (u == u'\t' || u == 0xA0)) Glyph[b] = uint16_t(FT_Get_Char_Index(ft, ' '));
    FT_Fixed advance = 0;
    FT_Get_Advance(ft, Glyph[b], FT_LOAD_NO_SCALE, &advance);
    Width[b] = double(advance) * scale;
  }

  if (const char* name = FT_Get_Postscript_Name(ft)) PsName = PdfNameChars(name);
  if (PsName.empty() && ft->family_name)
    PsName = PdfNameChars(std::string(ft->family_name) +
                          ((ft->style_flags & FT_STYLE_FLAG_BOLD) ? "-Bold" : ""));
  if (PsName.empty()) PsName = "Font";
  Path = Source->Path;
  if (ft->family_name) Shown = ft->family_name;
  if (ft->style_name && std::string_view(ft->style_name) != "Regular")
    Shown += (Shown.empty() ? "" : " ") + std::string(ft->style_name);

  // Descriptor values in the thousandths of an em that PDF glyph space uses.
  const auto units = [&](int v) { return int64_t(std::lround(v * scale)); };
  const double italicAngle = post ? double(post->italicAngle) / 65536.0 : 0;
  const int weight =
      os2 ? int(os2->usWeightClass) : ((ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
  const int capHeight =
      os2 && os2->version >= 2 && os2->version != 0xFFFF ? os2->sCapHeight : hhea->Ascender;
  int flags = 4;  // symbolic: glyphs are reached by id, not through a standard encoding
  if (post && post->isFixedPitch != 0) flags |= 1;
  if (italicAngle != 0) flags |= 64;
  PdfText descriptor;
  descriptor << "/Flags " << int64_t(flags) << "/FontBBox[" << units(head->xMin) << ' '
             << units(head->yMin) << ' ' << units(head->xMax) << ' ' << units(head->yMax)
             << "]/ItalicAngle " << italicAngle << "/Ascent " << units(hhea->Ascender)
             << "/Descent " << units(hhea->Descender) << "/CapHeight "
             << units(capHeight)
             // No table holds the stem width; this is the usual estimate from the weight.
             << "/StemV " << int64_t(50 + weight * weight / 4225);
  Descriptor = std::move(descriptor.Bytes);
}

TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<const TrueTypeFont> TrueTypeFont::Find(const std::string& family, bool bold) {
  static std::map<std::pair<std::string, bool>, std::shared_ptr<const TrueTypeFont>> found;
  auto& font = found[{family, bold}];
  if (font) return font;
  font = Open(MatchFont(family, bold), family);
  return font;
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::Open(const FontFile& file,
                                                       const std::string& family) {
  static std::map<std::pair<std::string, int>, std::shared_ptr<const TrueTypeFont>> byFile;
  // Two names may come to one face ("Courier New" and "Liberation Mono").
  auto& same = byFile[{file.Path, file.Index}];
  if (!same) {
    auto face = std::make_unique<Face>();
    face->Family = family;
    face->Path = file.Path;
    // The very file matched, already open: its name is never opened again.
    struct stat st {};
    void* bytes = MAP_FAILED;
    if (file.Fd >= 0 && fstat(file.Fd, &st) == 0 && st.st_size > 0)
      bytes = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, file.Fd, 0);
    // No room to map the face is no fault of the font's.
    if (bytes == MAP_FAILED && errno == ENOMEM) throw std::bad_alloc();
    if (bytes == MAP_FAILED)
      throw EPrinter("The font " + family + " cannot be read from " + file.Path);
    face->Bytes = {static_cast<const char*>(bytes), size_t(st.st_size)};
    if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(face->Bytes.data()),
                           FT_Long(face->Bytes.size()), file.Index, &face->Ft) != 0)
      throw EPrinter(NoOutlines(family));
    same.reset(new TrueTypeFont(std::move(face)));
  }
  return same;
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::Fallback(char32_t c, bool bold) {
  static std::map<std::pair<char32_t, bool>, std::shared_ptr<const TrueTypeFont>> found;
  const auto [at, fresh] = found.try_emplace({c, bold});
  if (!fresh) return at->second;
  std::optional<FontFile> file = MatchFallback(c, bold);
  if (!file && bold) file = MatchFallback(c, false);
  if (!file) return nullptr;
  try {
    at->second = Open(*file, "fallback");
  } catch (const EPrinter&) {
    // A face that cannot be read draws nothing: the character prints as one no face has.
  }
  if (at->second && at->second->GlyphFor(c) == 0) at->second = nullptr;
  return at->second;
}

double TrueTypeFont::GlyphMiddle(uint16_t glyph) const {
  FT_Face ft = Source->Ft;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
  const FT_Glyph_Metrics& m = ft->glyph->metrics;
  return (double(m.horiBearingX) + double(m.width) / 2) * 1000.0 /
         std::max<FT_UShort>(1, ft->units_per_EM);
}

uint16_t TrueTypeFont::GlyphFor(char32_t c) const {
  return uint16_t(FT_Get_Char_Index(Source->Ft, FT_ULong(c)));
}

double TrueTypeFont::GlyphWidth(uint16_t glyph) const {
  FT_Fixed advance = 0;
  FT_Get_Advance(Source->Ft, glyph, FT_LOAD_NO_SCALE, &advance);
  return double(advance) * 1000.0 / std::max<FT_UShort>(1, Source->Ft->units_per_EM);
}

TrueTypeFont::Scaled TrueTypeFont::At(int em) const {
  FT_Face ft = Source->Ft;
  FT_Set_Pixel_Sizes(ft, FT_UInt(em), FT_UInt(em));
  const FT_Size_Metrics& size = ft->size->metrics;
  const double upem = std::max<FT_UShort>(1, ft->units_per_EM);
  Scaled scaled;
  for (int b = 0; b < 256; ++b) {
    // The linear advance, unhinted, cut to 1/64 as the outline metrics were.
    FT_Fixed linear = 0;
    FT_Get_Advance(ft, Glyph[b], FT_LOAD_NO_HINTING, &linear);
    scaled.Advance[b] = Fixed(linear >> 10);
  }
  // Cell height from the design values: the OS/2 table's typographic values where the face asks
  // for them, else its Windows values, else the horizontal header's.
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  double ascent = hhea->Ascender, descent = -hhea->Descender;
  if (os2 && os2->version != 0xFFFF) {
    if (os2->fsSelection & (1 << 7)) {
      ascent = os2->sTypoAscender;
      descent = -os2->sTypoDescender;
    } else if (os2->usWinAscent != 0 || os2->usWinDescent != 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
  }
  scaled.Ascent = OnSixtyFourths(ascent * em / upem);
  scaled.Descent = OnSixtyFourths(descent * em / upem);
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth != 0)
    scaled.AveCharWidth = OnSixtyFourths(double(os2->xAvgCharWidth) * size.x_ppem / upem);
  const FT_Pos thickness = FT_MulFix(ft->underline_thickness, size.y_scale);
  const FT_Pos centre = -FT_MulFix(ft->underline_position, size.y_scale);
  scaled.LineThickness = std::max(1.0, Fixed(thickness));
  scaled.UnderlinePosition = Fixed(centre - thickness / 2);
  return scaled;
}

std::string TrueTypeFont::Subset(const std::vector<uint16_t>& glyphs,
                                 const std::vector<char32_t>& characters) const {
  if (!Source->Subsetter) {
    hb_blob_t* blob = hb_blob_create(Source->Bytes.data(), unsigned(Source->Bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    Source->Subsetter = hb_face_create(blob, unsigned(Source->Ft->face_index & 0xFFFF));
    hb_blob_destroy(blob);
  }
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) throw std::bad_alloc();
  hb_set_t* ids = hb_subset_input_glyph_set(input);
  for (const uint16_t g : glyphs) hb_set_add(ids, g);
  // The characters too, so the program's own character map still reaches its glyphs.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  for (int b = 0; b < 256; ++b)
    if (std::binary_search(glyphs.begin(), glyphs.end(), Glyph[b]))
      hb_set_add(unicodes, Cp1252ToUnicode(uint8_t(b)));
  for (const char32_t c : characters) hb_set_add(unicodes, c);
  // Text is placed glyph by glyph from the page: the layout tables are never read.
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "hdmx", "VDMX", "LTSH", "DSIG"})
    hb_set_add(drop, hb_tag_from_string(tag, 4));
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
  hb_face_t* subset = hb_subset_or_fail(Source->Subsetter, input);
  hb_subset_input_destroy(input);
  if (!subset) throw EPrinter(NoOutlines(Source->Family));
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::string program(data, length);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);
  if (program.empty()) throw EPrinter(NoOutlines(Source->Family));
  return program;
}
