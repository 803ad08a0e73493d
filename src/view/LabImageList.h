#pragma once

#include <QImage>
#include <array>

namespace kronvel {

// The ten map pictures, 20 x 20 with transparency, drawn by the program
// itself so that every screen and every exported picture looks the same.
class TLabImageList {
 public:
  enum TIndex {
    liExit = 0,
    liWayDown = 1,
    liWayUp = 2,
    liTrap = 3,
    liMarker = 4,
    liStart = 5,
    liFinish = 6,
    liLoot = 7,
    liMob = 8,
    liFlag = 9,
  };
  static constexpr int kCount = 10;
  static constexpr int kSide = 20;

  TLabImageList();
  const QImage& Image(int index) const { return Images[static_cast<std::size_t>(index)]; }

 private:
  std::array<QImage, kCount> Images;
};

}  // namespace kronvel
