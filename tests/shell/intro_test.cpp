/*
 * Checks the drawn intro picture by its size and the alpha of chosen pixels, then its writer by
 * reading the PNG back and by giving it an impossible path.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/IntroPicture.h"

namespace {

TEST(IntroPicture, RoundedPanelOnATransparentGround) {
  const QImage picture = shell::DrawIntroPicture();
  ASSERT_EQ(picture.size(), QSize(564, 514));
  ASSERT_TRUE(picture.hasAlphaChannel());
  // The last point, (24, 24), is no corner: the transparent border must reach that far in.
  for (const QPoint corner : {QPoint(0, 0), QPoint(563, 0), QPoint(0, 513), QPoint(563, 513), QPoint(24, 24)})
    EXPECT_EQ(picture.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
  EXPECT_EQ(picture.pixelColor(282, 480).alpha(), 255);  // inside the panel, below the text
  EXPECT_EQ(picture.pixelColor(60, 257).alpha(), 255);
}

TEST(IntroPicture, WritesAPngIntoANewFolderOrReportsFailure) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("demo/Program/Intro.png"));
  ASSERT_TRUE(shell::WriteIntroPicture(path));
  QImage back(path);
  EXPECT_EQ(back.size(), QSize(564, 514));
  EXPECT_EQ(back.pixelColor(0, 0).alpha(), 0);

  // A plain file takes the place of the folder, which therefore cannot be made.
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(shell::WriteIntroPicture(dir.filePath(QStringLiteral("file/Intro.png"))));
}

}  // namespace
