/*
 * Shows the map markers as a filtered list and turns clicks on it into signals. Refresh collects
 * the rows into Shown and builds one list item for each, in the same order, so an item's position
 * is also its index in Shown. The double click, the button and the popup menu rely on that match
 * to find the marker they send. The tab keeps no map store, so its owner has to call Refresh when
 * the maps or the filter change.
 */
#include "app/TMarkersTab.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/QtLangText.h"

namespace kronvel {

TMarkersTab::TMarkersTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MarkersPage"));
  FilterEdit = new QLineEdit;
  FilterEdit->setObjectName(QStringLiteral("MarkerFilterEdit"));
  FilterEdit->setClearButtonEnabled(true);
  MarkerList = new QTreeWidget;
  MarkerList->setObjectName(QStringLiteral("MarkerList"));
  MarkerList->setColumnCount(4);
  MarkerList->setRootIsDecorated(false);
  MarkerList->setSelectionMode(QAbstractItemView::SingleSelection);
  MarkerList->header()->setStretchLastSection(true);
  // Map, level and cell take what their numbers need; the text the rest.
  for (int column = 0; column < 3; ++column)
    MarkerList->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  MarkerList->setContextMenuPolicy(Qt::CustomContextMenu);
  RouteHereButton = new QPushButton;
  RouteHereButton->setObjectName(QStringLiteral("RouteHereButton"));
  ListPopup = new QMenu(this);
  QAction* routeHere = ListPopup->addAction(QString());
  routeHere->setObjectName(QStringLiteral("RouteHereItem"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FilterEdit);
  layout->addWidget(MarkerList);
  layout->addWidget(RouteHereButton);
  // Comes after the list, the button and the menu action are made, because it sets the texts of
  // them all.
  ShowLanguageTexts();
  // Typing just passes the signal on; the rows stay as they are until Refresh reads the new text.
  connect(FilterEdit, &QLineEdit::textChanged, this, &TMarkersTab::FilterChanged);
  connect(MarkerList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // An item that is not in the list gives -1, which the range test drops.
    const int index = MarkerList->indexOfTopLevelItem(item);
    if (index >= 0 && index < static_cast<int>(Shown.size()))
      emit ShowMarker(Shown[static_cast<std::size_t>(index)]);
  });
  connect(MarkerList, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // A right click below the last row hits no item and opens no menu. The position is relative to
    // the viewport, so it is mapped from there to the screen.
    if (MarkerList->itemAt(position) != nullptr)
      ListPopup->popup(MarkerList->viewport()->mapToGlobal(position));
  });
  connect(routeHere, &QAction::triggered, this, &TMarkersTab::AskRouteToSelected);
  connect(RouteHereButton, &QPushButton::clicked, this, &TMarkersTab::AskRouteToSelected);
}

void TMarkersTab::ShowLanguageTexts() {
  MarkerList->setHeaderLabels({LangQ("MainForm.MarkersMapColumn", "Карта"),
                               LangQ("MainForm.MarkersLevelColumn", "Уровень"),
                               LangQ("MainForm.MarkersCellColumn", "Клетка"),
                               LangQ("MainForm.MarkersTextColumn", "Текст")});
  FilterEdit->setPlaceholderText(LangQ("MainForm.MarkersFilterHint", "Найти маркер"));
  const QString routeHere = LangQ("MainForm.MarkersRouteHere", "Маршрут сюда");
  RouteHereButton->setText(routeHere);
  ListPopup->actions().first()->setText(routeHere);
}

void TMarkersTab::Refresh(const TMapStore& store, TMapKind kind) {
  Shown = CollectMarkers(store, kind, FilterEdit->text().toStdString());
  // Painting is held back while the rows are replaced, so the list is redrawn once and not for
  // each row.
  MarkerList->setUpdatesEnabled(false);
  MarkerList->clear();
  for (const TMarkerRow& row : Shown) {
    // Maps are counted from 0 in the row and from 1 on the screen: Map 0, X 3, Y 7 is listed as
    // map "1", cell "3x7".
    MarkerList->addTopLevelItem(
        new QTreeWidgetItem({QString::number(row.Map + 1), QString::number(row.Level),
                             QStringLiteral("%1x%2").arg(row.X).arg(row.Y), WidgetText(row.Text)}));
  }
  MarkerList->setUpdatesEnabled(true);
}

void TMarkersTab::AskRouteToSelected() {
  // With no current item the index is -1 and nothing is sent. Clearing the list in Refresh also
  // drops the current item.
  const int index = MarkerList->indexOfTopLevelItem(MarkerList->currentItem());
  if (index >= 0 && index < static_cast<int>(Shown.size()))
    emit RouteHere(Shown[static_cast<std::size_t>(index)]);
}

}  // namespace kronvel
