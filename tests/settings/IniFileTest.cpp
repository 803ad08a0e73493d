/*
 * Checks the settings file as text on disk and as values read through TIniFile. Names and values
 * are UTF-8 in the program and Windows-1251 in the file, so tests compare exact bytes wherever the
 * encoding or the line ends matter. A write is expected to change its own line and leave the rest
 * as found, including comments, odd spacing and mixed line ends. Reads fall back to the caller's
 * default instead of failing, while writes report refusal through their result. The last test runs
 * two writers on one file, where neither may lose the other's keys.
 */
#include "settings/TIniFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "TTempFolder.h"
#include "core/CodePage1251.h"

namespace kronvel {
namespace {

using test::TTempFolder;

TEST(IniFile, NamesAreComparedWithoutCase) {
  TTempFolder folder;
  folder.Write("data.ini", Utf8ToCp1251("[Setups]\r\nCellSizeSpin=25\r\n[ColorProfiles]\r\n"
                                        "Ночной=1\r\n"));
  const TIniFile ini(folder.Path("data.ini"));
  struct TCase {
    const char* Section;
    // The Cyrillic cases need case folding beyond ASCII: the file has one capital letter in the
    // name, and the lookups use all capitals and all small letters.
    const char* Key;
  } cases[] = {{"Setups", "CellSizeSpin"},
               {"SETUPS", "cellsizespin"},
               {"setups", "CELLSIZESPIN"},
               {"ColorProfiles", "НОЧНОЙ"},
               {"colorprofiles", "ночной"}};
  for (const TCase& c : cases) {
    EXPECT_TRUE(ini.ValueExists(c.Section, c.Key)) << c.Section << "/" << c.Key;
  }
  EXPECT_EQ(ini.ReadInteger("setups", "CELLSIZESPIN", 0), 25);
}

TEST(IniFile, WriteKeepsEveryOtherLineByteForByte) {
  TTempFolder folder;
  const std::string before =
      "; written by hand\r\n"
      "[Setups]\r\n"
      "  Lang = English  \r\n"
      "CellSizeSpin=20\r\n"
      "\r\n"
      "[Login]\n"
      "Nick=Гость\n"
      "; trailing comment without a line end";
  folder.Write("data.ini", Utf8ToCp1251(before));
  TIniFile ini(folder.Path("data.ini"));

  // The names are given in another case, yet the line must keep the spelling it has in the file;
  // only the value changes.
  ASSERT_TRUE(ini.WriteInteger("SETUPS", "cellsizespin", 33));
  EXPECT_EQ(folder.Read("data.ini"),
            Utf8ToCp1251("; written by hand\r\n[Setups]\r\n  Lang = English  \r\n"
                         "CellSizeSpin=33\r\n\r\n[Login]\nNick=Гость\n"
                         "; trailing comment without a line end"));

  // A new key goes after the section's last line, before the blank line.
  ASSERT_TRUE(ini.WriteBool("Setups", "IsSDI", true));
  EXPECT_EQ(folder.Read("data.ini"),
            Utf8ToCp1251("; written by hand\r\n[Setups]\r\n  Lang = English  \r\n"
                         "CellSizeSpin=33\r\nIsSDI=1\r\n\r\n[Login]\nNick=Гость\n"
                         "; trailing comment without a line end"));

  // A new section goes at the end, after the last line is ended.
  ASSERT_TRUE(ini.WriteString("Proxy", "ProxyPort", "8080"));
  EXPECT_EQ(folder.Read("data.ini"),
            Utf8ToCp1251("; written by hand\r\n[Setups]\r\n  Lang = English  \r\n"
                         "CellSizeSpin=33\r\nIsSDI=1\r\n\r\n[Login]\nNick=Гость\n"
                         "; trailing comment without a line end\r\n[Proxy]\r\nProxyPort=8080\r\n"));
  // The spaces around this value are still in the file after three writes; they are dropped on
  // reading.
  EXPECT_EQ(ini.ReadString("Setups", "Lang", ""), "English");
}

TEST(IniFile, ALeadingByteOrderMarkIsSkippedAndKept) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    std::string Start;
    // Whether the [Login] line is recognised as a header. If stray bytes stand before the bracket
    // it is not, so Nick belongs to no section and the default comes back.
    bool Read;
  } cases[] = {
      {mark, true},                // the whole mark
      {"", true},                  // none
      {mark.substr(0, 2), false},  // two of its bytes only: part of the first line
      {"\r\n" + mark, false},      // not at the start of the file: part of its line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Start));
    TTempFolder folder;
    folder.Write("data.ini", c.Start + "[Login]\r\nNick=Hero\r\n[Setups]\r\nIsSDI=1\r\n");
    TIniFile ini(folder.Path("data.ini"));
    EXPECT_EQ(ini.ReadString("Login", "Nick", "none"), c.Read ? "Hero" : "none");
    // The second header has a clean line of its own, so it is found whatever stands at the start
    // of the file.
    EXPECT_TRUE(ini.ReadBool("Setups", "IsSDI", false));
    ASSERT_TRUE(ini.WriteInteger("Setups", "IsSDI", 0));
    // The leading bytes survive a write in every case, whether they were taken as a mark or as
    // text.
    EXPECT_EQ(folder.Read("data.ini"), c.Start + "[Login]\r\nNick=Hero\r\n[Setups]\r\nIsSDI=0\r\n");
  }
}

TEST(IniFile, ReadsWindows1251WithRussianKeysAndValues) {
  TTempFolder folder;
  // "[Setups]\r\nLang=Русский\r\n[ColorProfiles]\r\nМой профиль=..." as Windows wrote it.
  const std::string bytes =
      "[Setups]\r\nLang=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n[ColorProfiles]\r\n"
      "\xCC\xEE\xE9 \xEF\xF0\xEE\xF4\xE8\xEB\xFC=AB\r\n";
  folder.Write("data.ini", bytes);
  TIniFile ini(folder.Path("data.ini"));
  EXPECT_EQ(ini.ReadString("Setups", "Lang", ""), "Русский");
  EXPECT_EQ(ini.ReadSection("ColorProfiles"), std::vector<std::string>{"Мой профиль"});

  ASSERT_TRUE(ini.WriteString("Login", "Nick", "Тёмный"));
  // The bytes already there are unchanged, and the new section is appended in the same single-byte
  // encoding, not in UTF-8.
  EXPECT_EQ(folder.Read("data.ini"), bytes + "[Login]\r\nNick=\xD2\xB8\xEC\xED\xFB\xE9\r\n");
}

TEST(IniFile, ValuesAreTrimmedAndLoseEnclosingQuotes) {
  TTempFolder folder;
  folder.Write("data.ini",
               "[S]\nA=  spaced\t \nB=\"quoted\"\nC='single'\nD=\"half\nE=\nF = x = y\r\n"
               "no equals sign\n;G=comment\n");
  const TIniFile ini(folder.Path("data.ini"));
  struct TCase {
    const char* Key;
    const char* Value;
  } cases[] = {{"A", "spaced"}, {"B", "quoted"}, {"C", "single"},
               {"D", "\"half"}, {"E", ""},       {"F", "x = y"}};
  for (const TCase& c : cases)
    EXPECT_EQ(ini.ReadString("S", c.Key, "?"), c.Value) << c.Key;
  // A line starting with a semicolon is a comment even if it has the shape of a key.
  EXPECT_EQ(ini.ReadString("S", ";G", "absent"), "absent");
  // E is listed although its value is empty; the line without an equals sign is not a key and is
  // left out.
  EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}

TEST(IniFile, FirstSectionAndFirstKeyOfANameCount) {
  TTempFolder folder;
  folder.Write("data.ini", "[S]\nK=1\nK=2\n[s]\nK=3\nL=4\n");
  TIniFile ini(folder.Path("data.ini"));
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
  // L stands only in the second section of that name, which is not searched, so the default comes
  // back.
  EXPECT_EQ(ini.ReadInteger("S", "L", 0), 0);
  ASSERT_TRUE(ini.WriteInteger("S", "K", 9));
  // The write goes to the same line a read would use. Changing a later duplicate would leave the
  // old value in force.
  EXPECT_EQ(folder.Read("data.ini"), "[S]\nK=9\nK=2\n[s]\nK=3\nL=4\n");
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TTempFolder folder;
  const TIniFile none(folder.Path("absent.ini"));
  // The default is returned as given, without a trip through the file's encoding.
  EXPECT_EQ(none.ReadString("Setups", "Lang", "Русский"), "Русский");
  EXPECT_EQ(none.ReadInteger("Setups", "CellSizeSpin", 20), 20);
  EXPECT_FALSE(none.SectionExists("Setups"));
  folder.Write("data.ini", "[Setups]\nLang=English\n");
  const TIniFile ini(folder.Path("data.ini"));
  EXPECT_EQ(ini.ReadString("Login", "Nick", "x"), "x");
  EXPECT_EQ(ini.ReadString("Setups", "Nick", "y"), "y");
}

TEST(IniFile, IntegerAndBoolEncodings) {
  TTempFolder folder;
  folder.Write("data.ini",
               "[S]\nNumber=-42\nPlus=+7\nWord=abc\nTrailing=12x\nHuge=99999999999\n"
               "True=1\nTwo=2\nZero=0\nText=yes\n");
  const TIniFile ini(folder.Path("data.ini"));
  struct TIntegerCase {
    const char* Key;
    // A number has to fill the whole value and fit an int: 12x is not read as 12, and 99999999999
    // is above 2147483647, so both give the default 5.
    int Value;
  } integers[] = {{"Number", -42}, {"Plus", 7}, {"Word", 5}, {"Trailing", 5}, {"Huge", 5}};
  for (const auto& c : integers)
    EXPECT_EQ(ini.ReadInteger("S", c.Key, 5), c.Value) << c.Key;
  struct TBoolCase {
    const char* Key;
    bool Default;
    // Any number other than zero is true. Text that is no number gives the default, which is why
    // that key is tried with both defaults.
    bool Value;
  } bools[] = {{"True", false, true},
               {"Two", false, true},
               {"Zero", true, false},
               {"Text", true, true},
               {"Text", false, false}};
  for (const auto& c : bools)
    EXPECT_EQ(ini.ReadBool("S", c.Key, c.Default), c.Value) << c.Key;
}

TEST(IniFile, BinaryValuesAreUpperCaseHexAndReadInEitherCase) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  ASSERT_TRUE(ini.WriteBinary("Login", "Psw", {0x00, 0xAB, 0x7F}));
  EXPECT_EQ(ini.ReadString("Login", "Psw", ""), "00AB7F");
  // The file is replaced behind the object's back, and the reads below must see the new content.
  folder.Write("data.ini", "[L]\nLower=0aff\nOdd=ABC\nBad=ZZ\nEmpty=\n");
  EXPECT_EQ(ini.ReadBinary("L", "Lower"), (std::vector<std::uint8_t>{0x0A, 0xFF}));
  EXPECT_FALSE(ini.ReadBinary("L", "Odd"));
  EXPECT_FALSE(ini.ReadBinary("L", "Bad"));
  EXPECT_FALSE(ini.ReadBinary("L", "Absent"));
  // An empty value is a valid block of no bytes, unlike an absent key or bad hex, which give no
  // value at all.
  EXPECT_EQ(ini.ReadBinary("L", "Empty"), std::vector<std::uint8_t>());
}

TEST(IniFile, NamesThatCannotReadBackAreRefusedAndLineBreaksInValuesFlattened) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  // Written out, such a name would come back as something else: a=b would read as key a, ;x as a
  // comment, and a line break would split the entry in two.
  for (const char* key : {"a=b", "", " padded", "[x]", ";x", "two\nlines"}) {
    EXPECT_FALSE(ini.WriteString("ColorProfiles", key, "1")) << key;
  }
  ASSERT_TRUE(ini.WriteString("Login", "Nick", "a\r\n[Login]\r\nPsw=00"));
  // Each carriage return and each line feed becomes one space, so a pair leaves two. Otherwise the
  // value could add a section and a Psw key of its own.
  EXPECT_EQ(ini.ReadString("Login", "Nick", ""), "a  [Login]  Psw=00");
  EXPECT_FALSE(ini.ValueExists("Login", "Psw"));
}

TEST(IniFile, ValuesReadBackAsTheyWereWritten) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  // Stored bare, these would be changed by the trimming and quote removal done on reading, so the
  // writer has to protect them.
  for (const char* value : {" lead", "trail ", "\"quoted\"", "'single'", "a\"b\"", "\"", "plain"}) {
    ASSERT_TRUE(ini.WriteString("Login", "Nick", value));
    EXPECT_EQ(ini.ReadString("Login", "Nick", ""), value);
  }
  // Each write replaced the one before, and a value that needs no protection is stored without
  // quotes.
  EXPECT_EQ(folder.Read("data.ini"), "[Login]\r\nNick=plain\r\n");
}

TEST(IniFile, DeleteKeyAndEraseSectionTouchNothingElse) {
  TTempFolder folder;
  folder.Write("data.ini", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
  TIniFile ini(folder.Path("data.ini"));
  // Both names are given in the other case; deletion matches them as lookups do.
  ASSERT_TRUE(ini.DeleteKey("a", "X"));
  ASSERT_TRUE(ini.EraseSection("b"));
  EXPECT_EQ(folder.Read("data.ini"), "[A]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST(IniFile, AFileThatCannotBeReadIsNotOverwritten) {
  TTempFolder folder;
  const std::string path = folder.Path("data.ini");
  std::filesystem::create_directory(path);  // a folder where the file should be
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Setups", "Lang", "default"), "default");
  // Content that cannot be read must not be taken for an empty file, or the write would replace
  // settings that are still there.
  EXPECT_FALSE(ini.WriteString("Setups", "Lang", "English"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(IniFile, WritingCreatesTheFileAndItsFolderWithWindowsLineEnds) {
  TTempFolder folder;
  // Neither config nor kronvel exists yet; the first write has to create both.
  TIniFile ini(folder.Path("config/kronvel/data.ini"));
  ASSERT_TRUE(ini.WriteString("Setups", "Lang", "Русский"));
  ASSERT_TRUE(ini.WriteInteger("Setups", "CellSizeSpin", 20));
  EXPECT_EQ(folder.Read("config/kronvel/data.ini"),
            Utf8ToCp1251("[Setups]\r\nLang=Русский\r\nCellSizeSpin=20\r\n"));
}

// Each writer opens the file on its own, as two programs on one settings
// file do: two threads, and two processes.
TEST(IniFile, ConcurrentWritersKeepEachOthersKeys) {
  // Enough writes for the two writers to overlap many times. The config folder is absent as well,
  // so they may also meet while creating it.
  constexpr int kKeysEach = 300;
  // Threads run first and are joined, so the second thread is gone by the time the process forks.
  for (const bool processes : {false, true}) {
    SCOPED_TRACE(processes ? "processes" : "threads");
    TTempFolder folder;
    const std::string path = folder.Path("config/data.ini");
    // The writes refused.
    const auto writer = [&path](const std::string& section) {
      // Each writer has its own object, so any locking has to work through the file and not
      // through shared memory.
      TIniFile ini(path);
      int refused = 0;
      for (int key = 0; key < kKeysEach; ++key)
        refused += ini.WriteInteger(section, "Key" + std::to_string(key), key) ? 0 : 1;
      return refused;
    };
    if (processes) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child leaves here with _exit, so it neither goes on with the test nor runs the exit
      // handlers copied from the parent. Its result travels back as the exit status.
      if (child == 0)
        ::_exit(writer("Second") == 0 ? 0 : 1);
      EXPECT_EQ(writer("First"), 0);
      int status = -1;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      // Written by the second thread and read after join, which orders the two accesses.
      int refused = 0;
      std::thread second([&] { refused = writer("Second"); });
      EXPECT_EQ(writer("First"), 0);
      second.join();
      EXPECT_EQ(refused, 0);
    }
    const TIniFile ini(path);
    for (const char* section : {"First", "Second"}) {
      // A write based on content read before the other writer's change would drop that writer's
      // key, and the count would fall below 300.
      EXPECT_EQ(ini.ReadSection(section).size(), static_cast<std::size_t>(kKeysEach)) << section;
      EXPECT_EQ(ini.ReadInteger(section, "Key299", -1), 299) << section;
    }
  }
}

}  // namespace
}  // namespace kronvel
