// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReportSource.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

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
      CheckDeleted(line);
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
  // Thunderbird's X-Mozilla-Status has the deleted flag.
  bool Deleted = false;

 private:
  void CheckDeleted(std::string_view line) {
    static constexpr std::string_view Status = "X-Mozilla-Status:";
    if (SeenStatus || line.size() <= Status.size() ||
        g_ascii_strncasecmp(line.data(), Status.data(), Status.size()) != 0)
      return;
    SeenStatus = true;
    const std::string value(line.substr(Status.size(), 32));
    Deleted = (std::strtoul(value.c_str(), nullptr, 16) & 0x0008) != 0;
  }
  bool SeenStatus = false;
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
// saved. With `continued`, the text starts inside a line, whose start was seen already.
void UndoFromQuoting(std::string& text, bool continued = false) {
  size_t lineStart = 0;
  std::string out;
  bool changed = false;
  size_t copied = 0;
  if (continued) {
    const size_t lineFeed = text.find('\n');
    lineStart = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
  }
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

// A mail folder's kinds, by what it holds.
enum class FolderKind { None, Maildir, Mh };

bool IsFolderAt(const QByteArray& path) {
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OnlyDigits(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsDigit);
}

// Bytes [begin, end) of a file, or as many of them as it has; the file's reading stays where it
// is.
std::string BytesAt(const TTextFile& file, size_t begin, size_t end) {
  end = std::min(end, file.Size());
  begin = std::min(begin, end);
  if (const std::string* held = file.HeldText()) return held->substr(begin, end - begin);
  std::string bytes(end - begin, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.Descriptor(), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(begin + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseIoError(errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// Where a mailbox's message ends: the empty line before the next "From " line is the mailbox's,
// not the message's.
size_t WithoutSeparator(const TTextFile& file, size_t begin, size_t end) {
  const std::string last = BytesAt(file, end - std::min<size_t>(end - begin, 4), end);
  const std::string_view tail = last;
  if (tail.ends_with("\r\n\r\n") || tail.ends_with("\n\r\n")) return end - 2;
  if (tail.ends_with("\n\n")) return end - 1;
  return end;
}

// A header field's first line: a name of printable characters but the colon, then a colon.
bool IsHeaderField(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return c > ' ' && c < 127; });
}

// The regular files of a folder, by name: the link's target where one is a link.
template <typename Keep>
std::vector<std::pair<std::string, int64_t>> FilesIn(const QByteArray& folder, Keep keep) {
  std::vector<std::pair<std::string, int64_t>> files;  // name, modification time
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return files;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return files;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with('.') || !keep(name)) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    files.emplace_back(std::string(name), static_cast<int64_t>(st.st_mtime));
  }
  ::closedir(dir);
  return files;
}

FolderKind KindOfFolder(const QByteArray& folder) {
  if (IsFolderAt(folder + "/cur") && IsFolderAt(folder + "/new")) return FolderKind::Maildir;
  if (!FilesIn(folder, OnlyDigits).empty()) return FolderKind::Mh;
  return FolderKind::None;
}

// Maildir keeps a message's flags in its name, after ":2,"; T marks it trashed.
bool Trashed(std::string_view name) {
  const size_t info = name.rfind(":2,");
  return info != std::string_view::npos && name.find('T', info + 3) != std::string_view::npos;
}

// MH numbers may be longer than any integer type: by length first, then digit by digit.
bool NumberBefore(std::string_view a, std::string_view b) {
  const auto trim = [](std::string_view n) {
    return n.substr(std::min(n.find_first_not_of('0'), n.size() - 1));
  };
  a = trim(a);
  b = trim(b);
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

EInOutError EncryptedMember(const std::string& member, const QString& archive) {
  return EInOutError(QStringLiteral("%1 in %2 is encrypted.")
                         .arg(QString::fromUtf8(member), archive)
                         .toStdString(),
                     EACCES);
}

}  // namespace

ReportSource::ReportSource(std::unique_ptr<TTextFile> file, ReportEncoding encoding)
    : File(std::move(file)), Encoding(encoding), Label(File->Label()) {
  if (Encoding != ReportEncoding::Auto) return;
  if (OpenArchive()) return;
  LineReader lines(*File);
  std::string first;
  std::string second;
  size_t start = 0;
  const bool any = lines.Next(first, start);
  const size_t firstEnd = lines.Offset;
  Mailbox = any && IsFromLine(first);
  if (Mailbox) {
    FindMessages();
  } else if (any && (File->Name().endsWith(QLatin1String(".emlx")) ||
                     (lines.Next(second, start) && IsHeaderField(second)))) {
    // Apple Mail's .emlx: the message's length in bytes, the message, then a property list.
    std::string_view count = first;
    if (count.ends_with('\r')) count.remove_suffix(1);
    if (OnlyDigits(count) && count.size() <= 12) {
      File = TTextFile::FromBytes(
          BytesAt(*File, firstEnd, firstEnd + std::stoull(std::string(count))));
      File->SetLabel(Label);
      return;
    }
  }
  File->Reset();
}

bool ReportSource::OpenArchive() {
  std::string start;
  std::string_view block;
  File->Reset();
  while (start.size() < 16 && File->ReadBlock(block))
    start.append(block.substr(0, 16 - start.size()));
  File->Reset();
  if (!StartsAsArchive(start)) return false;
  ArchiveContents contents = ReadArchiveMembers(*File, std::string());
  if (contents.Single) {
    // Read as the file inside would be, a mailbox or a message too.
    File = contents.Members.front().Text->Reader();
    File->SetLabel(Label);
    return false;
  }
  if (contents.Members.empty()) {
    if (!contents.Encrypted.empty()) throw EncryptedMember(contents.Encrypted, Label);
    // Nothing in it can be read: refused by its bytes, as before.
    return false;
  }
  Members = true;
  Summarised = true;
  Mailbox = AddMembers(contents.Members, true, Places, Summaries);
  if (!Mailbox) AddMembers(contents.Members, false, Places, Summaries);
  for (size_t i = 0; i < Summaries.size(); ++i) Summaries[i].Number = static_cast<int>(i + 1);
  return true;
}

bool ReportSource::AddMembers(std::vector<ArchiveMember>& members, bool onlyReports,
                              std::vector<Place>& places, std::vector<MessageSummary>& summaries) {
  std::vector<size_t> reports;
  std::vector<size_t> others;
  for (size_t i = 0; i < members.size(); ++i) {
    std::unique_ptr<TTextFile> text = members[i].Text->Reader();
    text->SetLabel(Label);
    (HoldsReport(DecodeReport(std::move(text), ReportEncoding::Auto)) ? reports : others)
        .push_back(i);
  }
  if (onlyReports && reports.empty()) return false;
  const auto add = [&](size_t i, bool report) {
    Place place;
    place.Member = members[i].Text;
    places.push_back(std::move(place));
    MessageSummary summary;
    summary.Subject = QString::fromUtf8(members[i].Name);
    summary.HoldsReport = report;
    summaries.push_back(std::move(summary));
  };
  for (const size_t i : reports) add(i, true);
  for (const size_t i : others) add(i, false);
  return !reports.empty() || !others.empty();
}

bool ReportSource::AddAttached(DecodedReport& decoded, std::vector<Place>& places,
                               std::vector<MessageSummary>& summaries, std::string* encrypted) {
  if (decoded.Archives.empty() || HoldsReport(decoded)) return false;
  std::vector<ArchiveMember> members;
  for (auto& [name, archive] : decoded.Archives) {
    ArchiveContents contents = ReadArchiveMembers(*archive, name);
    if (encrypted && encrypted->empty()) *encrypted = contents.Encrypted;
    for (ArchiveMember& member : contents.Members) members.push_back(std::move(member));
  }
  decoded.Archives.clear();
  return AddMembers(members, true, places, summaries);
}

ReportSource::ReportSource(const QString& folder, ReportEncoding encoding)
    : Encoding(encoding), Mailbox(true), Label(folder) {
  FindFolderMessages(folder);
}

bool ReportSource::IsMailFolder(const QString& folder) {
  return KindOfFolder(QFile::encodeName(folder)) != FolderKind::None;
}

ReportSource::~ReportSource() = default;

void ReportSource::FindFolderMessages(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  std::vector<std::pair<QByteArray, int64_t>> files;  // path, modification time
  const bool maildir = KindOfFolder(path) == FolderKind::Maildir;
  if (maildir) {
    // tmp holds messages still being delivered.
    for (const char* sub : {"/cur", "/new"}) {
      auto found = FilesIn(path + sub, [](std::string_view name) { return !Trashed(name); });
      std::sort(found.begin(), found.end());
      for (auto& [name, time] : found)
        files.emplace_back(path + sub + "/" + QByteArray::fromStdString(name), time);
    }
  } else {
    auto found = FilesIn(path, OnlyDigits);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return NumberBefore(a.first, b.first); });
    for (auto& [name, time] : found)
      files.emplace_back(path + "/" + QByteArray::fromStdString(name), time);
  }
  // As for a mailbox, GMime is given only each header's listed fields, after a "From " line of
  // its own.
  std::vector<Mark> marks;
  std::string copy;
  for (const auto& [file, time] : files) {
    Mark mark;
    mark.At.Path = QFile::decodeName(file);
    mark.FileTime = time;
    ListedFields fields;
    try {
      TTextFile message(mark.At.Path);
      LineReader lines(message);
      std::string line;
      size_t start = 0;
      while (lines.Next(line, start) && lines.Offset <= 64 * 1024 && fields.Add(line)) {
      }
    } catch (const EInOutError&) {
      // Gone since the folder was listed, as a mail program moves a message it has read: the
      // message is read, or refused, when it is chosen.
    }
    mark.Kept = copy.size();
    mark.Deleted = fields.Deleted;
    copy += "From - Thu Jan  1 00:00:00 1970\n" + fields.Text + "\n";
    marks.push_back(std::move(mark));
  }
  Summarise(marks, copy, std::nullopt, maildir);
}

void ReportSource::FindMessages() {
  // GMime parses a copy that holds only the "From " lines and the listed fields: whatever the
  // messages hold, it then sees a few hundred bytes of each.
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
        Mark mark;
        mark.At.Begin = lines.Offset;
        mark.Start = start;
        mark.Kept = copy.size();
        marks.push_back(mark);
        copy.append(line.substr(0, line.find('\r'))).append("\n");
        fields = ListedFields();
        inHeader = true;
        afterEmpty = false;
        continue;
      }
      if (inHeader && !fields.Add(line)) {
        copy += fields.Text;
        marks.back().Deleted = fields.Deleted;
        inHeader = false;
      }
      afterEmpty = line.empty() || line == "\r";
    }
    if (inHeader) {
      copy += fields.Text + "\n";
      marks.back().Deleted = fields.Deleted;
    }
  }
  Summarise(marks, copy, File->Size(), false);
}

void ReportSource::Summarise(const std::vector<Mark>& marks, const std::string& fields,
                             std::optional<size_t> mailboxSize, bool byDate) {
  struct Found {
    size_t Mark;
    MessageSummary Summary;
    int64_t Time;
  };
  std::vector<Found> found;
  for (const MailboxMessage& message : Mail().MailboxMessages(fields)) {
    const auto mark = std::lower_bound(marks.begin(), marks.end(), message.Marker,
                                       [](const Mark& m, size_t at) { return m.Kept < at; });
    if (mark == marks.end() || mark->Kept != message.Marker) continue;
    const auto index = static_cast<size_t>(mark - marks.begin());
    found.push_back(Found{index, SummaryOf(message.Summary),
                          message.Summary.Dated ? message.Summary.Time : mark->FileTime});
  }
  // A Maildir's messages are put in the order they were sent; a tie keeps the names' order.
  if (byDate)
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.Time < b.Time; });
  for (size_t i = 0; i < found.size(); ++i) {
    Place place = marks[found[i].Mark].At;
    // A mailbox's message runs up to the next "From " line that GMime took for a message.
    if (mailboxSize) {
      place.End = i + 1 < found.size() ? marks[found[i + 1].Mark].Start : *mailboxSize;
      place.Begin = std::min(place.Begin, place.End);
    }
    if (marks[found[i].Mark].Deleted) continue;
    Places.push_back(std::move(place));
    found[i].Summary.Number = static_cast<int>(Places.size());
    Summaries.push_back(std::move(found[i].Summary));
  }
}

std::unique_ptr<TTextFile> ReportSource::MessageText(const Place& place) const {
  if (place.Held) return Text(*place.Held, place);
  if (!place.Path.isEmpty()) {
    auto file = std::make_unique<TTextFile>(place.Path);
    if (file->Size() > TTextFile::HeldBytes) return file;
    std::string bytes;
    std::string_view block;
    while (file->ReadBlock(block)) bytes.append(block);
    return Text(bytes, place);
  }
  const size_t end = std::min(place.End, File->Size());
  const size_t begin = std::min(place.Begin, end);
  if (end - begin <= TTextFile::HeldBytes) {
    std::string bytes = BytesAt(*File, begin, end);
    // The empty line before the next "From " line is the mailbox's, not the message's.
    if (bytes.ends_with("\r\n\r\n") || bytes.ends_with("\n\r\n"))
      bytes.resize(bytes.size() - 2);
    else if (bytes.ends_with("\n\n"))
      bytes.pop_back();
    UndoFromQuoting(bytes);
    return Text(bytes, place);
  }
  // A large message is copied a block at a time, never held whole: whole lines at once, and of
  // a line longer than a block (which no report has) its start alone is looked at.
  constexpr size_t Block = 256 * 1024;
  std::unique_ptr<TTextFile> text = TTextFile::Made();
  text->SetLabel(Label);
  const size_t stop = WithoutSeparator(*File, begin, end);
  std::string carried;
  bool continued = false;
  for (size_t at = begin; at < stop;) {
    const std::string bytes = BytesAt(*File, at, std::min(stop, at + Block));
    if (bytes.empty()) break;
    at += bytes.size();
    carried += bytes;
    const size_t lastFeed = carried.rfind('\n');
    const bool whole = at >= stop;
    if (!whole && lastFeed == std::string::npos && carried.size() < TTextFile::LongestLine)
      continue;
    std::string done;
    if (whole || lastFeed == std::string::npos) {
      done = std::move(carried);
      carried.clear();
    } else {
      done = carried.substr(0, lastFeed + 1);
      carried.erase(0, lastFeed + 1);
    }
    const bool endsLine = done.ends_with('\n');
    UndoFromQuoting(done, continued);
    continued = !endsLine;
    text->AddText(done);
  }
  if (!carried.empty()) {
    UndoFromQuoting(carried, continued);
    text->AddText(carried);
  }
  text->Reset();
  return text;
}

std::unique_ptr<TTextFile> ReportSource::Text(std::string_view bytes, const Place& place) const {
  std::unique_ptr<TTextFile> text = TTextFile::FromBytes(bytes);
  text->SetLabel(place.Path.isEmpty() ? Label : place.Path);
  return text;
}

DecodedReport ReportSource::Decode(int number) {
  const Place& place = Places[size_t(number - 1)];
  if (place.Member) {
    std::unique_ptr<TTextFile> text = place.Member->Reader();
    text->SetLabel(Label);
    return DecodeReport(std::move(text), Encoding);
  }
  DecodedReport report = DecodeReport(MessageText(place), Encoding);
  // A message of a mailbox has its header, MIME or not.
  report.Message = report.File != nullptr;
  return report;
}

bool ReportSource::AddEnclosed(const DecodedReport& decoded, std::vector<Place>& places,
                               std::vector<MessageSummary>& summaries) {
  if (decoded.Enclosed.empty() || (!decoded.Digest && decoded.Enclosed.size() < 2)) return false;
  std::vector<MessageSummary> found;
  for (const std::string& message : decoded.Enclosed) {
    ListedFields fields;
    for (size_t at = 0; at < message.size() && at <= 64 * 1024;) {
      const size_t lineFeed = std::min(message.find('\n', at), message.size());
      if (!fields.Add(std::string_view(message).substr(at, lineFeed - at))) break;
      at = lineFeed + 1;
    }
    MessageSummary summary = SummaryOfHeader(fields.Text + "\n");
    const std::optional<bool> plain = PlainTextHoldsMarkerLine(message);
    summary.HoldsReport =
        plain ? *plain : HoldsReport(DecodeReport(Text(message, Place{}), ReportEncoding::Auto));
    // Forwarded messages stand for themselves only when each is a report.
    if (!decoded.Digest && !summary.HoldsReport) return false;
    found.push_back(std::move(summary));
  }
  for (size_t i = 0; i < found.size(); ++i) {
    Place place;
    place.Held = std::make_shared<const std::string>(decoded.Enclosed[i]);
    places.push_back(std::move(place));
    summaries.push_back(std::move(found[i]));
  }
  return true;
}

const std::vector<MessageSummary>& ReportSource::Messages() {
  if (Summarised) return Summaries;
  Summarised = true;
  if (Mailbox) {
    std::vector<Place> places;
    std::vector<MessageSummary> summaries;
    for (size_t i = 0; i < Places.size(); ++i) {
      std::unique_ptr<TTextFile> text = MessageText(Places[i]);
      const std::string* held = text->HeldText();
      const std::optional<bool> plain =
          Encoding == ReportEncoding::Auto && held ? PlainTextHoldsMarkerLine(*held) : std::nullopt;
      if (plain) {
        Summaries[i].HoldsReport = *plain;
      } else {
        DecodedReport decoded = DecodeReport(std::move(text), Encoding);
        if (AddEnclosed(decoded, places, summaries)) continue;
        if (AddAttached(decoded, places, summaries)) continue;
        Summaries[i].HoldsReport = HoldsReport(decoded);
      }
      places.push_back(std::move(Places[i]));
      summaries.push_back(std::move(Summaries[i]));
    }
    // Enclosed messages are numbered with the others, in the order they stand.
    for (size_t i = 0; i < summaries.size(); ++i) summaries[i].Number = static_cast<int>(i + 1);
    Places = std::move(places);
    Summaries = std::move(summaries);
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
  Single = DecodeReport(std::move(File), Encoding);
  if (AddEnclosed(*Single, Places, Summaries)) {
    Mailbox = true;
    Single.reset();
    for (size_t i = 0; i < Summaries.size(); ++i) Summaries[i].Number = static_cast<int>(i + 1);
    return Summaries;
  }
  std::string encrypted;
  if (AddAttached(*Single, Places, Summaries, &encrypted)) {
    Mailbox = true;
    Single.reset();
    for (size_t i = 0; i < Summaries.size(); ++i) Summaries[i].Number = static_cast<int>(i + 1);
    return Summaries;
  }
  if (!encrypted.empty() && !HoldsReport(*Single)) throw EncryptedMember(encrypted, Label);
  Single->Enclosed.clear();
  MessageSummary summary;
  summary.Number = 1;
  summary.HoldsReport = HoldsReport(*Single);
  Summaries.push_back(std::move(summary));
  return Summaries;
}

bool ReportSource::IsMailbox() {
  Messages();
  return Mailbox;
}

const std::vector<MessageSummary>& ReportSource::Listing() {
  Messages();
  if (Mailbox || Members || Listed) return Summaries;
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
  if (IsMailbox() || Members) {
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
