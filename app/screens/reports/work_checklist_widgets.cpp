/*
 * Lays out and paints the form's controls and passes the user's edits to the callbacks given at
 * construction. The yes / no control keeps one answer and shows it on two chips; the text field
 * wraps a line editor or a plain text editor and works out its own height from the wrapped text;
 * the section calls its child factory on first opening. Changes made in code through setValue or
 * setOpen stay silent, while a tap, typing or a click on a header is reported. The colour helpers
 * at the top give the fields, chips and selector the same outline in each theme.
 */
#include "work_checklist_widgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ui/editor_text.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/wrapped_lines.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"

namespace {

constexpr quint32 kChecklistGold = 0xFFD4AF37;
constexpr double kChecklistFieldText = 14;
// Field geometry in pixels, used by sizeHint, shownLines, resizeEvent and paintEvent alike, so a
// change here moves all of them together. One line is 5 + 16 + line height + 4 + 6 high: a line
// height of 17 gives 48.
constexpr int kChecklistPadX = 12;
constexpr int kChecklistPadTop = 5;
constexpr int kChecklistLabelH = 16;
constexpr int kChecklistPadBottom = 6;

// The leading byte is the alpha, so the card beneath shows through: 0x0F of 255 is about 6 % white
// on dark, 0x09 about 4 % black on light.
QColor checklistFieldFill(const AppColors& c) { return c.isDark ? argb(0x0FFFFFFF) : argb(0x09000000); }
QColor checklistOutline(const AppColors& c) { return c.isDark ? argb(0x2EFFFFFF) : argb(0x24000000); }

}  // namespace

// ---- yes / no ----

ChecklistTriChip::ChecklistTriChip(const QString& text, const QColor& colour, const AppColors& c,
                                   QWidget* parent)
    : QAbstractButton(parent), colour_(colour), colors_(c) {
  setText(text);
  setFont(fonts::textPx(12.5, 700));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(30);
}

// Selection is a flag of its own, not the button's checked state, so a click by itself changes
// nothing here; _Tri sets both chips together.
void ChecklistTriChip::setSelected(bool selected) {
  selected_ = selected;
  update();
}

QColor ChecklistTriChip::shownTextColour() const { return selected_ ? colour_ : colors_.textMuted(); }

// The text's width rounded up plus 12 on each side: 40.2 gives 41 + 24 = 65. Rounding down could
// clip the last glyph.
QSize ChecklistTriChip::sizeHint() const {
  return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 24, 30};
}

void ChecklistTriChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel of inset puts the 1 px outline on pixel centres; at the bare edge its outer half
  // would be cut off.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(selected_ ? withAlphaPct(colour_, 55) : checklistOutline(colors_), 1));
  p.setBrush(selected_ ? withAlphaPct(colour_, 18) : QColor(Qt::transparent));
  // A radius of half the height makes the ends full half circles.
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  p.setPen(shownTextColour());
  p.drawText(rect(), Qt::AlignCenter, text());
}

_Tri::_Tri(const AppColors& c, const QString& label, std::optional<bool> value, bool editable,
           std::function<void(std::optional<bool>)> onChange, QWidget* parent)
    : QWidget(parent), value_(value), onChange_(std::move(onChange)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(6);
  label_ = colourLabel(label, fonts::textPx(13, 500), c.textMuted(), true);
  row->addWidget(label_, 1);
  yes_ = new ChecklistTriChip(kYes, kYesColour, c);
  yes_->setObjectName(QStringLiteral("triYes"));
  no_ = new ChecklistTriChip(kNo, kNoColour, c);
  no_->setObjectName(QStringLiteral("triNo"));
  row->addWidget(yes_);
  row->addWidget(no_);
  // A disabled button emits no clicked, so a read-only control never reaches tap.
  yes_->setEnabled(editable);
  no_->setEnabled(editable);
  connect(yes_, &QAbstractButton::clicked, this, [this]() { tap(true); });
  connect(no_, &QAbstractButton::clicked, this, [this]() { tap(false); });
  // Through setValue and not tap: the starting answer selects its chip without being reported as a
  // change.
  setValue(value);
}

QString _Tri::label() const { return label_->text(); }

void _Tri::setValue(std::optional<bool> value) {
  value_ = value;
  // An empty optional equals neither true nor false, so no answer leaves both chips unselected,
  // and the two can never be selected at once.
  yes_->setSelected(value_ == true);
  no_->setSelected(value_ == false);
}

// Runs for clicks on either chip. With true stored, the yes chip gives nullopt and the no chip
// gives false; with nothing stored, each chip gives its own value.
void _Tri::tap(bool chipValue) {
  // The selected chip clears the answer.
  const std::optional<bool> next = value_ == chipValue ? std::nullopt : std::optional<bool>(chipValue);
  // Stored before the callback runs, so value() already agrees with what the callback receives.
  setValue(next);
  if (onChange_) onChange_(next);
}

// ---- text field ----

_Txt::_Txt(const AppColors& c, const QString& label, const QString& value, bool editable, int lines,
           const QString& suffix, std::function<void(const QString&)> onChange, QWidget* parent)
    : QWidget(parent),
      colors_(c),
      label_(label),
      suffix_(suffix),
      lines_(std::max(1, lines)),
      editable_(editable),
      onChange_(std::move(onChange)) {
  // The layout may stretch the width only; the height belongs to fitHeight and resizeEvent.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const QString ink = c.text().name(QColor::HexArgb);
  // A field that cannot be changed still shows its value plainly.
  const QString off = withAlphaPct(c.text(), 80).name(QColor::HexArgb);
  // lines_ is at least 1, so a count of zero or less also gives the one-line editor.
  if (lines_ < 2) {
    line_ = new QLineEdit(value, this);
    line_->setFrame(false);
    line_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:0;color:%1}"
                                        "QLineEdit:disabled{color:%2}")
                             .arg(ink, off));
    // Shows the start of a value too long for the field instead of its end.
    line_->setCursorPosition(0);
    // textEdited comes from the user's input only, unlike textChanged, which setText would fire
    // too.
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (onChange_) onChange_(t);
    });
    _ctrl = line_;
  } else {
    multi_ = new QPlainTextEdit(this);
    // Must come before the connect below: textChanged would call fitHeight while _ctrl is still
    // null, and would report the initial value as an edit.
    multi_->setPlainText(value);
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field, as in the one-line editor, instead of typing a tab.
    multi_->setTabChangesFocus(true);
    // Without the document's own margin the text lines up with the label, and the height is simply
    // lines times line height.
    multi_->document()->setDocumentMargin(0);
    multi_->setStyleSheet(
        QStringLiteral("QPlainTextEdit{background:transparent;border:none;padding:0;color:%1}"
                       "QPlainTextEdit:disabled{color:%2}")
            .arg(ink, off));
    multi_->viewport()->setAutoFillBackground(false);
    connect(multi_, &QPlainTextEdit::textChanged, this, [this]() {
      // The field grows before the callback runs, so the callback meets the new height.
      fitHeight();
      if (onChange_) onChange_(editorText(multi_));
    });
    _ctrl = multi_;
  }
  // Needed before fitHeight at the end, which measures with the editor's font.
  _ctrl->setFont(fonts::textPx(kChecklistFieldText, 500));
  _ctrl->installEventFilter(this);
  _ctrl->setEnabled(editable);
  if (!suffix_.isEmpty()) {
    unit_ = colourLabel(suffix_, fonts::textPx(12.5, 500), c.textMuted());
    unit_->setParent(this);
  }
  // Last, because the measuring reads _ctrl and takes the unit's width off the wrap width.
  fitHeight();
}

QString _Txt::text() const { return line_ ? line_->text() : editorText(multi_); }

QWidget* _Txt::editor() const { return _ctrl; }

// Rounded up to a whole number, so the int conversions in the callers lose nothing.
double _Txt::lineHeight() const { return std::ceil(QFontMetricsF(_ctrl->font()).lineSpacing()); }

// Counts wrapped lines at the width resizeEvent gives the editor, less 4 px, so a line breaks
// slightly early rather than late. A 200 px field with a 30 px unit has 200 - 24 - 30 - 6 = 140
// for the editor and counts at 136. The result stays within 1 and lines_: seven wrapped lines in a
// field of four show four.
int _Txt::shownLines() const {
  if (!multi_) return 1;
  const double w =
      unit_ ? width() - 2 * kChecklistPadX - unit_->sizeHint().width() - 6 : width() - 2 * kChecklistPadX;
  return std::clamp(wrappedLineCount(editorText(multi_), multi_->font(), w - 4, 10), 1, lines_);
}

// The height follows the field's present width, not the 200 in the hint, so it can change after
// each resize.
QSize _Txt::sizeHint() const {
  return {200,
          kChecklistPadTop + kChecklistLabelH + int(lineHeight()) * shownLines() + 4 + kChecklistPadBottom};
}

QSize _Txt::minimumSizeHint() const { return {80, sizeHint().height()}; }

void _Txt::fitHeight() {
  const int h = sizeHint().height();
  if (h != height()) {
    setFixedHeight(h);
    updateGeometry();
  }
  // Called by hand because an unchanged height brings no resize event, yet the editor and unit
  // still need placing. The null is fine: the override ignores its argument.
  resizeEvent(nullptr);
}

// Places from the right edge inwards. At width 200 with a 30 px unit, right starts at 188, the
// unit sits at 158, right becomes 152 and the editor spans 12 to 152.
void _Txt::resizeEvent(QResizeEvent*) {
  int right = width() - kChecklistPadX;
  const int editH = int(lineHeight()) * shownLines() + 4;
  const int top = kChecklistPadTop + kChecklistLabelH;
  if (unit_) {
    const int uw = unit_->sizeHint().width();
    unit_->setGeometry(right - uw, top, uw, int(lineHeight()) + 4);
    right -= uw + 6;
  }
  _ctrl->setGeometry(kChecklistPadX, top, std::max(10, right - kChecklistPadX), editH);
  // The wrap depends on the width: a field made narrow first grows once it has its width.
  if (multi_ && height() != sizeHint().height()) {
    // This can bring another resize event; it settles because the wanted height depends on width
    // and text, not on the height.
    setFixedHeight(sizeHint().height());
    updateGeometry();
  }
}

// The editor has the focus but this widget paints the outline and label, so it must repaint when
// the focus moves. The event itself goes on to the editor.
bool _Txt::eventFilter(QObject* o, QEvent* e) {
  if (o == _ctrl && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(o, e);
}

void _Txt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = _ctrl->hasFocus();
  const QColor gold = argb(kChecklistGold);
  const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  p.setPen(QPen(focused ? gold : checklistOutline(colors_), focused ? 1.6 : 1));
  p.setBrush(checklistFieldFill(colors_));
  p.drawRoundedRect(r, 10, 10);
  p.setFont(fonts::textPx(11.5, 500));
  p.setPen(focused ? gold : colors_.textMuted());
  const QRectF labelBox(kChecklistPadX, kChecklistPadTop, width() - 2 * kChecklistPadX, kChecklistLabelH);
  p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(p.font()).elidedText(label_, Qt::ElideRight, labelBox.width()));
}

// ---- section card ----

namespace {

// The section's header row: its title and an arrow.
class ChecklistSectionHeader : public QAbstractButton {
 public:
  ChecklistSectionHeader(const QString& title, const AppColors& c) : colors_(c) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(fonts::textPx(15, 700));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  void setOpen(bool open) {
    open_ = open;
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  // The title wraps in w - 60: 16 at the left and 44 for the arrow, the same box paintEvent uses.
  // One 20 px line gives 48, raised to 52; two give 68.
  int heightForWidth(int w) const override {
    const QRectF box = QFontMetricsF(font()).boundingRect(QRectF(0, 0, std::max(40, w - 60), 1000),
                                                          Qt::TextWordWrap, text());
    return std::max(52, int(std::ceil(box.height())) + 28);
  }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    p.setPen(colors_.gold());
    p.drawText(QRectF(16, 0, width() - 60, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               text());
    drawIcon(p, QRectF(width() - 44, (height() - 28) / 2.0, 28, 28),
             open_ ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
             colors_.gold(), 26);
  }

 private:
  AppColors colors_;
  bool open_ = false;
};

}  // namespace

ChecklistSection::ChecklistSection(const AppColors& c, const QString& title, bool open,
                                   std::function<QList<QWidget*>()> children, QWidget* parent)
    : QWidget(parent), colors_(c), title_(title), children_(std::move(children)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* header = new ChecklistSectionHeader(title, c);
  header->setObjectName(QStringLiteral("sectionHeader"));
  header_ = header;
  col->addWidget(header_);
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("sectionBody"));
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(12, 0, 12, 14);
  bodyLayout_->setSpacing(10);
  col->addWidget(body_);
  connect(header_, &QAbstractButton::clicked, this, [this]() {
    // Flipped before the signal, so a listener that calls isOpen sees the new state.
    setOpen(!open_);
    emit toggled(open_);
  });
  // Last, since it uses the header, body and body layout. It emits nothing, so a section made open
  // does not announce a toggle.
  setOpen(open);
}

void ChecklistSection::setOpen(bool open) {
  open_ = open;
  // The cast holds because the constructor alone sets header_, to exactly this type.
  static_cast<ChecklistSectionHeader*>(header_)->setOpen(open);
  if (open && !built_) {
    // Closing only hides the body, so the children and the text typed in them survive. The flag is
    // set before the factory runs, which keeps a nested call from building twice.
    built_ = true;
    for (QWidget* w : children_()) bodyLayout_->addWidget(w);
  }
  // A parentless card is shown with its parent later; only a hidden body is marked.
  if (!open)
    body_->setVisible(false);
  else if (body_->isHidden())
    body_->setVisible(true);
}

void ChecklistSection::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTintBox(p, rect(), colors_.card(), colors_.border(), 16);
}

// The layout makes the card the parent of each widget in the column; the card itself comes back
// without a parent, for the caller to place.
QWidget* checklistColumnCard(const AppColors& c, const QList<QWidget*>& column) {
  auto* card = new LuxTintBox(c.card(), c.border(), 16);
  card->setObjectName(QStringLiteral("headerCard"));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(16, 14, 16, 12);
  lay->setSpacing(10);
  for (QWidget* w : column) lay->addWidget(w);
  return card;
}

// ---- person selector ----

ChecklistPersonSelector::ChecklistPersonSelector(const QString& shown, const AppColors& c, QWidget* parent)
    : QAbstractButton(parent), colors_(c) {
  setText(shown);
  setFont(fonts::textPx(14, 600));
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(40);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The cut width equals the text box in paintEvent, from 12 to width - 40, just short of the arrow
// at width - 38. The floor of 20 keeps a very narrow box from asking for a negative width.
QString ChecklistPersonSelector::shownText() const {
  return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, std::max(20, width() - 52));
}

void ChecklistPersonSelector::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(underMouse() ? withAlphaPct(argb(kChecklistGold), 70) : checklistOutline(colors_), 1));
  p.setBrush(checklistFieldFill(colors_));
  p.drawRoundedRect(r, 10, 10);
  p.setFont(font());
  p.setPen(colors_.text());
  p.drawText(QRectF(12, 0, width() - 52, height()), Qt::AlignLeft | Qt::AlignVCenter, shownText());
  drawIcon(p, QRectF(width() - 38, (height() - 28) / 2.0, 28, 28), QStringLiteral("arrow_drop_down"),
           colors_.textMuted(), 26);
}

// ---- review date ----

ChecklistDateLine::ChecklistDateLine(const QString& date, bool tappable, const AppColors& c, QWidget* parent)
    : QAbstractButton(parent), date_(date), tappable_(tappable), colors_(c) {
  setFont(fonts::textPx(13.5, 500));
  setMinimumHeight(36);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A viewer's date is shown, not picked.
  setEnabled(tappable);
  if (tappable) setCursor(Qt::PointingHandCursor);
}

void ChecklistDateLine::setDate(const QString& date) {
  date_ = date;
  update();
}

// Measured in the regular weight although the date is painted bold: of the 60 px, 32 lie before
// the label and the rest leaves room for the wider date.
QSize ChecklistDateLine::sizeHint() const {
  const QFontMetricsF fm(font());
  return {int(std::ceil(fm.horizontalAdvance(kLabel + date_))) + 60, 36};
}

void ChecklistDateLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (tappable_ && (underMouse() || isDown())) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(argb(kChecklistGold), 10));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
  drawIcon(p, QRectF(4, (height() - 22) / 2.0, 22, 22), QStringLiteral("calendar_today"), colors_.gold(), 18);
  QFont regular = font();
  p.setFont(regular);
  p.setPen(colors_.textMuted());
  const double x = 32;
  p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, kLabel);
  // Measured with the font the label was drawn in, so the bold date starts right where the label
  // ends.
  const double after = x + QFontMetricsF(regular).horizontalAdvance(kLabel);
  p.setFont(fonts::textPx(13.5, 700));
  p.setPen(colors_.text());
  p.drawText(QRectF(after, 0, std::max(0.0, width() - after), height()), Qt::AlignLeft | Qt::AlignVCenter,
             date_);
}
