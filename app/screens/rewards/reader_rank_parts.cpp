/*
 * Supplies the hand-painted pieces of a ranking page: frames, choice chips, arrows, leaderboard
 * rows, a prize header with a body that unfolds, and a picture view with zoom. The header and the
 * body each hold their own open flag and animation, and both restart from the value currently
 * shown, so a change halfway through does not jump. A row fixes its height when built, using the
 * same font helpers that later paint it. The picture view starts its load in the constructor and
 * shows a spinner until the callback delivers an image or a null one, after which wheel and drag
 * change the zoom and pan that paintEvent applies.
 */
#include "reader_rank_parts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/place_medal.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"

namespace rank_ui {

// ---- frame ----

RankFrame::RankFrame(QColor fill, QColor border, double borderWidth, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth), radius_(radius) {}

void RankFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A stroke is centred on its path, so the rectangle is pulled in by half the width; without this
  // the outer half of the border would be cut off at the widget's edge.
  const double half = borderWidth_ / 2;
  p.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius_, radius_);
}

// ---- chips and arrows ----

RankChip::RankChip(const QString& text, bool current, QColor card, QColor border, QColor muted,
                   QWidget* parent)
    : QAbstractButton(parent), current_(current), card_(card), border_(border), muted_(muted) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFont(fonts::textPx(14, current ? 700 : 500));
  setFixedHeight(38);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RankChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The current chip stands out by its fill and has no outline; the others get the card colour and
  // a 1 pixel border.
  p.setPen(current_ ? QPen(Qt::NoPen) : QPen(border_, 1));
  p.setBrush(current_ ? currentFill() : card_);
  p.drawRoundedRect(box, 12, 12);
  p.setPen(current_ ? argb(kChipInk) : muted_);
  p.setFont(font());
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

RankArrow::RankArrow(bool left, QColor ink, QColor off, QWidget* parent)
    : FlatIconButton(left ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                     FlatIconLook{.ink = ink, .off = off, .hoverPct = 0, .pressPct = 0, .iconPx = 28},
                     parent) {
  setToolTip(left ? QStringLiteral("আগের") : QStringLiteral("পরের"));
}

// ---- column ----

// ---- leaderboard row ----

namespace {
// Anything other than 1 or 2 gets the third colour, so callers must check for a medal place first,
// as borderColour does.
QColor rankMedalColour(qint64 rank) {
  switch (rank) {
    case 1:
      return argb(kFirst);
    case 2:
      return argb(kSecond);
    default:
      return argb(kThird);
  }
}
// Size follows the place and weight also follows ownership: place 2 is 15 bold, the reader's own
// row at place 7 is 14 bold, another reader's place 7 is 14 medium. The constructor measures with
// this font and paintEvent draws with it, so the two stay in step.
QFont rankNameFont(qint64 rank, bool own) {
  const bool strong = own || (rank >= 1 && rank <= 3);
  return fonts::textPx(rank > 3 ? 14 : 15, strong ? 700 : 500);
}
QFont rankPrizeFont() { return fonts::textPx(12, 500); }
}  // namespace

RankRowCard::RankRowCard(qint64 rank, bool own, QString name, QString prize, QString time,
                         const RankRowLook& look, QWidget* parent)
    : QWidget(parent),
      rank_(rank),
      own_(own),
      name_(std::move(name)),
      prize_(std::move(prize)),
      time_(std::move(time)),
      look_(look) {
  setObjectName(QStringLiteral("rankRow"));
  setAccessibleName(name_);
  // Height of the text block: the name, plus the prize line and a gap of 2 when there is a prize.
  // paintEvent builds its block by the same sum.
  const double lines = QFontMetricsF(rankNameFont(rank_, own_)).height() +
                       (prize_.isEmpty() ? 0 : QFontMetricsF(rankPrizeFont()).height() + 2);
  const int base = isMedal() ? 66 : 54;
  // The 20 covers the padding of 8 above and below that paintEvent takes off, with 4 to spare. A
  // 40 high text block gives 60, which beats the base of 54 but not the 66 of a medal row.
  setFixedHeight(std::max(base, int(std::ceil(lines)) + 20));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Places without a medal sign fall back to their number in the text form toBn gives.
QString RankRowCard::leading() const {
  const QString medal = placeMedal(rank_);
  return medal.isEmpty() ? toBn(rank_) : medal;
}

QColor RankRowCard::fillColour() const { return own_ ? withAlphaPct(argb(kAccentGold), 14) : look_.card; }

// Ownership is tested before the medal, so the reader's own row keeps the accent border even in
// first place.
QColor RankRowCard::borderColour() const {
  if (own_) return argb(kAccentGold);
  if (isMedal()) return withAlphaPct(rankMedalColour(rank_), 70);
  return look_.border;
}

// The row is filled from both ends: the place takes a fixed 40 on the left, the time takes its
// measured width on the right, and the name and prize share what remains. The time is thus shown
// whole while the other two are elided.
void RankRowCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double bw = borderWidth();
  const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(QPen(borderColour(), bw));
  p.setBrush(fillColour());
  p.drawRoundedRect(box, 14, 14);

  const QRectF inner = box.adjusted(12, 8, -14, -8);
  const QRectF lead(inner.left(), inner.top(), 40, inner.height());
  if (isMedal()) {
    p.setFont(fonts::textPx(24, 400));
    p.setPen(look_.text);
  } else {
    p.setFont(fonts::textPx(15, 700));
    p.setPen(look_.muted);
  }
  p.drawText(lead, Qt::AlignCenter | Qt::TextSingleLine, leading());

  const QFont timeFont = fonts::textPx(14, 700);
  const QFontMetricsF tm(timeFont);
  const double timeWidth = tm.horizontalAdvance(time_);
  const QRectF timeBox(inner.right() - timeWidth, inner.top(), timeWidth, inner.height());
  p.setFont(timeFont);
  p.setPen(look_.gold);
  p.drawText(timeBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, time_);

  const double left = lead.right() + 10;
  // Keeps 10 after the place and 12 before the time. With the place ending at 52 and the time
  // starting at 280, the text starts at 62 and gets 280 - 12 - 62 = 206. The floor of 0 covers a
  // row too narrow for any name.
  const double width = std::max(0.0, timeBox.left() - 12 - left);
  const QFont nameFont = rankNameFont(rank_, own_);
  const QFontMetricsF nm(nameFont);
  const QFontMetricsF pm(rankPrizeFont());
  const double block = nm.height() + (prize_.isEmpty() ? 0 : pm.height() + 2);
  // Name and prize are centred as one block, so a row without a prize has its name in the middle.
  const double top = inner.center().y() - block / 2;
  p.setFont(nameFont);
  p.setPen(look_.text);
  p.drawText(QRectF(left, top, width, nm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             nm.elidedText(name_, Qt::ElideRight, width));
  if (!prize_.isEmpty()) {
    p.setFont(rankPrizeFont());
    p.setPen(look_.gold);
    p.drawText(QRectF(left, top + nm.height() + 2, width, pm.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               pm.elidedText(prize_, Qt::ElideRight, width));
  }
}

// ---- thumbnail ----

RankThumb::RankThumb(const QString& url, std::function<void()> onTap, QWidget* parent)
    : TapOn<NetImage>(url, QSize(58 * 2, 84 * 2), {}, parent) {
  setOnTap(std::move(onTap));
  setFixedSize(58, 84);
  setRadius(8);
  setCursor(Qt::PointingHandCursor);
}

// ---- the growing body ----

RankReveal::RankReveal(QWidget* content, bool open, QWidget* parent)
    : QWidget(parent), content_(content), open_(open), from_(open ? 1 : 0) {
  // The content becomes a child of the reveal, which then owns it. It sits in no layout;
  // resizeEvent places it.
  content_->setParent(this);
  anim_ = new AnimDriver(this, kMs, AnimDriver::Mode::Once);
  // Each tick asks the surrounding layout to measure again, and heightForWidth then answers with
  // the new openness. That is what moves the widgets below while the body unfolds.
  anim_->onTick([this]() { updateGeometry(); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Gives 0 for closed, 1 for open and an eased value between them while the animation runs. If a
// body that is 0.6 open is told to close, from_ is 0.6 and the target 0, so at an eased 0.5 it
// stands at 0.3.
double RankReveal::openness() const {
  const double target = open_ ? 1 : 0;
  if (!anim_->isRunning()) return target;
  const double t = curves::apply(curves::easeInOut(), anim_->peek());
  return from_ + (target - from_) * t;
}

void RankReveal::setOpen(bool open) {
  if (open == open_) return;
  // Must be read before open_ changes and the animation restarts, since openness depends on both;
  // read later, the body would jump to another height.
  from_ = openness();
  open_ = open;
  anim_->start();
  updateGeometry();
}

// The content's full height at this width, scaled by the openness: 200 at 0.25 gives 50.
int RankReveal::heightForWidth(int w) const {
  const int full =
      content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
  return int(std::lround(full * openness()));
}

QSize RankReveal::sizeHint() const { return {content_->sizeHint().width(), heightForWidth(width())}; }

void RankReveal::resizeEvent(QResizeEvent*) {
  // Anchored at the top: the content keeps its full height and the reveal clips it.
  const int full =
      content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
  // The height comes from the content and not from the reveal's current size, so text keeps its
  // line breaks instead of being squeezed on every frame.
  content_->setGeometry(0, 0, width(), full);
}

// ---- the header ----

RankPrizeHeader::RankPrizeHeader(const QString& heading, bool open, QColor gold, QColor muted,
                                 QWidget* parent)
    : QAbstractButton(parent),
      heading_(heading),
      open_(open),
      from_(open ? 180 : 0),
      gold_(gold),
      muted_(muted) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  anim_ = new AnimDriver(this, kTurnMs, AnimDriver::Mode::Once);
  setAccessibleName(heading);
}

// Turns the arrow and changes the hint of this header alone; the body is a separate RankReveal
// with its own setOpen. As there, the current angle is saved before the flag changes, so a
// reversal continues from where the arrow points.
void RankPrizeHeader::setOpen(bool open) {
  if (open == open_) return;
  from_ = turn();
  open_ = open;
  anim_->start();
  update();
}

// Arrow angle in degrees, 0 closed and 180 open; at an eased 0.5 of a full opening it is 90.
double RankPrizeHeader::turn() const {
  const double target = open_ ? 180 : 0;
  if (!anim_->isRunning()) return target;
  return from_ + (target - from_) * curves::apply(curves::easeInOut(), anim_->value());
}

QString RankPrizeHeader::hintText() const {
  return open_ ? QStringLiteral("বন্ধ করতে আবার চাপুন") : QStringLiteral("পুরস্কার দেখতে ক্লিক করুন");
}

namespace {
QFont prizeHeadingFont() { return fonts::textPx(16, 700); }
QFont prizeHintFont() { return fonts::textPx(12, 400); }
}  // namespace

// The width does not matter because both lines are single and elided. The 24 is the inset of 12
// above and below in paintEvent, which places the hint directly under the heading and so needs the
// full height of both fonts.
int RankPrizeHeader::heightForWidth(int) const {
  return int(std::ceil(QFontMetricsF(prizeHeadingFont()).height() +
                       QFontMetricsF(prizeHintFont()).height())) +
         24;
}

void RankPrizeHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(14, 12, -12, -12);
  const QFont gift = fonts::textPx(22, 400);
  p.setFont(gift);
  p.setPen(gold_);
  const QRectF giftBox(box.left(), box.top(), 30, box.height());
  p.drawText(giftBox, Qt::AlignCenter, QStringLiteral("🎁"));

  const QRectF arrowBox(box.right() - 28, box.center().y() - 14, 28, 28);
  // Moving the origin to the arrow's centre makes it turn on the spot, which is why the icon is
  // drawn from -14. The restore is needed before the texts, or they would be rotated too.
  p.save();
  p.translate(arrowBox.center());
  p.rotate(turn());
  drawIcon(p, QRectF(-14, -14, 28, 28), QStringLiteral("expand_more"), gold_, 26);
  p.restore();

  const double left = giftBox.right() + 10;
  // At a width of 400 the text starts at 54 and the arrow at 360, which leaves 360 - 8 - 54 = 298
  // for both lines.
  const double width = std::max(0.0, arrowBox.left() - 8 - left);
  const QFontMetricsF hm(prizeHeadingFont());
  const QFontMetricsF sm(prizeHintFont());
  p.setFont(prizeHeadingFont());
  p.setPen(gold_);
  p.drawText(QRectF(left, box.top(), width, hm.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             hm.elidedText(heading_, Qt::ElideRight, width));
  p.setFont(prizeHintFont());
  p.setPen(muted_);
  p.drawText(QRectF(left, box.top() + hm.height(), width, sm.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             sm.elidedText(hintText(), Qt::ElideRight, width));
}

// ---- the picture view ----

namespace {
// The view's white close button on a dark disc.
class RankCloseButton : public QAbstractButton {
 public:
  explicit RankCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("closeButton"));
    setToolTip(QStringLiteral("বন্ধ করুন"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The disc is white at 12 percent, raised to 22 under the pointer, so it shows on the black
    // stage without hiding the picture.
    p.setBrush(withAlphaPct(Qt::white, underMouse() ? 22 : 12));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    drawIcon(p, QRectF(rect()), QStringLiteral("close"), Qt::white, 24);
  }
};
}  // namespace

// The button, spinner and failure text have no layout and are placed by resizeEvent. They are
// created before the load is started because its callback uses the spinner and the text.
RankPictureView::RankPictureView(const QString& url, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rankPictureView"));
  // Shown as a sheet over the whole column; the black stage keeps a margin, and a tap there closes.
  setProperty("sheetFraction", 1.0);
  setProperty("sheetMaxWidth", 100000);
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::OpenHandCursor);

  auto* close = new RankCloseButton(this);
  connect(close, &QAbstractButton::clicked, this, [this]() { OverlayHost::close(this); });
  close_ = close;
  auto* spinner = new BusyArc(Qt::white, 2.5, 32, this);
  spinner->setFixedSize(40, 40);
  spinner_ = spinner;
  failedText_ = colourLabel(kFailed, fonts::textPx(15, 500), Qt::white, true);
  failedText_->setParent(this);
  failedText_->setObjectName(QStringLiteral("pictureFailed"));
  failedText_->setAlignment(Qt::AlignCenter);
  failedText_->hide();

  ImageCache::instance().load(url, {}, this, [this](const QImage& image) {
    loading_ = false;
    image_ = image;
    spinner_->hide();
    // A null image is how a failed load shows here; the spinner goes away in either case.
    failedText_->setVisible(image_.isNull());
    update();
  });
}

QRectF RankPictureView::stage() const {
  return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

// The largest size that shows the whole picture, centred on the stage. A 1000 by 800 image on a
// 400 by 600 stage takes the smaller scale, 0.4, and becomes 400 by 320 with 140 free above and
// below. Small pictures are enlarged the same way. Without an image the stage itself is returned,
// which avoids dividing by zero.
QRectF RankPictureView::fitted() const {
  const QRectF s = stage();
  if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return s;
  const double k = std::min(s.width() / image_.width(), s.height() / image_.height());
  const QSizeF size(image_.width() * k, image_.height() * k);
  return QRectF(s.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void RankPictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF s = stage();
  p.fillRect(s, Qt::black);
  if (image_.isNull()) return;
  // Keeps a zoomed picture inside the stage, so the margin that closes the view on a press stays
  // visible.
  p.setClipRect(s);
  // Together these three steps scale about the stage's centre and then shift by the pan. The pan
  // is applied outside the scale, so it is in view pixels and the picture follows the pointer at
  // the same speed at every zoom.
  p.translate(s.center() + pan_);
  p.scale(zoom_, zoom_);
  p.translate(-s.center());
  p.drawImage(fitted(), image_);
}

void RankPictureView::wheelEvent(QWheelEvent* e) {
  if (image_.isNull()) return;
  // A usual wheel notch reports 120, so one notch zooms by 1.15 and two by about 1.32; finer
  // devices give fractions of a step.
  const double steps = e->angleDelta().y() / 120.0;
  zoom_ = std::clamp(zoom_ * std::pow(1.15, steps), 1.0, 5.0);
  // The clamp returns exactly 1 at the lower end, so the comparison is reliable. At that zoom
  // dragging is off, and a leftover pan would leave the picture off centre with no way to move it
  // back.
  if (zoom_ == 1) pan_ = {};
  update();
}

void RankPictureView::mousePressEvent(QMouseEvent* e) {
  if (!stage().contains(e->position())) {
    OverlayHost::close(this);
    return;
  }
  // Stores the press point less the current pan, so a new drag continues from the old position:
  // pressed at 200 with a pan of 30 it holds 170, and a move to 220 gives a pan of 50.
  dragFrom_ = e->position() - pan_;
}

void RankPictureView::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || zoom_ <= 1) return;
  const QRectF s = stage();
  // Scaling about the centre pushes each edge out by half the added size, and the pan may use up
  // just that much: a 400 wide stage at zoom 2 allows 200 either way.
  const QPointF limit(s.width() * (zoom_ - 1) / 2, s.height() * (zoom_ - 1) / 2);
  const QPointF want = e->position() - dragFrom_;
  pan_ = QPointF(std::clamp(want.x(), -limit.x(), limit.x()), std::clamp(want.y(), -limit.y(), limit.y()));
  update();
}

// Puts the close button 6 inside the stage's top right corner, the spinner in the middle and the
// failure text in a 60 high band around the centre with 20 free at each side. The floor of 0 keeps
// the text's width from going negative in a very narrow view.
void RankPictureView::resizeEvent(QResizeEvent*) {
  const QRectF s = stage();
  close_->move(int(s.right()) - close_->width() - 6, int(s.top()) + 6);
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
  failedText_->setGeometry(int(s.left()) + 20, int(s.center().y()) - 30, std::max(0, int(s.width()) - 40),
                           60);
}

}  // namespace rank_ui
