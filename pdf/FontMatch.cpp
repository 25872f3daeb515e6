// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/FontMatch.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <link.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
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
  X(CharSetHasChar) \
  X(ConfigDestroy) \
  X(ConfigGetConfigDirs) \
  X(ConfigGetConfigFiles) \
  X(ConfigGetFontDirs) \
  X(ConfigSubstitute) \
  X(DefaultSubstitute) \
  X(FontMatch) \
  X(FontSetDestroy) \
  X(FontSort) \
  X(InitLoadConfigAndFonts) \
  X(PatternAddBool) \
  X(PatternAddInteger) \
  X(PatternAddString) \
  X(PatternCreate) \
  X(PatternDestroy) \
  X(PatternGetCharSet) \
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

// The faces fontconfig offers for the monospace family in a roman style, best first: sorted
// once per weight for the process, each face then asked only whether it has a character.
const FcFontSet* FallbackFaces(bool bold) {
  static std::unique_ptr<FcFontSet, decltype(Fontconfig::FontSetDestroy)> sorted[2] = {
      {nullptr, Fc().FontSetDestroy}, {nullptr, Fc().FontSetDestroy}};
  auto& set = sorted[bold ? 1 : 0];
  if (!set) {
    FcConfig* config = Config();
    FcPattern* pattern = Fc().PatternCreate();
    Fc().PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    Fc().PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Fc().PatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    Fc().PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    Fc().ConfigSubstitute(config, pattern, FcMatchPattern);
    Fc().DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    set.reset(Fc().FontSort(config, pattern, FcFalse, nullptr, &result));
    Fc().PatternDestroy(pattern);
    if (!set) throw EPrinter("The font configuration offers no fonts");
  }
  return set.get();
}

// --- the cache ---

constexpr const char* CacheName = "font-matches";

bool Storable(std::string_view text) { return text.find_first_of("\t\n") == text.npos; }

// Closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : Fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(Fd, other.Fd);
    return *this;
  }
  ~Descriptor() {
    if (Fd >= 0) close(Fd);
  }
  int Get() const { return Fd; }
  int Release() { return std::exchange(Fd, -1); }
  explicit operator bool() const { return Fd >= 0; }

 private:
  int Fd = -1;
};

// A regular file opened for reading, with its state in `st`; -1 for anything else. Opened
// without waiting, so that a FIFO or a device under the name cannot hold the run.
int OpenRegular(int folder, const char* name, int flags, struct stat& st) {
  int fd;
  do {
    fd = openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // Reads of a regular file never wait; the descriptor goes on as an ordinary one.
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadAll(int fd) {
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, size_t(n));
  }
}

std::optional<std::string> ReadWhole(const std::string& path) {
  struct stat st {};
  const Descriptor file(OpenRegular(AT_FDCWD, path.c_str(), 0, st));
  return file ? ReadAll(file.Get()) : std::nullopt;
}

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

std::string CacheFolder() {
  const std::string root = UserFolder("XDG_CACHE_HOME", "/.cache");
  return root.empty() ? root : root + "/zazovuvivi";
}

std::string FirstLine() {
  return std::string(Header) + " fontconfig " + std::to_string(FC_VERSION) + " program " +
         program_invocation_short_name;
}

std::vector<std::string> EnvironmentLines() {
  std::vector<std::string> lines;
  for (const char* name : Variables) {
    const auto value = Variable(name);
    lines.push_back(name + (value ? "=" + *value : std::string()));
  }
  return lines;
}

std::string Stamp(const timespec& t) {
  return std::to_string(t.tv_sec) + '.' + std::to_string(t.tv_nsec);
}

// What a file is now; any change to a file or to a folder's entries changes it.
std::string StateOf(const struct stat& st) {
  return Stamp(st.st_mtim) + ' ' + Stamp(st.st_ctim) + ' ' + std::to_string(st.st_size) + ' ' +
         std::to_string(st.st_ino) + ' ' + std::to_string(st.st_dev);
}

std::string State(const std::string& path, struct stat* info = nullptr) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "absent" : "unread";
  if (info) *info = st;
  return StateOf(st);
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == 0 || slash == path.npos ? std::string("/") : path.substr(0, slash);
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

// The paths watched for the configuration loaded now, with their states; nothing when it cannot
// be followed, or when something in it changed while it was being read.
std::optional<std::vector<std::pair<std::string, std::string>>> WatchLines(FcConfig* config) {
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
  std::vector<std::pair<std::string, std::string>> lines;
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
    lines.emplace_back(path, state);
  }
  return lines;
}

// The cache's folder, when it is no link, the running user owns it and nobody else can write
// to it: then what is in it is the user's own, and, held open, it cannot be swapped for another
// between this check and its use. `absent` tells a folder not made yet from one refused.
Descriptor OwnFolder(const std::string& path, bool& absent) {
  Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  absent = !folder && errno == ENOENT;
  struct stat st {};
  if (folder &&
      (fstat(folder.Get(), &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 022) != 0))
    return Descriptor();
  return folder;
}

Descriptor MadeFolder(const std::string& path) {
  if (mkdir(Parent(path).c_str(), 0700) != 0 && errno != EEXIST) return Descriptor();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Descriptor();
  bool absent = false;
  return OwnFolder(path, absent);
}

// The cache as it stands, when everything it was made from is as it was then.
std::optional<FontMatchCache> ValidCache(const Descriptor& folder) {
  // Only a file of the user's own, which nobody else may change, chooses the user's fonts.
  struct stat st {};
  const Descriptor file(OpenRegular(folder.Get(), CacheName, O_NOFOLLOW, st));
  if (!file || st.st_uid != geteuid() || (st.st_mode & 022) != 0) return std::nullopt;
  const auto text = ReadAll(file.Get());
  if (!text) return std::nullopt;
  auto cache = ReadFontMatchCache(*text);
  if (!cache || cache->Version != FirstLine() || cache->Environment != EnvironmentLines())
    return std::nullopt;
  for (const auto& [path, state] : cache->Watched)
    if (State(path) != state) return std::nullopt;
  return cache;
}

bool IsFor(const FontMatchCache::Match& match, const std::string& family, bool bold) {
  return match.Bold == bold && match.Family == family;
}

std::optional<FontFile> Find(const FontMatchCache& cached, const std::string& family, bool bold) {
  for (const auto& match : cached.Matches) {
    if (!IsFor(match, family, bold)) continue;
    FontFile file;
    file.Path = match.Path;
    file.Index = match.Index;
    struct stat st {};
    file.Fd = OpenRegular(AT_FDCWD, file.Path.c_str(), 0, st);
    // Gone, no longer a regular file, or changed in place: the match is stale.
    if (file.Fd < 0 || StateOf(st) != match.State) return std::nullopt;
    return file;
  }
  return std::nullopt;
}

// Written under a temporary name and renamed, so a reader sees the old cache or the new one;
// a file cut short lacks its last line and is not believed. Failing to write only costs the
// next run a fresh match. Nobody else can write to the folder, so the temporary name need not
// be unguessable; O_EXCL still never follows or reuses what is there.
void Store(const Descriptor& folder, const FontMatchCache& cache) {
  const std::string text = FontMatchCacheText(cache);
  const std::string prefix = std::string(CacheName) + '.' + std::to_string(getpid()) + '.';
  std::string temporary;
  Descriptor file;
  for (int n = 0; !file && n < 100; ++n) {
    temporary = prefix + std::to_string(n);
    file = Descriptor(openat(folder.Get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file && errno != EEXIST) return;
  }
  if (!file) return;
  const bool written = write(file.Get(), text.data(), text.size()) == ssize_t(text.size());
  if (close(file.Release()) != 0 || !written ||
      renameat(folder.Get(), temporary.c_str(), folder.Get(), CacheName) != 0)
    unlinkat(folder.Get(), temporary.c_str(), 0);
}

// fontconfig's answer, opened, with the file's state in `st`.
FontFile OpenedMatch(const std::string& family, bool bold, struct stat& st) {
  FontFile file = FreshMatch(family, bold);
  file.Fd = OpenRegular(AT_FDCWD, file.Path.c_str(), 0, st);
  return file;
}

// A match read at an index and a path, without its leading "match ".
std::optional<FontMatchCache::Match> ReadMatch(std::string_view line) {
  FontMatchCache::Match match;
  if (line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return std::nullopt;
  match.Bold = line[0] == '1';
  line.remove_prefix(2);
  const size_t space = line.find(' ');
  if (space == line.npos) return std::nullopt;
  const std::string_view index = line.substr(0, space);
  const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), match.Index);
  // Only as it is written, so that a file reads back to the same bytes.
  if (error != std::errc() || end != index.data() + index.size() || match.Index < 0 ||
      std::to_string(match.Index) != index)
    return std::nullopt;
  line.remove_prefix(space + 1);
  const size_t tab = line.find('\t');
  const size_t last = line.rfind('\t');
  if (tab == line.npos || last == tab) return std::nullopt;
  match.Family = line.substr(0, tab);
  match.Path = line.substr(tab + 1, last - tab - 1);
  match.State = line.substr(last + 1);
  return match;
}

}  // namespace

FontFile::FontFile(FontFile&& other) noexcept
    : Path(std::move(other.Path)), Index(other.Index), Fd(std::exchange(other.Fd, -1)) {}

FontFile& FontFile::operator=(FontFile&& other) noexcept {
  Path = std::move(other.Path);
  Index = other.Index;
  std::swap(Fd, other.Fd);
  return *this;
}

FontFile::~FontFile() {
  if (Fd >= 0) close(Fd);
}

std::optional<FontMatchCache> ReadFontMatchCache(std::string_view bytes) {
  constexpr std::string_view env = "env ", watch = "watch ", match = "match ";
  // The footer on a line of its own, after the first line at least.
  if (!bytes.ends_with('\n' + std::string(Footer) + '\n')) return std::nullopt;
  bytes.remove_suffix(Footer.size() + 1);
  FontMatchCache cache;
  // The environment, then the watched paths, then the matches, as they are written.
  enum { Version, Environment, Watched, Matches } part = Version;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\n', at);
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (part == Version) {
      cache.Version = line;
      part = Environment;
    } else if (line.starts_with(env) && part == Environment) {
      cache.Environment.emplace_back(line.substr(env.size()));
    } else if (line.starts_with(watch) && part <= Watched) {
      part = Watched;
      const size_t tab = line.find('\t');
      if (tab == line.npos) return std::nullopt;
      cache.Watched.emplace_back(line.substr(watch.size(), tab - watch.size()),
                                 line.substr(tab + 1));
    } else if (line.starts_with(match)) {
      part = Matches;
      auto read = ReadMatch(line.substr(match.size()));
      if (!read) return std::nullopt;
      cache.Matches.push_back(std::move(*read));
    } else {
      return std::nullopt;
    }
  }
  return cache;
}

std::string FontMatchCacheText(const FontMatchCache& cache) {
  std::string text = cache.Version + '\n';
  for (const std::string& variable : cache.Environment) text += "env " + variable + '\n';
  for (const auto& [path, state] : cache.Watched) text += "watch " + path + '\t' + state + '\n';
  for (const auto& match : cache.Matches)
    text += std::string("match ") + (match.Bold ? "1 " : "0 ") + std::to_string(match.Index) + ' ' +
            match.Family + '\t' + match.Path + '\t' + match.State + '\n';
  return text + std::string(Footer) + '\n';
}

std::optional<FontFile> MatchFallback(char32_t c, bool bold) {
  const FcFontSet* faces = FallbackFaces(bold);
  // A monospaced face first; any other one that has the character rather than none. Only faces
  // with TrueType outlines go into a PDF file.
  for (const bool monospacedOnly : {true, false}) {
    for (int i = 0; i < faces->nfont; ++i) {
      FcPattern* face = faces->fonts[i];
      FcCharSet* characters = nullptr;
      FcChar8 *path = nullptr, *format = nullptr;
      int spacing = FC_PROPORTIONAL;
      Fc().PatternGetInteger(face, FC_SPACING, 0, &spacing);
      // A dual-width face is East Asia's monospaced one: wide characters take two cells.
      if ((monospacedOnly && spacing != FC_MONO && spacing != FC_DUAL) ||
          Fc().PatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch ||
          !Fc().CharSetHasChar(characters, FcChar32(c)) ||
          Fc().PatternGetString(face, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          std::string_view(reinterpret_cast<const char*>(format)) != "TrueType" ||
          Fc().PatternGetString(face, FC_FILE, 0, &path) != FcResultMatch)
        continue;
      FontFile file;
      file.Path = reinterpret_cast<const char*>(path);
      Fc().PatternGetInteger(face, FC_INDEX, 0, &file.Index);
      struct stat st {};
      file.Fd = OpenRegular(AT_FDCWD, file.Path.c_str(), 0, st);
      if (file.Fd >= 0) return file;
    }
  }
  return std::nullopt;
}

FontFile MatchFont(const std::string& family, bool bold) {
  const std::string cacheFolder = Storable(family) ? CacheFolder() : std::string();
  bool absent = false;
  Descriptor folder = cacheFolder.empty() ? Descriptor() : OwnFolder(cacheFolder, absent);
  // A folder someone else could have written to keeps no cache: not read, not written.
  struct stat st {};
  if (!folder && !absent) return OpenedMatch(family, bold, st);
  std::optional<FontMatchCache> cached = folder ? ValidCache(folder) : std::nullopt;
  if (cached)
    if (auto file = Find(*cached, family, bold)) return std::move(*file);

  FontFile file = OpenedMatch(family, bold, st);
  if (file.Fd < 0 || !Storable(file.Path)) return file;
  const auto watched = WatchLines(Config());
  if (!watched) return file;
  FontMatchCache fresh{FirstLine(), EnvironmentLines(), *watched, {}};
  // Matches made under the same configuration stay.
  if (cached && cached->Environment == fresh.Environment && cached->Watched == fresh.Watched)
    for (const auto& match : cached->Matches)
      if (!IsFor(match, family, bold)) fresh.Matches.push_back(match);
  fresh.Matches.push_back({bold, file.Index, family, file.Path, StateOf(st)});
  if (!folder) folder = MadeFolder(cacheFolder);
  if (folder) Store(folder, fresh);
  return file;
}
