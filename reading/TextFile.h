// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

// A report file read as text, line by line. A line ends at LF or CR LF; a carriage return anywhere
// else is dropped; byte 26 ends the file. Failures raise EInOutError with the user's text.
// No game report comes near LargestReport or LongestLine: a file beyond them is refused, so that
// reading one takes bounded disk and memory whatever is named.
class TTextFile {
 public:
  static constexpr size_t LargestReport = size_t(1) << 30;
  static constexpr size_t LongestLine = size_t(16) << 20;
  // Opens the file by its local 8-bit name. What is no regular file (a pipe, /dev/stdin) is read
  // once, at opening, as standard input is.
  explicit TTextFile(const QString& fileName);
  // Standard input, copied first to an unnamed temporary file so that Reset can rewind it.
  static std::unique_ptr<TTextFile> OpenStandardInput();
  // Text made in memory, such as a decoded report, read by the same rules as a file. It is kept
  // in memory up to HeldBytes, beyond that in an unnamed temporary file. Decoded text that carries
  // characters beyond the code page holds byte 26 only as their mark (platform/ReportCharacters.h):
  // it has been cut at the file's end mark already, and reads on past the marks.
  static std::unique_ptr<TTextFile> FromBytes(std::string_view bytes,
                                              bool carriesCharacters = false);
  static constexpr size_t HeldBytes = 8 * 1024 * 1024;
  // The same made piece by piece, so that a large text is never held whole: AddText, then Reset
  // before reading. It moves into an unnamed temporary file once it passes HeldBytes.
  static std::unique_ptr<TTextFile> Made(bool carriesCharacters = false);
  void AddText(std::string_view bytes);
  // Another reader of the same text, with a reading position of its own where the text is held,
  // and for a file the same open file: the two must not be read at once.
  std::unique_ptr<TTextFile> Reader() const;
  ~TTextFile();

  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  bool Eof();
  // The next line without its end; empty at the end of the file.
  void ReadLn(std::string& line);
  std::string ReadLn();
  // Back to the first line: a named file is closed and opened again.
  void Reset();
  void Close();
  bool IsOpen() const { return Fd >= 0 || (Held && !Closed); }
  // How far reading has come through the file, from 0 to 1; negative when it cannot be told.
  double ReadFraction() const;

  // The bytes as they stand, without the line rules, from where reading stands: the next block,
  // false at the end. For telling how the file is encoded; Reset before reading lines again.
  bool ReadBlock(std::string_view& block);
  // The open file, for readers that take a descriptor; the file keeps it. -1 for text held in
  // memory, whose bytes HeldText gives instead.
  int Descriptor() const { return Fd; }
  const std::string* HeldText() const { return Held ? &Memory : nullptr; }
  // Its size in bytes.
  size_t Size() const;
  // The name it was opened by; empty for what is read once and for text made in memory.
  const QString& Name() const { return FileName; }
  // The name its refusals give: the file's as given, "standard input", or that of the file text
  // made in memory came from.
  const QString& Label() const { return Shown; }
  void SetLabel(const QString& label) { Shown = label; }

 private:
  TTextFile() = default;
  // An unnamed file that Reset rewinds, filled by the caller.
  static std::unique_ptr<TTextFile> Unnamed();
  void Append(const char* bytes, size_t size);
  // Appends all that the descriptor gives, to its end.
  void CopyFrom(int fd);
  void Open();
  // False at the end of the file; refills the buffer when it is used up.
  bool Fill();

  QString FileName;  // empty for standard input
  QString Shown;
  int Fd = -1;
  bool Held = false;  // the text is Memory
  bool Closed = false;
  std::string Memory;
  std::unique_ptr<char[]> Buffer;
  const char* Data = nullptr;  // of the bytes Pos and Len count in: Buffer, or Memory
  size_t Pos = 0;
  size_t Len = 0;
  bool AtEnd = false;     // end of the data or byte 26 reached
  bool Carrying = false;  // byte 26 marks a character rather than the end
};
