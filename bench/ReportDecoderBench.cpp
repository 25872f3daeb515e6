// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading step in front of the interpreter: a 10 MB e-mail as webmail saves it (UTF-8 text in
// quoted-printable or base64), the same text saved as UTF-8, and a code-page-1252 report, for
// which the step only looks the file over and hands it on; and the list of a 100 MB mailbox.

#include <benchmark/benchmark.h>
#include <gmime/gmime.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <string_view>

#include "reading/ReportDecoder.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"
#include "tests/support/ReportGenerator.h"

namespace {

enum class Saved { QuotedPrintable, Base64, Utf8Text, Cp1252Text };

// The made-up report with the letters and signs a game master writes beyond ASCII, in UTF-8.
std::string Utf8Report(size_t bytes) {
  const std::string plain = zvtest::MakeReport(bytes, zvtest::Markup::Rich);
  std::string text;
  text.reserve(plain.size() + plain.size() / 8);
  size_t from = 0;
  for (size_t at; (at = plain.find("morale:", from)) != std::string::npos; from = at + 7) {
    text.append(plain, from, at - from);
    text +=
        "moral\xc3\xa9 \xe2\x80\x94 \xc2\xa3"
        "12 \xe2\x82\xac"
        "5:";
  }
  text.append(plain, from);
  return text;
}

// The message GMime itself writes, as a mail program would send it.
std::string Message(const std::string& utf8, GMimeContentEncoding encoding) {
  g_mime_init();
  GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
  g_mime_text_part_set_text(part, utf8.c_str());
  g_mime_part_set_content_encoding(GMIME_PART(part), encoding);
  GMimeMessage* message = g_mime_message_new(TRUE);
  g_mime_message_set_subject(message, "Turn 12", nullptr);
  g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, "GM", "gm@example.org");
  g_mime_message_set_mime_part(message, GMIME_OBJECT(part));
  GMimeStream* stream = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, stream);
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
  std::string out(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(stream);
  g_object_unref(message);
  g_object_unref(part);
  return out;
}

void BM_DecodeReport(benchmark::State& state, Saved saved) {
  constexpr size_t Size = 10 << 20;
  std::string bytes;
  switch (saved) {
    case Saved::QuotedPrintable:
      bytes = Message(Utf8Report(Size * 9 / 10), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
      break;
    case Saved::Base64:
      bytes = Message(Utf8Report(Size * 3 / 4), GMIME_CONTENT_ENCODING_BASE64);
      break;
    case Saved::Utf8Text:
      bytes = Utf8Report(Size);
      break;
    case Saved::Cp1252Text:
      bytes = zvtest::MakeReport(Size, zvtest::Markup::Rich);
      break;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("report");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  file.close();

  for (auto _ : state) {
    const DecodedReport report =
        DecodeReport(std::make_unique<TTextFile>(path), ReportEncoding::Auto);
    benchmark::DoNotOptimize(report.File.get());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
  state.counters["file_mb"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_DecodeReport, quoted_printable_message, Saved::QuotedPrintable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeReport, base64_message, Saved::Base64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeReport, utf8_text, Saved::Utf8Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeReport, cp1252_text, Saved::Cp1252Text)->Unit(benchmark::kMillisecond);

// Listing a 100 MB mailbox of 5,000 reports, as the chooser and --list do: each message is
// found and told whether it holds a report.
void BM_ListMailbox(benchmark::State& state) {
  constexpr int Messages = 5000;
  constexpr size_t Size = 100'000'000;
  QTemporaryDir dir;
  const QString path = dir.filePath("game.mbox");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the mailbox");
    return;
  }
  size_t bytes = 0;
  for (int i = 0; i < Messages; ++i) {
    const std::string message = "From gm@example.org Sat Mar 14 09:12:40 2026\n" +
                                zvtest::MakeReport(Size / Messages, zvtest::Markup::Rich, "\n") +
                                "\n";
    file.write(message.data(), qint64(message.size()));
    bytes += message.size();
  }
  file.close();
  for (auto _ : state) {
    ReportSource source(std::make_unique<TTextFile>(path), ReportEncoding::Auto);
    benchmark::DoNotOptimize(source.Messages().size());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_ListMailbox)->Unit(benchmark::kMillisecond);

}  // namespace
