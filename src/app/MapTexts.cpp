/*
 * Joins language texts with the data of a cell hint or a percentage. CellHintText starts with the
 * coordinates and appends what HintLineText gives for each line, which picks the label's text by
 * the line's label.
 */
#include "app/MapTexts.h"

#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// A line of the hint: its label's text and, for the labels that name
// something, the text after it.
std::string HintLineText(const TCellHintLine& line) {
  switch (line.Label) {
    case hlExit:
      return LangText("str1");
    case hlWayUp:
      return LangText("str2");
    case hlWayDown:
      return LangText("str3");
    case hlTrap:
      // A trap without a text gets the label alone, with no trailing space.
      return line.Text.empty() ? LangText("str4") : LangText("str4") + " " + line.Text;
    case hlFlag:
      return LangText("str32");
    case hlPlayer:
      return LangText("str5") + line.Text;
    case hlMarker:
      return LangText("str6") + line.Text;
    case hlMob:
      return LangText("str7") + "\r" + line.Text;
    case hlLoot:
      return LangText("str8") + "\r" + line.Text;
  }
  return line.Text;
}

}  // namespace

std::string CellHintText(const TCellHint& hint) {
  std::string text = std::to_string(hint.X) + "x" + std::to_string(hint.Y);
  // A hint at 12, 7 with one exit line gives "12x7", a carriage return and the text of "str1".
  for (const TCellHintLine& line : hint.Lines) {
    text += '\r';
    text += HintLineText(line);
  }
  return text;
}

std::string KnownPercentText(int percent) {
  return LangText("str40") + " " + std::to_string(percent) + "%";
}

std::string StaminaPanelText(int stamina) {
  return LangText("str41") + " " + std::to_string(stamina) + "%";
}

}  // namespace kronvel
