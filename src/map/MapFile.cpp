/*
 * Turns the maps and markers of one kind into a file image and back, and composes the default file
 * names. Writing appends the cell block, the list count, then each list's header and markers.
 * Loading runs CheckLayout over the whole image first and touches the store only after that
 * succeeds, so the reading code can use plain pointers without bounds checks. The offsets
 * CheckLayout collects tell the loader where each list's records start.
 */
#include "map/MapFile.h"

#include <algorithm>

#include "core/ByteOrder.h"
#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "map/CellBlock.h"

namespace kronvel {
namespace {

const char* KindName(TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return "labyrinth";
    case mkCastle:
      return "castle";
    case mkForest:
      return "forest";
  }
  return "unknown";
}

// Appends one 160-byte record. The resize fills it with zeros, so the reserved bytes, the tail and
// the unused text space need no writes of their own. The record pointer is taken after the resize,
// which may move the buffer.
void AppendMarker(std::vector<std::uint8_t>& out, const TMarker& marker) {
  const std::size_t start = out.size();
  out.resize(start + MarkerRecord::kBytes, 0);
  std::uint8_t* record = out.data() + start;
  WriteInt32LE(record + MarkerRecord::kLevel, marker.Level);
  record[MarkerRecord::kX] = marker.X;
  record[MarkerRecord::kY] = marker.Y;
  // Converted before it is cut: the limit of 150 counts Windows-1251 characters of one byte each,
  // and cutting the UTF-8 text instead could split a character.
  std::string text = Utf8ToCp1251(marker.Text);
  if (text.size() > kMarkerTextCapacity)
    text.resize(kMarkerTextCapacity);
  record[MarkerRecord::kTextLength] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), record + MarkerRecord::kText);
}

TMarker ReadMarker(const std::uint8_t* record) {
  TMarker marker;
  marker.Level = ReadInt32LE(record + MarkerRecord::kLevel);
  marker.X = record[MarkerRecord::kX];
  marker.Y = record[MarkerRecord::kY];
  // The length byte can say up to 255. Capped at 150, the text ends at byte 159 at the latest and
  // stays inside its own record.
  const std::size_t length =
      std::min<std::size_t>(record[MarkerRecord::kTextLength], kMarkerTextCapacity);
  const auto* text = reinterpret_cast<const char*>(record + MarkerRecord::kText);
  marker.Text = Cp1251ToUtf8(std::string_view(text, length));
  return marker;
}

struct TListLayout {
  std::uint8_t Reserved;
  std::int32_t Count;
  std::size_t Offset;  // of the first marker record
};

// Checks the layout of the image for the kind: size family, list count, and
// marker counts that fill the rest exactly. Fills the list layouts on success;
// a refusal gives the reason alone.
TStatus CheckLayout(TMapKind kind, const std::vector<std::uint8_t>& image,
                    std::vector<TListLayout>& lists) {
  const auto refuse = [](const std::string& reason) { return TError{reason}; };
  const std::size_t size = image.size();
  // Only whole 160-byte markers may follow the base size, which is tested first because the
  // subtraction is unsigned. The bases leave 40 (704200) and 52 (880052) when divided by 160, so
  // no size fits both layouts. Labyrinth and castle files share one layout and cannot be told
  // apart here.
  const bool labLayout = size >= kLabFileBaseBytes && (size - kLabFileBaseBytes) % 160 == 0;
  const bool forestLayout =
      size >= kForestFileBaseBytes && (size - kForestFileBaseBytes) % 160 == 0;
  const bool wantForest = kind == mkForest;
  if (!labLayout && !forestLayout) {
    return refuse("its size of " + std::to_string(size) + " bytes fits no map file layout.");
  }
  if (wantForest ? !forestLayout : !labLayout) {
    return refuse(std::string("it holds ") +
                  (forestLayout ? "forest maps" : "labyrinth or castle maps") + ", but the " +
                  KindName(kind) + " maps are active.");
  }
  const std::size_t expectedLists = TMapStore::MapCount(kind);
  TByteReader reader(image.data(), size);
  reader.Skip(CellBlockBytes(kind));
  std::int32_t listCount = 0;
  // Cannot run short: the size test above guarantees the cell block and these four bytes.
  reader.Int32(listCount);
  if (listCount != static_cast<std::int32_t>(expectedLists)) {
    return refuse("it names " + std::to_string(listCount) + " marker lists instead of " +
                  std::to_string(expectedLists) + ".");
  }
  lists.clear();
  for (std::size_t list = 0; list < expectedLists; ++list) {
    TListLayout layout{};
    if (!reader.Byte(layout.Reserved) || !reader.Int32(layout.Count)) {
      return refuse("marker list " + std::to_string(list) + " is cut off.");
    }
    // Must come before the cast below, which would turn a negative count into a huge size.
    if (layout.Count < 0) {
      return refuse("marker list " + std::to_string(list) + " has a negative count.");
    }
    layout.Offset = reader.Position();
    // A labyrinth file of 704360 bytes has room for one marker. A first list that announces two is
    // refused here; if all four announce none, 160 bytes are left over and the check after the
    // loop refuses the file.
    if (!reader.Skip(static_cast<std::size_t>(layout.Count) * MarkerRecord::kBytes)) {
      return refuse("marker list " + std::to_string(list) +
                    " announces more markers than the file holds.");
    }
    lists.push_back(layout);
  }
  if (reader.Remaining() != 0) {
    return refuse(std::to_string(reader.Remaining()) + " bytes follow the last marker list.");
  }
  return TStatus::Success();
}

std::string ReplaceAll(std::string text, std::string_view characters, char replacement) {
  for (char& character : text) {
    if (characters.find(character) != std::string_view::npos)
      character = replacement;
  }
  return text;
}

}  // namespace

std::string_view MapFileSuffix(TMapKind kind, bool autoSave) {
  switch (kind) {
    case mkLabyrinth:
      return autoSave ? "_AutoSave.qrx" : ".qrx";
    case mkCastle:
      return autoSave ? "_AutoSave_Castle.qrx" : "_Castle.qrx";
    case mkForest:
      return autoSave ? "_100x100_AutoSave.qrx" : "_100x100.qrx";
  }
  return ".qrx";
}

// The store is not const because each list's Count is brought up to date on the way.
std::vector<std::uint8_t> BuildMapFileImage(TMapStore& store, TMapKind kind) {
  const int listCount = TMapStore::MapCount(kind);
  std::size_t markerCount = 0;
  for (int list = 0; list < listCount; ++list)
    markerCount += store.MarkersOf(kind, list).Items.size();
  std::vector<std::uint8_t> image;
  image.reserve(CellBlockBytes(kind) + 4 + listCount * kMarkerListHeaderBytes +
                markerCount * MarkerRecord::kBytes);
  AppendCellBlock(image, store, kind);
  // The writer and AppendMarker both append to the same image, so the order of calls is the file
  // layout: each list's header has to go out before its markers.
  TByteWriter writer(image);
  writer.Int32(listCount);
  for (int list = 0; list < listCount; ++list) {
    TLevelMarkers& markers = store.MarkersOf(kind, list);
    markers.Count = static_cast<std::int32_t>(markers.Items.size());
    writer.Byte(markers.Reserved);
    writer.Int32(markers.Count);
    for (const TMarker& marker : markers.Items)
      AppendMarker(image, marker);
  }
  return image;
}

TStatus WriteMapFile(TMapStore& store, TMapKind kind, const std::string& path) {
  return WriteFileAtomically(path, BuildMapFileImage(store, kind));
}

TStatus LoadMapImage(TMapStore& store, TMapKind kind, const std::vector<std::uint8_t>& image,
                     const std::string& fileName) {
  std::vector<TListLayout> lists;
  // Nothing in the store has changed up to here; every refusal has to happen before ReadCellBlock
  // starts to overwrite the maps.
  if (TStatus checked = CheckLayout(kind, image, lists); !checked)
    return TError{"The map file \"" + fileName + "\" was not loaded: " + checked.Message()};
  ReadCellBlock(image.data(), store, kind);
  for (std::size_t list = 0; list < lists.size(); ++list) {
    TLevelMarkers& markers = store.MarkersOf(kind, static_cast<int>(list));
    markers.Reserved = lists[list].Reserved;
    markers.Count = lists[list].Count;
    markers.Items.clear();
    markers.Items.reserve(static_cast<std::size_t>(lists[list].Count));
    // The offset points just past the list's header, and CheckLayout has proved that Count whole
    // records follow it.
    const std::uint8_t* record = image.data() + lists[list].Offset;
    for (std::int32_t i = 0; i < lists[list].Count; ++i, record += MarkerRecord::kBytes) {
      markers.Items.push_back(ReadMarker(record));
    }
  }
  return TStatus::Success();
}

// Runs the loader's check without a store and drops the list offsets; MergeImage uses it to
// recognise a map file.
TStatus CheckMapFileLayout(TMapKind kind, const std::vector<std::uint8_t>& image) {
  std::vector<TListLayout> lists;
  return CheckLayout(kind, image, lists);
}

// The path itself serves as the file name in a refusal message; a read error is passed on as it
// is.
TStatus LoadMapFile(TMapStore& store, TMapKind kind, const std::string& path) {
  auto image = ReadWholeFile(path, kMapFileMaxBytes);
  if (!image)
    return image.Error();
  return LoadMapImage(store, kind, *image, path);
}

std::string MapFileName(TMapKind kind, bool autoSave, std::string_view nick,
                        std::string_view dateText, std::string_view dateSeparators) {
  // With "." as the separator, a manual castle save dated dd.mm.yyyy becomes
  // "dd-mm-yyyy_Nick_Castle.qrx". The suffix is added after the replacing, so its own dot
  // survives.
  const bool castleSave = kind == mkCastle && !autoSave;
  std::string date = ReplaceAll(std::string(dateText), castleSave ? "." : dateSeparators, '-');
  // A name never reaches into another folder, whatever the date or nick hold.
  date = ReplaceAll(date, "/", '-');
  // The explicit length of 2 keeps the zero byte in the set; built from the literal alone, the
  // view would end before it. Both characters are single bytes that never occur inside a longer
  // UTF-8 sequence, so the nick stays valid.
  const std::string shortNick = ReplaceAll(Utf8Prefix(nick, 20), std::string_view("/\0", 2), '-');
  std::string name = date + "_" + shortNick;
  name += MapFileSuffix(kind, autoSave);
  return name;
}

}  // namespace kronvel
