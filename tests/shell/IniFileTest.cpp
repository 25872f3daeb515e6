// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Errors.h"
#include "platform/shell/IniFile.h"

namespace {

// Runs TIniFile against real files in a temporary folder and compares the results byte by byte.
// The fixture points the class's static settings folder at its own directory, so TIniFile(Name)
// finds the file there. A test then plants bytes with Put, reads or writes through TIniFile, and
// looks at the disk again with Contents and Entries. Tables of cases cover number parsing, reading
// and writing; single tests cover permissions, unusual objects at the file's name, large input and
// two processes writing at once.
const QString Name = QStringLiteral("KRB-PlayByMail.INI");
const QString Section = QStringLiteral("PRINTING_INFORMATION");
// WriteFails compares the exception's text with this exactly. It holds the bare file name without
// the folder, so it has to change together with Name.
const char* const WriteError = "Unable to write to KRB-PlayByMail.INI";

// A settings folder of its own for each test.
class IniFolder : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so no test runs against a folder that
  // was not created. The settings folder is static, which is why the test bodies can simply
  // construct TIniFile(Name).
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    TIniFile::SetSettingsFolder(Dir.path());
  }
  // The static folder setting outlives the fixture, while Dir is deleted with it. Without this
  // call the next test in the process would begin with a path to a removed folder.
  void TearDown() override { TIniFile::SetSettingsFolder(QString()); }

  QString FilePath() const { return Dir.filePath(Name); }
  // The POSIX calls (chmod, lstat, symlink, mkfifo) take a byte path, so the name is encoded the
  // way QFile encodes it.
  QByteArray Path8() const { return QFile::encodeName(FilePath()); }
  // Replaces the whole file. The QFile closes when the function returns, so the bytes are on disk
  // before a TIniFile looks at them. A failed assertion ends only this function and marks the test
  // as failed; the caller goes on.
  void Put(const QByteArray& bytes) const {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A file that cannot be opened gives nullopt and an empty one gives an empty array, so tests can
  // tell a missing file from one without content.
  std::optional<QByteArray> Contents() const {
    QFile f(FilePath());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
  }
  // Temporary files left behind would pile up in the shared folder.
  QStringList Entries() const {
    // Hidden brings in dot files, and System brings in FIFOs and broken links, which entryList
    // leaves out by default.
    return QDir(Dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  // Deletes the folder and its contents on destruction, so tests that take permissions away must
  // give them back first.
  QTemporaryDir Dir;
};

// ---- whole numbers ----

struct NumberCase {
  const char* Text;
  // nullopt means the text is no whole number at all, which is kept apart from a valid 0.
  std::optional<int32_t> Value;
};

// Hexadecimal takes one to eight digits as a bit pattern, so $FFFFFFFF is -1. Digits are counted,
// not just the value: 0x00000064 is 100, but $000000064 has nine digits and is refused. Decimal
// must fit 32 bits: 2147483648 is refused, where ReadNumber for reports would wrap it. A sign goes
// only with decimal digits, and a stray character anywhere refuses the whole text.
const NumberCase NumberCases[] = {
    {"100", 100},
    {"-1", -1},
    {"-8", -8},
    {"+5", 5},
    {"0", 0},
    {"-0", 0},
    {"007", 7},
    {"0x64", 100},
    {"0X64", 100},
    {"$64", 100},
    {"x64", 100},
    {"X6a", 106},
    {"0x80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"x7fffffff", INT32_MAX},
    {"0x00000064", 100},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"0x123456789", std::nullopt},
    {"$000000064", std::nullopt},
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"100abc", std::nullopt},
    {"1 0", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},  // two characters: not hexadecimal, and no decimal either
    {"0xg", std::nullopt},
    {"-0x10", std::nullopt},
    {"-$10", std::nullopt},
    {"0x-1", std::nullopt},
    {"1.5", std::nullopt},
    {"\xd9\xa3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
};

// Needs no folder, because IniWholeNumber works on a string alone.
class WholeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumber, ReadsAsTheRuleSays) {
  // Decoding as UTF-8 turns the two bytes of the Arabic-Indic digit into one character. That
  // character counts as a digit in Unicode, so the case shows that only ASCII digits are accepted.
  EXPECT_EQ(IniWholeNumber(QString::fromUtf8(GetParam().Text)), GetParam().Value)
      << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(IniFile, WholeNumber, ::testing::ValuesIn(NumberCases));

// ---- reading ----

struct ReadCase {
  const char* Name;
  std::optional<QByteArray> File;  // nullopt: no file at all
  const char* Ident;
  std::optional<QString> Value;  // nullopt: the default
};

const QByteArray Bom = "\xef\xbb\xbf";

// Section and key names match in either letter case, and the first matching key wins. One pair of
// equal quotes around a value is dropped; a single quote character is not a pair and stays. Blanks
// around names and values go, but an empty value is still a value and not the default. Values are
// cut at 2047 characters: 3000 letters come back as 2047, while exactly 2047 come back whole.
// Bytes that are not valid UTF-8 in another section do not disturb the lookup.
const ReadCase ReadCases[] = {
    {"NoFile", std::nullopt, "PrevFilename", std::nullopt},
    {"EmptyFile", QByteArray(""), "PrevFilename", std::nullopt},
    {"NoSection", QByteArray("[OTHER]\r\nPrevFilename=/x\r\n"), "PrevFilename", std::nullopt},
    {"NoKey", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=100\r\n"), "StartYPos", std::nullopt},
    {"Plain", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/home/a/t.txt\r\n"),
     "PrevFilename", QString("/home/a/t.txt")},
    {"OtherLetterCase", QByteArray("[printing_Information]\r\nPREVFILENAME=/x\r\n"), "PrevFilename",
     QString("/x")},
    {"LineFeedsOnly", QByteArray("[A]\nk=1\n[PRINTING_INFORMATION]\nStartXPos=7\n"), "StartXPos",
     QString("7")},
    {"LastLineWithoutEnd", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=7"), "StartXPos",
     QString("7")},
    {"EmptyValueIsNotTheDefault", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=\r\n"),
     "PrevFilename", QString("")},
    {"DoubleQuotesDropped", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=\"/a b\"\r\n"),
     "PrevFilename", QString("/a b")},
    {"SingleQuotesDropped", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename='/a b'\r\n"),
     "PrevFilename", QString("/a b")},
    {"UnbalancedQuoteKept", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=\"/a b\r\n"),
     "PrevFilename", QString("\"/a b")},
    {"MixedQuotesKept", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename='/a b\"\r\n"),
     "PrevFilename", QString("'/a b\"")},
    {"LoneQuoteKept", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=\"\r\n"), "PrevFilename",
     QString("\"")},
    {"QuotedNumber", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=\"12\"\r\n"), "StartXPos",
     QString("12")},
    {"BlanksAroundNameAndValue",
     QByteArray("  [ PRINTING_INFORMATION ]  \r\n StartXPos =  12 \t\r\n"), "StartXPos",
     QString("12")},
    {"FirstOfTwoKeys", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=1\r\nStartXPos=2\r\n"),
     "StartXPos", QString("1")},
    {"KeyOnlyInAnotherSection",
     QByteArray("[PRINTING_INFORMATION]\r\nStartYPos=1\r\n[OTHER]\r\nStartXPos=2\r\n"), "StartXPos",
     std::nullopt},
    {"KeyBeforeAnySection", QByteArray("StartXPos=2\r\n[PRINTING_INFORMATION]\r\n"), "StartXPos",
     std::nullopt},
    {"CommentedOut", QByteArray("[PRINTING_INFORMATION]\r\n;StartXPos=2\r\n"), "StartXPos",
     std::nullopt},
    {"EqualsInValue", QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/a=b\r\n"), "PrevFilename",
     QString("/a=b")},
    {"Utf8Value",
     QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/home/j\xc3\xbcrgen/\xe2\x82\xac.txt\r\n"),
     "PrevFilename", QString::fromUtf8("/home/j\xc3\xbcrgen/\xe2\x82\xac.txt")},
    {"InvalidUtf8Elsewhere",
     QByteArray("[X]\r\nk=\xff\xfe\x80\r\n[PRINTING_INFORMATION]\r\nStartXPos=3\r\n"), "StartXPos",
     QString("3")},
    {"LongValueCutTo2047", "[PRINTING_INFORMATION]\r\nPrevFilename=" + QByteArray(3000, 'a'),
     "PrevFilename", QString(2047, u'a')},
    {"Exactly2047Kept", "[PRINTING_INFORMATION]\r\nPrevFilename=" + QByteArray(2047, 'b'),
     "PrevFilename", QString(2047, u'b')},
};

// Takes WithParamInterface instead of TestWithParam, because IniFolder already derives from
// testing::Test and a second copy of that base would make the class ambiguous.
class ReadTest : public IniFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ReadsTheValueOrTheDefault) {
  const ReadCase& c = GetParam();
  // With nullopt nothing is written, so the reader meets a folder without the file.
  if (c.File) Put(*c.File);
  TIniFile ini(Name);
  // The marker occurs in none of the case files, so getting it back proves that the default was
  // used. An empty string would be confused with a key that has an empty value.
  EXPECT_EQ(ini.ReadString(Section, c.Ident, "<default>"), c.Value.value_or("<default>"));
  // For the cases without a file both sides must be nullopt, so this also catches a reader that
  // creates the file.
  EXPECT_EQ(Contents(), c.File) << "reading changed the file";
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(IniFile, ReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct IntegerCase {
  const char* Name;
  std::optional<QByteArray> File;
  // Expected StartXPos and StartYPos, each read with -1 as the default.
  int32_t X, Y;
};

// The two keys are judged separately: letters in StartXPos give -1 while StartYPos still reads as
// 5. Hexadecimal is a bit pattern, so 0xFFFFFFF8 is -8. Since -1 is both the default and a
// possible stored coordinate, this table cannot tell those two apart; the test with 42 and 43
// below shows that the default comes from the caller.
const IntegerCase IntegerCases[] = {
    {"NoFile", std::nullopt, -1, -1},
    {"OneCoordinateMissing", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=100\r\n"), 100, -1},
    {"MinusOneAndTwoHundred",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-1\r\nStartYPos=200\r\n"), -1, 200},
    {"MinusEight", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=-8\r\nStartYPos=-8\r\n"), -8,
     -8},
    {"Letters", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=abc\r\nStartYPos=5\r\n"), -1, 5},
    {"Hexadecimal", QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=0x64\r\nStartYPos=$64\r\n"),
     100, 100},
    {"HighBitPattern",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=x80000000\r\nStartYPos=0xFFFFFFF8\r\n"),
     INT32_MIN, -8},
    {"DecimalOutOfRange",
     QByteArray("[PRINTING_INFORMATION]\r\nStartXPos=2147483648\r\nStartYPos=\r\n"), -1, -1},
};

class ReadIntegerTest : public IniFolder, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ReadIntegerTest, ReadsCoordinates) {
  const IntegerCase& c = GetParam();
  if (c.File) Put(*c.File);
  TIniFile ini(Name);
  EXPECT_EQ(ini.ReadInteger(Section, "StartXPos", -1), c.X);
  EXPECT_EQ(ini.ReadInteger(Section, "StartYPos", -1), c.Y);
}

INSTANTIATE_TEST_SUITE_P(IniFile, ReadIntegerTest, ::testing::ValuesIn(IntegerCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IniFolder, NotANumberGivesTheCallersDefault) {
  Put("[PRINTING_INFORMATION]\r\nStartXPos=abc\r\n");
  TIniFile ini(Name);
  // The first key is present but unreadable and the second is absent. Two different defaults show
  // that both paths return the caller's own number and not a fixed one.
  EXPECT_EQ(ini.ReadInteger(Section, "StartXPos", 42), 42);
  EXPECT_EQ(ini.ReadInteger(Section, "StartYPos", 43), 43);
}

// ---- writing ----

struct Write {
  const char* Ident;
  QString Value;
};

struct WriteCase {
  const char* Name;
  // nullopt starts the case without a file, so the first write has to create it.
  std::optional<QByteArray> Before;
  // Carried out in this order on one TIniFile, without BeginUpdate. The order decides the order of
  // new keys in the file.
  std::vector<Write> Writes;
  QByteArray After;
};

// Untouched lines keep their bytes and line ends, even invalid UTF-8. A rewritten key stays in
// place with its old line end but takes the caller's spelling: startxpos=1 becomes StartXPos=5.
// New lines end in CR LF, also in a file that uses LF. A new key goes after its section's last
// line that is not blank, so the blank lines before the next section stay there. With two sections
// of the same name only the first is used, even if the second has the key. A value ends at its
// first CR or LF.
const WriteCase WriteCases[] = {
    {"FirstClose",
     std::nullopt,
     {{"PrevFilename", "/home/a/turn 12.txt"}, {"StartXPos", "312"}, {"StartYPos", "-8"}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=/home/a/turn 12.txt\r\nStartXPos=312\r\n"
     "StartYPos=-8\r\n"},
    {"EmptyPathKeepsTheKey",
     QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/old\r\n"),
     {{"PrevFilename", ""}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=\r\n"},
    {"RewrittenWhereItStands",
     QByteArray("; mine\r\n[PRINTING_INFORMATION]\r\nStartXPos=1\r\nPrevFilename=/old\r\n"
                "StartYPos=2\r\n"),
     {{"PrevFilename", "/new"}},
     "; mine\r\n[PRINTING_INFORMATION]\r\nStartXPos=1\r\nPrevFilename=/new\r\nStartYPos=2\r\n"},
    {"OtherLetterCaseRewritten",
     QByteArray("[printing_information]\nstartxpos=1\n"),
     {{"StartXPos", "5"}},
     "[printing_information]\nStartXPos=5\n"},
    {"NewKeyAtEndOfItsSection",
     QByteArray("[A]\r\na=1\r\n\r\n[PRINTING_INFORMATION]\r\nPrevFilename=/p\r\n; note\r\n\r\n"
                "[Z]\r\nz=\xff\xfe\r\n"),
     {{"StartXPos", "10"}},
     "[A]\r\na=1\r\n\r\n[PRINTING_INFORMATION]\r\nPrevFilename=/p\r\n; note\r\nStartXPos=10\r\n"
     "\r\n[Z]\r\nz=\xff\xfe\r\n"},
    {"NewKeyInSectionAtEndWithoutLineEnd",
     QByteArray("[PRINTING_INFORMATION]\r\nPrevFilename=/p"),
     {{"StartXPos", "10"}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=/p\r\nStartXPos=10\r\n"},
    {"NewKeyInEmptySectionFollowedByAnother",
     QByteArray("[PRINTING_INFORMATION]\n[Z]\nz=1\n"),
     {{"StartXPos", "10"}},
     "[PRINTING_INFORMATION]\nStartXPos=10\r\n[Z]\nz=1\n"},
    {"NewSectionAtEndOfFile",
     QByteArray("[Other]\r\nStartXPos=9\r\n"),
     {{"StartXPos", "10"}},
     "[Other]\r\nStartXPos=9\r\n[PRINTING_INFORMATION]\r\nStartXPos=10\r\n"},
    {"NewSectionAfterLastLineWithoutEnd",
     QByteArray("[Other]\r\nk=v"),
     {{"StartXPos", "10"}},
     "[Other]\r\nk=v\r\n[PRINTING_INFORMATION]\r\nStartXPos=10\r\n"},
    {"OnlyTheFirstSectionOfTheName",
     QByteArray(
         "[PRINTING_INFORMATION]\r\na=1\r\n[X]\r\n[PRINTING_INFORMATION]\r\nStartXPos=1\r\n"),
     {{"StartXPos", "2"}},
     "[PRINTING_INFORMATION]\r\na=1\r\nStartXPos=2\r\n[X]\r\n[PRINTING_INFORMATION]\r\n"
     "StartXPos=1\r\n"},
    {"Utf8Stored",
     std::nullopt,
     {{"PrevFilename", QString::fromUtf8("/j\xc3\xbcrgen/\xe2\x82\xac")}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=/j\xc3\xbcrgen/\xe2\x82\xac\r\n"},
    {"LineBreakCannotInjectKeys",
     std::nullopt,
     {{"PrevFilename", "/a\r\nStartXPos=5\r\n[Evil]\nk=1"}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=/a\r\n"},
    {"LoneCarriageReturnCut",
     std::nullopt,
     {{"PrevFilename", "/a\rStartXPos=5"}},
     "[PRINTING_INFORMATION]\r\nPrevFilename=/a\r\n"},
};

class WriteTest : public IniFolder, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, GivesTheFileBytes) {
  const WriteCase& c = GetParam();
  if (c.Before) Put(*c.Before);
  {
    // The object is gone before the bytes are compared, so anything its destructor might do to the
    // file is part of the result.
    TIniFile ini(Name);
    for (const Write& w : c.Writes) ini.WriteString(Section, w.Ident, w.Value);
  }
  EXPECT_EQ(Contents(), c.After);
  // The settings file has to be the only entry, so a leftover temporary or lock file fails the
  // case.
  EXPECT_EQ(Entries(), QStringList{Name});
}

INSTANTIATE_TEST_SUITE_P(IniFile, WriteTest, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Reads through the object that wrote, so it must see its own changes. INT32_MIN is worth a round
// trip because its magnitude, 2147483648, does not fit a signed 32-bit number and code that parses
// the digits before applying the sign would overflow. The default 0 differs from both stored
// numbers, so a lost key would show.
TEST_F(IniFolder, WrittenValuesReadBack) {
  TIniFile ini(Name);
  ini.WriteInteger(Section, "StartXPos", INT32_MIN);
  ini.WriteInteger(Section, "StartYPos", -1);
  ini.WriteString(Section, "PrevFilename", "/a\nStartYPos=7");
  EXPECT_EQ(ini.ReadInteger(Section, "StartXPos", 0), INT32_MIN);
  EXPECT_EQ(ini.ReadInteger(Section, "StartYPos", 0), -1);
  EXPECT_EQ(ini.ReadString(Section, "PrevFilename", ""), "/a");
}

TEST_F(IniFolder, FileAndTheFoldersMadeForItAreTheUsersOwn) {
  const QString folder = Dir.filePath("config/zazovuvivi");
  TIniFile::SetSettingsFolder(folder);
  // With the mask cleared, the mode bits on disk are the ones the code asked for. Under a mask of
  // 077 even a file created with 0666 would come out as 0600 and the check would prove nothing.
  const mode_t old = ::umask(0);
  TIniFile(Name).WriteString(Section, "StartXPos", "1");
  ::umask(old);
  struct stat st;
  const QByteArray file = QFile::encodeName(folder + "/" + Name);
  // lstat describes the entry itself, so a symbolic link at this name would not pass for a regular
  // file.
  ASSERT_EQ(::lstat(file.constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The mask 07777 covers the set-user-ID, set-group-ID and sticky bits too, so none of them may
  // be set either.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Neither folder existed before the write, so both levels were made by it and both must be
  // closed to other users.
  for (const QString& made : {folder, Dir.filePath("config")}) {
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made.toStdString();
  }
}

// ---- failures and things planted at the name ----

// Permissions bind no superuser, so a suite run as root tries these writes as an ordinary user in
// a child process. The check returns 0 when all went as expected.
int AsOrdinaryUser(const std::function<int()>& check) {
  // Without root rights the permission bits already apply, so the check runs directly in this
  // process.
  if (::geteuid() != 0) return check();
  // The child gets a copy of the memory, so the check can use its captures and the static settings
  // folder. Failed gtest assertions in the child would not reach the parent; only the exit code
  // does, which is why checks return a number.
  const pid_t child = ::fork();
  // The codes 100 to 102 report trouble with the helper itself and stay clear of the 0 to 3 that
  // the checks return.
  if (child < 0) return 100;
  if (child == 0) {
    // The group has to go first, because after setuid the process no longer has the right to
    // change it. Leaving through ::_exit keeps the child from returning into the test, where the
    // fixture's destructor would delete the folder the parent still uses.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(101);
    ::_exit(check());
  }
  int status = 0;
  // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is
  // reported as 102.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 102;
  return WEXITSTATUS(status);
}

// 0: the write failed with the right text; 1: it did not fail; 2: wrong text.
int WriteFails(const std::function<void()>& write) {
  try {
    // Only EIniFileException counts as the expected failure; an exception of another type passes
    // through to the caller.
    write();
  } catch (const EIniFileException& e) {
    return std::string(e.what()) == WriteError ? 0 : 2;
  }
  return 1;
}

TEST_F(IniFolder, ReadOnlyFolderFailsAndLeavesTheFile) {
  const QByteArray before = "[Other]\r\nk=v\r\n[PRINTING_INFORMATION]\r\nStartXPos=1\r\n";
  Put(before);
  // Mode 0555 forbids creating, renaming or deleting entries, yet still lets the other user of the
  // child process enter the folder and reach the file.
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0555), 0);
  const int outcome = AsOrdinaryUser([] {
    TIniFile ini(Name);
    // Proves that the later failure comes from writing and not from a file that could not be read
    // in the first place.
    if (ini.ReadInteger(Section, "StartXPos", -1) != 1) return 3;  // the file must be readable
    // The first write that throws ends the lambda, so the second is tried only if the first went
    // through. Either way a single exception gives 0.
    return WriteFails([&] {
      ini.WriteString(Section, "PrevFilename", "/new");
      ini.WriteInteger(Section, "StartXPos", 5);
    });
  });
  ::chmod(QFile::encodeName(Dir.path()).constData(), 0700);
  // The folder's mode is restored before the first expectation, so the folder can be removed even
  // when one fails.
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Entries(), QStringList{Name});
}

TEST_F(IniFolder, FolderThatCannotBeMadeFails) {
  // A file stands where the folder should be.
  Put("not a folder");
  // The path runs through a regular file, so no folder can be created below it, whatever rights
  // the user has. This holds for root as well, so no child process is needed.
  TIniFile::SetSettingsFolder(FilePath() + "/zazovuvivi");
  EXPECT_EQ(WriteFails([] { TIniFile(Name).WriteInteger(Section, "StartXPos", 5); }), 0);
}

// Asks only for the path and touches no file, so it does without the fixture. It changes the
// environment of the whole process and has to put it back for the tests that follow.
TEST(IniSettingsFolder, UsersConfigurationFolder) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/player");
  // An absolute XDG_CONFIG_HOME is used as it is. An empty or relative one falls back to .config
  // below HOME, which is set to a fixed value so that the expected paths do not depend on the
  // machine.
  const std::pair<const char*, QString> cases[] = {
      {"/home/player/cfg", "/home/player/cfg/zazovuvivi"},
      {"", "/home/player/.config/zazovuvivi"},
      {"relative/cfg", "/home/player/.config/zazovuvivi"},  // not absolute: ignored
  };
  for (const auto& [config, expected] : cases) {
    qputenv("XDG_CONFIG_HOME", config);
    EXPECT_EQ(TIniFile::UserSettingsFolder(), expected) << config;
  }
  qputenv("XDG_CONFIG_HOME", saved);
  qputenv("HOME", savedHome);
  // qgetenv returns a null array for a variable that was not set, and qputenv would turn that into
  // a set but empty one. Removing it restores the original state.
  if (saved.isNull()) qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(IniFolder, UnreadableFileIsNotReplaced) {
  const QByteArray before = "[Other]\r\nk=v\r\n";
  Put(before);
  // Everyone may create and rename in the folder, so the writer could put a new file in place of
  // the old one. Only its inability to read the old content may stop it; otherwise the [Other]
  // section would be lost.
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(Path8().constData(), 0), 0);
  const int outcome = AsOrdinaryUser(
      [] { return WriteFails([] { TIniFile(Name).WriteInteger(Section, "StartXPos", 5); }); });
  ::chmod(QFile::encodeName(Dir.path()).constData(), 0700);
  ::chmod(Path8().constData(), 0600);
  EXPECT_EQ(outcome, 0);
  // Works because the file's mode was set back to 0600 above. With mode 0 an ordinary user would
  // get nullopt here.
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Entries(), QStringList{Name});
}

TEST_F(IniFolder, PlantedSymbolicLinkIsReplacedNotFollowed) {
  const QString target = Dir.filePath("target");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PRINTING_INFORMATION]\r\nStartXPos=77\r\n");
  }
  // The link text is relative and resolves inside the test folder, so following it would really
  // reach the file holding 77.
  ASSERT_EQ(::symlink("target", Path8().constData()), 0);
  TIniFile ini(Name);
  // The default comes back although the target has 77, so the reader treats the link as no file.
  EXPECT_EQ(ini.ReadInteger(Section, "StartXPos", -1), -1);
  ini.WriteInteger(Section, "StartXPos", 5);

  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  // The target must be unchanged, which shows that the write did not go through the link.
  EXPECT_EQ(t.readAll(), "[PRINTING_INFORMATION]\r\nStartXPos=77\r\n");
  struct stat st;
  ASSERT_EQ(::lstat(Path8().constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The new file starts from nothing and holds the written key alone; no content was taken over
  // from the target.
  EXPECT_EQ(Contents(), "[PRINTING_INFORMATION]\r\nStartXPos=5\r\n");
}

TEST_F(IniFolder, DirectoryAtTheNameFails) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir(Name));
  TIniFile ini(Name);
  // Reading treats a directory like a missing file and gives the default, while the write below
  // has to report an error because it cannot put a file in the directory's place.
  EXPECT_EQ(ini.ReadString(Section, "PrevFilename", "<none>"), "<none>");
  EXPECT_EQ(WriteFails([&] { ini.WriteString(Section, "PrevFilename", "/x"); }), 0);
  EXPECT_EQ(Entries(), QStringList{Name});
  EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

TEST_F(IniFolder, FifoAtTheNameReadsAsNoFile) {
  // Opening a FIFO for reading normally blocks until some process opens it for writing, and here
  // none does.
  ASSERT_EQ(::mkfifo(Path8().constData(), 0666), 0);
  TIniFile ini(Name);
  EXPECT_EQ(ini.ReadInteger(Section, "StartXPos", -1), -1);  // must not hang
  ini.WriteInteger(Section, "StartXPos", 5);
  // Contents would block as well if the FIFO were still there, so coming back with these bytes
  // shows that the write put a regular file in its place.
  EXPECT_EQ(Contents(), "[PRINTING_INFORMATION]\r\nStartXPos=5\r\n");
}

TEST_F(IniFolder, HugeRandomFileKeepsEveryByte) {
  QByteArray noise(10 * 1024 * 1024, '\0');
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  QRandomGenerator random(5);
  // fillRange counts 32-bit words, not bytes: 10485760 / 4 = 2621440 words fill the array exactly.
  random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  Put(noise);
  TIniFile ini(Name);
  EXPECT_EQ(ini.ReadString(Section, "PrevFilename", "<none>"), "<none>");
  ini.WriteString(Section, "PrevFilename", "/x");
  const std::optional<QByteArray> after = Contents();
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->startsWith(noise));
  EXPECT_TRUE(after->endsWith("[PRINTING_INFORMATION]\r\nPrevFilename=/x\r\n"));
  EXPECT_LE(after->size(), noise.size() + 2 + 42);
  EXPECT_EQ(ini.ReadString(Section, "PrevFilename", ""), "/x");
}

// Two programs closing at the same moment, round after round: each writes its three keys at
// once, and whichever comes last, the file holds all three of its keys and none of the other's.
TEST_F(IniFolder, TwoClosesAtOnceNeverMixTheirKeys) {
  constexpr int Rounds = 150;
  // Bytes in go release the child for one round, and bytes in done tell the parent that the child
  // has finished it.
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const auto closeWindow = [](int round, bool other) {
    // Each writer's number carries the round and its parity tells who wrote it: in round 3 the
    // parent stores 6 and the child 7.
    const int value = round * 2 + int(other);
    TIniFile ini(Name);
    // Holds the three writes together until UpdateFile. Written one by one, the other process
    // could get in between them and leave a mixed file.
    ini.BeginUpdate();
    ini.WriteString(Section, "PrevFilename", other ? "/other" : "/this");
    ini.WriteInteger(Section, "StartXPos", value);
    ini.WriteInteger(Section, "StartYPos", value);
    ini.UpdateFile();
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    for (int round = 0; round < Rounds; ++round) {
      // Waits for the parent's byte before each round. The exit codes 1 to 3 tell a failed read, a
      // failed close and a failed write apart.
      if (::read(go[0], &byte, 1) != 1) ::_exit(1);
      try {
        closeWindow(round, true);
      } catch (...) {
        ::_exit(2);
      }
      if (::write(done[1], &byte, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
  }
  int mixed = 0;
  for (int round = 0; round < Rounds; ++round) {
    const char byte = 'r';
    // Releases the child just before the parent's own close, so the two overlap in time and either
    // may come last.
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    closeWindow(round, false);
    char back;
    // Waits until the child has closed too. Reading earlier could catch the file between the two
    // closes.
    ASSERT_EQ(::read(done[0], &back, 1), 1);
    TIniFile ini(Name);
    const int32_t x = ini.ReadInteger(Section, "StartXPos", -1);
    const int32_t y = ini.ReadInteger(Section, "StartYPos", -1);
    const QString path = ini.ReadString(Section, "PrevFilename", "");
    // Unequal coordinates or a path that does not fit the parity mean mixed keys. A number whose
    // half is not the round means that both closes of this round were lost. A missing file counts
    // as well: x and y are then -1, but the path is empty.
    if (x != y || path != (x % 2 ? "/other" : "/this") || x / 2 != round) ++mixed;
  }
  int status = 0;
  // Both loops run the same number of rounds, so the child ends by itself and needs no signal to
  // stop.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(mixed, 0) << "rounds whose file holds keys of both closes";
  EXPECT_EQ(Entries(), QStringList{Name}) << "the lock file goes with the lock";
}

}  // namespace
