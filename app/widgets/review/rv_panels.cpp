// The larger members of the review kit: titles and headers, the search field, covers, banners, the
// segmented control, card heads and the numbered manuscript.
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/story_list/vl_ui.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/press_pick.h"

// ---- serif title -------------------------------------------------------------------------------------

RvSerifTitle::RvSerifTitle(const RvColors& colors, const QString& text, const QString& goldText,
                           QWidget* parent)
    : QWidget(parent),
      text_(text),
      gold_(goldText),
      font_(luxSerif(colors.text(), 17, {.weight = 800}).font()),
      colour_(colors.text()) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes the layout ask heightForWidth, so the title gets a second line when it is narrow.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// The only possible break is between the two parts: with 120 and 60 pixels of text, a width of 170
// sends the whole gold part to the second line. heightForWidth and paintEvent both decide by this
// test, so the room given and the lines painted agree.
bool RvSerifTitle::wraps(int width) const {
  const QFontMetricsF fm(font_);
  return fm.horizontalAdvance(text_ + gold_) > width;
}

QSize RvSerifTitle::sizeHint() const {
  const QFontMetricsF fm(font_);
  return {int(std::ceil(fm.horizontalAdvance(text_ + gold_))) + 2, int(std::ceil(fm.height() * 1.3))};
}

// Half the width of the wider part, so a layout may squeeze the title below its text: parts of 120
// and 60 pixels give a minimum of 60.
QSize RvSerifTitle::minimumSizeHint() const {
  const QFontMetricsF fm(font_);
  return {int(std::ceil(std::max(fm.horizontalAdvance(text_), fm.horizontalAdvance(gold_)))) / 2,
          int(std::ceil(fm.height() * 1.3))};
}

int RvSerifTitle::heightForWidth(int width) const {
  const QFontMetricsF fm(font_);
  // The same rounded line height as in paintEvent, which starts the second line at that offset. A
  // font height of 20 gives 26 for one line and 52 for two; change the factor in both places.
  return int(std::ceil(fm.height() * 1.3)) * (wraps(width) ? 2 : 1);
}

void RvSerifTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFontMetricsF fm(font_);
  const double line = std::ceil(fm.height() * 1.3);
  p.setFont(font_);
  p.setPen(colour_);
  // The gold part starts exactly where the plain text's advance ends, so a space between them has
  // to be part of one of the strings.
  const double textW = fm.horizontalAdvance(text_);
  p.drawText(QRectF(0, 0, width(), line), Qt::AlignLeft | Qt::AlignBottom, text_);
  const QRectF goldBox =
      wraps(width()) ? QRectF(0, line, width(), line) : QRectF(textW, 0, width() - textW, line);
  rvGoldText(p, goldBox, Qt::AlignLeft | Qt::AlignBottom, gold_, font_);
}

// ---- header ------------------------------------------------------------------------------------------

RvHeaderRow::RvHeaderRow(const RvColors& colors, const QString& title, const QString& subtitle,
                         std::function<void()> onBack, QWidget* trailing, bool large, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  back_ = new RvSquareButton(colors, std::move(onBack));
  back_->setObjectName(QStringLiteral("backButton"));
  row->addWidget(back_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  title_ =
      colourLabel(title, luxSerif(colors.text(), large ? 20 : 17, {.weight = 800}).font(), colors.text());
  title_->setObjectName(QStringLiteral("headerTitle"));
  // With the Ignored policy the text's length puts no demand on the row. A long title or subtitle
  // takes the width that is left and cannot push the trailing widget out.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(title_);
  subtitle_ = colourLabel(subtitle, luxTextFont(12, 600), large ? colors.textMuted() : colors.accentText());
  subtitle_->setObjectName(QStringLiteral("headerSubtitle"));
  subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  // Adding it to the layout makes the trailing widget a child of this row, which then deletes it;
  // null leaves the texts the full width.
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

// ---- search field ------------------------------------------------------------------------------------

RvSearchField::RvSearchField(const RvColors& colors, const QString& hint,
                             std::function<void(const QString&)> onChange, std::function<void()> onClear,
                             QWidget* parent)
    : QWidget(parent), colors_(colors), field_(new QLineEdit), clear_(new QToolButton) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(46);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 0, 8, 0);
  row->setSpacing(8);
  row->addWidget(new Icon(QStringLiteral("search"), 20, colors.textMuted()));
  field_->setObjectName(QStringLiteral("searchField"));
  field_->setFrame(false);
  field_->setPlaceholderText(hint);
  field_->setFont(luxTextFont(14));
  QPalette pal = field_->palette();
  pal.setColor(QPalette::Text, colors.text());
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::PlaceholderText, colors.textMuted());
  field_->setPalette(pal);
  field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  // Focus moves on the inner field, not on this widget, so the filter is what gets the outline
  // repainted when focus comes or goes.
  field_->installEventFilter(this);
  row->addWidget(field_, 1);
  clear_->setObjectName(QStringLiteral("clearButton"));
  clear_->setAutoRaise(true);
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setFixedSize(30, 30);
  clear_->setText(QStringLiteral("✕"));
  clear_->setStyleSheet(
      QStringLiteral("QToolButton { border: none; color: %1; }").arg(colors.textMuted().name()));
  clear_->setVisible(false);
  row->addWidget(clear_);
  // textChanged also fires for text set by code, so the clear button matches the content however
  // it got there.
  connect(field_, &QLineEdit::textChanged, this,
          [this](const QString& t) { clear_->setVisible(!t.isEmpty()); });
  // textEdited fires for the user's edits only. Text set by code, including the clear() below,
  // does not reach onChange; clearing is reported through onClear instead.
  if (onChange) connect(field_, &QLineEdit::textEdited, this, [onChange](const QString& t) { onChange(t); });
  connect(clear_, &QToolButton::clicked, this, [this, onClear]() {
    // The field is emptied before onClear runs, so a handler that reads it back finds no text.
    field_->clear();
    if (onClear) onClear();
  });
}

bool RvSearchField::eventFilter(QObject* o, QEvent* e) {
  // Only asks for a repaint and lets the event go on, since the field still needs it for its
  // cursor.
  if (o == field_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(o, e);
}

void RvSearchField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = field_->hasFocus();
  // The inset of 0.75 is half of the thicker, focused pen of 1.5, so the outline stays inside the
  // widget. Using it in both states keeps the shape still when focus changes.
  const QPainterPath path = boxOutline(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16);
  p.fillPath(path, colors_.glass());
  p.setPen(QPen(focused ? rvhue::violet : colors_.border2(), focused ? 1.5 : 1));
  p.drawPath(path);
}

// ---- mini cover --------------------------------------------------------------------------------------

RvMiniCover::RvMiniCover(const Json& story, int width, int height, const QString& title, const QString& genre,
                         double angle, QWidget* parent)
    : QWidget(parent), title_(title), genre_(genre), angle_(angle) {
  setFixedSize(width, height);
  setAttribute(Qt::WA_TranslucentBackground);
  // A story without a cover address gets no child; paintEvent then draws a lettered cover with the
  // title and genre.
  if (!VlCover::coverUrlOf(story).isEmpty()) {
    picture_ = new VlCover(story, width, height, 8, 220, this);
    picture_->setGeometry(rect());
    // A turned cover is painted here from the picture the child loads.
    if (angle_ != 0) {
      // Child widgets cannot be drawn turned, so the child is hidden and serves as the picture's
      // source. Its faceChanged signal must trigger a repaint here, or the turned cover would keep
      // showing what it first painted.
      picture_->hide();
      connect(picture_, &NetImage::faceChanged, this, [this]() { update(); });
    }
  }
  setGraphicsEffect(
      new BoxShadowEffect({BoxShadow{withAlphaPct(QColor(Qt::black), 30), QPointF(0, 4), 10, -2}}, 8, this));
}

void RvMiniCover::resizeEvent(QResizeEvent*) {
  if (picture_) picture_->setGeometry(rect());
}

// Needs picture_ to be set; paintEvent calls it only after checking that. It draws within the
// painter's current turn and scale, and the save and restore keep its clip from leaking out.
void RvMiniCover::paintPicture(QPainter& p, const QRectF& box) const {
  p.save();
  p.setClipPath(boxOutline(box, 8));
  if (picture_->hasImage()) {
    const QImage& img = picture_->image();
    // Fills the box and lets the overflow be clipped: a 300 × 300 image in a 60 × 90 box is scaled
    // to 90 × 90 and centred, losing 15 pixels on the left and on the right.
    const QSizeF scaled = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
  } else {
    VlCover::paintFallback(p, box);
  }
  p.restore();
}

void RvMiniCover::paintEvent(QPaintEvent*) {
  if (picture_ && angle_ == 0) return;  // the child draws itself
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box = rect();
  if (angle_ != 0) {
    // Turned about the centre, shrunk just enough to stay inside the frame.
    const double a = std::abs(angle_);
    // The divisors are the width and height of the turned cover's bounding box. For 100 × 150
    // turned by 0.1 radian they are about 114.5 and 159.2, giving 0.873 and 0.942; the smaller
    // factor is used so both directions fit. The absolute angle serves left and right turns alike,
    // and the formula holds up to a quarter turn.
    const double k = std::min(width() / (width() * std::cos(a) + height() * std::sin(a)),
                              height() / (width() * std::sin(a) + height() * std::cos(a)));
    // Painter transforms act on the drawing in reverse order: the box's centre is brought to the
    // origin, scaled, turned, then put back. Without the last translate the cover would turn about
    // its corner.
    p.translate(box.center());
    p.rotate(angle_ * 180.0 / M_PI);
    p.scale(k, k);
    p.translate(-box.center());
  }
  if (picture_) {
    paintPicture(p, box);
    return;
  }
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setStops(evenStops({argb(0xFF3B2A78), argb(0xFF6B3FA0), argb(0xFF9B4BC8)}));
  p.fillPath(boxOutline(box, 8), g);
  // Lettering scales with the cover but has a floor: a width of 72 gives 8 pixels, while 54 would
  // give 6 and is raised to 7. The title below works the same way with a floor of 8.
  const double tiny = std::max(7.0, width() / 9.0);
  p.setPen(withAlphaPct(QColor(Qt::white), 75));
  p.setFont(luxTextFont(tiny, 700));
  p.drawText(box.adjusted(3, 4, -3, 0), Qt::AlignTop | Qt::AlignHCenter, QStringLiteral("ভেলুমান"));
  const QFont titleFont = luxTextFont(std::max(8.0, width() / 6.5), 800);
  const WrappedText wrapped = wrapText(title_, titleFont, box.width() - 8, 1.2, 3);
  // Starting at 4 with a width 8 less than the box leaves equal margins at both sides, and the
  // block is centred in height: 40 pixels of text in a 90-pixel cover start at 25.
  drawWrappedText(p, wrapped, titleFont, Qt::white, QPointF(4, (box.height() - wrapped.size().height()) / 2),
                  box.width() - 8, Qt::AlignHCenter);
  if (!genre_.isEmpty()) {
    p.setPen(withAlphaPct(QColor(Qt::white), 80));
    p.setFont(luxTextFont(tiny, 600));
    // Shortened with the font just set on the painter and to the width of the rectangle drawn
    // into, so a long genre ends in an ellipsis and is not cut through a letter.
    const QString g1 = QFontMetricsF(p.font()).elidedText(genre_, Qt::ElideRight, box.width() - 6);
    p.drawText(box.adjusted(3, 0, -3, -4), Qt::AlignBottom | Qt::AlignHCenter, g1);
  }
}

// ---- banner ------------------------------------------------------------------------------------------

namespace {
// Used both for the layout's top margin and for the box in paintEvent; if one used another value,
// the contents would shift against the painted frame.
constexpr int kBannerGap = 10;  // space above the box
constexpr int kBannerBar = 4;
}  // namespace

RvBanner::RvBanner(const RvColors& colors, const QString& title, const QString& text, const QColor& colour,
                   const QString& emoji, const QString& leadLabel, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  // The left margin first clears the coloured bar, 4 + 12 = 16, and the top one clears the gap
  // above the box, 10 + 12 = 22.
  row->setContentsMargins(kBannerBar + 12, kBannerGap + 12, 14, 12);
  row->setSpacing(12);
  auto* badge = colourLabel(emoji, luxTextFont(16), colors.text());
  badge->setAlignment(Qt::AlignCenter);
  // The style's radius of 17 is half of this size and makes the badge a circle, so the two change
  // together.
  badge->setFixedSize(34, 34);
  badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 17px; color: %2; }")
                           .arg(withAlphaPct(colour, 22).name(QColor::HexArgb), colors.text().name()));
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  title_ = colourLabel(title, luxTextFont(14, 800), colors.text(), true);
  title_->setObjectName(QStringLiteral("bannerTitle"));
  col->addWidget(title_);
  // Text made up only of blanks adds no label, and the banner shows its title alone.
  if (!text.trimmed().isEmpty()) {
    // The reviewer's text as written: line breaks kept, and runs of blanks (an indented list) too.
    QString written = text;
    // Pairs are replaced before single carriage returns. The other way round, "a\r\nb" would
    // become two line breaks and show an empty line.
    written.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Escaping comes before the breaks are put in; afterwards it would turn the <br> tags
    // themselves into visible text. Without it, a "<" in the message would be read as markup.
    written = written.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>");
    // All values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" typed in the message would itself be taken as a place to fill.
    const QString body =
        leadLabel.isEmpty()
            ? QStringLiteral("<span style=\"color:%1; white-space:pre-wrap;\">%2</span>")
                  .arg(colors.text().name(), written)
            : QStringLiteral(
                  "<span style=\"color:%1;\">%2 </span><b style=\"color:%3; white-space:pre-wrap;\">%4</b>")
                  .arg(colors.textMuted().name(), leadLabel.toHtmlEscaped(), colors.accentText().name(),
                       written);
    // Escaped service text inside our own markup: the colours need rich text.
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("bannerText"));
    text_->setTextFormat(Qt::RichText);
    text_->setText(body);
    text_->setWordWrap(true);
    text_->setFont(luxTextFont(13.5));
    text_->setContentsMargins(12, 10, 12, 10);
    text_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; }")
                             .arg((colors.isDark ? withAlphaPct(QColor(Qt::black), 25) : QColor(Qt::white))
                                      .name(QColor::HexArgb)));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(text_);
  }
  row->addLayout(col, 1);
}

void RvBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, kBannerGap + 0.5, -0.5, -0.5);
  const QPainterPath path = boxOutline(box, 16);
  QLinearGradient g(box.topLeft(), box.topRight());
  g.setColorAt(0, withAlphaPct(colour_, 16));
  g.setColorAt(1, withAlphaPct(colour_, 4));
  p.fillPath(path, g);
  p.setPen(QPen(withAlphaPct(colour_, 40), 1));
  p.drawPath(path);
  p.save();
  // The bar is a plain rectangle, so the clip is what rounds it off at the box's left corners.
  p.setClipPath(path);
  p.fillRect(QRectF(box.left(), box.top(), kBannerBar, box.height()), colour_);
  p.restore();
}

// ---- segmented ---------------------------------------------------------------------------------------

RvSegmented::RvSegmented(const RvColors& colors, const QStringList& labels, int selected,
                         std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      labels_(labels),
      selected_(selected),
      from_(selected),
      onChange_(std::move(onChange)),
      move_(new AnimDriver(this, kMoveMs, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(44);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A finished move: the fill stands on the selected segment from the first paint instead of
  // sliding in.
  move_->setValue(1);
}

// Moves the fill without calling onChange, so an owner can set the index from its own state
// without a loop. Setting the current index again does nothing and does not restart the move.
void RvSegmented::setSelected(int index) {
  if (index == selected_) return;
  // Must be read before selected_ changes, because fillRect works from the old target.
  const QRectF now = fillRect();
  const double w = segmentRect(0).width();
  // Turns the fill's present place back into a segment position that may be fractional: a left
  // edge of 54 with segments 100 wide is 0.5. A change in mid-move therefore goes on from where
  // the fill is. With no width yet, the old index is used.
  from_ = w > 0 ? (now.left() - 4) / w : selected_;
  selected_ = index;
  move_->start();
  update();
}

void RvSegmented::setMoveMs(int ms) { move_->setDuration(ms); }

int RvSegmented::moveMs() const { return int(move_->duration()); }

void RvSegmented::setAccentFill(bool on) {
  accentFill_ = on;
  update();
}

// Equal shares of the width inside a 4-pixel border: at 308 wide, three labels get 100 each and
// start at 4, 104 and 204. Counting at least one label avoids a division by zero. Painting and hit
// testing share this function, so a click lands on the segment that is seen.
QRectF RvSegmented::segmentRect(int index) const {
  const int n = std::max<int>(1, int(labels_.size()));
  const double w = (width() - 8.0) / n;
  return {4 + index * w, 4, w, height() - 8.0};
}

QRectF RvSegmented::fillRect() const {
  // The curve is applied here, to the driver's value. Going from segment 0 to 2, a value of 0.5
  // eases to 0.875, which puts the fill at position 1.75.
  const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(move_->value());
  const QRectF to = segmentRect(selected_);
  const double w = to.width();
  return {4 + (from_ + (selected_ - from_) * t) * w, to.top(), w, to.height()};
}

QSize RvSegmented::sizeHint() const { return {int(120 * std::max<qsizetype>(1, labels_.size())), 44}; }

void RvSegmented::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  QWidget::mousePressEvent(e);
}

void RvSegmented::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(
      e, indexUnder(int(labels_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  // A click only reports the index; selected_ stays as it is, and the fill moves when setSelected
  // is called. A negative index means that no segment was picked.
  if (i >= 0 && onChange_) onChange_(i);
}

void RvSegmented::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath track = boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16);
  p.fillPath(track, colors_.glass());
  p.setPen(QPen(colors_.border(), 1));
  p.drawPath(track);
  // An index outside the labels, such as -1, is allowed and shows no fill, with every label in the
  // unselected style.
  if (selected_ >= 0 && selected_ < labels_.size()) {
    const QRectF f = fillRect();
    if (accentFill_) {
      paintBoxShadows(p, f, 12, colors_.glow());
      p.fillPath(boxOutline(f, 12), colors_.grad(f));
    } else {
      paintBoxShadows(p, f, 12, {BoxShadow{withAlphaPct(rvhue::violet, 40), QPointF(0, 4), 14, -4}});
      p.fillPath(boxOutline(f, 12), rvGoldGrad(f));
    }
  }
  for (int i = 0; i < labels_.size(); ++i) {
    const bool on = i == selected_;
    const QFont f = luxTextFont(13, on ? 800 : 600);
    p.setFont(f);
    p.setPen(on ? QColor(Qt::white) : colors_.textSoft());
    // Six pixels are kept free at each side, and the label is elided to what remains, so
    // neighbouring labels never touch.
    const QRectF r = segmentRect(i).adjusted(6, 0, -6, 0);
    p.drawText(r, Qt::AlignCenter, QFontMetricsF(f).elidedText(labels_[i], Qt::ElideRight, r.width()));
  }
}

// ---- card head ---------------------------------------------------------------------------------------

RvCardHead::RvCardHead(const RvColors& colors, const QString& title, const QString& emoji, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent), line_(colors.border()) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  // The bottom margin keeps the contents clear of the line that paintEvent draws on the last pixel
  // row.
  row->setContentsMargins(0, 0, 0, 10);
  row->setSpacing(10);
  if (!emoji.isEmpty()) {
    row->addWidget(colourLabel(emoji, luxTextFont(16), colors.text()), 0, Qt::AlignVCenter);
  } else {
    auto* dot = new RvGoldText(QStringLiteral("●"), luxTextFont(11));
    dot->setObjectName(QStringLiteral("cardHeadDot"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
  }
  auto* t = colourLabel(title, luxTextFont(14.5, 800), colors.text());
  t->setObjectName(QStringLiteral("cardHeadTitle"));
  // A long title gives way to the trailing widget, as its own width puts no demand on the row.
  t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(t, 1);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void RvCardHead::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), line_);
}

// ---- numbered manuscript -----------------------------------------------------------------------------

namespace {
const QColor kRvPaperInk = QColor::fromRgba(0xFF2B2418);
// The width of the number column: the text's left margin, the gutter widget and the chips' right
// edge all follow from it.
constexpr int kRvGutter = 44;
constexpr double kRvStoryPx = 15;
}  // namespace

// The read-only view: a plain-text document, laid out block by block as blocks come into view, with
// the line numbers painted in the left margin.
class RvStoryView : public QPlainTextEdit {
 public:
  RvStoryView(const QStringList& lines, bool dark) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(luxTextFont(kRvStoryPx));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, kRvPaperInk);
    setPalette(pal);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }") +
                  luxScrollBarCss(withAlphaPct(kRvPaperInk, 35)));
    Q_UNUSED(dark);
    // The left margin makes room for the gutter. The 6 at top and bottom returns in resizeEvent as
    // + 6 and - 12, so the gutter and the viewport start at the same height; paintGutter relies on
    // that when it uses the text's block positions for the numbers.
    setViewportMargins(kRvGutter, 6, 6, 6);
    document()->setDocumentMargin(4);
    // One block per line, so the numbers are those of storyLines: a character the document would
    // start a new block at (a paragraph separator, a lone CR) breaks the line inside its block.
    QStringList kept = lines;
    for (QString& line : kept)
      for (QChar& ch : line)
        if (ch == QChar::ParagraphSeparator || ch == u'\r' || ch.unicode() == 0xFDD0 ||
            ch.unicode() == 0xFDD1)
          ch = QChar::LineSeparator;
    setPlainText(kept.join(QLatin1Char('\n')));
    // A child of the editor and not of its viewport, so scrolling does not carry it along; the
    // numbers are painted anew at the blocks' current positions.
    gutter_ = new QWidget(this);
    // Clicks and wheel turns over the numbers pass through to the editor beneath.
    gutter_->setAttribute(Qt::WA_TransparentForMouseEvents);
    gutter_->installEventFilter(this);
    // The editor sends updateRequest when its text scrolls or needs repainting. Without this link
    // the numbers would stay behind while the text moves.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int) { gutter_->update(); });
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    gutter_->setGeometry(QRect(cr.left(), cr.top() + 6, kRvGutter, cr.height() - 12));
  }
  void paintEvent(QPaintEvent* e) override {
    QPlainTextEdit::paintEvent(e);
    // A faint rule under each line keeps wrapped rows apart.
    QPainter p(viewport());
    const QColor rule = withAlphaPct(kRvPaperInk, 8);
    // Starts at the first visible block and stops below the area being repainted, so the cost
    // depends on what is on view and not on the story's length. Adding contentOffset turns
    // document positions into viewport ones.
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
      const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
      if (r.top() > e->rect().bottom()) break;
      p.fillRect(QRectF(6, r.bottom() - 1, viewport()->width() - 12, 1), rule);
    }
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == gutter_ && e->type() == QEvent::Paint) {
      // The gutter is a plain widget painted from here. This is allowed because its own paint
      // event is being handled, and returning true ends that event.
      paintGutter();
      return true;
    }
    return QPlainTextEdit::eventFilter(o, e);
  }

 private:
  void paintGutter() {
    QPainter p(gutter_);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = luxTextFont(10.5, 800);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double lineH = QFontMetricsF(font()).height();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
      const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
      if (r.top() > gutter_->height()) break;
      // Block numbers count from 0 and each block is one story line, so adding 1 gives the line's
      // number; wrapped rows do not count.
      const QString n = toBn(b.blockNumber() + 1);
      // At least 22 wide, growing with the digits: a number 20 wide gets a chip of 30. The right
      // edge stays at 44 - 6 = 38, so the chips line up and grow to the left.
      const double w = std::max(22.0, fm.horizontalAdvance(n) + 10);
      // Centred on the block's first row only, using the height of the story font and not the
      // chip's: a row height of 24 puts the 18-high chip 4 + 3 = 7 below the block's top.
      const QRectF chip(kRvGutter - w - 6, r.top() + 4 + (lineH - 18) / 2, w, 18);
      p.setPen(Qt::NoPen);
      p.setBrush(withAlphaPct(kRvPaperInk, 10));
      p.drawRoundedRect(chip, 6, 6);
      p.setPen(withAlphaPct(kRvPaperInk, 70));
      p.drawText(chip, Qt::AlignCenter, n);
    }
  }
  QWidget* gutter_;
};

RvNumberedStoryBox::RvNumberedStoryBox(const RvColors& colors, const QString& text, int height,
                                       QWidget* parent)
    : QWidget(parent), colors_(colors), lines_(storyLines(text)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A positive height fixes the box; zero or less lets it take the room its layout offers.
  if (height > 0) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Without lines no view is made, and paintEvent writes the placeholder instead.
  if (lines_.isEmpty()) return;
  auto* lay = new QVBoxLayout(this);
  // One pixel all round keeps the view off the outline painted by the box.
  lay->setContentsMargins(1, 1, 1, 1);
  view_ = new RvStoryView(lines_, colors.isDark);
  view_->setObjectName(QStringLiteral("storyView"));
  lay->addWidget(view_);
}

// Null when the story has no lines, so callers must check before using it.
QPlainTextEdit* RvNumberedStoryBox::view() const { return view_; }

// Only the paper and its outline need repainting; the view inside draws its text, numbers and bar
// from the fixed ink, which does not depend on the palette.
void RvNumberedStoryBox::setColors(const RvColors& colors) {
  colors_ = colors;
  update();
}

// The paper is light in both looks, because the ink on it is the same dark brown in either.
QColor RvNumberedStoryBox::paper(bool dark) { return argb(dark ? 0xFFF4ECDA : 0xFFFBF6EA); }

void RvNumberedStoryBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
  p.fillPath(path, paper(colors_.isDark));
  p.setPen(QPen(withAlphaPct(kRvPaperInk, 14), 1));
  p.drawPath(path);
  // The paper is painted in both cases; the centred words appear only when there is no view to
  // cover it.
  if (!lines_.isEmpty()) return;
  p.setFont(luxTextFont(14, 600));
  p.setPen(withAlphaPct(kRvPaperInk, 60));
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("লেখা নেই"));
}
