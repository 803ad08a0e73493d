#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kronvel {

// A one-line edit with its label above it. The language files set the
// label's caption through the edit's name.
class TLabeledEdit : public QWidget {
  Q_OBJECT

 public:
  TLabeledEdit(const QString& name, const QString& caption, QWidget* parent = nullptr);

  QLabel* Label() const { return EditLabel; }
  QLineEdit* Edit() const { return LineEdit; }
  QString Text() const;
  void SetText(const QString& text);

 private:
  QLabel* EditLabel;
  QLineEdit* LineEdit;
};

}  // namespace kronvel
