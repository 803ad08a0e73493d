#pragma once

#include <QWidget>

#include "pages/TPageState.h"

class QPushButton;
class QTreeWidget;

namespace kronvel {

// The page "Собранный Лут": what was picked up during this run, by name
// with the summed count, and the button that empties the tally.
class TLootTab : public QWidget {
  Q_OBJECT

 public:
  explicit TLootTab(QWidget* parent = nullptr);

  // Rebuilds the list from the tally, in its order.
  void RefreshLootList(const TGettingLut& tally);

  QTreeWidget* LutList;
  QPushButton* ClearLutButton;
};

}  // namespace kronvel
