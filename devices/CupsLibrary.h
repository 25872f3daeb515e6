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
  decltype(&cupsLastErrorString) LastErrorString;
  // A job's own connection, and the job streamed over it.
  decltype(&cupsServer) Server;
  decltype(&ippPort) Port;
  decltype(&cupsEncryption) Encryption;
  decltype(&httpConnect2) Connect2;
  decltype(&httpReconnect2) Reconnect2;
  decltype(&httpSetTimeout) SetTimeout;
  decltype(&httpError) Error;
  decltype(&httpClose) Close;
  decltype(&cupsCreateJob) CreateJob;
  decltype(&cupsStartDocument) StartDocument;
  decltype(&cupsWriteRequestData) WriteRequestData;
  decltype(&cupsFinishDocument) FinishDocument;
  decltype(&cupsCancelJob2) CancelJob2;

  // Raises EPrinter when the library cannot be loaded.
  static const CupsLibrary& Get();
};
