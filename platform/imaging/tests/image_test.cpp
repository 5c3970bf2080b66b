#include "imaging/image.h"

#include "ui/core/qtapp.h"
#include "ui/gdi/dc.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A 4 x 2 picture of eight colours: red, green, blue, white over black, yellow, cyan, magenta.
const COLORREF kPixeles[2][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
                                 {RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)}};

class ImagenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    QImage img(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) img.setPixel(x, y, orv::ToQRgb(kPixeles[y][x]));
    ASSERT_TRUE(origen_.CreateFromImage(img));
    ASSERT_TRUE(dc_.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(destino_.CreateBitmap(8, 4, 1, 32, nullptr));
    anterior_ = dc_.SelectObject(&destino_);
  }
  void TearDown() override { dc_.SelectObject(anterior_); }

  CBitmap origen_;
  CBitmap destino_;
  CBitmap* anterior_ = nullptr;
  CDC dc_;
};

TEST_F(ImagenTest, TheWholePictureFillsTheRectangle) {
  CImage imagen(&origen_);
  EXPECT_EQ(imagen.GetWidth(), 4);
  EXPECT_EQ(imagen.GetHeight(), 2);
  ASSERT_TRUE(imagen.Stretch(&dc_, 0, 0, 8, 4, 0, 0, -1, -1));
  // Each source pixel becomes a 2 x 2 block.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dc_.GetPixel(x, y), kPixeles[y / 2][x / 2]) << x << "," << y;
}

TEST_F(ImagenTest, APartOfThePictureIsStretchedAlone) {
  CImage imagen(&origen_);
  dc_.FillSolidRect(0, 0, 8, 4, RGB(10, 20, 30));
  // The right half (blue, white / cyan, magenta) over a 4 x 4 square at (4, 0).
  ASSERT_TRUE(imagen.Stretch(&dc_, 4, 0, 4, 4, 2, 0, 2, 2));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dc_.GetPixel(x, y), RGB(10, 20, 30)) << x << "," << y;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(dc_.GetPixel(x, y), kPixeles[y / 2][2 + (x - 4) / 2]) << x << "," << y;
  }
  // -1 reaches the edge from where the source starts: the bottom row's last three pixels.
  ASSERT_TRUE(imagen.Stretch(&dc_, 0, 0, 3, 1, 1, 1, -1, -1));
  EXPECT_EQ(dc_.GetPixel(0, 0), kPixeles[1][1]);
  EXPECT_EQ(dc_.GetPixel(1, 0), kPixeles[1][2]);
  EXPECT_EQ(dc_.GetPixel(2, 0), kPixeles[1][3]);
}

TEST_F(ImagenTest, NothingToDrawIsRefused) {
  CImage vacia;
  EXPECT_TRUE(vacia.IsNull());
  EXPECT_FALSE(vacia.Stretch(&dc_, 0, 0, 8, 4));
  CImage imagen(&origen_);
  EXPECT_FALSE(imagen.IsNull());
  EXPECT_FALSE(imagen.Stretch(nullptr, 0, 0, 8, 4));
  EXPECT_FALSE(imagen.Stretch(&dc_, 0, 0, 0, 4));
  EXPECT_FALSE(imagen.Stretch(&dc_, 0, 0, 8, 4, 4, 0));   // starts past the right edge
  EXPECT_FALSE(imagen.Stretch(&dc_, 0, 0, 8, 4, -1, 0));  // before the left edge
  EXPECT_EQ(imagen.Detach(), static_cast<HBITMAP>(origen_));
  EXPECT_TRUE(imagen.IsNull());
}

TEST_F(ImagenTest, ADeletedBitmapLeavesANullImage) {
  CBitmap efimero;
  ASSERT_TRUE(efimero.CreateBitmap(2, 2, 1, 32, nullptr));
  CImage imagen(&efimero);
  EXPECT_FALSE(imagen.IsNull());
  efimero.DeleteObject();
  EXPECT_TRUE(imagen.IsNull());
  EXPECT_FALSE(imagen.Stretch(&dc_, 0, 0, 8, 4));
}

}  // namespace
