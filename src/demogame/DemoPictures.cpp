/*
 * Draws the game's pictures as text: a name is looked up in a fixed table, and that entry's colour
 * and caption go into one square SVG template.
 */
#include "demogame/DemoPictures.h"

#include <array>

namespace kronvel::demogame {
namespace {

struct TPictureStyle {
  const char* Name;
  const char* Fill;
  const char* Label;
};

// The count is part of the type: a number larger than the entries given would leave null names at
// the end, which the comparison in PictureSvg must not meet.
constexpr std::array<TPictureStyle, 20> kPictures = {{
    {"go1.gif", "#cfe8b0", ""},
    {"wall.gif", "#6d6257", ""},
    {"go2.gif", "#c8322d", "Красная"},
    {"go3.gif", "#3a9a3a", "Зеленая"},
    {"go4.gif", "#3557c8", "Синяя"},
    {"go5.gif", "#f4f4f4", "Белая"},
    {"go6.gif", "#7d8790", "Железо"},
    {"go7.gif", "#d9b030", "Золото"},
    {"go10_s.gif", "#9a6a3a", "Дверь"},
    {"exit.gif", "#f0d890", "Выход"},
    {"up.gif", "#b8d8f0", "Вверх"},
    {"down.gif", "#90a8c8", "Вниз"},
    {"corner.gif", "#e4dccb", ""},
    {"player.gif", "#f4efe2", "Вы"},
    {"cells/floor.jpg", "#d8cfb8", "Пол"},
    {"cells/trap_00.jpg", "#a04040", "Ловушка"},
    {"cells/trap_01.jpg", "#b05030", "Ловушка"},
    {"cells/trap_ally_00.jpg", "#804080", "Ловушка"},
    {"cells/trap_ally_01.jpg", "#9050a0", "Ловушка"},
    {"flags/default.gif", "#3070c0", "Флаг"},
}};

}  // namespace

std::optional<std::string> PictureSvg(std::string_view name) {
  for (const TPictureStyle& style : kPictures) {
    if (name != style.Name)
      continue;
    // Fill and Label go into the markup unescaped, so the table's texts must hold no quotes, angle
    // brackets or ampersands.
    return std::string(
               "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'>"
               "<rect width='48' height='48' fill='") +
           style.Fill +
           "' stroke='#403020'/><text x='24' y='28' font-size='9' text-anchor='middle' "
           "font-family='sans-serif'>" +
           style.Label + "</text></svg>";
  }
  return std::nullopt;
}

}  // namespace kronvel::demogame
