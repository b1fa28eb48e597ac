/*
 * Builds and paints the widgets of a writer's profile, along with factories for its cards, labels,
 * stars and book covers. The view buttons, follow button and tab chips each draw two looks mixed
 * by a tween that runs from 0 to 1 and repaints on its ticks. A follow or view button gets its
 * present and previous state when it is made, so a change is shown by building a new one, while a
 * tab chip is changed in place through setSelected. RunsText uses one layout routine for both
 * measuring and painting, so its height and its drawn lines agree on the wrapping. ProfileFadeBox
 * owns the current tab body and replaces it in a fixed order: picture the old one, drop it, place
 * the new one, then fade.
 */
#include "screens/audience/writer_profile_parts.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/box_paint.h"
#include "core/ui/busy_arc.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint_fx.h"
#include "screens/audience/writer_profile_screen.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/story_list/story_price.h"
#include "widgets/story_list/vl_ui.h"

namespace wprofile {

namespace {

// The profile's one-line labels take the row's spare width and ask for the font's exact size and two
// pixels more each way.
constexpr LineFit kProfileLine{.height = LineFit::Height::exact,
                               .padHeight = 2,
                               .padWidth = 2,
                               .fixedHeight = true,
                               .across = QSizePolicy::Expanding};

// A round button of the view switch.
class ProfileViewButton : public LuxInk {
 public:
  ProfileViewButton(const LuxColors& c, const QString& icon, bool on, bool wasOn, std::function<void()> tap)
      : c_(c), icon_(icon) {
    setFixedSize(32, 28);
    setAttribute(Qt::WA_TranslucentBackground);
    setTap(std::move(tap));
    // The blend runs from the previous state to the present one, so a freshly built button still
    // shows the change. With wasOn and on equal, both ends are the same and the look stands still.
    blend_ =
        new LuxShownTween(this, 150, curves::easeOut(), wasOn ? 1 : 0, on ? 1 : 0, [this]() { update(); });
    setProperty("selected", on);
  }

 protected:
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 14); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = blend_->value();
    QColor fill = c_.accent();
    // The blend multiplies the accent's own alpha instead of replacing it, so a half-transparent
    // accent at k = 0.5 is drawn at a quarter.
    fill.setAlphaF(float(fill.alphaF() * k));
    p.fillPath(boxOutline(QRectF(rect()), 14), fill);
    const QColor icon = lerpColorF(c_.textMuted(), QColor(Qt::white), k);
    // Insets of 7 and 5 on a 32 by 28 button leave an 18 by 18 square, the same as the icon size
    // passed.
    drawIcon(p, QRectF(rect()).adjusted(7, 5, -7, -5), icon_, icon, 18);
    paintInk(p, c_.accent());
  }

 private:
  LuxColors c_;
  QString icon_;
  LuxShownTween* blend_;
};

// The front of the fade: the old body's picture, fading out over the new one.
}  // namespace

class ProfileFadeBox::Ghost : public QWidget {
 public:
  Ghost(QWidget* parent, QPixmap picture) : QWidget(parent), picture_(std::move(picture)) {
    // The picture lies over the new body, so the mouse has to pass through it for the new body to
    // be usable during the fade.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  // A plain field: whoever sets it must also call update(), as the fade step in setBody does.
  double opacity = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(std::clamp(opacity, 0.0, 1.0));
    p.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
};

// ---- helpers ------------------------------------------------------------------------------------

QLinearGradient accentGrad(const QRectF& box) { return LuxColors(true).grad(box); }

LuxGlass* glassCard(const LuxColors& c, QWidget* child, const QMargins& padding, double radius,
                    bool accentBorder, std::function<void()> onTap) {
  LuxGlassOptions o;
  o.padding = padding;
  o.radius = radius;
  o.shadow = !c.isDark;
  o.onTap = std::move(onTap);
  // The faint diagonal fill of the page's glass, in the box's own coordinates.
  QLinearGradient g(QPointF(0, 0), QPointF(1, 1));
  // In object mode (0,0) to (1,1) spans the painted shape, so one gradient fits a card of any
  // size. In the default mode it would end after a single pixel.
  g.setCoordinateMode(QGradient::ObjectMode);
  const QColor glass = c.glass();
  QColor faint = glass;
  // Scales the glass colour's own alpha: a glass alpha of 0.5 fades to 0.225 in the dark look and
  // 0.41 in the light one.
  faint.setAlphaF(float(glass.alphaF() * (c.isDark ? 0.45 : 0.82)));
  g.setColorAt(0, glass);
  g.setColorAt(1, faint);
  o.gradient = g;
  if (accentBorder) o.borderColor = withAlphaPct(c.accent(), 35);
  return new LuxGlass(c, child, o);
}

QWidget* oneLine(const QString& s, double size, int weight, const QColor& colour, const char* name,
                 bool underline) {
  QFont f = luxTextFont(size, weight);
  f.setUnderline(underline);
  auto* w = new ElidedLine(s, f, colour, kProfileLine);
  // A null name leaves the object name unset. The name is read as Latin-1, so it should be plain
  // ASCII.
  if (name) w->setObjectName(QString::fromLatin1(name));
  return w;
}

QWidget* stars(const LuxColors& c, qint64 filled, double size) {
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  row->setObjectName(QStringLiteral("stars"));
  // Only the property needs the clamp. The loop below copes with any number: 7 gives five full
  // stars and -1 gives none.
  row->setProperty("filled", qint64(std::clamp<qint64>(filled, 0, 5)));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  for (int i = 0; i < 5; ++i) {
    auto* icon =
        new Icon(i < filled ? QStringLiteral("star") : QStringLiteral("star_border"), size, c.amber());
    l->addWidget(icon);
  }
  return row;
}

// ---- text in runs ------------------------------------------------------------------------------

RunsText::RunsText(QList<Run> runs, double size, Qt::Alignment align, int maxLines, bool italic)
    : runs_(std::move(runs)), font_(luxTextFont(size)), align_(align), maxLines_(maxLines) {
  font_.setItalic(italic);
  setAttribute(Qt::WA_TranslucentBackground);
  // A copy taken once. It stays true because the runs don't change after construction.
  setProperty("text", text());
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask heightForWidth, and wrapped text would get the
  // height of its size hint whatever its width.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// Joins the runs with nothing between them, so a run must bring its own spaces. The character
// offsets in layOut and paintEvent count in this joined string.
QString RunsText::text() const {
  QString all;
  for (const Run& r : runs_) all += r.text;
  return all;
}

// Fills the caller's layout with one format range per run. Runs of 5 and 3 characters get start 0,
// length 5 and start 5, length 3, so the ranges meet without overlap. The weight set on a range
// takes the place of the one in font_.
void RunsText::layOut(QTextLayout& layout, int width) const {
  layout.setText(text());
  layout.setFont(font_);
  QList<QTextLayout::FormatRange> formats;
  int at = 0;
  for (const Run& r : runs_) {
    QTextLayout::FormatRange f;
    f.start = at;
    f.length = int(r.text.size());
    f.format.setForeground(r.colour);
    f.format.setFontWeight(r.weight);
    formats << f;
    at += int(r.text.size());
  }
  layout.setFormats(formats);
  QTextOption o;
  o.setWrapMode(QTextOption::WordWrap);
  // Only the horizontal part of the alignment applies here. The lines are stacked from y = 0
  // downwards, so a vertical flag has no effect.
  o.setAlignment(align_ & Qt::AlignHorizontal_Mask);
  layout.setTextOption(o);
  layout.beginLayout();
  double y = 0;
  while (true) {
    // Lines can only be created between beginLayout and endLayout. An invalid line means that the
    // text is used up.
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A widget not yet given a size can have width 0, so the line width is kept at 1 or more.
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
}

int RunsText::shownLines(int width) const {
  QTextLayout layout;
  layOut(layout, width);
  const int n = layout.lineCount();
  // A maxLines_ of 0 or less means no limit.
  return maxLines_ > 0 ? std::min(n, maxLines_) : n;
}

int RunsText::heightForWidth(int w) const {
  // Counts at least one line, so the result is never less than a single row. With a line spacing
  // of 18.4 and three lines, 55.2 rounds up to 56 and the spare 2 pixels make 58.
  return int(std::ceil(QFontMetricsF(font_).lineSpacing() * std::max(1, shownLines(w)))) + 2;
}

QSize RunsText::sizeHint() const {
  const int natural = int(std::ceil(QFontMetricsF(font_).horizontalAdvance(text()))) + 4;
  // Long text asks for at most 600 pixels, or less if the widget's maximum width is smaller, and
  // the height is then worked out for that same width. Text 900 wide thus asks for 600 and the
  // height of its wrapped lines.
  const int w = std::min({natural, 600, maximumWidth()});
  return {w, heightForWidth(w)};
}

QSize RunsText::minimumSizeHint() const {
  // A minimum width of 0 lets a layout squeeze the text, which then wraps into more lines instead
  // of forcing the parent wider.
  return {0, int(std::ceil(QFontMetricsF(font_).lineSpacing())) + 2};
}

void RunsText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  QTextLayout layout;
  // Laid out afresh on each paint, so the wrapping follows the present width with no cached state
  // to invalidate.
  layOut(layout, width());
  const int n = layout.lineCount();
  const int shown = maxLines_ > 0 ? std::min(n, maxLines_) : n;
  const bool cut = shown < n;
  for (int i = 0; i < shown; ++i) {
    QTextLine line = layout.lineAt(i);
    if (!(cut && i == shown - 1)) {
      line.draw(&p, QPointF(0, 0));
      continue;
    }
    // The last line shown carries the rest, cut with an ellipsis, in the colour of its first run.
    const QString all = text();
    // Takes everything from this line's start to the end of the text, hidden lines included, and
    // turns line breaks into spaces so that it fits on one row. Eliding just the visible line
    // would show no ellipsis, as that line already fits.
    const QString rest = all.mid(line.textStart()).simplified();
    QColor colour = runs_.isEmpty() ? QColor(Qt::black) : runs_.first().colour;
    int at = 0;
    for (const Run& r : runs_) {
      // Finds the run that holds the line's first character. With runs of 5 and 3 characters, a
      // line starting at 5 falls outside the first (0 to 4) and inside the second (5 to 7). An
      // empty run can't match.
      if (line.textStart() >= at && line.textStart() < at + r.text.size()) colour = r.colour;
      at += int(r.text.size());
    }
    // This row is drawn as one string, so it uses the base font's weight and takes only the colour
    // from the run.
    p.setFont(font_);
    p.setPen(colour);
    const QFontMetricsF fm(font_);
    const QRectF box(0, line.y(), width(), line.height());
    p.drawText(box, int(align_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
               fm.elidedText(rest, Qt::ElideRight, width()));
  }
}

// ---- tap ----------------------------------------------------------------------------------------

// ---- portrait -----------------------------------------------------------------------------------

RingAvatar::RingAvatar(const LuxColors& c, AnimDriver* ring, const QString& name, const QString& picture,
                       bool verified, bool managed)
    : c_(c),
      ring_(ring),
      initial_(WriterProfileScreen::_initial(name)),
      verified_(verified),
      managed_(managed) {
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TranslucentBackground);
  if (ImageCache::isFetchable(picture)) {
    // A picture already in the cache is there for the first paint. Otherwise the initial shows
    // until the callback stores the image and asks for a repaint. An address that can't be fetched
    // leaves the initial for good.
    image_ = ImageCache::instance().cached(picture, QSize(300, 300));
    if (image_.isNull())
      ImageCache::instance().load(picture, QSize(300, 300), this, [this](const QImage& img) {
        image_ = img;
        update();
      });
  }
}

// Turns the clock's 0 to 1 into radians: 0.25 gives about 1.57, a quarter turn. ring_ becomes null
// if the clock is destroyed, and the ring then stands at 0.
double RingAvatar::angle() const { return ring_ ? ring_->value() * 6.2832 : 0.0; }

void RingAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(rect());
  const QPointF centre = all.center();
  // The ring: a sweep of accent, violet, pink and teal turning with the clock.
  QList<QColor> ring{c_.accent(), c_.gradColors().value(1, c_.accent()), c_.pink(), c_.teal(), c_.accent()};
  const double degrees = angle() * 180.0 / M_PI;
  p.setPen(Qt::NoPen);
  p.setBrush(QBrush(sweepGradient(centre, evenStops(ring), -90 + degrees)));
  p.drawEllipse(all);
  // The ring and gap are made by covering, not by stroking: a full disc of 108, a disc in the page
  // colour of 100 (4 less each side), then the picture or initial in a circle of 94 (3 less each
  // side). The order of drawing matters.
  const QRectF gap = all.adjusted(kRing, kRing, -kRing, -kRing);
  p.setBrush(c_.bg());
  p.drawEllipse(gap);
  const QRectF inner = gap.adjusted(kGap, kGap, -kGap, -kGap);
  QPainterPath clip;
  clip.addEllipse(inner);
  if (!image_.isNull()) {
    p.save();
    p.setClipPath(clip);
    // Scales the picture to cover the circle and centres it. A 300 by 200 image becomes 141 by 94,
    // and the clip drops 23.5 pixels at the left and right.
    const QSizeF s = QSizeF(image_.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(inner.center() - QPointF(s.width() / 2, s.height() / 2), s), image_);
    // Lifts the clip again; otherwise the badge, which reaches outside the circle, would be cut
    // off.
    p.restore();
  } else {
    QLinearGradient dark(inner.topLeft(), inner.bottomRight());
    dark.setColorAt(0, argb(0xFF2A2550));
    dark.setColorAt(1, argb(0xFF12101F));
    p.fillPath(clip, dark);
    QFont f = luxTextFont(36, 700);
    p.setFont(f);
    p.setPen(c_.accentText());
    p.drawText(inner, Qt::AlignCenter, initial_);
  }
  if (verified_) {
    const double d = 28;
    // Placed 2 pixels in from the lower right corner, so it spans 78 to 106 both ways. Its outer
    // 28-pixel disc in the page colour leaves a 2-pixel rim around the coloured disc of 24.
    const QRectF badge(all.right() - d - 2, all.bottom() - d - 2, d, d);
    QLinearGradient g(badge.topLeft(), badge.bottomRight());
    // managed_ only picks the badge's colours; it has no effect unless verified_ is set as well.
    if (managed_) {
      g.setColorAt(0, argb(0xFFF5C451));
      g.setColorAt(1, argb(0xFFD4A017));
    } else {
      g.setColorAt(0, argb(0xFF4FA3FF));
      g.setColorAt(1, argb(0xFF1D6FE0));
    }
    p.setBrush(c_.bg());
    p.drawEllipse(badge);
    p.setBrush(g);
    p.drawEllipse(badge.adjusted(2, 2, -2, -2));
    drawIcon(p, badge.adjusted(6, 6, -6, -6), QStringLiteral("check"), QColor(Qt::white), 16);
  }
}

// ---- follow button ------------------------------------------------------------------------------

FollowButton::FollowButton(const LuxColors& c, bool following, bool busy, bool wasFollowing,
                           std::function<void()> onTap)
    : c_(c), following_(following), busy_(busy) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(44);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setTap(std::move(onTap));
  // label() reads busy_ and following_, which are already set here. While busy the accessible name
  // is empty.
  setAccessibleName(label());
  blend_ = new LuxShownTween(this, kBlendMs, curves::easeOut(), wasFollowing ? 1 : 0, following ? 1 : 0,
                             [this]() { update(); });
  // The spinner exists only in a button built busy, and the glow only in one that is neither busy
  // nor following. Neither is added or removed later.
  if (busy) {
    spinner_ = shortBusyArc(following ? c.accentText() : QColor(Qt::white), 18, 2.2, this);
    spinner_->setObjectName(QStringLiteral("followSpinner"));
  } else if (!following) {
    setGraphicsEffect(new LuxShadowEffect(c.glow(), 14, this));
  }
}

QString FollowButton::label() const {
  if (busy_) return {};
  return following_ ? QStringLiteral("অনুসরণ করছেন") : QStringLiteral("অনুসরণ করুন");
}

double FollowButton::look() const { return blend_->value(); }

QPainterPath FollowButton::inkShape() const { return boxOutline(QRectF(rect()), 14); }

void FollowButton::resizeEvent(QResizeEvent*) {
  // The spinner is in no layout, so it is centred by hand whenever the size changes.
  if (spinner_) spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void FollowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double k = std::clamp(look(), 0.0, 1.0);
  const QPainterPath path = boxOutline(r, 14);
  // The follow look (gradient) under the following look (tint and outline), crossing over.
  if (k < 1) {
    p.save();
    p.setOpacity(1 - k);
    p.fillPath(path, accentGrad(r));
    p.restore();
  }
  if (k > 0) {
    p.save();
    p.setOpacity(k);
    p.fillPath(path, withAlphaPct(c_.accent(), 14));
    p.setPen(QPen(c_.accent(), 1.2));
    p.drawPath(path);
    p.restore();
  }
  if (!busy_) {
    const QColor fg = lerpColorF(QColor(Qt::white), c_.accentText(), k);
    const QFont f = luxTextFont(14, 700);
    const QFontMetricsF fm(f);
    const QString t = label();
    const double iconW = 18, gap = 6;
    const double total = iconW + gap + fm.horizontalAdvance(t);
    // Centres icon, gap and label as one group but keeps 6 pixels free at the left. At width 200
    // with a label 90 wide, the total is 114, the icon starts at 43 and the label at 67.
    const double x = std::max(6.0, (width() - total) / 2);
    drawIcon(p, QRectF(x, (height() - iconW) / 2, iconW, iconW),
             following_ ? QStringLiteral("check") : QStringLiteral("add"), fg, iconW);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRectF(x + iconW + gap, 0, width() - x - iconW - gap, height()),
               Qt::AlignLeft | Qt::AlignVCenter, t);
  }
  paintInk(p, following_ ? c_.accent() : QColor(Qt::white));
}

// ---- tab chips and header -----------------------------------------------------------------------

TabChip::TabChip(const LuxColors& c, const QString& key, const QString& label, bool selected,
                 std::function<void()> onTap)
    : c_(c), key_(key), label_(label), selected_(selected) {
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("tab_") + key);
  setAccessibleName(label);
  setTap(std::move(onTap));
  // Start and target are equal, so a new chip doesn't animate; setSelected moves the target later.
  blend_ = new LuxShownTween(this, kBlendMs, curves::easeOut(), selected ? 1 : 0, selected ? 1 : 0,
                             [this]() { update(); });
  setFixedSize(sizeHint());
}

// Does nothing when the state is unchanged, so it can be called for every chip on each tab change
// without disturbing a settled blend.
void TabChip::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  blend_->setTarget(on ? 1 : 0);
  update();
}

QSize TabChip::sizeHint() const {
  // Measured in the heavy weight of the chosen state, so the chip keeps its width when selected
  // and its neighbours don't shift. A label 40.3 wide gives 41 + 32 = 73.
  const QFontMetricsF fm(luxTextFont(13, 800));
  return {int(std::ceil(fm.horizontalAdvance(label_))) + 32, 36};
}

QPainterPath TabChip::inkShape() const { return boxOutline(QRectF(rect()), 18); }

void TabChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = std::clamp(blend_->value(), 0.0, 1.0);
  // The 1-pixel outline straddles its path, so moving the path in by half a pixel keeps the whole
  // stroke inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath path = boxOutline(r, 18);
  if (k < 1) {
    p.save();
    p.setOpacity(1 - k);
    p.fillPath(path, c_.surface2());
    p.setPen(QPen(c_.border2(), 1));
    p.drawPath(path);
    p.restore();
  }
  if (k > 0) {
    p.save();
    p.setOpacity(k);
    p.fillPath(path, accentGrad(r));
    p.restore();
  }
  // The weight has no in-between steps here, so it switches at the middle of the blend while the
  // colours move smoothly.
  const QFont f = luxTextFont(13, k >= 0.5 ? 800 : 500);
  p.setFont(f);
  p.setPen(lerpColorF(c_.textSoft(), QColor(Qt::white), k));
  p.drawText(rect(), Qt::AlignCenter, label_);
  paintInk(p, selected_ ? QColor(Qt::white) : c_.accent());
}

ProfileTabsHeader::ProfileTabsHeader(const QColor& background, const QColor& line, QWidget* row)
    : bg_(background), line_(line), row_(row) {
  setObjectName(WriterProfileScreen::kTabsHeaderKey);
  setFixedHeight(WriterProfileScreen::kTabsHeaderHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(this);
  // The bottom margin of 1 keeps the row clear of the line painted there.
  l->setContentsMargins(0, 0, 0, 1);
  l->setSpacing(0);
  l->addWidget(row, 0, Qt::AlignVCenter);
}

void ProfileTabsHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), withAlphaPct(bg_, 97));
  p.fillRect(QRect(0, height() - 1, width(), 1), line_);
}

SideScroll::SideScroll(QWidget* row, bool centred) : row_(row), centred_(centred) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The row becomes a child but is placed by hand in place(), with no layout. Its height is read
  // once on the next line, so the row should be filled before it is handed over.
  row->setParent(this);
  setFixedHeight(row->sizeHint().height());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SideScroll::sizeHint() const { return row_->sizeHint(); }
// A minimum width of 0 lets this widget become narrower than its row, which is what makes
// scrolling possible.
QSize SideScroll::minimumSizeHint() const { return {0, row_->sizeHint().height()}; }

// Clamps to the part of the row that doesn't fit. With a row of 500 in a width of 360 there are
// 140 pixels to scroll, so asking for 200 gives 140. A row that fits resets the offset to 0.
void SideScroll::setScrollX(int x) {
  const int room = std::max(0, row_->sizeHint().width() - width());
  x_ = std::clamp(x, 0, room);
  place();
}

void SideScroll::place() {
  const int w = row_->sizeHint().width();
  // Centred (or at the left) while it fits, scrolled from the left edge when it does not.
  const int left = w <= width() ? (centred_ ? (width() - w) / 2 : 0) : -x_;
  row_->setGeometry(left, 0, w, height());
}

// Sets the same offset again so that it is clamped to the new width and the row is placed anew.
// Widening from 360 to 450 with a row of 500 cuts an offset of 140 to 50.
void SideScroll::resizeEvent(QResizeEvent*) { setScrollX(x_); }

void SideScroll::wheelEvent(QWheelEvent* e) {
  const QPoint a = e->angleDelta();
  const bool sideways = std::abs(a.x()) > std::abs(a.y()) || (e->modifiers() & Qt::ShiftModifier);
  // Ignoring the event passes it to the parent, so the page scrolls on a plain vertical turn, or
  // when the whole row is already visible.
  if (!sideways || row_->sizeHint().width() <= width()) {
    e->ignore();
    return;
  }
  // Uses the stronger axis; with Shift held and a vertical wheel that is y. A delta of -120 moves
  // the row on by 60 pixels. The event is accepted even at either end of the row, so the page
  // doesn't start to move there.
  const int d = std::abs(a.x()) > std::abs(a.y()) ? a.x() : a.y();
  setScrollX(x_ - d / 2);
  e->accept();
}

// A tap only reports the choice through onPick; the switch doesn't change its own look. The list
// button gets the negated flags, so exactly one of the two is on.
ViewSwitch::ViewSwitch(const LuxColors& c, bool grid, bool wasGrid, std::function<void(bool)> onPick) {
  setObjectName(QStringLiteral("viewSwitch"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* pill = new QWidget;
  auto* l = new QHBoxLayout(pill);
  // Two buttons of 32 by 28 with a gap of 2 and margins of 3 make the pill 72 by 34, and the
  // radius of 17 used below is half that height, giving round ends.
  l->setContentsMargins(3, 3, 3, 3);
  l->setSpacing(2);
  grid_ = new ProfileViewButton(c, QStringLiteral("grid_view"), grid, wasGrid, [onPick]() { onPick(true); });
  grid_->setObjectName(QStringLiteral("gridButton"));
  list_ =
      new ProfileViewButton(c, QStringLiteral("view_list"), !grid, !wasGrid, [onPick]() { onPick(false); });
  list_->setObjectName(QStringLiteral("listButton"));
  l->addWidget(grid_);
  l->addWidget(list_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new LuxTintBox(c.surface2(), c.border2(), 17, nullptr));
  // The tint box is only the pill's face: the buttons sit over it.
  auto* face = static_cast<LuxTintBox*>(outer->itemAt(0)->widget());
  auto* fl = new QHBoxLayout(face);
  fl->setContentsMargins(0, 0, 0, 0);
  fl->addWidget(pill);
}

// ---- cross-fade of the tab body -----------------------------------------------------------------

ProfileFadeBox::ProfileFadeBox() {
  setObjectName(QStringLiteral("tabBody"));
  setAttribute(Qt::WA_TranslucentBackground);
}

bool ProfileFadeBox::hasHeightForWidth() const { return true; }

int ProfileFadeBox::heightForWidth(int w) const {
  if (!body_) return 0;
  // A body that doesn't trade width for height reports its size hint's height. With no body the
  // box asks for 0.
  return body_->hasHeightForWidth() ? body_->heightForWidth(w) : body_->sizeHint().height();
}

QSize ProfileFadeBox::sizeHint() const { return body_ ? body_->sizeHint() : QSize(0, 0); }

double ProfileFadeBox::progress() const { return fade_ ? fade_->value() : 1.0; }

void ProfileFadeBox::resizeEvent(QResizeEvent*) {
  // The body gets the height it needs at this width, not the box's own height, so a taller box
  // doesn't stretch it.
  if (body_) body_->setGeometry(0, 0, width(), heightForWidth(width()));
}

// Takes ownership of body, which must not be null and must not be the widget already held, since
// that one is hidden and deleted. The old picture has to be taken first, while its widget is still
// visible.
void ProfileFadeBox::setBody(QWidget* body, bool fade) {
  QPixmap old;
  // The picture stays null when no fade is wanted, when there is no visible old body, or when
  // animations are off. The check further down then ends the method with the new body simply in
  // place.
  if (fade && body_ && body_->isVisible() && !AnimDriver::animationsDisabled()) old = body_->grab();
  if (body_) {
    body_->hide();
    // Deletion waits for the event loop, so a handler of the old body that led to this call can
    // still finish.
    body_->deleteLater();
  }
  if (ghost_) ghost_->deleteLater();
  if (fade_) fade_->deleteLater();
  effect_ = nullptr;
  body_ = body;
  body->setParent(this);
  // Placed here directly because no resize event comes if the box keeps its size.
  body->setGeometry(0, 0, width(), heightForWidth(width()));
  body->show();
  // Makes the parent layout ask for the height again, as the new body may be taller or shorter.
  updateGeometry();
  if (old.isNull()) return;
  auto* ghost = new Ghost(this, old);
  // The picture's size is in device pixels: at a ratio of 2, one 800 wide covers 400 logical
  // pixels.
  ghost->setGeometry(0, 0, old.width() / std::max(1.0, old.devicePixelRatio()),
                     old.height() / std::max(1.0, old.devicePixelRatio()));
  ghost->show();
  ghost->raise();
  ghost_ = ghost;
  effect_ = new QGraphicsOpacityEffect(body);
  // Starts fully transparent so that the new body doesn't flash at full strength before the first
  // tick.
  effect_->setOpacity(0);
  body->setGraphicsEffect(effect_);
  auto* anim = new AnimDriver(this, WriterProfileScreen::kBodyFadeMs, AnimDriver::Mode::Once);
  // The step below repaints what changes, so the driver needn't repaint the whole box as well.
  anim->setRepaintOnTick(false);
  fade_ = anim;
  // Guarded pointers, because another setBody call can delete the body or the ghost while this
  // fade still runs.
  QPointer<QWidget> target(body);
  QPointer<Ghost> g(ghost);
  QGraphicsOpacityEffect* effect = effect_;
  auto step = [anim, target, g, effect]() {
    const double t = anim->value();
    // The body owns its effect and deletes it when the effect is replaced or removed. Comparing
    // the pointers first keeps the step from using an effect that is gone. At t = 0.25 the body
    // stands at 0.25 and the ghost at 0.75.
    if (target && target->graphicsEffect() == effect) effect->setOpacity(t);
    if (g) {
      g->opacity = 1 - t;
      g->update();
    }
  };
  anim->onTick(step);
  anim->onFinished([this, anim, target, g]() {
    if (g) g->deleteLater();
    // The body is drawn straight again once it stands alone.
    if (target) target->setGraphicsEffect(nullptr);
    // Removing the effect from the body has deleted it, so the pointer must not be kept.
    effect_ = nullptr;
    // Deleted later because this code runs inside the driver's own callback. Once it is gone fade_
    // reads null and progress() returns 1.
    anim->deleteLater();
  });
  anim->start();
}

// ---- cover --------------------------------------------------------------------------------------

QWidget* cover(const LuxColors& c, const Json& story, std::optional<int> width, int height) {
  // Picture, frame and tags share one grid cell, and the later ones lie on top, so the order of
  // adding is the stacking order.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("cover"));
  box->setAttribute(Qt::WA_TranslucentBackground);
  // Without a width only the height is fixed, and the surrounding layout decides how wide the
  // cover is.
  if (width)
    box->setFixedSize(*width, height);
  else
    box->setFixedHeight(height);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* img = new VlCover(story, std::nullopt, std::nullopt, 12, 300);
  grid->addWidget(img, 0, 0);
  auto* frame = new LuxTintBox(QColor(Qt::transparent), withAlphaPct(c.accent(), 25), 12);
  // Neither the frame nor the tag layer takes the mouse, so a tap reaches the cover beneath them.
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  grid->addWidget(frame, 0, 0);
  auto* over = new QWidget;
  over->setAttribute(Qt::WA_TranslucentBackground);
  over->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* ol = new QVBoxLayout(over);
  ol->setContentsMargins(6, 6, 6, 6);
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  const Json& exclusive = json::at(story, "is_exclusive");
  if (isTrue(exclusive)) {
    auto* tag = new LuxTag(QStringLiteral("✦ এক্সক্লুসিভ"), argb(0xB3000000), QColor(Qt::white));
    tag->setObjectName(QStringLiteral("exclusiveTag"));
    top->addWidget(tag);
  }
  // The stretch keeps the price at the right edge even when there is no exclusive tag to its left.
  top->addStretch(1);
  auto* price = new LuxTag(storyPriceLabel(story), storyIsPaid(story) ? c.accent() : argb(0xFF2EB872),
                           QColor(Qt::white));
  price->setObjectName(QStringLiteral("priceChip"));
  top->addWidget(price);
  ol->addLayout(top);
  // Takes up the free height, pushing the badge down to the lower edge.
  ol->addStretch(1);
  auto* badge = new AudioBadge(json::at(story, "id"), true);
  ol->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignBottom);
  grid->addWidget(over, 0, 0);
  return box;
}

}  // namespace wprofile
