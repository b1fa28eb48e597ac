/*
 * Turns a story's date text into microseconds since the epoch to decide whether it counts as new,
 * and draws the small marks beside titles and names. The parser works in whole integers and hands
 * its result to the day test. The name widget owns its seal, leaves room for it when shortening
 * the text, and recolours it when the set of public-domain names changes. Both the seal and the
 * name line are kept once shaped, so a repaint with nothing changed reuses them.
 */
#include "verified_badge.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "core/clock.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/lux/lux_ui.h"

// ---------------------------------------------------------------------------------------------
// New stories

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, any day count).
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the end of the counted year. 1970-01-01 thus runs as year 1969: era 4, year 369 of it, day
  // 306, giving 584388 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  // Integer division truncates toward zero, so negative years are shifted by 399 first: year -1
  // gives era -1 and yoe 399, which keeps yoe within 0..399.
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const qint64 yoe = y - era * 400;
  // Days since 1 March: April gives (153 + 2) / 5 = 31 and May (306 + 2) / 5 = 61. The day is
  // simply added, so a count beyond the month's end carries on into the next.
  const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Division rounded down instead of toward zero: -1 / 12 is 0 in C++, but -1 here. Months before
// January and moments before 1970 depend on it.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The local zone's offset from UTC in seconds at a moment.
qint64 localOffsetSecsAt(qint64 utcMs) {
  return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toLocalTime().offsetFromUtc();
}

constexpr qint64 kUsPerDay = 86'400'000'000;

}  // namespace

// Matches the whole text at once; groups 1-3 are the date, 4-7 the time with its fraction, 8 the
// zone and 9-11 the sign, hours and minutes of an offset. The fields are first summed as if in
// UTC, then the zone's offset is taken off.
std::optional<qint64> parseIsoMomentUs(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2})(?::(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?( ?[zZ]| ?([+-])(\d{2})(?::?(\d{2}))?)?)?$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // Groups that did not take part read as 0, so a date alone means midnight and an offset without
  // minutes means full hours.
  auto num = [&](int i) { return m.captured(i).isEmpty() ? 0LL : m.captured(i).toLongLong(); };
  qint64 year = num(1);
  const qint64 month0 = num(2) - 1;  // month 00 rolls back into the year before
  // Month 13 has month0 = 12, which adds a year and becomes month 1; month 00 has month0 = -1,
  // which takes a year off and becomes month 12.
  year += floorDiv(month0, 12);
  const qint64 month = month0 - floorDiv(month0, 12) * 12 + 1;
  // Counting on from the first of the month makes 30 February 2023 come out as 2 March.
  const qint64 days = daysFromCivil(year, month, 1) + num(3) - 1;
  qint64 fractionUs = 0;
  if (const QString f = m.captured(7); !f.isEmpty())
    fractionUs = f.left(6).leftJustified(6, u'0').toLongLong();
  qint64 us = days * kUsPerDay + ((num(4) * 60 + num(5)) * 60 + num(6)) * 1'000'000 + fractionUs;

  // The pattern lets a space stand before the zone, so it is trimmed before the comparison with
  // "z".
  const QString zone = m.captured(8).trimmed();
  if (zone.isEmpty()) {
    // Local wall time: look the offset up twice, so a moment near an offset change settles.
    const qint64 naiveMs = floorDiv(us, 1000);
    const qint64 off1 = localOffsetSecsAt(naiveMs);
    const qint64 off2 = localOffsetSecsAt(naiveMs - off1 * 1000);
    // UTC is local time less the offset. A "Z" text enters neither branch, as its sum is already
    // UTC.
    us -= off2 * 1'000'000;
  } else if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
    const qint64 sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
    // 12:00 with "+06:00" becomes 06:00 UTC; a minus sign moves the moment later instead.
    us -= sign * (num(10) * 3600 + num(11) * 60) * 1'000'000;
  }
  return us;
}

bool isNewStoryAt(const Json& value, qint64 nowMs) {
  if (value.is_null()) return false;
  const QString text = textForm(value);
  if (text.isEmpty()) return false;
  const auto moment = parseIsoMomentUs(text);
  if (!moment) return false;
  // An age of 15 days and 23 hours still gives 15 and passes, while exactly 16 days does not. A
  // future moment gives zero or less and passes too.
  const qint64 wholeDays = (nowMs * 1000 - *moment) / kUsPerDay;  // truncated toward zero
  return wholeDays <= 15;
}

bool isNewStory(const Json& value) { return isNewStoryAt(value, Clock::nowMs()); }

// ---------------------------------------------------------------------------------------------
// NewBadge

namespace {
QFont newBadgeFont() {
  QFont f(fonts::kText);
  f.setPixelSize(8);
  f.setWeight(QFont::Bold);
  return f;
}
const QString kNewText = QStringLiteral("নতুন");
}  // namespace

NewBadge::NewBadge(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize NewBadge::sizeHint() const {
  const QFontMetricsF fm(newBadgeFont());
  // The added 12 and 4 are the 6 and 2 pixel margins that paintEvent takes off on each side; both
  // use the same font, so they must change together.
  return {int(std::ceil(fm.horizontalAdvance(kNewText) + 12)), int(std::ceil(fm.height() + 4))};
}

void NewBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, argb(0xFFFF6B6B));
  g.setColorAt(1, argb(0xFFEE4266));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(box, 6, 6);
  p.setFont(newBadgeFont());
  p.setPen(Qt::white);
  p.drawText(box.adjusted(6, 2, -6, -2), Qt::AlignCenter, kNewText);
}

// ---------------------------------------------------------------------------------------------
// VerifiedBadge

namespace {
const QString kSealIcon = QStringLiteral("verified");
}

VerifiedBadge::VerifiedBadge(double size, bool gold, QWidget* parent)
    : QWidget(parent), size_(std::max(0.0, size)), gold_(gold) {
  setAttribute(Qt::WA_TranslucentBackground);
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  applyHalo();
}

// The kept drawing is not cleared here: paintEvent sees that drawnGold_ no longer matches and
// draws the seal anew.
void VerifiedBadge::setGold(bool gold) {
  if (gold == gold_) return;
  gold_ = gold;
  applyHalo();
  update();
}

// The widget owns its graphics effect, so installing another or a null one deletes the one before.
void VerifiedBadge::applyHalo() {
  if (!gold_) {
    setGraphicsEffect(nullptr);
    return;
  }
  // The halo is a circle of 0.7 × size: the box's shadow pulled in by 0.15 × size on each side.
  const BoxShadow halo{withAlphaPct(argb(0xFFE9B949), 45), QPointF(0, 0), 0.35 * size_, -0.15 * size_};
  // For size 20 the box shrinks by 3 on each side to 14 across, and the corner radius of half the
  // size rounds it to a circle.
  setGraphicsEffect(new LuxShadowEffect({halo}, size_ / 2, this));
}

QSize VerifiedBadge::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void VerifiedBadge::paintEvent(QPaintEvent*) {
  // Drawn once per look and pixel ratio: a badge beside a name repaints with every frame of what
  // moves around it (a sliding card), and shaping the seal's glyph each time costs far more.
  const qreal dpr = devicePixelRatioF();
  if (drawn_.isNull() || drawn_.devicePixelRatio() != dpr || drawnGold_ != gold_) {
    const QRectF box(0, 0, size_, size_);
    // Rounded up to whole device pixels, so size 15 at ratio 1.5 gets 23 rather than 22.5. At
    // least one pixel is kept because a painter cannot open on an empty image.
    drawn_ = QImage(QSize(int(std::ceil(size_ * dpr)), int(std::ceil(size_ * dpr))).expandedTo(QSize(1, 1)),
                    QImage::Format_ARGB32_Premultiplied);
    drawn_.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, and the gold recolouring below relies on everything
    // outside the seal being transparent.
    drawn_.fill(Qt::transparent);
    drawnGold_ = gold_;
    QPainter lp(&drawn_);
    if (!gold_) {
      drawIcon(lp, box, kSealIcon, argb(kBlue), size_);
    } else {
      // The seal in white, then recoloured through its own shape by the gold gradient.
      drawIcon(lp, box, kSealIcon, Qt::white, size_);
      // SourceIn keeps the gradient only where the seal already has alpha, so filling the whole
      // box colours just the glyph.
      lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
      QLinearGradient g(box.topLeft(), box.bottomRight());
      g.setColorAt(0, argb(0xFFFFF1B8));
      g.setColorAt(0.4, argb(0xFFF2C94C));
      g.setColorAt(0.75, argb(0xFFC8901E));
      g.setColorAt(1, argb(0xFFF7D77A));
      lp.fillRect(box, g);
    }
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), drawn_);
}

// ---------------------------------------------------------------------------------------------
// AuthorNameWithBadge

namespace {
constexpr int kBadgeGap = 4;
}

AuthorNameWithBadge::AuthorNameWithBadge(QString name, bool verified, AuthorNameStyle style, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), style_(std::move(style)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  if (verified) {
    // The tick is 2 larger than the text: 15 for the default 13. Its colour is set from the names
    // known now, and the listener corrects it when the set changes.
    badge_ = new VerifiedBadge(style_.size.value_or(kDefaultFontSize) + 2, PdAuthors::isPdName(name_), this);
    PdAuthors::names.listen(this, [this](const QSet<QString>&) {
      if (badge_) badge_->setGold(PdAuthors::isPdName(name_));
    });
  }
}

QFont AuthorNameWithBadge::font() const {
  QFont f(style_.family.isEmpty() ? fonts::kText : style_.family);
  // QFont takes whole pixel sizes above zero, hence the rounding and the floor of 1.
  f.setPixelSize(std::max(1, int(std::lround(style_.size.value_or(kDefaultFontSize)))));
  f.setWeight(QFont::Weight(std::clamp(style_.weight, 100, 900)));
  if (style_.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style_.letterSpacing);
  return f;
}

// A 100 pixel row with a 15 pixel tick leaves 100 - 15 - 4 = 81 for the name; a row narrower than
// the tick leaves 0.
int AuthorNameWithBadge::textRoom() const {
  const int badgeRoom = badge_ ? badge_->width() + kBadgeGap : 0;
  return std::max(0, width() - badgeRoom);
}

QString AuthorNameWithBadge::shownText() const {
  const int room = textRoom();
  // The room is the only key, since name and style stay as constructed. It is never negative, so
  // the initial -1 forces the first shortening.
  if (room != shownRoom_) {
    shown_ = QFontMetricsF(font()).elidedText(name_, Qt::ElideRight, room);
    shownRoom_ = room;
  }
  return shown_;
}

// Measures the full name, not the shortened one, so a layout can give back the room once there is
// enough.
QSize AuthorNameWithBadge::sizeHint() const {
  const QFontMetricsF fm(font());
  const int textW = int(std::ceil(fm.horizontalAdvance(name_)));
  const int badgeW = badge_ ? badge_->width() + kBadgeGap : 0;
  const int h = std::max(int(std::ceil(fm.height())), badge_ ? badge_->height() : 0);
  return {textW + badgeW, h};
}

QSize AuthorNameWithBadge::minimumSizeHint() const {
  // The name gives way down to its ellipsis; the tick never does.
  const QFontMetricsF fm(font());
  const int badgeW = badge_ ? badge_->width() + kBadgeGap : 0;
  return {int(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))) + badgeW, sizeHint().height()};
}

void AuthorNameWithBadge::resizeEvent(QResizeEvent*) {
  if (!badge_) return;
  const QFontMetricsF fm(font());
  // Capped at the room, so a text that still measures wider cannot push the tick past the right
  // edge.
  const double textW = std::min<double>(fm.horizontalAdvance(shownText()), textRoom());
  badge_->move(int(std::ceil(textW)) + kBadgeGap, (height() - badge_->height()) / 2);
}

void AuthorNameWithBadge::paintEvent(QPaintEvent*) {
  const QFont f = font();
  const QString shown = shownText();
  if (shown != shownLineText_) {
    shownLine_.setText(shown);
    // Without this QStaticText would guess the format, and a name containing markup could be drawn
    // as rich text.
    shownLine_.setTextFormat(Qt::PlainText);
    shownLine_.prepare(QTransform(), f);
    shownLineText_ = shown;
  }
  drawn_.paintOn(this, [&](QPainter& p) {
    p.setFont(f);
    p.setPen(style_.color);
    // Keeps glyphs that reach beyond the room from running under the tick.
    p.setClipRect(QRectF(0, 0, textRoom(), height()));
    p.drawStaticText(QPointF(0, (height() - QFontMetricsF(f).height()) / 2), shownLine_);
  });
}
