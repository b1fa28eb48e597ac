/*
 * Runs a search box made of a text field, a chip for an exact match and a list of suggestions.
 * Typing, clearing, picking and focus changes go out through the handlers, and present() brings
 * the results in. `shown_` and `rows_` run in parallel, the purchase at an index being the one its
 * row shows, while `idle_` keeps hidden rows for later. Because present() runs while the user
 * types, it keeps, refills or hides rows before it makes new ones. A zero timer in the constructor
 * builds the list and its first rows ahead of need.
 */
#include "tx_check_box.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "screens/sales/purchase_cards.h"
#include "screens/sales/purchase_rows.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"

namespace purchase_check {
namespace {

constexpr double kGlowRoom = 12;  // the panel's glow shows in this margin around it

// The palette's glow or soft shadow drawn tight enough to stay inside that margin.
BoxShadows tight(BoxShadows shadows) {
  // A shadow with blur 30, offset 10 and spread -8 comes out as 12, 3 and -2. Raising a strongly
  // negative spread matters because the smaller blur would otherwise vanish behind the panel. Any
  // sideways offset is dropped.
  for (BoxShadow& s : shadows) {
    s.blur = std::min(s.blur, 12.0);
    s.offset = QPointF(0, std::min(s.offset.y(), 3.0));
    s.spread = std::max(s.spread, -2.0);
  }
  return shadows;
}

// Drawn at twice the size for sharp edges on dense screens: a 20-pixel icon gets a 40 by 40
// pixmap, and the device pixel ratio lets the painter still work in 0 to 20.
QIcon iconOf(const QString& name, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  drawIcon(p, QRectF(0, 0, size, size), name, colour, size);
  return QIcon(pm);
}

// One suggestion: a hairline above it unless it is the first. It keeps the purchase it shows and its
// parts, so that another purchase can be shown in it.
class SuggestionRow : public LuxInk {
 public:
  // The row passes on whatever purchase it holds at the moment of the tap, not the one it was made
  // with, so refilling it needs no new handler.
  SuggestionRow(const QColor& line, bool first, std::function<void(const Json&)> onTap)
      : line_(line), first_(first) {
    setObjectName(QStringLiteral("suggestionRow"));
    setTap([this, onTap = std::move(onTap)]() {
      // A copy: the pick may show other rows in this one.
      const Json row = row_;
      onTap(row);
    });
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void setFirst(bool first) {
    if (first == first_) return;
    first_ = first;
    update();
  }
  const Json& row() const { return row_; }
  void setRow(const Json& row) { row_ = row; }

  // Null until suggestionRow() builds them; fillRow() writes to all four without checking.
  TxHighlight* id = nullptr;
  QLabel* sub = nullptr;
  QLabel* price = nullptr;
  StatusPill* pill = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!first_) p.fillRect(QRectF(0, 0, width(), 1), line_);
    paintInk(p, line_);
  }

 private:
  QColor line_;
  bool first_;
  Json row_;
};

// The exact-mode chip: white text on the accent gradient, with a small white cross.
class ExactChip : public QWidget {
 public:
  explicit ExactChip(const LuxColors& c) : c_(c) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(path, c_.grad(box));
  }

 private:
  LuxColors c_;
};

class CrossButton : public LuxInk {
 public:
  // Both the size and the ink shape are set here, so the tap effect stays within a 22-pixel
  // circle.
  explicit CrossButton(std::function<void()> onTap) {
    setTap(std::move(onTap));
    setFixedSize(22, 22);
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath p;
    p.addEllipse(QRectF(rect()));
    return p;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(rect()), QStringLiteral("close"), Qt::white, 16);
    paintInk(p, Qt::white);
  }
};

}  // namespace

// ---- field -----------------------------------------------------------------------------------------

TxField::TxField(const LuxColors& c, QWidget* parent)
    : QLineEdit(parent), c_(c), hint_(QStringLiteral("TxID, নাম বা ইমেইল — যেমন 8KF3")) {
  setObjectName(QStringLiteral("txField"));
  setFont(txFont(15, 1.2));
  // A wish to the on-screen keyboard only; letters typed in lower case stay as they are.
  setInputMethodHints(Qt::ImhPreferUppercase);
  setMinimumHeight(48);
  // The hint is painted by hand and not set as a placeholder, so it is given to screen readers
  // here.
  setAccessibleName(hint_);
  // HexArgb puts the alpha first, the order in which Qt style sheets read an eight-digit colour.
  const QString fill =
      c.isDark ? withAlphaPct(Qt::black, 25).name(QColor::HexArgb) : QStringLiteral("#ffffff");
  setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:14px;padding:0 6px;"
                               "color:%3;selection-background-color:%4}"
                               "QLineEdit:focus{border:1.4px solid %5}")
                    .arg(fill, c.border2().name(QColor::HexArgb), c.text().name(),
                         withAlphaPct(c.accent(), 45).name(QColor::HexArgb), c.accent().name()));
}

void TxField::paintEvent(QPaintEvent* e) {
  // The line edit paints first, since its background would otherwise cover the hint.
  QLineEdit::paintEvent(e);
  if (!text().isEmpty()) return;
  QPainter p(this);
  const QFont f = luxTextFont(13);
  // The cursor of an empty field stands after the leading icon and the padding, so the hint
  // follows it without knowing their widths. With the cursor at 37 in a field 300 wide, the hint
  // starts at 40 and has 250 to fill.
  const double left = cursorRect().left() + 3;
  const QRectF box(left, 0, std::max(0.0, width() - left - 10), height());
  // The text is cut again only when the width differs; a blinking cursor repaints the field often
  // and reuses the last cut.
  if (box.width() != hintWidth_) {
    hintWidth_ = box.width();
    hintCut_ = QFontMetricsF(f).elidedText(hint_, Qt::ElideRight, box.width());
  }
  p.setFont(f);
  p.setPen(c_.textMuted());
  hintLine_.draw(p, box, Qt::AlignLeft | Qt::AlignVCenter, hintCut_);
}

// ---- highlight -------------------------------------------------------------------------------------

TxHighlight::TxHighlight(const LuxColors& c, const QString& txid,
                         std::optional<std::pair<qsizetype, qsizetype>> mark, QWidget* parent)
    : QWidget(parent), c_(c), text_(txid), mark_(mark) {
  setObjectName(QStringLiteral("txHighlight"));
  setAccessibleName(txid);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The height depends on the font alone, so it holds for texts set later.
  setFixedHeight(sizeHint().height());
}

// `mark` is a start and a length, not a start and an end. The same text goes to setMark(), which
// spares the layout when just the marked letters move.
void TxHighlight::setText(const QString& txid, std::optional<std::pair<qsizetype, qsizetype>> mark) {
  if (txid == text_) {
    setMark(mark);
    return;
  }
  text_ = txid;
  mark_ = mark;
  setAccessibleName(txid);
  // The preferred width follows the text, so the layout has to ask again; a changed mark needs
  // only a repaint, as every letter keeps its font.
  updateGeometry();
  update();
}

void TxHighlight::setMark(std::optional<std::pair<qsizetype, qsizetype>> mark) {
  if (mark == mark_) return;
  mark_ = mark;
  update();
}

QString TxHighlight::markedText() const { return mark_ ? text_.mid(mark_->first, mark_->second) : QString(); }

QSize TxHighlight::sizeHint() const {
  const QFontMetricsF fm(txFont(13.5, 1.0));
  return {int(std::ceil(fm.horizontalAdvance(text_) + 4)), int(std::ceil(fm.height() + 4))};
}

// Lets a layout squeeze the text down to 20 pixels instead of forcing the row as wide as the ID.
QSize TxHighlight::minimumSizeHint() const { return {20, sizeHint().height()}; }

void TxHighlight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = txFont(13.5, 1.0);
  const QFontMetricsF fm(f);
  p.setFont(f);
  // Centres the line: with a font height of 18, an ascent of 14 and a widget 22 high, the baseline
  // lies at 2 + 14 = 16.
  const double baseline = (height() - fm.height()) / 2 + fm.ascent();
  if (!mark_) {
    p.setPen(c_.text());
    p.drawText(QPointF(0, baseline), fm.elidedText(text_, Qt::ElideRight, width()));
    return;
  }
  // The text is drawn in three runs, each starting where the one before ends. "8KF3A9" with the
  // mark (2, 2) gives "8K", "F3" and "A9". Only the unmarked form above is cut with an ellipsis.
  const QString before = text_.left(mark_->first);
  const QString marked = text_.mid(mark_->first, mark_->second);
  const QString after = text_.mid(mark_->first + mark_->second);
  double x = 0;
  p.setPen(c_.text());
  p.drawText(QPointF(x, baseline), before);
  x += fm.horizontalAdvance(before);
  const double mw = fm.horizontalAdvance(marked);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(c_.accent(), 18));
  // Painted before the marked letters so that they lie on top of it; it reaches one pixel past
  // them on both sides.
  p.drawRoundedRect(QRectF(x - 1, 1, mw + 2, height() - 2), 4, 4);
  p.setPen(c_.accentText());
  p.drawText(QPointF(x, baseline), marked);
  x += mw;
  p.setPen(c_.text());
  p.drawText(QPointF(x, baseline), after);
}

// ---- box -------------------------------------------------------------------------------------------

TxCheckBox::TxCheckBox(const LuxColors& c, const QString& text, Handlers handlers, QWidget* parent)
    : QWidget(parent), c_(c), h_(std::move(handlers)), field_(new TxField(c)) {
  setObjectName(QStringLiteral("txBox"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(this);
  // The first 12 are the margin the glow shows in, the other 12 the panel's own padding.
  col->setContentsMargins(int(kGlowRoom) + 12, int(kGlowRoom) + 12, int(kGlowRoom) + 12, int(kGlowRoom) + 12);
  col->setSpacing(10);

  auto* title = new QHBoxLayout;
  title->setSpacing(6);
  title->addWidget(colourLabel(QStringLiteral("🔎"), luxTextFont(14), c.text()));
  QLabel* name = colourLabel(QStringLiteral("TxID চেক বাক্স"), luxTextFont(14.5, 800), c.text());
  name->setObjectName(QStringLiteral("txBoxTitle"));
  title->addWidget(name);
  title->addStretch(1);
  title->addWidget(
      audioLabel(QStringLiteral("কয়েক অক্ষর লিখলেই মিলে যাবে"), luxTextFont(11), c.textMuted(), true), 1);
  col->addLayout(title);

  field_->addAction(iconOf(QStringLiteral("receipt_long"), c.accentText(), 20), QLineEdit::LeadingPosition);
  clear_ = field_->addAction(iconOf(QStringLiteral("close"), c.textMuted(), 18), QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("txClear"));
  // Set before the signals are connected, so the starting text reaches no handler; syncClear() is
  // called by hand further down for the same reason.
  field_->setText(text);
  col->addWidget(field_);
  // clear() does not emit textEdited, so the owner learns of it through `cleared` instead.
  connect(clear_, &QAction::triggered, this, [this]() {
    field_->clear();
    syncClear();
    if (h_.cleared) h_.cleared();
  });
  connect(field_, &QLineEdit::textChanged, this, [this]() { syncClear(); });
  // textEdited comes from the user's own changes and not from setText(), so text set by the
  // program is not reported back as typing.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (h_.edited) h_.edited(t);
  });
  // The panel's frame depends on the field's focus, which only the field is told about.
  field_->installEventFilter(this);
  syncClear();

  extras_ = new QVBoxLayout;
  extras_->setContentsMargins(0, 0, 0, 0);
  extras_->setSpacing(10);
  col->addLayout(extras_);
  // A zero timer, not a posted call: it comes after the frame that shows the box.
  QTimer::singleShot(0, this, [this]() { prepare(); });
}

bool TxCheckBox::focused() const { return field_->hasFocus(); }

// Spaces alone count as empty here, so they do not bring up the clear button.
void TxCheckBox::syncClear() { clear_->setVisible(!field_->text().trimmed().isEmpty()); }

void TxCheckBox::setText(const QString& text) {
  field_->setText(text);
  syncClear();
}

bool TxCheckBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == field_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    // The border and shadow change with focus. The event is only watched: it goes on to the field
    // as usual.
    update();
    if (h_.focusChanged) h_.focusChanged();
  }
  return QWidget::eventFilter(watched, e);
}

// The rows on view, in order: none while the list is hidden, even though `rows_` still holds them,
// and a row already deleted is skipped.
QList<QWidget*> TxCheckBox::rows() const {
  QList<QWidget*> out;
  if (!list_ || list_->isHidden()) return out;
  for (const QPointer<QWidget>& w : rows_)
    if (w) out << w;
  return out;
}

namespace {
// Hidden and deleted where it stands: taking a widget out of the window walks the window's whole
// focus chain, thousands of widgets under a long list, and this runs on every key.
void retireHere(QWidget* w) {
  if (!w) return;
  w->hide();
  w->deleteLater();
}
}  // namespace

// Shows the results for the text now in the field. An empty `exactTx` means no chip, and no
// suggestions means a hidden list; the chip is settled first, so it can stand without a list.
void TxCheckBox::present(const QString& exactTx, const QList<Json>& suggestions) {
  const QString typed = field_->text();
  // The chip is rebuilt only for a different ID, and survives the calls that bring the same one.
  if (exactTx != chipTx_) {
    retireHere(chip_);
    chip_ = nullptr;
    chipCross_ = nullptr;
    chipTx_ = exactTx;
    if (!exactTx.isEmpty()) {
      auto* chip = new ExactChip(c_);
      chip->setObjectName(QStringLiteral("exactChip"));
      auto* l = new QHBoxLayout(chip);
      l->setContentsMargins(12, 4, 6, 4);
      l->setSpacing(6);
      QLabel* t = colourLabel(QStringLiteral("TxID: ") + exactTx, luxTextFont(12.5, 700), Qt::white);
      t->setObjectName(QStringLiteral("exactChipText"));
      l->addWidget(t);
      // Does the same as the clear button in the field, including the call to `cleared`.
      auto* cross = new CrossButton([this]() {
        field_->clear();
        syncClear();
        if (h_.cleared) h_.cleared();
      });
      cross->setObjectName(QStringLiteral("exactChipCross"));
      l->addWidget(cross);
      chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
      // Index 0 keeps the chip above the list, which may already be in this layout.
      extras_->insertWidget(0, chip, 0, Qt::AlignLeft);
      chip_ = chip;
      chipCross_ = cross;
    }
  }
  if (suggestions.isEmpty()) {
    // Hidden with its rows, not deleted: a text that finds nothing is most often a letter too many,
    // and the key that takes it back shows the same rows again.
    if (list_ && !list_->isHidden()) list_->hide();
    return;
  }
  if (!list_) makeList();
  if (list_->isHidden()) list_->show();
  // A row already shown for the same purchase stays (most keys narrow or widen the same rows);
  // only the marked letters follow the text. The rows no longer needed show the new ones; only a
  // longer list makes rows, a shorter one lets the rest go.
  QList<QPointer<QWidget>> rows;
  // Each old row can be claimed once, so two equal purchases get two rows. Say A, B and C are
  // shown and B and D arrive: B keeps its row, D is refilled into A's, and C's goes to `idle_`.
  QList<bool> kept(shown_.size(), false);
  QList<qsizetype> fresh;
  for (const Json& row : suggestions) {
    QWidget* w = nullptr;
    for (qsizetype i = 0; i < shown_.size() && !w; ++i)
      if (!kept[i] && rows_.value(i) && shown_[i] == row) {
        kept[i] = true;
        w = rows_[i];
      }
    if (w) {
      static_cast<SuggestionRow*>(w)->id->setMark(
          highlightRange(static_cast<SuggestionRow*>(w)->id->text(), typed));
    } else {
      // The place this suggestion will have; a null entry is appended below to hold it until a row
      // is found.
      fresh << rows.size();
    }
    rows << w;
  }
  // Rows released just now come before the idle ones, so those already on view are refilled first.
  QList<QPointer<QWidget>> spare;
  for (qsizetype i = 0; i < shown_.size(); ++i)
    if (!kept[i] && rows_.value(i)) spare << rows_.value(i);
  // The exchange empties `idle_` while its rows are handed over; those still unused are put back
  // further down.
  for (const QPointer<QWidget>& w : std::exchange(idle_, {}))
    if (w) spare << w;
  for (const qsizetype at : fresh) {
    if (spare.isEmpty()) {
      // Passing false is enough, since a newly made row always leads to the new layout below,
      // where setFirst() decides.
      rows[at] = suggestionRow(suggestions[at], false);
      continue;
    }
    rows[at] = spare.takeFirst();
    fillRow(rows[at], suggestions[at]);
    if (rows[at]->isHidden()) rows[at]->show();
  }
  // Hidden, not deleted: a key that narrows the list is most often taken back, and the key that
  // widens it again would make them anew.
  for (const QPointer<QWidget>& w : spare) {
    w->hide();
    idle_ << w;
  }
  // Has to come before the return below: when A and B give way to C and D, the same two widgets
  // stay in the same order but show other purchases.
  shown_ = suggestions;
  if (rows == rows_) return;  // the same rows in the same order: nothing to lay out again
  // Taking an item out and deleting it frees only the layout's entry; the row itself stays a child
  // of the frame. Idle rows are not added again.
  auto* l = static_cast<QVBoxLayout*>(list_->layout());
  while (QLayoutItem* item = l->takeAt(0)) delete item;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    static_cast<SuggestionRow*>(rows[i].data())->setFirst(i == 0);
    l->addWidget(rows[i]);
  }
  rows_ = rows;
  update();
}

// Makes the empty frame, hidden until present() has something for it. The three lists are emptied
// together because they describe the rows inside this frame.
void TxCheckBox::makeList() {
  auto* frame = new LuxTintBox(c_.isDark ? argb(0xFF151726) : QColor(Qt::white), c_.border2(), 12);
  frame->setAttribute(Qt::WA_TranslucentBackground);
  frame->setObjectName(QStringLiteral("suggestions"));
  auto* l = new QVBoxLayout(frame);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(0);
  frame->hide();
  extras_->addWidget(frame);
  list_ = frame;
  shown_.clear();
  rows_.clear();
  idle_.clear();
}

void TxCheckBox::prepare() {
  // Results that arrive before the timer have already made the list.
  if (list_) return;
  makeList();
  // Rows that show no purchase: the first suggestions take them as rows no longer needed.
  auto* l = static_cast<QVBoxLayout*>(list_->layout());
  // The null entries in `shown_` keep it in step with `rows_` and equal no purchase object, so
  // every one of these rows counts as spare. If two suggestions come first, two rows are filled
  // and the rest go to `idle_`.
  for (int i = 0; i < kMaxSuggestions; ++i) {
    QWidget* row = suggestionRow(Json::object(), i == 0);
    l->addWidget(row);
    rows_ << row;
    shown_ << Json();
  }
}

// Builds the parts empty and leaves the content to fillRow(), so a new row and a reused one are
// filled by the same code. The status pill alone needs its status when it is made.
QWidget* TxCheckBox::suggestionRow(const Json& row, bool first) {
  const QColor line = c_.isDark ? withAlphaPct(Qt::white, 8) : withAlphaPct(argb(0xFF141228), 8);
  auto* r = new SuggestionRow(line, first, [this](const Json& picked) {
    if (h_.picked) h_.picked(picked);
  });
  auto* l = new QHBoxLayout(r);
  l->setContentsMargins(12, 8, 12, 8);
  l->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  r->id = new TxHighlight(c_, QString(), std::nullopt);
  left->addWidget(r->id);
  r->sub = audioLabel(QString(), luxTextFont(11.5), c_.textMuted(), true);
  r->sub->setObjectName(QStringLiteral("suggestionSub"));
  left->addWidget(r->sub);
  l->addLayout(left, 1);
  r->price = colourLabel(QString(), luxTextFont(13, 800), c_.text());
  r->price->setObjectName(QStringLiteral("suggestionPrice"));
  l->addWidget(r->price);
  r->pill = _statusPill(c_, statusOf(row), true);
  l->addWidget(r->pill);
  fillRow(r, row);
  return r;
}

// `w` has to be a SuggestionRow, as the cast is not checked. Every part that depends on the
// purchase is written, so nothing of the one shown before remains.
void TxCheckBox::fillRow(QWidget* w, const Json& purchase) {
  auto* r = static_cast<SuggestionRow*>(w);
  const QString tx = textAt(purchase, "txid");
  r->setRow(purchase);
  r->setProperty("txid", tx);
  r->setProperty("status", statusOf(purchase));
  // The mark is worked out from the field's current text, the same text present() uses for the
  // rows it keeps.
  r->id->setText(tx, highlightRange(tx, field_->text()));
  setElidedText(r->sub,
                textAt(purchase, "buyer_name") + QStringLiteral(" · ") + textAt(purchase, "story_title"));
  r->price->setText(priceText(json::at(purchase, "price_paid")));
  _restatus(r->pill, c_, statusOf(purchase));
}

void TxCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The panel is smaller than the widget by kGlowRoom on each side, which is where the shadow can
  // be seen.
  const QRectF box = QRectF(rect()).adjusted(kGlowRoom, kGlowRoom, -kGlowRoom, -kGlowRoom);
  const bool on = focused();
  paintBoxShadows(p, box, 20, tight(on ? c_.glow() : c_.softShadow()));
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, withAlphaPct(c_.accent(), c_.isDark ? 18 : 10));
  // Ends in the fill of the centre's glass cards around it.
  fill.setColorAt(1, c_.glass());
  QPainterPath shape;
  shape.addRoundedRect(box, 20, 20);
  p.fillPath(shape, fill);
  const double w = on ? 1.5 : 1.0;
  p.setPen(QPen(withAlphaPct(c_.accent(), on ? 70 : 35), w));
  p.setBrush(Qt::NoBrush);
  // Moved in by half the line's width, 0.75 with focus and 0.5 without, so the thicker line grows
  // inward and the outer edge stays put.
  p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), 20, 20);
}

}  // namespace purchase_check
