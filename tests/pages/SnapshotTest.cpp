/*
 * Checks how snapshot JSON becomes a tree of page documents, from recorded files and from text in
 * the tests. Parsing gives either a snapshot or a message, so success is asserted before the
 * content is used. Absent members become empty values, while members of the wrong type are refused
 * with their path.
 */
#include <gtest/gtest.h>

#include <string>

#include "pages/TPageSnapshot.h"

namespace kronvel {
namespace {

TEST(PageSnapshot, ReadsTheRecordedFrameset) {
  auto snapshot = ReadPageSnapshotFile(KRONVEL_TEST_DATA "/pages/lab_level3_stairs.json");
  ASSERT_TRUE(snapshot) << snapshot.Message();
  EXPECT_FALSE(snapshot->Busy);
  const TPageDocument& top = snapshot->Document;
  ASSERT_EQ(top.Frames.size(), 2u);
  EXPECT_EQ(top.Frames[0].Name, "chat");
  // The page to read is the second frame inside the second top frame, after the chat and game_ref.
  const TPageDocument& noCombat = top.Frames[1].Frames.at(1);
  EXPECT_EQ(noCombat.Name, "no_combat");
  EXPECT_FALSE(noCombat.Error.has_value());
  ASSERT_EQ(noCombat.Tables.size(), 2u);
  EXPECT_EQ(noCombat.Tables[0].Rows[0].Cells.at(1).Text, "Ур3 (12, 7)");
  EXPECT_EQ(noCombat.Tables[1].Rows.size(), 4u);
  EXPECT_EQ(noCombat.Divs.at(1).Id, "picks");
  // The line break inside the division text must survive, since SplitLines cuts at it.
  EXPECT_EQ(noCombat.Divs.at(1).Text, "Лут:\r\n(3) Кристалл");
  EXPECT_EQ(noCombat.Images.at(1).Src, "http://127.0.0.1:8123/img/trap_01.jpg");
}

TEST(PageSnapshot, LeftOutMembersAreEmpty) {
  auto snapshot = ParsePageSnapshot(
      R"({"busy":true,"document":{"error":"denied","frames":[{"url":"u","forms":[{"elements":[{"name":"login","type":"text"}]}]}]}})");
  ASSERT_TRUE(snapshot) << snapshot.Message();
  EXPECT_TRUE(snapshot->Busy);
  // Error is optional: the top document carries one, while the frame below must report none rather
  // than an empty text.
  EXPECT_EQ(snapshot->Document.Error, "denied");
  EXPECT_EQ(snapshot->Document.Url, "");
  const TPageDocument& frame = snapshot->Document.Frames.at(0);
  EXPECT_FALSE(frame.Error.has_value());
  EXPECT_TRUE(frame.Tables.empty());
  EXPECT_EQ(frame.Forms.at(0).Elements.at(0).Name, "login");
}

TEST(PageSnapshot, MalformedSnapshotsAreRefusedWithTheirPlace) {
  struct TCase {
    std::string Json;
    const char* Says;
  };
  std::string deep = R"({"document":)";
  // Counting from 0 up to and including the limit wraps one level too many: a limit of 3 would
  // give four wrappers, with the innermost document at depth 4.
  for (int i = 0; i <= kSnapshotMaxFrameDepth; ++i)
    deep += R"({"frames":[)";
  deep += "{}";
  for (int i = 0; i <= kSnapshotMaxFrameDepth; ++i)
    deep += "]}";
  deep += "}";
  // Each message must contain the expected text; for wrong types that is the path with list
  // indexes, counted from 0. The byte FF can never occur in UTF-8, so that text already fails as
  // JSON.
  const TCase cases[] = {
      {"", "not valid JSON"},
      {R"({"document":{"url":"a"})", "not valid JSON"},
      {"[1,2]", "must be an object"},
      {R"({"busy":false})", "has no document"},
      {R"({"busy":"no","document":{}})", "snapshot.busy"},
      {R"({"document":{"url":5}})", "snapshot.document.url"},
      {R"({"document":{"tables":[{"rows":[{"cells":[{"html":[]}]}]}]}})",
       "snapshot.document.tables[0].rows[0].cells[0].html"},
      {R"({"document":{"divs":{}}})", "snapshot.document.divs: must be a list"},
      {R"({"document":{"images":["x"]}})", "snapshot.document.images[0]"},
      {"{\"document\":{\"url\":\"\xff\"}}", "not valid JSON"},
      {deep, "nested too deeply"},
  };
  for (const TCase& c : cases) {
    auto snapshot = ParsePageSnapshot(c.Json);
    ASSERT_FALSE(snapshot) << c.Json;
    EXPECT_NE(snapshot.Message().find(c.Says), std::string::npos) << snapshot.Message();
  }
}

TEST(PageSnapshot, AFileThatCannotBeReadIsNamed) {
  auto snapshot = ReadPageSnapshotFile(KRONVEL_TEST_DATA "/pages/no_such_snapshot.json");
  ASSERT_FALSE(snapshot);
  EXPECT_NE(snapshot.Message().find("no_such_snapshot.json"), std::string::npos);
}

}  // namespace
}  // namespace kronvel
