// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReportSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "reading/MailModule.h"
#include "reading/MarkerLine.h"
#include "reading/TextFile.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The separator line of a mailbox: "From ", the sender, and the date with its time of day and
// year, as mail programs write it. A body line such as "From the Admiral:" is none, even where
// the program that saved the mailbox did not quote it.
bool IsFromLine(std::string_view line) {
  if (!line.starts_with("From ")) return false;
  line.remove_prefix(5);
  if (line.empty() || line.front() == ' ' || line.front() == '\t') return false;
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view date = line.substr(blank);
  bool time = false;
  bool year = false;
  for (size_t i = 0; i < date.size(); ++i) {
    if (!IsDigit(date[i])) continue;
    size_t end = i;
    while (end < date.size() && IsDigit(date[end])) ++end;
    if (end - i == 2 && end + 2 < date.size() && date[end] == ':' && IsDigit(date[end + 1]) &&
        IsDigit(date[end + 2]))
      time = true;
    if (end - i == 4) year = true;
    i = end;
  }
  return time && year;
}

// Of a header, only what a listing shows reaches GMime, each field cut at a length no real one
// reaches: a mailbox's headers are then small whatever they hold.
class ListedFields {
 public:
  static constexpr size_t FieldBytes = 4096;
  // False once the header has ended.
  bool Add(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) {
      Text += '\n';
      return false;
    }
    if (line.front() != ' ' && line.front() != '\t') {
      Keeping = -1;
      for (int i = 0; i < 3; ++i) {
        const std::string_view name = Names[i];
        if (!Seen[i] && line.size() > name.size() &&
            g_ascii_strncasecmp(line.data(), name.data(), name.size()) == 0) {
          Keeping = i;
          Seen[i] = true;
          Kept = 0;
        }
      }
    }
    if (Keeping >= 0 && Kept + line.size() <= FieldBytes) {
      Text.append(line).append("\n");
      Kept += line.size();
    }
    return true;
  }
  std::string Text;

 private:
  static constexpr std::string_view Names[3] = {"Date:", "From:", "Subject:"};
  bool Seen[3] = {false, false, false};
  int Keeping = -1;
  size_t Kept = 0;
};

QString FromUtf8(const char* text) {
  // Folded header lines may leave line ends in a value; a listing keeps each to one line.
  QString value = QString::fromUtf8(text ? text : "").simplified();
  return value;
}

MessageSummary SummaryOf(const MailSummary& mail) {
  MessageSummary summary;
  summary.Date = FromUtf8(mail.Date.c_str());
  summary.Sender = FromUtf8(mail.Sender.c_str());
  summary.Subject = FromUtf8(mail.Subject.c_str());
  return summary;
}

MessageSummary SummaryOfHeader(const std::string& fields) {
  // Without a listed field there is nothing to show, and no need for GMime.
  if (fields.find_first_not_of('\n') == std::string::npos) return MessageSummary{};
  return SummaryOf(Mail().SummaryOfHeader(fields));
}

// Lines of a file, block by block, each with where it starts; only the line's start is kept.
class LineReader {
 public:
  static constexpr size_t Kept = ListedFields::FieldBytes + 2;
  explicit LineReader(TTextFile& file) : File(file) { File.Reset(); }
  // False at the end of the file.
  bool Next(std::string& line, size_t& start) {
    line.clear();
    start = Offset;
    bool any = false;
    for (;;) {
      if (Block.empty() && !File.ReadBlock(Block)) return any;
      any = true;
      const auto* lineFeed =
          static_cast<const char*>(std::memchr(Block.data(), '\n', Block.size()));
      const size_t take = lineFeed ? static_cast<size_t>(lineFeed - Block.data()) : Block.size();
      if (line.size() < Kept) line.append(Block.substr(0, std::min(take, Kept - line.size())));
      const size_t used = lineFeed ? take + 1 : take;
      Offset += used;
      Block.remove_prefix(used);
      if (lineFeed) return true;
    }
  }
  size_t Offset = 0;

 private:
  TTextFile& File;
  std::string_view Block;
};

bool HoldsMarkerLine(TTextFile& file) {
  file.Reset();
  std::string line;
  bool found = false;
  while (!found && !file.Eof()) {
    file.ReadLn(line);
    found = MarkerPosition(line) != std::string::npos;
  }
  file.Reset();
  return found;
}

bool HoldsReport(const DecodedReport& report) {
  return report.File && HoldsMarkerLine(*report.File);
}

// mboxrd: a body line that starts with ">From ", after any number of ">", lost one ">" when it was
// saved.
void UndoFromQuoting(std::string& text) {
  size_t lineStart = 0;
  std::string out;
  bool changed = false;
  size_t copied = 0;
  while (lineStart < text.size()) {
    size_t at = lineStart;
    while (at < text.size() && text[at] == '>') ++at;
    if (at > lineStart && text.compare(at, 5, "From ") == 0) {
      out.append(text, copied, lineStart - copied);
      copied = lineStart + 1;
      changed = true;
    }
    const size_t lineFeed = text.find('\n', lineStart);
    if (lineFeed == std::string::npos) break;
    lineStart = lineFeed + 1;
  }
  if (!changed) return;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

}  // namespace

ReportSource::ReportSource(std::unique_ptr<TTextFile> file, ReportEncoding encoding)
    : File(std::move(file)), Encoding(encoding) {
  if (Encoding != ReportEncoding::Auto) return;
  LineReader lines(*File);
  std::string first;
  size_t start = 0;
  Mailbox = lines.Next(first, start) && IsFromLine(first);
  if (Mailbox) FindMessages();
  File->Reset();
}

ReportSource::~ReportSource() = default;

void ReportSource::FindMessages() {
  // GMime parses a copy that holds only the "From " lines and the listed fields: whatever the
  // messages hold, it then sees a few hundred bytes of each.
  struct Mark {
    size_t Kept;   // where its "From " line is in the copy
    size_t Start;  // and in the file
    size_t Begin;  // the message's header, after that line
  };
  std::vector<Mark> marks;
  std::string copy;
  {
    LineReader lines(*File);
    std::string line;
    size_t start = 0;
    bool afterEmpty = true;
    bool inHeader = false;
    ListedFields fields;
    while (lines.Next(line, start)) {
      if (afterEmpty && IsFromLine(line)) {
        if (inHeader) copy += fields.Text + "\n";
        marks.push_back(Mark{copy.size(), start, lines.Offset});
        copy.append(line.substr(0, line.find('\r'))).append("\n");
        fields = ListedFields();
        inHeader = true;
        afterEmpty = false;
        continue;
      }
      if (inHeader && !fields.Add(line)) {
        copy += fields.Text;
        inHeader = false;
      }
      afterEmpty = line.empty() || line == "\r";
    }
    if (inHeader) copy += fields.Text + "\n";
  }
  struct stat st {};
  if (::fstat(File->Descriptor(), &st) != 0) RaiseIoError(errno);
  const size_t size = static_cast<size_t>(st.st_size);

  std::vector<std::pair<size_t, MessageSummary>> found;  // the mark's index, the summary
  for (const MailboxMessage& message : Mail().MailboxMessages(copy)) {
    const auto mark = std::lower_bound(marks.begin(), marks.end(), message.Marker,
                                       [](const Mark& m, size_t at) { return m.Kept < at; });
    if (mark == marks.end() || mark->Kept != message.Marker) continue;
    found.emplace_back(static_cast<size_t>(mark - marks.begin()), SummaryOf(message.Summary));
  }
  for (size_t i = 0; i < found.size(); ++i) {
    const Mark& mark = marks[found[i].first];
    const size_t end = i + 1 < found.size() ? marks[found[i + 1].first].Start : size;
    Places.push_back(Place{std::min(mark.Begin, end), end});
    MessageSummary summary = std::move(found[i].second);
    summary.Number = static_cast<int>(i + 1);
    Summaries.push_back(std::move(summary));
  }
}

std::string ReportSource::MessageBytes(const Place& place) const {
  std::string bytes(place.End - place.Begin, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(File->Descriptor(), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(place.Begin + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseIoError(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  // The empty line before the next "From " line is the mailbox's, not the message's.
  if (bytes.ends_with("\r\n\r\n") || bytes.ends_with("\n\r\n"))
    bytes.resize(bytes.size() - 2);
  else if (bytes.ends_with("\n\n"))
    bytes.pop_back();
  UndoFromQuoting(bytes);
  return bytes;
}

DecodedReport ReportSource::Decode(int number) {
  DecodedReport report = DecodeReport(
      TTextFile::FromBytes(MessageBytes(Places[size_t(number - 1)])), ReportEncoding::Auto);
  // A message of a mailbox has its header, MIME or not.
  report.Message = report.File != nullptr;
  return report;
}

const std::vector<MessageSummary>& ReportSource::Messages() {
  if (Summarised) return Summaries;
  Summarised = true;
  if (Mailbox) {
    for (MessageSummary& summary : Summaries) {
      const std::string bytes = MessageBytes(Places[size_t(summary.Number - 1)]);
      const std::optional<bool> plain = PlainTextHoldsMarkerLine(bytes);
      summary.HoldsReport =
          plain ? *plain
                : HoldsReport(DecodeReport(TTextFile::FromBytes(bytes), ReportEncoding::Auto));
    }
    return Summaries;
  }
  // A file that is not a mailbox: its header, if it has one, tells what the listing shows.
  LineReader lines(*File);
  ListedFields fields;
  std::string line;
  size_t start = 0;
  while (lines.Next(line, start) && lines.Offset <= 64 * 1024 && fields.Add(line)) {
  }
  SingleHeader = fields.Text + "\n";
  MessageSummary summary;
  summary.Number = 1;
  Single = DecodeReport(std::move(File), Encoding);
  summary.HoldsReport = HoldsReport(*Single);
  Summaries.push_back(std::move(summary));
  return Summaries;
}

const std::vector<MessageSummary>& ReportSource::Listing() {
  Messages();
  if (Mailbox || Listed) return Summaries;
  Listed = true;
  const MessageSummary header = SummaryOfHeader(SingleHeader);
  MessageSummary& summary = Summaries.front();
  summary.Date = header.Date;
  summary.Sender = header.Sender;
  summary.Subject = header.Subject;
  return Summaries;
}

std::optional<int> ReportSource::LastReport() {
  const std::vector<MessageSummary>& messages = Messages();
  for (auto it = messages.rbegin(); it != messages.rend(); ++it)
    if (it->HoldsReport) return it->Number;
  return std::nullopt;
}

DecodedReport ReportSource::Read(int number) {
  if (Mailbox) {
    if (number < 1 || size_t(number) > Places.size())
      throw Exception("No message " + std::to_string(number));
    return Decode(number);
  }
  if (number != 1) throw Exception("No message " + std::to_string(number));
  if (Single) {
    DecodedReport report = std::move(*Single);
    Single.reset();
    if (report.File) report.File->Reset();
    return report;
  }
  if (!File) throw Exception("The report was read already");
  return DecodeReport(std::move(File), Encoding);
}
