/*
 * Draws the wizard's own small pieces: pills, choice tiles, rule chips, a part that grows or
 * shrinks, a page of reading text and a waiting bar. A tile or chip is told both its present and
 * its former state when made; if they differ, a driver runs once from 0 to 1 and painting blends
 * the two looks by its value. The growing part uses the same kind of driver for its height and
 * asks its layout to measure again at every step. This lets a screen that replaces its widgets
 * still show a smooth change between them.
 */
#include "screens/studio/story_submission_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint_fx.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/studio/studio_text.h"

namespace {
// A one-off look change: runs from 0 to 1 once when the look differs from the one before.
AnimDriver* lookDriver(QWidget* owner, qint64 ms, bool moves) {
  // The owner is the driver's parent and so deletes it. Without a change the value is put at 1
  // straight away, so the first paint shows the finished look; left at 0, a tile or chip would be
  // asked for its starting look instead.
  auto* d = new AnimDriver(owner, ms, AnimDriver::Mode::Once);
  if (moves) {
    d->start();
  } else {
    d->setValue(1);
  }
  return d;
}

}  // namespace

// ---- pill -----------------------------------------------------------------------------------------------

SubmissionPill::SubmissionPill(const QString& text, double fontSize, QColor ink, std::optional<QColor> fill,
                               std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), fill_(fill) {
  // The label in this layout gives the pill its size, and the fixed policy keeps a wider cell from
  // stretching it. The hand cursor appears just for a pill that has something to do on a tap.
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(10, 4, 10, 4);
  label_ = studio::textLabel(text, fontSize, 800, ink, 0, false);
  lay->addWidget(label_);
  if (hasTap()) setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SubmissionPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // A pill without a fill colour gets the studio gradient, measured over its own rectangle. Half
  // the height as corner radius makes the ends full half circles at any size.
  const QRectF r = rect();
  if (fill_)
    p.setBrush(*fill_);
  else
    p.setBrush(studio::gradient(r));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// ---- tiles -------------------------------------------------------------------------------------------

SubmissionTile::SubmissionTile(const LuxColors& colors, QString emoji, QString label, QString caption,
                               bool chosen, bool wasChosen, Look look, std::function<void()> onTap,
                               QWidget* parent)
    : TapWidget(std::move(onTap), parent),
      colors_(colors),
      emoji_(std::move(emoji)),
      label_(std::move(label)),
      caption_(std::move(caption)),
      chosen_(chosen),
      was_(wasChosen),
      look_(look) {
  // Compares the two states handed in, so a tile whose choice didn't change stands still even
  // though it is a new widget.
  ease_ = lookDriver(this, 240, chosen != wasChosen);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The height includes kGlowBelow, a strip under the card where the glow can fall; cardRect takes
  // it off again.
  setFixedHeight((look_.gradientFill ? 84 : 100) + kGlowBelow);
}

QRectF SubmissionTile::cardRect() const {
  // Leaves out the room for the glow and 1 px more all round, so the outline isn't cut at the
  // widget's edge. With the gradient look the card is 84 − 2 = 82 px high, otherwise 98.
  return QRectF(rect()).adjusted(kGlowSide + 1, 1, -kGlowSide - 1, -kGlowBelow - 1);
}

double SubmissionTile::shownLook() const { return ease_->value(); }

// How far the chosen look covers the plain one, from 0 to 1. At an eased t of 0.25 a newly chosen
// tile stands at 0.25 and one just left at 1 − 0.25 = 0.75. If nothing changed, from equals to and
// t has no effect.
double SubmissionTile::chosenAmount() const {
  const double t = curves::apply(curves::easeOutCubic(), ease_->value());
  const double from = was_ ? 1 : 0, to = chosen_ ? 1 : 0;
  return from + (to - from) * t;
}

// Gives the outline of the settled look from chosen_ alone, with no blend while the change runs.
QColor SubmissionTile::borderColour() const {
  if (look_.gradientFill) return chosen_ ? Qt::transparent : colors_.border();
  return chosen_ ? colors_.accent() : colors_.border();
}

// height() is right here because the constructor fixed it. The width can go down to 60, so several
// tiles still fit in a narrow row.
QSize SubmissionTile::sizeHint() const { return {110, height()}; }
QSize SubmissionTile::minimumSizeHint() const { return {60, height()}; }

// Paints from back to front: glow, plain card, chosen look, then the texts. The plain card is
// drawn at full strength throughout, so a half-faded chosen look has the card behind it and not
// the page.
void SubmissionTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = chosenAmount();
  const QRectF box = cardRect();
  // The chosen tile glows with the kit's glow, growing with its look.
  if (k > 0) {
    // The saved state keeps the glow's opacity away from the plain card drawn next, which would
    // otherwise fade with it.
    p.save();
    p.setOpacity(k);
    paintBoxShadows(p, box, 16, colors_.glow());
    p.restore();
  }
  // The plain look below, the chosen look faded in over it.
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.surface());
  p.drawRoundedRect(box, 16, 16);
  if (k > 0) {
    p.setOpacity(k);
    if (look_.gradientFill) {
      p.setPen(Qt::NoPen);
      p.setBrush(colors_.grad(box));
    } else {
      QLinearGradient g(box.topLeft(), box.bottomRight());
      g.setColorAt(0, withAlphaPct(colors_.accent(), 22));
      g.setColorAt(1, withAlphaPct(colors_.pink(), 14));
      p.setPen(QPen(colors_.accent(), 1.6));
      p.setBrush(g);
    }
    p.drawRoundedRect(box, 16, 16);
    // Back to full strength before the texts, which would otherwise be as faint as the chosen look
    // during the change.
    p.setOpacity(1);
  }
  // The inks switch at once with chosen_ and don't follow k. White is for the gradient look alone;
  // the tinted look keeps the normal ink.
  const bool white = look_.gradientFill && chosen_;
  const QColor labelInk = white ? QColor(Qt::white) : colors_.text();
  const QColor captionInk = white ? withAlphaPct(Qt::white, 70) : colors_.textMuted();
  const double scale = 1 + (look_.chosenEmojiScale - 1) * k;
  QFont ef = luxTextFont(look_.emojiSize * scale);
  p.setFont(ef);
  p.setPen(colors_.text());
  // The row's height comes from the unscaled size, 29 px for an emoji of 20, so the label and
  // caption below don't shift while the emoji grows.
  const double emojiH = look_.emojiSize * 1.45;
  QRectF er(box.left(), box.top() + 8, box.width(), emojiH);
  p.drawText(er, Qt::AlignCenter, emoji_);
  QFont lf = luxTextFont(look_.labelSize, 800);
  p.setFont(lf);
  p.setPen(labelInk);
  const double lh = QFontMetricsF(lf).height();
  QRectF lr(box.left() + 4, er.bottom() + 2, box.width() - 8, lh);
  p.drawText(lr, Qt::AlignCenter, label_);
  QFont cf = luxTextFont(look_.captionSize, 500);
  p.setFont(cf);
  p.setPen(captionInk);
  const QFontMetricsF cm(cf);
  QRectF cr(box.left() + 4, lr.bottom(), box.width() - 8, cm.height());
  // A caption wider than the card ends in an ellipsis; the label above isn't shortened this way.
  p.drawText(cr, Qt::AlignCenter, cm.elidedText(caption_, Qt::ElideRight, cr.width()));
}

// The widget is larger than the card it shows, so a tap on the margin kept for the glow doesn't
// count.
bool SubmissionTile::tapHits(QPoint pos) const { return cardRect().contains(QPointF(pos)); }

// ---- growing part ----------------------------------------------------------------------------------

SubmissionGrow::SubmissionGrow(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
  // Takes the content over as its child. There is no layout: the height comes from heightForWidth
  // and resizeEvent places the content, so each step of the driver must call updateGeometry to
  // make the parent measure again.
  setAttribute(Qt::WA_TranslucentBackground);
  content_->setParent(this);
  run_ = lookDriver(this, kRunMs, true);
  run_->watch(this, [this]() { updateGeometry(); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SubmissionGrow::SubmissionGrow(QPixmap was, QWidget* parent) : QWidget(parent), was_(std::move(was)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // This form shows a picture of controls that no longer exist, so the mouse passes through it. It
  // paints itself and therefore asks for a repaint as well as a new measurement.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  run_ = lookDriver(this, kRunMs, true);
  run_->watch(this, [this]() {
    updateGeometry();
    update();
  });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Content runs from 0 to 1 and a picture from 1 to 0 on the same curve, so having content decides
// the direction.
double SubmissionGrow::shown() const {
  const double e = curves::apply(curves::easeOutCubic(), run_->value());
  return content_ ? e : 1 - e;
}

// A pixmap's height is in device pixels and is brought back to layout units: 240 px at a ratio of
// 2 gives 120. Content that wraps is asked for its height at the given width, since its plain hint
// could be wrong there.
int SubmissionGrow::fullHeight(int width) const {
  if (!content_) return int(std::lround(was_.height() / was_.devicePixelRatio()));
  return content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
}

int SubmissionGrow::heightForWidth(int width) const { return int(std::lround(fullHeight(width) * shown())); }

QSize SubmissionGrow::sizeHint() const {
  const int w =
      content_ ? content_->sizeHint().width() : int(std::lround(was_.width() / was_.devicePixelRatio()));
  // Measures at the real width once there is one and at the hinted width before that.
  return {w, heightForWidth(width() > 0 ? width() : w)};
}

// The current height is also the least height, so a crowded layout can't squeeze the part; a width
// of 0 leaves it free to narrow.
QSize SubmissionGrow::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SubmissionGrow::resizeEvent(QResizeEvent*) {
  // The content gets its full height from the start and the widget's lower edge uncovers it.
  // Sizing it to the widget would press its rows together during the growth.
  if (content_) content_->setGeometry(0, 0, width(), fullHeight(width()));
}

void SubmissionGrow::paintEvent(QPaintEvent*) {
  if (was_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(0, 0, was_);
}

// ---- cover rule chip -------------------------------------------------------------------------------

SubmissionReqChip::SubmissionReqChip(const LuxColors& colors, QString label, bool ok, bool wasOk,
                                     QWidget* parent)
    : QWidget(parent), colors_(colors), label_(std::move(label)), ok_(ok), was_(wasOk) {
  ease_ = lookDriver(this, 260, ok != wasOk);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Runs evenly with the driver, without the easing used for tiles. Fill, outline and ink all take
// this one amount and so change together.
double SubmissionReqChip::okAmount() const {
  const double from = was_ ? 1 : 0, to = ok_ ? 1 : 0;
  return from + (to - from) * ease_->value();
}

QColor SubmissionReqChip::fillColour() const {
  return lerpColor(colors_.surface2(), withAlphaPct(colors_.green(), 14), okAmount());
}

// Font and numbers must match paintEvent: the text begins at 26 after the icon and its box is the
// width less 30. An advance of 61.3 is rounded up to 62, giving a chip of 98 and a text box of 68,
// so the last letter isn't cut.
QSize SubmissionReqChip::sizeHint() const {
  const QFontMetricsF fm(luxTextFont(10.5, 700));
  return {int(std::ceil(fm.horizontalAdvance(label_))) + 36, 26};
}

void SubmissionReqChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double k = okAmount();
  const QColor border = lerpColor(colors_.border(), withAlphaPct(colors_.green(), 45), k);
  const QColor ink = lerpColor(colors_.textMuted(), colors_.green(), k);
  // Half a pixel inwards on each side puts the 1 px outline wholly inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border, 1));
  p.setBrush(fillColour());
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  drawIcon(p, QRectF(8, (height() - 14) / 2.0, 14, 14),
           ok_ ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), ink, 14);
  p.setFont(luxTextFont(10.5, 700));
  p.setPen(ink);
  p.drawText(QRectF(26, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// ---- reader page ----------------------------------------------------------------------------------------

SubmissionReaderPage::SubmissionReaderPage(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(22, 22, 22, 24);
  col->setSpacing(10);
  const LuxTextStyle titleStyle = luxSerif(argb(0xFF2B2418), 18);
  auto* heading = studio::textLabel(title, 18, 700, titleStyle.color, 1.3);
  heading->setFont(titleStyle.font());
  heading->setAlignment(Qt::AlignHCenter);
  heading->setObjectName(QStringLiteral("readerTitle"));
  col->addWidget(heading);
  auto* rule = new QWidget;
  rule->setFixedSize(36, 2);
  rule->setAttribute(Qt::WA_StyledBackground);
  rule->setStyleSheet(QStringLiteral("background:#B08D57;border-radius:1px"));
  col->addWidget(rule, 0, Qt::AlignHCenter);
  // The first user-perceived character stays whole (a conjunct with its signs).
  const QString initial = text.isEmpty() ? QString() : nameInitial(text, InitialBy::grapheme, QString());
  // Relies on the initial being the very start of the text, as its length decides what is skipped.
  // An empty text gives two empty labels.
  const QString rest = text.mid(initial.size());
  auto* body = new QHBoxLayout;
  body->setSpacing(4);
  const LuxTextStyle capStyle = luxSerif(argb(0xFF7A4E1C), 30, {.weight = 700, .height = 1.1});
  initial_ = studio::textLabel(initial, 30, 700, capStyle.color, 1.1, false);
  initial_->setFont(capStyle.font());
  initial_->setObjectName(QStringLiteral("dropCap"));
  initial_->setProperty("fullText", initial);
  rest_ = studio::textLabel(rest, 14, 400, argb(0xFF2B2418), 1.85);
  rest_->setObjectName(QStringLiteral("readerRest"));
  rest_->setProperty("fullText", rest);
  // Initial and rest are two columns aligned at the top, so the text stays to the right of the
  // large letter and doesn't run on beneath it.
  body->addWidget(initial_, 0, Qt::AlignTop);
  body->addWidget(rest_, 1, Qt::AlignTop);
  col->addLayout(body);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SubmissionReaderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The paper is smaller than the widget, leaving 6 px at the sides, 4 above and 10 below for the
  // shadow. The layout's margins are larger than these, which keeps the texts on the paper.
  const QRectF r = QRectF(rect()).adjusted(6, 4, -6, -10);
  // Two soft shadows under the paper.
  for (int i = 6; i >= 1; --i) {
    // Six faint layers, widest first, add up towards the paper. The widest spreads 6 px sideways
    // and reaches 2 + 4.8 + 3 = 9.8 px down, just within the space left around the paper; a larger
    // spread needs larger insets.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 24, 8, 6));
    p.drawRoundedRect(r.translated(0, 2 + i * 0.8).adjusted(-i, -i / 2.0, i, i / 2.0), 14 + i, 14 + i);
  }
  p.setBrush(argb(kPaper));
  p.drawRoundedRect(r, 14, 14);
}

// ---- wait bar -------------------------------------------------------------------------------------------

StudioWaitBar::StudioWaitBar(const LuxColors& colors, QWidget* parent) : QWidget(parent), colors_(colors) {
  // The driver repeats from the moment the bar is made, so showing the bar is all a caller has to
  // do.
  setFixedSize(160, 4);
  run_ = new AnimDriver(this, 1200, AnimDriver::Mode::Repeat);
  run_->start();
}

double StudioWaitBar::phase() const { return run_->value(); }

void StudioWaitBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(colors_.accent(), 16));
  p.drawRoundedRect(QRectF(rect()), 2, 2);
  // The moving piece is 35% of the track: 56 of 160 px. It starts at −56, is at 52 halfway and
  // ends at 160, so it lies wholly outside at both ends and the jump back to the start isn't seen.
  const double w = width() * 0.35;
  const double x = -w + (width() + w) * phase();
  p.setClipRect(rect());
  p.setBrush(colors_.accent());
  p.drawRoundedRect(QRectF(x, 0, w, height()), 2, 2);
}
