// The payee card of the payment pages.
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/ui/layouts.h"
#include "core/ui/curves.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page_guard.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux_pay/lux_pay.h"
#include "core/ui/tap_widget.h"

namespace {

// One paragraph of plain runs, one of them bold, laid out with text formats (never markup).
class PayRunsText : public QWidget {
 public:
  // Both colours are taken once, at construction. There is no text until setRuns() is called.
  explicit PayRunsText(const LuxColors& colors) : soft_(colors.textSoft()), strong_(colors.text()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  // New runs can wrap to a different number of lines, so the layout is told to ask for the height
  // again as well as to repaint. An index outside the list, such as the initial -1, leaves no run
  // bold.
  void setRuns(const QStringList& runs, int bold) {
    runs_ = runs;
    bold_ = bold;
    updateGeometry();
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  // A width below 1 is raised to 1 so that lines can still be laid out, and the height is rounded
  // up so the last line is not cut.
  int heightForWidth(int w) const override { return int(std::ceil(layOut(std::max(1, w)).second)); }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }
  // The height is the one needed at 300 wide; for narrower widths the layout has to go by
  // heightForWidth().
  QSize minimumSizeHint() const override { return {60, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out afresh with the same function that measures the height, so what is drawn agrees
    // with the space that was asked for.
    auto [layout, h] = layOut(width());
    p.setPen(soft_);
    layout->draw(&p, QPointF(0, 0), formats());
  }

 private:
  QFont base() const { return luxTextFont(14); }
  // Turns the runs into ranges over the joined text, each starting where the previous one ended.
  // Runs of 5, 20 and 6 characters start at 0, 5 and 25. Lengths are QString sizes, the same units
  // QTextLayout counts in.
  QList<QTextLayout::FormatRange> formats() const {
    QList<QTextLayout::FormatRange> out;
    int at = 0;
    for (int i = 0; i < runs_.size(); ++i) {
      QTextLayout::FormatRange r;
      r.start = at;
      r.length = int(runs_[i].size());
      r.format.setForeground(i == bold_ ? strong_ : soft_);
      if (i == bold_) r.format.setFontWeight(QFont::Bold);
      out << r;
      at += int(runs_[i].size());
    }
    return out;
  }
  std::pair<std::shared_ptr<QTextLayout>, double> layOut(int width) const {
    // Held by a shared pointer because a QTextLayout cannot be copied out of the function.
    auto layout = std::make_shared<QTextLayout>(runs_.join(QString()), base());
    // Set before the lines are made: bold letters are wider, and the line breaks must allow for
    // that.
    layout->setFormats(formats());
    QTextOption o;
    o.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(o);
    layout->beginLayout();
    double y = 0;
    const double lineBox = QFontMetricsF(base()).height() * 1.15;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y + (lineBox - line.height()) / 2));
      y += lineBox;
    }
    layout->endLayout();
    return {layout, y};
  }
  QStringList runs_;
  int bold_ = -1;
  QColor soft_, strong_;
};

// The copy pill: method colour, or green while copied (blended over 220 ms).
class PayCopyPill : public TapWidget {
 public:
  // Writes the new tween into the card's own pointer as well: the card sets its target in
  // refresh(), and the pill reads its value while painting. Taps and keys both end in the card's
  // _copy().
  PayCopyPill(LuxPayNumber* card, const LuxColors& colors, LuxShownTween** blend)
      : TapWidget([card]() { card->_copy(); }), card_(card), green_(colors.green()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("copyPill"));
    *blend =
        new LuxShownTween(this, LuxPayNumber::kPillMs, curves::easeOutCubic(), 0, 0, [this]() { update(); });
    blend_ = *blend;
  }
  // Measured with the longer of the two texts, so the pill keeps its width when the text changes.
  // Of the extra 44, 20 go to the icon and its gap, the rest to the sides.
  QSize sizeHint() const override {
    const QFontMetricsF fm(luxTextFont(13, 700));
    return {int(std::ceil(fm.horizontalAdvance(LuxPayNumber::kCopied))) + 44, 34};
  }
  // Reads the method colour from the card each time, so a switch of method shows without telling
  // the pill.
  QColor fillNow() const { return lerpColor(card_->methodColour(), green_, blend_->value()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0, 1, 0, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(fillNow());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QString text = card_->pillText();
    const QFont f = luxTextFont(13, 700);
    const double tw = QFontMetricsF(f).horizontalAdvance(text);
    // Centres icon and text as one group, the icon taking 16 and the gap 4. In a pill 120 wide
    // with a text of 60, the icon starts at 20 and the text at 40.
    const double left = (width() - (tw + 20)) / 2;
    drawIcon(p, QRectF(left, r.top(), 16, r.height()),
             card_->copied() ? QStringLiteral("check") : QStringLiteral("content_copy"), Qt::white, 15);
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(QRectF(left + 20, r.top(), tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  // Makes the pill work from the keyboard once it has the focus; other keys go on to the default
  // handling.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
      card_->_copy();
    else
      QWidget::keyPressEvent(e);
  }

 private:
  LuxPayNumber* card_;
  QColor green_;
  LuxShownTween* blend_;
};

// The tinted box behind the number.
class PayNumberBox : public QWidget {
 public:
  explicit PayNumberBox(LuxPayNumber* card) : card_(card) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(card_->boxBorder(), 1.2));
    p.setBrush(card_->boxFill());
    // Inset by half of the 1.2 pen, so the outline is not cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 14, 14);
  }

 private:
  LuxPayNumber* card_;
};

}  // namespace

LuxPayNumber::LuxPayNumber(const LuxColors& colors, const QString& payeeNumber, qint64 amount,
                           const QString& methodName, const QColor& methodColour, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      payee_(payeeNumber),
      amount_(amount),
      method_(methodName),
      colour_(methodColour) {
  setAttribute(Qt::WA_TranslucentBackground);
  QBoxLayout* col = nullptr;
  // The call also fills in col, the layout that the rows below are added to; the box itself goes
  // into the glass card further down.
  auto* inner = layoutBox(&col, true, 10);
  auto* text = new PayRunsText(colors);
  text->setObjectName(QStringLiteral("payInstruction"));
  col->addWidget(text);
  instruction_ = text;

  auto* box = new PayNumberBox(this);
  box->setObjectName(QStringLiteral("numberBox"));
  box_ = box;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 9, 9, 9);
  row->setSpacing(10);
  auto* phone = new Icon(QStringLiteral("phone_iphone"), 20, methodColour);
  phone->setObjectName(QStringLiteral("phoneIcon"));
  row->addWidget(phone);
  number_ = new QLabel(displayNumber(payeeNumber));
  number_->setObjectName(QStringLiteral("payeeNumber"));
  number_->setTextFormat(Qt::PlainText);
  // Lets the number be selected by hand too; text copied that way includes the space put in for
  // display.
  number_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont nf = luxTextFont(19, 800);
  nf.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  number_->setFont(nf);
  const QColor nc = colors.text();
  number_->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,%4)")
                             .arg(nc.red())
                             .arg(nc.green())
                             .arg(nc.blue())
                             .arg(nc.alpha()));
  number_->setAttribute(Qt::WA_TranslucentBackground);
  // Keeps the row from squeezing the number until digits are cut off. It is computed once, which
  // is enough because the payee does not change after construction.
  number_->setMinimumWidth(QFontMetrics(nf).horizontalAdvance(number_->text()) + 4);
  row->addWidget(number_, 1);
  // Passes the address of pillBlend_, which is unset until this constructor fills it; refresh()
  // must not run before this line.
  pill_ = new PayCopyPill(this, colors, &pillBlend_);
  row->addWidget(pill_);
  col->addWidget(box);

  auto* warning = new QLabel(warningText());
  warning->setObjectName(QStringLiteral("payWarning"));
  warning->setTextFormat(Qt::PlainText);
  warning->setWordWrap(true);
  warning->setFont(luxTextFont(11.5));
  const QColor wc = colors.textMuted();
  warning->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,%4)")
                             .arg(wc.red())
                             .arg(wc.green())
                             .arg(wc.blue())
                             .arg(wc.alpha()));
  col->addWidget(warning);

  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 12);
  o.shadow = true;
  o.radius = 18;
  auto* glass = new LuxGlass(colors, inner, o);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(glass);
  // Comes last because it uses the instruction, the box, the pill and its tween, and finds the
  // phone icon by name among the widgets already placed under this card.
  refresh();
}

QString LuxPayNumber::warningText() {
  return QStringLiteral("নম্বরটি পার্সোনাল — \"Payment\" নয়, \"Send Money\" ব্যবহার করুন");
}

// boldRun() is a fixed index into this list, so the amount has to stay third.
QStringList LuxPayNumber::instructionRuns() const {
  return {method_, QStringLiteral(" অ্যাপে \"Send Money\" দিয়ে "), QStringLiteral("৳") + luxBn(amount_),
          QStringLiteral(" পাঠান এই নম্বরে:")};
}

QString LuxPayNumber::instructionText() const { return instructionRuns().join(QString()); }

// "12345678" becomes "12345 678", while "12345" is returned as it is. For display only: _copy()
// starts from the stored number.
QString LuxPayNumber::displayNumber(const QString& number) {
  if (number.size() <= 5) return number;
  return number.left(5) + QLatin1Char(' ') + number.mid(5);
}

QString LuxPayNumber::shownNumber() const { return number_->text(); }
// The tint is stronger in the dark mode, 12 % against 7 %.
QColor LuxPayNumber::boxFill() const { return withAlphaPct(colour_, colors_.isDark ? 12 : 7); }
QColor LuxPayNumber::boxBorder() const { return withAlphaPct(colour_, 35); }
QString LuxPayNumber::pillText() const { return copied_ ? kCopied : kCopy; }
QColor LuxPayNumber::pillFillNow() const { return static_cast<PayCopyPill*>(pill_)->fillNow(); }

// Leaves the copied state alone: a switch within two seconds of a copy still shows the green pill,
// which later blends back to the new method's colour.
void LuxPayNumber::setMethod(const QString& methodName, const QColor& methodColour) {
  method_ = methodName;
  colour_ = methodColour;
  refresh();
}

void LuxPayNumber::setAmount(qint64 amount) {
  amount_ = amount;
  refresh();
}

// Brings the children in line with the card's fields; the setters and _copy() change a field and
// then call this. The pill is updated directly as well as through its tween, since its icon and
// text change at once while the colour blends.
void LuxPayNumber::refresh() {
  static_cast<PayRunsText*>(instruction_)->setRuns(instructionRuns(), boldRun());
  if (auto* phone = findChild<Icon*>(QStringLiteral("phoneIcon"))) phone->setColor(colour_);
  pillBlend_->setTarget(copied_ ? 1 : 0);
  box_->update();
  pill_->update();
}

// Runs on after the tap handler has returned, so the card may be destroyed during the wait. The
// guard is tested before the fields are touched, after the clipboard call and again after the
// delay.
QCoro::Task<> LuxPayNumber::_copy() {
  const PageGuard guard(this);
  QString plain = payee_;
  // Works on a copy and removes every space, so payee_ itself stays as it was given.
  plain.remove(QLatin1Char(' '));
  QGuiApplication::clipboard()->setText(plain);
  if (!guard) co_return;
  copied_ = true;
  refresh();
  // Each tap clears after its own two seconds; the first clearing wins.
  co_await Clock::delay(kCopiedMs);
  if (!guard) co_return;
  // With taps at 0 and 1.5 seconds, the first clears the mark at 2.0; the second, at 3.5, finds it
  // already cleared and changes nothing.
  copied_ = false;
  refresh();
}
