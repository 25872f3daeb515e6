// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// An error whose message is meant for the user: the application's error box shows it.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Input-output failures carry the system's error number alongside the text.
class EInOutError : public Exception {
 public:
  EInOutError(const std::string& message, int errorCode)
      : Exception(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

// An input-output failure without a text of its own: "I/O error" and the system's number.
[[noreturn]] void RaiseIoError(int error);

// The silent error: it unwinds a handler that the user stopped (a cancelled print job) and the
// error box does not show it.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

// An output the program will not write to, because writing would destroy something that is not
// the program's to destroy; nothing has been written when it is raised.
class EOutputRefused : public Exception {
 public:
  using Exception::Exception;
};

class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// An error's message as the error box shows it: a full stop added where the message's last
// character sorts after ".".
QString ErrorBoxText(const QString& message);
