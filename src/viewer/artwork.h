#pragma once

// The program's own pictures, drawn in code: list icons, drive and place pictures, the splash's
// small picture and the logo sprite with its mask.

#include <QIcon>
#include <QImage>
#include <QPoint>

#include "browser/places.h"

namespace korvane {

// Icon codes of the list rows: 1 parent row (open folder), 2 folder, 3 read-only or hidden
// folder, 4 system folder, 5 recycle bin, 6 package of the newer game (logo on blue),
// 7 any other package (logo on a dark ground). Other codes give a transparent picture.
inline constexpr int kListIconCount = 7;
QImage ListIcon(int code, int size);
// Both sizes the list uses: 32 x 32 for large icons, 16 x 16 for the rest.
QIcon ListIconSet(int code);

// The 32 x 32 picture of a place tile: desktop, documents folder, a game's logo or a drive
// (question mark for a missing root, floppy, hard disk, network disk, optical drive, chip).
QImage TilePictureImage(TilePicture picture);

// The splash's small picture, 32 x 30.
QImage SplashSmallPicture();

// The logo sprite and its mask, both 256 x 128 pixels, 24-bit: the mask is white where the
// logo is transparent and black where it is opaque; the sprite is black wherever the mask is
// white, so stamping (target AND mask) XOR sprite puts the logo over any picture.
struct LogoSprite {
  QImage sprite;  // picSource
  QImage mask;    // picMask
};
inline constexpr int kLogoWidth = 256;
inline constexpr int kLogoHeight = 128;
LogoSprite MakeLogoSprite();
// Splits a picture with transparency into a sprite and its mask by the rule above: a pixel
// with alpha below one half counts as transparent.
LogoSprite SpriteFromPicture(const QImage& picture);
// target = (target AND mask) XOR sprite over the part that both cover, the logo's top-left
// pixel at `at` (which may lie outside the target).
void StampLogo(QImage& target, const LogoSprite& logo, QPoint at);

}  // namespace korvane
