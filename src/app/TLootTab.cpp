/*
 * Lays out the loot page as a two-column list above a clear button, and refills the list from the
 * tally handed to it. The page keeps no tally of its own, and the main window connects the button.
 */
#include "app/TLootTab.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kronvel {

TLootTab::TLootTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LutPage"));
  LutList = new QTreeWidget;
  LutList->setObjectName(QStringLiteral("LutList"));
  LutList->setColumnCount(2);
  LutList->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Кол-во")});
  LutList->setRootIsDecorated(false);
  // The name column takes the spare width; the last section must not stretch as well, so the count
  // stays narrow.
  LutList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  LutList->header()->setStretchLastSection(false);
  ClearLutButton = new QPushButton(QStringLiteral("Очистить"));
  ClearLutButton->setObjectName(QStringLiteral("ClearLutButton"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LutList);
  layout->addWidget(ClearLutButton);
}

void TLootTab::RefreshLootList(const TGettingLut& tally) {
  // Painting is off while the rows are replaced, so the emptied list is not drawn in between.
  LutList->setUpdatesEnabled(false);
  LutList->clear();
  for (const TGLut& loot : tally.Items) {
    LutList->addTopLevelItem(
        new QTreeWidgetItem({QString::fromStdString(loot.Name), QString::number(loot.Count)}));
  }
  LutList->setUpdatesEnabled(true);
}

}  // namespace kronvel
