/*
 * Creates the menu bar's menus and the map grid's pop-up menu, and returns a struct of pointers to
 * their items. Small helpers make the items and submenus, giving each a caption and the object
 * name by which it can be found. The bar is built first, because the pop-up reuses one of its
 * actions, and the paired route options are tied together last, when both halves exist. Apart from
 * that pairing no item is given an effect here; whoever receives the struct connects the actions.
 */
#include "app/TMainMenus.h"

#include <QMenu>
#include <QMenuBar>

namespace kronvel {
namespace {

// Captions are UTF-8 because they hold Cyrillic, names are plain Latin. The menu owns the new
// action. Without a shortcut argument the empty key sequence leaves the item with none.
QAction* Item(QMenu* menu, const char* name, const char* caption,
              const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  return action;
}

QMenu* SubMenu(QMenu* parent, const char* name, const char* caption) {
  QMenu* menu = parent->addMenu(QString::fromUtf8(caption));
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

// A checkable item that starts ticked. The tick is set before the action is handed out, so nobody
// is connected yet and no handler runs for the starting state; code that depends on it has to read
// isChecked().
QAction* Option(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {}) {
  QAction* action = Item(menu, name, caption, key);
  action->setCheckable(true);
  action->setChecked(true);
  return action;
}

// Each of the two route options is one state shown in two menus.
void Twin(QAction* first, QAction* second) {
  // The two connections do not loop, since toggled is sent only on a real change. Unticking the
  // first unticks the second, whose signal then finds the first already unticked and stops there.
  // Connecting copies no state, so both must start equal, as Option makes them.
  QObject::connect(first, &QAction::toggled, second, &QAction::setChecked);
  QObject::connect(second, &QAction::toggled, first, &QAction::setChecked);
}

// m.CentrePlayerItem must already be set, because this menu takes over that action instead of
// making its own.
void BuildGridPopup(TMainMenus& m, QWidget* owner) {
  m.MapGridPopup = new QMenu(owner);
  m.MapGridPopup->setObjectName(QStringLiteral("MapGridPopup"));
  QMenu* markers = SubMenu(m.MapGridPopup, "N1", "Маркеры");
  m.SetMarkerItem = Item(markers, "SetMarkerItem", "Установить маркер");
  m.DelMarkerItem = Item(markers, "DelMarkerItem", "Удалить маркер");
  QMenu* traps = SubMenu(m.MapGridPopup, "N11", "Ловушки");
  m.LabOblomItem = Item(traps, "LabOblomItem", "Ловушка!!!");
  m.TorvexDelOblomItem = Item(traps, "TorvexDelOblomItem", "Убрать ловушку...");
  QMenu* route = SubMenu(m.MapGridPopup, "N2", "Поиск Пути");
  m.ClearItem = Item(route, "ClearItem", "Очистить");
  m.BreakFindItem = Item(route, "BreakFindItem", "Прервать поиск");
  route->addSeparator();
  // No key here: F9 and F10 sit on the twins in the main menu. Qt treats one shortcut on two
  // active actions as ambiguous and triggers neither.
  m.SkipOblomItem = Option(route, "SkipOblomItem", "Обходить ловушки");
  m.SkipDoorItem = Option(route, "SkipDoorItem", "Игнор дверей");
  QMenu* descents = SubMenu(m.MapGridPopup, "N18", "Спуски");
  m.SetDownItem = Item(descents, "SetDownItem", "Установить спуск");
  m.DelDownItem = Item(descents, "DelDownItem", "Удалить спуск");
  QMenu* flags = SubMenu(m.MapGridPopup, "FlagsItem", "Флаги");
  m.SetFlagItem = Item(flags, "SetFlagItem", "Установить флаг");
  m.DelFlagItem = Item(flags, "DelFlagItem", "Удалить флаг");
  m.ClearCellInfo = Item(m.MapGridPopup, "ClearCellInfo", "Очистить инфу о клетке");
  // The one separator with an object name, so it can be looked up like an item.
  m.MapGridPopup->addSeparator()->setObjectName(QStringLiteral("N5"));
  m.SetStartItem = Item(m.MapGridPopup, "SetStartItem", "Установить Старт");
  m.SetFinishItem = Item(m.MapGridPopup, "SetFinishItem", "Установить Финиш");
  m.FindItem = Item(m.MapGridPopup, "FindItem", "Искать!");
  m.GetTrackItem = Item(m.MapGridPopup, "GetTrackItem", "Скопировать путь в буфер");
  // A separate action from WalkRouteItem, so a handler or an enabled state given to one does not
  // reach the other. F4 stays with the main menu's item.
  m.WalkRoutePopupItem = Item(m.MapGridPopup, "WalkRoutePopupItem", "Идти по маршруту");
  m.MapGridPopup->addSeparator();
  // The same QAction as in the main menu: caption, key and enabled state are shared, and no twin
  // is needed.
  m.MapGridPopup->addAction(m.CentrePlayerItem);
  m.MapGridPopup->addSeparator();
  // Separate actions from UndoItem and RedoItem, so a caption or enabled state has to be set on
  // both.
  m.UndoPopupItem = Item(m.MapGridPopup, "UndoPopupItem", "Отменить");
  m.RedoPopupItem = Item(m.MapGridPopup, "RedoPopupItem", "Повторить");
}

}  // namespace

TMainMenus BuildMainMenus(QMenuBar* bar, QWidget* owner) {
  // The braces set the pointers to null, so an item that is declared but not built is null and not
  // a random address.
  TMainMenus m{};
  QMenu* program = bar->addMenu(QStringLiteral("Кронвел"));
  program->setObjectName(QStringLiteral("KronvelMenu"));
  m.LoginItem = Item(program, "LoginItem", "Login", Qt::Key_F12);
  m.SaveItem = Item(program, "SaveItem", "Сохранить", Qt::Key_F2);
  m.LoadItem = Item(program, "LoadItem", "Загрузить", Qt::Key_F3);
  m.SyncItem = Item(program, "SyncItem", "Синхронизировать", Qt::Key_F6);
  m.FileSyncItem = Item(program, "FileSyncItem", "Файл-синхр.");
  m.ExportItem = Item(program, "ExportItem", "Экспорт для обмена…");
  m.WalkRouteItem = Item(program, "WalkRouteItem", "Идти по маршруту", Qt::Key_F4);
  m.ExploreItem = Item(program, "ExploreItem", "К неисследованному", Qt::Key_F5);
  // The F5 family widens with the modifiers: plain for one walk, Shift for the level, Ctrl+Shift
  // for the labyrinth.
  m.ExploreLevelItem = Item(program, "ExploreLevelItem", "Исследовать уровень",
                            QKeySequence(Qt::SHIFT | Qt::Key_F5));
  m.ExploreLabyrinthItem = Item(program, "ExploreLabyrinthItem", "Исследовать лабиринт",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
  m.StopOnNewLootItem =
      Option(program, "StopOnNewLootItem", "Останавливаться на новом луте и мобах");
  program->addSeparator();
  m.UndoItem = Item(program, "UndoItem", "Отменить", QKeySequence(Qt::CTRL | Qt::Key_Z));
  m.RedoItem = Item(program, "RedoItem", "Повторить");
  // Item takes a single key, so the two for redo are set afterwards; setShortcuts replaces the
  // whole list.
  m.RedoItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  program->addSeparator();
  m.ExitItem = Item(program, "ExitItem", "Выход", QKeySequence(Qt::ALT | Qt::Key_F4));

  QMenu* tools = bar->addMenu(QStringLiteral("Утилиты"));
  tools->setObjectName(QStringLiteral("UtilsMenu"));
  QMenu* route = SubMenu(tools, "FindPathItem", "Поиск Пути");
  // Here the object names N16, N15 and N14 differ from the members' names. A lookup by name goes
  // by the string, so renaming the member is harmless while changing the string breaks the lookup.
  m.FindMainItem = Item(route, "N16", "Искать!", Qt::Key_F7);
  m.ClearMainItem = Item(route, "N15", "Очистить", Qt::Key_F8);
  m.BreakMainItem = Item(route, "N14", "Прервать поиск");
  m.ToExitItem = Item(route, "ToExitItem", "К выходу", QKeySequence(Qt::SHIFT | Qt::Key_F4));
  route->addSeparator();
  m.SkipOblomItem2 = Option(route, "SkipOblomItem2", "Обходить ловушки", Qt::Key_F9);
  m.SkipDoorItem2 = Option(route, "SkipDoorItem2", "Игнор дверей", Qt::Key_F10);
  m.LogPassItem = Item(tools, "LogPassItem", "Ник и Пароль");
  m.ParamItem = Item(tools, "ParamItem", "Параметры");
  tools->addSeparator();
  m.ClearMapItem = Item(tools, "ClearMapItem", "Очистить карту");
  QMenu* steps = SubMenu(tools, "ClearStepMap", "Очистить перемещения");
  m.AllMovesClearItem = Item(steps, "AllMovesClearItem", "Все (Только перемещения)");
  m.LevelMovesClearItem = Item(steps, "LevelMovesClearItem", "Тек. уровень (Только перемещения)");
  m.AllVisitClearItem = Item(steps, "AllVisitClearItem", "Все (инфу о посящении комнат)");
  m.LevelVisitClearItem =
      Item(steps, "LevelVisitClearItem", "Тек. уровень (инфу о посящении комнат)");
  tools->addSeparator();
  m.CentrePlayerItem = Item(tools, "CentrePlayerItem", "Центр на игроке", Qt::Key_Home);
  m.ZoomInItem = Item(tools, "ZoomInItem", "Крупнее");
  // On many keyboards "+" is Shift with the "=" key; the second shortcut lets Ctrl with that key
  // zoom in without Shift.
  m.ZoomInItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  m.ZoomOutItem = Item(tools, "ZoomOutItem", "Мельче", QKeySequence(Qt::CTRL | Qt::Key_Minus));
  m.SaveLevelPictureItem = Item(tools, "SaveLevelPictureItem", "Сохранить картинку уровня…");
  tools->addSeparator();
  m.SaveSnapshotItem = Item(tools, "SaveSnapshotItem", "Сохранить снимок страницы");

  // Stays empty here. The browser side fills it when BuildFavoritesMenu passes it on.
  m.IEItem = bar->addMenu(QStringLiteral("Избранное (из IE)"));
  m.IEItem->setObjectName(QStringLiteral("IEItem"));

  QMenu* help = bar->addMenu(QStringLiteral("Справка"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  m.HelpItem = Item(help, "HelpItem", "Справка");
  m.AboutItem = Item(help, "AboutItem", "О Кронвеле");

  // Comes after the "Утилиты" menu, which creates CentrePlayerItem; called earlier, it would add a
  // null action to the pop-up.
  BuildGridPopup(m, owner);
  // Needs the options of both menus, so it follows the pop-up's building.
  Twin(m.SkipOblomItem, m.SkipOblomItem2);
  Twin(m.SkipDoorItem, m.SkipDoorItem2);
  return m;
}

}  // namespace kronvel
