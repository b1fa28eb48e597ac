/*
 * Draws the format pill and keeps its jewels in step with the published audiobooks. AudioBadge
 * looks its story up in AudiobookApi::publishedIds, at construction and on each change of that
 * list, and turns the result into two flags for its child BookFormatBadges. The child derives its
 * labels, size and jewel positions from those flags, and the badge then takes over the child's
 * size and tooltip.
 */
#include "audio_badge.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"

namespace {

const QString kEbookLabel = QStringLiteral("ই-বুক");
const QString kAudioLabel = QStringLiteral("অডিও বুক");

// One jewel: a gradient disc with a golden rim, a soft shadow in its darker colour, the glyph.
void paintJewel(QPainter& p, const QRectF& circle, const QColor& from, const QColor& to, bool headphones) {
  QPainterPath disc;
  disc.addEllipse(circle);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shadow goes first, 1.5 lower than the disc, so that the disc covers all but its soft edge.
  paintBlurredPath(p, disc.translated(0, 1.5), withAlphaPct(to, 50), blurSigma(4));
  QLinearGradient g(circle.topLeft(), circle.bottomRight());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(disc);
  p.setPen(QPen(withAlphaPct(argb(0xFFF3D592), 85), 1));
  p.setBrush(Qt::NoBrush);
  // Half a pixel inward keeps the 1-wide rim inside the circle instead of straddling its edge.
  p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
  const double gs = 0.56 * circle.width();
  // The glyph painters draw from the painter's origin, so the origin moves to the corner of a
  // centred box: a 20-wide jewel gets an 11.2 box starting 5.6 left of and above its centre.
  p.translate(circle.center() - QPointF(gs / 2, gs / 2));
  const QColor cream = argb(0xFFFFF3D6);
  if (headphones)
    paintHeadphoneGlyph(p, QSizeF(gs, gs), cream);
  else
    paintEbookGlyph(p, QSizeF(gs, gs), cream);
  p.restore();
}

}  // namespace

BookFormatBadges::BookFormatBadges(bool ebook, bool audio, double size, QWidget* parent)
    : QWidget(parent), ebook_(ebook), audio_(audio), size_(size) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  relabel();
}

void BookFormatBadges::set(bool ebook, bool audio) {
  if (ebook == ebook_ && audio == audio_) return;
  ebook_ = ebook;
  audio_ = audio;
  relabel();
  update();
}

// Must run after every change of the flags, since the tooltip, accessible name and fixed size all
// come from them.
void BookFormatBadges::relabel() {
  QStringList labels;
  if (ebook_) labels << kEbookLabel;
  if (audio_) labels << kAudioLabel;
  setToolTip(labels.join(QStringLiteral(" · ")));
  setAccessibleName(toolTip());
  setFixedSize(sizeHint());
}

QList<QRectF> BookFormatBadges::jewelRects() const {
  QList<QRectF> out;
  double x = kPad;
  for (bool on : {ebook_, audio_}) {
    if (!on) continue;
    out << QRectF(x, kPad, size_, size_);
    x += size_ + kGap;
  }
  return out;
}

QSize BookFormatBadges::sizeHint() const {
  const int n = int(ebook_) + int(audio_);
  // Without this exit the formula below would still give a width of 2 for no jewels (5 of padding
  // less one gap).
  if (n == 0) return {0, 0};
  // Two jewels of size 20 need 5 + 40 + 3 = 48 by 25; a single one needs 25 by 25.
  const double w = 2 * kPad + n * size_ + (n - 1) * kGap;
  return {int(std::ceil(w)), int(std::ceil(size_ + 2 * kPad))};
}

void BookFormatBadges::paintEvent(QPaintEvent*) {
  if (!ebook_ && !audio_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = std::min(30.0, pill.height() / 2);
  p.setPen(QPen(withAlphaPct(Qt::white, 16), 1));
  p.setBrush(withAlphaPct(argb(0xFF0B0A1A), 62));
  p.drawRoundedRect(pill, r, r);
  const QList<QRectF> rects = jewelRects();
  int k = 0;
  // The rects hold only the jewels that are on, so an audio-only pill finds its jewel at index 0.
  if (ebook_) paintJewel(p, rects[k++], argb(0xFF7B6BFF), argb(0xFF3B2A9E), false);
  if (audio_) paintJewel(p, rects[k], argb(0xFFFF7A8A), argb(0xFF8E2F4E), true);
}

AudioBadge::AudioBadge(const Json& storyId, bool small, QWidget* parent)
    : QWidget(parent), storyId_(exactWholeNumberOf(storyId)), small_(small) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  badges_ = new BookFormatBadges(true, false, markSize(), this);
  rebuild();
  AudiobookApi::publishedIds.listen(this, [this](const QMap<qint64, AudioInfo>&) { rebuild(); });
}

void AudioBadge::rebuild() {
  const auto& ids = AudiobookApi::publishedIds.value();
  const auto it = ids.constFind(storyId_);
  const bool audio = it != ids.constEnd();
  // A story not in the list shows the e-book jewel alone, a "standalone" entry the audio jewel
  // alone, and an entry of another kind both. Testing audio first keeps the end iterator from
  // being read.
  const bool ebook = !audio || it->kind != QLatin1String("standalone");
  badges_->set(ebook, audio);
  setToolTip(badges_->toolTip());
  const QSize before = size();
  setFixedSize(badges_->size());
  updateGeometry();
  // The cards place their badge when they lay themselves out: a new width asks them again.
  if (QWidget* card = parentWidget(); card && before != size() && card->isVisible())
    QCoreApplication::postEvent(card, new QResizeEvent(card->size(), card->size()));
}

QSize AudioBadge::sizeHint() const { return badges_->sizeHint(); }
