#pragma once

// Our own splash picture (Program/Intro.png): a rounded panel on a transparent
// ground, drawn rather than shipped.

#include <QImage>
#include <QString>

namespace shell {

// 564 x 514, ARGB with transparent corners.
QImage DrawIntroPicture();

// Draws the picture into path as PNG, creating the folder; false when it cannot be written.
bool WriteIntroPicture(const QString& path);

}  // namespace shell
