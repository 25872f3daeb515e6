// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cups/cups.h>

// The functions of libcups that printing to a queue uses, loaded the first time a queue is
// used. Most runs of the renderer write a file, and the library with what it brings along
// (TLS, Kerberos, service discovery) would cost each of them a third of its start-up and
// memory.
struct CupsLibrary {
  decltype(&cupsGetNamedDest) GetNamedDest;
  decltype(&cupsFreeDests) FreeDests;
  decltype(&cupsCopyDestInfo) CopyDestInfo;
  decltype(&cupsGetDestMediaByName) GetDestMediaByName;
  decltype(&cupsFreeDestInfo) FreeDestInfo;
  decltype(&cupsAddOption) AddOption;
  decltype(&cupsFreeOptions) FreeOptions;
  decltype(&cupsPrintFile2) PrintFile2;
  decltype(&cupsLastErrorString) LastErrorString;

  // Raises EPrinter when the library cannot be loaded.
  static const CupsLibrary& Get();
};
