// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/mail/MessageLimits.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#include "reading/mail/Mime.h"

namespace {

// RFC 2046 allows 70 characters; a longer boundary is taken as a part past a cap.
constexpr size_t LongestBoundary = 1000;

// What a Content-Type means for the scan. Leaf is anything it need not look into, which includes a
// value that cannot be parsed and a multipart without a boundary parameter.
struct Shape {
  enum Kind { Leaf, Multipart, Message } Is = Leaf;
  std::string Boundary;
  bool Digest = false;
};

// A missing Content-Type is text/plain, or a message in a digest.
Shape ShapeOf(const std::string& contentType, bool inDigest) {
  Shape shape;
  if (contentType.empty()) {
    if (inDigest) shape.Is = Shape::Message;
    return shape;
  }
  InitMime();
  GObjectPtr<GMimeContentType> type(g_mime_content_type_parse(nullptr, contentType.c_str()));
  if (!type) return shape;
  if (g_mime_content_type_is_type(type.get(), "multipart", "*")) {
    const char* boundary = g_mime_content_type_get_parameter(type.get(), "boundary");
    if (!boundary) return shape;
    shape.Is = Shape::Multipart;
    shape.Boundary = boundary;
    shape.Digest = g_mime_content_type_is_type(type.get(), "multipart", "digest");
  } else if (g_mime_content_type_is_type(type.get(), "message", "rfc822") ||
             g_mime_content_type_is_type(type.get(), "message", "news") ||
             g_mime_content_type_is_type(type.get(), "message", "global")) {
    shape.Is = Shape::Message;
  }
  return shape;
}

// Compares without regard to case and wants a colon after the name, blanks allowed between:
// "Content-Type : text/html" matches, "Content-Type-X: 1" does not. The size test comes first so
// that the comparison cannot read past the end of the line.
bool StartsField(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || g_ascii_strncasecmp(line.data(), name.data(), name.size()) != 0)
    return false;
  size_t at = name.size();
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at < line.size() && line[at] == ':';
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// Walks the header line by line. The value keeps the blank after the colon and those that begin
// folded lines: "Subject: a" followed by " b" gives " a b".
std::string FieldValue(std::string_view header, std::string_view name) {
  std::string value;
  bool in = false;
  while (!header.empty()) {
    const size_t lineFeed = header.find('\n');
    std::string_view line = header.substr(0, lineFeed);
    header.remove_prefix(lineFeed == std::string_view::npos ? header.size() : lineFeed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (in) value.append(line);
      continue;
    }
    if (in) break;
    in = StartsField(line, name);
    if (in) value.assign(line.substr(line.find(':') + 1));
  }
  return value;
}

struct BodyScan::State {
  struct Level {
    std::string Boundary;
    int Depth;
    bool Digest;
  };
  std::vector<Level> Open;  // the multiparts the line stands in, outermost first
  int Depth = 0;            // of the part being read
  int Parts = 1;
  int Fields = 0;
  bool Finished = false;  // the rest is kept whole

  // The header being read, of a part or of a forwarded message.
  bool InHeader = false;
  bool InDigest = false;
  size_t HeaderSize = 0;
  int HeaderFields = 0;
  bool HasContentType = false;
  bool InContentType = false;
  std::string ContentType;

  size_t PartStart = 0;  // where the part being read begins: what a cap passes over
  bool Skipping = false;
  size_t SkipFrom = 0;
  ByteRanges Cuts;

  size_t BodyStart = 0;
  size_t Offset = 0;  // of the next byte
  size_t LineStart = 0;
  // Counts every byte of the line and its line feed, also those that Line leaves out.
  size_t LineLength = 0;
  std::string Line;  // its start, as much as any rule looks at

  // Bounds the memory one line can take. A header line is kept to one byte past the cap, and a
  // longer one breaks the cap by its LineLength anyway. Elsewhere "--", the longest open boundary
  // and a closing "--" are enough: 24 bytes for a boundary of 20.
  size_t LineKept() const {
    if (InHeader && !Skipping) return MessageLimits::HeaderBytes + 1;
    size_t longest = 0;
    for (const Level& level : Open) longest = std::max(longest, level.Boundary.size());
    return longest + 4;
  }

  void StartHeader() {
    InHeader = true;
    HeaderSize = 0;
    HeaderFields = 0;
    HasContentType = InContentType = false;
    ContentType.clear();
  }

  // The cut begins at PartStart, so the header lines already read go with the part. Later lines
  // still pass through BoundaryLine, which ends the skip.
  void StartSkip() {
    InHeader = false;
    if (!Skipping) {
      Skipping = true;
      SkipFrom = PartStart;
    }
    // With no boundary left to end it, the skip runs to the end.
    if (Open.empty()) Finished = true;
  }

  void EndSkip() {
    if (!Skipping) return;
    // LineStart is still the start of the boundary line, so that line stays out of this cut.
    Cuts.emplace_back(SkipFrom, LineStart);
    Skipping = false;
  }

  void EndHeader() {
    InHeader = false;
    const Shape shape = ShapeOf(HasContentType ? ContentType : std::string(), InDigest);
    // Used by ShapeOf just above and cleared because a forwarded message's own header defaults to
    // plain text, not to a message.
    InDigest = false;
    switch (shape.Is) {
      case Shape::Multipart:
        if (shape.Boundary.size() > LongestBoundary) return StartSkip();
        Open.push_back(Level{shape.Boundary, Depth, shape.Digest});
        return;
      case Shape::Message:
        // A forwarded message has a header of its own, which follows at once. PartStart stays, so
        // a cap exceeded in there cuts the whole enclosing part.
        if (++Depth > MessageLimits::Depth) return StartSkip();
        StartHeader();
        return;
      case Shape::Leaf:
        if (Open.empty()) Finished = true;
        return;
    }
  }

  void HeaderLine(std::string_view text) {
    HeaderSize += LineLength;
    if (text.empty()) return EndHeader();
    if (text.front() != ' ' && text.front() != '\t') {
      ++HeaderFields;
      ++Fields;
      // Only the first Content-Type counts; a second one and its folded lines are ignored.
      InContentType = !HasContentType && StartsField(text, "Content-Type");
      if (InContentType) {
        HasContentType = true;
        ContentType.assign(text.substr(text.find(':') + 1));
      }
    } else if (InContentType) {
      ContentType.append(text);
    }
    if (HeaderSize > MessageLimits::HeaderBytes || HeaderFields > MessageLimits::HeaderFields ||
        Fields > MessageLimits::Fields)
      StartSkip();
  }

  // A boundary line of one of the open multiparts ends the part before it.
  bool BoundaryLine(std::string_view text) {
    if (!text.starts_with("--")) return false;
    const std::string_view trimmed = WithoutTrailingBlanks(text);
    // From the innermost out: when B is open inside A, "--A" ends both the part and the unclosed
    // B, which the resize drops.
    for (size_t k = Open.size(); k-- > 0;) {
      const std::string& boundary = Open[k].Boundary;
      if (text.size() < boundary.size() + 2 || text.compare(2, boundary.size(), boundary) != 0)
        continue;
      EndSkip();
      if (text.substr(2 + boundary.size()).starts_with("--")) {
        Open.resize(k);
        InHeader = false;
        if (Open.empty()) Finished = true;
        return true;
      }
      if (trimmed.size() != boundary.size() + 2) continue;
      Open.resize(k + 1);
      // Taken from the level, not from the part before, since that one may have nested deeper.
      Depth = Open[k].Depth + 1;
      InDigest = Open[k].Digest;
      PartStart = LineStart;
      ++Parts;
      StartHeader();
      if (Parts > MessageLimits::Parts || Depth > MessageLimits::Depth) StartSkip();
      return true;
    }
    return false;
  }

  void OnLine() {
    std::string_view text = Line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    // Boundaries come first, even within a header: a part may end before its blank line.
    if (BoundaryLine(text)) return;
    if (InHeader && !Skipping) HeaderLine(text);
  }
};

// The type of the message itself decides what the scan starts with. Offsets count from bodyStart,
// not from 0. A top-level multipart stands at depth 0 and its parts at 1; an overlong boundary
// cuts the whole body.
BodyScan::BodyScan(std::string_view contentType, size_t bodyStart) : S(new State) {
  S->BodyStart = S->Offset = S->LineStart = S->PartStart = bodyStart;
  const Shape shape = ShapeOf(std::string(contentType), false);
  switch (shape.Is) {
    case Shape::Multipart:
      if (shape.Boundary.size() > LongestBoundary)
        S->StartSkip();
      else
        S->Open.push_back(State::Level{shape.Boundary, 0, shape.Digest});
      break;
    case Shape::Message:
      S->Depth = 1;
      S->StartHeader();
      break;
    case Shape::Leaf:
      S->Finished = true;
      break;
  }
}

BodyScan::~BodyScan() = default;

bool BodyScan::Done() const { return S->Finished; }

void BodyScan::Add(std::string_view block) {
  State& s = *S;
  while (!block.empty() && !s.Finished) {
    const auto* lineFeed = static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
    const size_t take = lineFeed ? static_cast<size_t>(lineFeed - block.data()) + 1 : block.size();
    const size_t kept = s.LineKept();
    // A block may end within a line, so Line gathers its start over several calls and OnLine runs
    // only at the line feed.
    if (s.Line.size() < kept)
      s.Line.append(block.substr(0, std::min(take - (lineFeed ? 1 : 0), kept - s.Line.size())));
    s.LineLength += take;
    s.Offset += take;
    block.remove_prefix(take);
    if (!lineFeed) break;
    s.OnLine();
    s.Line.clear();
    s.LineLength = 0;
    s.LineStart = s.Offset;
  }
  s.Offset += block.size();
}

ByteRanges BodyScan::Kept(size_t bodyEnd) {
  State& s = *S;
  // A last line without a line feed may still be a boundary and has to be judged before the ranges
  // are made.
  if (!s.Finished && s.LineLength > 0) {
    s.OnLine();
    s.LineStart = s.Offset;
  }
  if (s.Skipping) s.Cuts.emplace_back(s.SkipFrom, bodyEnd);
  s.Skipping = false;
  ByteRanges kept;
  size_t from = s.BodyStart;
  // Keeps what lies between the cuts: a body from 100 to 800 with 300 to 500 cut gives 100 to 300
  // and 500 to 800. Cuts that touch leave no empty range between them.
  for (const auto& [begin, end] : s.Cuts) {
    if (begin > from) kept.emplace_back(from, begin);
    from = std::max(from, end);
  }
  if (bodyEnd > from) kept.emplace_back(from, bodyEnd);
  return kept;
}
