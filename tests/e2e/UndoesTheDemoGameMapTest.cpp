#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "DemoWalk.h"
#include "PlayerActions.h"
#include "TDemoSession.h"
#include "app/TRouteCommands.h"
#include "core/FileIo.h"
#include "map/MapFile.h"
#include "view/TMapGrid.h"

namespace kronvel::test {
namespace {

// What the labyrinths hold: their file image (cells and markers) and the
// route's ends. The visit maps are left out: a hand edit of a cell marks it
// visited, and visits are never undone.
std::vector<std::uint8_t> LabyrinthBytes(TMainForm& form) {
  std::vector<std::uint8_t> bytes = BuildMapFileImage(form.Store(), mkLabyrinth);
  const TRouteEnds& ends = form.Maps().RouteEnds();
  for (std::int32_t end : {ends.StartX, ends.StartY, ends.FinishX, ends.FinishY})
    bytes.push_back(static_cast<std::uint8_t>(end));
  return bytes;
}

// Where two states first differ, for the message; -1 when they are equal.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size())
    return static_cast<long>(std::min(a.size(), b.size()));
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return at.first == a.end() ? -1 : static_cast<long>(at.first - a.begin());
}

// The player walks the demo game, then edits, clears and loads by hand;
// every hand step is undone back to the walked map and done again, and the
// maps are byte for byte what they were at each step.
TEST(UndoesTheDemoGameMap, EveryHandStepGoesBackAndComesAgain) {
  TDemoSession session;
  ASSERT_TRUE(session.LogIn("tester", "secret")) << "no labyrinth page after the login";
  TMainForm& form = *session.Form;
  TMapStore& store = form.Store();
  ASSERT_TRUE(session.WalkArrows(PlanExploration(*session.World, 12))) << "no page after a step";
  ASSERT_TRUE(WaitFor([&] { return !session.Link->Busy(); }));
  EXPECT_FALSE(form.Menus().UndoItem->isEnabled()) << "the pages left a step to undo";

  TMapGrid& grid = test::Grid(form);
  grid.SetView(0, 0);
  const auto over = [&](int x, int y) {
    const int size = grid.CellSize();
    const QPoint position(x * size + size / 2, y * size + size / 2);
    EXPECT_EQ(grid.CellAt(position), QPoint(x, y));
    emit test::Grid(form).GridMouseMove(position);
    return position;
  };
  QTemporaryDir folder;
  const std::string file = folder.filePath(QStringLiteral("other.qrx")).toStdString();
  {
    auto other = TMapStore::Create();
    other->LabMarkers[0].Items = {{0, 7, 7, "from the file"}};
    other->CellAt(mkLabyrinth, 0, 0, 8, 8).Known = 1;
    ASSERT_TRUE(WriteMapFile(*other, mkLabyrinth, file));
  }

  std::vector<std::vector<std::uint8_t>> states{LabyrinthBytes(form)};
  const std::vector<std::function<void()>> steps{
      [&] { emit test::Grid(form).GridDblClick(over(3, 3)); },
      [&] { emit test::Grid(form).GridDblClick(over(5, 2)); },
      [&] {
        over(4, 4);
        form.Menus().LabOblomItem->trigger();
      },
      [&] {
        over(6, 2);
        form.Menus().SetStartItem->trigger();
      },
      // "Тек. уровень (инфу о посящении комнат)" once its question is answered.
      [&] { form.Maps().Apply(TExploredCleared{false}); },
      // "Загрузить" once the file is chosen.
      [&] {
        auto image = ReadWholeFile(file, kMapFileMaxBytes);
        ASSERT_TRUE(image);
        form.Maps().Apply(TKindLoaded{
            mkLabyrinth, std::make_shared<const std::vector<std::uint8_t>>(std::move(*image)),
            file});
      },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i]();
    states.push_back(LabyrinthBytes(form));
    EXPECT_NE(states.back(), states[i]) << "the step changed nothing";
  }
  ASSERT_EQ(store.LabMarkers[0].Items.size(), 1u);
  EXPECT_EQ(store.LabMarkers[0].Items[0].Text, "from the file");

  for (std::size_t i = steps.size(); i > 0; --i) {
    SCOPED_TRACE("undo to " + std::to_string(i - 1));
    ASSERT_TRUE(form.Menus().UndoItem->isEnabled());
    form.Menus().UndoItem->trigger();
    EXPECT_EQ(FirstDifference(LabyrinthBytes(form), states[i - 1]), -1);
  }
  EXPECT_FALSE(form.Menus().UndoItem->isEnabled());
  for (std::size_t i = 1; i <= steps.size(); ++i) {
    SCOPED_TRACE("redo to " + std::to_string(i));
    ASSERT_TRUE(form.Menus().RedoItem->isEnabled());
    form.Menus().RedoItem->trigger();
    EXPECT_EQ(FirstDifference(LabyrinthBytes(form), states[i]), -1);
  }
  EXPECT_FALSE(form.Menus().RedoItem->isEnabled());
}

}  // namespace
}  // namespace kronvel::test
