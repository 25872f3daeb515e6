// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TTextFile;

// How the bytes of a report file are taken.
enum class ReportEncoding {
  // A MIME message when its header block has a MIME-Version, Content-Type or
  // Content-Transfer-Encoding field; else UTF-8 when the file starts with the byte-order mark or
  // is valid UTF-8 with a character beyond ASCII; else code page 1252.
  Auto,
  Cp1252,  // byte for byte, whatever the file holds
  Utf8,    // UTF-8 text, even when it looks like a message
};

struct DecodedReport {
  // The report as report text; null when a message has no text/plain part.
  std::unique_ptr<TTextFile> File;
  // The messages a multipart message holds (forwarded or in a digest), each as a file of its own
  // would be, and whether they are a multipart/digest's.
  std::vector<std::string> Enclosed;
  bool Digest = false;
  // The archives a message carries as attachments, with their file names (empty without one);
  // only when none of its text/plain parts holds a marker line.
  std::vector<std::pair<std::string, std::unique_ptr<TTextFile>>> Archives;
  // File is a message's: it begins with the message's own header block and its empty line.
  bool Message = false;
};

// The reading step in front of the interpreter: turns a report as mail programs save it into the
// code-page-1252 text the report format is written in. A file read as code page 1252 comes back
// as it was given. From a message, its own header lines come first as they stand, then the first
// text/plain part that holds a marker line (else the first text/plain part), its transfer
// encoding undone and its charset converted. A character that code page 1252 lacks is carried as
// itself (platform/ReportCharacters.h).
DecodedReport DecodeReport(std::unique_ptr<TTextFile> file, ReportEncoding encoding);

// Whether a text holds a marker line, when it reads as it stands (ASCII, and no message): a quick
// answer for a mailbox's messages; none when the text must be decoded first.
std::optional<bool> PlainTextHoldsMarkerLine(std::string_view text);

// Of a message's header block as it stands, its From, To, Date and Subject fields, in that order
// and where present: "Subject: " and the value, its encoded words decoded, as report text on
// one line.
std::vector<std::string> MessageHeaderLines(std::string_view header);

// Text in the named charset as report text, by the rules above; a charset that is unknown,
// missing or ASCII takes the rule for a plain file (UTF-8 when it is, else code page 1252).
std::string TextToReportText(std::string_view text, const char* charset);
