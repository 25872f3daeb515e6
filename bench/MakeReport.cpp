// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a made-up turn report to standard output, for the scripts that time whole programs:
//   zv-make-report BYTES plain|markup [lf|crlf]     (line ends: lf unless given)
//   zv-make-report BYTES mailbox MESSAGES           a mailbox of that many reports with markup

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/ReportGenerator.h"

int main(int argc, char** argv) {
  size_t bytes = 0;
  const bool sizeRead =
      argc >= 3 &&
      std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), bytes).ec == std::errc{};
  const std::string kind = argc >= 3 ? argv[2] : "";
  if (kind == "mailbox") {
    size_t messages = 0;
    if (argc != 4 ||
        std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), messages).ec != std::errc{} ||
        messages == 0) {
      std::fprintf(stderr, "usage: %s BYTES mailbox MESSAGES\n", argv[0]);
      return 2;
    }
    bool ok = true;
    for (size_t i = 1; i <= messages && ok; ++i) {
      const std::string from =
          "From gm@example.org Sat Mar 14 09:12:40 2026\nDate: Sat, 14 Mar 2026 "
          "09:12:40 +0100\n";
      const std::string text =
          from + zvtest::MakeReport(bytes / messages, zvtest::Markup::Rich, "\n") + "\n";
      ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    }
    return ok && std::fflush(stdout) == 0 ? 0 : 1;
  }
  const std::string ends = argc >= 4 ? argv[3] : "lf";
  if (argc > 4 || !sizeRead || (kind != "plain" && kind != "markup") ||
      (ends != "lf" && ends != "crlf")) {
    std::fprintf(stderr, "usage: %s BYTES plain|markup [lf|crlf]\n", argv[0]);
    return 2;
  }
  const std::string text =
      zvtest::MakeReport(bytes, kind == "markup" ? zvtest::Markup::Rich : zvtest::Markup::None,
                         ends == "crlf" ? "\r\n" : "\n");
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
