/*
 * Maps a wall kind to a door name through LangQ, which takes the text of the loaded language file
 * and falls back on the Russian text given here.
 */
#include "app/DoorNames.h"

#include "app/QtLangText.h"

namespace kronvel {

QString DoorName(TWallKind door) {
  switch (door) {
    case wkWhiteDoor:
      return LangQ("MainForm.DoorWhite", "Белая дверь");
    case wkRedDoor:
      return LangQ("MainForm.DoorRed", "Красная дверь");
    case wkBlueDoor:
      return LangQ("MainForm.DoorBlue", "Синяя дверь");
    case wkGreenDoor:
      return LangQ("MainForm.DoorGreen", "Зелёная дверь");
    case wkIronDoor:
      return LangQ("MainForm.DoorIron", "Железная дверь");
    case wkGoldDoor:
      return LangQ("MainForm.DoorGold", "Золотая дверь");
    // Kinds without a case of their own, walls included, are also named a simple door.
    default:
      return LangQ("MainForm.DoorSimple", "Простая дверь");
  }
}

}  // namespace kronvel
