/*
 * Checks which command lines are answered with a text and exit code 0, and which let the program
 * start. HelpOrVersionAnswer takes the arguments and, optionally, the language folder to name in
 * the help. An empty result means a normal start.
 */
#include "settings/CommandLineHelp.h"

#include <gtest/gtest.h>

namespace kronvel {
namespace {

TEST(CommandLineHelp, HelpAndVersionAnswerAndEverythingElseStartsTheProgram) {
  const std::string version = std::string("kronvel ") + KRONVEL_VERSION + "\n";
  // The first help or version option decides: "--version --help" gives the version. "--settings"
  // takes the next argument as its value, so in "--settings --help -v" the word "--help" is a path
  // and "-v" is what gets answered.
  const struct {
    std::vector<std::string> Arguments;
    std::optional<std::string> Answer;  // "help" for the help text
  } cases[] = {
      {{}, std::nullopt},
      {{"--demo"}, std::nullopt},
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"--demo", "--help"}, "help"},
      {{"--version"}, version},
      {{"-v"}, version},
      {{"--version", "--help"}, version},
      // A settings file may be named like an option.
      {{"--settings", "--help"}, std::nullopt},
      {{"--settings=--help"}, std::nullopt},
      {{"--settings", "--help", "-v"}, version},
      {{"--helpful"}, std::nullopt},
  };
  for (const auto& row : cases) {
    const auto answer = HelpOrVersionAnswer(row.Arguments);
    SCOPED_TRACE(testing::PrintToString(row.Arguments));
    // Must stop the test on a mismatch, because row.Answer is dereferenced below once an answer
    // exists.
    ASSERT_EQ(answer.has_value(), row.Answer.has_value());
    if (!answer)
      continue;
    EXPECT_EQ(answer->ExitCode, 0);
    // Help is checked for its option names alone, so its wording can change freely.
    if (*row.Answer == "help") {
      for (const char* option : {"--demo", "--settings PATH", "--help", "--version"})
        EXPECT_NE(answer->Text.find(option), std::string::npos) << option;
    } else {
      EXPECT_EQ(answer->Text, *row.Answer);
    }
  }
}

TEST(CommandLineHelp, HelpNamesTheLanguageFolderTheProgramReads) {
  const auto help = HelpOrVersionAnswer({"--help"}, "/opt/kronvel/share/kronvel/Lang");
  ASSERT_TRUE(help);
  // The line breaks on both sides require the folder to stand on a line of its own.
  EXPECT_NE(help->Text.find("\nLanguage files: /opt/kronvel/share/kronvel/Lang\n"),
            std::string::npos);
  const auto version = HelpOrVersionAnswer({"--version"}, "/opt/kronvel/share/kronvel/Lang");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->Text.find("Lang"), std::string::npos);
}

}  // namespace
}  // namespace kronvel
