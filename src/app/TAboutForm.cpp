#include "app/TAboutForm.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ShellCommands.h"
#include "view/LabImageList.h"

namespace kronvel {
namespace {

// The picture across the top: a strip of the map's own pictures on the
// map's colours.
QPixmap AboutPicture(int width, int height) {
  // Drawn for the screen's pixels, so that it stays sharp at any scale.
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap picture(QSize(width, height) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(QColor(100, 100, 100));
  QPainter painter(&picture);
  const TLabImageList images;
  const int side = 40;
  for (int x = 0, index = 0; x < width; x += side + 8, ++index) {
    painter.drawImage(QRect(x + 4, (height - side) / 2, side, side),
                      images.Image(index % TLabImageList::kCount));
  }
  painter.setPen(QPen(QColor(255, 255, 0), 2));
  painter.drawRect(1, 1, width - 2, height - 2);
  return picture;
}

}  // namespace

QString TAboutForm::VersionText() {
  return AboutVersionText();
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("О Кронвеле"));
  auto* image = new QLabel;
  image->setObjectName(QStringLiteral("AboutImage"));
  image->setPixmap(AboutPicture(426, 170));
  auto* info = new QLabel(VersionText());
  info->setObjectName(QStringLiteral("InfoLabel"));
  info->setAlignment(Qt::AlignCenter);
  QFont font = info->font();
  font.setBold(true);
  font.setUnderline(true);
  info->setFont(font);
  auto* close = new QPushButton(QStringLiteral("Закрыть"));
  close->setObjectName(QStringLiteral("Button1"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(image, 0, Qt::AlignHCenter);
  layout->addWidget(info);
  layout->addStretch(1);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  // The box is as large as its picture and texts ask, at any font and scale.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kronvel
