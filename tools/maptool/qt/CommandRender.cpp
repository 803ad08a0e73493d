/*
 * Draws one level of one map from a map file into a picture file, without a window. RunRender
 * checks the options before it loads the file, sets the store up to show the chosen map, and
 * creates the Qt application only then, ahead of the font and the painter that depend on it. Bad
 * options end as usage errors, an unreadable map or a failed write as a refusal.
 */
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <iostream>

#include "TMapToolCommand.h"
#include "core/FileIo.h"
#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

namespace kronvel::maptool {
namespace {

// The font of the map window's rulers.
QFont RulerFont() {
  QFont font;
  font.setPixelSize(11);
  return font;
}

void ShowKnownCellsVisited(TMapStore& store, TMapKind kind, int map, int level) {
  const int size = TMapStore::MapSize(kind);
  // Cell coordinates run from 1 to the map size, both included.
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (store.CellAt(kind, map, level, x, y).Known != 0)
        store.VisitAt(kind, map, level, x, y) = 1;
    }
  }
}

int RunRender(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map", 0);
  // A forest is always drawn at level 0; a --level given with it is not even parsed.
  const int level = kind == mkForest ? 0 : arguments.Integer("--level", 0);
  const int cellSize = arguments.Integer("--cell-size", kCellSizeDefault);
  const std::string out = arguments.Text("-o");
  if (map < 0 || map >= TMapStore::MapCount(kind))
    throw TUsageError{"--map is out of range"};
  if (level < 0 || level >= kLevelCount)
    throw TUsageError{"--level must be 0..9"};
  if (cellSize < kCellSizeMin || cellSize > kCellSizeMax) {
    throw TUsageError{"--cell-size must be 10..40"};
  }
  // The default colours stay unless --profile is given and parses.
  TColorProfile profile = DefaultProfile;
  if (const auto hex = arguments.OptionalText("--profile")) {
    const auto parsed = ProfileFromHex(*hex);
    if (!parsed)
      throw TUsageError{"--profile needs 120 hexadecimal digits"};
    profile = *parsed;
  }
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store)
    return kExitRefused;
  store->SetSelectedIndex(kind, map);
  store->ShownLevel = level;
  store->PlayerLevel = level;  // no player: its position stays off the map
  // Runs after loading, since it derives the visits from the Known mark of the loaded cells.
  if (arguments.Has("--visits"))
    ShowKnownCellsVisited(*store, kind, map, level);

  // Text needs a font database, which needs an application object; the
  // picture is drawn without any display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "kronvel-maptool";
  char* argv[] = {name, nullptr};
  // QGuiApplication keeps references to argc and argv, so they are locals declared before it and
  // outlive it. The platform variable must be set by now, as the constructor reads it.
  QGuiApplication application(argc, argv);
  const TLabImageList images;
  const TMapPainter painter(images);
  const TRoutePicture route{{}, -1, -1, -1, -1, -1, {}};
  // The scene is given the addresses of the store, route and profile, which therefore have to stay
  // alive until the picture is saved.
  const TMapScene scene{store.get(), &route, &profile, DoorInset(cellSize), RulerFont()};
  const TStatus written = SaveGridPicture(painter, scene, cellSize, out);
  if (!written)
    return Refuse(written.Message());
  return kExitOk;
}

// Its form is the tool's (QtCommands.cpp).
const TCommandRegistry::TQtRunner runner("render", RunRender);

}  // namespace
}  // namespace kronvel::maptool
