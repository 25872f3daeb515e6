// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A private-profile (INI) file: text values and whole numbers by section and key, in the user's own
// settings folder. The file is read once, at the first read, and no handle stays open between
// calls. Each write (or each batch of writes, see BeginUpdate) reads the file afresh and replaces
// it whole under a lock, so writers in two programs never mix their keys; a write makes the folder
// (mode 0700) when it is missing.
class TIniFile {
 public:
  // A name without a folder means the file in the settings folder.
  explicit TIniFile(const QString& fileName);
  ~TIniFile();

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
  int32_t ReadInteger(const QString& section, const QString& ident, int32_t defaultValue);
  // Both raise EIniFileException("Unable to write to <name as given>") and leave the file as it
  // was when the file cannot be replaced.
  void WriteString(const QString& section, const QString& ident, const QString& value);
  void WriteInteger(const QString& section, const QString& ident, int32_t value);
  // Writes from here on are held until UpdateFile, which puts them all into the file in one
  // replacement, or raises as a single write does and writes none of them.
  void BeginUpdate();
  void UpdateFile();

  // The folder a name without a folder refers to: the test override, else the build's
  // ZAZOVUVIVI_SETTINGS_DIR, else UserSettingsFolder().
  static QString SettingsFolder();
  // $XDG_CONFIG_HOME/zazovuvivi, by default ~/.config/zazovuvivi.
  static QString UserSettingsFolder();
  static void SetSettingsFolder(const QString& folder);

 private:
  struct Value {
    QString Section, Ident, Text;
  };
  // The file's bytes as read or last written; null when there is no file to read.
  const QByteArray* Loaded();
  void WriteValues(const std::vector<Value>& values);

  QString FileName;
  QString Path;
  bool Read = false;
  bool Readable = false;
  QByteArray Contents;
  bool Holding = false;
  std::vector<Value> Held;
};

// The whole-number rule of ReadInteger: nullopt for anything that is not a whole number.
std::optional<int32_t> IniWholeNumber(const QString& text);

// The file's bytes with one key set, every other byte kept. Pure, for tests and fuzzing.
QByteArray IniWithValue(const QByteArray& file, const QString& section, const QString& ident,
                        const QString& value);
// The value of a key as the file holds it (quotes dropped, length cut), or nullopt when absent.
std::optional<QString> IniValue(const QByteArray& file, const QString& section,
                                const QString& ident);
