/*
 * Shows three stages in a row, joined by links along which dots travel, with an optional caption
 * below. CommChain holds the single animation loop and the actions; nodes paint their stage and
 * take taps, and links read the loop and paint one of a fixed number of steps. Empty slots in the
 * row reserve the links' places, and placeLinks() copies the slot positions to the links whenever
 * a slot or the chain changes. showEvent() and the listener for the motion setting decide when the
 * loop runs.
 */
#include "comm_chain.h"
#include "core/ui/layouts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "comm_kit.h"
#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_text.h"
#include "widgets/gold/gold_tween.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

struct CommChainStage {
  const char* icon;
  const char* name;
  const char* second;
};

// The position in this table is the stage number used by nodeColor(), the nodes and the chain's
// actions as well, so a change of order has to be made in all of them.
const CommChainStage kCommStages[3] = {
    {"insights", "পাঠক CRM", "কে কোন অবস্থায়"},
    {"notifications_active", "নোটিফিকেশন", "প্রথম ধাপ"},
    {"mark_email_unread", "ইমেইল", "সাড়া না পেলে"},
};

constexpr double kCommBig = 50;
constexpr double kCommSmall = 42;
constexpr int kCommLinkWidth = 34;
// As tall as the large circle. Slots and links both add the glow room on top, so the track is
// measured from the same height as the top of the circles.
constexpr int kCommLinkHeight = 50;

QFont commChainNameFont() { return luxFont(11.5, 900); }
QFont commChainSecondFont() { return luxFont(9.6, 700); }

}  // namespace

// ---- CommFlowPainter ----

QList<CommFlowPainter::Dot> CommFlowPainter::dots(double width) const {
  QList<Dot> out;
  for (int i = 0; i < 3; ++i) {
    // The dots stand a third of the track apart, and fmod brings one that passes the end back to
    // the start. At progress 0.5 they are at 0.5, 0.83 and 0.17 of the width.
    const double t = std::fmod(i / 3.0 + progress, 1.0);
    // The sine fades a dot towards both ends and the lower bound keeps it faintly visible there: t
    // = 0.5 gives 1, t = 1/6 gives 0.5 and t = 0 gives 0.15.
    const double opacity = std::clamp(std::sin(std::numbers::pi * t), 0.15, 1.0);
    QColor c = lerpColor(left, right, t);
    c.setAlpha(int(std::lround(opacity * 255)));
    out << Dot{t, QPointF(t * width, kTrackY), c};
  }
  return out;
}

void CommFlowPainter::paint(QPainter& p, QSizeF size) const {
  const double w = size.width();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(track, 1.4));
  p.drawLine(QPointF(0, kTrackY), QPointF(w, kTrackY));
  p.setPen(Qt::NoPen);
  for (const Dot& d : dots(w)) {
    p.setBrush(d.color);
    p.drawEllipse(d.centre, kDotRadius, kDotRadius);
  }
  QPen head(withAlphaPct(right, 80), 1.4);
  head.setCapStyle(Qt::RoundCap);
  head.setJoinStyle(Qt::RoundJoin);
  p.setPen(head);
  p.setBrush(Qt::NoBrush);
  const QPointF arrow[3] = {{w - 6, kTrackY - 4}, {w, kTrackY}, {w - 6, kTrackY + 4}};
  p.drawPolyline(arrow, 3);
  p.restore();
}

// ---- CommChainNode ----

CommChainNode::CommChainNode(int index, bool current, std::function<void()> action, QWidget* parent)
    : LuxTapWidget(parent), index_(std::clamp(index, 0, 2)), current_(current) {
  // Start and target are equal, so a new node has its size at once instead of growing into it. The
  // tween must exist before setCurrent() below, which sets its target.
  size_ = new crm_lux::LuxTween(this, 300, QEasingCurve(QEasingCurve::Linear),
                                current ? kCommBig : kCommSmall, current ? kCommBig : kCommSmall);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setCurrent(current, std::move(action));
}

void CommChainNode::setCurrent(bool current, std::function<void()> action) {
  current_ = current;
  action_ = std::move(action);
  // The current stage gets an empty tap handler, since it would only lead to where the reader
  // already is; action_ still keeps the real one.
  setOnTap(current_ ? std::function<void()>() : action_);
  setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  size_->setTarget(current_ ? kCommBig : kCommSmall);
  // The second line changes with the state and sizeHint() measures it, so the layout has to ask
  // again.
  updateGeometry();
  update();
}

QString CommChainNode::name() const { return QString::fromUtf8(kCommStages[index_].name); }

QString CommChainNode::secondLine() const {
  if (current_) return QStringLiteral("আপনি এখানে");
  const QString second = QString::fromUtf8(kCommStages[index_].second);
  return isActive() ? second + QStringLiteral(" · খুলুন ›") : second;
}

QColor CommChainNode::color() const { return CommChain::nodeColor(index_); }

double CommChainNode::diameter() const { return size_->value() > 0 ? size_->value() : kCommSmall; }

QRectF CommChainNode::circleRect() const {
  const double d = diameter();
  // The circle is centred across the node but its top stays fixed, so it grows downwards. In a
  // node 60 wide, a circle of 42 starts at x = 9.
  return {(width() - d) / 2, kGlowRoom, d, d};
}

QSize CommChainNode::sizeHint() const {
  const double w = std::max(QFontMetricsF(commChainNameFont()).horizontalAdvance(name()),
                            QFontMetricsF(commChainSecondFont()).horizontalAdvance(secondLine()));
  return {crm_lux::up(w), minimumSizeHint().height()};
}

QSize CommChainNode::minimumSizeHint() const {
  // Room for the large circle and two lines of the second text, whatever the stage's state.
  const double h = kGlowRoom + kCommBig + 5 + crm_lux::lineOf(commChainNameFont()) + 2 +
                   2 * crm_lux::lineOf(commChainSecondFont()) + 2;
  return {60, crm_lux::up(h)};
}

void CommChainNode::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor c = color();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF circle = circleRect();
  const double d = circle.width();
  if (current_ && lux.isDark) paintBoxShadows(p, circle, d / 2, {{withAlphaPct(c, 45), {0, 0}, 16, 0}});
  QRadialGradient g(circle.center(), d / 2);
  g.setColorAt(0, withAlphaPct(c, current_ ? 55 : 28));
  g.setColorAt(1, withAlphaPct(c, 6));
  const double rim = current_ ? 2 : 1;
  p.setBrush(g);
  p.setPen(QPen(withAlphaPct(c, current_ ? 95 : 50), rim));
  // A pen paints half its width on each side of the line. Pulling the ellipse in by half the rim,
  // 1 pixel for a rim of 2, keeps the outer edge on circleRect().
  p.drawEllipse(circle.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2));
  drawIcon(p, circle, QString::fromLatin1(kCommStages[index_].icon), c, current_ ? 23 : 19);

  // The texts hang from the circle's present lower edge and so move with it during the size
  // change. minimumSizeHint() reckons with the large circle, which leaves room for them at either
  // size.
  double y = circle.bottom() + 5;
  const QFont nf = commChainNameFont();
  crm_lux::luxDrawLine(p, name(), nf, current_ ? lux.goldText() : lux.ink(), QPointF(0, y), width(), 0,
                       Qt::AlignHCenter);
  y += crm_lux::lineOf(nf) + 2;
  const auto second = crm_lux::luxTextFor(secondLine(), commChainSecondFont(), 0, 2);
  second->paint(p, QPointF(0, y), width(), current_ ? c : lux.muted(), Qt::AlignHCenter);
}

// ---- CommChainLink ----

CommChainLink::CommChainLink(CommChain* chain, int leftIndex, QWidget* parent)
    : PaintedWidget(parent), chain_(chain), left_(leftIndex) {
  setFixedSize(kCommLinkWidth, kCommLinkHeight + int(CommChainNode::kGlowRoom));
  // The links lie over the panel, so the mouse has to pass through them to what is below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

CommFlowPainter CommChainLink::painter() const {
  return {chain_->progress(), CommChain::nodeColor(left_), CommChain::nodeColor(left_ + 1),
          Lux::now().line()};
}

void CommChainLink::paintEvent(QPaintEvent*) {
  ++paints_;
  CommFlowPainter f = painter();
  // Read as a reader: each tick repaints the links. With reduce-motion on the dots hold still.
  const double progress = MotionSettings::animationsOff() ? 0 : chain_->loop()->value();
  // The nearest step: its dots lie within half a pixel of where the loop puts them.
  const int step = int(std::lround(progress * kSteps)) % kSteps;
  // Progress close to 1 rounds up to kSteps, and the modulo brings that back to 0, which is the
  // same picture. The rounded value replaces the exact one from painter(), so that a frame depends
  // on its step alone.
  f.progress = double(step) / kSteps;
  const qreal dpr = devicePixelRatioF();
  QPainter p(this);
  // The image size is in device pixels and at least 1 by 1, while the lambda paints in the
  // widget's own units. The look is passed along because the colours are taken from it.
  p.drawImage(QPointF(0, 0), frames_.frame(step, (size() * dpr).expandedTo(QSize(1, 1)), dpr,
                                           Lux::now().isDark ? 1 : 0, [&](QPainter& q) {
                                             q.translate(0, CommChainNode::kGlowRoom);
                                             f.paint(q, QSizeF(width(), kCommLinkHeight));
                                           }));
}

// ---- CommChain ----

QColor CommChain::nodeColor(int index) {
  const Lux lux = Lux::now();
  switch (index) {
    case 0:
      return lux.blue();
    case 1:
      return lux.amber();
    default:
      return lux.green();
  }
}

CommChain::CommChain(int current, std::function<void()> onCrm, std::function<void()> onPush,
                     std::function<void()> onMail, const QString& caption, QWidget* parent)
    : PaintedWidget(parent),
      current_(current),
      actions_{std::move(onCrm), std::move(onPush), std::move(onMail)} {
  QBoxLayout* col = nullptr;
  auto* inner = layoutBox(&col, true, 10);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 3; ++i) {
    // The node receives a copy of its action; the chain keeps the original to hand out again in
    // setCurrent().
    auto* node = new CommChainNode(i, i == current_, actions_[i]);
    nodes_ << node;
    row->addWidget(node, 1, Qt::AlignTop);
    if (i < 2) {
      // The link's place in the row. The link itself lies over the panel, not inside it: the panel
      // keeps a picture of itself, which a child moving on every frame would spoil.
      auto* slot = new QWidget;
      slot->setFixedSize(kCommLinkWidth, kCommLinkHeight + int(CommChainNode::kGlowRoom));
      slot->setAttribute(Qt::WA_TranslucentBackground);
      // The row can move a slot without the chain itself being resized, so the chain watches each
      // slot to bring its link along.
      slot->installEventFilter(this);
      slots_ << slot;
      row->addWidget(slot, 0, Qt::AlignTop);
      auto* link = new CommChainLink(this, i, this);
      links_ << link;
    }
  }
  col->addLayout(row);
  if (!caption.isEmpty()) {
    caption_ = new CommText(
        caption, luxFont(10.8), [](const Lux& l) { return l.muted(); }, 1.5);
    caption_->setAlignment(Qt::AlignHCenter);
    col->addWidget(caption_);
  }
  panel_ = new crm_lux::LuxPanel(inner, crm_lux::LuxPanel::usualPadding(), QColor(), {}, 20, true,
                                 crm_lux::LuxPanel::usualMargin());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(panel_);
  // The panel became a child of the chain after the links did and would cover them without this.
  for (CommChainLink* l : links_) l->raise();
  MotionSettings::disableAnimations.listen(this, [this](const bool& off) {
    // Turning animations back on continues from the loop's present value, and only while the chain
    // is visible; a hidden one is started by showEvent(). The links are repainted in both cases,
    // because they draw step 0 while animations are off.
    if (off)
      loop()->stop();
    else if (isVisible() && !loop()->isRunning())
      loop()->start(loop()->peek());
    for (CommChainLink* l : links_) l->update();
  });
}

void CommChain::placeLinks() {
  // A slot sits deeper inside the panel, so its corner is mapped into the chain's coordinates, in
  // which the links are placed.
  for (int i = 0; i < links_.size() && i < slots_.size(); ++i)
    links_[i]->move(slots_[i]->mapTo(this, QPoint(0, 0)));
}

bool CommChain::eventFilter(QObject* watched, QEvent* e) {
  // The cast serves only the lookup in slots_. The event is not consumed and goes on to the base
  // class.
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) &&
      slots_.contains(static_cast<QWidget*>(watched)))
    placeLinks();
  return PaintedWidget::eventFilter(watched, e);
}

void CommChain::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  placeLinks();
}

AnimDriver* CommChain::loop() {
  // The driver is made and given its frame rate at the first call; later calls only fetch it.
  if (!hasDriver()) {
    // A dot crosses a 34-pixel link in 2.4 s: about one pixel every 70 ms, so a frame that often
    // shows every step of it.
    driver(kLoopMs, AnimDriver::Mode::Repeat)->setFrameMs(kFrameMs);
    driver()->setProperty("animOwnRate", true);  // else loops are served every 33 ms
  }
  return driver(kLoopMs, AnimDriver::Mode::Repeat);
}

double CommChain::progress() const {
  // Asking for progress must not create the driver, hence the test of hasDriver() first. The
  // const_cast then merely fetches the one that exists.
  if (MotionSettings::animationsOff() || !hasDriver()) return 0;
  return const_cast<CommChain*>(this)->loop()->peek();
}

void CommChain::setCurrent(int current) {
  current_ = current;
  // An index outside 0 to 2 marks no stage, and each node then has its own action as its tap.
  for (int i = 0; i < nodes_.size(); ++i) nodes_[i]->setCurrent(i == current_, actions_[i]);
}

void CommChain::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  placeLinks();
  // A loop that is already running is left alone. With animations off nothing starts here, and the
  // constructor's listener starts it once they are allowed again.
  if (!loop()->isRunning() && !MotionSettings::disableAnimations.value()) loop()->start();
}
