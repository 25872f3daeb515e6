// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the mail module's units share about GMime.

#include <gmime/gmime.h>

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
    g_mime_init();
    return true;
  }();
  (void)ready;
}
