// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/OutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/Errors.h"

namespace {

// As the kernel allows.
constexpr int MaxLinks = 40;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : Fd(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      Fd = std::exchange(other.Fd, -1);
    }
    return *this;
  }
  int Get() const { return Fd; }
  int Release() { return std::exchange(Fd, -1); }
  explicit operator bool() const { return Fd >= 0; }
  void Reset() noexcept {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }

 private:
  int Fd = -1;
};

QString Shown(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

const QString StandardOutputName = QStringLiteral("standard output");

[[noreturn]] void Refuse(const QString& text) { throw EOutputRefused(text.toStdString()); }

// What stands at an output name, once the way there is walked.
struct Resolved {
  enum { Replace, InPlace } Kind = Replace;
  Descriptor Folder;  // Replace: the folder holding the name
  std::string Name;   // Replace: the name in Folder
  bool Exists = false;
  struct stat Stat {};  // when Exists
  Descriptor Object;    // InPlace: what stands there, not yet opened for writing
  int Error = 0;        // the walk failed
};

bool InProc(int folder) {
  struct statfs fs {};
  return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// A folder that someone other than the running user and root can change: its owner, or anyone
// its group or other bits let write.
bool OthersMayChange(const struct stat& folder) {
  const uid_t me = ::geteuid();
  return (folder.st_uid != me && folder.st_uid != 0) || (folder.st_mode & (S_IWGRP | S_IWOTH));
}

// What another user left at a step of the way in a folder he can change is refused: it may be
// bait.
bool Planted(int folder, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return false;
  struct stat in {};
  return ::fstat(folder, &in) != 0 || OthersMayChange(in);
}

// The hidden name a replacement is written under until it takes the target's: within the
// system's limit on a name, however long the target's.
std::string HiddenName(const std::string& target) {
  constexpr size_t NameMax = 255;
  const std::string tag =
      '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36).toStdString();
  return '.' + target.substr(0, NameMax - 1 - tag.size()) + tag;
}

std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path, start, end - start);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// Walks the name one component at a time and never lets the kernel follow a link we did not
// look at first: a link's own folder and owner are what the rule asks about.
Resolved Resolve(const QString& name) {
  Resolved out;
  const auto fail = [&out](int error) {
    out.Error = error;
    return std::move(out);
  };
  const std::string path = QFile::encodeName(name).toStdString();
  if (path.empty() || path.find('\0') != std::string::npos) return fail(EINVAL);
  const bool absolute = path.front() == '/';
  Descriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return fail(errno);
  std::string walked = absolute ? "/" : "";
  std::deque<std::string> parts = Components(path);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    if (part == ".") {
      if (last) return fail(EISDIR);
      continue;
    }
    const std::string here = Joined(walked, part);
    struct stat st {};
    if (::fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return fail(errno);
      out.Kind = Resolved::Replace;
      out.Folder = std::move(folder);
      out.Name = part;
      return out;
    }
    if (S_ISLNK(st.st_mode)) {
      if (Planted(folder.Get(), st))
        Refuse(QStringLiteral("%1 is a link that another user made in a shared folder, so it is "
                              "not followed. Give the PDF another name.")
                   .arg(Shown(here)));
      if (++links > MaxLinks) return fail(ELOOP);
      if (InProc(folder.Get())) {
        // /proc's links lead to open files (/dev/stdout to pipe:[N]), not to paths: the kernel
        // follows them, and what it finds is looked at.
        Descriptor next(::openat(folder.Get(), part.c_str(), O_PATH | O_CLOEXEC));
        if (!next || ::fstat(next.Get(), &st) != 0) return fail(errno);
        if (last) {
          out.Object = std::move(next);
          out.Exists = true;
          out.Stat = st;
          break;
        }
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
        folder = std::move(next);
        walked = here;
        continue;
      }
      std::string target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
      const ssize_t length = ::readlinkat(folder.Get(), part.c_str(), target.data(), target.size());
      if (length < 0) return fail(errno);
      target.resize(size_t(length));
      if (target.empty()) return fail(ENOENT);
      if (target.front() == '/') {
        folder = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return fail(errno);
        walked.assign(1, '/');  // GCC 12 misreads the assignment of a literal here (-Wrestrict)
      }
      std::deque<std::string> more = Components(target);
      parts.insert(parts.begin(), more.begin(), more.end());
      continue;
    }
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
      Descriptor next(
          ::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next) return fail(errno);
      folder = std::move(next);
      walked = here;
      continue;
    }
    out.Exists = true;
    out.Stat = st;
    if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && Planted(folder.Get(), st))
      Refuse(QStringLiteral("%1 belongs to another user, in a folder that others can change, so "
                            "it is not written to. Give the PDF another name.")
                 .arg(Shown(here)));
    if (S_ISREG(st.st_mode)) {
      out.Kind = Resolved::Replace;
      out.Folder = std::move(folder);
      out.Name = part;
      return out;
    }
    // What is written to is what is looked at, even if the name changes hands meanwhile.
    out.Object = Descriptor(::openat(folder.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!out.Object || ::fstat(out.Object.Get(), &out.Stat) != 0) return fail(errno);
    break;
  }
  if (!out.Exists) return fail(EISDIR);  // the name ends in a folder
  const mode_t type = out.Stat.st_mode & S_IFMT;
  if (type == S_IFDIR) return fail(EISDIR);
  if (type == S_IFSOCK)
    Refuse(QStringLiteral("%1 is a socket, not a file. Give the PDF a file name.").arg(name));
  if (type == S_IFBLK)
    Refuse(QStringLiteral("%1 is a disk device, not a file. Give the PDF a file name.").arg(name));
  // A regular file behind a /proc link has no path to be replaced at: written in place, added
  // to what stands there, as standard output is.
  out.Kind = Resolved::InPlace;
  return out;
}

void RefuseKept(const QString& name, const struct stat& st, const std::vector<KeptFile>& keep) {
  for (const KeptFile& kept : keep)
    if (kept.Device == st.st_dev && kept.Inode == st.st_ino)
      Refuse(QStringLiteral("Writing to %1 would destroy the report %2. Give the output another "
                            "name.")
                 .arg(name, kept.Name));
}

}  // namespace

std::optional<KeptFile> KeptFile::At(const QString& path, const QString& name) {
  struct stat st {};
  const bool found = path == QLatin1String("-")
                         ? ::fstat(STDIN_FILENO, &st) == 0
                         : ::stat(QFile::encodeName(path).constData(), &st) == 0;
  if (!found) return std::nullopt;
  return KeptFile{st.st_dev, st.st_ino, name};
}

OutputFile::OutputFile(QString name) : Name(std::move(name)) {}

OutputFile::~OutputFile() { Discard(); }

QString OutputFile::ShownName() const {
  return Name == QLatin1String("-") ? StandardOutputName : Name;
}

void OutputFile::Check(const QString& name, const std::vector<KeptFile>& keep) {
  if (name == QLatin1String("-")) {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) == 0) RefuseKept(StandardOutputName, st, keep);
    return;
  }
  const Resolved where = Resolve(name);
  if (where.Exists) RefuseKept(name, where.Stat, keep);
}

bool OutputFile::Retry() const { return !Cancel || !Cancel->load(std::memory_order_relaxed); }

bool OutputFile::Fail(int error) {
  if (!Errno) {
    Errno = error;
    setErrorString(QString::fromLocal8Bit(std::strerror(error)));
  }
  return false;
}

bool OutputFile::Begin() {
  Discard();
  Errno = 0;
  if (Name == QLatin1String("-")) {
    Fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (Fd < 0) return Fail(errno);
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  Resolved where = Resolve(Name);
  if (where.Error) return Fail(where.Error);
  if (where.Kind == Resolved::InPlace) {
    // Opened through the descriptor the walk looked at, so it is that file and no other; a pipe
    // waits here for its reader, as any program writing to it does.
    const std::string self = "/proc/self/fd/" + std::to_string(where.Object.Get());
    const int append = S_ISREG(where.Stat.st_mode) ? O_APPEND : 0;
    int fd;
    do {
      fd = ::open(self.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | append);
    } while (fd < 0 && errno == EINTR && Retry());
    if (fd < 0) return Fail(errno);
    Fd = fd;
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  Folder = where.Folder.Release();
  TargetName = where.Name;
  // An unnamed file leaves nothing behind, whatever ends the run.
  Fd = ::openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (Fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
  if (Fd < 0) {
    for (int attempt = 0; attempt < 16 && Fd < 0; ++attempt) {
      NamedTemp = HiddenName(TargetName);
      Fd = ::openat(Folder, NamedTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
      if (Fd < 0 && errno != EEXIST) {
        NamedTemp.clear();
        return Fail(errno);
      }
    }
    if (Fd < 0) {
      NamedTemp.clear();
      return Fail(EEXIST);
    }
  }
  // A file of the user's own keeps its permissions, less those that would lend them to others;
  // anyone else's are not the user's to copy.
  if (where.Exists && where.Stat.st_uid == ::geteuid() &&
      ::fchmod(Fd, where.Stat.st_mode & 0777) != 0)
    return Fail(errno);
  Replacing = true;
  NewFile = !where.Exists;
  return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
  if (Errno) return -1;
  qint64 done = 0;
  while (done < size) {
    // A write cut short by a signal returns what it wrote; the next one would block again.
    if (done > 0 && !Retry()) {
      Fail(EINTR);
      return -1;
    }
    const ssize_t put = ::write(Fd, data + done, size_t(size - done));
    if (put < 0 && errno == EINTR && Retry()) continue;
    if (put < 0) {
      Fail(errno);
      return -1;
    }
    done += put;
  }
  return done;
}

bool OutputFile::Commit() {
  if (Fd < 0) return Fail(EBADF);
  if (Errno) return false;
  if (!Replacing) {
    const int fd = std::exchange(Fd, -1);
    if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
    QIODevice::close();
    return true;
  }
  // The sync keeps a crash from swapping a good file for an unwritten one. A new name has
  // nothing to lose: its file is left to the system's usual write-back, and given the name only
  // while nothing else has it.
  if (!NewFile && ::fsync(Fd) != 0) return Fail(errno);
  std::string linked = NamedTemp;
  if (linked.empty()) {
    // The unnamed file gets a name of its own first: rename() is what replaces atomically.
    const std::string self = "/proc/self/fd/" + std::to_string(Fd);
    for (int attempt = 0; attempt < 16 && linked.empty(); ++attempt) {
      const std::string name = HiddenName(TargetName);
      if (::linkat(AT_FDCWD, self.c_str(), Folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        linked = name;
      else if (errno != EEXIST)
        return Fail(errno);
    }
    if (linked.empty()) return Fail(EEXIST);
  }
  // On failure the hidden name goes, and the target stays as it was.
  const auto dropLinked = [&](int error) {
    ::unlinkat(Folder, linked.c_str(), 0);
    NamedTemp.clear();
    return Fail(error);
  };
  bool named = false;
  if (NewFile) {
    named = ::renameat2(Folder, linked.c_str(), Folder, TargetName.c_str(), RENAME_NOREPLACE) == 0;
    // Taken meanwhile, or a file system that cannot tell: replaced as any existing file is.
    if (!named && errno != EEXIST && errno != EINVAL && errno != ENOSYS) return dropLinked(errno);
    if (!named && ::fsync(Fd) != 0) return dropLinked(errno);
  }
  if (!named && ::renameat(Folder, linked.c_str(), Folder, TargetName.c_str()) != 0)
    return dropLinked(errno);
  NamedTemp.clear();
  Replacing = NewFile = false;
  const int fd = std::exchange(Fd, -1);
  ::close(fd);
  CloseAll();
  return true;
}

void OutputFile::Discard() noexcept {
  if (!NamedTemp.empty() && Folder >= 0) ::unlinkat(Folder, NamedTemp.c_str(), 0);
  NamedTemp.clear();
  Replacing = NewFile = false;
  CloseAll();
}

void OutputFile::CloseAll() noexcept {
  if (Fd >= 0) ::close(Fd);
  if (Folder >= 0) ::close(Folder);
  Fd = Folder = -1;
  TargetName.clear();
  if (isOpen()) QIODevice::close();
}
