#pragma once
// The audio pages' small pieces on the indigo kit: the accent disc, the gradient tile holding the
// white headphones, and an audiobook's cover at a fixed size.
#include <QSize>
#include <QString>
#include <QWidget>

#include "widgets/lux/lux_ui.h"

class LuxCover;
class QPainter;
class QRect;

// The disc on the accent gradient that fills box: the audio pages' play buttons and round tiles.
void paintAccentDisc(QPainter& p, const LuxColors& colors, const QRect& box);

struct HeadphoneTileLook {
  int size = 40;
  double glyph = 21;
  int glyphAt = 10;    // the glyph's left and top inside the tile
  double radius = 12;  // half the size or more: a disc
  bool glow = false;   // the kit's glow under the tile
};

// The tile on the accent gradient with the white headphones.
class HeadphoneTile : public QWidget {
  Q_OBJECT
 public:
  HeadphoneTile(const LuxColors& colors, const HeadphoneTileLook& look, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  HeadphoneTileLook look_;
};

struct AudioCoverLook {
  QSize size{};
  double radius = 12;
  int cacheWidth = 300;  // pixels wide the picture is decoded at
  bool shadow = false;
};

// An audiobook's cover fixed at the look's size: the title on its face until the picture at `url`
// arrives.
LuxCover* audioCover(const QString& title, const QString& url, const AudioCoverLook& look);
