/*
 * Runs the tool's render command through the shell and checks the exit status and the size of the
 * picture written. SetUp makes a blank castle and a blank forest file with the same tool, so a
 * failure there stops the test before its body.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/TColorProfile.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    Folder = fs::temp_directory_path() / ("kronvel-render-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    ASSERT_EQ(Run("new --kind castle -o " + Path("blank.qrx")), 0);
    ASSERT_EQ(Run("new --kind forest -o " + Path("forest.qrx")), 0);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Path(const std::string& name) const { return (Folder / name).string(); }
  static int Run(const std::string& arguments) {
    // The shell splits this line, so file names and values passed in must hold no spaces or shell
    // characters.
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + KRONVEL_MAPTOOL + " " +
                                arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // A tool killed by a signal gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Width and height from the PNG header.
  std::pair<int, int> PngSize(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    // The last number read ends at byte 23, hence the minimum of 24. A missing file reads as empty
    // and gives {0, 0}.
    if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G')
      return {0, 0};
    const auto number = [&](std::size_t at) {
      // PNG stores numbers with the highest byte first: 0, 0, 3, 72 is 3 * 256 + 72 = 840.
      return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    return {number(16), number(20)};
  }
  fs::path Folder;
};

TEST_F(RenderCommandTest, PaintsTheWholeGridAtTheCellSize) {
  EXPECT_EQ(Run("render --kind castle " + Path("blank.qrx") + " -o " + Path("a.png")), 0);
  EXPECT_EQ(PngSize("a.png"), std::make_pair(840, 840));
  EXPECT_EQ(Run("render --kind castle --map 3 --level 9 --cell-size 12 --visits --profile " +
                ProfileHex(DefaultProfile) + " " + Path("blank.qrx") + " -o " + Path("b.png")),
            0);
  // 504 / 12 is 42 cells a side, so the 840 above means 20 pixels a cell by default.
  EXPECT_EQ(PngSize("b.png"), std::make_pair(504, 504));
}

TEST_F(RenderCommandTest, RefusesBadInputWithoutWriting) {
  // A file that cannot be used gives 1, a bad option value 2. Level 9 is accepted above, so 10 is
  // the first one refused.
  const struct {
    std::string Arguments;
    int Status;
  } cases[] = {
      {"render --kind castle " + Path("forest.qrx"), 1},  // the other layout
      {"render --kind castle " + Path("missing.qrx"), 1},
      {"render --kind castle --cell-size 9 " + Path("blank.qrx"), 2},
      {"render --kind castle --level 10 " + Path("blank.qrx"), 2},
      {"render --kind castle --profile 00FF " + Path("blank.qrx"), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Arguments + " -o " + Path("out.png")), c.Status) << c.Arguments;
    EXPECT_FALSE(fs::exists(Path("out.png"))) << c.Arguments;
  }
}

}  // namespace
}  // namespace kronvel
