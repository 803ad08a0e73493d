/*
 * Compares maps cell by cell and lists the places where the own store knows more than a whole-map
 * reply from the server. CellsTheServerLacks inflates the reply twice: first its head, which names
 * kind, map and level count, then as many bytes as those call for. Each decoded record goes
 * through AddLacking, which asks KnowsMoreThan for every place of the playable area.
 * HoldsAllItTells is the stricter test, since it compares the values of sides and trap kinds too.
 */
#include "net/CellUpload.h"

#include <memory>

#include "map/CellBlock.h"
#include "map/MapMerge.h"
#include "net/MapPackets.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

bool Unknown(TWallKind side) {
  return side == wkUnknown;
}

// Two values stand for an unknown kind, so 0 on one side and the blank on the other count as no
// difference.
bool TrapKindUnknown(std::uint8_t kind) {
  return kind == 0 || kind == kTrapKindForestBlank;
}

// Adds the places of one level (or the forest) whose own cell knows more.
template <typename TCellOf>
void AddLacking(std::vector<TMapPlace>& places, const TMapStore& own, TMapKind kind, int index,
                int level, TCellOf serverCell) {
  const int size = TMapStore::MapSize(kind);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      // Places count from 1 in both maps; serverCell takes the 1 off itself, so place (1, 1) is
      // Cells[0][0] of the record.
      if (KnowsMoreThan(own.CellAt(kind, index, level, x, y), serverCell(x, y)))
        places.push_back({kind, index, level, x, y});
    }
  }
}

}  // namespace

bool KnowsMoreThan(const TMapCell& own, const TMapCell& server) {
  // Looks only at zero against nonzero: 1 against 0 adds something, 1 against 2 does not.
  auto adds = [](std::uint8_t mine, std::uint8_t theirs) { return mine != 0 && theirs == 0; };
  for (const TWallKind TMapCell::*side :
       {&TMapCell::Top, &TMapCell::Right, &TMapCell::Bottom, &TMapCell::Left}) {
    if (!Unknown(own.*side) && Unknown(server.*side))
      return true;
  }
  return adds(own.Known, server.Known) || adds(own.WayUp, server.WayUp) ||
         adds(own.WayDown, server.WayDown) || adds(own.Exit, server.Exit) ||
         adds(own.Trap, server.Trap) || adds(own.Flag, server.Flag) ||
         (!TrapKindUnknown(own.TrapKind) && TrapKindUnknown(server.TrapKind));
}

bool HoldsAllItTells(const TMapCell& held, const TMapCell& told) {
  for (const TWallKind TMapCell::*side :
       {&TMapCell::Top, &TMapCell::Right, &TMapCell::Bottom, &TMapCell::Left}) {
    // Here a known side must match exactly, so a held side that is known but different fails,
    // where KnowsMoreThan would see no gain in it.
    if (!Unknown(told.*side) && held.*side != told.*side)
      return false;
  }
  for (const std::uint8_t TMapCell::*flag : {&TMapCell::Known, &TMapCell::WayUp, &TMapCell::WayDown,
                                             &TMapCell::Exit, &TMapCell::Trap, &TMapCell::Flag}) {
    if (told.*flag != 0 && held.*flag == 0)
      return false;
  }
  return TrapKindUnknown(told.TrapKind) || held.TrapKind == told.TrapKind;
}

std::vector<TMapPlace> KnownPlaces(const TMapStore& store, TMapKind kind, int map) {
  std::vector<TMapPlace> places;
  const int size = TMapStore::MapSize(kind);
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        if (store.CellAt(kind, map, level, x, y).Known != 0)
          places.push_back({kind, map, level, x, y});
      }
    }
  }
  return places;
}

std::vector<TMapPlace> CellsTheServerLacks(const TMapStore& own, const std::uint8_t* replyBody,
                                           std::size_t size) {
  const auto head = InflatePrefix(replyBody, size, kMapRequestBytes);
  if (!head)
    return {};
  const TMapRequest reply = ReadMapRequest(head.Value().data());
  // Kind and Index come from the reply, so both are checked before they pick a map of the own
  // store.
  if (reply.Kind >= kMapKindCount)
    return {};
  const auto kind = static_cast<TMapKind>(reply.Kind);
  if (reply.Index >= TMapStore::MapCount(kind))
    return {};
  // Own cells on levels the reply leaves out are not listed: with 3 levels in it, only levels 0 to
  // 2 are compared. A forest is one record, and its Levels field, written as 0 by
  // BuildWholeMapBody, is not looked at.
  const int levels = kind == mkForest ? 1 : std::min<int>(reply.Levels, kLevelCount);
  const std::size_t recordBytes = kind == mkForest ? sizeof(TForestMap) : sizeof(TMapLevel);
  const auto whole = InflatePrefix(
      replyBody, size, kMapRequestBytes + static_cast<std::size_t>(levels) * recordBytes);
  if (!whole)
    return {};
  const std::uint8_t* records = whole.Value().data() + kMapRequestBytes;
  std::vector<TMapPlace> places;
  if (kind == mkForest) {
    auto forest = std::make_unique<TForestMap>();
    ReadForestMap(records, *forest);
    AddLacking(places, own, kind, reply.Index, 0,
               [&](int x, int y) -> const TMapCell& { return forest->Cells[x - 1][y - 1]; });
    return places;
  }
  auto record = std::make_unique<TMapLevel>();
  for (int level = 0; level < levels; ++level) {
    // The one record is overwritten for each level, so its cells must be compared before the next
    // is read.
    ReadMapLevel(records + static_cast<std::size_t>(level) * recordBytes, *record);
    AddLacking(places, own, kind, reply.Index, level,
               [&](int x, int y) -> const TMapCell& { return record->Cells[x - 1][y - 1]; });
  }
  return places;
}

}  // namespace kronvel
