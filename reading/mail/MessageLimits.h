// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/MailModule.h"

// GMime keeps every part and every header field of a message as an object of its own, and has no
// limit of its own on how many there are or how deep they nest. A few megabytes of empty parts or
// header lines would take gigabytes, so the body's shape is capped before GMime sees it: a part
// past a cap is passed over whole, its boundary line included, as if the sender had left it out.
struct MessageLimits {
  static constexpr int Parts = 1000;  // in a message, forwarded messages' parts included
  static constexpr int Depth = 16;    // multiparts and forwarded messages within each other
  static constexpr size_t HeaderBytes = 64 * 1024;  // one part's header
  static constexpr int HeaderFields = 500;          // one part's header
  static constexpr int Fields = 10000;              // all the parts' headers together
};

// The value of a header's first field of that name, its folded lines joined; empty without one.
std::string FieldValue(std::string_view header, std::string_view name);

using ByteRanges = MailByteRanges;

// Follows a message body line by line and tells which of its bytes GMime may see. It is given the
// message's own Content-Type value (empty when it has none) and the body's bytes in order.
class BodyScan {
 public:
  BodyScan(std::string_view contentType, size_t bodyStart);
  ~BodyScan();
  BodyScan(const BodyScan&) = delete;
  BodyScan& operator=(const BodyScan&) = delete;

  void Add(std::string_view block);
  // True once the rest of the body can only be kept whole: no more blocks are needed.
  bool Done() const;
  // What is left of the body once the end is at `bodyEnd`.
  ByteRanges Kept(size_t bodyEnd);

 private:
  struct State;
  std::unique_ptr<State> S;
};
