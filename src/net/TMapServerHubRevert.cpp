// The map server hub's side of the journal: what it stored and who sent it,
// and a revert's cells given back and relayed.

#include "map/MapServerRecords.h"
#include "net/MapCellUpdate.h"
#include "net/MapPackets.h"
#include "net/TMapServerHub.h"

namespace kronvel {

// Must run after the change is in Store: the cells are found by comparing the snapshot `before`
// with what Store holds now.
void TMapServerHub::TellStored(const TConnection& connection, const TCellsAround& before) {
  TStoredCells stored;
  before.AddChanged(Store, stored.Cells);
  if (stored.Cells.empty())
    return;  // the map knew it all
  stored.Nick = connection.Player ? connection.Player->NetNick : std::string();
  stored.Writer = IsMember(connection) ? TWriter::Member : TWriter::Guest;
  stored.Address = connection.Peer;
  Link.Stored(stored);
}

namespace {

// The kind is tested first because the later tests pass it on to MapCount and InBounds; a map
// index runs from 0 to MapCount - 1.
bool InStore(const TCellRestore& cell) {
  return static_cast<int>(cell.Kind) < kMapKindCount && cell.Map >= 0 &&
         cell.Map < TMapStore::MapCount(cell.Kind) &&
         TMapStore::InBounds(cell.Kind, cell.Level, cell.X, cell.Y);
}

}  // namespace

// A cell is put back only while it still holds Expected: for an entry with Expected A and Restored
// B, a cell that now holds C stays as it is and the entry goes to Kept.
TRestoreResult TMapServerHub::RestoreCells(const std::vector<TCellRestore>& cells,
                                           const std::string& nick, const std::string& address) {
  TRestoreResult result;
  bool listsToMend = false;
  for (const TCellRestore& cell : cells) {
    // InStore has to come first, so that CellAt is reached only with a place inside the store.
    if (!InStore(cell) ||
        Store.CellAt(cell.Kind, cell.Map, cell.Level, cell.X, cell.Y) != cell.Expected) {
      result.Kept.push_back(cell);
      continue;
    }
    // Nothing would change, so the entry is neither applied nor relayed and appears in neither
    // result list.
    if (cell.Expected == cell.Restored)
      continue;
    TMapCellUpdate restored;
    restored.Kind = cell.Kind;
    restored.Index = cell.Map;
    restored.Level = cell.Level;
    restored.X = cell.X;
    restored.Y = cell.Y;
    restored.Cell = cell.Restored;
    Door.Apply(TSharedCellRestored{restored});
    Changed[cell.Kind] = true;
    MarkMerged(cell.Kind, cell.Map, cell.Level, cell.X, cell.Y);
    result.Restored.push_back(
        {cell.Kind, cell.Map, cell.Level, cell.X, cell.Y, cell.Expected, cell.Restored});
    RelayRestored(result.Restored.back());
    listsToMend = listsToMend || cell.Kind == mkLabyrinth;
  }
  // One record covers the whole batch, marked Server although it carries the nick and address
  // passed in.
  if (!result.Restored.empty())
    Link.Stored({nick, TWriter::Server, address, result.Restored});
  // A program that takes only ptUpdateCell lists the server's record as a
  // player's: its next list, sent whatever it held before, takes it out.
  if (listsToMend) {
    for (auto& entry : Connections) {
      if (!entry.second.TakesMapCells)
        entry.second.ListHash = 0;
    }
    ListsChanged();
  }
  return result;
}

// The cell must have passed InStore, since its kind and map index Members. No member is left out
// as the sender.
void TMapServerHub::RelayRestored(const TStoredCell& cell) {
  const TMapCellUpdate update{cell.Kind, cell.Map, cell.Level, cell.X, cell.Y, cell.After};
  const std::vector<std::uint8_t> body = BuildMapCellUpdateBody(update);
  const TFrame frame = BuildPacketFrame(ptUpdateMapCell, body.data(), body.size());
  TFrame earlier;  // for the programs that take only ptUpdateCell
  for (const TMember& other : Members[cell.Kind][cell.Map]) {
    if (!MayRead(*other.Connection))
      continue;
    if (other.Connection->TakesMapCells) {
      Link.Send(other.Id, frame);
      continue;
    }
    // The earlier packet is used for labyrinth cells only, so these programs are told nothing of a
    // castle or forest cell.
    if (cell.Kind != mkLabyrinth)
      continue;
    // Built for the first member who needs it, then shared by the rest.
    if (!earlier) {
      TNetPlayer server;
      server.NetNick = kServerNick;
      server.Kind = mkLabyrinth;
      server.LabNo = static_cast<std::uint8_t>(cell.Map);
      server.Level = cell.Level;
      server.X = static_cast<std::uint8_t>(cell.X);
      server.Y = static_cast<std::uint8_t>(cell.Y);
      const std::vector<std::uint8_t> relay = BuildUpdateCellBody(server, cell.After);
      earlier = BuildPacketFrame(ptUpdateCell, relay.data(), relay.size());
    }
    Link.Send(other.Id, earlier);
  }
}

}  // namespace kronvel
