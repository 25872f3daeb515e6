// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/FontMatch.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <link.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Errors.h"

namespace {

constexpr std::string_view Header = "zazovuvivi font matches 2";
constexpr std::string_view Footer = "end";

// What fontconfig reads from the environment: where its configuration and the user's folders
// are, and the languages a match prefers.
constexpr const char* Variables[] = {"FONTCONFIG_FILE",
                                     "FONTCONFIG_PATH",
                                     "FONTCONFIG_SYSROOT",
                                     "HOME",
                                     "XDG_CONFIG_HOME",
                                     "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME",
                                     "FC_LANG",
                                     "LC_ALL",
                                     "LC_CTYPE",
                                     "LANG",
                                     "LANGUAGE"};

timespec LoadStarted{};

// The functions taken from the library, each as Fc<name>.
// clang-format off
#define ZV_FC_FUNCTIONS(X) \
  X(ConfigDestroy) \
  X(ConfigGetConfigDirs) \
  X(ConfigGetConfigFiles) \
  X(ConfigGetFontDirs) \
  X(ConfigSubstitute) \
  X(DefaultSubstitute) \
  X(FontMatch) \
  X(InitLoadConfigAndFonts) \
  X(PatternAddBool) \
  X(PatternAddInteger) \
  X(PatternAddString) \
  X(PatternCreate) \
  X(PatternDestroy) \
  X(PatternGetInteger) \
  X(PatternGetString) \
  X(StrListDone) \
  X(StrListNext)
// clang-format on

// fontconfig, opened at the first match the cache does not hold: a run that finds its match
// there neither loads nor relocates the library and its XML parser.
struct Fontconfig {
  void* Handle = nullptr;
  std::string Path;  // the file the library was loaded from
#define ZV_FC(name) decltype(&::Fc##name) name = nullptr;
  ZV_FC_FUNCTIONS(ZV_FC)
#undef ZV_FC
};

const Fontconfig& Fc() {
  static const Fontconfig fc = [] {
    Fontconfig loaded;
    // Never unloaded: the configuration below lives until exit.
    loaded.Handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!loaded.Handle)
      throw EPrinter(std::string("The font configuration library cannot be loaded: ") + dlerror());
    const auto find = [&]<typename Function>(Function& function, const char* name) {
      function = reinterpret_cast<Function>(dlsym(loaded.Handle, name));
      if (!function) throw EPrinter(std::string("The font configuration library lacks ") + name);
    };
#define ZV_FC(name) find(loaded.name, "Fc" #name);
    ZV_FC_FUNCTIONS(ZV_FC)
#undef ZV_FC
    link_map* map = nullptr;
    if (dlinfo(loaded.Handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
      loaded.Path = map->l_name;
    return loaded;
  }();
  return fc;
}

// A configuration of our own, freed at exit: fontconfig's default one never is, and leak checking
// reports what it holds.
FcConfig* Config() {
  static const std::unique_ptr<FcConfig, decltype(Fontconfig::ConfigDestroy)> config(
      [] {
        clock_gettime(CLOCK_REALTIME, &LoadStarted);
        return Fc().InitLoadConfigAndFonts();
      }(),
      Fc().ConfigDestroy);
  if (!config) throw EPrinter("The font configuration could not be loaded");
  return config.get();
}

FontFile FreshMatch(const std::string& family, bool bold) {
  FcConfig* config = Config();
  FcPattern* pattern = Fc().PatternCreate();
  Fc().PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  Fc().PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fc().PatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  Fc().PatternAddBool(pattern, FC_SCALABLE, FcTrue);
  Fc().ConfigSubstitute(config, pattern, FcMatchPattern);
  Fc().DefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = Fc().FontMatch(config, pattern, &result);
  Fc().PatternDestroy(pattern);
  FontFile file;
  FcChar8* path = nullptr;
  if (found && Fc().PatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
    file.Path = reinterpret_cast<const char*>(path);
    Fc().PatternGetInteger(found, FC_INDEX, 0, &file.Index);
  }
  if (found) Fc().PatternDestroy(found);
  if (file.Path.empty()) throw EPrinter("The font " + family + " is not available");
  return file;
}

// --- the cache ---

bool Storable(std::string_view text) { return text.find_first_of("\t\n") == text.npos; }

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Per the base directory rules, a relative path in these variables is ignored.
std::string UserFolder(const char* variable, const char* underHome) {
  const auto value = Variable(variable);
  if (value && value->starts_with('/')) return *value;
  const auto home = Variable("HOME");
  return home && home->starts_with('/') ? *home + underHome : std::string();
}

std::string CacheFile() {
  const std::string root = UserFolder("XDG_CACHE_HOME", "/.cache");
  return root.empty() ? root : root + "/zazovuvivi/font-matches";
}

std::string FirstLine() {
  return std::string(Header) + " fontconfig " + std::to_string(FC_VERSION) + " program " +
         program_invocation_short_name;
}

std::vector<std::string> EnvironmentLines() {
  std::vector<std::string> lines;
  for (const char* name : Variables) {
    const auto value = Variable(name);
    lines.push_back(std::string("env ") + name + (value ? "=" + *value : std::string()));
  }
  return lines;
}

std::string Stamp(const timespec& t) {
  return std::to_string(t.tv_sec) + '.' + std::to_string(t.tv_nsec);
}

// What a path is now; any change to a file or to a folder's entries changes it.
std::string State(const std::string& path, struct stat* info = nullptr) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "absent" : "unread";
  if (info) *info = st;
  return Stamp(st.st_mtim) + ' ' + Stamp(st.st_ctim) + ' ' + std::to_string(st.st_size) + ' ' +
         std::to_string(st.st_ino) + ' ' + std::to_string(st.st_dev);
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == 0 || slash == path.npos ? std::string("/") : path.substr(0, slash);
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rbe");
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(in);
  std::fclose(in);
  return failed ? std::nullopt : std::optional(std::move(bytes));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == text.npos) break;  // an unfinished line: the file was cut short
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The paths the <include> elements of one configuration file name, found or not, as fontconfig
// would resolve them: a file that appears later must still be noticed. False when one depends on
// something the cache does not follow (the current folder).
bool IncludesOf(const std::string& file, const std::vector<std::string>& searched,
                std::set<std::string>& paths) {
  auto text = ReadWhole(file);
  if (!text) return false;
  std::string& xml = *text;
  for (size_t at; (at = xml.find("<!--")) != xml.npos;) {
    const size_t end = xml.find("-->", at + 4);
    xml.erase(at, end == xml.npos ? xml.npos : end + 3 - at);
  }
  for (size_t at = 0; (at = xml.find("<include", at)) != xml.npos;) {
    const size_t open = xml.find('>', at);
    const size_t close = xml.find("</include>", open);
    if (open == xml.npos || close == xml.npos) return false;
    const std::string attributes = xml.substr(at, open - at);
    if (attributes.ends_with('/')) return false;
    std::string name = xml.substr(open + 1, close - open - 1);
    const auto first = name.find_first_not_of(" \t\r\n");
    const auto last = name.find_last_not_of(" \t\r\n");
    if (first == name.npos || name.find('&') != name.npos) return false;
    name = name.substr(first, last - first + 1);
    at = close;
    std::string prefix;
    if (const auto p = attributes.find("prefix=");
        p != attributes.npos && p + 8 < attributes.size()) {
      const char quote = attributes[p + 7];
      prefix = attributes.substr(p + 8, attributes.find(quote, p + 8) - p - 8);
    }
    if (prefix == "xdg") {
      const std::string base = UserFolder("XDG_CONFIG_HOME", "/.config");
      if (base.empty()) return false;
      paths.insert(base + '/' + name);
    } else if (name.starts_with('~')) {
      const auto home = Variable("HOME");
      if (!home) return false;
      paths.insert(*home + name.substr(1));
    } else if (name.starts_with('/')) {
      paths.insert(name);
    } else if (prefix.empty() || prefix == "default" || prefix == "relative") {
      paths.insert(Parent(file) + '/' + name);
      for (const std::string& folder : searched) paths.insert(folder + '/' + name);
    } else {
      return false;
    }
  }
  return true;
}

void AddAll(FcStrList* list, std::set<std::string>& paths) {
  if (!list) return;
  while (const FcChar8* s = Fc().StrListNext(list)) paths.insert(reinterpret_cast<const char*>(s));
  Fc().StrListDone(list);
}

// The watch lines for the configuration loaded now; nothing when it cannot be followed, or when
// something in it changed while it was being read.
std::optional<std::vector<std::string>> WatchLines(FcConfig* config) {
  if (Variable("FONTCONFIG_SYSROOT")) return std::nullopt;
  std::set<std::string> files, paths;
  AddAll(Fc().ConfigGetConfigFiles(config), files);
  AddAll(Fc().ConfigGetFontDirs(config), paths);
  AddAll(Fc().ConfigGetConfigDirs(config), paths);
  // Another version of the library may match differently.
  if (Fc().Path.empty()) return std::nullopt;
  paths.insert(Fc().Path);
  std::vector<std::string> searched;
  if (const auto path = Variable("FONTCONFIG_PATH")) {
    for (size_t at = 0; at <= path->size();) {
      const size_t end = std::min(path->find(':', at), path->size());
      if (end > at) searched.push_back(path->substr(at, end - at));
      at = end + 1;
    }
  }
  for (const std::string& file : files) {
    paths.insert(file);
    paths.insert(Parent(file));
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IncludesOf(file, searched, paths))
      return std::nullopt;
  }
  for (const std::string& folder : searched) paths.insert(folder);
  std::vector<std::string> lines;
  // File times come from a clock that may lag the one read before loading by a tick.
  const auto recent = [](const timespec& t) {
    return double(t.tv_sec) + t.tv_nsec / 1e9 >=
           double(LoadStarted.tv_sec) + LoadStarted.tv_nsec / 1e9 - 0.1;
  };
  // A missing file or folder is watched for appearing; a folder's own times change with its
  // entries.
  for (const std::string& path : paths) {
    if (!path.starts_with('/') || !Storable(path)) return std::nullopt;
    struct stat st {};
    const std::string state = State(path, &st);
    // Changed while fontconfig was reading it, perhaps after: the match may be the old one.
    if (state != "absent" && state != "unread" && recent(st.st_mtim)) return std::nullopt;
    lines.push_back("watch " + path + '\t' + state);
  }
  return lines;
}

struct Cached {
  std::vector<std::string> Key;      // environment and watch lines
  std::vector<std::string> Matches;  // "match BOLD INDEX FAMILY\tPATH\tSTATE"
};

// The cache as it stands, when everything it was made from is as it was then.
std::optional<Cached> ValidCache(const std::string& cacheFile) {
  // Only a file of the user's own, which nobody else may change, chooses the user's fonts.
  struct stat st {};
  if (stat(cacheFile.c_str(), &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 022) != 0)
    return std::nullopt;
  const auto text = ReadWhole(cacheFile);
  if (!text) return std::nullopt;
  const std::vector<std::string> lines = Lines(*text);
  if (lines.size() < 2 || lines.front() != FirstLine() || lines.back() != Footer)
    return std::nullopt;
  const std::vector<std::string> environment = EnvironmentLines();
  Cached cached;
  size_t variables = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("env ")) {
      if (variables >= environment.size() || line != environment[variables++]) return std::nullopt;
      cached.Key.push_back(line);
    } else if (line.starts_with("watch ")) {
      const size_t tab = line.find('\t');
      if (tab == line.npos || State(line.substr(6, tab - 6)) != line.substr(tab + 1))
        return std::nullopt;
      cached.Key.push_back(line);
    } else if (line.starts_with("match ")) {
      cached.Matches.push_back(line);
    } else {
      return std::nullopt;
    }
  }
  if (variables != environment.size()) return std::nullopt;
  return cached;
}

std::string MatchPrefix(bool bold) { return std::string("match ") + (bold ? "1 " : "0 "); }

// The family's match, when `line` is one for it: its file and that file's state.
std::optional<std::pair<FontFile, std::string>> MatchOn(const std::string& line,
                                                        const std::string& family, bool bold) {
  const std::string prefix = MatchPrefix(bold);
  if (!line.starts_with(prefix)) return std::nullopt;
  const size_t space = line.find(' ', prefix.size());
  const size_t tab = line.find('\t', space);
  const size_t last = line.rfind('\t');
  if (space == line.npos || tab == line.npos || last == tab) return std::nullopt;
  if (line.compare(space + 1, tab - space - 1, family) != 0) return std::nullopt;
  FontFile file;
  file.Index = std::atoi(line.c_str() + prefix.size());
  file.Path = line.substr(tab + 1, last - tab - 1);
  return std::pair(file, line.substr(last + 1));
}

std::optional<FontFile> Find(const Cached& cached, const std::string& family, bool bold) {
  for (const std::string& line : cached.Matches) {
    const auto match = MatchOn(line, family, bold);
    if (!match) continue;
    // The file itself may have changed in place.
    if (State(match->first.Path) != match->second) return std::nullopt;
    return match->first;
  }
  return std::nullopt;
}

// Written under a temporary name and renamed, so a reader sees the old cache or the new one;
// a file cut short lacks its last line and is not believed. Failing to write only costs the
// next run a fresh match.
void Store(const std::string& cacheFile, const std::vector<std::string>& key,
           const std::vector<std::string>& matches) {
  const std::string folder = Parent(cacheFile);
  if (mkdir(Parent(folder).c_str(), 0700) != 0 && errno != EEXIST) return;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  std::string text = FirstLine() + '\n';
  for (const auto& lines : {key, matches})
    for (const std::string& line : lines) text += line + '\n';
  text += std::string(Footer) + '\n';
  std::string temporary = cacheFile + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (close(fd) != 0 || !written || rename(temporary.c_str(), cacheFile.c_str()) != 0)
    unlink(temporary.c_str());
}

}  // namespace

FontFile MatchFont(const std::string& family, bool bold) {
  const std::string cacheFile = Storable(family) ? CacheFile() : std::string();
  if (cacheFile.empty()) return FreshMatch(family, bold);
  std::optional<Cached> cached = ValidCache(cacheFile);
  if (cached)
    if (auto file = Find(*cached, family, bold)) return *file;

  const FontFile file = FreshMatch(family, bold);
  if (!Storable(file.Path)) return file;
  const auto watched = WatchLines(Config());
  if (!watched) return file;
  std::vector<std::string> key = EnvironmentLines();
  key.insert(key.end(), watched->begin(), watched->end());
  // Matches made under the same configuration stay.
  std::vector<std::string> matches;
  if (cached && cached->Key == key)
    for (const std::string& line : cached->Matches)
      if (!MatchOn(line, family, bold)) matches.push_back(line);
  matches.push_back(MatchPrefix(bold) + std::to_string(file.Index) + ' ' + family + '\t' +
                    file.Path + '\t' + State(file.Path));
  Store(cacheFile, key, matches);
  return file;
}
