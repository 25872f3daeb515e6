// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// A private-profile (INI) file: text values and whole numbers by section and key, in the user's own
// settings folder. Each call reads the file afresh and each write replaces it whole, so no handle
// stays open between calls; a write makes the folder (mode 0700) when it is missing.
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

  // The folder a name without a folder refers to: the test override, else the build's
  // ZAZOVUVIVI_SETTINGS_DIR, else UserSettingsFolder().
  static QString SettingsFolder();
  // $XDG_CONFIG_HOME/zazovuvivi, by default ~/.config/zazovuvivi.
  static QString UserSettingsFolder();
  static void SetSettingsFolder(const QString& folder);

 private:
  QString FileName;
  QString Path;
};

// The whole-number rule of ReadInteger: nullopt for anything that is not a whole number.
std::optional<int32_t> IniWholeNumber(const QString& text);

// The file's bytes with one key set, every other byte kept. Pure, for tests and fuzzing.
QByteArray IniWithValue(const QByteArray& file, const QString& section, const QString& ident,
                        const QString& value);
// The value of a key as the file holds it (quotes dropped, length cut), or nullopt when absent.
std::optional<QString> IniValue(const QByteArray& file, const QString& section,
                                const QString& ident);
