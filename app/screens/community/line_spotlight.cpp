/*
 * Shows one line on a dark gradient card and cross-fades to the next one. setLine keeps a picture
 * of the old content, builds new content from line_ and starts fade_. While it runs, a single
 * value raises the new content's opacity and lowers that of the picture, which paintEvent draws.
 * The card's background, shadow and border are painted by the widget itself and take no part in
 * the fade. cardBox, heightForWidth and resizeEvent share the same margins, so a change to one has
 * to suit the others.
 */
#include "line_spotlight.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/community/line_card.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/lux/lux_ui.h"

namespace {

// kSide, kTop and kBottom are the space around the card, where its shadow falls; the bottom is
// deepest because the shadow is moved 10 pixels down. kPad is the space inside the card.
constexpr double kSide = 16, kTop = 6, kBottom = 18, kPad = 20;
const QColor kGold = argb(kSavedLineGold);

// The gold pill of the card's badge.
class SpotlightBadge : public QWidget {
 public:
  SpotlightBadge() {
    setAttribute(Qt::WA_TranslucentBackground);
    // Measured from the text in the font it is painted with, leaving 11 pixels at each end and 4
    // above and below.
    setFixedSize(int(std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(LineSpotlight::kBadge))) + 22,
                 int(std::ceil(QFontMetricsF(badgeFont()).height())) + 8);
    setObjectName(QStringLiteral("spotlightBadge"));
  }
  static QFont badgeFont() { return luxTextFont(11, 800); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, argb(0xFFF6E2A0));
    g.setColorAt(1, argb(0xFFD4A83A));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(argb(0xFF2A1E08));
    p.setFont(badgeFont());
    p.drawText(r, Qt::AlignCenter, LineSpotlight::kBadge);
  }
};

class SpotlightDot : public QWidget {
 public:
  explicit SpotlightDot(const QColor& c) : c_(c) {
    setFixedSize(10, 10);
    setObjectName(QStringLiteral("spotlightDot"));
  }
  QColor colour() const { return c_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c_);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

 private:
  QColor c_;
};

}  // namespace

LineSpotlight::LineSpotlight(const Json& line, bool showNext, bool dark, std::function<void()> onNext,
                             QWidget* parent)
    : QWidget(parent), line_(line), showNext_(showNext), dark_(dark), onNext_(std::move(onNext)) {
  setObjectName(QStringLiteral("lineSpotlight"));
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  fade_ = new AnimDriver(this, kFadeMs, AnimDriver::Mode::Once);
  // The tick moves the effect on the new content, and the repaint draws the old picture with the
  // remaining opacity.
  fade_->onTick([this]() {
    if (opacity_) opacity_->setOpacity(fade_->value());
    update();
  });
  // Dropping the picture also makes isFading false. Removing the effect makes Qt delete it, so
  // opacity_ has to be cleared with it, and the content goes back to being painted directly.
  fade_->onFinished([this]() {
    old_ = QPixmap();
    if (content_) content_->setGraphicsEffect(nullptr);
    opacity_ = nullptr;
    update();
  });
  buildContent();
}

QString LineSpotlight::key() const { return asText(json::at(line_, "_k")); }

// The leading :: reaches the free function, which this member of the same name would otherwise
// hide.
QColor LineSpotlight::lineColour() const { return ::lineColour(line_, isTrue(json::at(line_, "_hl"))); }

QString LineSpotlight::attribution() const {
  const QString title = asText(json::at(line_, "story_title"));
  QString out = QStringLiteral("— ") + asText(json::at(line_, "author_name"));
  if (!title.isEmpty()) out += QStringLiteral(", ") + title;
  return out;
}

double LineSpotlight::fadeProgress() const { return isFading() ? fade_->value() : 1.0; }

// Both parts are needed: a fade without an old picture has nothing to blend, and fadeProgress then
// answers 1.
bool LineSpotlight::isFading() const { return !old_.isNull() && fade_->isRunning(); }

// Lines are told apart by "_k" alone. With the same key and the same showNext nothing happens, and
// if only showNext differs the content is rebuilt without a new fade.
void LineSpotlight::setLine(const Json& line, bool showNext) {
  const bool changed = asText(json::at(line, "_k")) != key();
  if (!changed && showNext == showNext_) return;
  // The picture must be taken before buildContent retires the old content. With animations off or
  // the widget hidden none is taken, and the new line simply appears.
  if (changed && !AnimDriver::animationsDisabled() && content_ && isVisible()) old_ = content_->grab();
  line_ = line;
  showNext_ = showNext;
  buildContent();
  if (!old_.isNull() && changed) {
    opacity_ = new QGraphicsOpacityEffect(content_);
    // A new QGraphicsOpacityEffect starts at 0.7, so without this the new content would flash
    // before the first tick.
    opacity_->setOpacity(0);
    content_->setGraphicsEffect(opacity_);
    fade_->start();
  }
  // The new passage may wrap to another number of lines, so the layout has to ask for the height
  // again.
  updateGeometry();
  update();
}

void LineSpotlight::buildContent() {
  if (content_) retireWidget(content_);
  // The effect belongs to the content being replaced, so the pointer must not be used past this
  // point. next_ is cleared below for the same reason.
  opacity_ = nullptr;
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("spotlightContent"));
  content_->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  auto* col = new QVBoxLayout;
  col->setSpacing(10);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setSpacing(8);
  badgeRow->addWidget(new SpotlightBadge);
  if (isTrue(json::at(line_, "_hl")))
    badgeRow->addWidget(new SpotlightDot(lineColour()), 0, Qt::AlignVCenter);
  badgeRow->addStretch(1);
  col->addLayout(badgeRow);
  // At most five lines are shown; a longer passage ends in an ellipsis.
  auto* text = new LineText(QStringLiteral("“") + asText(json::at(line_, "text")) + QStringLiteral("”"),
                            luxSerif(Qt::white, 16.5, {.weight = 600, .height = 1.6}), 5);
  text->setObjectName(QStringLiteral("spotlightText"));
  col->addWidget(text);
  QLabel* by = audioLabel(attribution(), luxTextFont(12.5, 600), withAlphaPct(kGold, 90), true);
  by->setObjectName(QStringLiteral("spotlightBy"));
  col->addWidget(by);
  next_ = nullptr;
  if (showNext_) {
    auto* next = new QPushButton(kAnother);
    next->setObjectName(QStringLiteral("anotherButton"));
    next->setCursor(Qt::PointingHandCursor);
    next->setFont(luxTextFont(12, 700));
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is handed to the icon.
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      drawIcon(p, QRectF(0, 0, 16, 16), QStringLiteral("shuffle"), Qt::white, 16);
    }
    next->setIcon(QIcon(pm));
    next->setStyleSheet(
        QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,30);border:1px solid "
                       "rgba(233,196,106,90);border-radius:14px;padding:5px 12px}"));
    // The button changes nothing itself; a new line arrives through setLine.
    connect(next, &QPushButton::clicked, this, [this]() {
      if (onNext_) onNext_();
    });
    next_ = next;
    auto* nextRow = new QHBoxLayout;
    nextRow->addStretch(1);
    nextRow->addWidget(next);
    col->addLayout(nextRow);
  }
  row->addLayout(col, 1);
  const QString cover = lineCoverAddress(line_);
  if (!cover.isEmpty()) {
    auto* img = new NetImage(cover, QSize(148, 216), [](QPainter&, const QRectF&) {});
    img->setObjectName(QStringLiteral("spotlightCover"));
    img->setFixedSize(74, 108);
    img->setRadius(8);
    row->addWidget(new LuxLevitate(img, 0, 4), 0, Qt::AlignTop);
  }
  // A child added to a parent that is already visible stays hidden until it is shown. It also gets
  // no geometry before the parent's next resize, so the resize handler, which ignores its event,
  // is called by hand.
  content_->show();
  resizeEvent(nullptr);
}

QRectF LineSpotlight::cardBox() const { return QRectF(rect()).adjusted(kSide, kTop, -kSide, -kBottom); }

int LineSpotlight::heightForWidth(int width) const {
  // At width 420 the content gets 420 - 32 - 40 = 348 pixels. If it is 120 high there, the widget
  // asks for 120 + 40 + 6 + 18 = 184. Below a width of 132 the measure stays at 60.
  const int inner = std::max(60, int(width - 2 * kSide - 2 * kPad));
  const int h =
      content_->hasHeightForWidth() ? content_->heightForWidth(inner) : content_->sizeHint().height();
  return int(h + 2 * kPad + kTop + kBottom);
}

QSize LineSpotlight::sizeHint() const { return {420, heightForWidth(420)}; }

void LineSpotlight::resizeEvent(QResizeEvent*) {
  if (!content_) return;
  const QRectF box = cardBox().adjusted(kPad, kPad, -kPad, -kPad);
  content_->setGeometry(box.toRect());
}

void LineSpotlight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = cardBox();
  paintBoxShadows(p, box, kRadius,
                  {BoxShadow{withAlphaPct(argb(0xFF3A1F3D), dark_ ? 60 : 35), QPointF(0, 10), 26, -6}});
  QPainterPath path;
  path.addRoundedRect(box, kRadius, kRadius);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, argb(0xFF231A3A));
  fill.setColorAt(0.5, argb(0xFF3A1F3D));
  fill.setColorAt(1, argb(0xFF1B1526));
  p.fillPath(path, fill);
  p.save();
  // The glow and the large quote mark reach past the card, the mark starting 18 pixels above its
  // top, so both are clipped to the rounded shape. The clip is lifted again before the border is
  // drawn.
  p.setClipPath(path);
  paintRadialGlow(p, QPointF(box.right() - 10, box.top() + 10), 120, withAlphaPct(lineColour(), 38));
  QFont quote = luxSerif(Qt::white, 96, {.weight = 700}).font();
  p.setFont(quote);
  p.setPen(withAlphaPct(Qt::white, 8));
  p.drawText(QRectF(box.left() + 8, box.top() - 18, 120, 130), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("“"));
  p.restore();
  p.setPen(QPen(withAlphaPct(kGold, 28), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  // Child widgets are painted after their parent, so the old picture lies beneath the new content.
  // At a fade value of 0.25 it is drawn at 0.75 while the new content stands at 0.25.
  if (!old_.isNull() && content_) {
    p.setOpacity(1.0 - fade_->value());
    p.drawPixmap(content_->pos(), old_);
  }
}
