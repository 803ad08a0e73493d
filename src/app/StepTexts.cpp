/*
 * Turns an undo step into menu text. The caption functions put the translated command first and,
 * when there is a step, add StepText, which picks a phrase by kind and fills in its place.
 */
#include "app/StepTexts.h"

#include <QFileInfo>

#include "app/QtLangText.h"

namespace kronvel {
namespace {

struct TStepText {
  const char* Key;
  const char* Designed;
};

// In the order of TStepKind; %1 is the cell, the level or the file.
constexpr TStepText kStepTexts[] = {
    {"MainForm.StepMarker", "маркер %1"},
    {"MainForm.StepMarkerDeleted", "удаление маркера %1"},
    {"MainForm.StepTrap", "ловушка %1"},
    {"MainForm.StepTrapRemoved", "удаление ловушки %1"},
    {"MainForm.StepDescent", "спуск %1"},
    {"MainForm.StepDescentRemoved", "удаление спуска %1"},
    {"MainForm.StepFlag", "флаг %1"},
    {"MainForm.StepFlagRemoved", "удаление флага %1"},
    {"MainForm.StepCellInfoCleared", "очистка инфы о клетке %1"},
    {"MainForm.StepMapsReset", "очистка карты"},
    {"MainForm.StepVisitsCleared", "очистка перемещений"},
    {"MainForm.StepLevelVisitsCleared", "очистка перемещений уровня %1"},
    {"MainForm.StepExploredCleared", "очистка инфы о посещении"},
    {"MainForm.StepLevelExploredCleared", "очистка инфы о посещении уровня %1"},
    {"MainForm.StepLoaded", "загрузка %1"},
    {"MainForm.StepMerged", "файл-синхр. %1"},
    {"MainForm.StepFetched", "карта с сервера"},
    {"MainForm.StepRouteStart", "старт %1"},
    {"MainForm.StepRouteFinish", "финиш %1"},
    {"MainForm.StepRouteCleared", "очистка пути"},
};
// A kind added before skRouteCleared without a text stops the build. The order itself is not
// checked and must be kept by hand.
static_assert(std::size(kStepTexts) == skRouteCleared + 1);

// The kind is tested first, so a load names its file without the folders. Otherwise a cell wins
// over a level: X 5 and Y 9 give "5x9". Negative numbers mean not set, and with none set the
// result is empty.
QString PlaceOf(const TStepName& step) {
  if (step.What == skKindLoaded || step.What == skKindMerged)
    return QFileInfo(QString::fromStdString(step.File)).fileName();
  if (step.X >= 0 && step.Y >= 0)
    return QStringLiteral("%1x%2").arg(step.X).arg(step.Y);
  return step.Level >= 0 ? QString::number(step.Level) : QString();
}

QString Caption(const char* key, const char* designed, const std::optional<TStepName>& step) {
  const QString command = LangQ(key, designed);
  return step ? command + QStringLiteral(": ") + StepText(*step) : command;
}

}  // namespace

QString StepText(const TStepName& step) {
  // The kind is used directly as an index, so it must lie between 0 and skRouteCleared.
  const TStepText& text = kStepTexts[step.What];
  QString said = LangQ(text.Key, text.Designed);
  // Texts such as the cleared route have no place; calling arg on them would only make Qt print a
  // warning.
  return said.contains(QLatin1String("%1")) ? said.arg(PlaceOf(step)) : said;
}

QString UndoCaption(const std::optional<TStepName>& step) {
  return Caption("MainForm.UndoItem", "Отменить", step);
}

QString RedoCaption(const std::optional<TStepName>& step) {
  return Caption("MainForm.RedoItem", "Повторить", step);
}

}  // namespace kronvel
