// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ArchiveModule.h"

#include "reading/MailModule.h"

// Loads and checks the archive module once, then returns the same table.
const ArchiveModule& Archives() {
  static constexpr ReadingModuleName Name{"archive", ArchiveModuleFile, ArchiveModuleEntry};
  // A throw leaves this unset, so the next call tries again.
  static const ArchiveModule& module = *static_cast<const ArchiveModule*>(
      FindReadingModule(Name, ArchiveModuleVersion, sizeof(ArchiveModule)));
  return module;
}
