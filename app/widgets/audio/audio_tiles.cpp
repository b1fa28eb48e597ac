/*
 * Paints the accent-gradient shapes and sets up the fixed-size covers that the audio widgets
 * share. The tile paints only its background; the headphones are a child glyph that it owns and
 * that draws on top. The cover function maps a look onto the kit's options and pins the widget to
 * that size.
 */
#include "audio_tiles.h"

#include <QPainter>

#include "core/json.h"
#include "core/ui/paint_fx.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/lux/lux_kit.h"

HeadphoneTile::HeadphoneTile(const LuxColors& colors, const HeadphoneTileLook& look, QWidget* parent)
    : QWidget(parent), colors_(colors), look_(look) {
  setFixedSize(look.size, look.size);
  if (look.glow) setGraphicsEffect(new BoxShadowEffect(colors.glow(), 12, this));
  auto* glyph = new HeadphoneGlyph(look.glyph, Qt::white, this);
  glyph->move(look.glyphAt, look.glyphAt);
}

void paintAccentDisc(QPainter& p, const LuxColors& colors, const QRect& box) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors.grad(box));
  p.drawEllipse(QRectF(box));
}

void HeadphoneTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The default radius 12 gives 24 < 40, a rounded square; 20 would give 40 and a full disc.
  if (2 * look_.radius >= look_.size) {
    paintAccentDisc(p, colors_, rect());
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.grad(rect()));
  p.drawRoundedRect(QRectF(rect()), look_.radius, look_.radius);
}

LuxCover* audioCover(const QString& title, const QString& url, const AudioCoverLook& look) {
  LuxCoverOptions co;
  co.width = look.size.width();
  co.height = look.size.height();
  co.radius = look.radius;
  co.cacheWidth = look.cacheWidth;
  co.shadow = look.shadow;
  co.coverUrl = url;
  auto* cover = new LuxCover(Json{{"story_title", json::str(title)}}, co);
  cover->setFixedSize(look.size);
  return cover;
}
