/*
 * Tries the file functions on real files, links, pipes and devices. Tests that touch files get a
 * temporary folder of their own from the fixture, with helpers to list it and to set the age of a
 * file. The save and read tests check the returned status, with its message on refusal, and the
 * save tests also look at what is left on disk, so a save that reported success but replaced a
 * link would fail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "TFifoWatchdog.h"
#include "TTempFolder.h"
#include "core/FileIo.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  // Sorted, because a folder is listed in no fixed order. Hidden files are included, so a leftover
  // temporary file shows up, but the contents of subfolders are not.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Temp.Path("")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sets the file's modification time `seconds` before now.
  void Age(const std::string& name, long long seconds) const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Negative seconds put the time in the future.
    now.tv_sec -= seconds;
    const timespec times[2] = {now, now};
    // A failed assertion leaves this helper alone: the calling test is marked failed but goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, Temp.Path(name).c_str(), times, 0), 0) << name;
  }
  test::TTempFolder Temp;
};

TEST_F(FileIoTest, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  test::TFifoWatchdog pipe(Temp.Path("pipe"));
  ASSERT_TRUE(pipe.Made);
  fs::create_directory(Temp.Path("folder"));
  // The refusal must go by what the link leads to, not by the link being one.
  fs::create_symlink(Temp.Path("pipe"), Temp.Path("link-to-pipe"));
  const struct {
    std::string Path;
    const char* Reason;
  } inputs[] = {
      {Temp.Path("pipe"), "a named pipe"},
      {Temp.Path("link-to-pipe"), "a named pipe"},
      {"/dev/null", "a device"},
      {Temp.Path("folder"), "a folder"},
      {Temp.Path("missing"), "No such file"},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.Path);
    const auto read = ReadWholeFile(input.Path, 1 << 20);
    ASSERT_FALSE(read);
    // The message has to quote the path as the caller gave it, so for the link its own name and
    // not the pipe's.
    EXPECT_NE(read.Message().find("\"" + input.Path + "\""), std::string::npos) << read.Message();
    EXPECT_NE(read.Message().find(input.Reason), std::string::npos) << read.Message();
  }
  EXPECT_FALSE(pipe.Released()) << "a reader waited on the pipe";
  // The counterpart: a link as such is no reason to refuse, as long as it ends at a regular file.
  Temp.Write("map.qrx", "bytes");
  fs::create_symlink(Temp.Path("map.qrx"), Temp.Path("link-to-map"));
  const auto read = ReadWholeFile(Temp.Path("link-to-map"), 1 << 20);
  ASSERT_TRUE(read) << read.Message();
  EXPECT_EQ(std::string(read->begin(), read->end()), "bytes");
}

TEST_F(FileIoTest, SaveThroughALinkReplacesTheFileItNames) {
  fs::create_directory(Temp.Path("maps"));
  Temp.Write("maps/real.qrx", "old");
  fs::create_symlink("maps/real.qrx", Temp.Path("link.qrx"));  // relative to its folder
  fs::create_symlink("link.qrx", Temp.Path("link-to-link.qrx"));
  // The file this link names does not exist yet, though its folder does, so the save has to create
  // it there.
  fs::create_symlink("maps/new.qrx", Temp.Path("dangling.qrx"));
  // Two steps: link-to-link.qrx leads to link.qrx and that to maps/real.qrx, whose content changes
  // while both links stay links.
  ASSERT_TRUE(WriteFileAtomically(Temp.Path("link-to-link.qrx"), std::string("new")));
  ASSERT_TRUE(WriteFileAtomically(Temp.Path("dangling.qrx"), std::string("created")));
  for (const char* link : {"link.qrx", "link-to-link.qrx", "dangling.qrx"})
    EXPECT_TRUE(fs::is_symlink(Temp.Path(link))) << link;
  EXPECT_EQ(Temp.Read("maps/real.qrx"), "new");
  EXPECT_EQ(Temp.Read("maps/new.qrx"), "created");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"dangling.qrx", "link-to-link.qrx", "link.qrx", "maps"}));
}

TEST_F(FileIoTest, EachLinkOfAChainIsReadFromItsOwnFolder) {
  fs::create_directory(Temp.Path("a"));
  fs::create_directory(Temp.Path("b"));
  fs::create_symlink("../b/l2", Temp.Path("a/l1"));
  fs::create_symlink("t", Temp.Path("b/l2"));
  // From a, "../b/l2" leads to b/l2. That one says "t", which counts from b and gives b/t. Read
  // from the folder of the first link it would give a/t, which is why a/t must not exist
  // afterwards.
  ASSERT_TRUE(WriteFileAtomically(Temp.Path("a/l1"), std::string("through two links")));
  EXPECT_EQ(Temp.Read("b/t"), "through two links");
  EXPECT_FALSE(fs::exists(Temp.Path("a/t")));
  EXPECT_TRUE(fs::is_symlink(Temp.Path("a/l1")));
  EXPECT_TRUE(fs::is_symlink(Temp.Path("b/l2")));
}

TEST_F(FileIoTest, SaveOntoADeviceAPipeOrAFolderIsRefused) {
  test::TFifoWatchdog pipe(Temp.Path("pipe"));
  ASSERT_TRUE(pipe.Made);
  fs::create_directory(Temp.Path("folder"));
  // A link, so that a save that replaced the path would replace the link only.
  fs::create_symlink("/dev/null", Temp.Path("null"));
  // In spite of its name this link is no loop: it leads through null to /dev/null, so a device is
  // the reason expected. The next one names itself and fails with the system's error for too many
  // links.
  fs::create_symlink("null", Temp.Path("loop-a"));
  fs::create_symlink("loop-b", Temp.Path("loop-b"));
  const struct {
    const char* Name;
    const char* Reason;
  } targets[] = {{"pipe", "a named pipe"},
                 {"folder", "a folder"},
                 {"null", "a device"},
                 {"loop-a", "a device"},
                 {"loop-b", "Too many levels"}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.Name);
    const TStatus written = WriteFileAtomically(Temp.Path(target.Name), std::string("map"));
    ASSERT_FALSE(written);
    EXPECT_NE(written.Message().find("Cannot create file \"" + Temp.Path(target.Name) + "\""),
              std::string::npos)
        << written.Message();
    EXPECT_NE(written.Message().find(target.Reason), std::string::npos) << written.Message();
  }
  // A refused save must leave its target as it was: the pipe still a pipe, the link still a link,
  // and in the last check no temporary file beside them.
  EXPECT_EQ(fs::status(Temp.Path("pipe")).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(Temp.Path("folder")));
  EXPECT_TRUE(fs::is_symlink(Temp.Path("null")));
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "loop-a", "loop-b", "null", "pipe"}));
}

TEST_F(FileIoTest, ASaveRemovesTheTemporaryFilesAnInterruptedSaveLeft) {
  Temp.Write("map.qrx", "old");
  Temp.Write(".map.qrx.kronvel-a1B2c3", "left by a save that was killed");
  Temp.Write(".map.qrx.kronvel-d4E5f6", "written by a save in progress");
  Temp.Write(".other.qrx.kronvel-a1B2c3", "another file's");
  Temp.Write(".map.qrx.kronvel-a1B2c3d", "not a temporary name");
  // All four are an hour old, so age protects none of them. Of these, just the first should go:
  // the second will be locked, the third belongs to another target, and the fourth has seven
  // characters after the dash instead of six.
  for (const char* name : {".map.qrx.kronvel-a1B2c3", ".map.qrx.kronvel-d4E5f6",
                           ".other.qrx.kronvel-a1B2c3", ".map.qrx.kronvel-a1B2c3d"})
    Age(name, 3600);
  // A flock lock belongs to the open file, not to the process, so it also holds off a second open
  // from this same process, and the test can stand in for another save.
  const int inProgress = ::open(Temp.Path(".map.qrx.kronvel-d4E5f6").c_str(), O_RDONLY);
  ASSERT_GE(inProgress, 0);
  ASSERT_EQ(::flock(inProgress, LOCK_EX), 0);
  ASSERT_TRUE(WriteFileAtomically(Temp.Path("map.qrx"), std::string("new")));
  ::close(inProgress);
  EXPECT_EQ(Temp.Read("map.qrx"), "new");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{".map.qrx.kronvel-a1B2c3d", ".map.qrx.kronvel-d4E5f6",
                                      ".other.qrx.kronvel-a1B2c3", "map.qrx"}));
}

TEST_F(FileIoTest, ATemporaryFileYoungerThanAMinuteIsLeftToTheSaveThatMadeIt) {
  // A save locks its temporary file just after creating it; until then only
  // its age tells it from one an interrupted save left.
  const struct {
    const char* Name;
    long long Age;
    bool Kept;
  } temporaries[] = {{".map.qrx.kronvel-age000", 0, true},
                     {".map.qrx.kronvel-age059", 59, true},
                     {".map.qrx.kronvel-age060", 60, false},
                     {".map.qrx.kronvel-age061", 61, false},
                     {".map.qrx.kronvel-future", -120, false},
                     {".map.qrx.kronvel-far000", -400LL * 365 * 24 * 3600, false}};
  for (const auto& temporary : temporaries) {
    // No lock is taken on these, so the age alone decides.
    Temp.Write(temporary.Name, "unlocked");
    Age(temporary.Name, temporary.Age);
  }
  // There is no map.qrx before this, so the clearing has to happen on a first save too.
  ASSERT_TRUE(WriteFileAtomically(Temp.Path("map.qrx"), std::string("new")));
  for (const auto& temporary : temporaries)
    EXPECT_EQ(fs::exists(Temp.Path(temporary.Name)), temporary.Kept) << temporary.Name;
  EXPECT_EQ(Temp.Read("map.qrx"), "new");
}

// The name must be a dot, the target's full name, ".kronvel-" and exactly six characters; five or
// seven are refused.
TEST(FileIo, TemporaryFileNamesAreRecognisedPerTarget) {
  EXPECT_TRUE(IsTemporaryFileOf(".map.qrx.kronvel-Ab12Cd", "map.qrx"));
  EXPECT_FALSE(IsTemporaryFileOf(".map.qrx.kronvel-Ab12C", "map.qrx"));
  EXPECT_FALSE(IsTemporaryFileOf(".map.qrx.kronvel-Ab12Cde", "map.qrx"));
  // "map.qr" is the beginning of the real target's name, which must not be enough, or saving one
  // file could remove another's.
  EXPECT_FALSE(IsTemporaryFileOf(".map.qrx.kronvel-Ab12Cd", "map.qr"));
  EXPECT_FALSE(IsTemporaryFileOf("map.qrx.kronvel-Ab12Cd", "map.qrx"));
  EXPECT_FALSE(IsTemporaryFileOf("map.qrx.Ab12Cd", "map.qrx"));
}

TEST_F(FileIoTest, SystemFoldersAreThoseOfTheKernelsFileSystems) {
  // With this link, "into-proc/.." is inside /proc, because the link is followed before the step
  // up. Shortening the path as text would give the temporary folder and the wrong answer.
  fs::create_directory_symlink("/proc/self", Temp.Path("into-proc"));
  fs::create_directory_symlink("/dev/shm", Temp.Path("into-shm"));
  fs::create_directory(Temp.Path("devices"));
  // The answer goes by where a path leads, not by its spelling: "/devx" merely begins like "/dev",
  // while "/tmp/../dev" arrives there. In a path through "absent", which does not exist, the step
  // back cancels it, so "absent/../into-shm" still follows the link into /dev/shm.
  const struct {
    std::string Folder;
    bool System;
  } folders[] = {
      {"/proc", true},
      {"/proc/self/fd", true},
      {"/sys/kernel", true},
      {"/dev", true},
      {"/dev/", true},
      {"/dev/shm", true},
      {"/", false},
      {"/devx", false},
      {"/tmp", false},
      {Temp.Path(""), false},
      {Temp.Path("devices"), false},
      {Temp.Path("into-proc"), true},
      {Temp.Path("into-proc") + "/..", true},
      // Folders yet to be made, wherever the path written leads.
      {"/dev/shm/kronvel-absent/maps", true},
      {"//dev/shm/kronvel-absent", true},
      {"/tmp/../dev/kronvel-absent", true},
      {Temp.Path("into-shm/kronvel-absent"), true},
      {Temp.Path("absent/../into-shm/kronvel-absent"), true},
      {Temp.Path("absent/maps"), false},
      {Temp.Path("absent/../../dev"), false},
  };
  for (const auto& folder : folders)
    EXPECT_EQ(IsSystemFolder(folder.Folder), folder.System) << folder.Folder;
}

}  // namespace
}  // namespace kronvel
