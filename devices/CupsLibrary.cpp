// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/CupsLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/Errors.h"

namespace {

// The library's name as its package installs it; CUPS 2 has kept it since 2.0.
constexpr const char* SharedObject = "libcups.so.2";

// Opens the library and looks up each function by name, throwing EPrinter at the first one
// missing, so a returned table has no null entry.
CupsLibrary Load() {
  // Never unloaded: the print system may keep threads of its own running.
  void* handle = dlopen(SharedObject, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw EPrinter(std::string("The print system's library cannot be loaded: ") + dlerror());
  // Function is deduced from the field, so each address is cast to the type the CUPS header
  // declares. The compiler cannot check the name string against the field: a mismatched pair would
  // be called with the wrong signature.
  const auto find = [&]<typename Function>(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) throw EPrinter(std::string("The print system's library lacks ") + name);
  };
  CupsLibrary cups{};
  find(cups.GetNamedDest, "cupsGetNamedDest");
  find(cups.FreeDests, "cupsFreeDests");
  find(cups.CopyDestInfo, "cupsCopyDestInfo");
  find(cups.GetDestMediaByName, "cupsGetDestMediaByName");
  find(cups.FreeDestInfo, "cupsFreeDestInfo");
  find(cups.AddOption, "cupsAddOption");
  find(cups.FreeOptions, "cupsFreeOptions");
  find(cups.LastErrorString, "cupsLastErrorString");
  find(cups.Server, "cupsServer");
  find(cups.Port, "ippPort");
  find(cups.Encryption, "cupsEncryption");
  find(cups.Connect2, "httpConnect2");
  find(cups.Reconnect2, "httpReconnect2");
  find(cups.SetTimeout, "httpSetTimeout");
  find(cups.Error, "httpError");
  find(cups.Close, "httpClose");
  find(cups.CreateJob, "cupsCreateJob");
  find(cups.StartDocument, "cupsStartDocument");
  find(cups.WriteRequestData, "cupsWriteRequestData");
  find(cups.FinishDocument, "cupsFinishDocument");
  find(cups.CancelJob2, "cupsCancelJob2");
  return cups;
}

}  // namespace

const CupsLibrary& CupsLibrary::Get() {
  // Load runs at the first call, and later calls share its table. If it throws, the static stays
  // uninitialised and the next call tries again.
  static const CupsLibrary cups = Load();
  return cups;
}
