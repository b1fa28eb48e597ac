/*
 * Builds the widgets that show purchases for checking: a card for a live purchase, a dimmed one
 * for a deleted record, and the filter and section controls around them. Each card is put together
 * once from a JSON row and returned without a parent, so the caller has to place it in a layout.
 * Taps run the callbacks handed in; the widgets themselves change no purchase. Afterwards _retime,
 * _restatus and _refilter update existing widgets in place, finding labels by object name and
 * chips by their "key" property, so those names must match between building and updating.
 */
#include "purchase_cards.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/ui/layouts.h"
#include "core/ui/flow_layout.h"
#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/kept_text_line.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/sales/purchase_rows.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/review/rv_time.h"
#include "core/ui/press_pick.h"

namespace purchase_check {
namespace {

// A rounded card of the glass fill and hairline border, with an optional stripe at its left edge.
class CardFrame : public QWidget {
 public:
  CardFrame(const LuxColors& c, const QColor& stripe) : c_(c), stripe_(stripe) {
    // The pixels outside the rounded outline stay unpainted, so the page behind has to show
    // through at the corners.
    setAttribute(Qt::WA_TranslucentBackground);
  }
  QColor stripe() const { return stripe_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels. In a widget 100 wide the path runs from 0.5 to 99.5 and the stroke fills 0 to 1 and
    // 99 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = boxOutline(box, 18);
    p.fillPath(shape, c_.isDark ? c_.glass() : c_.surface());
    // An invalid colour means no stripe, which is how _deletedCard asks for a plain frame.
    if (stripe_.isValid()) {
      p.save();
      // The clip bends the straight stripe around the rounded corners. It is dropped again before
      // the border is drawn, because it would cut off the outer half of that stroke.
      p.setClipPath(shape);
      p.fillRect(QRectF(box.left(), box.top(), 3.5, box.height()), stripe_);
      p.restore();
    }
    p.setPen(QPen(c_.border(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }

 private:
  LuxColors c_;
  QColor stripe_;
};

// A small pill of text on the accent gradient ("নতুন").
class GradientPill : public QWidget {
 public:
  GradientPill(const LuxColors& c, const QString& text) : c_(c), text_(text) {
    setAccessibleName(text);
    // The text is set once and never changes, so the size can be fixed here; text_ is already
    // filled by the initialiser list when sizeHint reads it.
    setFixedSize(sizeHint());
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(luxTextFont(9.5, 800));
    // Seven pixels of padding at each side and two above and below, rounded up so that a
    // fractional text width is not cut. The font must be the same as in paintEvent.
    return {int(std::ceil(fm.horizontalAdvance(text_) + 14)), int(std::ceil(fm.height() + 4))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.fillPath(boxOutline(box, box.height() / 2), c_.grad(box));
    p.setFont(luxTextFont(9.5, 800));
    p.setPen(Qt::white);
    line_.draw(p, box, Qt::AlignCenter, text_);
  }

 private:
  LuxColors c_;
  QString text_;
  KeptTextLine line_;
};

// "🕰️ <date, time> · <how long ago>" for a stamp of at least 16 characters, else "".
QString timeLine(const QString& stamp, const QDateTime& nowBd) {
  // For a shorter stamp the empty result makes _card leave the time label out, and _retime then
  // finds nothing to update on that card.
  if (stamp.size() < 16) return {};
  return QStringLiteral("🕰️ ") + rvBdDateTime(stamp) + QStringLiteral(" · ") + rvAgo(stamp, nowBd);
}

// The purchase card's time line: when it was bought and how long ago.
QString purchaseWhen(const Json& row, const QDateTime& nowBd) {
  const Json& bd = json::at(row, "created_bd");
  return timeLine(asText(bd, textAt(row, "created_at")), nowBd);
}

// The deleted card's last line: who deleted it and, with a stamp, when and how long ago.
QString deletedLine(const Json& row, const QDateTime& nowBd) {
  QString by = textAt(row, "deleted_by");
  // Without a stored name the line still needs a subject, so it falls back to the general word for
  // an admin.
  if (by.isEmpty()) by = QStringLiteral("অ্যাডমিন");
  QString line = QStringLiteral("🗑 মুছেছেন ") + by;
  const Json& bd = json::at(row, "deleted_bd");
  const QString stamp = asText(bd, textAt(row, "deleted_at"));
  // A short stamp drops just the time part. The line itself is never empty, so a deleted card has
  // this label in any case.
  if (stamp.size() >= 16)
    line += QStringLiteral(" · ") + rvBdDateTime(stamp) + QStringLiteral(" (") + rvAgo(stamp, nowBd) +
            QStringLiteral(")");
  return line;
}

// The label, for a status the table does not know, is the value itself.
QString prevStatusLabel(const QString& status) { return statusLook(status).label; }

// The square bin button: the icon in the colour on the colour at 12 %, a border at 40 %.
class IconTintButton : public LuxInk {
 public:
  IconTintButton(const QColor& colour, const QString& icon, std::function<void()> onTap)
      : colour_(colour), icon_(icon) {
    setTap(std::move(onTap));
    setFixedSize(48, 42);
  }

 protected:
  // The ink covers the full rectangle, while the painted outline is inset by half a pixel for its
  // border.
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 12); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = boxOutline(box, 12);
    p.fillPath(shape, withAlphaPct(colour_, 12));
    p.setPen(QPen(withAlphaPct(colour_, 40), 1));
    // No brush has been set on this painter, so the path is only stroked and the tint below stays
    // as it is.
    p.drawPath(shape);
    drawIcon(p, box, icon_, colour_, 21);
    // Painted last so that the press effect lies over the icon as well as the fill.
    paintInk(p, colour_);
  }

 private:
  QColor colour_;
  QString icon_;
};

// One chip of the filter row: label and count badge, filled with the gradient when selected.
class FilterChip : public LuxInk {
 public:
  // The label never changes, so its width is measured once here, with the font that paintEvent
  // draws it in. The closing call to set then measures the badge and fixes the size.
  FilterChip(const LuxColors& c, const QString& key, const QString& label, qint64 count, bool selected,
             std::function<void()> onTap)
      : c_(c), label_(label), labelWidth_(QFontMetricsF(luxTextFont(12.5, 700)).horizontalAdvance(label)) {
    setObjectName(QStringLiteral("filterChip"));
    // _refilter reads this property to learn which count belongs to the chip.
    setProperty("key", key);
    setTap(std::move(onTap));
    set(count, selected);
  }
  // Its count and whether it is the filter, in place.
  void set(qint64 count, bool selected) {
    const QString text = toBn(count);
    // Skips the measuring and repainting when nothing changed. The null test keeps the
    // constructor's call, made while count_ is still unset, from returning early.
    if (text == count_ && selected == selected_ && !count_.isNull()) return;
    const bool wasSelected = selected_;
    count_ = text;
    // The badge is 20 high and at least 20 wide, so a short count sits in a circle and a longer
    // one in a pill: a text 6 wide gives 18, raised to 20, while one 15 wide gives 27.
    badgeWidth_ = std::max(20.0, QFontMetricsF(luxTextFont(10.5, 800)).horizontalAdvance(count_) + 12);
    selected_ = selected;
    setProperty("selected", selected);
    setAccessibleName(label_ + QLatin1Char(' ') + count_);
    // sizeHint reads badgeWidth_, so this has to come after the new count has been measured.
    setFixedSize(sizeHint());
    // The glow is touched only when the selection flips. Replacing an effect deletes the old one,
    // so a mere change of count keeps the effect it has.
    if (selected_ && !wasSelected)
      setGraphicsEffect(new BoxShadowEffect(c_.glow(), 19));
    else if (!selected_ && wasSelected)
      setGraphicsEffect(nullptr);
    update();
  }
  // From left to right: 14 padding, the label, a gap of 7, the badge and 10 padding. A label of 60
  // with a badge of 20 makes 111. paintEvent places the parts at the same offsets, so both must
  // change together.
  QSize sizeHint() const override { return {int(std::ceil(14 + labelWidth_ + 7 + badgeWidth_ + 10)), 38}; }
  QString countText() const { return count_; }

 protected:
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), height() / 2.0); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = boxOutline(box, box.height() / 2);
    if (selected_) {
      p.fillPath(shape, c_.grad(box));
    } else {
      p.fillPath(shape, c_.isDark ? c_.glass() : c_.surface());
      p.setPen(QPen(c_.border(), 1));
      p.drawPath(shape);
    }
    const QColor ink = selected_ ? QColor(Qt::white) : c_.textMuted();
    p.setFont(luxTextFont(12.5, 700));
    p.setPen(ink);
    // The widths are measured when the texts are set, and the lines laid out once: shaping them
    // again on every paint (the label's emoji decoded from its picture each time) is the most a
    // chip's repaint costs.
    const double lw = labelWidth_;
    labelLine_.draw(p, QRectF(14, 0, lw + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
    const QFont bf = luxTextFont(10.5, 800);
    // With a label 60 wide the badge starts at 81, and in the height of 38 it sits 9 from the top.
    const QRectF badge(14 + lw + 7, (height() - 20) / 2.0, badgeWidth_, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? withAlphaPct(Qt::white, 24) : c_.surface2());
    p.drawRoundedRect(badge, 10, 10);
    p.setFont(bf);
    // The badge was filled with no pen, so the ink has to be set again or the count would not
    // show.
    p.setPen(ink);
    countLine_.draw(p, badge, Qt::AlignCenter, count_);
    paintInk(p, ink);
  }

 private:
  LuxColors c_;
  QString label_;
  double labelWidth_;
  KeptTextLine labelLine_;
  QString count_;
  KeptTextLine countLine_;
  double badgeWidth_ = 20;
  bool selected_ = false;
};

// A row that scrolls sideways under a sideways wheel turn; upright turns go to the page.
class SideScroll : public QScrollArea {
 public:
  // The bars are hidden, but the horizontal one still holds the scroll position. The inner row is
  // not resized to the viewport, which lets it be wider than the view; its size must therefore be
  // adjusted by whoever changes its content.
  SideScroll() {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void wheelEvent(QWheelEvent* e) override {
    const QPoint d = e->angleDelta();
    // The larger axis decides, and a tie counts as upright.
    if (std::abs(d.x()) > std::abs(d.y())) {
      // The row moves by half the wheel angle, so a delta of 120 shifts it 60 pixels back towards
      // the start. The scroll bar keeps the value within its range.
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x() / 2);
      e->accept();
      return;
    }
    // An ignored wheel event travels on to the parent widget, which is what lets the page scroll
    // while the pointer is over the row.
    e->ignore();
  }
};

}  // namespace

QFont txFont(double size, double spacing) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Pixel sizes are whole numbers, so the size is rounded with halves going up: the 13.5 asked for
  // by _txRow becomes 14.
  f.setPixelSize(int(std::lround(size)));
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

// ---- status pill ---------------------------------------------------------------------------------

StatusPill::StatusPill(const LuxColors& c, const QString& label, const QColor& colour, bool small,
                       QWidget* parent)
    : QWidget(parent), small_(small) {
  setObjectName(QStringLiteral("statusPill"));
  setLook(c, label, colour);
}

// Derives every colour that paintEvent needs, so painting does not look at the theme again. The
// light theme darkens the ink by mixing it towards black, since the plain status colour would
// stand out less on a pale fill. The text must be stored before sizeHint is asked for the new
// fixed size.
void StatusPill::setLook(const LuxColors& c, const QString& label, const QColor& colour) {
  text_ = label;
  colour_ = colour;
  setAccessibleName(label);
  fill_ = withAlphaPct(colour, c.isDark ? 18 : 12);
  border_ = withAlphaPct(colour, 45);
  ink_ = c.isDark ? colour : towardBlack(colour, 0.4);
  setFixedSize(sizeHint());
  update();
}

QSize StatusPill::sizeHint() const {
  // The font sizes and weight here are repeated in paintEvent; if one changes alone, the text no
  // longer fits the pill.
  const QFontMetricsF fm(luxTextFont(small_ ? 9.8 : 10.8, 700));
  const double padX = small_ ? 7 : 9, padY = small_ ? 2 : 4;
  // The extra 2 in the width leaves a pixel at each side for the border.
  return {int(std::ceil(fm.horizontalAdvance(text_) + 2 * padX + 2)), int(std::ceil(fm.height() + 2 * padY))};
}

void StatusPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border_, 1));
  p.setBrush(fill_);
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  p.setFont(luxTextFont(small_ ? 9.8 : 10.8, 700));
  p.setPen(ink_);
  line_.draw(p, box, Qt::AlignCenter, text_);
}

// Turns the status into a label and colour through the status table and returns a pill without a
// parent, to be put in a layout by the caller.
StatusPill* _statusPill(const LuxColors& c, const QString& status, bool small) {
  const StatusLook look = statusLook(status);
  return new StatusPill(c, look.label, argb(look.colour), small);
}

// Compares the look rather than the status, using the same colour conversion as _statusPill, so a
// pill that already shows the right label and colour is neither resized nor repainted. The pill
// keeps the small or normal size it was made with.
void _restatus(StatusPill* pill, const LuxColors& c, const QString& status) {
  const StatusLook look = statusLook(status);
  if (look.label != pill->text() || argb(look.colour) != pill->colour())
    pill->setLook(c, look.label, argb(look.colour));
}

// ---- wallet chip ---------------------------------------------------------------------------------

QColor methodColour(const LuxColors& c, const QString& method) {
  // Latin names are matched in any letter case and anywhere in the text, so "BKASH personal" is
  // found too. The Bengali spellings have no case and are looked up in the text as stored.
  const QString lower = method.toLower();
  if (lower.contains(QLatin1String("bkash")) || method.contains(QStringLiteral("বিকাশ")))
    return argb(0xFFE2136E);
  if (lower.contains(QLatin1String("nagad")) || method.contains(QStringLiteral("নগদ")))
    return argb(0xFFF6921E);
  // An empty method ends up here as well, so the dash chip takes the accent.
  return c.accent();
}

QWidget* _method(const LuxColors& c, const QString& method) {
  const QColor colour = methodColour(c, method);
  auto* box = new LuxTintBox(withAlphaPct(colour, 14), withAlphaPct(colour, 40), 8);
  box->setObjectName(QStringLiteral("methodChip"));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(8, 2, 8, 2);
  QLabel* text = colourLabel(method.isEmpty() ? QStringLiteral("—") : method, luxTextFont(11, 700),
                             c.isDark ? colour : towardBlack(colour, 0.3));
  text->setObjectName(QStringLiteral("methodText"));
  l->addWidget(text);
  // The chip keeps the size of its text instead of being stretched by the layout it is put in.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// ---- action button -------------------------------------------------------------------------------

ActionButton::ActionButton(const LuxColors& c, const QString& label, const QColor& colour, bool filled,
                           std::function<void()> onTap, QWidget* parent)
    : LuxInk(parent), c_(c), label_(label), colour_(colour), filled_(filled) {
  setAccessibleName(label);
  setTap(std::move(onTap));
  setFixedHeight(42);
  // Lets the button shrink below the width of its label when a card is narrow; paintEvent then
  // shortens the label with an ellipsis.
  setMinimumWidth(60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (filled)
    setGraphicsEffect(new BoxShadowEffect({BoxShadow{withAlphaPct(colour, 40), {0, 4}, 12, 0}}, 12));
}

QSize ActionButton::sizeHint() const {
  const QFontMetricsF fm(luxTextFont(12.5, 700));
  // Twelve pixels of padding at each side of the label, at the fixed height of 42.
  return {int(std::ceil(fm.horizontalAdvance(label_) + 24)), 42};
}

QPainterPath ActionButton::inkShape() const { return boxOutline(QRectF(rect()), 12); }

void ActionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath shape = boxOutline(box, 12);
  QColor ink;
  if (filled_) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, colour_);
    g.setColorAt(1, towardBlack(colour_, 0.15));
    p.fillPath(shape, g);
    ink = Qt::white;
  } else {
    p.fillPath(shape, withAlphaPct(colour_, c_.isDark ? 13 : 9));
    p.setPen(QPen(withAlphaPct(colour_, 40), 1));
    p.drawPath(shape);
    ink = c_.isDark ? colour_ : towardBlack(colour_, 0.35);
  }
  p.setFont(luxTextFont(12.5, 700));
  p.setPen(ink);
  // Four pixels stay free at each side: a button 120 wide has a box of 119 and room for 111. The
  // lower bound keeps a very narrow button from asking for a negative width.
  const double room = std::max(0.0, box.width() - 8);
  // The label is fixed after construction, so the width alone decides whether the cut text is
  // still good. cutWidth_ starts at -1, a value room cannot have, so the first paint does the
  // cutting.
  if (room != cutWidth_) {
    cutWidth_ = room;
    cut_ = QFontMetricsF(p.font()).elidedText(label_, Qt::ElideRight, room);
  }
  line_.draw(p, box, Qt::AlignCenter, cut_);
  paintInk(p, ink);
}

ActionButton* _btn(const LuxColors& c, const QString& label, const QColor& colour,
                   std::function<void()> onTap, bool filled) {
  return new ActionButton(c, label, colour, filled, std::move(onTap));
}

// ---- transaction-id row --------------------------------------------------------------------------

QWidget* _txRow(const LuxColors& c, const QString& txid, int dup, std::function<void()> onCopy) {
  auto* box = new LuxTintBox(c.surface2(), QColor(), 12);
  box->setObjectName(QStringLiteral("txRow"));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(12, 6, 6, 6);
  l->setSpacing(8);
  l->addWidget(colourLabel(QStringLiteral("TxID"), luxTextFont(11, 600), c.textMuted()));
  QLabel* id = colourLabel(txid.isEmpty() ? QStringLiteral("—") : txid, txFont(13.5, 1.1), c.text());
  id->setObjectName(QStringLiteral("txText"));
  id->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Together with the ignored size policy this keeps a long id from widening the card. The id
  // gives up its own preferred width and takes what the badge and the copy button leave.
  id->setMinimumWidth(1);
  id->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  l->addWidget(id, 1);
  // dup is the number of purchases using this id, so 1 is the normal case. _deletedCard passes 0
  // and never gets the badge.
  if (dup >= 2) {
    auto* badge = new LuxTintBox(withAlphaPct(c.pink(), 16), QColor(), 8);
    badge->setObjectName(QStringLiteral("txDupBadge"));
    auto* bl = new QHBoxLayout(badge);
    bl->setContentsMargins(7, 2, 7, 2);
    QLabel* t = colourLabel(QStringLiteral("⚠️ ") + toBn(dup) + QStringLiteral(" কেনায়"),
                            luxTextFont(10.5, 800), c.pink());
    t->setObjectName(QStringLiteral("txDupText"));
    bl->addWidget(t);
    l->addWidget(badge);
  }
  LuxIconButtonOptions o;
  o.tooltip = QStringLiteral("কপি করুন");
  o.size = 32;
  o.colour = c.textMuted();
  // The button copies nothing by itself; putting the id on the clipboard is up to onCopy.
  auto* copy = new LuxIconButton(c, QStringLiteral("content_copy"), std::move(onCopy), o);
  copy->setObjectName(QStringLiteral("copyButton"));
  l->addWidget(copy);
  return box;
}

// ---- purchase card -------------------------------------------------------------------------------

QWidget* _card(const LuxColors& c, const Json& row, int dup, int orderCount, const QDateTime& nowBd,
               CardActions actions) {
  const QString status = statusOf(row);
  const StatusLook look = statusLook(status);
  auto* card = new CardFrame(c, argb(look.colour));
  card->setObjectName(QStringLiteral("purchaseCard"));
  card->setProperty("purchaseId", asInt(json::at(row, "id")));
  card->setProperty("status", status);
  auto* col = new QVBoxLayout(card);
  // The left margin is 4 wider than the right one, which makes up for the stripe of 3.5 painted
  // along that edge.
  col->setContentsMargins(18, 14, 14, 14);
  col->setSpacing(8);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  if (isNewRow(row)) {
    auto* fresh = new GradientPill(c, QStringLiteral("নতুন"));
    fresh->setObjectName(QStringLiteral("newPill"));
    titleRow->addWidget(fresh, 0, Qt::AlignVCenter);
  }
  titleRow->addWidget(
      namedLabel(audioLabel(textAt(row, "story_title"), luxSerif(c.text(), 15.5).font(), c.text(), true),
                 "titleText"),
      1);
  left->addLayout(titleRow);
  left->addWidget(namedLabel(audioLabel(textAt(row, "buyer_name"), luxTextFont(13, 700), c.textSoft(), true),
                             "buyerName"));
  left->addWidget(namedLabel(audioLabel(textAt(row, "buyer_email"), luxTextFont(11.5), c.textMuted(), true),
                             "buyerEmail"));
  // The titles take the spare width, while the price column keeps the width it needs.
  top->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  QLabel* price = namedLabel(
      colourLabel(priceText(json::at(row, "price_paid")), luxTextFont(19, 800), c.text()), "priceText");
  price->setAlignment(Qt::AlignRight);
  right->addWidget(price, 0, Qt::AlignRight);
  right->addWidget(_statusPill(c, status), 0, Qt::AlignRight);
  // The stretch holds the price and the pill at the top when the column of names is taller.
  right->addStretch(1);
  top->addLayout(right);
  col->addLayout(top);

  // A wrapping row: the method chip and the time, which moves under it when the card is narrow.
  auto* metaBox = new QWidget;
  metaBox->setObjectName(QStringLiteral("metaRow"));
  auto* meta = new FlowLayout(metaBox, 8, 6, Qt::AlignLeft | Qt::AlignVCenter);
  meta->addWidget(_method(c, textAt(row, "payment_method")));
  const QString when = purchaseWhen(row, nowBd);
  // An empty label would still take a place and a gap in the wrapping row, so none is made without
  // a time.
  if (!when.isEmpty()) {
    QLabel* time = namedLabel(colourLabel(when, luxTextFont(11.5), c.textMuted(), true), "timeLine");
    meta->addWidget(time);
  }
  col->addWidget(metaBox);

  // The callback is copied, not moved, because actions is used again for the buttons below.
  col->addWidget(_txRow(c, textAt(row, "txid"), dup, actions.copy));

  // An order holds several books under one payment. The line warns that confirming, cancelling or
  // deleting applies to the whole order; the buttons pass on just the action, so the caller has to
  // carry it out for every row. A missing total shows as a question mark rather than as zero.
  if (_isOrder(row)) {
    const Json& total = json::at(row, "order_total");
    const QString line = QStringLiteral("🛒 একসাথে কেনা ") + toBn(orderCount) +
                         QStringLiteral("টি বই · মোট পেমেন্ট ৳") +
                         (total.is_null() ? QStringLiteral("?") : toBn(asText(total))) +
                         QStringLiteral(" — নিশ্চিত/বাতিল/মোছা পুরো অর্ডারে হবে");
    col->addWidget(namedLabel(colourLabel(line, luxTextFont(12, 600), c.accentText(), true), "orderLine"));
  }

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // The lambdas keep their own copy, since actions is gone once _card has returned. It must hold a
  // function: calling an empty std::function throws.
  auto act = actions.act;
  // A button is left out when it would set the status the purchase already has. A verified
  // purchase offers only cancel, a revoked one only confirm, and any other status offers both; the
  // bin is there in each case.
  if (status != kVerified) {
    auto* b = _btn(
        c, QStringLiteral("✅ নিশ্চিত"), argb(0xFF16A86E), [act]() { act(QStringLiteral("verify")); }, true);
    b->setObjectName(QStringLiteral("confirmButton"));
    buttons->addWidget(b, 1);
  }
  if (status != kRevoked) {
    auto* b = _btn(
        c, QStringLiteral("❌ বাতিল"), argb(0xFFFF7A7A), [act]() { act(QStringLiteral("revoke")); }, false);
    b->setObjectName(QStringLiteral("revokeButton"));
    buttons->addWidget(b, 1);
  }
  // Added without a stretch factor and of fixed size, so the text buttons share the remaining
  // width.
  auto* bin = new IconTintButton(c.pink(), QStringLiteral("delete_outline"), actions.remove);
  bin->setObjectName(QStringLiteral("deleteButton"));
  buttons->addWidget(bin);
  col->addLayout(buttons);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return card;
}

// ---- deleted card --------------------------------------------------------------------------------

QWidget* _deletedCard(const LuxColors& c, const Json& row, const QDateTime& nowBd,
                      std::function<void()> onCopy) {
  auto* card = new CardFrame(c, QColor());
  card->setObjectName(QStringLiteral("deletedCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 14, 14);
  col->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->addWidget(
      namedLabel(audioLabel(textAt(row, "story_title"), luxSerif(c.text(), 15).font(), c.text(), true),
                 "titleText"),
      1);
  top->addWidget(namedLabel(
      colourLabel(priceText(json::at(row, "price_paid")), luxTextFont(16, 800), c.text()), "priceText"));
  col->addLayout(top);
  col->addWidget(
      namedLabel(audioLabel(textAt(row, "buyer_name") + QStringLiteral(" · ") + textAt(row, "buyer_email"),
                            luxTextFont(12), c.textSoft(), true),
                 "buyerLine"));
  auto* metaBox = new QWidget;
  metaBox->setObjectName(QStringLiteral("metaRow"));
  auto* meta = new FlowLayout(metaBox, 8, 6, Qt::AlignLeft | Qt::AlignVCenter);
  meta->addWidget(_statusPill(c, kDeleted));
  const QString prev = textAt(row, "prev_status");
  // Without a stored earlier status the label is left out instead of ending after its colon.
  if (!prev.isEmpty())
    meta->addWidget(namedLabel(
        colourLabel(QStringLiteral("আগে ছিল: ") + prevStatusLabel(prev), luxTextFont(11.5), c.textMuted()),
        "prevStatus"));
  meta->addWidget(_method(c, textAt(row, "payment_method")));
  col->addWidget(metaBox);
  col->addWidget(_txRow(c, textAt(row, "txid"), 0, std::move(onCopy)));
  col->addWidget(namedLabel(colourLabel(deletedLine(row, nowBd), luxTextFont(11.5), c.textMuted(), true),
                            "deletedLine"));
  // The effect fades the whole card with its children, so the parts need no paler colours of their
  // own. A widget holds one graphics effect at a time and owns it.
  auto* dim = new QGraphicsOpacityEffect(card);
  dim->setOpacity(0.85);
  card->setGraphicsEffect(dim);
  return card;
}

// Works on both kinds of card by looking up labels by the names that _card and _deletedCard gave
// them. A label that is not there is passed over quietly, so renaming one in just one place would
// leave its text frozen.
void _retime(QWidget* card, const Json& row, const QDateTime& nowBd) {
  if (!card) return;
  const auto put = [card](const char* name, const QString& text) {
    auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
    // Setting a text makes the layout measure again, so a label whose wording has not changed is
    // left alone.
    if (label && label->text() != text) label->setText(text);
  };
  // A deleted card has its deleted line, a purchase card its time line.
  put("deletedLine", deletedLine(row, nowBd));
  put("timeLine", purchaseWhen(row, nowBd));
}

// ---- filter chips --------------------------------------------------------------------------------

QWidget* _filters(const LuxColors& c, const QString& selected, const Json& stats, qsizetype purchaseCount,
                  std::function<void(const QString& key)> onPick) {
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 7);
  for (const FilterDef& f : filters()) {
    // The lambda below outlives the loop, so it captures this copy of the key and not the
    // reference to the filter entry.
    const QString key = f.key;
    l->addWidget(new FilterChip(c, key, f.label, filterCount(key, stats, purchaseCount), key == selected,
                                [onPick, key]() { onPick(key); }));
  }
  // The scroll area does not resize its content, so the row has to take its full width before it
  // is put in.
  row->adjustSize();
  auto* scroll = new SideScroll;
  scroll->setObjectName(QStringLiteral("filterRow"));
  scroll->setWidget(row);
  // Eight pixels more than the 38 of a chip.
  scroll->setFixedHeight(46);
  return scroll;
}

void _refilter(QWidget* filters, const QString& selected, const Json& stats, qsizetype purchaseCount) {
  auto* scroll = qobject_cast<QScrollArea*>(filters);
  // Any widget that is not a scroll area with content is left untouched, a null pointer included.
  if (!scroll || !scroll->widget()) return;
  // The children include the layout and possibly other objects, so each is tested. The cast is
  // dynamic_cast because FilterChip has no Q_OBJECT, which qobject_cast requires.
  for (QObject* o : scroll->widget()->children())
    if (auto* chip = dynamic_cast<FilterChip*>(o)) {
      const QString key = chip->property("key").toString();
      // set returns at once for a chip whose count and selection are the same, so usually few
      // chips repaint.
      chip->set(filterCount(key, stats, purchaseCount), key == selected);
    }
  // A count of other digits changes a chip's width: the row follows, its sideways place kept.
  scroll->widget()->adjustSize();
}

// ---- section switch ------------------------------------------------------------------------------

SectionSwitch::SectionSwitch(const LuxColors& c, QList<Segment> segments, const QString& selected,
                             std::function<void(const QString&)> onPick, QWidget* parent)
    : QWidget(parent),
      c_(c),
      segments_(std::move(segments)),
      selected_(selected),
      onPick_(std::move(onPick)) {
  setObjectName(QStringLiteral("sectionSwitch"));
  setFixedHeight(sizeHint().height());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// Splits the width evenly with gaps of 8 between the segments. At 360 wide with three segments
// each gets (360 - 16) / 3, about 114.7, and they start near 0, 122.7 and 245.3. Painting and hit
// testing both use this, so a tap lands on what is drawn. Counting at least one segment avoids
// dividing by zero for an empty list.
QRect SectionSwitch::segmentRect(int index) const {
  const int n = int(std::max<qsizetype>(1, segments_.size()));
  const double gap = 8;
  const double w = (width() - gap * (n - 1)) / n;
  return QRectF(index * (w + gap), 4, w, height() - 8).toRect();
}

QString SectionSwitch::badgeText(int index) const {
  // An index out of range and a count of zero or less both give no badge, and paintEvent then
  // centres the icon and label without it.
  if (index < 0 || index >= segments_.size() || segments_[index].pending <= 0) return {};
  return toBn(segments_[index].pending) + QStringLiteral(" বাকি");
}

void SectionSwitch::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, indexUnder(int(segments_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  QWidget::mousePressEvent(e);
}

// Asks pick_ to match this release with the earlier press, and a negative result means there is
// nothing to pick. The switch does not change selected_ itself: it reports the key through
// onPick_, and the highlight stays where it was.
void SectionSwitch::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(
      e, indexUnder(int(segments_.size()), e->position(), [this](int i) { return segmentRect(i); }));
  if (i >= 0 && onPick_) onPick_(segments_[i].key);
}

void SectionSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor amber = argb(0xFFFFB547);
  for (int i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    const bool on = s.key == selected_;
    const QRectF box = QRectF(segmentRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = boxOutline(box, 16);
    if (on) {
      // The glow goes down first so that the gradient covers its inner part.
      paintBoxShadows(p, box, 16, c_.glow());
      p.fillPath(shape, c_.grad(box));
    } else {
      p.fillPath(shape, c_.isDark ? c_.glass() : c_.surface());
      p.setPen(QPen(c_.border(), 1));
      // The same painter serves every segment, and a badge drawn for the one before leaves its
      // brush set. Without this reset the outline would be filled with that colour.
      p.setBrush(Qt::NoBrush);
      p.drawPath(shape);
    }
    const QColor ink = on ? QColor(Qt::white) : c_.textSoft();
    const QString badge = badgeText(i);
    const QFont lf = luxTextFont(12.5, 700);
    const QFontMetricsF lfm(lf);
    const double iconSize = 18;
    const double badgeH = badge.isEmpty() ? 0 : 18;
    // The height of icon, label and badge together, used to centre them as one block. With a label
    // 15 high it is 37, or 58 with a badge; in a switch 74 high the centre is at 37, so the icon
    // starts at 18.5 or at 8.
    const double block = iconSize + 4 + lfm.height() + (badge.isEmpty() ? 0 : 3 + badgeH);
    double y = box.center().y() - block / 2;
    drawIcon(p, QRectF(box.center().x() - iconSize / 2, y, iconSize, iconSize), s.icon, ink, iconSize);
    y += iconSize + 4;
    p.setFont(lf);
    p.setPen(ink);
    // The label is cut to the same width it is drawn in, four pixels in from each side, so a long
    // one ends in an ellipsis inside its segment.
    p.drawText(QRectF(box.left() + 4, y, box.width() - 8, lfm.height()), Qt::AlignCenter,
               lfm.elidedText(s.label, Qt::ElideRight, std::max(0.0, box.width() - 8)));
    y += lfm.height() + 3;
    if (!badge.isEmpty()) {
      const QFont bf = luxTextFont(10, 800);
      const QFontMetricsF bfm(bf);
      // Seven pixels of padding at each side of the text; the ends are round because the radius is
      // half the height.
      const double bw = bfm.horizontalAdvance(badge) + 14;
      const QRectF pill(box.center().x() - bw / 2, y, bw, badgeH);
      p.setPen(Qt::NoPen);
      p.setBrush(on ? withAlphaPct(Qt::white, 22) : withAlphaPct(amber, 18));
      p.drawRoundedRect(pill, badgeH / 2, badgeH / 2);
      p.setFont(bf);
      p.setPen(on ? QColor(Qt::white) : amber);
      p.drawText(pill, Qt::AlignCenter, badge);
    }
  }
}

}  // namespace purchase_check
