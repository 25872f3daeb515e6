#pragma once

#include <QString>
#include <memory>
#include <string>

// A report file read as text, line by line. A line ends at LF or CR LF; a carriage return anywhere
// else is dropped; byte 26 ends the file. Failures raise EInOutError with the user's text.
class TTextFile {
 public:
  // Opens the file by its local 8-bit name.
  explicit TTextFile(const QString& fileName);
  // Standard input, copied first to an unnamed temporary file so that Reset can rewind it.
  static std::unique_ptr<TTextFile> OpenStandardInput();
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
  bool IsOpen() const { return Fd >= 0; }
  // How far reading has come through the file, from 0 to 1; negative when it cannot be told.
  double ReadFraction() const;

 private:
  TTextFile() = default;
  void Open();
  // False at the end of the file; refills the buffer when it is used up.
  bool Fill();

  QString FileName;  // empty for standard input
  int Fd = -1;
  std::unique_ptr<char[]> Buffer;
  size_t Pos = 0;
  size_t Len = 0;
  bool AtEnd = false;  // end of the data or byte 26 reached
};
