/*
 * Builds the shared pieces of the audiobook studio's pages: text fields, switch rows, form frames,
 * section cards, status chips and a sheet for choosing a story. The builders return widgets
 * without a parent, so the caller has to place them. The sheet runs as a cycle: each search
 * refills one list of JSON rows, and row widgets are then made from that list in steps as it
 * scrolls. A tap closes the sheet with the chosen row as JSON text, which the awaiting coroutine
 * parses back into an object.
 */
#include "screens/audio_studio/audio_studio_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/sheet_surface.h"
#include "core/ui/editor_text.h"
#include "core/ui/flat_switch.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "services/audiobook_api.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_status_chip.h"
#include "core/ui/toast.h"

namespace abstudio {

// A status outside these three is shown as it came, so a new server value stays visible instead of
// turning blank.
QString _statusLabel(const QString& status) {
  if (status == QLatin1String("draft")) return QStringLiteral("খসড়া");
  if (status == QLatin1String("published")) return QStringLiteral("প্রকাশিত");
  if (status == QLatin1String("hidden")) return QStringLiteral("লুকানো");
  return status;
}

// Draft has no case of its own: it shares the accent colour with any unknown status.
QColor _statusColor(const LuxColors& c, const QString& status) {
  if (status == QLatin1String("published")) return c.green();
  if (status == QLatin1String("hidden")) return c.textMuted();
  return c.accent();
}

void _toast(const QWidget* context, const QString& text) {
  pages::_toast(context, text, {.whileOpen = false, .waitTurn = true});
}

StudioTintChip* _chip(const QString& text, const QColor& colour) {
  auto* chip = new StudioTintChip(colour, 13, 35, nullptr, text, colour, 11);
  chip->label()->setFont(luxTextFont(11, 800));
  chip->layout()->setContentsMargins(9, 3, 9, 3);
  chip->setObjectName(QStringLiteral("abChip"));
  return chip;
}

StudioTintChip* _statusChip(const LuxColors& c, const QString& status) {
  return _chip(_statusLabel(status), _statusColor(c, status));
}

// ---- field ------------------------------------------------------------------------------------

StudioField::StudioField(const LuxColors& c, const QString& label, InputOptions o, QWidget* parent)
    : QWidget(parent), fill_(c.surface2()) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  label_ = colourLabel(label, luxTextFont(12, 600), c.textMuted(), true);
  label_->setObjectName(QStringLiteral("fieldLabel"));
  // A hidden label takes no room in the column, so a field without a label starts directly with
  // its box.
  label_->setVisible(!label.isEmpty());
  col->addWidget(label_);
  box_ = new QWidget;
  box_->setObjectName(QStringLiteral("fieldBox"));
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(14, o.lines > 1 ? 8 : 4, 12, o.lines > 1 ? 8 : 4);
  row->setSpacing(8);
  if (!o.prefixIcon.isEmpty()) {
    prefixIcon_ = new Icon(o.prefixIcon, 19, c.textMuted());
    row->addWidget(prefixIcon_, 0, Qt::AlignVCenter);
  }
  if (!o.prefix.isEmpty()) {
    prefix_ = colourLabel(o.prefix, luxTextFont(14, 700), c.textSoft());
    row->addWidget(prefix_);
  }
  // Exactly one of the two editors is made, and the other methods choose their branch by testing
  // which pointer is set. A field therefore cannot change between one line and several after
  // construction.
  if (o.lines > 1) {
    area_ = new QPlainTextEdit;
    area_->setObjectName(QStringLiteral("fieldArea"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setFont(luxTextFont(14));
    area_->setPlaceholderText(o.hint);
    // Tab moves to the next field, as it does in the single-line editor, instead of typing a tab
    // character.
    area_->setTabChangesFocus(true);
    const int lineH = QFontMetrics(area_->font()).lineSpacing();
    // The height is fixed from the font's line spacing, so longer text scrolls inside the field.
    // With a spacing of 20 pixels, four lines give 4 × 20 + 12 = 92 pixels.
    area_->setFixedHeight(lineH * o.lines + 12);
    row->addWidget(area_, 1);
  } else {
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("fieldEdit"));
    edit_->setFrame(false);
    edit_->setFont(luxTextFont(14));
    edit_->setPlaceholderText(o.hint);
    edit_->setMinimumHeight(40);
    row->addWidget(edit_, 1);
  }
  col->addWidget(box_);
  // Comes last because it styles whichever editor was made above and reads label_ without a null
  // check.
  setColors(c);
}

// Recolours an existing field in place, so its text and cursor survive a change of colours. The
// prefix icon and prefix text are optional, hence their checks; the label and one editor always
// exist.
void StudioField::setColors(const LuxColors& c) {
  fill_ = c.surface2();
  label_->setStyleSheet(colourRule(c.textMuted()));
  if (prefixIcon_) prefixIcon_->setColor(c.textMuted());
  if (prefix_) prefix_->setStyleSheet(colourRule(c.textSoft()));
  // The selection colour is written as HexArgb because the plain name() would drop its alpha and
  // paint the selection solid.
  const QString css =
      QStringLiteral("background:transparent;border:none;color:%1;selection-background-color:%2;")
          .arg(c.text().name(), withAlphaPct(c.accent(), 40).name(QColor::HexArgb));
  QPalette pal;
  // The style rule above names only the text and selection colours, so the placeholder's colour
  // goes through the palette.
  pal.setColor(QPalette::PlaceholderText, c.textMuted());
  pal.setColor(QPalette::Text, c.text());
  if (area_) {
    // The text rule is limited to QPlainTextEdit by its selector, and the scroll bar rules follow
    // it in the same sheet, since a second setStyleSheet call would replace the first.
    area_->setStyleSheet(QStringLiteral("QPlainTextEdit{%1}").arg(css) + luxScrollBarCss(c));
    area_->setPalette(pal);
  } else {
    edit_->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(css));
    edit_->setPalette(pal);
  }
  // fill_ is painted by this widget itself, so no child's restyling would bring the new fill to
  // the screen.
  update();
}

QString StudioField::text() const { return edit_ ? edit_->text() : editorText(area_); }

void StudioField::setText(const QString& text) {
  // Setting the same text again would move the cursor and drop the undo history, so an unchanged
  // value leaves the editor alone.
  if (text == this->text()) return;
  if (edit_)
    edit_->setText(text);
  else
    area_->setPlainText(text);
}

// Puts one widget at the right end of the box. Passing the current widget again does nothing,
// another one replaces it, and null only removes it. The layout makes the box the new widget's
// parent.
void StudioField::setTrailing(QWidget* w) {
  if (trailing_ == w) return;
  if (trailing_) retireWidget(trailing_);
  trailing_ = w;
  // The cast relies on the constructor having given box_ a QHBoxLayout.
  if (w) static_cast<QHBoxLayout*>(box_->layout())->addWidget(w, 0, Qt::AlignVCenter);
}

void StudioField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  // box_ is a direct child, so its geometry is already in this widget's coordinates. Only the box
  // gets the rounded fill, which shows through the transparent editor; the label above stays
  // outside it.
  p.drawRoundedRect(QRectF(box_->geometry()), 14, 14);
}

StudioField* _input(const LuxColors& c, const QString& label, InputOptions options) {
  return new StudioField(c, label, std::move(options));
}

// ---- switch -----------------------------------------------------------------------------------

QWidget* _switchRow(const LuxColors& c, std::function<void(bool)> onChange, const QString& title, bool value,
                    const QString& sub) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("switchRow"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* t = colourLabel(title, luxTextFont(14, 700), c.text(), true);
  t->setObjectName(QStringLiteral("switchTitle"));
  texts->addWidget(t);
  if (!sub.isEmpty()) {
    QLabel* s = colourLabel(sub, luxTextFont(12), c.textMuted(), true);
    s->setObjectName(QStringLiteral("switchSub"));
    texts->addWidget(s);
  }
  row->addLayout(texts, 1);
  auto* sw = new FlatSwitch(
      SwitchLook{.on = c.accent(), .off = c.border2(), .inset = {1, 2, 1, 2}, .size = {44, 26}});
  // Set before the signal is connected, so showing the initial value does not call onChange.
  sw->setChecked(value);
  sw->setObjectName(QStringLiteral("switch"));
  // The visible title is a separate label, so the switch needs the name itself for screen readers.
  sw->setAccessibleName(title);
  // The row is the context object, so the connection ends with it. The lambda holds its own copy
  // of onChange, which may be empty.
  QObject::connect(sw, &QAbstractButton::toggled, w, [onChange](bool on) {
    if (onChange) onChange(on);
  });
  row->addWidget(sw, 0, Qt::AlignVCenter);
  return w;
}

// Returns the page with its column and a top bar holding the back button. The bar is not in the
// column yet: the caller must add f.bar to f.col, normally before the content, or the bar and its
// button never become part of the page.
FormFrame _formFrame(const LuxColors& c, QWidget* owner) {
  FormFrame f;
  f.page = new QWidget;
  f.col = new QVBoxLayout(f.page);
  f.col->setContentsMargins(0, 0, 0, 0);
  f.col->setSpacing(0);
  f.bar = new QHBoxLayout;
  f.bar->setContentsMargins(12, 8, 16, 6);
  f.bar->setSpacing(10);
  f.bar->addWidget(luxBackButton(c, owner, QStringLiteral("arrow_back")));
  return f;
}

QScrollArea* _formScroll(const LuxColors& c) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") + luxScrollBarCss(c));
  // The viewport paints no background of its own, so whatever lies behind the form shows through.
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

QWidget* _section(const LuxColors& c, const QString& emoji, const QString& title, QWidget* content) {
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(colourLabel(emoji, luxTextFont(18), c.text()));
  QLabel* t = colourLabel(title, luxSerif(c.text(), 16, {.weight = 800}).font(), c.text(), true);
  t->setObjectName(QStringLiteral("sectionTitle"));
  head->addWidget(t, 1);
  col->addLayout(head);
  col->addWidget(content);
  LuxGlassOptions o;
  o.padding = QMargins(14, 14, 14, 14);
  // The bottom margin of 14 is the gap between stacked sections, so callers need no spacing of
  // their own.
  o.margin = QMargins(0, 0, 0, 14);
  o.radius = 22;
  o.shadow = true;
  auto* card = new LuxGlass(c, inner, o);
  card->setObjectName(QStringLiteral("section"));
  card->setAccessibleName(title);
  return card;
}

QString bookPriceLabel(const Json& row) {
  // Only this exact pricing type shows a price. Any other value reads as free, whatever book_price
  // holds.
  if (asText(json::at(row, "pricing_type")) == QStringLiteral("পেইড"))
    return QStringLiteral("৳") + luxBn(wholeNumberOf(json::at(row, "book_price")));
  return QStringLiteral("ফ্রি");
}

// ---- story picker -----------------------------------------------------------------------------

namespace {
// A tappable row of the picker.
class PickerRow : public LuxInk {
 public:
  explicit PickerRow(std::function<void()> onTap) {
    setTap(std::move(onTap));
    setObjectName(QStringLiteral("storyRow"));
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    return path;
  }
};
}  // namespace

StoryPicker::StoryPicker(const LuxColors& c, bool onlyWithoutAudio, const QString& title, QWidget* parent)
    : QWidget(parent), c_(c), onlyWithoutAudio_(onlyWithoutAudio) {
  setObjectName(QStringLiteral("StoryPicker"));
  // The sheet's share of the height lives in this dynamic property, and share() reads it back from
  // here. It is set directly because the picker has no overlay host to lay out yet.
  setProperty("sheetFraction", kOpenShare);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(16, 6, 16, 12);
  lay->setSpacing(10);
  handle_ = luxSheetHandle(c_);
  lay->addWidget(handle_);
  QLabel* t = colourLabel(title, luxSerif(c_.text(), 18, {.weight = 800}).font(), c_.text(), true);
  t->setObjectName(QStringLiteral("pickerTitle"));
  lay->addWidget(t);
  search_ = _input(c_, QStringLiteral("বইয়ের নাম বা লেখক"), {.prefixIcon = QStringLiteral("search")});
  search_->edit()->setAccessibleName(QStringLiteral("বইয়ের নাম বা লেখক"));
  search_->setObjectName(QStringLiteral("storySearch"));
  lay->addWidget(search_);
  // No pause: every keystroke searches, and the counter keeps only the newest reply.
  connect(search_->edit(), &QLineEdit::textChanged, this, [this]() { _search(); });
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") + luxScrollBarCss(c_));
  QPalette pal = scroll_->viewport()->palette();
  pal.setColor(QPalette::Window, c_.surface());
  // The viewport and the body both fill themselves with the sheet's surface colour, so the list
  // area is opaque.
  scroll_->viewport()->setPalette(pal);
  scroll_->viewport()->setAutoFillBackground(true);
  body_ = new QWidget;
  body_->setPalette(pal);
  body_->setAutoFillBackground(true);
  bodyLay_ = new QVBoxLayout(body_);
  bodyLay_->setContentsMargins(0, 0, 0, 0);
  bodyLay_->setSpacing(4);
  scroll_->setWidget(body_);
  lay->addWidget(scroll_, 1);
  // The sheet grows to nearly the whole height once its list is scrolled, and rows are made as
  // the list nears its end.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    // Scrolling back to the top does not shrink the sheet again. The check on share() keeps later
    // scroll steps from asking for another layout.
    if (v > 0 && share() < kFullShare) setShare(kFullShare);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // With a maximum of 1000, a value of 701 leaves 299 pixels and brings more rows, while 700
    // does not yet. Once each entry of rows_ has its widget, nothing more is added.
    if (bar->maximum() - v < 300 && madeRows() < rows_.size()) addRows();
  });
  rebuild();
  // The first load uses the empty query, so the list fills without waiting for typing.
  _search();
}

double StoryPicker::share() const { return property("sheetFraction").toDouble(); }

// Keeps the share between the open and full heights, so callers such as the drag may pass values
// beyond them. Without a host the value is only stored.
void StoryPicker::setShare(double share) {
  setProperty("sheetFraction", std::clamp(share, kOpenShare, kFullShare));
  if (OverlayHost* host = OverlayHost::of(this)) host->relayout();
}

// The sheet's top, above the search field, drags it between its open and its full height.
void StoryPicker::mousePressEvent(QMouseEvent* event) {
  // Other buttons, and presses level with the search field or lower, go to the base class and
  // start no drag.
  if (event->button() != Qt::LeftButton || event->position().y() >= search_->y()) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Global coordinates are used because the sheet's own top edge moves during the drag, which
  // would shift local ones.
  dragStartY_ = event->globalPosition().y();
  dragStartShare_ = share();
  event->accept();
}

void StoryPicker::mouseMoveEvent(QMouseEvent* event) {
  // dragStartY_ holds a value only between an accepted press and its release, so it doubles as the
  // mark of a running drag.
  if (!dragStartY_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const OverlayHost* host = OverlayHost::of(this);
  // Falls back to the picker's own height without a host, and the lower bound of 1 prevents a
  // division by zero.
  const double full = std::max(1, host ? host->height() : height());
  // Moving up makes y smaller and the share larger: 80 pixels up in a host 800 high adds 0.1. It
  // is measured from the drag's start each time, so clamped or rounded steps do not add up.
  setShare(dragStartShare_ - (event->globalPosition().y() - *dragStartY_) / full);
  event->accept();
}

void StoryPicker::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragStartY_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  dragStartY_.reset();
  event->accept();
}

QLineEdit* StoryPicker::searchEdit() const { return search_->edit(); }

// Reloads the list for the current search text. Several calls can be waiting at once, as each
// change of the text starts one; the guard lets only the latest go on after its wait.
QCoro::Task<> StoryPicker::_search() {
  const PageGuard guard = PageGuard::newLoad(this, seq_);
  loading_ = true;
  rebuild();
  Json params = Json::object();
  params["q"] = json::of(search_->edit()->text().trimmed());
  const ApiReply reply = co_await AudiobookApi::admin(QStringLiteral("stories"), params);
  // Must stay ahead of any member access after the wait. An outdated reply leaves here without
  // clearing loading_, so the spinner stays until the newest reply comes.
  if (!guard) co_return;
  loading_ = false;
  rows_.clear();
  // A failure lists nothing and says nothing.
  for (const Json& s : asList(reply["stories"])) {
    if (!s.is_object()) continue;
    // A non-zero ab_id marks a story that already has an audiobook, which this mode leaves out.
    if (onlyWithoutAudio_ && wholeNumberOf(json::at(s, "ab_id")) != 0) continue;
    rows_ << s;
  }
  rebuild();
}

// The row travels through the overlay's result as JSON text; pickStory accepts only a string and
// parses it back.
void StoryPicker::pick(const Json& row) { OverlayHost::close(this, QString::fromUtf8(json::dump(row))); }

void StoryPicker::rebuild() {
  clearLayout(bodyLay_);
  // These pointers refer to the widgets just cleared from the layout, so the list has to be
  // emptied with it.
  rowWidgets_.clear();
  if (loading_) {
    auto* spin = new BusyArc(c_.accent(), 3, 30);
    spin->setObjectName(QStringLiteral("pickerLoading"));
    bodyLay_->addSpacing(24);
    bodyLay_->addWidget(spin, 0, Qt::AlignHCenter);
    bodyLay_->addStretch(1);
    return;
  }
  addRows();
}

void StoryPicker::addRows() {
  // The stretch at the end goes before more rows come.
  if (QLayoutItem* last = bodyLay_->count() ? bodyLay_->itemAt(bodyLay_->count() - 1) : nullptr;
      last && last->spacerItem())
    delete bodyLay_->takeAt(bodyLay_->count() - 1);
  // Takes the next step of rows, or what is left. If the step were 20, then 45 rows would come as
  // 20, 20 and 5.
  const int end = std::min<int>(int(rows_.size()), madeRows() + kRowsPerStep);
  for (int i = madeRows(); i < end; ++i) {
    QWidget* w = row(rows_[i]);
    bodyLay_->addWidget(w);
    rowWidgets_ << w;
  }
  // Keeps a short list at the top instead of spreading its rows over the height. It is added even
  // when there are no rows.
  bodyLay_->addStretch(1);
}

QWidget* StoryPicker::row(const Json& story) {
  // The lambda holds its own copy of the story, so a tap does not depend on rows_, which a later
  // search replaces.
  auto* w = new PickerRow([this, story]() { pick(story); });
  auto* rl = new QHBoxLayout(w);
  rl->setContentsMargins(6, 6, 6, 6);
  rl->setSpacing(12);
  rl->addWidget(new LuxCover(story, {.width = 36,
                                     .height = 52,
                                     .radius = 6,
                                     .cacheWidth = 120,
                                     .shadow = false,
                                     .coverUrl = asText(json::at(story, "cover_url"))}));
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  // One line, cut with an ellipsis.
  auto* title = new ElidedLine(asText(json::at(story, "story_title")), luxTextFont(14, 700), c_.text());
  title->setObjectName(QStringLiteral("storyTitle"));
  title->setMinimumWidth(40);
  // With the Ignored policy a long title cannot widen the row and push the mark or chip at its end
  // out of view.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(title);
  QLabel* sub =
      colourLabel(asText(json::at(story, "author_name")) + QStringLiteral(" · ") + bookPriceLabel(story),
                  luxTextFont(12), c_.textMuted());
  sub->setObjectName(QStringLiteral("storySub"));
  sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(sub);
  rl->addLayout(col, 1);
  // Stories without an audiobook get the add mark, the others the status of the one they have.
  // When onlyWithoutAudio_ is set, the search has already dropped the latter.
  if (wholeNumberOf(json::at(story, "ab_id")) < 1) {
    auto* add = new Icon(QStringLiteral("add_circle"), 22, c_.accent());
    add->setObjectName(QStringLiteral("addMark"));
    rl->addWidget(add);
  } else {
    rl->addWidget(_statusChip(c_, asText(json::at(story, "ab_status"))));
  }
  return w;
}

void StoryPicker::paintEvent(QPaintEvent*) { paintSheetFace(this, c_.surface(), 26); }

// Opens the picker and resumes when it closes. The result is the chosen row, or nullopt when
// nothing was chosen. The reference parameters are used only before the wait, since the caller's
// objects may be gone when the coroutine resumes.
QCoro::Task<std::optional<Json>> pickStory(const QWidget* context, const LuxColors& c, bool onlyWithoutAudio,
                                           const QString& title) {
  auto* sheet = new StoryPicker(c, onlyWithoutAudio, title);
  const QVariant result = co_await showSheet(context, sheet);
  // A sheet closed without a pick does not deliver a row's string, so the result's type tells the
  // two cases apart.
  if (result.typeId() != QMetaType::QString) co_return std::nullopt;
  std::optional<Json> row = json::parse(result.toString().toUtf8());
  if (!row || !row->is_object()) co_return std::nullopt;
  co_return row;
}

}  // namespace abstudio
