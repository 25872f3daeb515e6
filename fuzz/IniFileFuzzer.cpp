// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The private-profile rules on any file contents, without touching the disk. The first byte picks
// the section and key from names of the kind the program uses; up to the first NUL after it is
// the value to write, the rest is the file. Writing a key must keep every other line of the file
// as it was, reading it back must give what was written, and writing it again must not grow the
// file by a line.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/shell/IniFile.h"

namespace {

const char* const Sections[] = {"PRINTING_INFORMATION", "printing_information", "Other", "a b"};
const char* const Keys[] = {"PrevFilename", "StartXPos", "STARTYPOS", "k"};

// Lines end at CR LF, CR or LF; a line end at the very end starts no further line.
QList<QByteArray> Lines(const QByteArray& file) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < file.size(); ++i) {
    if (file[i] != '\r' && file[i] != '\n') continue;
    lines.append(file.mid(start, i - start));
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < file.size()) lines.append(file.mid(start));
  return lines;
}

// True when after is before with one line replaced by entry, one entry line added, or the
// section and entry added at the end.
bool OnlyTheKeyChanged(const QList<QByteArray>& before, const QList<QByteArray>& after,
                       const QByteArray& entry, const QByteArray& header) {
  qsizetype same = 0;
  while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
  // Unchanged: the key held that value already.
  if (after == before) return true;
  if (after.size() == before.size())
    return after[same] == entry && before.mid(same + 1) == after.mid(same + 1);
  if (after.size() == before.size() + 1)
    return after[same] == entry && before.mid(same) == after.mid(same + 1);
  if (after.size() == before.size() + 2)
    return same == before.size() && after[same] == header && after[same + 1] == entry;
  return false;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A value that reads back exactly as written: one line, no blanks at its ends, no quotes around
// it, not longer than a value may be.
bool ReadsBackExactly(const QString& value) {
  if (value.isEmpty()) return true;
  if (value.contains(u'\r') || value.contains(u'\n')) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return false;
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    return false;
  return value.size() <= 2047;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString section = QString::fromLatin1(Sections[data[0] & 3]);
  const QString key = QString::fromLatin1(Keys[(data[0] >> 2) & 3]);
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const qsizetype nul = rest.indexOf('\0');
  const QString value = QString::fromUtf8(nul < 0 ? QByteArray() : rest.first(nul));
  const QByteArray file = nul < 0 ? rest : rest.sliced(nul + 1);

  // Whatever the file holds, reading must not fail.
  IniValue(file, section, key);

  const QByteArray written = IniWithValue(file, section, key, value);
  QString firstLine = value;
  for (qsizetype i = 0; i < firstLine.size(); ++i)
    if (firstLine[i] == u'\r' || firstLine[i] == u'\n') {
      firstLine.truncate(i);
      break;
    }
  const QByteArray entry = key.toUtf8() + '=' + firstLine.toUtf8();
  const QByteArray header = '[' + section.toUtf8() + ']';
  if (!OnlyTheKeyChanged(Lines(file), Lines(written), entry, header)) std::abort();

  const std::optional<QString> readBack = IniValue(written, section, key);
  if (!readBack) std::abort();
  if (ReadsBackExactly(firstLine) && *readBack != firstLine) std::abort();

  const QByteArray again = IniWithValue(written, section, key, QStringLiteral("again"));
  if (Lines(again).size() != Lines(written).size()) std::abort();
  if (IniValue(again, section, key) != QStringLiteral("again")) std::abort();
  return 0;
}
