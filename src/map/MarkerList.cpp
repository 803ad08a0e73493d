/*
 * Builds the filtered, sorted marker list. The filter is folded once and each marker's text is
 * folded before the search, so both sides compare in small letters, while the row keeps the text
 * as written. Folding works on UTF-8 bytes in place and never changes the length.
 */
#include "map/MarkerList.h"

#include <algorithm>
#include <tuple>

namespace kronvel {

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    auto byte = static_cast<unsigned char>(folded[i]);
    if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte + ('a' - 'A'));
      continue;
    }
    if (i + 1 >= folded.size())
      break;
    auto next = static_cast<unsigned char>(folded[i + 1]);
    // Cyrillic capitals: Ё and Ѐ..Џ (D0 80..8F), А..П (D0 90..9F), Р..Я (D0 A0..AF).
    if (byte == 0xD0 && next >= 0x80 && next <= 0x8F) {
      folded[i] = static_cast<char>(0xD1);
      folded[i + 1] = static_cast<char>(next + 0x10);
    } else if (byte == 0xD0 && next >= 0x90 && next <= 0x9F) {
      // П, D0 9F, becomes D0 BF: the lead byte stays.
      folded[i + 1] = static_cast<char>(next + 0x20);
    } else if (byte == 0xD0 && next >= 0xA0 && next <= 0xAF) {
      // Small letters from р on have lead byte D1, so both bytes change: Р, D0 A0, becomes D1 80.
      folded[i] = static_cast<char>(0xD1);
      folded[i + 1] = static_cast<char>(next - 0x20);
    }
    if (byte >= 0xC0)
      ++i;  // the second byte of a two-byte sequence is never a letter of its own
  }
  return folded;
}

std::vector<TMarkerRow> CollectMarkers(const TMapStore& store, TMapKind kind,
                                       std::string_view filter) {
  const std::string wanted = FoldCase(filter);
  std::vector<TMarkerRow> rows;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (const TMarker& marker : store.MarkersOf(kind, map).Items) {
      if (!wanted.empty() && FoldCase(marker.Text).find(wanted) == std::string::npos)
        continue;
      rows.push_back({map, marker.Level, marker.X, marker.Y, marker.Text});
    }
  }
  // Stable, so markers equal in all four keys stay in stored order.
  std::stable_sort(rows.begin(), rows.end(), [](const TMarkerRow& a, const TMarkerRow& b) {
    return std::tie(a.Level, a.X, a.Y, a.Map) < std::tie(b.Level, b.X, b.Y, b.Map);
  });
  return rows;
}

}  // namespace kronvel
