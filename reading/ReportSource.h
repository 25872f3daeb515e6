// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/ArchiveMembers.h"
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

// A report file opened for reading: a single report or message, a mailbox of several messages
// (a file whose first line is "From ", a sender and a date, as mail programs write mailbox
// files), a mail folder, or an archive (ArchiveMembers). A file that is not a mailbox is its one
// message. A compressed file is read as the file inside. The text members of an archive are its
// messages, named by their paths, those that hold a report first; when none does, the archive is
// no mailbox and its first text member is what is read. A message without a report that carries
// archives whose members hold one stands for those members. Messages are found by
// GMime's mailbox parsing, the ">From " quoting of body lines is undone, and each message is read
// from its own header on, as a file of its own would be.
class ReportSource {
 public:
  ReportSource(std::unique_ptr<TTextFile> file, ReportEncoding encoding);
  // The messages of a mail folder, which IsMailFolder must have told it is: a Maildir (a folder
  // holding the folders cur and new), whose messages are the files of cur and new but those
  // trashed (T among the flags after ":2,") and those whose names start with a dot, ordered by
  // their Date field (the file's time without one), oldest first; or an MH folder (one without
  // cur and new that holds files named by digits alone), whose messages are those files in the
  // order of their numbers.
  ReportSource(const QString& folder, ReportEncoding encoding);
  static bool IsMailFolder(const QString& folder);
  ~ReportSource();
  ReportSource(const ReportSource&) = delete;
  ReportSource& operator=(const ReportSource&) = delete;

  // A mailbox, a mail folder, or a message that holds messages (a digest): messages are chosen
  // by their numbers. A message is told to hold messages once it is decoded, at the first call.
  bool IsMailbox();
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
  // Where a message's bytes are: a range of the mailbox, a file of a mail folder, or a message
  // enclosed in another, as GMime wrote it out.
  struct Place {
    size_t Begin = 0;  // its header's first byte, after the "From " line
    size_t End = 0;
    QString Path;
    std::shared_ptr<const std::string> Held;
    std::shared_ptr<TTextFile> Member;  // of an archive
  };
  // A message found, before GMime has read its header: where its bytes are, and where its
  // listed fields are in the text given to GMime.
  struct Mark {
    Place At;
    size_t Start = 0;  // of a mailbox's "From " line
    size_t Kept = 0;
    int64_t FileTime = 0;  // of a mail folder's file
    bool Deleted = false;  // and kept only until the mail program compacts the folder
  };
  void FindMessages();
  void FindFolderMessages(const QString& folder);
  // Summaries of the marks' messages from the listed fields GMime is given; messages GMime does
  // not find are left out. Without a mailbox's size, they are a mail folder's; `byDate` puts them
  // in the order they were sent.
  void Summarise(const std::vector<Mark>& marks, const std::string& fields,
                 std::optional<size_t> mailboxSize, bool byDate);
  // A message's text, ">From " quoting undone; in an unnamed file when it is large.
  std::unique_ptr<TTextFile> MessageText(const Place& place) const;
  DecodedReport Decode(int number);
  // A message's bytes as text, refused in its file's name.
  std::unique_ptr<TTextFile> Text(std::string_view bytes, const Place& place) const;
  // The enclosed messages that stand for a decoded message of their own: a digest's, or several
  // forwarded messages that each hold a report. Appended to `places` and `summaries`; false when
  // the message stands for itself.
  bool AddEnclosed(const DecodedReport& decoded, std::vector<Place>& places,
                   std::vector<MessageSummary>& summaries);
  // Opens the file as an archive when it starts as one; true when its members are the messages.
  bool OpenArchive();
  // The text members of an archive, those that hold a report first, appended to `places` and
  // `summaries`; with `onlyReports`, none unless one holds a report. False when none are.
  bool AddMembers(std::vector<ArchiveMember>& members, bool onlyReports, std::vector<Place>& places,
                  std::vector<MessageSummary>& summaries);
  // A message's archives' members, when its own text holds no report and theirs do.
  bool AddAttached(DecodedReport& decoded, std::vector<Place>& places,
                   std::vector<MessageSummary>& summaries, std::string* encrypted = nullptr);

  std::unique_ptr<TTextFile> File;  // null for a mail folder
  ReportEncoding Encoding;
  bool Mailbox = false;
  bool Members = false;  // an archive's members, summarised once it was opened
  QString Label;
  std::vector<Place> Places;  // a mailbox's messages
  std::vector<MessageSummary> Summaries;
  bool Summarised = false;
  std::optional<DecodedReport> Single;  // a plain file, decoded while summarising it
  std::string SingleHeader;             // and the fields of its header a listing shows
  bool Listed = false;
};
