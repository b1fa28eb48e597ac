#pragma once
// The app's own pictures of the start-up road. An asset path names a file in the data folder;
// when the file is not there, the brand icon, the logo and the twelve splash covers are painted
// instead, at the width asked for, so the app never ships without them.
#include <QImage>
#include <QSize>
#include <QString>

namespace splash {

inline const QString kBrandIconAsset = QStringLiteral("assets/images/brand_icon.png");
inline const QString kLogoAsset = QStringLiteral("assets/images/logo.png");
// "assets/images/splash/c01.jpg" … "c12.jpg".
QString splashCoverAsset(int number);

// The asset at `path` (relative to the data folder), decoded at decodeWidth device pixels
// (aspect kept, never enlarged; 0 keeps the stored width). Null when the path is not an asset
// of the app or cannot be read.
QImage loadAsset(const QString& path, int decodeWidth = 0);

// The app's logo at px by px device pixels (aspect kept when the file is not square): the picture
// file when the app ships one, else the painted brand mark. Every page that shows the logo takes
// it from here, so it always shows.
QImage brandLogo(int px);

// The brand icon: a rounded tile (corner radius 0.225 of its side, transparent outside) in the
// brand gradient with an open book and a quill, painted at px by px device pixels.
QImage brandIcon(int px);

// Splash cover `number` (1 to 12), a small illustrated book face, painted at `px` device pixels.
QImage paintSplashCover(int number, QSize px);

}  // namespace splash
