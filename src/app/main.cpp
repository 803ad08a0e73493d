#include <QApplication>

#include "app/AboutUnit.h"
#include "app/MainUnit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kronvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Кронвел Лабиринта"));
  kronvel::TMainForm mainForm{kronvel::TMainFormLinks{}};
  mainForm.FormCreate();
  kronvel::TAboutForm about(&mainForm);
  mainForm.SetAboutForm(&about);
  mainForm.show();
  return QApplication::exec();
}
