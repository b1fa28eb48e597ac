/*
 * Draws the small parts of the workflow pages: a price badge, a note with a coloured bar, a button
 * and a scrolling box of numbered story lines. The badge, note and button take their content once,
 * in the constructor. In the story box, storyLines() cuts the text into lines and
 * NumberedLinesView lays them out and paints them. Each new viewport width passes through the
 * box's event filter to layoutFor(), which stores the rows' tops and heights; paintEvent then uses
 * them to draw just the rows in view.
 */
#include "widgets/workflow/workflow_widgets.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"

// Blank lines are dropped, so they get no number later; trimming also removes the carriage return
// of Windows line ends. "a\r\n\n b" gives "a" and "b".
QStringList storyLines(const QString& text) {
  QStringList out;
  for (const QString& piece : text.split(QLatin1Char('\n'))) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) out.push_back(t);
  }
  return out;
}

namespace {
const QColor kBadgeGreen = QColor::fromRgba(0xFF2E7D32);
const QColor kBadgeDeepOrange = QColor::fromRgba(0xFFE64A19);
constexpr double kBadgeFontPx = 11;
constexpr int kBadgePadX = 8;
constexpr int kBadgePadY = 3;
constexpr double kBadgeRadius = 8;
}  // namespace

// The cases go from general to special. Any other pricing type is free, whatever the price. An
// unset singleSale is judged by the price: paid with price 0 takes the second text, while
// singleSale set to true with price 0 takes the third. With singleSale false, even a price of 50
// is not shown.
PriceBadgeLook priceBadgeLook(const QString& pricingType, qint64 price, std::optional<bool> singleSale) {
  if (pricingType != QStringLiteral("পেইড")) return {QStringLiteral("🆓 ফ্রি"), kBadgeGreen};
  if (!singleSale.value_or(price > 0)) return {QStringLiteral("💰 পেইড · দাম বাকি"), kBadgeDeepOrange};
  if (price < 1) return {QStringLiteral("💰 একক বিক্রি · মূল্য বাকি"), kBadgeDeepOrange};
  return {QStringLiteral("💰 একক বিক্রি · ৳") + toBn(price), kBadgeDeepOrange};
}

PriceBadge::PriceBadge(const QString& pricingType, qint64 price, std::optional<bool> singleSale,
                       QWidget* parent)
    : QWidget(parent), look_(priceBadgeLook(pricingType, price, singleSale)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The text is painted, not held in a label, so a screen reader needs it as the name.
  setAccessibleName(look_.text);
}

QSize PriceBadge::sizeHint() const {
  // Must be the font that paintEvent sets, or the text would not fit. Rounding up keeps a
  // fractional width whole: 50.2 becomes 51, and with the padding 67.
  const QFontMetricsF fm(luxTextFont(kBadgeFontPx, 700));
  return QSize(int(std::ceil(fm.horizontalAdvance(look_.text))) + 2 * kBadgePadX,
               int(std::ceil(fm.height())) + 2 * kBadgePadY);
}

void PriceBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeRadius, kBadgeRadius);
  p.fillPath(box, withAlphaPct(look_.colour, 12));
  p.setPen(QPen(withAlphaPct(look_.colour, 50), 1));
  p.drawPath(box);
  p.setFont(luxTextFont(kBadgeFontPx, 700));
  p.setPen(look_.colour);
  p.drawText(rect(), Qt::AlignCenter, look_.text);
}

namespace {}  // namespace

InternalNote::InternalNote(const QString& title, const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  auto* lay = new QVBoxLayout(this);
  // Leaves room for what paintEvent draws: the bar on the left, and above it the gap that stays
  // unpainted. The gap is thus part of the widget, and pages need no spacing of their own for it.
  lay->setContentsMargins(kBarWidth + 12, kTopGap + 10, 12, 10);
  lay->setSpacing(4);
  auto* t = luxLabel(title, 13, 700, colour, {.wrap = true});
  t->setObjectName(QStringLiteral("noteTitle"));
  auto* b = luxLabel(text, 13, 400, colour, {.wrap = true});
  b->setObjectName(QStringLiteral("noteText"));
  lay->addWidget(t);
  lay->addWidget(b);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InternalNote::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect block = rect().adjusted(0, kTopGap, 0, 0);
  p.fillRect(block, withAlphaPct(colour_, 8));
  p.fillRect(QRect(block.left(), block.top(), kBarWidth, block.height()), colour_);
}

WfButton::WfButton(const QString& label, const QColor& colour, bool filled, std::function<void()> action,
                   QWidget* parent)
    : QWidget(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, kTopGap, 0, 0);
  button_ = new QPushButton(label);
  button_->setObjectName(QStringLiteral("wfButton"));
  button_->setFixedHeight(kHeight);
  button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button_->setFont(luxTextFont(13.5, 600));
  // Writes the alpha too, which QColor::name() would drop by default; the pale edge and the
  // disabled colours depend on it.
  const auto css = [](const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
  };
  const QColor white(Qt::white);
  const QString ink = css(filled ? white : colour);
  const QString fill = filled ? css(colour) : QStringLiteral("transparent");
  const QString edge = css(filled ? colour : withAlphaPct(colour, 60));
  const QString dimFill = filled ? css(withAlphaPct(colour, 40)) : QStringLiteral("transparent");
  const QString dimInk = css(withAlphaPct(filled ? white : colour, 50));
  button_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %3;"
                     " border-radius: 12px; padding: 0 14px; }"
                     "QPushButton:disabled { background: %4; color: %5; border-color: %5; }")
          .arg(fill, ink, edge, dimFill, dimInk));
  button_->setCursor(Qt::PointingHandCursor);
  // Without an action the button is disabled and nothing is connected, since calling an empty
  // std::function throws.
  button_->setEnabled(bool(action));
  if (action) connect(button_, &QPushButton::clicked, this, [action]() { action(); });
  lay->addWidget(button_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

namespace {
constexpr double kRadius = 12;
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kNumberGap = 10;  // between the number column and the text
constexpr double kTextPx = 14;
constexpr double kLineFactor = 1.7;  // generous, so numbered lines are easy to follow
constexpr int kRowGap = 4;

QFont textFont() { return luxTextFont(kTextPx); }
QFont numberFont() { return luxTextFont(12.5, 700); }

// Lays one paragraph out at a width with the box's line height; answers the lines' count.
int layoutParagraph(QTextLayout& layout, int width, double lineHeight) {
  // Used both for measuring and for painting, so the two break lines alike as long as they pass
  // the same width.
  layout.beginLayout();
  double y = 0;
  int n = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
    y += lineHeight;
    ++n;
  }
  layout.endLayout();
  return n;
}
}  // namespace

NumberedLinesView::NumberedLinesView(const AppColors& colors, QStringList lines, QWidget* parent)
    : QWidget(parent), colors_(colors), lines_(std::move(lines)) {}

// 14 * 1.7 = 23.8, rounded to 24, so that rows begin on whole pixels.
double NumberedLinesView::lineHeight() const { return std::round(kTextPx * kLineFactor); }

int NumberedLinesView::numberWidth() const {
  const QFontMetricsF fm(numberFont());
  // Wide enough for the largest number, at least two digits.
  const QString widest =
      toBn(QString(std::max(2, int(QString::number(lines_.size()).size())), QLatin1Char('8')));
  return int(std::ceil(fm.horizontalAdvance(widest)));
}

// Answers the height the view needs at this width. Two paragraphs of two lines and one line, 24
// each, get tops 10 and 62 and heights 48 and 24; the total is 62 + 24 + 10 = 96. The gap after
// the last row is taken off again. No lines give 20, the padding alone.
int NumberedLinesView::layoutFor(int width) {
  const int textWidth = std::max(20, width - 2 * kPadX - numberWidth() - kNumberGap);
  tops_.assign(size_t(lines_.size()), 0);
  heights_.assign(size_t(lines_.size()), 0);
  int y = kPadY;
  for (int i = 0; i < lines_.size(); ++i) {
    QTextLayout layout(lines_[i], textFont());
    const int n = layoutParagraph(layout, textWidth, lineHeight());
    tops_[size_t(i)] = y;
    heights_[size_t(i)] = int(std::ceil(n * lineHeight()));
    y += heights_[size_t(i)] + kRowGap;
  }
  // Lets paintEvent notice that the stored rows belong to another width.
  laidWidth_ = width;
  return y - (lines_.isEmpty() ? 0 : kRowGap) + kPadY;
}

void NumberedLinesView::paintEvent(QPaintEvent* e) {
  if (laidWidth_ != width()) layoutFor(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int numW = numberWidth();
  const int textX = kPadX + numW + kNumberGap;
  // Must equal textWidth in layoutFor(), or a paragraph could wrap into more lines than its stored
  // height holds.
  const int textWidth = std::max(20, width() - textX - kPadX);
  const QRect area = e->rect();
  // Rows are sorted by top: skip to the first one in view.
  const auto first = std::upper_bound(tops_.begin(), tops_.end(), area.top());
  // upper_bound finds the first row that starts below the area's top; the row before it may still
  // reach into the area, so one step back.
  int i = std::max(0, int(first - tops_.begin()) - 1);
  for (; i < lines_.size(); ++i) {
    const int top = tops_[size_t(i)];
    if (top > area.bottom()) break;
    if (top + heights_[size_t(i)] < area.top()) continue;
    p.setFont(numberFont());
    p.setPen(colors_.gold());
    p.drawText(QRectF(kPadX, top, numW, lineHeight()), Qt::AlignRight | Qt::AlignVCenter, toBn(i + 1));
    // Laid out afresh at each paint: layoutFor() keeps only tops and heights, and the loop reaches
    // few rows beyond those in view.
    QTextLayout layout(lines_[i], textFont());
    layoutParagraph(layout, textWidth, lineHeight());
    p.setPen(colors_.text());
    layout.draw(&p, QPointF(textX, top));
  }
}

NumberedStoryBox::NumberedStoryBox(const AppColors& colors, const QString& text, int height, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The view belongs to the box from the start: an empty text shows no list, and a view without a
  // parent would outlive the box.
  view_ = new NumberedLinesView(colors, storyLines(text), this);
  // Without lines no scroll area is made, which is why resizeEvent and eventFilter test scroll_
  // first.
  if (view_->lines().isEmpty()) {
    view_->hide();
    return;  // paintEvent shows the empty note
  }
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The scroll area must not size the view itself: its height follows from the width through
  // layoutFor(), and eventFilter sets both.
  scroll_->setWidgetResizable(false);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar that came and went with the content's height would change the viewport's width, and so
  // wrap the text anew.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                         luxScrollBarCss(withAlphaPct(colors.textMuted(), 45)));
  // The box paints the card colour; the viewport would cover it with the platform's grey.
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  view_->setAutoFillBackground(false);
  scroll_->setWidget(view_);
  // The rows follow the viewport's width, which the scroll bar decides.
  scroll_->viewport()->installEventFilter(this);
}

const QStringList& NumberedStoryBox::lines() const { return view_->lines(); }

void NumberedStoryBox::resizeEvent(QResizeEvent*) {
  // One pixel inward on each side, so that the border painted by the box stays visible.
  if (scroll_) scroll_->setGeometry(rect().adjusted(1, 1, -1, -1));
}

bool NumberedStoryBox::eventFilter(QObject* o, QEvent* e) {
  if (scroll_ && o == scroll_->viewport() && e->type() == QEvent::Resize) {
    const int w = scroll_->viewport()->width();
    // A change of height alone needs no new layout. The event still goes on to the viewport, as
    // the base class's answer is returned.
    if (w != view_->width()) view_->resize(w, view_->layoutFor(w));
  }
  return QWidget::eventFilter(o, e);
}

void NumberedStoryBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  p.fillPath(box, colors_.card());
  p.setPen(QPen(colors_.border(), 1));
  p.drawPath(box);
  if (!isEmpty()) return;
  p.setFont(textFont());
  p.setPen(colors_.textMuted());
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("লেখা নেই"));
}
