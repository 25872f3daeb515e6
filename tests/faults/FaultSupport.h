#pragma once

// Shared by the fault suites: a sink that only counts what a print job writes, so that reports of
// any size print without their trace filling memory.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstddef>
#include <streambuf>
#include <string>

namespace zvfault {

class CountingSink : public std::streambuf {
 public:
  size_t Bytes = 0;
  size_t Lines = 0;
  size_t Texts = 0;  // "text" lines
  size_t Pages = 0;  // "page" lines
  // The last line ended, and the one being written.
  std::string LastLine;
  std::string Current;

  void Reset() {
    Bytes = Lines = Texts = Pages = 0;
    LastLine.clear();
    Current.clear();
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) Put(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  void Put(char c) {
    ++Bytes;
    if (c == '\n') {
      ++Lines;
      if (Current.starts_with("text ")) ++Texts;
      if (Current.starts_with("page ")) ++Pages;
      LastLine.swap(Current);
      Current.clear();
    } else if (Current.size() < 4096) {
      Current.push_back(c);
    }
  }
};

// Descriptors of this process that lead to path, removed or not, for checking that a run let go
// of its file.
inline int DescriptorsOpenOn(const QString& path) {
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target == path || target == path + QStringLiteral(" (deleted)")) ++count;
  }
  return count;
}

}  // namespace zvfault
