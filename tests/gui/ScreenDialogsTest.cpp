#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "app/TUserDialogs.h"

namespace kronvel {
namespace {

// The icon each kind of message shows on the screen; a plain message (the
// route search finding no way, no browser showing the game) shows none.
TEST(ScreenDialogs, EachMessageKindShowsItsIcon) {
  QWidget owner;
  TScreenDialogs dialogs(&owner);
  const std::pair<TUserDialogs::TIcon, QMessageBox::Icon> rows[] = {
      {TUserDialogs::diPlain, QMessageBox::NoIcon},
      {TUserDialogs::diInformation, QMessageBox::Information},
      {TUserDialogs::diQuestion, QMessageBox::Question},
      {TUserDialogs::diWarning, QMessageBox::Warning},
      {TUserDialogs::diError, QMessageBox::Critical},
  };
  for (const auto& [kind, icon] : rows) {
    SCOPED_TRACE(kind);
    std::optional<QMessageBox::Icon> shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->icon();
        box->accept();
      }
    });
    closer.start(5);
    dialogs.Message(QStringLiteral("Кронвел"), QStringLiteral("Путь не найден!"), kind);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, icon);
  }
}

// A question shows the icon it is asked with and Cancel only when asked
// for; the button pressed is the answer, and a box closed without one
// answers Cancel where there is one, else No.
TEST(ScreenDialogs, QuestionsShowTheirIconAndButtons) {
  QWidget owner;
  TScreenDialogs dialogs(&owner);
  const struct {
    TUserDialogs::TIcon Kind;
    bool WithCancel;
    QMessageBox::StandardButton Pressed;  // NoButton: the box is closed
    QMessageBox::Icon Icon;
    TUserDialogs::TAnswer Answer;
  } rows[] = {
      {TUserDialogs::diQuestion, false, QMessageBox::Yes, QMessageBox::Question,
       TUserDialogs::daYes},
      {TUserDialogs::diQuestion, false, QMessageBox::NoButton, QMessageBox::Question,
       TUserDialogs::daNo},
      {TUserDialogs::diWarning, true, QMessageBox::No, QMessageBox::Warning, TUserDialogs::daNo},
      {TUserDialogs::diWarning, true, QMessageBox::NoButton, QMessageBox::Warning,
       TUserDialogs::daCancel},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Pressed);
    std::optional<QMessageBox::Icon> shown;
    bool hasCancel = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || shown)
        return;
      shown = box->icon();
      hasCancel = box->button(QMessageBox::Cancel) != nullptr;
      if (row.Pressed == QMessageBox::NoButton)
        box->reject();
      else
        box->button(row.Pressed)->click();
    });
    closer.start(5);
    const TUserDialogs::TAnswer answer = dialogs.Question(
        QStringLiteral("Кронвел"), QStringLiteral("Заменить?"), row.WithCancel, row.Kind);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, row.Icon);
    EXPECT_EQ(hasCancel, row.WithCancel);
    EXPECT_EQ(answer, row.Answer);
  }
}

}  // namespace
}  // namespace kronvel
