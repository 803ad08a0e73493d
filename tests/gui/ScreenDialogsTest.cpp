#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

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

}  // namespace
}  // namespace kronvel
