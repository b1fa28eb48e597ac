/*
 * Draws the followers card, whose turning rim, breathing glow and bobbing faces all follow one
 * repeating value, t(). onTick() turns that value into a glow level, a repaint request and new
 * face positions, while paintEvent() notes the rim position it drew so that later ticks can
 * measure the turn. The first show starts the loop and requests the followers, who become
 * FollowerAvatar children. The glow is a sibling under the card, which creates, moves, restacks
 * and deletes it through event() and syncGlow(). Painting and child placement share rowBox(), so
 * they stay aligned.
 */
#include "profile_lux.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page_guard.h"
#include "services/followers_api.h"
#include "widgets/icons/profile_glyph.h"

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// ---- card geometry -----------------------------------------------------------------------------
constexpr double kRim = 1.4, kOuterRadius = 22, kInnerRadius = 21;
constexpr double kPadLeft = 14, kPadTop = 12, kPadRight = 12, kPadBottom = 12;
constexpr double kFacesHeight = 42, kEmptyFaces = 40, kGap = 12, kTextToPill = 8;

// The black is not seen: paintEvent() takes only the font and the line height from this style and
// fills the digits with a gradient.
LuxTextStyle countStyle() { return luxSerif(Qt::black, 22, {.weight = 900, .height = 1.1}); }
QFont unitFont() { return luxTextFont(13.5, 800); }
QFont statusFont() { return luxTextFont(11); }
QFont pillFont() { return luxTextFont(11.5, 800); }
const QString kAllText = QStringLiteral("সবাইকে দেখুন");
constexpr double kChevron = 17;

// At least 6, so that the 6 pixel status dot fits beside a smaller font too.
double statusLineHeight() { return std::max(6.0, QFontMetricsF(statusFont()).height()); }
double columnHeight() { return countStyle().lineHeight() + 2 + statusLineHeight(); }
// Width is 11 on the left, the text, 17 for the chevron and 6 on the right. paintEvent() repeats
// these numbers for its text box and icon, so a change here has to be made there as well.
QSizeF pillSize() {
  const QFontMetricsF fm(pillFont());
  return {11 + fm.horizontalAdvance(kAllText) + kChevron + 6, 7 + std::max(kChevron, fm.height()) + 7};
}
// The tallest of the faces, the text column and the pill decides; the other two are centred in the
// row.
double rowHeight() { return std::max({kFacesHeight, columnHeight(), pillSize().height()}); }

}  // namespace

// The card's breathing glow, painted by a sibling just under the card rather than by an effect on
// it: an effect would repaint the whole card and its glow for every step of the turning rim.
class FollowersGlowUnderlay : public QWidget {
 public:
  explicit FollowersGlowUnderlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  // Places the glow around a card of that geometry (in the parent's coordinates).
  void follow(const QRect& card) {
    // Shadows spill past the card by a different amount on each side. Rounding the reach up to
    // whole pixels keeps their soft edge from being cut off.
    const QMarginsF r = boxShadowReach(shadows_);
    const QMargins reach(int(std::ceil(r.left())), int(std::ceil(r.top())), int(std::ceil(r.right())),
                         int(std::ceil(r.bottom())));
    const QRect want = card.marginsAdded(reach);
    if (want != geometry()) setGeometry(want);
    // The card's place in this widget's own coordinates, where the origin lies left of and above
    // the card by the reach.
    card_ = QRectF(QPointF(reach.left(), reach.top()), QSizeF(card.size()));
  }
  void setShadows(BoxShadows shadows, const QRect& card) {
    shadows_ = std::move(shadows);
    // Dropping the cached picture forces a new rendering; the size check in paintEvent() alone
    // would miss a change of colour at the same size.
    picture_ = QImage();
    follow(card);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shadows_.empty() || card_.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    // The cache is kept in device pixels, so 100 units at a ratio of 1.5 make 150. It is rendered
    // again only after a size change or setShadows(); other paints just draw the image.
    const QSize px = size() * dpr;
    if (picture_.size() != px) {
      picture_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
      picture_.setDevicePixelRatio(dpr);
      picture_.fill(Qt::transparent);
      QPainter cp(&picture_);
      cp.setRenderHint(QPainter::Antialiasing);
      paintBoxShadows(cp, card_, kOuterRadius, shadows_);
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture_);
  }

 private:
  BoxShadows shadows_;
  QRectF card_;
  QImage picture_;
};

namespace {}  // namespace

// ---- avatar --------------------------------------------------------------------------------------

int FollowerAvatar::gradientIndex(const QString& name) {
  if (name.isEmpty()) return 0;
  // Whole code points are read, so a character stored as a surrogate pair counts as one. A name
  // starting with "A" (65) gives 65 % 5 = 0, one with "B" gives 1.
  const QList<uint> cps = name.toUcs4();
  return cps.isEmpty() ? 0 : int(cps.first() % 5);
}

std::pair<QColor, QColor> FollowerAvatar::gradient(int i) {
  static const std::pair<quint32, quint32> table[5] = {{0xFF8B7CFF, 0xFFC66BFF},
                                                       {0xFFFF6B9A, 0xFFFF9A5A},
                                                       {0xFF3FD6C6, 0xFF2E9BD6},
                                                       {0xFFFFB347, 0xFFE5402A},
                                                       {0xFF6FD66F, 0xFF1FA67A}};
  // Wraps an index of either sign into 0 to 4: -1 % 5 is -1 in C++, and (-1 + 5) % 5 is 4.
  const auto& [a, b] = table[((i % 5) + 5) % 5];
  return {argb(a), argb(b)};
}

FollowerAvatar::FollowerAvatar(const QString& name, const QString& pictureUrl, double size,
                               const QColor& ring, QWidget* parent)
    : QWidget(parent), name_(name), size_(size), ring_(ring) {
  setAttribute(Qt::WA_TranslucentBackground);
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  // The face leaves 2 pixels of ring on each side. The clamp gives a size below 4 an empty face
  // and not a negative one.
  const double inner = std::max(0.0, size_ - 4);
  const QString letter = nameInitial(name_);
  const auto [from, to] = gradient(gradientIndex(name_));
  // The tile holds copies of all it draws with, so the image can call it without reaching into the
  // avatar.
  auto tile = [letter, from, to, size](QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(box);
    p.setFont(luxTextFont(0.42 * size, 800));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, letter);
    p.restore();
  };
  // Decoded at three times the face size, never at the picture's full size.
  face_ = new NetImage(pictureUrl, QSize(int(std::lround(3 * size_)), 0), tile, this);
  face_->setRadius(inner / 2);
  face_->setGeometry(QRectF(2, 2, inner, inner).toRect());
  face_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize FollowerAvatar::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void FollowerAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ring_);
  // A full disc in the ring colour; the face on top leaves just its edge visible.
  p.drawEllipse(QRectF(0, 0, size_, size_));
}

// ---- followers card ------------------------------------------------------------------------------

FollowersLiveCard::FollowersLiveCard(const LuxColors& colors, qint64 count, std::function<void()> onTap,
                                     QWidget* parent)
    : PaintedWidget(parent), colors_(colors), count_(count), onTap_(std::move(onTap)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Both rims, the paddings and the tallest part of the row. When the faces are tallest, 2.8 + 12
  // + 42 + 12 = 68.8 is rounded up to 69.
  setFixedHeight(int(std::ceil(2 * kRim + kPadTop + rowHeight() + kPadBottom)));
  setCursor(Qt::PointingHandCursor);
  loop_ = driver(kPeriodMs, AnimDriver::Mode::Repeat);
  // onTick() asks for just the area it wants painted; a repaint of the whole card on each tick
  // would undo that saving.
  loop_->setRepaintOnTick(false);
  loop_->onTick([this]() { onTick(); });
  // One step by hand works out the glow state before the loop first runs, which happens when the
  // card is shown.
  onTick();
}

// The glow belongs to the card's parent, so it would stay behind if the card alone were destroyed.
// If the parent has already deleted it, the pointer is null and the delete does nothing.
FollowersLiveCard::~FollowersLiveCard() { delete glow_.data(); }

// As a sibling, the glow does not follow the card by itself. A new parent also needs a new place
// in the stacking order; a move, resize, show or hide needs just the geometry and visibility
// passed on.
bool FollowersLiveCard::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
      syncGlow(true);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      syncGlow(false);
      break;
    default:
      break;
  }
  return PaintedWidget::event(e);
}

// Brings the glow in line with the card: made on first use, moved along to a new parent, and
// deleted while the card has no parent to hold it.
void FollowersLiveCard::syncGlow(bool restack) {
  QWidget* host = parentWidget();
  if (!host) {
    delete glow_.data();
    return;
  }
  if (!glow_) {
    glow_ = new FollowersGlowUnderlay(host);
    glow_->setShadows(shadows_, geometry());
    restack = true;
  } else if (glow_->parentWidget() != host) {
    // setParent() hides a widget and puts it above its new siblings, so the restacking and the
    // setVisible() below have to follow.
    glow_->setParent(host);
    restack = true;
  }
  glow_->follow(geometry());
  if (restack) glow_->stackUnder(this);
  // isVisibleTo() tells whether the card would show if the host did, so the glow gets the right
  // state even while the host itself is hidden.
  glow_->setVisible(isVisibleTo(host));
}

void FollowersLiveCard::setCount(qint64 count) {
  count_ = count;
  update();
}

QString FollowersLiveCard::statusText() const {
  return count_ < 1 ? QStringLiteral("প্রথম অনুসারীর অপেক্ষায়") : QStringLiteral("আপনার লেখার নিয়মিত পাঠক");
}

QString FollowersLiveCard::countText() const { return luxBn(count_); }

// Used throughout as a fraction of one turn, from 0 to 1.
double FollowersLiveCard::t() const { return loop_->peek(); }

QRectF FollowersLiveCard::innerBox() const { return QRectF(rect()).adjusted(kRim, kRim, -kRim, -kRim); }

QRectF FollowersLiveCard::rowBox() const {
  return innerBox().adjusted(kPadLeft, kPadTop, -kPadRight, -kPadBottom);
}

// One step for each face and 16 more for the last; without faces the room is that of the referral
// disc.
double FollowersLiveCard::facesWidth() const {
  return faces_.isEmpty() ? kEmptyFaces : kFaceStep * double(faces_.size()) + 16;
}

// The 40 has to match kEmptyFaces, the width that facesWidth() keeps free for this disc.
QRectF FollowersLiveCard::referralDisc() const {
  const QRectF row = rowBox();
  return QRectF(row.left(), row.top() + (row.height() - 40) / 2, 40, 40);
}

QRectF FollowersLiveCard::pillBox() const {
  const QRectF row = rowBox();
  const QSizeF s = pillSize();
  return QRectF(row.right() - s.width(), row.top() + (row.height() - s.height()) / 2, s.width(), s.height());
}

QSize FollowersLiveCard::sizeHint() const { return {360, height()}; }
QSize FollowersLiveCard::minimumSizeHint() const {
  // Room for the referral disc, 60 pixels of text and the full pill. Narrower than this, the text
  // column shrinks first, because the pill keeps its measured width.
  return {int(std::ceil(2 * kRim + kPadLeft + kEmptyFaces + kGap + 60 + kTextToPill + pillSize().width() +
                        kPadRight)),
          height()};
}

void FollowersLiveCard::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  if (!loop_->isRunning()) loop_->start();
  // Set before the request goes out and not reset on failure, so hiding and showing the card again
  // does not ask a second time.
  if (!requested_) {
    requested_ = true;
    loadFaces();
  }
}

QCoro::Task<> FollowersLiveCard::loadFaces() {
  // Tested before settled_ is written, as the card may be gone by the time the reply arrives.
  const PageGuard guard(this);
  const ApiReply reply = co_await FollowersApi::myFollowers();
  if (!guard) co_return;
  // Set for a failed reply too: it records that an answer came, not that there are faces. After a
  // failure the card keeps the faces it had.
  settled_ = true;
  if (!reply.success()) co_return;
  QList<Json> faces;
  for (const Json& f : asList(reply["followers"])) {
    // Entries that are not objects are passed over without using up one of the four places.
    if (!f.is_object()) continue;
    faces.append(f);
    if (faces.size() == 4) break;
  }
  setFaces(std::move(faces));
}

// facesWidth() counts faces_ while placeFaces() moves avatars_, so the two lists have to be
// replaced together.
void FollowersLiveCard::setFaces(QList<Json> faces) {
  faces_ = std::move(faces);
  // qDeleteAll() frees the widgets but leaves their pointers in the list, so it is cleared
  // straight after.
  qDeleteAll(avatars_);
  avatars_.clear();
  // The same colour as the start of the card's body gradient in paintEvent(), so the ring reads as
  // a cut between neighbouring faces; change both together.
  const QColor ring = colors_.isDark ? argb(0xFF1C1834) : QColor(Qt::white);
  for (const Json& f : faces_) {
    auto* a = new FollowerAvatar(asText(json::at(f, "name")), asText(json::at(f, "picture_url")), kFaceSize,
                                 ring, this);
    a->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child added to a parent that is already visible stays hidden until it is shown.
    a->show();
    a->raise();  // later faces over earlier ones
    avatars_.append(a);
  }
  placeFaces();
  // The whole card is painted again because the text column starts after facesWidth() and the
  // referral disc gives way to the faces.
  update();
}

void FollowersLiveCard::placeFaces() {
  const QRectF row = rowBox();
  const double top = row.top() + (row.height() - kFacesHeight) / 2;
  for (qsizetype i = 0; i < avatars_.size(); ++i) {
    // Each face swings 2.2 pixels around its resting height, 0.22 of a turn ahead of the one
    // before it, so the motion runs along the row as a wave. At t = 0.25 the first face is at its
    // lowest, 2.2 below rest.
    const double y = top + 2 + 2.2 * std::sin(kTau * (0.22 * double(i) + t()));
    avatars_[i]->move(int(std::lround(row.left() + kFaceStep * double(i))), int(std::lround(y)));
  }
}

void FollowersLiveCard::onTick() {
  const double tv = t();
  // The sine is mapped to 0 to 1 and then to one of kGlowLevels whole steps, so the costly shadow
  // picture is renewed only when the step changes. The highest level comes at t = 0.25 and level 0
  // at t = 0.75.
  const int level = int(std::lround((0.5 + 0.5 * std::sin(kTau * tv)) * (kGlowLevels - 1)));
  if (level != glowLevel_) {
    glowLevel_ = level;
    const double breath = double(level) / (kGlowLevels - 1);
    const QColor second = colors_.gradColors().value(1, colors_.accent());
    shadows_ = {BoxShadow{withOpacity(second, 0.1 + 0.14 * breath), QPointF(0, 8), 20, -6}};
    // While there is no glow widget the shadows just wait in shadows_, and syncGlow() hands them
    // over when it makes one.
    if (glow_) glow_->setShadows(shadows_, geometry());
    update();
  } else {
    // The rim turns: only the ring needs painting, once it has moved a visible step.
    double turned = std::abs(tv - rimT_);
    // Takes the shorter way round, since t jumps from 1 back to 0: between 0.99 and 0.01 the plain
    // difference is 0.98, but the rim has turned 0.02, or 7.2 degrees.
    turned = std::min(turned, 1 - turned) * 360;
    if (turned >= kRimStepDeg) {
      const QRect all = rect();
      const int ring = int(std::ceil(kRim)) + 1;
      update(QRegion(all).subtracted(QRegion(all.adjusted(ring, ring, -ring, -ring))));
    }
  }
  placeFaces();
}

void FollowersLiveCard::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  // The faces are placed from rowBox(), which has just changed, and should not wait for the next
  // tick.
  placeFaces();
}

void FollowersLiveCard::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

void FollowersLiveCard::mouseReleaseEvent(QMouseEvent* e) {
  // A tap needs the left button pressed on the card and released inside it; dragging out before
  // the release cancels it.
  const bool tap = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  // The action comes last, after pressed_ is reset, so whatever it does finds the press already
  // finished.
  if (tap && onTap_) onTap_();
}

void FollowersLiveCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double tv = t();
  // Noted at each paint, so onTick() measures the turn from what was last drawn and small steps
  // add up until they reach kRimStepDeg.
  rimT_ = tv;
  // The status dot breathes with the card's glow.
  const double breath = double(std::max(0, glowLevel_)) / (kGlowLevels - 1);
  const QList<QColor> g = colors_.gradColors();
  const QColor first = g.value(0, colors_.accent());

  // Rim: a turning sweep through the kit colours.
  const QRectF outer = QRectF(rect());
  // The sweep starts and ends in the same colour, so no seam travels round with it. The two faint
  // stops separate two bright arcs, one in the first colour and one in teal.
  const QGradientStops stops = evenStops({first, withAlphaPct(g.value(2, first), 25), colors_.teal(),
                                          withAlphaPct(g.value(1, first), 25), first});
  p.setPen(Qt::NoPen);
  p.setBrush(sweepGradient(outer.center(), stops, 0, kTau, kTau * tv));
  p.drawRoundedRect(outer, kOuterRadius, kOuterRadius);

  const QRectF inner = innerBox();
  QLinearGradient body(inner.topLeft(), inner.bottomRight());
  body.setColorAt(0, colors_.isDark ? argb(0xFF1C1834) : QColor(Qt::white));
  body.setColorAt(1, colors_.isDark ? argb(0xFF121022) : argb(0xFFF7F4FF));
  p.setBrush(body);
  p.drawRoundedRect(inner, kInnerRadius, kInnerRadius);

  const QRectF row = rowBox();
  if (faces_.isEmpty()) {
    const QRectF d = referralDisc();
    paintBoxShadows(p, d, 20, colors_.glow());
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(d));
    p.drawEllipse(d);
    paintProfileGlyph(p, QRectF(d.center() - QPointF(10, 10), QSizeF(20, 20)), PGlyph::referral,
                      {Qt::white, argb(0xFFFFE3EE)});
  }

  // The count and its word on one baseline, and the status line.
  const QRectF pill = pillBox();
  const double colLeft = row.left() + facesWidth() + kGap;
  // The text gets what is left between the faces and the pill, and never a negative width on a
  // narrow card.
  const double colWidth = std::max(0.0, pill.left() - kTextToPill - colLeft);
  const double colTop = row.top() + (row.height() - columnHeight()) / 2;
  const LuxTextStyle cs = countStyle();
  const QFont countFont = cs.font();
  const QFontMetricsF cfm(countFont);
  // addText() and the point form of drawText() place text by its baseline and not its top, so the
  // baseline is worked out here and shared by the number and the word after it.
  const double baseline = colTop + (cs.lineHeight() - cfm.height()) / 2 + cfm.ascent();
  const QString countText = this->countText();
  QPainterPath countPath;
  // As a path, the number can be filled with a gradient that spans exactly its own bounds.
  countPath.addText(QPointF(colLeft, baseline), countFont, countText);
  p.save();
  // Keeps a long count from running under the pill; the 4 spare pixels above and below leave room
  // for tall glyphs.
  p.setClipRect(QRectF(colLeft, row.top() - 4, colWidth, row.height() + 8));
  p.fillPath(countPath, colors_.grad(countPath.boundingRect()));
  p.setFont(unitFont());
  p.setPen(colors_.text());
  p.drawText(QPointF(colLeft + cfm.horizontalAdvance(countText) + 5, baseline), QStringLiteral("জন অনুসারী"));
  p.restore();

  const double lineTop = colTop + cs.lineHeight() + 2;
  const double lineH = statusLineHeight();
  const QRectF dot(colLeft, lineTop + (lineH - 6) / 2, 6, 6);
  const QColor green = argb(0xFF3FE0A0);
  QPainterPath dotPath;
  dotPath.addEllipse(dot);
  // The halo's opacity runs from 0.3 at the lowest glow level to 0.8 at the highest, under a dot
  // of constant colour.
  paintBlurredPath(p, dotPath, withOpacity(green, 0.3 + 0.5 * breath), blurSigma(6));
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  p.drawEllipse(dot);
  const QFont sf = statusFont();
  const QFontMetricsF sfm(sf);
  const double textLeft = dot.right() + 5;
  // The dot's 6 and the gap of 5 come off the column, so a column of 120 leaves 109 for the
  // status, which is elided to fit.
  const double textWidth = std::max(0.0, colLeft + colWidth - textLeft);
  p.setFont(sf);
  p.setPen(colors_.textSoft());
  p.drawText(QRectF(textLeft, lineTop, textWidth, lineH),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             sfm.elidedText(statusText(), Qt::ElideRight, textWidth));

  // The pill to the whole list.
  paintBoxShadows(p, pill, 16, colors_.glow());
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.grad(pill));
  p.drawRoundedRect(pill, 16, 16);
  p.setFont(pillFont());
  p.setPen(Qt::white);
  // The paddings from pillSize() with the chevron taken off on the right, which leaves exactly the
  // width measured for the text.
  const QRectF textBox = pill.adjusted(11, 7, -6 - kChevron, -7);
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kAllText);
  drawIcon(p, QRectF(pill.right() - 6 - kChevron, pill.top(), kChevron, pill.height()),
           QStringLiteral("chevron_right"), Qt::white, kChevron);
}
