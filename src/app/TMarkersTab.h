#pragma once

#include <QWidget>
#include <vector>

#include "map/MarkerList.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace kronvel {

// The page "Маркеры": the markers of the active kind's maps with their map,
// level and cell, filtered by the text typed above the list. A double click
// asks to show a marker on the map; "Маршрут сюда" asks for a route from the
// player to the selected marker.
class TMarkersTab : public QWidget {
  Q_OBJECT

 public:
  explicit TMarkersTab(QWidget* parent = nullptr);

  // Lists the markers of the kind that hold the filter text.
  void Refresh(const TMapStore& store, TMapKind kind);
  // The column headers, the filter hint and the button in the language.
  void ShowLanguageTexts();
  const std::vector<TMarkerRow>& Rows() const { return Shown; }

  QLineEdit* FilterEdit;
  QTreeWidget* MarkerList;
  QPushButton* RouteHereButton;
  QMenu* ListPopup;

 signals:
  void ShowMarker(const kronvel::TMarkerRow& row);
  void RouteHere(const kronvel::TMarkerRow& row);
  void FilterChanged();

 private:
  void AskRouteToSelected();
  std::vector<TMarkerRow> Shown;
};

}  // namespace kronvel
