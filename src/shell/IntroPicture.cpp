#include "shell/IntroPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace shell {

namespace {

constexpr int kWidth = 564;
constexpr int kHeight = 514;

QFont PictureFont(const QStringList& families, int pixelSize, int weight) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace

QImage DrawIntroPicture() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // The panel: a rounded card with a soft shadow.
  const QRectF panel(18, 18, kWidth - 36, kHeight - 40);
  QPainterPath shadow;
  shadow.addRoundedRect(panel.translated(0, 6), 40, 40);
  painter.fillPath(shadow, QColor(0, 0, 0, 70));

  QPainterPath card;
  card.addRoundedRect(panel, 40, 40);
  QLinearGradient ground(panel.topLeft(), panel.bottomRight());
  ground.setColorAt(0.0, QColor(0x0f, 0x4c, 0x5c));
  ground.setColorAt(0.55, QColor(0x12, 0x6e, 0x82));
  ground.setColorAt(1.0, QColor(0x1b, 0x2a, 0x49));
  painter.fillPath(card, ground);

  // A glow behind the emblem.
  painter.save();
  painter.setClipPath(card);
  QRadialGradient glow(QPointF(kWidth / 2.0, 170), 220);
  glow.setColorAt(0.0, QColor(255, 255, 255, 70));
  glow.setColorAt(1.0, QColor(255, 255, 255, 0));
  painter.fillRect(panel, glow);
  painter.restore();

  painter.setPen(QPen(QColor(255, 255, 255, 110), 2));
  painter.drawPath(card);

  // The emblem: a shopping bag in a ring.
  const QPointF centre(kWidth / 2.0, 165);
  painter.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 6));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 78, 78);
  QPainterPath bag;
  bag.moveTo(centre.x() - 34, centre.y() - 18);
  bag.lineTo(centre.x() + 34, centre.y() - 18);
  bag.lineTo(centre.x() + 42, centre.y() + 44);
  bag.lineTo(centre.x() - 42, centre.y() + 44);
  bag.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.fillPath(bag, QColor(255, 255, 255, 235));
  painter.setPen(QPen(QColor(255, 255, 255, 235), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(QRectF(centre.x() - 18, centre.y() - 40, 36, 44), 0, 180 * 16);
  painter.setPen(QPen(QColor(0x12, 0x6e, 0x82), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawPoint(QPointF(centre.x() - 18, centre.y() - 4));
  painter.drawPoint(QPointF(centre.x() + 18, centre.y() - 4));

  // The name and the Persian line.
  painter.setPen(Qt::white);
  painter.setFont(PictureFont({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")}, 64, QFont::Bold));
  painter.drawText(QRectF(panel.left(), 262, panel.width(), 84), Qt::AlignCenter, QStringLiteral("Dovrin"));

  painter.setLayoutDirection(Qt::RightToLeft);
  painter.setPen(QColor(0xf2, 0xc1, 0x4e));
  painter.setFont(PictureFont({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")}, 30,
                              QFont::DemiBold));
  painter.drawText(QRectF(panel.left(), 352, panel.width(), 56), Qt::AlignCenter,
                   QStringLiteral("نرم‌افزار مدیریت فروشگاه"));

  painter.setPen(QColor(255, 255, 255, 170));
  painter.setFont(PictureFont({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")}, 18,
                              QFont::Normal));
  painter.drawText(QRectF(panel.left(), 412, panel.width(), 40), Qt::AlignCenter,
                   QStringLiteral("فروش، انبار، خرید و شعب"));
  painter.end();
  return image;
}

bool WriteIntroPicture(const QString& path) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  return DrawIntroPicture().save(path, "PNG");
}

}  // namespace shell
