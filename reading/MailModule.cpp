// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/MailModule.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/Errors.h"

namespace {

// The running program's own folder, as the loader takes $ORIGIN; empty when it cannot be told.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string_view program(path, static_cast<size_t>(length));
  return std::string(program.substr(0, program.rfind('/')));
}

}  // namespace

std::vector<std::string> MailModuleFolders() {
  // The program's own run path, read from its dynamic section rather than through the loader's
  // search, which would put LD_LIBRARY_PATH first. Only absolute folders count: an empty entry
  // would be the current folder.
  std::vector<std::string> folders;
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (!self) return folders;
  link_map* program = nullptr;
  if (dlinfo(self, RTLD_DI_LINKMAP, &program) == 0 && program && program->l_ld) {
    ElfW(Addr) strings = 0;
    ElfW(Addr) runPath = 0;
    bool found = false;
    for (const ElfW(Dyn)* entry = program->l_ld; entry->d_tag != DT_NULL; ++entry) {
      if (entry->d_tag == DT_STRTAB) strings = entry->d_un.d_ptr;
      if (entry->d_tag == DT_RUNPATH || (entry->d_tag == DT_RPATH && !found)) {
        runPath = entry->d_un.d_val;
        found = true;
      }
    }
    // The loader relocates the section's addresses in place where it is writable, as on x86.
    if (strings != 0 && strings < program->l_addr) strings += program->l_addr;
    if (found && strings != 0) {
      const std::string_view path(reinterpret_cast<const char*>(strings + runPath));
      for (size_t start = 0; start <= path.size();) {
        const size_t colon = std::min(path.find(':', start), path.size());
        std::string folder(path.substr(start, colon - start));
        start = colon + 1;
        // A build may name the build tree relative to the program's own folder.
        for (const std::string_view token : {"$ORIGIN", "${ORIGIN}"})
          if (folder.starts_with(token)) {
            const std::string origin = ProgramFolder();
            folder = origin.empty() ? std::string() : origin + folder.substr(token.size());
          }
        if (folder.starts_with('/')) folders.push_back(std::move(folder));
      }
    }
  }
  dlclose(self);
  return folders;
}

const void* OpenReadingModule(const ReadingModuleName& name, const std::string& folder,
                              uint32_t version, uint32_t size) {
  const std::string path = folder + "/" + name.File;
  const auto refuse = [&](const std::string& reason, int error) {
    throw EInOutError(
        std::string("The ") + name.Kind + " module " + path + " cannot be loaded: " + reason,
        error);
  };
  // Never unloaded: GMime keeps its types and caches registered for the life of the process.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    std::string_view reason = error ? error : "unknown error";
    // The loader's text starts with the path, which the message names already.
    if (reason.starts_with(path + ": ")) reason.remove_prefix(path.size() + 2);
    refuse(std::string(reason), ENOENT);
  }
  using Entry = const void*();
  const auto entry = reinterpret_cast<Entry*>(dlsym(handle, name.Entry));
  if (!entry) {
    dlclose(handle);
    refuse(std::string("it has no ") + name.Entry, ELIBBAD);
  }
  // Every table starts with its version and its size.
  const auto* table = static_cast<const uint32_t*>(entry());
  if (!table || table[0] != version || table[1] != size) {
    dlclose(handle);
    refuse("it was built for another version of the program", ELIBBAD);
  }
  return table;
}

const void* FindReadingModule(const ReadingModuleName& name, uint32_t version, uint32_t size) {
  const std::vector<std::string> folders = MailModuleFolders();
  for (const std::string& folder : folders)
    if (::access((folder + "/" + name.File).c_str(), F_OK) == 0)
      return OpenReadingModule(name, folder, version, size);
  if (folders.empty())
    throw EInOutError(std::string("The ") + name.Kind + " module " + name.File +
                          " cannot be loaded: the program names no folder to find it in",
                      ENOENT);
  // Let the loader tell why, in its own words.
  return OpenReadingModule(name, folders.front(), version, size);
}

namespace {

constexpr ReadingModuleName MailModuleName{"mail", MailModuleFile, MailModuleEntry};

}  // namespace

const MailModule& OpenMailModule(const std::string& folder) {
  return *static_cast<const MailModule*>(
      OpenReadingModule(MailModuleName, folder, MailModuleVersion, sizeof(MailModule)));
}

const MailModule& Mail() {
  static const MailModule& module = *static_cast<const MailModule*>(
      FindReadingModule(MailModuleName, MailModuleVersion, sizeof(MailModule)));
  return module;
}
