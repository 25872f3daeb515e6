// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/Errors.h"

namespace {

constexpr size_t BlockSize = 256 * 1024;
// ReadLn and Eof stop at this byte unless Carrying is set; ReadBlock and Size pay it no heed and
// work on the raw bytes.
constexpr char EndOfFileMark = 26;

// The error comes in as an argument because the stat call below may overwrite errno.
[[noreturn]] void RaiseOpenError(const QByteArray& path, int error) {
  switch (error) {
    case ENOENT: {
      // A missing folder is a bad name, not a missing file.
      const auto slash = path.lastIndexOf('/');
      // For "/tmp/none/a.txt" the slash is at 9 and "/tmp/none" is what gets checked. A bare name
      // (-1) or a file in the root folder (0) has no folder worth checking.
      if (slash > 0) {
        struct stat st {};
        if (::stat(path.left(slash).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
          throw EInOutError("Invalid filename", error);
      }
      throw EInOutError("File not found", error);
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      throw EInOutError("Invalid filename", error);
    case EACCES:
    case EPERM:
    case EISDIR:
      throw EInOutError("File access denied", error);
    default:
      RaiseIoError(error);
  }
}

[[noreturn]] void RaiseTooLarge(const QString& name) {
  throw EInOutError(
      QStringLiteral("%1 is larger than 1 GB; a game report never is.").arg(name).toStdString(),
      EFBIG);
}

// A signal can interrupt a read before it delivers a byte; that is no error, so the read is tried
// again. Zero still means the end and a negative result leaves errno for the caller.
ssize_t ReadRetrying(int fd, char* buffer, size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

TTextFile::TTextFile(const QString& fileName) : FileName(fileName), Shown(fileName) {
  Open();
  struct stat st {};
  if (::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Only a regular file tells its size beforehand; for other inputs CopyFrom counts the bytes as
    // they arrive.
    if (static_cast<uint64_t>(st.st_size) > LargestReport) {
      Close();
      RaiseTooLarge(Shown);
    }
    return;
  }
  // A pipe, a terminal or a process substitution gives its bytes once: they are kept, so that
  // Reset rewinds them instead of opening the name again.
  const std::unique_ptr<TTextFile> copy = Unnamed();
  copy->Shown = Shown;
  try {
    copy->CopyFrom(Fd);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the descriptor is
    // closed here.
    Close();
    throw;
  }
  ::close(Fd);
  // The copy gives up its descriptor, or its destructor would close the one now in use here.
  Fd = std::exchange(copy->Fd, -1);
  // An empty name makes Reset rewind the descriptor, which the copying left at its end, instead of
  // opening a name.
  FileName.clear();
  Reset();
}

TTextFile::~TTextFile() { Close(); }

// Makes an empty file without a name in the temporary folder, readable and writable through its
// descriptor alone. The system frees its space once the last descriptor to it is closed. FileName
// stays empty, which Reset relies on.
std::unique_ptr<TTextFile> TTextFile::Unnamed() {
  std::unique_ptr<TTextFile> file(new TTextFile);
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without O_TMPFILE: a named file, unlinked at once.
    QByteArray pattern = folder + "/zazovuvivi-XXXXXX";
    // mkostemp writes the name it chose over the six X's, so the unlink after it must use the same
    // array.
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) RaiseIoError(errno);
    ::unlink(pattern.constData());
  }
  file->Fd = fd;
  file->Buffer = std::make_unique<char[]>(BlockSize);
  file->Data = file->Buffer.get();
  return file;
}

void TTextFile::Append(const char* bytes, size_t size) {
  for (size_t done = 0; done < size;) {
    // A write may take fewer bytes than it was given, so the loop goes on from what was taken
    // until all are written.
    const ssize_t put = ::write(Fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == ENOSPC || errno == EDQUOT))
      throw EInOutError(
          QStringLiteral("No space is left in %1 for a copy of %2.")
              .arg(QDir::tempPath(), Shown.isEmpty() ? QStringLiteral("the report") : Shown)
              .toStdString(),
          errno);
    if (put < 0) RaiseIoError(errno);
    done += static_cast<size_t>(put);
  }
}

// Uses the object's own read buffer as scratch space and leaves the file offset behind the last
// byte, so callers call Reset before reading.
void TTextFile::CopyFrom(int fd) {
  char* block = Buffer.get();
  size_t copied = 0;
  for (;;) {
    const ssize_t got = ReadRetrying(fd, block, BlockSize);
    if (got < 0) RaiseIoError(errno);
    if (got == 0) break;
    copied += static_cast<size_t>(got);
    // Checked before the block is written, so the copy itself never grows past the limit, even for
    // an endless input.
    if (copied > LargestReport) RaiseTooLarge(Shown);
    Append(block, static_cast<size_t>(got));
  }
}

std::unique_ptr<TTextFile> TTextFile::OpenStandardInput() {
  std::unique_ptr<TTextFile> file = Unnamed();
  file->Shown = QStringLiteral("standard input");
  file->CopyFrom(STDIN_FILENO);
  file->Reset();
  return file;
}

std::unique_ptr<TTextFile> TTextFile::FromBytes(std::string_view bytes, bool carriesCharacters) {
  std::unique_ptr<TTextFile> file = Made(carriesCharacters);
  // Reset must follow: when AddText has moved the text to a file, the offset stands at its end.
  file->AddText(bytes);
  file->Reset();
  return file;
}

std::unique_ptr<TTextFile> TTextFile::Made(bool carriesCharacters) {
  // A mailbox's messages are each made into text at least once: a file of their own would cost
  // more system calls than reading them does.
  std::unique_ptr<TTextFile> file(new TTextFile);
  file->Carrying = carriesCharacters;
  file->Held = true;
  file->Reset();
  return file;
}

void TTextFile::AddText(std::string_view bytes) {
  // The sum is tested before appending, so text of exactly HeldBytes stays in memory. One byte
  // more moves what is held to an unnamed file, and this and later pieces are then written there.
  if (Held && Memory.size() + bytes.size() > HeldBytes) {
    std::unique_ptr<TTextFile> spilled = Unnamed();
    spilled->Shown = Shown;
    spilled->Append(Memory.data(), Memory.size());
    std::string().swap(Memory);
    Held = false;
    Fd = std::exchange(spilled->Fd, -1);
    Buffer = std::move(spilled->Buffer);
    Data = Buffer.get();
    Pos = Len = 0;
  }
  if (Held) {
    Memory.append(bytes);
    // Appending may move the string's storage, so the pointer is taken anew each time.
    Data = Memory.data();
    Len = Memory.size();
    return;
  }
  Append(bytes.data(), bytes.size());
}

// Gives a second object over the same text, set to its start. Held text is copied; a file is
// reached through a duplicate descriptor, which works without a name and stays open when this
// object closes its own.
std::unique_ptr<TTextFile> TTextFile::Reader() const {
  std::unique_ptr<TTextFile> reader(new TTextFile);
  reader->Shown = Shown;
  reader->Carrying = Carrying;
  if (Held) {
    reader->Held = true;
    reader->Memory = Memory;
  } else {
    reader->Fd = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
    if (reader->Fd < 0) RaiseIoError(errno);
    reader->Buffer = std::make_unique<char[]>(BlockSize);
    reader->Data = reader->Buffer.get();
  }
  reader->Reset();
  return reader;
}

void TTextFile::Open() {
  const QByteArray path = QFile::encodeName(FileName);
  // A name with a NUL in it would silently name another file.
  if (path.isEmpty() || path.contains('\0')) throw EInOutError("Invalid filename", EINVAL);
  int fd;
  do {
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseOpenError(path, errno);
  struct stat st {};
  // Opening a folder for reading succeeds on Linux, so it is told apart here and reported as "File
  // access denied".
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseOpenError(path, EISDIR);
  }
  Fd = fd;
  if (!Buffer) Buffer = std::make_unique<char[]>(BlockSize);
  Data = Buffer.get();
  Pos = Len = 0;
  AtEnd = false;
}

void TTextFile::Close() {
  if (Held) {
    Closed = true;
    // Swapping with an empty string gives the memory back, which clear() need not do. Held stays
    // true, so Closed is what lets Reset refuse text that is gone.
    std::string().swap(Memory);
    Data = nullptr;
  }
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
  Pos = Len = 0;
  AtEnd = true;
}

// Goes back to the first byte in one of three ways: held text resets its position, a nameless file
// is rewound, and a named file is closed and opened again, so it is read as it is on disk at that
// moment.
void TTextFile::Reset() {
  if (Held) {
    if (Closed) RaiseIoError(EBADF);
    Data = Memory.data();
    Pos = 0;
    Len = Memory.size();
    AtEnd = false;
    return;
  }
  if (FileName.isEmpty()) {
    if (::lseek(Fd, 0, SEEK_SET) < 0) RaiseIoError(errno);
    Pos = Len = 0;
    AtEnd = false;
    return;
  }
  Close();
  Open();
}

size_t TTextFile::Size() const {
  if (Held) return Memory.size();
  struct stat st {};
  if (Fd < 0 || ::fstat(Fd, &st) != 0) RaiseIoError(Fd < 0 ? EBADF : errno);
  return static_cast<size_t>(st.st_size);
}

// The share already consumed, from 0 to 1, or -1 when it cannot be told, as for empty or closed
// input.
double TTextFile::ReadFraction() const {
  if (Held) return Closed || Memory.empty() ? -1 : double(Pos) / double(Memory.size());
  struct stat st {};
  if (Fd < 0 || ::fstat(Fd, &st) != 0 || st.st_size <= 0) return -1;
  const off_t at = ::lseek(Fd, 0, SEEK_CUR);
  if (at < 0) return -1;
  // The offset is ahead by what is still unread in the buffer. With 262144 of 1000000 bytes
  // fetched and 200000 of them unread, the result is 62144 / 1000000, about 0.06. The clamp covers
  // a file whose size changes meanwhile.
  return std::clamp(double(at - off_t(Len - Pos)) / double(st.st_size), 0.0, 1.0);
}

bool TTextFile::Fill() {
  // Unread bytes count even when AtEnd is set, so after a stop at byte 26 another ReadLn finds the
  // mark again and gives an empty line.
  if (Pos < Len) return true;
  if (AtEnd) return false;
  if (Held) {
    AtEnd = true;
    return false;
  }
  const ssize_t got = ReadRetrying(Fd, Buffer.get(), BlockSize);
  if (got < 0) RaiseIoError(errno);
  Pos = 0;
  Len = static_cast<size_t>(got);
  if (got == 0) AtEnd = true;
  return got > 0;
}

// Hands out what is left in the buffer first, then a fresh block; held text comes as one piece.
// The view points into this object's storage, so it must be used before the next read, Reset or
// Close.
bool TTextFile::ReadBlock(std::string_view& block) {
  if (!IsOpen()) RaiseIoError(EBADF);
  if (Pos >= Len) {
    if (Held) return false;
    const ssize_t got = ReadRetrying(Fd, Buffer.get(), BlockSize);
    if (got < 0) RaiseIoError(errno);
    Pos = 0;
    Len = static_cast<size_t>(got);
    if (got == 0) return false;
  }
  block = std::string_view(Data + Pos, Len - Pos);
  Pos = Len;
  return true;
}

bool TTextFile::Eof() {
  if (!IsOpen()) RaiseIoError(EBADF);
  if (!Fill()) return true;
  if (Data[Pos] == EndOfFileMark && !Carrying) AtEnd = true;
  return AtEnd;
}

void TTextFile::ReadLn(std::string& line) {
  if (!IsOpen()) RaiseIoError(EBADF);
  line.clear();
  // A line may span several blocks: without a line feed the whole rest is taken and the next block
  // fetched. "ab\rc\r\n" gives "abc", wherever the blocks are cut.
  while (Fill()) {
    const char* start = Data + Pos;
    const size_t available = Len - Pos;
    const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
    size_t take = lineFeed ? static_cast<size_t>(lineFeed - start) : available;
    // Searched only up to the line feed, so a mark in a later line does not cut this one short.
    const auto* mark =
        Carrying ? nullptr : static_cast<const char*>(std::memchr(start, EndOfFileMark, take));
    if (mark) take = static_cast<size_t>(mark - start);

    // Carriage returns never reach the line: the one before LF is part of the line end, any
    // other is dropped.
    for (const char* p = start; p < start + take;) {
      const auto* cr = static_cast<const char*>(std::memchr(p, '\r', start + take - p));
      const char* stop = cr ? cr : start + take;
      line.append(p, static_cast<size_t>(stop - p));
      p = cr ? cr + 1 : stop;
    }
    // Tested after each piece, so a file without line feeds is given up early instead of being
    // gathered whole.
    if (line.size() > LongestLine) {
      line.clear();
      throw EInOutError(QStringLiteral("%1 has a line longer than 16 MB; a game report never has.")
                            .arg(Shown.isEmpty() ? QStringLiteral("The report") : Shown)
                            .toStdString(),
                        E2BIG);
    }
    Pos += take;
    if (mark) {
      // Nothing after byte 26 is read; it stays where it is so Eof keeps saying so.
      AtEnd = true;
      return;
    }
    if (lineFeed) {
      ++Pos;
      return;
    }
  }
}

std::string TTextFile::ReadLn() {
  std::string line;
  ReadLn(line);
  return line;
}
