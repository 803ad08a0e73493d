/*
 * Packs a map request into five bytes and back; the reader skips the two gap bytes that the writer
 * zeroes.
 */
#include "map/MapRequest.h"

namespace kronvel {

void WriteMapRequest(std::uint8_t* out, const TMapRequest& request) {
  out[0] = request.Kind;
  out[1] = request.Levels;
  out[2] = 0;
  out[3] = 0;
  out[4] = request.Index;
}

TMapRequest ReadMapRequest(const std::uint8_t* in) {
  return {in[0], in[1], in[4]};
}

TMapRequest MapRequestFor(TMapKind kind, int index) {
  const std::uint8_t levels = kind == mkLabyrinth ? 9 : kind == mkCastle ? 3 : 0;
  // Only the low byte of the index is kept.
  return {kind, levels, static_cast<std::uint8_t>(index)};
}

}  // namespace kronvel
