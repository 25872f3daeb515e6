// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/Errors.h"

namespace {

constexpr qsizetype MaxValueLength = 2047;

QString& SettingsFolderOverride() {
  static QString folder;
  return folder;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView Trimmed(QByteArrayView v) {
  while (!v.isEmpty() && IsBlank(v.front())) v = v.sliced(1);
  while (!v.isEmpty() && IsBlank(v.back())) v.chop(1);
  return v;
}

bool SameName(QByteArrayView raw, const QString& name) {
  return QString::fromUtf8(raw).compare(name, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the file. Only the first section of the name counts, and in it only the
// first line of the key, so nothing after that section needs reading.
struct Location {
  bool SectionFound = false;
  qsizetype KeyStart = -1;  // the key's line, without its line end
  qsizetype KeyEnd = -1;
  QByteArrayView Value;           // trimmed text after the "="
  qsizetype InsertAt = -1;        // just after the section's last non-blank line
  bool InsertNeedsBreak = false;  // that line is the file's last and has no line end
};

Location Locate(const QByteArray& file, const QString& section, const QString& ident) {
  Location loc;
  bool inSection = false;
  const char* data = file.constData();
  const qsizetype n = file.size();
  qsizetype pos = 0;
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
    qsizetype next = end;
    if (next < n) next += (data[next] == '\r' && next + 1 < n && data[next + 1] == '\n') ? 2 : 1;

    const QByteArrayView line = Trimmed(QByteArrayView(data + pos, end - pos));
    if (!line.isEmpty() && line.front() == '[') {
      if (inSection) break;
      QByteArrayView name = line.sliced(1);
      const qsizetype close = name.indexOf(']');
      if (close >= 0) name = name.first(close);
      if (SameName(Trimmed(name), section)) {
        inSection = loc.SectionFound = true;
        loc.InsertAt = next;
        loc.InsertNeedsBreak = next == end;
      }
    } else if (inSection && !line.isEmpty()) {
      loc.InsertAt = next;
      loc.InsertNeedsBreak = next == end;
      const qsizetype eq = line.indexOf('=');
      if (eq >= 0 && SameName(Trimmed(line.first(eq)), ident)) {
        loc.KeyStart = pos;
        loc.KeyEnd = end;
        loc.Value = Trimmed(line.sliced(eq + 1));
        break;
      }
    }
    pos = next;
  }
  return loc;
}

QString WithoutQuotes(QString value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

// Cut after MaxValueLength characters, never between the halves of a surrogate pair.
QString CutToLength(QString value) {
  qsizetype units = 0;
  for (qsizetype chars = 0; units < value.size() && chars < MaxValueLength; ++chars)
    units += (value[units].isHighSurrogate() && units + 1 < value.size() &&
              value[units + 1].isLowSurrogate())
                 ? 2
                 : 1;
  value.truncate(units);
  return value;
}

// A line break in a value would start a new line of the file and could forge keys or sections,
// so a value ends at its first line break.
QString FirstLine(const QString& value) {
  for (qsizetype i = 0; i < value.size(); ++i)
    if (value[i] == u'\r' || value[i] == u'\n') return value.left(i);
  return value;
}

std::optional<int32_t> HexPattern(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
  uint32_t bits = 0;
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    uint32_t d;
    if (u >= u'0' && u <= u'9')
      d = u - u'0';
    else if (u >= u'a' && u <= u'f')
      d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
      d = u - u'A' + 10;
    else
      return std::nullopt;
    bits = bits << 4 | d;
  }
  return static_cast<int32_t>(bits);
}

enum class ReadOutcome { Read, Absent, Failed };

// Opens only a regular file at the name itself: a symbolic link or a FIFO planted there by another
// user counts as no file, and O_NONBLOCK keeps the open from hanging on a FIFO.
ReadOutcome ReadRegularFile(const QString& path, QByteArray& contents) {
  contents.clear();
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return (errno == ENOENT || errno == ELOOP || errno == ENXIO) ? ReadOutcome::Absent
                                                                 : ReadOutcome::Failed;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return ReadOutcome::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadOutcome::Absent;
  }
  contents.reserve(std::min<qsizetype>(st.st_size, qsizetype{1} << 24));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      contents.clear();
      return ReadOutcome::Failed;
    }
    contents.append(buffer, got);
  }
  ::close(fd);
  return ReadOutcome::Read;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t done = ::write(fd, p, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    left -= done;
  }
  return true;
}

// The folder and every missing folder above it, each made private to the user as it is made.
bool MakeFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(folder).path();
  if (parent != folder && !MakeFolder(parent)) return false;
  return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

// The new contents go to a fresh file that nobody else can have prepared, and rename() swaps it
// in: a crash or a full disk leaves the old file whole, and a link planted at the name is
// replaced rather than followed.
bool ReplaceFile(const QString& path, const QByteArray& contents) {
  const QFileInfo info(path);
  if (!MakeFolder(info.path())) return false;
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + u'.' +
                             QString::number(QRandomGenerator::global()->generate64(), 36));
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The report path and the window's place are the user's own business.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    return false;
  }
  const int dir =
      ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the rename is done; this only hurries it to disk
    ::close(dir);
  }
  return true;
}

// Held while the file is read, changed and replaced, so that two programs closing at once write
// one after the other and the last close wins whole. The lock file beside the settings file
// goes with the lock; whoever waited on a file that has gone or been replaced meanwhile takes
// the new one.
class FileLock {
 public:
  explicit FileLock(const QString& path) : Name(QFile::encodeName(path + QStringLiteral(".lock"))) {
    for (int attempt = 0; attempt < 64; ++attempt) {
      const int fd = ::open(Name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) return;
      int locked;
      do {
        locked = ::flock(fd, LOCK_EX);
      } while (locked != 0 && errno == EINTR);
      struct stat held {
      }, named{};
      if (locked == 0 && ::fstat(fd, &held) == 0 && ::lstat(Name.constData(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        Fd = fd;
        return;
      }
      ::close(fd);
      if (locked != 0) return;
    }
  }
  ~FileLock() {
    if (Fd < 0) return;
    ::unlink(Name.constData());
    ::close(Fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return Fd >= 0; }

 private:
  QByteArray Name;
  int Fd = -1;
};

}  // namespace

std::optional<int32_t> IniWholeNumber(const QString& text) {
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
    return HexPattern(QStringView(text).sliced(2));
  if (text.isEmpty()) return std::nullopt;
  if (text[0] == u'$' || text[0] == u'x' || text[0] == u'X')
    return HexPattern(QStringView(text).sliced(1));

  qsizetype i = 0;
  const bool negative = text[0] == u'-';
  if (negative || text[0] == u'+') ++i;
  if (i == text.size()) return std::nullopt;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < u'0' || u > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (u - u'0');
    if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<QString> IniValue(const QByteArray& file, const QString& section,
                                const QString& ident) {
  const Location loc = Locate(file, section, ident);
  if (loc.KeyStart < 0) return std::nullopt;
  return CutToLength(WithoutQuotes(QString::fromUtf8(loc.Value)));
}

QByteArray IniWithValue(const QByteArray& file, const QString& section, const QString& ident,
                        const QString& value) {
  const QByteArray entry = ident.toUtf8() + '=' + FirstLine(value).toUtf8();
  const Location loc = Locate(file, section, ident);
  QByteArray out;
  if (loc.KeyStart >= 0) {
    out.reserve(file.size() + entry.size());
    out.append(QByteArrayView(file).first(loc.KeyStart))
        .append(entry)
        .append(QByteArrayView(file).sliced(loc.KeyEnd));
  } else if (loc.SectionFound) {
    out.reserve(file.size() + entry.size() + 4);
    out.append(QByteArrayView(file).first(loc.InsertAt));
    if (loc.InsertNeedsBreak) out.append("\r\n");
    out.append(entry).append("\r\n").append(QByteArrayView(file).sliced(loc.InsertAt));
  } else {
    out = file;
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out.append("\r\n");
    out.append('[').append(section.toUtf8()).append("]\r\n").append(entry).append("\r\n");
  }
  return out;
}

TIniFile::TIniFile(const QString& fileName)
    : FileName(fileName),
      Path(fileName.contains(u'/') ? fileName : SettingsFolder() + u'/' + fileName) {}

TIniFile::~TIniFile() = default;

const QByteArray* TIniFile::Loaded() {
  if (!Read) {
    Read = true;
    Readable = ReadRegularFile(Path, Contents) == ReadOutcome::Read;
  }
  return Readable ? &Contents : nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) {
  const QByteArray* contents = Loaded();
  if (!contents) return defaultValue;
  return IniValue(*contents, section, ident).value_or(defaultValue);
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) {
  return IniWholeNumber(ReadString(section, ident, QString())).value_or(defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  if (Holding) {
    Held.push_back({section, ident, value});
    return;
  }
  WriteValues({{section, ident, value}});
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value) {
  WriteString(section, ident, QString::number(value));
}

void TIniFile::BeginUpdate() { Holding = true; }

void TIniFile::UpdateFile() {
  Holding = false;
  if (Held.empty()) return;
  const std::vector<Value> values = std::exchange(Held, {});
  WriteValues(values);
}

void TIniFile::WriteValues(const std::vector<Value>& values) {
  const QFileInfo info(Path);
  // The file as it stands now, read under the lock: what others wrote meanwhile is kept.
  QByteArray contents;
  bool ok = MakeFolder(info.path());
  if (ok) {
    const FileLock lock(Path);
    // A file that is there but cannot be read must not be replaced by one holding only these keys.
    ok = lock.Held() && ReadRegularFile(Path, contents) != ReadOutcome::Failed;
    if (ok) {
      for (const Value& v : values) contents = IniWithValue(contents, v.Section, v.Ident, v.Text);
      ok = ReplaceFile(Path, contents);
    }
  }
  if (!ok) throw EIniFileException(("Unable to write to " + FileName).toStdString());
  Contents = std::move(contents);
  Read = Readable = true;
}

QString TIniFile::SettingsFolder() {
  if (const QString& folder = SettingsFolderOverride(); !folder.isEmpty()) return folder;
  // A build tree and its tests keep their own folder; an installed program uses the user's.
  if (const QString built = QStringLiteral(ZAZOVUVIVI_SETTINGS_DIR); !built.isEmpty()) return built;
  return UserSettingsFolder();
}

QString TIniFile::UserSettingsFolder() {
  // A relative XDG_CONFIG_HOME is invalid and must be ignored, as the base directory rules say.
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/zazovuvivi");
}

void TIniFile::SetSettingsFolder(const QString& folder) { SettingsFolderOverride() = folder; }
