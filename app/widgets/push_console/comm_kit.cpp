/*
 * Supplies the small gold-look parts of the push console: colours by kind, plain and mixed-style
 * text, icons, a round button, a link card, a text field, a pill and a labelled paragraph. Most
 * parts paint themselves and look up their colours while painting; those that keep coloured
 * pieces, such as a text layout, a spinner or a badge, rebuild them when the theme changes. The
 * text field is the one with two-way state: its editor and its controller each pass edits to the
 * other, and a shared flag stops an edit from echoing back. Heights come from the text at the
 * width given, so changes of content also ask the layout to measure again.
 */
#include "comm_kit.h"
#include "core/ui/box_paint.h"
#include "core/ui/layouts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/graphemes.h"
#include "core/ui/editor_text.h"
#include "core/ui/text_limit.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

// Field measures.
constexpr double kCommFieldText = 13;
// Times the text size this gives the line box of the field, 13 × 1.5 = 19.5. The block format, the
// line count and the box height all use that product and must stay in step.
constexpr double kCommFieldLine = 1.5;
// Keep both pads whole numbers: place() casts them to int for the editor while the painting uses
// them as they are, so a fraction would shift the text against its box.
constexpr double kCommFieldPadX = 12;
constexpr double kCommFieldPadY = 12;
constexpr double kCommFieldLabel = 11.5;
constexpr double kCommFieldCounter = 9.5;

}  // namespace

// ---- colours and texts ----

QGradientStops commGoldStops(bool isDark) {
  if (isDark) return evenStops({argb(0xFFF6DE9A), argb(0xFFD4AF37), argb(0xFF9A7A22)});
  return evenStops({argb(0xFFB8975A), argb(0xFF8C6D2C)});
}

// The gradient runs from corner to corner of the box, so the box must be in the same coordinates
// as the shape it fills.
QLinearGradient commGoldGradient(const QRectF& box, bool isDark) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setStops(commGoldStops(isDark));
  return g;
}

QColor commOnGold(bool isDark) { return argb(isDark ? 0xFF16120A : 0xFFFBF5E6); }

QColor commOffGrey(bool isDark) { return argb(isDark ? 0xFF8F8778 : 0xFF7A7262); }

// Kinds are matched exactly, case included, and one that isn't listed ends in the same blue as
// "activate". The orange of "at_risk" is the same in both looks; the other colours come from the
// look passed in.
QColor commColor(const QString& kind, const Lux& lux) {
  if (kind == u"welcome") return lux.amber();
  if (kind == u"activate") return lux.blue();
  if (kind == u"cart") return lux.violet();
  if (kind == u"purchase") return lux.gold();
  if (kind == u"at_risk") return argb(0xFFE0803A);
  if (kind == u"lapsed") return commOffGrey(lux.isDark);
  if (kind == u"comeback") return lux.teal();
  if (kind == u"general") return lux.goldText();
  if (kind == u"cmp" || kind == u"manual") return lux.red();
  if (kind == u"streak" || kind == u"challenge" || kind == u"challenge_start" || kind == u"challenge_done" ||
      kind == u"weekly_summary")
    return lux.green();
  return lux.blue();
}

QColor commColor(const QString& kind) { return commColor(kind, Lux::now()); }

// An unknown mode gives an empty string, so a caller can test for that before showing a line.
QString commFlowText(const QString& mode) {
  if (mode == u"push_then_email") return QStringLiteral("নোটিফিকেশন → সাড়া না পেলে ইমেইল");
  if (mode == u"both_now") return QStringLiteral("নোটিফিকেশন + ইমেইল একসাথে");
  if (mode == u"push_only") return QStringLiteral("শুধু নোটিফিকেশন (ইমেইল ঐচ্ছিক)");
  return {};
}

// ---- CommText ----

CommText::CommText(const QString& text, const QFont& font, ColorOf color, double lineHeight, int maxLines,
                   QWidget* parent)
    : PaintedWidget(parent), text_(text, font, lineHeight, maxLines), color_(std::move(color)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// A fixed colour is wrapped in a function that ignores the look, so text made this way keeps its
// colour through a theme change. Use the other constructor for a colour that should follow the
// theme.
CommText::CommText(const QString& text, const QFont& font, const QColor& color, double lineHeight,
                   int maxLines, QWidget* parent)
    : CommText(
          text, font, [color](const Lux&) { return color; }, lineHeight, maxLines, parent) {}

// The early return spares a new layout pass when a refresh sets the same text again.
void CommText::setText(const QString& text) {
  if (text == text_.text()) return;
  text_.setText(text);
  updateGeometry();
  update();
}

QColor CommText::color() const { return color_ ? color_(Lux::now()) : Lux::now().ink(); }

void CommText::setAlignment(Qt::Alignment a) {
  align_ = a;
  update();
}

// Measuring at a width of 1e6 leaves the text practically unwrapped. The extra pixel keeps
// rounding from pushing the last word onto a new line, and the height is never less than one line
// box, so an empty text still holds its row.
QSize CommText::sizeHint() const {
  // As laid out, which can be a little wider than the font's advances.
  const double w = std::max(text_.naturalWidth(), text_.sizeFor(1e6).width()) + 1;
  return {crm_lux::up(w), crm_lux::up(std::max(text_.lineBox(), text_.sizeFor(w).height()))};
}

// A minimum width of 0 lets a row squeeze the text, which then wraps by heightForWidth() instead
// of forcing the window wider.
QSize CommText::minimumSizeHint() const { return {0, crm_lux::up(text_.lineBox())}; }

int CommText::heightForWidth(int w) const {
  return crm_lux::up(std::max(text_.lineBox(), text_.sizeFor(w).height()));
}

void CommText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  text_.paint(p, {0, 0}, width(), color(), align_);
}

// ---- CommRichText ----

CommRichText::CommRichText(QList<CommRun> runs, double basePx, double lineHeight, QWidget* parent)
    : PaintedWidget(parent), runs_(std::move(runs)), basePx_(basePx), lineHeight_(lineHeight) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString CommRichText::plainText() const {
  QString s;
  for (const CommRun& r : runs_) s += r.text;
  return s;
}

// Zero, or a negative count raised to zero, means no limit. The kept layout must be dropped by
// hand because layoutFor() compares only width and look and would not notice a new limit.
void CommRichText::setMaxLines(int lines) {
  maxLines_ = std::max(0, lines);
  layout_.reset();
  updateGeometry();
  update();
}

namespace {
// Lays the text out in lines of the width, each in a box of the line height, and returns the layout.
std::unique_ptr<QTextLayout> commRichLines(const QString& text, const QFont& font,
                                           const QList<QTextLayout::FormatRange>& formats, double width,
                                           double lineBox) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  layout->setFormats(formats);
  QTextOption opt;
  // Breaks between words where it can, and inside a word only when the word alone is wider than
  // the line.
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(opt);
  layout->beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // Each line sits in a box of the line height, its extra room shared above and below.
    const double natural = line.ascent() + line.descent();
    // With a line box of 24 and a natural height of 18 the line moves down by 3, leaving 3 above
    // and 3 below. Lines advance by the box, not by their own height, so fallback fonts with
    // taller letters don't change the spacing and the total is simply lines × box.
    line.setPosition(QPointF(0, y + (lineBox - natural) / 2));
    y += lineBox;
  }
  layout->endLayout();
  return layout;
}
}  // namespace

// Makes the layout that painting, height and the text queries share, and keeps it until the width
// or the look changes. Anything else that affects the result must reset layout_ first, as
// setMaxLines() does.
void CommRichText::layoutFor(double width) const {
  width = std::max(1.0, width);
  const bool dark = isDark();
  if (layout_ && laidWidth_ == width && laidDark_ == dark) return;
  laidWidth_ = width;
  laidDark_ = dark;
  QString text;
  QList<QTextLayout::FormatRange> formats;
  const Lux lux(dark);
  for (const CommRun& r : runs_) {
    QTextLayout::FormatRange f;
    // Ranges count QString units in the joined text: runs of 7 and 20 units get the ranges 0 to 7
    // and 7 to 27. The start must therefore be taken before the run is appended.
    f.start = int(text.size());
    f.length = int(r.text.size());
    f.format.setFont(r.font);
    f.format.setForeground(r.color ? r.color(lux) : lux.ink());
    formats << f;
    text += r.text;
  }
  // QTextLayout breaks lines at the line separator, not at a newline. One character replaces one,
  // so the ranges built above still fit.
  text.replace(u'\n', QChar::LineSeparator);
  const QFont base = runs_.isEmpty() ? luxFont(basePx_) : runs_.first().font;
  layout_ = commRichLines(text, base, formats, width, lineBox());
  if (maxLines_ <= 0 || layout_->lineCount() <= maxLines_) return;
  // Past the last line allowed: keep what fits with an ellipsis, cut between whole characters.
  const QTextLine last = layout_->lineAt(maxLines_ - 1);
  // Only the last allowed line is shortened; text before this point is never cut.
  const int from = last.textStart();
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  graphemes.setPosition(last.textStart() + last.textLength());
  // Starts at the end of that line and steps back one whole character at a time, laying the text
  // out again at each step until it fits. Cutting between graphemes keeps a Bangla letter together
  // with its vowel sign.
  for (qsizetype cut = graphemes.position(); cut > from; cut = graphemes.toPreviousBoundary()) {
    QString shown = text.left(cut);
    // Without this the ellipsis would hang after a blank, and a kept line separator would push it
    // onto a line of its own.
    while (shown.size() > from && (shown.endsWith(u' ') || shown.endsWith(QChar::LineSeparator)))
      shown.chop(1);
    shown += QStringLiteral("…");
    QList<QTextLayout::FormatRange> kept;
    // Ranges are trimmed to the shortened text. With ranges 0 to 7 and 7 to 27 and a cut at 12,
    // the shown text has 13 units with its ellipsis, so the second range becomes 7 to 13.
    for (QTextLayout::FormatRange f : formats) {
      if (f.start >= shown.size()) break;
      f.length = std::min<int>(f.length, int(shown.size()) - f.start);
      kept << f;
    }
    // The ellipsis takes the look of the letter before it.
    if (!kept.isEmpty()) kept.last().length = int(shown.size()) - kept.last().start;
    auto cutLayout = commRichLines(shown, base, kept, width, lineBox());
    if (cutLayout->lineCount() <= maxLines_) {
      layout_ = std::move(cutLayout);
      return;
    }
    graphemes.setPosition(cut);
  }
  // Reached when no shortened form fits: the lines above stay whole and the last one is just the
  // ellipsis.
  layout_ = commRichLines(text.left(from) + QStringLiteral("…"), base, formats, width, lineBox());
}

// Judged from the laid-out text, so it holds for the widget's current width: an ellipsis stands at
// the end there that the runs themselves don't end with.
bool CommRichText::isClamped() const {
  layoutFor(width());
  return layout_ && layout_->text().endsWith(QStringLiteral("…")) &&
         !plainText().endsWith(QStringLiteral("…"));
}

QString CommRichText::shownText() const {
  layoutFor(width());
  return layout_ ? layout_->text() : QString();
}

QSize CommRichText::sizeHint() const {
  // Adds up the parts of every line as if they stood side by side, then caps the sum. Two lines of
  // 300 and 250 add up to 550 and so ask for 420.
  double w = 0;
  for (const CommRun& r : runs_)
    for (const QString& part : r.text.split(u'\n')) w += QFontMetricsF(r.font).horizontalAdvance(part);
  w = std::min(w, 420.0);
  return {crm_lux::up(w), heightForWidth(crm_lux::up(w))};
}

QSize CommRichText::minimumSizeHint() const { return {0, crm_lux::up(lineBox())}; }

int CommRichText::heightForWidth(int w) const {
  if (runs_.isEmpty()) return crm_lux::up(lineBox());
  // This replaces the shared layout with one for the width asked about, which need not be the
  // widget's own.
  layoutFor(w);
  return crm_lux::up(std::max(1, layout_->lineCount()) * lineBox());
}

void CommRichText::paintEvent(QPaintEvent*) {
  // Needed even after a layout exists, since a height query may have left one for another width.
  layoutFor(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  layout_->draw(&p, QPointF(0, 0));
}

// The colours are baked into the layout's formats, so a repaint alone would show the old look's
// ink.
void CommRichText::themeChanged() {
  layout_.reset();
  update();
}

// ---- CommIcon ----

CommIcon::CommIcon(const QString& name, double size, CommText::ColorOf color, QWidget* parent)
    : PaintedWidget(parent), name_(name), size_(size), color_(std::move(color)) {
  setFixedSize(sizeHint());
}

// Without a colour function the icon takes the gold text colour.
QColor CommIcon::color() const { return color_ ? color_(Lux::now()) : Lux::now().goldText(); }

QSize CommIcon::sizeHint() const { return {crm_lux::up(size_), crm_lux::up(size_)}; }

void CommIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  drawIcon(p, QRectF(rect()), name_, color(), size_);
}

// ---- CommIconBtn ----

CommIconBtn::CommIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                         QWidget* parent)
    : LuxTapWidget(parent), icon_(icon) {
  // The widget is wider than the circle by the gap on its left, so buttons in a row keep their
  // distance without layout spacing.
  setFixedSize(kGapLeft + kSize, kSize);
  setToolTip(tooltip);
  setCursor(Qt::PointingHandCursor);
  setOnTap(std::move(onTap));
}

// Only the disc takes taps: the left gap and the corners of the square lie further from the centre
// than half of kSize and are refused.
bool CommIconBtn::tapHits(QPoint pos) const {
  const QPointF d = QPointF(pos) - circleRect().center();
  return std::hypot(d.x(), d.y()) <= kSize / 2.0;
}

void CommIconBtn::paintEvent(QPaintEvent*) {
  drawing_.paintOn(this, [this](QPainter& p) {
    const Lux lux = Lux::now();
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the 1 px pen, so the outline isn't cut off at the widget's edge.
    const QRectF c = circleRect().adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(withAlphaPct(lux.panel(), 70));
    p.setPen(QPen(withAlphaPct(lux.gold(), 45), 1));
    p.drawEllipse(c);
    if (!busy_) drawIcon(p, circleRect(), icon_, lux.goldText(), 19);
  });
}

// Swaps the icon for a spinner and back. The old spinner is hidden at once because deleteLater()
// frees it only when control returns to the event loop. The drawing is cleared as it holds the
// icon only while the button is not busy.
void CommIconBtn::setBusy(bool busy) {
  if (busy == isBusy()) return;
  if (busy_) {
    busy_->hide();
    busy_->deleteLater();
    busy_ = nullptr;
  }
  if (busy) {
    constexpr int kArc = 20;
    busy_ = shortBusyArc(Lux::now().gold(), kArc, 2, this);
    // Half the arc's size, 10 each way, is taken from the circle's centre to get the top left
    // corner that move() wants.
    busy_->move((circleRect().center() - QPointF(kArc / 2.0, kArc / 2.0)).toPoint());
    busy_->show();
  }
  drawing_.clear();
  update();
}

void CommIconBtn::themeChanged() {
  drawing_.clear();
  // The spinner was made in the old look's gold.
  if (busy_) {
    // Both calls are needed: setBusy(true) alone would return early while a spinner is already
    // there.
    setBusy(false);
    setBusy(true);
  }
  update();
}

// ---- CommLinkCard ----

namespace {

// The link card's icon: a radial wash of the accent with a rim.
class CommLinkDisc : public PaintedWidget {
 public:
  // The accent is a finished colour, so the disc keeps it through a theme change.
  CommLinkDisc(const QString& icon, const QColor& accent) : icon_(icon), accent_(accent) {
    setFixedSize(38, 38);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, withAlphaPct(accent_, 35));
    g.setColorAt(1, withAlphaPct(accent_, 6));
    p.setBrush(g);
    p.setPen(QPen(withAlphaPct(accent_, 55), 1));
    p.drawEllipse(r);
    drawIcon(p, QRectF(rect()), icon_, accent_, 19);
  }

 private:
  QString icon_;
  QColor accent_;
};

}  // namespace

CommLinkCard::CommLinkCard(const QString& icon, const QString& title, const QString& text,
                           const QColor& accent, const QString& action, std::function<void()> onTap,
                           std::optional<bool> on, QWidget* parent)
    : QWidget(parent), on_(on) {
  // Lays out three columns, the disc, the texts and the arrow with its action label, and puts the
  // row into a panel that takes the tap for the whole card.
  QBoxLayout* h = nullptr;
  auto* row = layoutBox(&h, false, 12);
  disc_ = new CommLinkDisc(icon, accent);
  h->addWidget(disc_, 0, Qt::AlignVCenter);

  auto* col = new QVBoxLayout;
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  titleRow_ = new QWidget;
  auto* tr = new QHBoxLayout(titleRow_);
  tr->setContentsMargins(0, 0, 0, 0);
  tr->setSpacing(8);
  auto* titleText = new CommText(
      title, luxFont(12.8, 900), [](const Lux& l) { return l.goldText(); }, 0, 2);
  titleText->setObjectName(QStringLiteral("linkTitle"));
  tr->addWidget(titleText, 0, Qt::AlignVCenter);
  // The stretch holds the title to the left. It also fixes the order rebuildBadge() relies on:
  // title at 0, the badge at 1, the stretch after it.
  tr->addStretch(1);
  col->addWidget(titleRow_);
  auto* body = new CommText(
      text, luxFont(11.3), [](const Lux& l) { return l.ink(); }, 1.5);
  body->setObjectName(QStringLiteral("linkText"));
  col->addWidget(body);
  h->addLayout(col, 1);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);
  right->addWidget(new CommIcon(QStringLiteral("arrow_forward"), 18, [accent](const Lux&) { return accent; }),
                   0, Qt::AlignHCenter);
  auto* act = new CommText(action, luxFont(9.5, 800), accent, 0, 1);
  act->setObjectName(QStringLiteral("linkAction"));
  act->setAlignment(Qt::AlignHCenter);
  right->addWidget(act, 0, Qt::AlignHCenter);
  h->addLayout(right);

  panel_ = new crm_lux::LuxPanel(row, QMargins(14, 14, 14, 14), accent, std::move(onTap), 20, false,
                                 QMargins(0, 0, 0, 14));
  panel_->setCursor(Qt::PointingHandCursor);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(panel_);
  rebuildBadge();
  // The badge is given finished colours when it is made, so it has to be made anew for each look.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuildBadge(); });
}

void CommLinkCard::rebuildBadge() {
  // Three cases: no value shows no badge at all, while true and false each show their own.
  if (!on_) return;
  const Lux lux = Lux::now();
  auto* tr = static_cast<QHBoxLayout*>(titleRow_->layout());
  // The old badge leaves the layout before the new one goes in at index 1; deleting it later is
  // then harmless to the order of the row.
  if (badge_) {
    tr->removeWidget(badge_);
    badge_->deleteLater();
  }
  badge_ = *on_ ? new crm_lux::LuxBadge(QStringLiteral("চালু"), lux.green())
                : new crm_lux::LuxBadge(QStringLiteral("বন্ধ"), commOffGrey(lux.isDark));
  tr->insertWidget(1, badge_, 0, Qt::AlignVCenter);
}

// ---- CommField ----

CommField::CommField(CommTextController* controller, const QString& label, int lines, OnFocus onFocus,
                     std::optional<int> maxLength, QWidget* parent)
    : PaintedWidget(parent),
      controller_(controller),
      label_(label),
      lines_(std::max(1, lines)),
      onFocus_(std::move(onFocus)),
      max_(maxLength) {
  // A negative maximum counts as 0, so the counter never shows a number below zero.
  if (max_ && *max_ < 0) max_ = 0;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // What the controller holds is shown whole, even past the maximum: the limit refuses input only.
  accepted_ = controller_ ? controller_->text() : QString();
  // Exactly one of line_ and multi_ is made and the other stays null, a rule the rest of the class
  // uses to tell the two kinds of editor apart.
  if (lines_ == 1) {
    line_ = new QLineEdit(this);
    line_->setFrame(false);
    // A one-line editor can't show line breaks, so they become spaces. The text is read back
    // afterwards so that accepted_ is what the editor really holds.
    line_->setText(QString(accepted_).replace(u'\n', u' '));
    accepted_ = line_->text();
    if (max_) limit_ = TextLimit::attach(line_, *max_);
    // Connected only after the starting text is in, so loading it doesn't count as an edit.
    connect(line_, &QLineEdit::textChanged, this, [this]() { editorEdited(); });
    connect(line_, &QLineEdit::cursorPositionChanged, this, [this]() { pushSelection(); });
    connect(line_, &QLineEdit::selectionChanged, this, [this]() { pushSelection(); });
    line_->installEventFilter(this);
  } else {
    multi_ = new QTextEdit(this);
    multi_->setAcceptRichText(false);
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no margin the document's height is just its lines, which shownLines() needs in order to
    // divide it into a line count.
    multi_->document()->setDocumentMargin(0);
    multi_->setPlainText(accepted_);
    if (max_) limit_ = TextLimit::attach(multi_, *max_);
    // The box follows the text's height once the editor knows its width.
    connect(multi_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this]() {
              updateGeometry();
              place();
            });
    connect(multi_, &QTextEdit::textChanged, this, [this]() { editorEdited(); });
    connect(multi_, &QTextEdit::cursorPositionChanged, this, [this]() { pushSelection(); });
    connect(multi_, &QTextEdit::selectionChanged, this, [this]() { pushSelection(); });
    multi_->installEventFilter(this);
  }
  if (controller_) {
    // The controller gets the text as the editor took it, with any breaks replaced. This comes
    // before the connection below, so it doesn't run pullFromController() while the field is still
    // being set up.
    controller_->setText(accepted_);
    controller_->setLimit(max_);
    connect(controller_, &CommTextController::changed, this, [this]() { pullFromController(); });
  }
  restyle();
}

QWidget* CommField::editor() const {
  return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
}

// Counts whole characters as a reader sees them, not QString units, so a letter with its vowel
// sign is one. Empty when there is no maximum.
QString CommField::counterText() const {
  if (!max_) return {};
  return luxBn(qint64(graphemeCount(accepted_))) + u'/' + luxBn(qint64(*max_));
}

bool CommField::isFocused() const { return editor()->hasFocus(); }

bool CommField::labelFloats() const { return isFocused() || !accepted_.isEmpty(); }

QFont CommField::textFont() const { return luxFont(kCommFieldText); }

// A document 58.5 high gives 58.5 / 19.5 = 3 lines. Rounding absorbs small differences, and the
// clamp keeps one line for an empty text and stops the growth at lines_, after which the editor
// scrolls inside the box.
int CommField::shownLines() const {
  if (line_) return 1;
  const double box = kCommFieldText * kCommFieldLine;
  const int used = int(std::lround(multi_->document()->size().height() / box));
  return std::clamp(used, 1, lines_);
}

// Three lines give 2 × 12 + 3 × 19.5 = 82.5 before rounding.
int CommField::boxHeight() const {
  return crm_lux::up(2 * kCommFieldPadY + shownLines() * kCommFieldText * kCommFieldLine);
}

namespace {
// Room above the box for the floating label, which sits across the rim.
int commLabelRoom() { return crm_lux::up(crm_lux::lineOf(luxFont(kCommFieldLabel)) / 2); }
// The 4 covers the 3 px that paintEvent() leaves between the box and the counter, with one to
// spare.
int commCounterRoom() { return crm_lux::up(crm_lux::lineOf(luxFont(kCommFieldCounter)) + 4); }
}  // namespace

QSize CommField::sizeHint() const {
  return {260, commLabelRoom() + boxHeight() + (max_ ? commCounterRoom() : 0)};
}

QSize CommField::minimumSizeHint() const { return {80, sizeHint().height()}; }

void CommField::restyle() {
  const Lux lux = Lux::now();
  QPalette pal = editor()->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  pal.setColor(QPalette::Text, lux.ink());
  pal.setColor(QPalette::Highlight, withAlphaPct(lux.gold(), 45));
  pal.setColor(QPalette::HighlightedText, lux.ink());
  editor()->setPalette(pal);
  editor()->setFont(textFont());
  editor()->setAutoFillBackground(false);
  if (multi_) {
    multi_->viewport()->setAutoFillBackground(false);
    multi_->setTextColor(lux.ink());
    // Every block keeps the line height of the field's text.
    const bool was = syncing_;
    // Changing the block format can make the document report a change, which editorEdited() would
    // take for typing. The earlier value is put back instead of false, so a guard set further out
    // stays in force.
    syncing_ = true;
    QTextCursor c(multi_->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat bf;
    bf.setLineHeight(kCommFieldText * kCommFieldLine, QTextBlockFormat::FixedHeight);
    c.mergeBlockFormat(bf);
    syncing_ = was;
  }
  update();
}

void CommField::themeChanged() { restyle(); }

// Sets the editor inside the painted box, below the room kept for the label. It must run again
// whenever the width or the number of shown lines changes, since the layout doesn't manage the
// editor.
void CommField::place() {
  const int top = commLabelRoom();
  const int h = boxHeight();
  const QRect inner(int(kCommFieldPadX), top + int(kCommFieldPadY),
                    std::max(1, width() - 2 * int(kCommFieldPadX)), h - 2 * int(kCommFieldPadY));
  editor()->setGeometry(inner);
}

void CommField::resizeEvent(QResizeEvent*) { place(); }

// Takes a user's edit from the editor to accepted_ and the controller, then fits the box to the
// new line count. Changes made by the field itself carry the flag and stop here.
void CommField::editorEdited() {
  if (syncing_) return;
  // The limit has already kept what fits.
  const QString now = line_ ? line_->text() : editorText(multi_);
  accepted_ = now;
  if (controller_) {
    // setText() makes the controller announce a change, and the flag keeps pullFromController()
    // from answering it. The caret follows afterwards, once the flag is down, so its position
    // refers to the new text.
    syncing_ = true;
    controller_->setText(now);
    syncing_ = false;
    pushSelection();
  }
  updateGeometry();
  place();
  update();
}

// Tells the controller where the caret or selection is, but only while the field has focus, so
// setting up or refilling an unfocused field doesn't move the controller's remembered place.
void CommField::pushSelection() {
  // While the controller's value is being shown, the editor's caret moves are not news.
  if (!controller_ || !isFocused() || syncing_) return;
  int a = 0, b = 0;
  if (line_) {
    if (line_->hasSelectedText()) {
      a = line_->selectionStart();
      // A selection of 4 units from 3 is reported as 3 to 7; a bare caret is reported with both
      // ends equal.
      b = a + int(line_->selectedText().size());
    } else {
      a = b = line_->cursorPosition();
    }
  } else {
    const QTextCursor c = multi_->textCursor();
    a = c.selectionStart();
    b = c.selectionEnd();
  }
  const bool was = syncing_;
  syncing_ = true;
  controller_->setSelection(a, b);
  syncing_ = was;
}

// The way back: shows what the controller now holds. The flag stays up across the text, the
// selection and the write-back, because each of them makes the editor or the controller send
// signals.
void CommField::pullFromController() {
  if (syncing_ || !controller_) return;
  QString want = controller_->text();
  if (line_) want.replace(u'\n', u' ');
  syncing_ = true;
  // Equal text is left alone, since setting it again would drop the undo history and move the
  // caret.
  if (want != accepted_) {
    // Set from outside: shown whole, as the controller holds it.
    if (limit_)
      limit_->load(want);
    else if (line_)
      line_->setText(want);
    else
      multi_->setPlainText(want);
    // Set by hand because editorEdited() returns early while the flag is up.
    accepted_ = want;
  }
  if (controller_->hasSelection()) {
    // The controller's positions may be from a longer text: a caret at 12 in a text of 8 lands at
    // 8.
    const int a = std::min(controller_->selectionStart(), int(want.size()));
    const int b = std::min(controller_->selectionEnd(), int(want.size()));
    if (line_) {
      if (a == b)
        line_->setCursorPosition(a);
      else
        line_->setSelection(a, b - a);
    } else {
      QTextCursor c = multi_->textCursor();
      // The first call puts down the anchor and the second moves only the caret, which selects
      // from a to b.
      c.setPosition(a);
      c.setPosition(b, QTextCursor::KeepAnchor);
      multi_->setTextCursor(c);
    }
  }
  // Matters for the one-line editor, where breaks became spaces: the controller must end with the
  // same text that is shown.
  if (controller_->text() != want) controller_->setText(want);
  syncing_ = false;
  // Replaced text needs its ink and fixed line height again, and that must happen before place()
  // reads the document's height.
  if (multi_) restyle();
  updateGeometry();
  place();
  update();
}

bool CommField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor()) {
    if (e->type() == QEvent::FocusIn) {
      update();
      // The caret goes to the controller before onFocus_ is called, so the listener finds a
      // position it can use at once.
      pushSelection();
      if (onFocus_ && controller_) onFocus_(controller_);
    } else if (e->type() == QEvent::FocusOut) {
      update();
    }
  }
  return PaintedWidget::eventFilter(watched, e);
}

void CommField::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int top = commLabelRoom();
  const bool focused = isFocused();
  const double rim = focused ? 1.4 : 1.0;
  // Moved in by half the rim, 0.7 when focused and 0.5 at rest, so both strokes stay inside the
  // widget.
  const QRectF box(rim / 2, top + rim / 2, width() - rim, boxHeight() - rim);
  const QPainterPath shape = clampedBoxOutline(box, 12);
  p.fillPath(shape, withAlphaPct(lux.panel(), 90));

  const QFont lf = luxFont(kCommFieldLabel);
  const QFontMetricsF fm(lf);
  const double labelH = crm_lux::lineOf(lf);
  const bool floats = labelFloats();
  const double labelW =
      std::min(fm.horizontalAdvance(label_), std::max(0.0, width() - 2 * kCommFieldPadX - 8));
  // The rim is broken where the floating label sits on it.
  p.save();
  if (floats && !label_.isEmpty()) {
    QPainterPath clip;
    clip.addRect(QRectF(rect()));
    QPainterPath gap;
    // A label 60 wide opens the rim from x = 8 to x = 76, 4 px to each side of the text. The gap
    // ends 2 px below the box's top, so nothing else of the outline is lost.
    gap.addRect(QRectF(kCommFieldPadX - 4, 0, labelW + 8, top + 2));
    p.setClipPath(clip.subtracted(gap));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(focused ? lux.gold() : lux.line(), rim));
  p.drawPath(shape);
  p.restore();

  if (!label_.isEmpty()) {
    if (floats) {
      // Half the label's height lies above the box's top edge, which centres it on the rim.
      crm_lux::luxDrawLine(p, label_, lf, lux.muted(), QPointF(kCommFieldPadX, top - labelH / 2), labelW + 1,
                           0);
    } else {
      // At rest the label stands where the first line of text goes.
      const double lineBox = kCommFieldText * kCommFieldLine;
      crm_lux::luxDrawLine(p, label_, lf, lux.muted(),
                           QPointF(kCommFieldPadX, top + kCommFieldPadY + (lineBox - labelH) / 2),
                           width() - 2 * kCommFieldPadX, 0);
    }
  }
  if (max_) {
    const QFont cf = luxFont(kCommFieldCounter);
    // Right-aligned in a width shortened by the pad, so the counter ends where the text area ends.
    crm_lux::luxDrawLine(p, counterText(), cf, lux.muted(), QPointF(0, top + boxHeight() + 3),
                         width() - kCommFieldPadX, 0, Qt::AlignRight);
  }
}

// ---- commMini ----

namespace {

class CommMiniPill : public PaintedWidget {
 public:
  // The blank after the label is part of its string, so measuring and painting both include the
  // space before the value.
  CommMiniPill(const QString& label, const QString& value, const QColor& color)
      : label_(label + u' '), value_(value), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("commMini"));
    setProperty("miniText", label_ + value_);
    setFixedSize(sizeHint());
  }
  QSize sizeHint() const override {
    const double w = QFontMetricsF(labelFont()).horizontalAdvance(label_) +
                     QFontMetricsF(valueFont()).horizontalAdvance(value_);
    // The 20 and 8 are the padding within the pill, 10 at each side and 4 above and below. The 6
    // is empty room at the right and top that keeps neighbouring pills apart. Texts of 30 and 20
    // give a width of 76.
    return {crm_lux::up(w + 20 + 6), crm_lux::up(lineH() + 8 + 6)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Leaves that room unpainted; the text positions below add the same 6 at the top, so the two
    // must change together.
    const QRectF pill = QRectF(0, 6, width() - 6, height() - 6).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(withAlphaPct(color_, 10));
    p.setPen(QPen(withAlphaPct(color_, 35), 1));
    p.drawPath(clampedBoxOutline(pill, 20));
    const double lw = QFontMetricsF(labelFont()).horizontalAdvance(label_);
    crm_lux::luxDrawLine(p, label_, labelFont(), lux.muted(), QPointF(10, 6 + 4), lw + 1, 0);
    crm_lux::luxDrawLine(p, value_, valueFont(), color_, QPointF(10 + lw, 6 + 4), width() - 6 - 10 - lw, 0);
  }

 private:
  static QFont labelFont() { return luxFont(10.2); }
  static QFont valueFont() { return luxFont(10.2, 900); }
  static double lineH() { return std::max(crm_lux::lineOf(labelFont()), crm_lux::lineOf(valueFont())); }

  QString label_;
  QString value_;
  QColor color_;
};

}  // namespace

QWidget* commMini(const QString& label, const QString& value, const QColor& color) {
  return new CommMiniPill(label, value, color);
}

// ---- commDoc ----

QWidget* commDoc(const QString& icon, const QString& label, const QString& text) {
  // A blank text still gives a widget, of size zero, so a caller can add the result without
  // testing it for null.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("commDoc"));
  box->setAttribute(Qt::WA_TranslucentBackground);
  if (text.trimmed().isEmpty()) {
    box->setFixedSize(0, 0);
    return box;
  }
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 8);
  row->setSpacing(8);
  row->addWidget(new CommIcon(icon, 16, [](const Lux& l) { return l.gold(); }), 0, Qt::AlignTop);
  const QList<CommRun> runs{
      {label + QStringLiteral(": "), luxFont(12, 900), [](const Lux& l) { return l.goldText(); }},
      {text, luxFont(12), [](const Lux& l) { return l.ink(); }},
  };
  // Label and text are runs of one paragraph, so wrapped lines start below the label and not in a
  // column beside it.
  row->addWidget(new CommRichText(runs, 12, 1.5), 1);
  return box;
}
