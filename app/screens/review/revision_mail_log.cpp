/*
 * Builds the log of reminder mails, with its filter chips, test-mail button and detail sheet, and
 * a second sheet that previews the mail texts. Data arrives through three revisionTimer() calls:
 * the replies are stored in fields and rebuild() then draws the widgets anew from those fields. A
 * change of state therefore means setting the field first and calling rebuild() after it. Because
 * a rebuild removes the widget that was tapped, chips, tabs and the refresh button queue their
 * work until the tap is over. Coroutines check a PageGuard after each awaited reply before they
 * touch members.
 */
#include "screens/review/revision_mail_log.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/anim_driver.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/sheet_drag.h"
#include "screens/review/editor_task_parts.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_eased_choice.h"
#include "widgets/review/rv_time.h"
#include "core/ui/toast.h"

namespace {

// A rounded (or round) box tinted with a colour, an emoji in the middle.
class MlBadge : public QWidget {
 public:
  // `pct` is the opacity of the tint in per cent, and a radius of half the size gives a circle:
  // the hero's badge is 44 wide with radius 22, while the row badges are 40 with radius 12. The
  // emoji and the tint are also set as properties, so they can be read from outside without the
  // private fields.
  MlBadge(const QString& emoji, const QColor& colour, int size, double radius, int pct)
      : emoji_(emoji), colour_(colour), radius_(radius), pct_(pct) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("emoji", emoji);
    setProperty("tint", colour);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colour_, pct_));
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
    p.setPen(rvTabInk(colour_));
    // The emoji scales with the box: a height of 44 gives a font size of 18.48, a height of 40
    // gives 16.8.
    p.setFont(luxTextFont(height() * 0.42));
    p.drawText(rect(), Qt::AlignCenter, emoji_);
  }

 private:
  QString emoji_;
  QColor colour_;
  double radius_;
  int pct_;
};

// A status capsule: the colour at 15 %, its border at 45 %, the text in the colour's ink.
class MlPill : public QWidget {
 public:
  // The size is fixed here from the text's width in the 11/800 font, plus 10 on either side.
  // paintEvent() sets the same font again, so the two must change together or the text no longer
  // fits its capsule.
  MlPill(const QString& text, const QColor& colour) : text_(text), colour_(colour) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("statusPill"));
    setProperty("text", text);
    setProperty("colour", colour);
    const QFontMetrics fm(luxTextFont(11, 800));
    setFixedSize(fm.horizontalAdvance(text) + 20, 22);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that the 1 px border lies wholly inside the widget
    // instead of being cut at its edge. A height of 22 leaves 21, and the radius of 10.5 makes the
    // ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(colour_, 45), 1));
    p.setBrush(withAlphaPct(colour_, 15));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(luxTextFont(11, 800));
    p.setPen(rvTabInk(colour_));
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor colour_;
};

// A filter chip or a sample tab: the chosen one on the accent gradient with white text, the others
// with a hairline border; a change eases over 200 ms from how the one it replaces stood (`wasOn`).
// `fill` stretches it to the width it is given.
class MlChoice : public RvEasedChoice {
 public:
  // `on` and `wasOn` go to the base class for the easing, while the "on" property holds the final
  // state from the start. Without `fill` the chip is exactly as wide as its text plus 32. With it,
  // the text plus 20 is only a minimum and the layout may stretch the tab. The measuring font must
  // stay the same as the one in paintLook().
  MlChoice(const RvColors& c, const QString& text, bool on, bool wasOn, bool fill,
           std::function<void()> onTap)
      : RvEasedChoice(on, wasOn, std::move(onTap)), colors_(c), text_(text) {
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("text", text);
    setProperty("on", on);
    setFixedHeight(fill ? 42 : 36);
    const QFontMetrics fm(luxTextFont(13, 700));
    if (fill) {
      setMinimumWidth(fm.horizontalAdvance(text) + 20);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
      setFixedWidth(fm.horizontalAdvance(text) + 32);
    }
    setAccessibleName(text);
  }

 protected:
  // Paints one of the two looks in full, according to the argument and not to the "on" property,
  // so the base class can ask for either state while a change is under way.
  void paintLook(QPainter& p, bool on) override {
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The radius is capped at 14. A chip 36 high has a box of 34 and half of that is 17, a tab 42
    // high has 40 and 20, so both end up at 14; only a box lower than 28 would get fully round
    // ends.
    const double r = std::min(box.height() / 2, 14.0);
    if (on) {
      p.setPen(Qt::NoPen);
      p.setBrush(colors_.grad(box));
    } else {
      p.setPen(QPen(colors_.border(), 1));
      p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(box, r, r);
    p.setFont(luxTextFont(13, 700));
    p.setPen(on ? QColor(Qt::white) : colors_.text());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  RvColors colors_;
  QString text_;
};

// A bottom sheet's panel that the handle drags between two shares of the height; the content below
// the handle scrolls.
class MlSheetFrame : public QWidget {
 public:
  // `open`, `lowest` and `highest` are shares of the height, such as 0.78, 0.40 and 0.95. The
  // opening share is stored as given and is not clamped, so callers must pass one that lies
  // between the two limits.
  MlSheetFrame(const RvColors& c, QWidget* content, double open, double lowest, double highest)
      : colors_(c), lowest_(lowest), highest_(highest) {
    setObjectName(QStringLiteral("mailSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("sheetFraction", open);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 6, 0, 0);
    l->setSpacing(0);
    handle_ = luxSheetHandle(c);
    handle_->setCursor(Qt::SizeVerCursor);
    // The handle is a ready-made widget, so its mouse events are caught by a filter on this frame
    // rather than by a subclass of the handle.
    handle_->installEventFilter(this);
    l->addWidget(handle_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("sheetScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An opaque viewport in the panel's colour: a see-through one lets the page below show through
    // wherever the page repaints.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:%1;border:none}"
                                          "QWidget#qt_scrollarea_viewport{background:%1}")
                               .arg(c.surface().name()) +
                           luxScrollBarCss(c.border2()));
    // The scroll area takes ownership of the content here, so the caller must not delete it.
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);  // set by setWidget; the viewport gives the colour
    l->addWidget(scroll_, 1);
  }
  double fraction() const { return property("sheetFraction").toDouble(); }
  // The share is kept in the "sheetFraction" property and nowhere else, so fraction() and the
  // property cannot drift apart. With limits of 0.40 and 0.95, a drag to 0.20 stores 0.40. The
  // overlay host must lay out again for the new share to show; while the frame is under no host,
  // only the property changes.
  void setFraction(double f) {
    setProperty("sheetFraction", std::clamp(f, lowest_, highest_));
    if (OverlayHost* host = OverlayHost::of(this)) host->relayout();
  }
  QWidget* handle() const { return handle_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = sheetTopPath(QRectF(rect()), 26);
    // The panel is filled before the clip is set. Once the clip is on, painting reaches only the
    // top 3 pixels, and the fill would be lost below them.
    p.fillPath(path, colors_.surface());
    // The accent line along the top edge.
    p.setClipRect(QRectF(0, 0, width(), 3));
    // The whole outline is stroked, but the clip lets through just the part along the top edge, so
    // the sides and the bottom get no line.
    p.setPen(QPen(withAlphaPct(colors_.accent(), 70), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  // Only events of the handle go to the drag helper. It receives the current share and a callback
  // that applies the new one through setFraction(), which does the clamping. Returning true stops
  // the event there; whatever the helper does not take goes on to the base class.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != handle_) return QWidget::eventFilter(o, e);
    if (drag_.take(e, this, fraction(), [this](double share) { setFraction(share); })) return true;
    return QWidget::eventFilter(o, e);
  }

 private:
  RvColors colors_;
  double lowest_, highest_;
  QWidget* handle_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  SheetDrag drag_;
};

// A mail's text in a framed box: trimmed, selectable, size 13, line height 1.65.
QWidget* _paper(const RvColors& c, const QString& text) {
  RvDecoration frame;
  frame.fill = c.surface2();
  frame.border = c.border();
  frame.radius = 16;
  auto* box = new RvBox(frame);
  box->setObjectName(QStringLiteral("mailPaper"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(16, 14, 16, 14);
  // The trimmed text is used twice: escaped inside the HTML below, and unchanged in the "plain"
  // property, where it can be read without the markup.
  const QString shown = text.trimmed();
  auto* label = new QLabel;
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setFont(luxTextFont(13));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The mail is plain text inside a rich-text label, so it is escaped: a "<b>" in it shows as
  // those characters and is not read as markup. `pre-wrap` keeps line breaks and runs of spaces
  // that HTML would otherwise fold together. Both arguments are filled in by one arg() call, so a
  // "%1" in the mail stays as written.
  label->setText(QStringLiteral("<div style='color:%1;line-height:165%;white-space:pre-wrap'>%2</div>")
                     .arg(c.text().name(), shown.toHtmlEscaped()));
  label->setObjectName(QStringLiteral("paperText"));
  label->setProperty("plain", shown);
  l->addWidget(label);
  return box;
}

QPushButton* mlRefreshButton(const RvColors& c, const QString& text) {
  QPixmap icon(18, 18);
  // A new QPixmap has undefined contents, so it is cleared before the icon is drawn on it.
  icon.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is passed to the QIcon, since a pixmap
    // should not be copied while a painter is still active on it.
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(0, 0, 18, 18), QStringLiteral("refresh"), c.accentText(), 18);
  }
  auto* b = new QPushButton(QIcon(icon), text);
  b->setCursor(Qt::PointingHandCursor);
  b->setFlat(true);
  b->setFont(luxTextFont(14, 700));
  // HexArgb keeps the alpha of the colour, which the plain name() would drop.
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:8px 14px}")
                       .arg(c.accentText().name(QColor::HexArgb)));
  return b;
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------------

namespace revision_mail {

bool isTest(const Json& row) { return trueAt(row, "is_test"); }
bool ok(const Json& row) { return trueAt(row, "ok"); }
bool opened(const Json& row) {
  const Json& v = json::at(row, "opened_bd");
  return !v.is_null();
}

// Test mails are kept out of "sent" and "failed" but not out of "opened", so an opened test mail
// shows under both "opened" and "test". A row without a true `ok` counts as failed. "all" has no
// branch of its own: it falls through to the last line, as does an unknown key.
bool passes(const Json& row, const QString& filter) {
  if (filter == QLatin1String("sent")) return !isTest(row) && ok(row);
  if (filter == QLatin1String("failed")) return !isTest(row) && !ok(row);
  if (filter == QLatin1String("opened")) return opened(row);
  if (filter == QLatin1String("test")) return isTest(row);
  return true;
}

}  // namespace revision_mail

// The cells share the width equally through the stretch of 1, while the rules keep their single
// pixel. Each cell's key serves twice: to find the count in `counts` and to form the label's
// object name, so renaming a key changes both.
QWidget* revisionCountStrip(const RvColors& c, const Json& counts, const QList<RevisionCount>& cells) {
  auto* box = new RvBox(rvGlass(c));
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(6, 12, 6, 12);
  l->setSpacing(0);
  bool first = true;
  for (const RevisionCount& cell : cells) {
    // The rule goes in front of each cell except the first, so four cells get three rules and none
    // stands at the outer edges.
    if (!first) {
      auto* rule = new QWidget;
      rule->setFixedWidth(1);
      rule->setStyleSheet(QStringLiteral("background:%1").arg(c.border2().name(QColor::HexArgb)));
      l->addWidget(rule);
    }
    first = false;
    auto* w = new QWidget;
    auto* cl = new QVBoxLayout(w);
    cl->setContentsMargins(4, 0, 4, 0);
    cl->setSpacing(2);
    const QColor ink = rvTabInk(cell.colour);
    // The UTF-8 bytes of the key are a temporary that lives until the end of this statement.
    // Keeping the constData() pointer in a variable for later use would leave it dangling.
    auto* n = colourLabel(toBn(qint64(asInt(json::at(counts, cell.key.toUtf8().constData())))),
                          luxSerif(ink, 20, {.weight = 900}).font(), ink);
    n->setObjectName(QStringLiteral("count_") + cell.key);
    n->setAlignment(Qt::AlignCenter);
    cl->addWidget(n);
    auto* t = colourLabel(cell.label, luxTextFont(11.5), c.textMuted());
    t->setAlignment(Qt::AlignCenter);
    cl->addWidget(t);
    l->addWidget(w, 1);
  }
  return box;
}

// ---- the view ---------------------------------------------------------------------------------------

RevisionMailLogView::RevisionMailLogView(const RvColors& colors, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setObjectName(QStringLiteral("RevisionMailLogView"));
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  lay_->setSpacing(0);
  // `loading_` starts as true, so this first rebuild() draws the placeholders, and the request
  // goes out after it. `lay_` must be in place before either call, since both end in filling it.
  rebuild();
  _load();
}

// The cards are held as QPointers, so one that has already been destroyed reads as null and is
// left out instead of being returned as a dead pointer.
QList<QWidget*> RevisionMailLogView::rowCards() const {
  QList<QWidget*> out;
  for (const QPointer<QWidget>& w : rowCards_)
    if (w) out << w;
  return out;
}

// Empty text shows nothing, which lets _sendTest() pass on the service's message without checking
// it first.
void RevisionMailLogView::_toast(const QString& text) {
  // Said while the page stands on its navigator, also under another page; not after it closed.
  if (!text.isEmpty()) pages::_toast(this, text, {.replace = true});
}

// Filters the rows already held, in the order in which the reply listed them. No request is made.
QList<Json> RevisionMailLogView::_visible() const {
  QList<Json> out;
  for (const Json& row : rows_)
    if (revision_mail::passes(row, filter_)) out << row;
  return out;
}

// Switching the filter only redraws from `rows_` and does not ask the service again. With an
// unknown key passes() lets all rows through and no chip is shown as chosen.
void RevisionMailLogView::setFilter(const QString& key) {
  filter_ = key;
  rebuild();
}

QCoro::Task<> RevisionMailLogView::_load() {
  // No load counter: replies are applied in the order they arrive.
  const PageGuard guard(this);
  const ApiReply reply = co_await WorkflowApi::revisionTimer(QStringLiteral("mail_log"));
  if (!guard.open()) co_return;
  // Cleared on failure too, or the placeholders would stay for good. A failed reply leaves the
  // rows, the summary, the address and the config flag as they were, so a failed refresh brings
  // the earlier log back along with the toast.
  loading_ = false;
  if (reply.success()) {
    rows_ = objectsOf(reply["rows"]);
    const Json& s = reply["summary"];
    summary_ = asMap(s);
    adminEmail_ = asText(reply["admin_email"]);
    const Json& found = reply["config_found"];
    configFound_ = notFalse(found);
  } else {
    const QString message = reply.message();
    _toast(message.isEmpty() ? QStringLiteral("ইমেইলের খাতা আনা যায়নি।") : message);
  }
  rebuild();
}

QCoro::Task<> RevisionMailLogView::_sendTest() {
  // The button is given no action in these two cases, but the method is public, so it checks for
  // itself. `sending_` is set before the wait, which makes a second call return here while the
  // first is still under way.
  if (sending_ || adminEmail_.isEmpty()) co_return;
  const PageGuard guard(this);
  sending_ = true;
  // The button is switched to busy in place, because a rebuild() here would replace it while its
  // own tap is still being handled. If the view is rebuilt during the wait, for instance by a
  // filter chip, _hero() reads `sending_` and makes the new button busy as well.
  if (testButton_) {
    testButton_->setBusy(true);
    testButton_->setOnTap(nullptr);
  }
  const ApiReply reply = co_await WorkflowApi::revisionTimer(QStringLiteral("mail_test"));
  if (!guard.open()) co_return;
  sending_ = false;
  // Whatever the answer, the log is read again: a failed send may have been logged too.
  lastTest_ = asText(reply["message"]);
  _toast(*lastTest_);
  // Shows the message and the usable button at once, without waiting for the log. `loading_` stays
  // false through the _load() that follows, so the current rows remain visible until the new ones
  // arrive.
  rebuild();
  co_await _load();
}

void RevisionMailLogView::rebuild() {
  // The cards and the test button are about to be removed with the layout's contents, so the
  // references to them are dropped first. After that everything is made again from the fields.
  rowCards_.clear();
  testButton_ = nullptr;
  clearLayout(lay_);
  // While loading, only four placeholders stand here. rowCards() is then empty, testButton() is
  // null, and `chipsShown_` keeps its value for the next real chip row.
  if (loading_) {
    for (int i = 0; i < 4; ++i) {
      auto* s = new LuxSkeleton(colors_, std::nullopt, i == 0 ? 150 : 90, 22);
      s->setObjectName(QStringLiteral("mailSkeleton"));
      if (i > 0) lay_->addSpacing(12);
      lay_->addWidget(s);
    }
    return;
  }
  lay_->addWidget(new LuxRise(_hero(), 0));
  lay_->addSpacing(12);
  lay_->addWidget(new LuxRise(_stats(), 1));
  lay_->addSpacing(12);

  // The chips in one row that scrolls sideways.
  QBoxLayout* cl = nullptr;
  auto* chipRow = layoutBox(&cl, false, 8);
  // This figure is the number of rows held here, test mails included. The other four come from the
  // service's summary, so they need not add up to it.
  cl->addWidget(_chip(QStringLiteral("all"), QStringLiteral("সব"), rows_.size()));
  cl->addWidget(_chip(QStringLiteral("sent"), QStringLiteral("✓ গেছে"), asInt(json::at(summary_, "sent"))));
  cl->addWidget(
      _chip(QStringLiteral("failed"), QStringLiteral("✕ যায়নি"), asInt(json::at(summary_, "failed"))));
  cl->addWidget(_chip(QStringLiteral("opened"), QStringLiteral("👁 খোলা হয়েছে"),
                      asInt(json::at(summary_, "opened"))));
  cl->addWidget(_chip(QStringLiteral("test"), QStringLiteral("🧪 নমুনা"),
                      asInt(json::at(summary_, "test"))));
  cl->addStretch(1);
  // Set only after the chips are made, since _chip() compares against the old value. Going from
  // "sent" to "failed", the "sent" chip is built as off but was on, and "failed" as on but was
  // off, so both ease. A later rebuild with the same filter finds both values equal and nothing
  // moves.
  chipsShown_ = filter_;
  auto* chips = new QScrollArea;
  chips->setObjectName(QStringLiteral("mailChips"));
  chips->setFrameShape(QFrame::NoFrame);
  chips->setWidgetResizable(true);
  chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  chips->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") +
                       luxScrollBarCss(colors_.border2()));
  chips->viewport()->setAutoFillBackground(false);
  chips->setWidget(chipRow);
  // The area does not scroll vertically, so its height is fixed to that of the chips, and the
  // extra 10 leaves some room for the sideways scroll bar.
  chips->setFixedHeight(chipRow->sizeHint().height() + 10);
  lay_->addWidget(chips);

  const QList<Json> visible = _visible();
  // The list is the filtered one, so the card appears both for an empty log and when no row passes
  // the chosen filter.
  if (visible.isEmpty()) {
    lay_->addSpacing(12);
    lay_->addWidget(editorEmptyCard(
        colors_, QStringLiteral("📭"), QStringLiteral("এখনো কোনো ইমেইল নেই"),
        QStringLiteral("কোনো গল্প লেখকের কাছে ৭ দিন পার হলে বা মোছার ৩ দিন বাকি থাকলে নিজে থেকেই ইমেইল "
                       "যাবে, আর এখানে দেখাবে।")));
  }
  int n = 0;
  for (const Json& row : visible) {
    QWidget* card = _row(row);
    rowCards_ << card;
    lay_->addSpacing(12);
    // The hero and the counts have the numbers 0 and 1, so the rows go on from 2: the first gets
    // 2, the sixth gets 7, and from the seventh on it stays at 8, however long the log is.
    lay_->addWidget(new LuxRise(card, n < 6 ? n + 2 : 8));
    ++n;
  }
  lay_->addSpacing(8);
  auto* refresh = mlRefreshButton(colors_, QStringLiteral("নতুন করে দেখুন"));
  refresh->setObjectName(QStringLiteral("mailRefresh"));
  // With `this` as the context of both the connection and the queued call, nothing runs if the
  // view is destroyed in between. Inside, `loading_` must be set before rebuild() so that the
  // placeholders are drawn; _load() clears it again when the reply is in.
  connect(refresh, &QPushButton::clicked, this, [this]() {
    // After the tap: the button itself goes with the placeholders.
    QMetaObject::invokeMethod(
        this,
        [this]() {
          loading_ = true;
          rebuild();
          _load();
        },
        Qt::QueuedConnection);
  });
  lay_->addWidget(refresh, 0, Qt::AlignHCenter);
}

QWidget* RevisionMailLogView::_hero() {
  RvDecoration deco = rvGlass(colors_);
  // In ObjectMode the coordinates run from 0 to 1 across the painted shape, so the gradient goes
  // from the top left corner to the bottom right one at whatever size the box takes.
  QLinearGradient g(0, 0, 1, 1);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, withAlphaPct(colors_.accent(), 22));
  g.setColorAt(1, withAlphaPct(colors_.pink(), 12));
  deco.gradient = g;
  auto* box = new RvBox(deco);
  box->setObjectName(QStringLiteral("mailHero"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(18, 18, 18, 18);
  l->setSpacing(12);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new MlBadge(QStringLiteral("✉️"), colors_.accent(), 44, 22, 18), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(colourLabel(QStringLiteral("ইমেইলের খাতা"),
                               luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_.text()));
  texts->addWidget(colourLabel(QStringLiteral("লেখককে মনে করিয়ে দেওয়ার প্রতিটা ইমেইল"), luxTextFont(12.5),
                               colors_.textSoft(), true));
  head->addLayout(texts, 1);
  l->addLayout(head);

  // The flag starts as true, so the warning cannot appear before a successful reply has changed
  // it.
  if (!configFound_) {
    RvDecoration tint;
    tint.fill = withAlphaPct(rvhue::amber, 14);
    tint.border = withAlphaPct(rvhue::amber, 45);
    tint.radius = 14;
    auto* warn = new RvBox(tint);
    warn->setObjectName(QStringLiteral("configWarning"));
    auto* wl = new QVBoxLayout(warn);
    wl->setContentsMargins(12, 10, 12, 10);
    wl->addWidget(colourLabel(
        QStringLiteral("⚠️ সার্ভারে vellumo_private/mail_config.php পাওয়া "
                       "যায়নি "
                       "— "
                       "ইমেইল "
                       "যাবে "
                       "না। ফাইলটি নিজে তৈরি করুন (পাসওয়ার্ড শুধু আপনি লিখবেন)।"),
        luxTextFont(12.5, 600), rvTabInk(rvhue::amber), {.wrap = true, .name = "configWarningText"}));
    l->addWidget(warn);
  }

  const QString line =
      adminEmail_.isEmpty()
          ? QStringLiteral("নমুনা ইমেইল পেতে আপনার প্রোফাইলে ইমেইল থাকা দরকার।")
          : QStringLiteral("নিজে যাচাই করতে চাইলে দুটো নমুনা ইমেইল (৭ দিন ও ৩ দিনের) আপনার ঠিকানায় যাবে: ") +
                adminEmail_;
  l->addWidget(colourLabel(line, luxTextFont(12.5), colors_.textSoft(), {.wrap = true, .name = "adminLine"}));

  // When sending is not possible the button gets an empty function instead of a handler. The two
  // conditions match the ones at the top of _sendTest().
  const bool canSend = !adminEmail_.isEmpty() && !sending_;
  auto* send = new LuxGradientButton(
      colors_, QStringLiteral("নমুনা ইমেইল নিজের কাছে পাঠান"),
      {.icon = QStringLiteral("send"),
       .onTap = canSend ? std::function<void()>([this]() { _sendTest(); }) : std::function<void()>(),
       .height = 48,
       .busy = sending_});
  send->setObjectName(QStringLiteral("testButton"));
  testButton_ = send;
  l->addWidget(send);
  auto* look = new LuxGhostButton(
      colors_, QStringLiteral("ইমেইল দেখতে কেমন — দেখুন"),
      {.icon = QStringLiteral("visibility"), .onTap = [this]() { _preview(); }, .height = 52});
  look->setObjectName(QStringLiteral("previewButton"));
  look->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  l->addWidget(look);
  // The value is unset until a first test has been answered, and empty if the answer carried no
  // message. Neither case adds a line.
  if (lastTest_ && !lastTest_->isEmpty())
    l->addWidget(colourLabel(*lastTest_, luxTextFont(12.5, 600), colors_.accentText(),
                             {.wrap = true, .name = "testMessage"}));
  return box;
}

// The keys must match those of the service's summary. They also end up in the object names, such
// as "count_sent".
QWidget* RevisionMailLogView::_stats() {
  QWidget* strip =
      revisionCountStrip(colors_, summary_,
                         {{QStringLiteral("total"), QStringLiteral("লেখকদের কাছে"), rvhue::violet},
                          {QStringLiteral("sent"), QStringLiteral("গেছে"), rvhue::emerald},
                          {QStringLiteral("failed"), QStringLiteral("যায়নি"), rvhue::rose},
                          {QStringLiteral("opened"), QStringLiteral("খুলেছেন"), rvhue::teal}});
  strip->setObjectName(QStringLiteral("mailStats"));
  return strip;
}

// The count is joined to the label in Bengali digits, so 12 sent mails read "✓ গেছে · ১২". `key`
// is captured by value because the queued call runs after this method has returned.
QWidget* RevisionMailLogView::_chip(const QString& key, const QString& label, qint64 count) {
  auto* chip = new MlChoice(colors_, label + QStringLiteral(" · ") + toBn(count), key == filter_,
                            key == chipsShown_, false, [this, key]() {
                              // After the tap: the chip row is made again.
                              QMetaObject::invokeMethod(
                                  this, [this, key]() { setFilter(key); }, Qt::QueuedConnection);
                            });
  chip->setObjectName(QStringLiteral("mailChip_") + key);
  return chip;
}

QWidget* RevisionMailLogView::_statusPill(const Json& row) {
  // The "old" status is checked before `ok`, so such a record gets the amber pill whatever `ok`
  // says. The filters do not look at the status: the same row still falls under "sent" or "failed"
  // by its `ok`, unless it is a test.
  if (textAt(row, "status") == QLatin1String("old"))
    return new MlPill(QStringLiteral("• পুরনো রেকর্ড"), rvhue::amber);
  if (revision_mail::ok(row)) return new MlPill(QStringLiteral("✓ গেছে"), rvhue::emerald);
  return new MlPill(QStringLiteral("✕ যায়নি"), rvhue::rose);
}

QWidget* RevisionMailLogView::_row(const Json& row) {
  QBoxLayout* h = nullptr;
  auto* inner = layoutBox(&h, false, 12);
  const bool test = revision_mail::isTest(row);
  const bool three = textAt(row, "kind") == QLatin1String("mail3");
  // Being a test mail outranks the kind, so a test of "mail3" shows the test tube and not the
  // warning sign. A kind other than "mail3", or none, gets the hourglass.
  auto* badge = test    ? new MlBadge(QStringLiteral("🧪"), rvhue::teal, 40, 12, 16)
                : three ? new MlBadge(QStringLiteral("⚠️"), rvhue::rose, 40, 12, 16)
                        : new MlBadge(QStringLiteral("⏳"), rvhue::amber, 40, 12, 16);
  badge->setObjectName(QStringLiteral("mailBadge"));
  h->addWidget(badge, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  const QString title = textAt(row, "story_title");
  auto* t = new LineClampedText(title.isEmpty() ? QStringLiteral("—") : title, luxTextFont(14.5, 800),
                                colors_.text(), 1);
  t->setObjectName(QStringLiteral("mailTitle"));
  first->addWidget(t, 1);
  first->addWidget(_statusPill(row), 0, Qt::AlignVCenter);
  col->addLayout(first);
  const QString label = textAt(row, "label");
  if (!label.isEmpty())
    col->addWidget(colourLabel(label, luxTextFont(12.5, 600), colors_.accentText(), {.name = "mailLabel"}));
  // The name is left out when blank, but the address part is added in either case, as the address
  // or as a note that there is none. The line is therefore never empty: a name without an address
  // reads as the name, a dot and the note.
  QStringList who;
  const QString name = textAt(row, "to_name").trimmed();
  const QString email = textAt(row, "to_email").trimmed();
  if (!name.isEmpty()) who << name;
  who << (email.isEmpty() ? QStringLiteral("ইমেইল নেই") : email);
  auto* to = new LineClampedText(who.join(QStringLiteral(" · ")), luxTextFont(12.5), colors_.textSoft(), 1);
  to->setObjectName(QStringLiteral("mailRecipient"));
  col->addWidget(to);
  auto* when = new QWidget;
  auto* flow = new FlowLayout(when, 10, 2);
  flow->addWidget(colourLabel(QStringLiteral("🕒 ") + rvBdDateTime(nonEmptyTextAt(row, "created_bd")),
                              luxTextFont(12), colors_.textMuted(), {.name = "mailCreated"}));
  if (revision_mail::opened(row))
    flow->addWidget(colourLabel(
        QStringLiteral("👁 খুলেছেন ") + rvAgo(nonEmptyTextAt(row, "opened_bd"), rvNowBd()),
        luxTextFont(12, 700), rvTabInk(rvhue::teal), {.name = "mailOpened"}));
  col->addWidget(when);
  const QString error = textAt(row, "error");
  if (!error.isEmpty()) {
    auto* e =
        new LineClampedText(QStringLiteral("কারণ: ") + error, luxTextFont(12, 600), rvTabInk(rvhue::rose), 2);
    e->setObjectName(QStringLiteral("mailError"));
    col->addWidget(e);
  }
  h->addLayout(col, 1);
  // `row` refers to an element of the list local to rebuild(), which is gone by the time of a tap.
  // The handler therefore carries its own copy, and the sheet shows the entry as it was when the
  // card was drawn.
  const Json kept = row;
  auto* card = new LuxGlass(
      colors_, inner,
      {.padding = QMargins(14, 14, 14, 14), .radius = 20, .onTap = [this, kept]() { _openRow(kept); }});
  card->setObjectName(QStringLiteral("mailRow"));
  return card;
}

QWidget* RevisionMailLogView::_kv(const QString& label, const QString& value, bool copy) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("kv"));
  w->setProperty("label", label);
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 3, 0, 3);
  l->setSpacing(8);
  auto* k = colourLabel(label, luxTextFont(12.5), colors_.textMuted());
  // The fixed width lines up the values of all pairs in one column.
  k->setFixedWidth(64);
  l->addWidget(k, 0, Qt::AlignTop);
  auto* v = colourLabel(value, luxTextFont(13, 700), colors_.text(), {.wrap = true, .name = "kvValue"});
  v->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->addWidget(v, 1);
  // The "@" test keeps the copy button away from the placeholder that _openRow() passes when the
  // address is missing.
  if (copy && value.contains(QLatin1Char('@'))) {
    auto* b = new LuxIconButton(colors_, QStringLiteral("content_copy"),
                                [this, value]() {
                                  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(value);
                                  _toast(QStringLiteral("ইমেইল কপি হয়েছে"));
                                },
                                {.tooltip = QStringLiteral("কপি করুন")});
    b->setObjectName(QStringLiteral("copyButton"));
    l->addWidget(b, 0, Qt::AlignTop);
  }
  return w;
}

// The row is taken by value, so the coroutine owns its copy and does not depend on the caller's
// object, which may be gone once the coroutine has been suspended.
QCoro::Task<> RevisionMailLogView::_openRow(Json row) {
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(20, 8, 20, 24);
  l->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->addWidget(_statusPill(row), 0, Qt::AlignVCenter);
  top->addStretch(1);
  top->addWidget(colourLabel(rvBdDateTime(nonEmptyTextAt(row, "created_bd")), luxTextFont(12),
                             colors_.textMuted(), {.name = "detailCreated"}));
  l->addLayout(top);
  l->addWidget(colourLabel(textAt(row, "label"), luxTextFont(14, 800), colors_.accentText(),
                           {.wrap = true, .name = "detailLabel"}));
  const QString subject = textAt(row, "subject");
  l->addWidget(colourLabel(subject.isEmpty() ? QStringLiteral("(পুরনো রেকর্ড — বিষয় সংরক্ষিত নেই)") : subject,
                           luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text(),
                           {.wrap = true, .name = "detailSubject"}));
  const QString name = textAt(row, "to_name");
  const QString email = textAt(row, "to_email");
  const QString title = textAt(row, "story_title");
  l->addWidget(_kv(QStringLiteral("কাকে"), name.isEmpty() ? QStringLiteral("—") : name));
  l->addWidget(
      _kv(QStringLiteral("ইমেইল"), email.isEmpty() ? QStringLiteral("— (ঠিকানা নেই)") : email, true));
  l->addWidget(_kv(QStringLiteral("গল্প"), title.isEmpty() ? QStringLiteral("—") : title));
  if (revision_mail::opened(row))
    l->addWidget(_kv(QStringLiteral("খুলেছেন"), rvBdDateTime(nonEmptyTextAt(row, "opened_bd"))));
  const QString error = textAt(row, "error");
  if (!error.isEmpty()) {
    RvDecoration tint;
    tint.fill = withAlphaPct(rvhue::rose, 12);
    tint.border = withAlphaPct(rvhue::rose, 40);
    tint.radius = 14;
    auto* box = new RvBox(tint);
    box->setObjectName(QStringLiteral("detailError"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->addWidget(colourLabel(QStringLiteral("কেন যায়নি: ") + error, luxTextFont(12.5, 600),
                              rvTabInk(rvhue::rose), {.wrap = true, .name = "detailErrorText"}));
    l->addWidget(box);
  }
  // Without a stored text both the caption and the paper are left out, so no empty frame is shown.
  const QString text = textAt(row, "body");
  if (!text.isEmpty()) {
    l->addSpacing(4);
    l->addWidget(colourLabel(QStringLiteral("ইমেইলে যা লেখা ছিল"), luxTextFont(12, 700), colors_.textMuted(),
                             {.name = "bodyCaption"}));
    l->addWidget(_paper(colors_, text));
  }
  // Takes up the spare height when the sheet is taller than the details, which keeps them at the
  // top.
  l->addStretch(1);
  auto* sheet = new MlSheetFrame(colors_, body, 0.78, 0.40, 0.95);
  sheet->setObjectName(QStringLiteral("mailDetailSheet"));
  // No PageGuard is needed as long as nothing follows this wait. Code added after it that uses a
  // member would need one, because the view may be gone when the sheet closes.
  co_await showSheet(this, sheet);
}

QCoro::Task<> RevisionMailLogView::_preview() {
  auto* content = new RevisionMailPreviewSheet(colors_);
  auto* sheet = new MlSheetFrame(colors_, content, 0.82, 0.40, 0.95);
  sheet->setObjectName(QStringLiteral("mailPreviewSheet"));
  // Started without waiting, so the sheet opens at once with its placeholder and fills in when the
  // reply comes. Awaiting it here would hold the sheet back until then.
  content->load();
  co_await showSheet(this, sheet);
}

// ---- the preview sheet ------------------------------------------------------------------------------

RevisionMailPreviewSheet::RevisionMailPreviewSheet(const RvColors& colors, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setObjectName(QStringLiteral("RevisionMailPreviewSheet"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(20, 8, 20, 24);
  l->setSpacing(6);
  l->addWidget(colourLabel(QStringLiteral("লেখক যে ইমেইল পান"),
                           luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_.text()));
  l->addWidget(colourLabel(
      QStringLiteral("নাম, গল্পের নাম, শেষ দিন আর রিভিউয়ারের মন্তব্য প্রতিটা লেখকের জন্য আলাদা বসে যায়।"),
      luxTextFont(12.5), colors_.textSoft(), true));
  l->addSpacing(8);
  // The part that changes has a layout of its own. rebuild() clears only that one, so the heading
  // and the explanation above it stay in place.
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  body_ = new QVBoxLayout(holder);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(10);
  l->addWidget(holder);
  l->addStretch(1);
  // Draws the placeholder only. The request is not sent from here: the owner has to call load().
  rebuild();
}

QCoro::Task<> RevisionMailPreviewSheet::load() {
  const PageGuard guard(this);
  const ApiReply reply = co_await WorkflowApi::revisionTimer(QStringLiteral("mail_preview"));
  // The sheet can be closed while the reply is on its way, so no member may be touched before this
  // check.
  if (!guard.alive()) co_return;
  loading_ = false;
  // The list is emptied for a failed reply too. rebuild() then finds no samples and shows the
  // failure text, so a failure and a reply without items look the same.
  samples_.clear();
  if (reply.success()) samples_ << objectsOf(reply["items"]);
  selected_ = 0;
  rebuild();
}

void RevisionMailPreviewSheet::select(int index) {
  // An index outside the list is ignored: with two samples, -1 and 2 both change nothing. Choosing
  // the tab that is already selected passes and simply redraws it.
  if (index < 0 || index >= samples_.size()) return;
  selected_ = index;
  rebuild();
}

void RevisionMailPreviewSheet::rebuild() {
  // There are three outcomes: the placeholder while loading, the failure text when there are no
  // samples, or the tabs with the chosen mail. The early returns mean that the code after them can
  // rely on at least one sample.
  clearLayout(body_);
  if (loading_) {
    auto* s = new LuxSkeleton(colors_, std::nullopt, 260, 18);
    s->setObjectName(QStringLiteral("previewSkeleton"));
    body_->addWidget(s);
    return;
  }
  if (samples_.isEmpty()) {
    body_->addWidget(colourLabel(QStringLiteral("নমুনা আনা যায়নি।"), luxTextFont(13.5, 600),
                                 colors_.textSoft(), {.wrap = true, .name = "previewFailed"}));
    return;
  }
  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(8);
  for (int i = 0; i < samples_.size(); ++i) {
    const bool three = textAt(samples_[i], "kind") == QLatin1String("mail3");
    auto* tab = new MlChoice(
        colors_, three ? QStringLiteral("⚠️ ৩ দিন আগে") : QStringLiteral("⏳ ৭ দিন পরে"),
        i == selected_, i == tabShown_, true, [this, i]() {
          QMetaObject::invokeMethod(
              this, [this, i]() { select(i); }, Qt::QueuedConnection);
        });
    tab->setObjectName(QStringLiteral("sampleTab"));
    tabs->addWidget(tab, 1);
  }
  // Updated after the loop because the tabs compare against the old value. Going from tab 0 to tab
  // 1, tab 0 is made as one that was on and tab 1 as one that was off, so both ease.
  tabShown_ = selected_;
  body_->addLayout(tabs);
  // The clamp needs a list that is not empty: with no samples its upper bound would be -1, below
  // the lower one, which std::clamp does not allow. The return above rules that out; with two
  // samples the bounds are 0 and 1.
  const Json& sample = samples_[std::clamp(selected_, 0, int(samples_.size()) - 1)];
  body_->addWidget(colourLabel(QStringLiteral("কখন যায়: ") + textAt(sample, "when"), luxTextFont(13, 800),
                               colors_.accentText(), {.wrap = true, .name = "sampleWhen"}));
  body_->addWidget(colourLabel(QStringLiteral("বিষয়"), luxTextFont(12, 700), colors_.textMuted(),
                               {.name = "subjectCaption"}));
  body_->addWidget(colourLabel(textAt(sample, "subject"), luxTextFont(14, 800), colors_.text(),
                               {.wrap = true, .name = "sampleSubject"}));
  body_->addWidget(_paper(colors_, textAt(sample, "text")));
}
