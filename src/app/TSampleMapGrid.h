#pragma once

#include <QWidget>

#include "settings/TColorProfile.h"

namespace kronvel {

class TMapPainter;

// The settings dialog's 5 x 5 sample map with its rulers: 7 x 7 cells of
// 22 pixels, painted by the map painter with the profile being edited.
class TSampleMapGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCells = 7;
  static constexpr int kCellPixels = 22;

  TSampleMapGrid(const TMapPainter& painter, QWidget* parent = nullptr);

  // Shows the sample in these colours: the background, then every cell.
  void SetProfile(const TColorProfile& profile);
  const TColorProfile& Profile() const { return ShownProfile; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TMapPainter& Painter;
  TColorProfile ShownProfile = DefaultProfile;
};

}  // namespace kronvel
