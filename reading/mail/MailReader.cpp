// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The module's side of MailModule: messages, mailboxes and charset names through GMime.
#include <algorithm>
#include <string>

#include "reading/MailModule.h"
#include "reading/mail/MessageLimits.h"
#include "reading/mail/Mime.h"

namespace {

// Reads mail through GMime and offers this to the program as a table of functions. BodyRanges
// settles which bytes of a body GMime may see; ReadMessage parses the header fields joined to
// those ranges, then hands plain text to one visitor and the other parts to another. Nothing is
// kept between calls but GMime's one-time start, so InitMime comes before the first GMime call.
bool CharsetNames(const char* charset, std::string& canonical, std::string& iconvName) {
  InitMime();
  const char* name = g_mime_charset_canon_name(charset);
  if (!name) return false;
  canonical = name;
  iconvName = g_mime_charset_iconv_name(charset);
  return true;
}

// The blocks are counted from offset 0, but the scan gets only bytes from bodyStart on. With
// bodyStart 100 and blocks of 64, the first is skipped whole, the second loses 36 bytes and passes
// 28. The inner min keeps the unsigned subtraction from wrapping once `at` is past bodyStart.
MailByteRanges BodyRanges(std::string_view fields, size_t bodyStart, size_t size,
                          const MailBlockReader& blocks) {
  BodyScan scan(FieldValue(fields, "Content-Type"), bodyStart);
  size_t at = 0;
  std::string_view block;
  while (!scan.Done() && blocks(block)) {
    const size_t skipped = std::min(block.size(), bodyStart - std::min(bodyStart, at));
    at += block.size();
    scan.Add(block.substr(skipped));
  }
  // A size below bodyStart would put the end before the start; such a body counts as empty.
  return scan.Kept(std::max(bodyStart, size));
}

// The messages a message's top multipart holds, as GMime writes them out.
void EnclosedMessages(GMimeMessage* message, std::vector<std::string>& enclosed, bool& digest) {
  // When the top part is no multipart, `digest` stays as the caller left it. Only direct children
  // are listed, not messages in deeper multiparts.
  GMimeObject* top = g_mime_message_get_mime_part(message);
  if (!top || !GMIME_IS_MULTIPART(top)) return;
  GMimeContentType* type = g_mime_object_get_content_type(top);
  digest = type && g_mime_content_type_is_type(type, "multipart", "digest");
  GMimeMultipart* multipart = GMIME_MULTIPART(top);
  const int count = g_mime_multipart_get_count(multipart);
  for (int i = 0; i < count; ++i) {
    GMimeObject* part = g_mime_multipart_get_part(multipart, i);
    if (!GMIME_IS_MESSAGE_PART(part)) continue;
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
    if (!inner) continue;
    gchar* text = g_mime_object_to_string(GMIME_OBJECT(inner), nullptr);
    if (text) enclosed.emplace_back(text);
    g_free(text);
  }
}

// A part's content, its transfer encoding undone, handed over block by block.
void VisitAttachment(GMimeObject* part, GMimeDataWrapper* content,
                     const MailAttachmentVisitor& visit) {
  GMimeStream* raw = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
  if (!raw) return;
  g_mime_stream_reset(raw);
  const GObjectPtr<GMimeStream> decoded(g_mime_stream_filter_new(raw));
  const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
  if (encoding == GMIME_CONTENT_ENCODING_BASE64 ||
      encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
      encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
    // FALSE asks for decoding. The filter stream takes its own reference, so the decoder outlives
    // this block.
    const GObjectPtr<GMimeFilter> decoder(g_mime_filter_basic_new(encoding, FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(decoded.get()), decoder.get());
  }
  std::string buffer(64 * 1024, '\0');
  // The name can be null. Each block points into `buffer`, which the next read overwrites, so it
  // must be used or copied first.
  visit(g_mime_part_get_filename(GMIME_PART(part)), [&](std::string_view& block) {
    const gssize got = g_mime_stream_read(decoded.get(), buffer.data(), buffer.size());
    if (got <= 0) return false;
    block = std::string_view(buffer.data(), static_cast<size_t>(got));
    return true;
  });
}

bool ReadMessage(int fd, std::string_view held, std::string_view fields, const MailByteRanges& body,
                 const MailPartVisitor& visit, const MailAttachmentVisitor& attachment,
                 std::vector<std::string>& enclosed, bool& digest) {
  InitMime();
  const GObjectPtr<GMimeStream> whole(
      fd >= 0 ? g_mime_stream_fs_new(fd)
              : g_mime_stream_mem_new_with_buffer(held.data(), held.size()));
  const GObjectPtr<GMimeStream> head(
      g_mime_stream_mem_new_with_buffer(fields.data(), fields.size()));
  const GObjectPtr<GMimeStream> message(g_mime_stream_cat_new());
  g_mime_stream_cat_add_source(GMIME_STREAM_CAT(message.get()), head.get());
  // The parser sees one unbroken message. Ranges of 900 to 1000 and 1500 to 1800 give it 400 body
  // bytes; the 500 between never reach GMime. The joined stream references each source, so `range`
  // may go out of scope.
  for (const auto& [begin, end] : body) {
    const GObjectPtr<GMimeStream> range(
        g_mime_stream_substream(whole.get(), static_cast<gint64>(begin), static_cast<gint64>(end)));
    g_mime_stream_cat_add_source(GMIME_STREAM_CAT(message.get()), range.get());
  }
  const GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(message.get()));
  const GObjectPtr<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!parsed) return false;
  EnclosedMessages(parsed.get(), enclosed, digest);

  GMimePartIter* parts = g_mime_part_iter_new(GMIME_OBJECT(parsed.get()));
  for (bool more = g_mime_part_iter_is_valid(parts); more; more = g_mime_part_iter_next(parts)) {
    GMimeObject* part = g_mime_part_iter_get_current(parts);
    if (!GMIME_IS_PART(part)) continue;
    GMimeContentType* type = g_mime_object_get_content_type(part);
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
    if (!type || !g_mime_content_type_is_type(type, "text", "plain")) {
      VisitAttachment(part, content, attachment);
      continue;
    }
    std::string_view text;
    // Declared outside the `if` because `text` points into its byte array through the visit. A
    // plain part without content is still visited, with empty text and a null charset.
    const GObjectPtr<GMimeStream> decoded(g_mime_stream_mem_new());
    if (content) {
      g_mime_data_wrapper_write_to_stream(content, decoded.get());
      const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
      text = std::string_view(reinterpret_cast<const char*>(bytes->data), bytes->len);
    }
    const char* charset =
        content ? g_mime_object_get_content_type_parameter(part, "charset") : nullptr;
    // Stopping early still goes on to free the iterator, and still counts as success.
    if (!visit(text, charset)) break;
  }
  g_mime_part_iter_free(parts);
  return true;
}

// GMime and GLib give null for what is missing, and a std::string may not be made from null.
std::string Text(const char* text) { return text ? text : ""; }

MailSummary SummaryOf(GMimeMessage* message) {
  MailSummary summary;
  if (GDateTime* date = g_mime_message_get_date(message)) {
    // The text keeps the message's own time zone while Time does not: for 12:00 +0200, Date reads
    // 12:00 and Time stands for 10:00 UTC.
    gchar* text = g_date_time_format(date, "%Y-%m-%d %H:%M");
    summary.Date = Text(text);
    g_free(text);
    summary.Dated = true;
    summary.Time = g_date_time_to_unix(date);
  }
  if (InternetAddressList* from = g_mime_message_get_from(message)) {
    gchar* text = internet_address_list_to_string(from, nullptr, FALSE);
    summary.Sender = Text(text);
    g_free(text);
  }
  summary.Subject = Text(g_mime_message_get_subject(message));
  return summary;
}

MailSummary SummaryOfHeader(std::string_view header) {
  InitMime();
  const GObjectPtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(header.data(), header.size()));
  const GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  const GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  return message ? SummaryOf(message.get()) : MailSummary{};
}

std::vector<MailboxMessage> MailboxMessages(std::string_view mailbox) {
  InitMime();
  const GObjectPtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(mailbox.data(), mailbox.size()));
  const GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // Must come before the first message is parsed, or the From lines would not be taken as message
  // starts.
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  std::vector<MailboxMessage> found;
  while (!g_mime_parser_eos(parser.get())) {
    const GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) break;
    found.push_back(
        MailboxMessage{static_cast<size_t>(g_mime_parser_get_mbox_marker_offset(parser.get())),
                       SummaryOf(message.get())});
  }
  return found;
}

std::string HeaderText(std::string_view value) {
  InitMime();
  // A view need not end in a zero byte, which GMime's C strings require. Unfolding goes first so
  // that decoding works on a single line.
  const std::string raw(value);
  gchar* unfolded = g_mime_utils_header_unfold(raw.c_str());
  gchar* decoded = g_mime_utils_header_decode_text(nullptr, unfolded);
  std::string text = Text(decoded);
  g_free(decoded);
  g_free(unfolded);
  return text;
}

// The entries are matched to MailModule's members by position, so their order must follow its
// declaration.
constexpr MailModule Table{
    MailModuleVersion, sizeof(MailModule), CharsetNames,    BodyRanges,
    ReadMessage,       SummaryOfHeader,    MailboxMessages, HeaderText,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* zazovuvivi_mail_module() {
  return &Table;
}
