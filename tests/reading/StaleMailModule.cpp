// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for a mail module left over from another build: one whose table is of another
// version, one without the entry point.
#include "reading/MailModule.h"

#ifdef STALE_VERSION
namespace {
constexpr MailModule Table{MailModuleVersion + 1,
                           sizeof(MailModule),
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const void* zazovuvivi_mail_module() {
  return &Table;
}
#else
extern "C" __attribute__((visibility("default"))) int zazovuvivi_mail_module_v0() { return 0; }
#endif
