/*
 * Exercises the record of a page's frames that is built up from document events. An event names a
 * frame by its index path, empty for the top document, and carries a document id, so that news of
 * a document that is no longer in the frame can be told apart. Each test takes the same finished
 * tree, applies further events and asks which frames remain, whether one is incomplete or being
 * left, or where the move frame is.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "browser/TFrameTree.h"

namespace kronvel {
namespace {

using TState = TFrameTree::TState;

// Creates all the documents first and completes them afterwards, so the tree starts out with
// nothing incomplete. Parents come before their children because a new document drops the frames
// below it: creating {1} after {1, 0} would remove the latter.
TFrameTree GameFrames() {
  TFrameTree tree;
  tree.Apply(TState::Created, {}, "top", "", "http://h/main.php");
  tree.Apply(TState::Created, {0}, "c", "chat", "http://h/chmain.php");
  tree.Apply(TState::Created, {0, 0}, "c0", "x", "http://h/no_combat.php?chat");
  tree.Apply(TState::Created, {1}, "l", "loc", "http://h/loc.php");
  tree.Apply(TState::Created, {1, 0}, "g", "game_ref", "http://h/maze_ref.php");
  tree.Apply(TState::Created, {1, 1}, "n", "no_combat", "http://h/no_combat.php");
  for (const auto& [path, id] : std::vector<std::pair<QList<int>, QString>>{
           {{}, "top"}, {{0}, "c"}, {{0, 0}, "c0"}, {{1}, "l"}, {{1, 0}, "g"}, {{1, 1}, "n"}})
    tree.Apply(TState::Complete, path, id, "", "");
  return tree;
}

TEST(FrameTreeTest, MoveFrameSkipsTheChatFrame) {
  const TFrameTree tree = GameFrames();
  EXPECT_FALSE(tree.AnyIncomplete());
  ASSERT_TRUE(tree.FindMoveFrame().has_value());
  // {0, 0} shows no_combat.php too and comes earlier in index order, but it lies below the chat
  // frame.
  EXPECT_EQ(*tree.FindMoveFrame(), (QList<int>{1, 1}));
}

TEST(FrameTreeTest, ANewDocumentReplacesTheFramesBelowIt) {
  TFrameTree tree = GameFrames();
  tree.Apply(TState::Created, {1}, "l2", "loc", "http://h/elsewhere.php");
  EXPECT_EQ(tree.Find({1, 1}), nullptr);
  EXPECT_FALSE(tree.FindMoveFrame().has_value());
  EXPECT_TRUE(tree.AnyIncomplete());
  // The old document's late farewell leaves its successor alone.
  tree.Apply(TState::Gone, {1}, "l", "", "");
  ASSERT_NE(tree.Find({1}), nullptr);
  EXPECT_EQ(tree.Find({1})->DocumentId, "l2");
  tree.Apply(TState::Complete, {1}, "l2", "", "");
  EXPECT_FALSE(tree.AnyIncomplete());
}

TEST(FrameTreeTest, AFrameBeingLeftIsIncompleteAndAGoneOneIsForgotten) {
  TFrameTree tree = GameFrames();
  tree.Apply(TState::Leaving, {1, 1}, "n", "", "");
  EXPECT_TRUE(tree.AnyIncomplete());
  // Takes back the leaving mark only. Completeness is kept apart from it, which is why g2 still
  // counts as incomplete after the second call below.
  tree.StayAfterLeaving();
  EXPECT_FALSE(tree.AnyIncomplete());
  tree.Apply(TState::Leaving, {1, 1}, "n", "", "");
  tree.Apply(TState::Created, {1, 0}, "g2", "game_ref", "http://h/maze_ref.php");
  tree.StayAfterLeaving();
  EXPECT_TRUE(tree.AnyIncomplete());  // the new document has not completed
  tree.Apply(TState::Complete, {1, 0}, "g2", "", "");
  tree.Apply(TState::Leaving, {1, 1}, "n", "", "");
  // The id matches the document in {1} this time, so the frame goes together with {1, 1} below it,
  // whose leaving mark must not linger.
  tree.Apply(TState::Gone, {1}, "l", "", "");
  EXPECT_EQ(tree.Find({1, 1}), nullptr);
  EXPECT_FALSE(tree.AnyIncomplete());
  tree.Apply(TState::Created, {}, "top2", "", "http://h/other.php");
  EXPECT_EQ(tree.Find({0}), nullptr);
}

TEST(FrameTreeTest, ALeftDocumentThatStaysIsNoLongerBusyAndKeepsItsCompleteness) {
  using namespace std::chrono_literals;
  TFrameTree tree = GameFrames();
  // Times are handed in by the caller, so the steps of 10 and 20 seconds are exact and need no
  // real waiting.
  const TFrameTree::TClock::time_point start{};
  tree.Apply(TState::Leaving, {1, 1}, "n", "", "", start);
  tree.Apply(TState::Stayed, {1, 1}, "other", "", "");  // another document's end
  EXPECT_TRUE(tree.AnyIncomplete());
  tree.Apply(TState::Stayed, {1, 1}, "n", "", "");
  EXPECT_FALSE(tree.AnyIncomplete());

  // A document left before it loaded stays incomplete until it loads.
  tree.Apply(TState::Created, {1, 0}, "g2", "game_ref", "http://h/maze_ref.php", start);
  tree.Apply(TState::Leaving, {1, 0}, "g2", "", "", start);
  tree.Apply(TState::Stayed, {1, 0}, "g2", "", "");
  EXPECT_TRUE(tree.AnyIncomplete());
  tree.Apply(TState::Complete, {1, 0}, "g2", "", "");
  EXPECT_FALSE(tree.AnyIncomplete());

  // Only a document left at or before the given time stays.
  tree.Apply(TState::Leaving, {1, 0}, "g2", "", "", start + 10s);
  tree.Apply(TState::Leaving, {1, 1}, "n", "", "", start + 20s);
  // {1, 0} was left at 10s and {1, 1} at 20s. A limit of 9s clears neither, 10s and 19s clear the
  // first only, and 20s clears both.
  const struct {
    std::chrono::seconds Since;
    bool GameLeaving;
    bool MoveLeaving;
  } cases[] = {{9s, true, true}, {10s, false, true}, {19s, false, true}, {20s, false, false}};
  for (const auto& entry : cases) {
    // Clearing marks changes the tree, so each row works on a copy and does not depend on the rows
    // before it.
    TFrameTree copy = tree;
    copy.StayAfterLeavingSince(start + entry.Since);
    EXPECT_EQ(copy.Find({1, 0})->Leaving, entry.GameLeaving) << entry.Since.count();
    EXPECT_EQ(copy.Find({1, 1})->Leaving, entry.MoveLeaving) << entry.Since.count();
    // The move frame was left last, so it is the last to lose its mark and decides the answer for
    // the whole tree.
    EXPECT_EQ(copy.AnyLeaving(), entry.MoveLeaving);
  }
}

}  // namespace
}  // namespace kronvel
