// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reading step asks of GMime, which lives in a module of its own (zazovuvivi-mail.so,
// built from reading/mail/). GMime brings GObject, GIO, gpgme and a dozen more libraries with it,
// so the programs open the module only when a file is a message or a mailbox, and a plain report
// never loads any of them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Date ("2026-03-14 09:12", the sender's own time), sender and subject as GMime gives them, in
// UTF-8; empty where the header has none.
struct MailSummary {
  std::string Date;
  std::string Sender;
  std::string Subject;
  // The Date field as seconds since 1970 in UTC, for putting messages in order; none without one.
  bool Dated = false;
  int64_t Time = 0;
};

// A message GMime found in a mailbox: where its "From " line starts in the text it was given.
struct MailboxMessage {
  size_t Marker = 0;
  MailSummary Summary;
};

// Byte ranges [begin, end) of a file, in order.
using MailByteRanges = std::vector<std::pair<size_t, size_t>>;

// The next block of a file's bytes, false at the end.
using MailBlockReader = std::function<bool(std::string_view& block)>;
// A text/plain part, its transfer encoding undone, and its charset parameter (null without one);
// returns false to stop at this part.
using MailPartVisitor = std::function<bool(std::string_view text, const char* charset)>;
// Any other part that is no multipart nor message: its file name (null without one) and its
// bytes, the transfer encoding undone, read block by block for as long as the visitor wants them
// (an archive is told by its first bytes).
using MailAttachmentVisitor =
    std::function<void(const char* fileName, const MailBlockReader& bytes)>;

// The module's one entry point returns this table. A module built from other sources than the
// programs' own is refused: Version changes whenever a member's meaning does, Size with its layout.
struct MailModule {
  uint32_t Version;
  uint32_t Size;
  // GMime's canonical and iconv names of a charset; false when it gives no canonical name.
  bool (*CharsetNames)(const char* charset, std::string& canonical, std::string& iconvName);
  // Of a message's body, from `bodyStart` to `size`, the byte ranges GMime may see: its shape is
  // capped (MessageLimits). `fields` are the MIME fields of its header; `blocks` gives the file's
  // bytes from the start.
  MailByteRanges (*BodyRanges)(std::string_view fields, size_t bodyStart, size_t size,
                               const MailBlockReader& blocks);
  // Parses a message from `fields`, then the `body` ranges of `fd` (taken over and closed), or of
  // `held` when `fd` is -1. Hands
  // each text/plain part to `part` in order; false when GMime finds no message. When the message
  // is a multipart holding messages (message/rfc822 and the like, or any part of a
  // multipart/digest that has no type of its own), each of them, as GMime writes it out, is put
  // in `enclosed`, and `digest` tells whether the multipart is a multipart/digest.
  bool (*ReadMessage)(int fd, std::string_view held, std::string_view fields,
                      const MailByteRanges& body, const MailPartVisitor& part,
                      const MailAttachmentVisitor& attachment, std::vector<std::string>& enclosed,
                      bool& digest);
  // The summary of a header block (its listed fields and the empty line after them).
  MailSummary (*SummaryOfHeader)(std::string_view header);
  // The messages of a mailbox's text, in order.
  std::vector<MailboxMessage> (*MailboxMessages)(std::string_view mailbox);
  // A header field's value as it stands in the header, its folded lines joined and its encoded
  // words decoded, in UTF-8.
  std::string (*HeaderText)(std::string_view value);
};

inline constexpr uint32_t MailModuleVersion = 3;
inline constexpr const char* MailModuleFile = "zazovuvivi-mail.so";
inline constexpr const char* MailModuleEntry = "zazovuvivi_mail_module";
// The entry returns the table, whose first two members say what it is: the loader, shared by
// every module, calls it through this one type.
using MailModuleEntryFunction = const void*();

// The folders the programs look in for the module, in order: their own run path, which the build
// sets to the build tree's copy and installing to the program's private library folder. Never the
// current folder nor one the user's environment names.
std::vector<std::string> MailModuleFolders();

// How a module of the reading step is found and named in refusals.
struct ReadingModuleName {
  const char* Kind;  // "mail"
  const char* File;
  const char* Entry;
};
// The module in `folder`, loaded, its entry point called and its table (which starts with its
// version and size, as uint32_t) checked; FindReadingModule looks in MailModuleFolders().
const void* OpenReadingModule(const ReadingModuleName& name, const std::string& folder,
                              uint32_t version, uint32_t size);
const void* FindReadingModule(const ReadingModuleName& name, uint32_t version, uint32_t size);

// The module in `folder`, loaded and checked. Raises EInOutError, whose text names the file and
// why, when it cannot be loaded or is not the one these programs were built with.
const MailModule& OpenMailModule(const std::string& folder);

// The module, opened from MailModuleFolders() at the first call.
const MailModule& Mail();
