// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReportDecoder.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "platform/Errors.h"
#include "platform/ReportCharacters.h"
#include "reading/ArchiveMembers.h"
#include "reading/MailModule.h"
#include "reading/MarkerLine.h"
#include "reading/TextFile.h"

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr gunichar NoCharacter = static_cast<gunichar>(-1);
constexpr gunichar CutCharacter = static_cast<gunichar>(-2);

size_t FirstHighByte(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) & 0x80) return i;
  return text.size();
}

// Follows a text block by block: is it UTF-8 with characters beyond ASCII, and how many of its
// bytes are strays that fit no UTF-8 character?
class Utf8Survey {
 public:
  // A file reads as UTF-8 with strays only when they are a few, and far fewer than its
  // characters beyond ASCII: a code-page-1252 text holds a valid UTF-8 pair now and then (a
  // capital with an accent before punctuation, such as "\xC9\xBB"), but next to as many bytes that
  // fit none.
  static constexpr int MostStrays = 16;
  static constexpr int WideCharactersPerStray = 4;

  void Add(std::string_view block);
  // Once the last block is in.
  void Finish() {
    Strays += static_cast<int>(Held.size());
    Held.clear();
  }
  bool IsUtf8() const {
    return Wide > 0 && Strays <= MostStrays &&
           Wide >= static_cast<long long>(WideCharactersPerStray) * Strays;
  }
  bool HasStrays() const { return Strays > 0; }
  // Too many strays to read as UTF-8, whatever follows.
  bool Failed() const { return Strays > MostStrays; }

 private:
  void Scan(std::string_view block);
  std::string Held;  // a character cut by the end of a block
  long long Wide = 0;
  int Strays = 0;
};

void Utf8Survey::Add(std::string_view block) {
  if (Failed()) return;
  if (!Held.empty()) {
    std::string joined = Held;
    joined.append(block.substr(0, 3));
    const gunichar c = g_utf8_get_char_validated(joined.data(), static_cast<gssize>(joined.size()));
    if (c == CutCharacter) {
      Held = joined;
      return;
    }
    if (c == NoCharacter) {
      // The held bytes were a lead byte and its continuation bytes: all strays on their own.
      Strays += static_cast<int>(Held.size());
    } else {
      ++Wide;
      block.remove_prefix(static_cast<size_t>(g_utf8_skip[static_cast<unsigned char>(Held[0])]) -
                          Held.size());
    }
    Held.clear();
  }
  // ASCII needs no validating, which keeps plain reports as quick to read as before.
  if (Wide == 0 && Strays == 0) block.remove_prefix(FirstHighByte(block));
  Scan(block);
}

void Utf8Survey::Scan(std::string_view block) {
  while (!block.empty() && !Failed()) {
    const gchar* end = nullptr;
    const bool whole = g_utf8_validate_len(block.data(), block.size(), &end);
    const size_t valid = static_cast<size_t>(end - block.data());
    for (size_t i = FirstHighByte(block.substr(0, valid)); i < valid; ++i)
      if (static_cast<unsigned char>(block[i]) >= 0xC0) ++Wide;
    if (whole) return;
    block.remove_prefix(valid);
    // GLib stops at NUL, which is a character like any other here.
    if (block.front() == '\0') {
      block.remove_prefix(1);
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(block.data(), static_cast<gssize>(block.size()));
    if (c == CutCharacter) {
      Held.assign(block);
      return;
    }
    ++Strays;
    block.remove_prefix(1);
  }
}

struct Utf8Verdict {
  bool Utf8 = false;
  bool Strays = false;
};

Utf8Verdict Utf8TextVerdict(std::string_view text) {
  if (text.starts_with(Utf8Mark)) return {true, false};
  Utf8Survey survey;
  survey.Add(text);
  survey.Finish();
  return {survey.IsUtf8(), survey.HasStrays()};
}

// The three fields that make a file a message and tell GMime how to read its body; the index of
// the one that begins the line, or -1.
int MimeField(std::string_view line) {
  static constexpr std::string_view Names[] = {"MIME-Version", "Content-Type",
                                               "Content-Transfer-Encoding"};
  for (int i = 0; i < 3; ++i) {
    const std::string_view name = Names[i];
    if (line.size() <= name.size() ||
        g_ascii_strncasecmp(line.data(), name.data(), name.size()) != 0)
      continue;
    size_t at = name.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at < line.size() && line[at] == ':') return i;
  }
  return -1;
}

// Follows the header block, up to its first empty line: does it have a MIME field?
class HeaderSurvey {
 public:
  void Add(std::string_view block);
  // Once the last block is in.
  void Finish() {
    if (!Line.empty()) EndLine();
  }
  bool Done() const { return Ended || Mime; }
  bool IsMessage() const { return Mime; }

 private:
  void EndLine();
  // The start of the line, carriage returns left out: enough for the longest name and its colon.
  std::string Line;
  static constexpr size_t Kept = 64;
  bool Ended = false;
  bool Mime = false;
};

void HeaderSurvey::Add(std::string_view block) {
  while (!Done() && !block.empty()) {
    const size_t lineFeed = block.find('\n');
    for (char c : block.substr(0, lineFeed)) {
      if (Line.size() >= Kept) break;
      if (c != '\r') Line += c;
    }
    if (lineFeed == std::string_view::npos) return;
    block.remove_prefix(lineFeed + 1);
    EndLine();
  }
}

void HeaderSurvey::EndLine() {
  if (Line.empty())
    Ended = true;
  else if (MimeField(Line) >= 0)
    Mime = true;
  Line.clear();
}

struct Survey {
  bool Message = false;
  Utf8Verdict Text;
};

Survey SurveyFile(TTextFile& file) {
  HeaderSurvey header;
  Utf8Survey utf8;
  std::string start;
  std::string_view block;
  while (file.ReadBlock(block)) {
    if (start.size() < Utf8Mark.size())
      start.append(block.substr(0, Utf8Mark.size() - start.size()));
    header.Add(block);
    utf8.Add(block);
    if (header.IsMessage() || (header.Done() && utf8.Failed())) break;
  }
  header.Finish();
  utf8.Finish();
  Survey survey;
  survey.Message = header.IsMessage();
  if (start == Utf8Mark)
    survey.Text = {true, false};
  else
    survey.Text = {utf8.IsUtf8(), utf8.HasStrays()};
  return survey;
}

bool StartsWithUtf16Mark(TTextFile& file) {
  file.Reset();
  std::string start;
  std::string_view block;
  while (start.size() < 2 && file.ReadBlock(block)) start.append(block.substr(0, 2 - start.size()));
  file.Reset();
  return start == Utf16LeMark || start == Utf16BeMark;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : Cd(::iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) ::iconv_close(Cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ok() const { return Cd != reinterpret_cast<iconv_t>(-1); }

  // Where the source has no character, `skip` tells how many bytes to pass over (at least one)
  // and what stands for them.
  template <typename Skip>
  std::string Convert(std::string_view text, Skip skip) {
    std::string out(text.size() + 16, '\0');
    size_t used = 0;
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
      char* put = out.data() + used;
      size_t room = out.size() - used;
      const size_t done = ::iconv(Cd, &in, &left, &put, &room);
      const int error = errno;
      used = static_cast<size_t>(put - out.data());
      if (done != static_cast<size_t>(-1)) break;
      if (error == E2BIG) {
        out.resize(out.size() + out.size() / 2 + 16);
        continue;
      }
      const auto [length, standIn] = skip(std::string_view(in, left));
      if (used == out.size()) out.resize(out.size() + 16);
      out[used++] = standIn;
      const size_t skipped = std::min(left, std::max<size_t>(1, length));
      in += skipped;
      left -= skipped;
    }
    out.resize(used);
    return out;
  }

  // The same for a file from byte `from` on, into `out`, a block at a time: bytes at a block's end
  // that may start a character wait for the next block, so the text converts as it would whole.
  template <typename Skip>
  void ConvertFile(TTextFile& file, size_t from, TTextFile& out, Skip skip) {
    // Longer than any character of any source: what the stand-in rules look at.
    constexpr size_t Lookahead = 8;
    std::string pending;
    std::string converted;
    std::string_view block;
    file.Reset();
    for (bool more = true; more;) {
      more = file.ReadBlock(block);
      if (!more) block = {};
      const size_t dropped = std::min(from, block.size());
      from -= dropped;
      pending.append(block.substr(dropped));
      converted.resize(pending.size() + pending.size() / 2 + 16);
      size_t used = 0;
      char* in = pending.data();
      size_t left = pending.size();
      while (left > 0) {
        char* put = converted.data() + used;
        size_t room = converted.size() - used;
        const size_t done = ::iconv(Cd, &in, &left, &put, &room);
        const int error = errno;
        used = static_cast<size_t>(put - converted.data());
        if (done != static_cast<size_t>(-1)) break;
        if (error == E2BIG) {
          converted.resize(converted.size() + converted.size() / 2 + 16);
          continue;
        }
        if (more && (error == EINVAL || left < Lookahead)) break;
        const auto [length, standIn] = skip(std::string_view(in, left));
        if (used == converted.size()) converted.resize(converted.size() + 16);
        converted[used++] = standIn;
        const size_t skipped = std::min(left, std::max<size_t>(1, length));
        in += skipped;
        left -= skipped;
      }
      out.AddText(std::string_view(converted.data(), used));
      pending.erase(0, pending.size() - left);
    }
    out.Reset();
  }

 private:
  iconv_t Cd;
};

using StandIn = std::pair<size_t, char>;

// Byte 26 ends a report file; it ends the text made of one here, so that what is read is what
// the file would have given.
std::string_view UpToEndMark(std::string_view text) { return text.substr(0, text.find('\x1A')); }

// UTF-8 as report text: a character code page 1252 has as its byte, any other carried as itself
// (platform/ReportCharacters.h); a byte that fits no character is "?", or, for a text with a few
// strays, that byte as code page 1252 reads it.
// Of UTF-8 text without its byte-order mark or end mark, appends the report text to `out`. With
// `more` to come, a character the text cuts is left for it: the bytes used.
size_t AppendReportText(std::string_view text, bool strays, bool more, std::string& out) {
  size_t used = 0;
  while (used < text.size()) {
    const size_t ascii = FirstHighByte(text.substr(used));
    out.append(text.substr(used, ascii));
    used += ascii;
    if (used == text.size()) break;
    const std::string_view rest = text.substr(used);
    const gunichar c = g_utf8_get_char_validated(rest.data(), static_cast<gssize>(rest.size()));
    if (c == CutCharacter && more) break;
    if (c == NoCharacter || c == CutCharacter) {
      out += strays ? rest.front() : '?';
      ++used;
      continue;
    }
    AppendCharacter(out, c);
    used += static_cast<size_t>(g_utf8_skip[static_cast<unsigned char>(rest.front())]);
  }
  return used;
}

std::string Utf8ToReportText(std::string_view text, bool strays = false) {
  if (text.starts_with(Utf8Mark)) text.remove_prefix(Utf8Mark.size());
  text = UpToEndMark(text);
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  AppendReportText(text, strays, false, out);
  return out;
}

// Utf8ToReportText for a whole file, a block at a time, into an unnamed one beyond
// TTextFile::HeldBytes.
std::unique_ptr<TTextFile> Utf8FileToReportText(TTextFile& file, bool strays = false) {
  std::string start;
  std::string_view block;
  file.Reset();
  while (start.size() < Utf8Mark.size() && file.ReadBlock(block))
    start.append(block.substr(0, Utf8Mark.size() - start.size()));
  size_t from = start == Utf8Mark ? Utf8Mark.size() : 0;
  std::unique_ptr<TTextFile> out = TTextFile::Made(true);
  out->SetLabel(file.Label());
  std::string pending;  // the start of a character the last block cut
  std::string converted;
  file.Reset();
  for (bool more = true; more;) {
    more = file.ReadBlock(block);
    if (!more) block = {};
    const size_t dropped = std::min(from, block.size());
    from -= dropped;
    block.remove_prefix(dropped);
    if (const size_t end = block.find('\x1A'); end != std::string_view::npos) {
      block = block.substr(0, end);
      more = false;
    }
    converted.clear();
    std::string_view text = block;
    if (!pending.empty()) {
      pending.append(block);
      text = pending;
    }
    const size_t used = AppendReportText(text, strays, more, converted);
    out->AddText(converted);
    pending.assign(text.substr(used));
  }
  out->Reset();
  return out;
}

std::string PlainToReportText(std::string_view text) {
  const Utf8Verdict verdict = Utf8TextVerdict(text);
  if (verdict.Utf8) return Utf8ToReportText(text, verdict.Strays);
  return std::string(UpToEndMark(text));
}

// UTF-16 with its byte-order mark as UTF-8, with "?" for what is no character (an unpaired
// surrogate, a last odd byte); into an unnamed file beyond TTextFile::HeldBytes.
std::unique_ptr<TTextFile> Utf16FileToUtf8(TTextFile& file) {
  std::string start;
  std::string_view block;
  file.Reset();
  while (start.size() < 2 && file.ReadBlock(block)) start.append(block.substr(0, 2 - start.size()));
  Converter converter("UTF-8", start == Utf16LeMark ? "UTF-16LE" : "UTF-16BE");
  if (!converter.Ok()) RaiseIoError(errno);
  std::unique_ptr<TTextFile> out = TTextFile::Made();
  out->SetLabel(file.Label());
  converter.ConvertFile(file, 2, *out, [](std::string_view) { return StandIn{2, '?'}; });
  return out;
}

bool NamedIn(const char* charset, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [charset](const char* name) {
    return g_ascii_strcasecmp(charset, name) == 0;
  });
}

bool HoldsMarkerLine(std::string_view text) {
  std::string line;
  while (!text.empty()) {
    const size_t lineFeed = text.find('\n');
    std::string_view kept = text.substr(0, lineFeed);
    if (kept.find('\r') != std::string_view::npos) {
      line.assign(kept);
      std::erase(line, '\r');
      kept = line;
    }
    if (MarkerPosition(kept) != std::string_view::npos) return true;
    if (lineFeed == std::string_view::npos) break;
    text.remove_prefix(lineFeed + 1);
  }
  return false;
}

// The message's own header block, up to and with its first empty line, as it stands: where it
// ends, and of it no more than a header of any mail program comes near, so that a file of header
// lines alone is never held whole.
struct HeaderBlock {
  static constexpr size_t Kept = 16 * 1024 * 1024;
  std::string Text;
  size_t End = 0;
};

HeaderBlock ReadHeaderBlock(TTextFile& file) {
  HeaderBlock header;
  file.Reset();
  bool lineHasText = false;  // other than carriage returns
  std::string_view block;
  while (file.ReadBlock(block)) {
    for (size_t at = 0; at < block.size();) {
      const auto* found =
          static_cast<const char*>(std::memchr(block.data() + at, '\n', block.size() - at));
      const size_t lineFeed = found ? static_cast<size_t>(found - block.data()) : block.size();
      if (block.substr(at, lineFeed - at).find_first_not_of('\r') != std::string_view::npos)
        lineHasText = true;
      const size_t used = found ? lineFeed + 1 - at : lineFeed - at;
      if (header.Text.size() < HeaderBlock::Kept)
        header.Text.append(
            block.substr(at, std::min(used, HeaderBlock::Kept - header.Text.size())));
      header.End += used;
      at += used;
      if (!found) break;
      if (!lineHasText) return header;
      lineHasText = false;
    }
  }
  return header;
}

// Of the header block, what GMime needs to read the body: the first of each MIME field, with its
// folded lines, then the empty line. GMime keeps every field it parses as an object of some
// hundred bytes, so a header of many thousand lines is never handed to it whole.
std::string MimeFieldsOf(std::string_view header) {
  // Far longer than any such field; what goes beyond is cut.
  constexpr size_t Kept = 64 * 1024;
  std::string fields;
  bool seen[3] = {false, false, false};
  bool keeping = false;
  while (!header.empty()) {
    const size_t lineFeed = header.find('\n');
    const std::string_view line = header.substr(0, lineFeed);
    header.remove_prefix(lineFeed == std::string_view::npos ? header.size() : lineFeed + 1);
    if (line.empty() || (line.front() != ' ' && line.front() != '\t')) {
      const int field = MimeField(line);
      keeping = field >= 0 && !seen[field];
      if (keeping) seen[field] = true;
    }
    if (keeping && fields.size() + line.size() < Kept) fields.append(line).append("\n");
  }
  return fields + "\n";
}

DecodedReport Decoded(std::unique_ptr<TTextFile> text) {
  DecodedReport decoded;
  decoded.File = std::move(text);
  return decoded;
}

// Null when GMime finds no message in the file after all.
std::optional<DecodedReport> DecodeMessage(TTextFile& file) {
  const MailModule& mail = Mail();
  const HeaderBlock header = ReadHeaderBlock(file);
  const std::string fields = MimeFieldsOf(header.Text);
  file.Reset();
  const MailByteRanges body =
      mail.BodyRanges(fields, header.End, file.Size(),
                      [&file](std::string_view& block) { return file.ReadBlock(block); });
  const std::string* held = file.HeldText();
  const int fd = held ? -1 : ::dup(file.Descriptor());
  if (!held && fd < 0) RaiseIoError(errno);
  if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) < 0) {
    const int error = errno;
    ::close(fd);
    RaiseIoError(error);
  }
  std::optional<std::string> chosen;
  std::optional<std::string> first;
  DecodedReport decoded;
  const bool parsed = mail.ReadMessage(
      fd, held ? std::string_view(*held) : std::string_view(), fields, body,
      [&](std::string_view part, const char* charset) {
        std::string text = TextToReportText(part, charset);
        if (HoldsMarkerLine(text)) {
          chosen = std::move(text);
          return false;
        }
        if (!first) first = std::move(text);
        return true;
      },
      [&](const char* fileName, const MailBlockReader& bytes) {
        if (chosen) return;
        std::unique_ptr<TTextFile> copy = TTextFile::Made();
        std::string start;
        size_t size = 0;
        std::string_view block;
        while (bytes(block)) {
          if (start.size() < 16) {
            start.append(block.substr(0, 16 - start.size()));
            if (start.size() >= 16 && !StartsAsArchive(start)) return;
          }
          size += block.size();
          if (size > TTextFile::LargestReport) return;
          copy->AddText(block);
        }
        if (!StartsAsArchive(start)) return;
        copy->Reset();
        decoded.Archives.emplace_back(fileName ? fileName : "", std::move(copy));
      },
      decoded.Enclosed, decoded.Digest);
  if (!parsed) return std::nullopt;
  // A report in the text is read as before, whatever is attached.
  if (chosen) decoded.Archives.clear();
  if (!chosen) chosen = std::move(first);
  if (!chosen) return decoded;
  if (const size_t end = header.Text.find('\x1A'); end != std::string::npos)
    chosen = header.Text.substr(0, end);
  else
    chosen->insert(0, header.Text);
  decoded.File = TTextFile::FromBytes(*chosen, true);
  decoded.Message = true;
  return decoded;
}

}  // namespace

std::string TextToReportText(std::string_view text, const char* charset) {
  if (!charset) return PlainToReportText(text);
  std::string canonical;
  std::string iconvName;
  const bool known = Mail().CharsetNames(charset, canonical, iconvName);
  const char* name = canonical.c_str();
  if (!known || NamedIn(name, {"us-ascii", "ascii", "ansi_x3.4-1968", "iso646-us", "us"}))
    return PlainToReportText(text);
  // Mail programs read latin-1 as code page 1252 too, whose superset it is but for C1 controls.
  if (NamedIn(name, {"windows-cp1252", "windows-1252", "cp1252", "x-cp1252", "iso-8859-1",
                     "iso8859-1", "iso_8859-1", "latin1", "l1", "cp819", "ibm819"}))
    return std::string(UpToEndMark(text));
  if (NamedIn(name, {"utf-8", "utf8"})) return Utf8ToReportText(text);
  Converter toUtf8("UTF-8", iconvName.c_str());
  if (!toUtf8.Ok()) return PlainToReportText(text);
  return Utf8ToReportText(toUtf8.Convert(text, [](std::string_view) { return StandIn{1, '?'}; }));
}

std::vector<std::string> MessageHeaderLines(std::string_view header) {
  static constexpr std::string_view Names[] = {"From", "To", "Date", "Subject"};
  std::optional<std::string> values[std::size(Names)];
  std::string* value = nullptr;  // of the field whose folded lines follow
  while (!header.empty()) {
    const size_t lineFeed = header.find('\n');
    std::string_view line = header.substr(0, lineFeed);
    header.remove_prefix(lineFeed == std::string_view::npos ? header.size() : lineFeed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (value) value->append("\n").append(line);
      continue;
    }
    value = nullptr;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    for (size_t i = 0; i < std::size(Names); ++i) {
      if (colon != Names[i].size() ||
          g_ascii_strncasecmp(line.data(), Names[i].data(), colon) != 0 || values[i])
        continue;
      value = &values[i].emplace(line.substr(colon + 1));
    }
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < std::size(Names); ++i) {
    if (!values[i]) continue;
    // A value is one printed line: what it holds of line ends and other controls reads as blanks.
    std::string value = Mail().HeaderText(*values[i]);
    std::replace(value.begin(), value.end(), '\x1A', ' ');
    std::string text = Utf8ToReportText(value);
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 && c != CharacterMark) c = ' ';
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    lines.push_back(std::string(Names[i]).append(": ").append(text));
  }
  return lines;
}

std::optional<bool> PlainTextHoldsMarkerLine(std::string_view text) {
  if (FirstHighByte(text) != text.size()) return std::nullopt;
  HeaderSurvey header;
  header.Add(text);
  header.Finish();
  if (header.IsMessage()) return std::nullopt;
  return HoldsMarkerLine(text);
}

namespace {

DecodedReport DecodeLabelled(std::unique_ptr<TTextFile> file, ReportEncoding encoding);

}  // namespace

DecodedReport DecodeReport(std::unique_ptr<TTextFile> file, ReportEncoding encoding) {
  // What is made of the file is refused in the file's name.
  const QString label = file->Label();
  DecodedReport decoded = DecodeLabelled(std::move(file), encoding);
  if (decoded.File) decoded.File->SetLabel(label);
  return decoded;
}

namespace {

DecodedReport DecodeLabelled(std::unique_ptr<TTextFile> file, ReportEncoding encoding) {
  switch (encoding) {
    case ReportEncoding::Cp1252:
      return Decoded(std::move(file));
    case ReportEncoding::Utf8:
      return Decoded(Utf8FileToReportText(*file));
    case ReportEncoding::Auto:
      break;
  }
  if (StartsWithUtf16Mark(*file)) return DecodeReport(Utf16FileToUtf8(*file), encoding);
  const Survey survey = SurveyFile(*file);
  if (survey.Message) {
    if (std::optional<DecodedReport> message = DecodeMessage(*file)) return std::move(*message);
  }
  if (survey.Text.Utf8) return Decoded(Utf8FileToReportText(*file, survey.Text.Strays));
  file->Reset();
  return Decoded(std::move(file));
}

}  // namespace
