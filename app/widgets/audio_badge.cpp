/*
 * Paints a small dark pill with a book icon, sized from the mark alone, and keeps the story id it
 * was given as a plain number.
 */
#include "audio_badge.h"

#include <QPainter>

#include "core/ui/icon.h"
#include <QRegularExpression>

namespace {
// The value's text form read as a whole number; anything else 0.
qint64 idOf(const Json& v) {
  // At most 18 digits always fit a qint64, so the conversion cannot overflow; "12.5" or a 19-digit
  // number gives 0.
  static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
  const QString t = textForm(v);
  return whole.match(t).hasMatch() ? t.toLongLong() : 0;
}
}  // namespace

AudioBadge::AudioBadge(const Json& storyId, bool small, QWidget* parent)
    : QWidget(parent), storyId_(idOf(storyId)), small_(small) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setToolTip(QStringLiteral("ই-বুক"));
  setFixedSize(sizeHint());
}

QSize AudioBadge::sizeHint() const {
  // The small mark of 18 makes a pill 26 wide and 24 high.
  const int m = int(markSize());
  return {m + 8, m + 6};
}

void AudioBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xB3101018));
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const double m = markSize();
  const QRectF mark((box.width() - m) / 2, (box.height() - m) / 2, m, m);
  drawIcon(p, mark, QStringLiteral("menu_book"), Qt::white, m * 0.78);
}
