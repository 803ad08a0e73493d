#pragma once

// The record that names one map in a whole-map request and at the head of a
// whole-map reply of the map server.
//
//   offset size field
//   0      1    Kind
//   1      1    Levels
//   2      2    unused   0
//   4      1    Index

#include <cstddef>
#include <cstdint>

#include "map/MapRecords.h"

namespace kronvel {

// Names one map and how many levels of it.
struct TMapRequest {
  std::uint8_t Kind = mkLabyrinth;
  std::uint8_t Levels = 0;
  std::uint8_t Index = 0;

  friend bool operator==(const TMapRequest&, const TMapRequest&) = default;
};

constexpr std::size_t kMapRequestBytes = 5;

void WriteMapRequest(std::uint8_t* out, const TMapRequest& request);
TMapRequest ReadMapRequest(const std::uint8_t* in);

// The levels a request names: labyrinth 9, castle 3, forest 0.
TMapRequest MapRequestFor(TMapKind kind, int index);

}  // namespace kronvel
