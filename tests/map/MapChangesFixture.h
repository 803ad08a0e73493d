/*
 * Fills a store with repeatable content and flattens a store and a route into one string, so that
 * a test can compare two whole states with a single ==. WalkedStore creates a store and runs Walk
 * over it; two calls with one seed draw the same numbers and so give equal stores, one to change
 * and one to serve as the reference. StoreImage then reads planes, markers, texts, route and page
 * fields in a fixed order, and its parts mask leaves out what a test expects to differ.
 */
#pragma once

// A walked store and a byte image of everything in it, shared by the tests
// of the map changes and their history.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "map/CellUpdate.h"
#include "map/MapChanges.h"
#include "map/MapUndo.h"

namespace kronvel::test {

// What the image holds besides the cells, the markers and the route.
enum TImagePart : unsigned { ipVisits = 1, ipTexts = 2, ipPageState = 4 };
constexpr unsigned kWholeImage = ipVisits | ipTexts | ipPageState;

inline void AppendInt(std::string& out, std::int64_t value) {
  out += std::to_string(value);
  out += ',';
}

inline void AppendTexts(std::string& out, const TLut& lut) {
  // Each string follows its own byte length, so characters cannot move from Text to Script
  // unnoticed: "ab" and "c" give 2,ab1,c while "a" and "bc" give 1,a2,bc.
  AppendInt(out, static_cast<std::int64_t>(lut.Text.size()));
  out += lut.Text;
  AppendInt(out, static_cast<std::int64_t>(lut.Script.size()));
  out += lut.Script;
}

// Everything the store holds, as one string to compare.
inline std::string StoreImage(TMapStore& store, const TRouteEnds& route,
                              unsigned parts = kWholeImage) {
  std::string out;
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const auto cells = PlaneBytes(store, kind, plCells);
    out.append(cells.begin(), cells.end());
    if (parts & ipVisits) {
      const auto visits = PlaneBytes(store, kind, plVisits);
      out.append(visits.begin(), visits.end());
    }
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      const TLevelMarkers& markers = store.MarkersOf(kind, map);
      AppendInt(out, markers.Reserved);
      for (const TMarker& marker : markers.Items) {
        AppendInt(out, marker.Level);
        AppendInt(out, marker.X);
        AppendInt(out, marker.Y);
        out += marker.Text + '\n';
      }
      // Only the texts are left to add for this map, and reading them goes through each cell, so
      // without ipTexts the loop moves on to the next map.
      if (!(parts & ipTexts))
        continue;
      const int size = TMapStore::MapSize(kind);
      for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y) {
            const TCellTexts texts = store.LutAt(kind, map, level, x, y);
            AppendTexts(out, texts.Loot);
            // A null Mob adds nothing, not even a zero length, so the image also tells null from
            // an empty text.
            if (texts.Mob != nullptr)
              AppendTexts(out, *texts.Mob);
          }
        }
      }
    }
  }
  for (std::int64_t value : {route.StartX, route.StartY, route.FinishX, route.FinishY})
    AppendInt(out, value);
  if (parts & ipPageState) {
    for (std::int64_t value : {std::int64_t{store.MapKind}, std::int64_t{store.LabIndex},
                               std::int64_t{store.CastleIndex}, std::int64_t{store.ForestIndex},
                               std::int64_t{store.ShownLevel}, std::int64_t{store.PlayerLevel},
                               std::int64_t{store.PlayerX}, std::int64_t{store.PlayerY},
                               std::int64_t{store.PositionKnown}, std::int64_t{store.LastPageLevel},
                               std::int64_t{store.InMaze}, std::int64_t{store.Stamina},
                               std::int64_t{store.StaminaRising}}) {
      AppendInt(out, value);
    }
  }
  return out;
}

// A fixed pseudo-random walk over every kind: cells, traps, texts, markers.
inline void Walk(TMapStore& store, std::uint32_t seed) {
  std::uint32_t state = seed;
  const auto next = [&state](std::uint32_t range) {
    // The state wraps modulo 2^32 by unsigned arithmetic. The shift drops the low eight bits,
    // which repeat soonest in such a generator: seed 7 gives 1025555898, then 4006077 after the
    // shift, so a range of 4 returns 1. The range must not be zero.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  const TWallKind sides[] = {wkPassage, wkWall, wkRedDoor, wkGoldDoor};
  // CellUpdate takes neither kind nor map, so both are selected before it is called. The
  // labyrinths come last and therefore stay active.
  for (TMapKind kind : {mkForest, mkCastle, mkLabyrinth}) {
    store.MapKind = kind;
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      store.SetSelectedIndex(kind, map);
      const int size = TMapStore::MapSize(kind);
      for (int step = 0; step < 80; ++step) {
        const int level =
            static_cast<int>(next(static_cast<std::uint32_t>(TMapStore::LevelCount(kind))));
        const int x = 1 + static_cast<int>(next(static_cast<std::uint32_t>(size)));
        const int y = 1 + static_cast<int>(next(static_cast<std::uint32_t>(size)));
        // A braced list is evaluated from left to right, so the draws reach the fields in the same
        // order with any compiler; ordinary function arguments would not promise that.
        TMapCell cell{sides[next(4)],
                      sides[next(4)],
                      sides[next(4)],
                      sides[next(4)],
                      std::uint8_t(next(8) == 0),
                      std::uint8_t(next(8) == 0),
                      std::uint8_t(next(20) == 0),
                      std::uint8_t(next(6) == 0),
                      std::uint8_t(next(4)),
                      1,
                      std::uint8_t(next(9) == 0)};
        CellUpdate(store, level, x, y, cell);
        if (next(3) == 0) {
          TCellTexts texts = store.LutAt(kind, map, level, x, y);
          texts.Loot = {"Меч " + std::to_string(step), "pickUp(" + std::to_string(step) + ")"};
          if (texts.Mob != nullptr)
            *texts.Mob = {"Орк\r", "attackPlayer(-" + std::to_string(step) + ")"};
        }
        if (next(10) == 0) {
          store.MarkersOf(kind, map).Items.push_back(
              {level, std::uint8_t(x), std::uint8_t(y), "Метка " + std::to_string(step)});
        }
      }
    }
    // Map 1 stays selected in each kind, so a change that went to map 0 by mistake would show in
    // the image.
    store.SetSelectedIndex(kind, 1);
  }
  store.ShownLevel = 2;
  store.PlayerLevel = 2;
  store.PlayerX = 5;
  store.PlayerY = 9;
}

// A store walked with `seed`, with the labyrinths active.
inline std::unique_ptr<TMapStore> WalkedStore(std::uint32_t seed = 7) {
  auto store = TMapStore::Create();
  Walk(*store, seed);
  return store;
}

inline TSharedBytes Shared(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

}  // namespace kronvel::test
