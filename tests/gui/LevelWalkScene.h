#pragma once

// A labyrinth of four open levels joined by stairs, in the main window, with
// a game that answers every script with the page of where it took the
// player.

#include <gtest/gtest.h>

#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"
#include "settings/TIniFile.h"
#include "view/TMapGrid.h"

namespace kronvel::test {

// A game whose page a moment after each script shows the player where the
// script took them: a side step where it predicted, a stair on the level it
// leads to, or, with LevelSlip, one level further.
class TStairGame : public TGameLink {
 public:
  bool Busy() const override { return false; }
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  std::optional<TFrameRef> FindMoveFrame() const override { return TFrameRef{{1, 1}, {}}; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString& code) override {
    Scripts << code;
    const int shift = code == QStringLiteral("goTo(6)")   ? 1
                      : code == QStringLiteral("goTo(5)") ? -1
                                                          : 0;
    QTimer::singleShot(10, Form, [this, shift] {
      TMapStore& store = Form->Store();
      if (shift != 0)
        store.PlayerLevel += shift + (LevelSlip ? shift : 0);
      store.PositionKnown = 1;
      TMapCell& cell =
          store.CellAt(mkLabyrinth, 0, store.PlayerLevel, store.PlayerX, store.PlayerY);
      for (TWallKind* side : {&cell.Top, &cell.Left, &cell.Right, &cell.Bottom}) {
        if (*side == wkUnknown)
          *side = wkPassage;
      }
      TPageUpdateResult page;
      page.Ran = true;
      Form->ApplyPageUpdate(page);
    });
  }
  TMainForm* Form = nullptr;
  QStringList Scripts;
  bool LevelSlip = false;
};

// Levels 0 to 3 seen whole; a way down on (0, 3, 3) and on (1, 5, 3), each
// known from both sides, and the one exit of the labyrinth on (2, 6, 3).
class TLevelWalkScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(File.WriteString("Setups", "WalkPause", "200"));
    Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr, &Game));
    Game.Form = Form.get();
    Form->resize(900, 700);
    Form->FormCreate();
    TMapStore& store = Form->Store();
    store.MapKind = mkLabyrinth;
    store.InMaze = 1;
    store.PositionKnown = 1;
    store.PlayerX = 3;
    store.PlayerY = 3;
    const int size = TMapStore::MapSize(mkLabyrinth);
    for (int level = 0; level < 4; ++level) {
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          const TMapCell blank = TMapStore::BlankCell(mkLabyrinth, x, y);
          TMapCell& cell = Cell(level, x, y);
          cell.Top = blank.Top == wkWall ? wkWall : wkPassage;
          cell.Left = blank.Left == wkWall ? wkWall : wkPassage;
          cell.Right = blank.Right == wkWall ? wkWall : wkPassage;
          cell.Bottom = blank.Bottom == wkWall ? wkWall : wkPassage;
        }
      }
    }
    Cell(0, 3, 3).WayDown = 1;
    Cell(1, 3, 3).WayUp = 1;
    Cell(1, 5, 3).WayDown = 1;
    Cell(2, 5, 3).WayUp = 1;
    Cell(2, 6, 3).Exit = 1;
  }
  TMapCell& Cell(int level, int x, int y) {
    return Form->Store().CellAt(mkLabyrinth, 0, level, x, y);
  }
  QString Status() const { return Form->statusBar()->currentMessage(); }
  bool WaitForStatus(const char* text) {
    return WaitFor([&] { return Status() == QString::fromUtf8(text); }, 10000);
  }
  void Over(int column, int row) {
    const int size = test::Grid(*Form).CellSize();
    emit test::Grid(*Form).GridMouseMove(QPoint(column * size + size / 2, row * size + size / 2));
  }

  QTemporaryDir Folder;
  TIniFile File{Folder.filePath(QStringLiteral("data.ini")).toStdString()};
  TMainFormFakes Fakes{&File};
  TStairGame Game;
  std::unique_ptr<TMainForm> Form;
};

}  // namespace kronvel::test
