// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reading/ReportDecoder.h"

class TTextFile;

// One message of a report file, as a chooser or a listing shows it.
struct MessageSummary {
  int Number = 0;  // from 1, in file order
  QString Date;    // "2026-03-14 09:12", in the sender's own time; empty without a date
  QString Sender;
  QString Subject;
  bool HoldsReport = false;  // its text, as it would be printed, has a marker line
};

// A report file opened for reading: a single report or message, or a mailbox of several messages
// (a file whose first line is "From ", a sender and a date, as mail programs write mailbox
// files). A file that is not a mailbox is its one message. Messages are found by GMime's mailbox
// parsing, the ">From " quoting of body lines is undone, and each message is read from its own
// header on, as a file of its own would be.
class ReportSource {
 public:
  ReportSource(std::unique_ptr<TTextFile> file, ReportEncoding encoding);
  ~ReportSource();
  ReportSource(const ReportSource&) = delete;
  ReportSource& operator=(const ReportSource&) = delete;

  bool IsMailbox() const { return Mailbox; }
  // Every message, worked out at the first call: each one is decoded to tell whether it holds a
  // report.
  const std::vector<MessageSummary>& Messages();
  // Messages(), and for a file that is not a mailbox its header's date, sender and subject too:
  // only a listing shows them, and reading them takes the mail module, which a plain report's run
  // never loads.
  const std::vector<MessageSummary>& Listing();
  // The last message that holds a report, or none.
  std::optional<int> LastReport();
  // Message `number` as the interpreter reads it (File null: a message without a plain-text part);
  // an error when there is no such message. A file that is not a mailbox can be read once.
  DecodedReport Read(int number);

 private:
  struct Place {
    size_t Begin;  // its header's first byte, after the "From " line
    size_t End;
  };
  void FindMessages();
  std::string MessageBytes(const Place& place) const;
  DecodedReport Decode(int number);

  std::unique_ptr<TTextFile> File;
  ReportEncoding Encoding;
  bool Mailbox = false;
  std::vector<Place> Places;  // a mailbox's messages
  std::vector<MessageSummary> Summaries;
  bool Summarised = false;
  std::optional<DecodedReport> Single;  // a plain file, decoded while summarising it
  std::string SingleHeader;             // and the fields of its header a listing shows
  bool Listed = false;
};
