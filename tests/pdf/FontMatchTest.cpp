// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/FontMatch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uid_t OtherUser = 65533;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

void Folder(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What the cache records of a font file: its times, size and identity.
std::string StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  const auto stamp = [](const timespec& t) {
    return std::to_string(t.tv_sec) + '.' + std::to_string(t.tv_nsec);
  };
  return stamp(st.st_mtim) + ' ' + stamp(st.st_ctim) + ' ' + std::to_string(st.st_size) + ' ' +
         std::to_string(st.st_ino) + ' ' + std::to_string(st.st_dev);
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

bool SameFile(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return fd >= 0 && ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         S_ISREG(open.st_mode) && open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}

class FontMatchCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Root = Dir.path().toStdString();
    ASSERT_EQ(::chmod(Root.c_str(), 0700), 0);
    if (const char* value = std::getenv("XDG_CACHE_HOME")) Saved = value;
  }
  void TearDown() override {
    if (Saved)
      ::setenv("XDG_CACHE_HOME", Saved->c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
  }

  // The match, with the cache in `home`; within a minute, or the FIFO a cache may name is given
  // a writer, so that a reader waiting on it ends the test instead of hanging it.
  FontFile MatchIn(const std::string& home) {
    ::setenv("XDG_CACHE_HOME", home.c_str(), 1);
    auto match = std::async(std::launch::async, [] { return MatchFont("Courier New", false); });
    if (match.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
      ADD_FAILURE() << "the match waited on the file the cache names";
      ::close(::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    return match.get();
  }

  QTemporaryDir Dir;
  std::string Root;
  std::optional<std::string> Saved;
  std::string Fifo;
};

// A cache is believed only where nobody but the running user could have put it, and a font file
// it names that is no regular file is a stale match, not one to wait on: each hostile cache below
// names another face than fontconfig's, and the match stays fontconfig's.
TEST_F(FontMatchCacheTest, OnlyTheUsersOwnCacheChoosesTheFont) {
  // A genuine cache, made where there was none: its folder and file are the user's alone,
  // whatever the umask allows.
  const mode_t umask = ::umask(0);
  const std::string fresh = Root + "/fresh";
  const FontFile fontconfigs = MatchIn(fresh);
  const FontFile decoy = [&] {
    ::setenv("XDG_CACHE_HOME", fresh.c_str(), 1);
    return MatchFont("Liberation Serif", false);
  }();
  ::umask(umask);
  ASSERT_TRUE(SameFile(fontconfigs.Fd, fontconfigs.Path)) << fontconfigs.Path;
  const std::string decoyPath = decoy.Path;
  if (decoyPath == fontconfigs.Path) GTEST_SKIP() << "no second face to plant";
  struct stat st {};
  ASSERT_EQ(::stat((fresh + "/zazovuvivi").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((fresh + "/zazovuvivi/font-matches").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const auto genuine = ReadFontMatchCache(Bytes(fresh + "/zazovuvivi/font-matches"));
  ASSERT_TRUE(genuine);

  // The genuine cache as it would be in `home`, with the regular match moved to `path`.
  const auto planted = [&](const std::string& home, const std::string& path) {
    FontMatchCache cache = *genuine;
    for (std::string& variable : cache.Environment)
      if (variable.starts_with("XDG_CACHE_HOME=")) variable = "XDG_CACHE_HOME=" + home;
    for (auto& match : cache.Matches)
      if (match.Family == "Courier New" && !match.Bold) {
        match.Path = path;
        match.State = StateOf(path);
      }
    return FontMatchCacheText(cache);
  };

  struct Case {
    const char* Name;
    // Lays out the cache in home/zazovuvivi; gives the file that must be left as it was, with
    // its folder, if any.
    std::function<std::string(const std::string& home, const std::string& folder)> Make;
    bool Believed = false;
    bool NeedsRoot = false;
  };
  Fifo = Root + "/fifo.ttf";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const std::string notAFile = Root + "/folder.ttf";
  Folder(notAFile, 0700);
  // `untouched` where the folder is refused: then its cache is neither read nor replaced.
  const auto ownCache = [&](mode_t folderMode, mode_t fileMode, bool untouched = false) {
    return [=, &planted](const std::string& home, const std::string& folder) {
      Folder(folder, folderMode);
      Put(folder + "/font-matches", planted(home, decoyPath), fileMode);
      return untouched ? folder + "/font-matches" : std::string();
    };
  };
  const auto naming = [&](const std::string& path) {
    return [=, &planted](const std::string& home, const std::string& folder) {
      Folder(folder, 0700);
      Put(folder + "/font-matches", planted(home, path), 0600);
      return std::string();
    };
  };
  const Case cases[] = {
      {"the user's own cache", ownCache(0700, 0600), true},
      {"a cache file that is a link",
       [&](const std::string& home, const std::string& folder) {
         Folder(folder, 0700);
         const std::string target = home + "/elsewhere";
         Put(target, planted(home, decoyPath), 0600);
         EXPECT_EQ(::symlink(target.c_str(), (folder + "/font-matches").c_str()), 0);
         return target;
       }},
      {"a cache file another user owns",
       [&](const std::string& home, const std::string& folder) {
         ownCache(0700, 0600)(home, folder);
         EXPECT_EQ(::chown((folder + "/font-matches").c_str(), OtherUser, OtherUser), 0);
         return std::string();
       },
       false, true},
      {"a cache file its group can write", ownCache(0700, 0620)},
      {"a cache file anyone can write", ownCache(0700, 0602)},
      {"a folder another user owns",
       [&](const std::string& home, const std::string& folder) {
         const std::string file = ownCache(0700, 0600, true)(home, folder);
         EXPECT_EQ(::chown(folder.c_str(), OtherUser, OtherUser), 0);
         return file;
       },
       false, true},
      {"a folder its group can write", ownCache(0770, 0600, true)},
      {"a sticky folder anyone can write", ownCache(01777, 0600, true)},
      {"a folder that is a link",
       [&](const std::string& home, const std::string& folder) {
         const std::string file = ownCache(0700, 0600, true)(home, home + "/elsewhere");
         EXPECT_EQ(::symlink((home + "/elsewhere").c_str(), folder.c_str()), 0);
         return file;
       }},
      {"a match naming a FIFO", naming(Fifo)},
      {"a match naming a folder", naming(notAFile)},
  };
  for (int i = 0; const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && ::geteuid() != 0) {
      std::printf("skipped without root: %s\n", c.Name);
      continue;
    }
    const std::string home = Root + "/case" + std::to_string(i++);
    Folder(home, 0700);
    const std::string folder = home + "/zazovuvivi";
    const std::string kept = c.Make(home, folder);
    const std::string keptBytes = kept.empty() ? std::string() : Bytes(kept);
    const std::string keptFolder = fs::path(kept).parent_path();
    const std::set<std::string> entries =
        kept.empty() ? std::set<std::string>() : Entries(keptFolder);
    const FontFile file = MatchIn(home);
    const std::string& expected = c.Believed ? decoyPath : fontconfigs.Path;
    EXPECT_EQ(file.Path, expected);
    EXPECT_TRUE(SameFile(file.Fd, expected));
    if (!kept.empty()) {
      EXPECT_EQ(Bytes(kept), keptBytes) << kept;
      EXPECT_EQ(Entries(keptFolder), entries);
    }
  }
}

}  // namespace
