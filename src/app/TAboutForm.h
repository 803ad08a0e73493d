#pragma once

#include <QDialog>

namespace kronvel {

// "О Кронвеле": a picture, the version and a close button.
class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // "Версия: " and the version the program was built as.
  static QString VersionText();
};

}  // namespace kronvel
