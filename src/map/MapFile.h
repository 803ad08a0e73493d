#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"

namespace kronvel {

// Map files hold all maps of one kind with their marker lists: the cell
// block, the number of lists, then each list. No header: the layout is told
// apart by its size alone.
constexpr std::size_t kLabFileBaseBytes = kLabBlockBytes + 4 + kLabCount * kMarkerListHeaderBytes;
constexpr std::size_t kForestFileBaseBytes =
    kForestBlockBytes + 4 + kForestCount * kMarkerListHeaderBytes;
static_assert(kLabFileBaseBytes == 704200 && kForestFileBaseBytes == 880052);

// Largest map file read: every cell of every map with a marker, and room to spare.
constexpr std::size_t kMapFileMaxBytes = 64u << 20;

// The complete file image of a kind. Each list's Count is refreshed to the
// number of its items first, as the file carries it.
std::vector<std::uint8_t> BuildMapFileImage(TMapStore& store, TMapKind kind);

// Writes the image atomically: the previous file stays whole until the new
// one is complete on disk.
TStatus WriteMapFile(TMapStore& store, TMapKind kind, const std::string& path);

// Checks the whole image as a map file of the kind, then replaces the kind's
// cell block and marker lists with it. A refused image changes nothing; the
// message names `fileName` and the reason.
TStatus LoadMapImage(TMapStore& store, TMapKind kind, const std::vector<std::uint8_t>& image,
                     const std::string& fileName);
TStatus LoadMapFile(TMapStore& store, TMapKind kind, const std::string& path);

// Whether the image is a whole map file of the kind, as a load checks it;
// a refusal gives the reason alone.
TStatus CheckMapFileLayout(TMapKind kind, const std::vector<std::uint8_t>& image);

// The default file name: date, "_", the nick (its first 20 characters) and
// the kind's suffix. `dateText` is today's date in the short format of the
// user's settings; each character of `dateSeparators` in it becomes "-",
// except in the castle name of a manual save, where "." is replaced instead.
std::string MapFileName(TMapKind kind, bool autoSave, std::string_view nick,
                        std::string_view dateText, std::string_view dateSeparators);

// The end of the default file name of a kind: ".qrx", "_AutoSave.qrx", ...
std::string_view MapFileSuffix(TMapKind kind, bool autoSave);

}  // namespace kronvel
