// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the mail module's units share about GMime.

#include <gmime/gmime.h>
#include <signal.h>

#include <memory>

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

inline void InitMime() {
  static const bool ready = [] {
    // GMime's crypto library ignores SIGPIPE for its pipes to gpg, which this program never
    // opens; a reader that closes our output must still end us quietly, as it ends cat.
    struct sigaction pipe {};
    ::sigaction(SIGPIPE, nullptr, &pipe);
    g_mime_init();
    ::sigaction(SIGPIPE, &pipe, nullptr);
    return true;
  }();
  (void)ready;
}
