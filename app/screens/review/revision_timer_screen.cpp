/*
 * Shows an admin the stories that are with their writers for correction, with the time left before
 * each is deleted, and lets the admin pause, resume or extend that time or take the story back to
 * the reviewer. _load() fetches rows_, summary_ and nowBd_ in one reply, and fillList() turns them
 * into widgets, with filter_ and query_ choosing the rows. A card's button starts a coroutine that
 * asks what it needs; _run() then sends the action and loads again on success. Coroutines that
 * touch the page after a wait hold a PageGuard and test it first. build() remakes the whole page
 * for a theme or segment change.
 */
#include "screens/review/revision_timer_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/json_fields.h"
#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/editor_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/page_routes.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_limit.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/revision_mail_log.h"
#include "services/workflow_api.h"
#include "widgets/busy_layer.h"
#include "widgets/colour_label.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_dialog.h"
#include "widgets/review/rv_eased_choice.h"
#include "widgets/review/rv_time.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/studio_kit.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

namespace {

// Limits in seconds, as they are compared with a row's seconds_left: 3 × 86400 = 259200 and 7 ×
// 86400 = 604800.
constexpr qint64 kThreeDays = 259200;
constexpr qint64 kSevenDays = 604800;

QWidget* timerPadded(QWidget* w, int top) { return editorListRow(w, top, RevisionTimerScreen::kMaxWidth); }

// A chip of the filter row: its label and a count badge; the chosen one is filled with the accent.
class TimerChip : public RvEasedChoice {
 public:
  // `wasOn`: how the chip stood in the row it replaces, so a change of filter eases in.
  TimerChip(const RvColors& c, const QString& label, qint64 count, bool on, bool wasOn,
            std::function<void()> onTap)
      : RvEasedChoice(on, wasOn, std::move(onTap)), colors_(c), label_(label), count_(toBn(qint64(count))) {
    setFixedHeight(38);
    const QFontMetrics fm(luxTextFont(13, 700)), bm(luxTextFont(11, 800));
    // Must add up to what paintLook() draws: left margin, label, gap, badge (count plus 14), right
    // margin. A label of 40 and a count of 10 give 14 + 40 + 8 + 10 + 14 + 14 = 100. Both places
    // measure with the same two fonts, so a font changed in one has to change in the other.
    setFixedWidth(14 + fm.horizontalAdvance(label_) + 8 + bm.horizontalAdvance(count_) + 14 + 14);
    // The label is painted, not held by a child widget, so a screen reader gets it only from here.
    setAccessibleName(label_);
  }

 protected:
  void paintLook(QPainter& p, bool on) override {
    // Pulled in by one pixel so that the outline is not cut off at the widget's edge. The box is
    // then 36 high, and Qt caps the corner radius of 19 at half of that, which gives fully round
    // ends.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(on ? Qt::NoPen : QPen(colors_.border2(), 1));
    if (on)
      p.setBrush(colors_.grad(box));
    else
      p.setBrush(colors_.surface());
    p.drawRoundedRect(box, 19, 19);
    const QColor ink = on ? QColor(Qt::white) : colors_.text();
    p.setFont(luxTextFont(13, 700));
    p.setPen(ink);
    const QFontMetricsF fm(p.font());
    // The extra pixel keeps the last letter from being clipped by rounding. The badge is placed
    // from this rectangle's right edge, so a wider label pushes it along.
    const QRectF text(14, 0, fm.horizontalAdvance(label_) + 1, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label_);
    p.setFont(luxTextFont(11, 800));
    const QFontMetricsF bm(p.font());
    const QRectF badge(text.right() + 8, (height() - 20) / 2.0, bm.horizontalAdvance(count_) + 14, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? withAlphaPct(Qt::white, 25) : withAlphaPct(colors_.accent(), 14));
    p.drawRoundedRect(badge, 10, 10);
    p.setPen(on ? QColor(Qt::white) : colors_.accentText());
    p.drawText(badge, Qt::AlignCenter, count_);
  }

 private:
  RvColors colors_;
  QString label_, count_;
};

// A tile of the extend sheet: "+n" over "দিন" on the accent gradient.
class ExtendTile : public TapWidget {
 public:
  ExtendTile(const RvColors& c, int days, std::function<void()> onTap) : colors_(c), days_(days) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(74, 70);
    setObjectName(QStringLiteral("extend_") + QString::number(days));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box starts at 2, so the number's band runs from 8 to 40 and the word's from 40 to 60;
    // the two meet without overlapping inside the 70 pixel tile.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(box));
    p.drawRoundedRect(box, 16, 16);
    p.setPen(Qt::white);
    // Only the font is taken from the serif style; the colour of the text comes from the white pen
    // set before it.
    p.setFont(luxSerif(Qt::white, 20, {.weight = 900}).font());
    p.drawText(QRectF(box.left(), box.top() + 6, box.width(), 32), Qt::AlignCenter,
               QStringLiteral("+") + toBn(qint64(days_)));
    p.setFont(luxTextFont(11));
    p.drawText(QRectF(box.left(), box.top() + 38, box.width(), 20), Qt::AlignCenter, QStringLiteral("দিন"));
  }

 private:
  RvColors colors_;
  int days_;
};

QPushButton* timerTextButton(const QString& text, const QColor& ink, bool bold) {
  auto* b = new QPushButton(text);
  b->setCursor(Qt::PointingHandCursor);
  b->setFlat(true);
  b->setFont(luxTextFont(14, bold ? 800 : 600));
  // HexArgb keeps the ink's transparency, which the plain colour name would drop.
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:8px 14px}")
                       .arg(ink.name(QColor::HexArgb)));
  return b;
}

// One line of the date box: the emoji, the label in a muted weight and the value in bold.
QWidget* timerLine(const RvColors& c, const QString& emoji, const QString& label, const QString& value) {
  QBoxLayout* l = nullptr;
  auto* w = layoutBox(&l, false, 6, QMargins(0, 2, 0, 2));
  auto* e = colourLabel(emoji, luxTextFont(13), c.text());
  e->setFixedWidth(22);
  l->addWidget(e, 0, Qt::AlignTop);
  auto* t = new QLabel;
  t->setTextFormat(Qt::RichText);
  t->setWordWrap(true);
  t->setFont(luxTextFont(12.5));
  // The label is rich text, so label and value are escaped first; a "<" in a name would otherwise
  // be read as a tag. All four parts go into one arg() call, which fills the places in a single
  // pass, so a "%1" inside a value stays as typed. Chained calls would replace it.
  t->setText(QStringLiteral("<span style='color:%1;font-weight:500'>%2&nbsp;&nbsp;</span>"
                            "<span style='color:%3;font-weight:800'>%4</span>")
                 .arg(c.textMuted().name(), label.toHtmlEscaped(), c.text().name(), value.toHtmlEscaped()));
  t->setObjectName(QStringLiteral("timerLine"));
  // The text without its markup, since text() on this label returns the HTML.
  t->setProperty("plain", label + QStringLiteral("  ") + value);
  l->addWidget(t, 1);
  return w;
}

// The row's status colour along the card's left edge, 3.5 pixels wide (a layout gives it 4).
class TimerStatusStrip : public QWidget {
 public:
  static constexpr double kWidth = 3.5;
  explicit TimerStatusStrip(const QColor& colour) : colour_(colour) {
    setFixedWidth(int(std::ceil(kWidth)));
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounded on the card's side only; the right edge falls mid-pixel and is blended.
    QPainterPath rounded;
    // Twice the visible width, so the right-hand corners lie beyond the cut: the shape is 7 wide,
    // the cut keeps 0 to 3.5, and only the two left corners of radius 2 show.
    rounded.addRoundedRect(QRectF(0, 0, kWidth * 2, height()), 2, 2);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, kWidth, height()));
    p.fillPath(rounded.intersected(cut), colour_);
  }

 private:
  QColor colour_;
};

}  // namespace

namespace revision_row {

bool paused(const Json& row) { return trueAt(row, "paused"); }

// A paused row is not urgent however little time it has left. The limit is inclusive: 259200
// seconds is urgent, 259201 is not, and a time already run out still counts.
bool urgent(const Json& row) { return !paused(row) && asInt(json::at(row, "seconds_left")) <= kThreeDays; }

// The pause is tested first, then the limits from the longest down: 604801 seconds gives orange,
// 604800 amber, 259200 rose. Rose therefore covers the same rows as urgent(), and the two have to
// keep using the same limit.
QColor statusColour(const Json& row) {
  if (paused(row)) return rvhue::teal;
  const qint64 left = asInt(json::at(row, "seconds_left"));
  if (left > kSevenDays) return rvhue::orange;
  if (left > kThreeDays) return rvhue::amber;
  return rvhue::rose;
}

// Search without regard to case over four fields; one hit is enough. The query is trimmed first,
// so "  Rain " looks for "rain", and a query of blanks alone lets every row through.
bool matches(const Json& row, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return true;
  for (const char* key : {"story_title", "author_name", "writer_email", "writer_name"})
    if (textAt(row, key).toLower().contains(q)) return true;
  return false;
}

}  // namespace revision_row

// A first segment other than 1 falls back to 0, the story list. The layout and busyLayer_ have to
// exist before build(), which uses both without a check.
RevisionTimerScreen::RevisionTimerScreen(int firstSegment)
    : colors_(RvColors::current()), seg_(firstSegment == 1 ? 1 : 0) {
  setObjectName(QStringLiteral("RevisionTimerScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // A child of the page but not of its layout, so nothing sizes it by itself; resizeEvent() and
  // setBusy() give it the page's rectangle.
  busyLayer_ = new BusyLayer(this);
  followTheme(this, colors_, [this]() { build(); });
  build();
  // Started and not waited for: the constructor returns while the request is still running, and
  // the reply fills the page that build() has just made.
  _load();
}

void RevisionTimerScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  busyLayer_->setGeometry(rect());
}

// The cards now in the list. cards_ holds guarded pointers that turn null when a card is deleted,
// and those are left out, so a place in the result need not equal the card's rowIndex.
QList<QWidget*> RevisionTimerScreen::cards() const {
  QList<QWidget*> out;
  for (const QPointer<QWidget>& w : cards_)
    if (w) out << w;
  return out;
}

void RevisionTimerScreen::snack(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false, .replace = true});
}

// Covers or uncovers the page while a request runs. The layer is raised each time it is shown,
// because widgets added since then would lie above it.
void RevisionTimerScreen::setBusy(bool on) {
  busy_ = on;
  busyLayer_->setGeometry(rect());
  busyLayer_->setVisible(on);
  if (on) busyLayer_->raise();
}

// Replaces the chip row and the cards but leaves the search field alone. The chip that was tapped
// is destroyed here, which is why the chips queue this call.
void RevisionTimerScreen::setFilter(const QString& key) {
  filter_ = key;
  fillList(false);
}

// A tap on the open segment does nothing, so the mail log is not started afresh. Coming back to
// the stories sends no request: the page is filled from the rows_ already held.
void RevisionTimerScreen::setSegment(int seg) {
  if (seg == seg_) return;
  seg_ = seg;
  build();
}

// The rows that pass both the chip and the search, in the order the reply gave them. A filter_
// other than "all", "paused" and "urgent" passes nothing.
QList<Json> RevisionTimerScreen::_visible() const {
  QList<Json> out;
  for (const Json& row : rows_) {
    const bool passes = filter_ == QLatin1String("all") ||
                        (filter_ == QLatin1String("paused") && revision_row::paused(row)) ||
                        (filter_ == QLatin1String("urgent") && revision_row::urgent(row));
    if (passes && revision_row::matches(row, query_)) out << row;
  }
  return out;
}

// Fetches the list, the counts and the server's time together. A failed reply leaves the earlier
// three as they were and shows a message, so a bad refresh does not empty the list.
QCoro::Task<> RevisionTimerScreen::_load() {
  // No load counter: of two overlapping loads the later reply wins.
  const PageGuard guard(this);
  const ApiReply reply = co_await WorkflowApi::revisionTimer(QStringLiteral("list"));
  // The page may have been closed during the wait, so no member may be touched before this test.
  if (!guard.open()) co_return;
  // Cleared on failure too; otherwise the skeletons would stay for good after a first load that
  // failed.
  loading_ = false;
  if (reply.success()) {
    rows_ = objectsOf(reply["items"]);
    const Json& s = reply["summary"];
    summary_ = asMap(s);
    nowBd_ = asText(reply["now_bd"]);
  } else {
    const QString message = reply.message();
    snack(message.isEmpty() ? QStringLiteral("তালিকা আনা যায়নি।") : message);
  }
  // With the mail log open the new rows are only stored. Filling here would replace the log by a
  // new one and lose its place; setSegment() draws the rows later.
  if (seg_ == 0) fillList(true);
}

// Sends one action for a row, shows the answer and reloads. The parameters are taken by value
// because the coroutine outlives the call that started it, and a reference to the caller's row
// could be gone after the wait.
QCoro::Task<> RevisionTimerScreen::_run(QString action, Json row, qint64 days, QString note) {
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply reply =
      co_await WorkflowApi::revisionTimer(action, asInt(json::at(row, "episode_id")), note, days);
  if (!guard.open()) co_return;
  setBusy(false);
  const QString message = reply.message();
  // A refusal without its own text still says something went wrong.
  snack(message.isEmpty() && !reply.success() ? QStringLiteral("সমস্যা হয়েছে") : message);
  // Not waited for, so _run() ends here and the list follows when its own reply comes. After a
  // refusal the rows are left as they are.
  if (reply.success()) _load();
}

// The question before either way of returning a story. The yes button speaks of taking the story
// back, so another kind of action would need its own wording.
QCoro::Task<bool> RevisionTimerScreen::_confirm(QString title, QString body) {
  const QString yes = QStringLiteral("হ্যাঁ, ফেরত নিন");
  const QString no = QStringLiteral("না");
  co_return co_await rvAskConfirm(this, title, body, yes, no);
}

QCoro::Task<> RevisionTimerScreen::_returnDirect(Json row) {
  const PageGuard guard(this);
  const QString title = QStringLiteral("এডিট ছাড়াই ফেরত নেবেন?");
  const QString body = QStringLiteral(
      "গল্পটি এখন যেমন আছে তেমনই রিভিউয়ারের কাছে ফিরে যাবে। লেখক আর সংশোধন করতে পারবেন না, আর গল্পটি মুছবে না।");
  const bool yes = co_await _confirm(title, body);
  // A refusal and a closed page both end here, before anything is sent. The second test is needed
  // because _run() is called on this page.
  if (!yes || !guard.open()) co_return;
  // The row is this coroutine's own copy and is not used again, so it can be moved on.
  co_await _run(QStringLiteral("to_reviewer"), std::move(row));
}

// Four steps, each of which can end the whole: fetch the full story, open it in the editor, ask,
// and send the return. The fetch is needed because the editor is given the episode from this
// reply, not the list's row.
QCoro::Task<> RevisionTimerScreen::_editAndReturn(Json row) {
  const PageGuard guard(this);
  setBusy(true);
  const ApiReply reply = co_await WorkflowApi::getReviewEpisode(asInt(json::at(row, "episode_id")));
  if (!guard.open()) co_return;
  // Taken off before the outcome is looked at, so that neither the error message nor the editor
  // finds the page still covered.
  setBusy(false);
  if (!reply.success()) {
    const QString message = reply.message();
    snack(message.isEmpty() ? QStringLiteral("গল্প আনা যায়নি।") : message);
    co_return;
  }
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant episode = QVariant::fromValue(reply["episode"]);
  const QVariant saved = co_await PageRoutes::push(nav, PageRoute::editEpisodeContent, episode);
  if (!guard.open()) co_return;
  // Only a real bool of true goes on. The type is tested first because toBool() would also turn a
  // number or a text into true; leaving the editor without a result gives a variant of another
  // type and stops here.
  if (saved.typeId() != QMetaType::Bool || !saved.toBool()) co_return;
  const QString title = QStringLiteral("রিভিউয়ারের কাছে ফেরত নেবেন?");
  const QString body = QStringLiteral("লেখা সংরক্ষিত হয়েছে। এখন গল্পটি রিভিউয়ারের কাছে ফেরত গেলে আর মুছবে না।");
  const bool yes = co_await _confirm(title, body);
  if (!yes || !guard.open()) co_return;
  co_await _run(QStringLiteral("to_reviewer"), std::move(row));
}

// Lets the admin pick a number of days in a sheet, then sends it. The sheet's result is the only
// link between a tile and this coroutine.
QCoro::Task<> RevisionTimerScreen::_extend(Json row) {
  const PageGuard guard(this);
  const RvColors c = RvColors::current();
  // The extend sheet's panel.
  auto* sheet = new RvSheetPanel(c, {.radius = 28, .inset = 0, .below = 30, .accentPct = 35});
  sheet->setObjectName(QStringLiteral("extendSheet"));
  auto* lay = new QVBoxLayout(sheet);
  lay->setContentsMargins(20, 8, 20, 22);
  lay->setSpacing(10);
  lay->addWidget(luxSheetHandle(c), 0, Qt::AlignHCenter);
  lay->addWidget(colourLabel(QStringLiteral("কত দিন বাড়াবেন?"),
                             luxSerif(c.text(), 18, {.weight = 800}).font(), c.text()));
  auto* line = colourLabel(
      QStringLiteral("\"") + textAt(row, "story_title") + QStringLiteral("\" — মোছার দিন এতটা পিছিয়ে যাবে।"),
      luxTextFont(13), c.textSoft(), true);
  line->setObjectName(QStringLiteral("extendLine"));
  lay->addWidget(line);
  auto* tiles = new QWidget;
  auto* flow = new FlowLayout(tiles, 8, 8);
  // Each tile closes the sheet with its own days as the result. The type has to stay int: a qint64
  // would arrive as a different variant type and be taken for a dismissed sheet below.
  for (int days : {3, 7, 14, 30})
    flow->addWidget(new ExtendTile(c, days, [sheet, days]() { OverlayHost::close(sheet, days); }));
  lay->addWidget(tiles);
  const QVariant chosen = co_await showSheet(this, sheet);
  // A sheet closed without a choice gives no int, so nothing is sent.
  if (!guard.open() || chosen.typeId() != QMetaType::Int) co_return;
  co_await _run(QStringLiteral("extend"), std::move(row), chosen.toInt());
}

// Asks for a reason and pauses the clock. The dialog answers with a text when confirmed and with
// no value when cancelled, and that difference in type decides whether anything is sent.
QCoro::Task<> RevisionTimerScreen::_pause(Json row) {
  const PageGuard guard(this);
  const RvColors c = RvColors::current();
  auto* card = new RvBox(rvDialogShape(c));
  card->setObjectName(QStringLiteral("pauseDialog"));
  card->setMaximumWidth(460);
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(22, 20, 22, 14);
  lay->setSpacing(10);
  lay->addWidget(colourLabel(QStringLiteral("⏸ সময় থামাবেন?"),
                             luxSerif(c.text(), 18, {.weight = 800}).font(), c.text(), true));
  lay->addWidget(colourLabel(QStringLiteral("যতক্ষণ থামানো থাকবে গল্পটি মুছবে না, লেখককে ইমেইলও যাবে না। চালু "
                                            "করলে বাকি দিন যেমন ছিল তেমনই থাকবে।"),
                             luxTextFont(13.5), c.textSoft(), true));
  auto* field = new QPlainTextEdit;
  field->setObjectName(QStringLiteral("pauseReason"));
  field->setPlaceholderText(QStringLiteral("কারণ (যেমন: লেখক অসুস্থ — ইমেইলে জানিয়েছেন)"));
  field->setFont(luxTextFont(13.5));
  // Room for two lines, measured from the font just set, so the font has to come first. With a
  // line spacing of 18 this is 2 × 18 + 22 = 58 pixels.
  field->setFixedHeight(int(QFontMetrics(field->font()).lineSpacing() * 2 + 22));
  field->setStyleSheet(
      QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:4px 6px}")
          .arg(c.surface2().name(QColor::HexArgb), c.text().name(QColor::HexArgb),
               c.border2().name(QColor::HexArgb)));
  lay->addWidget(field);
  // The first text is written by hand, as the counter is otherwise set only when the text changes.
  // It has to name the same limit as the one attached below.
  auto* counter = colourLabel(QStringLiteral("০/২৫০"), luxTextFont(11), c.textMuted());
  counter->setObjectName(QStringLiteral("pauseCounter"));
  counter->setAlignment(Qt::AlignRight);
  lay->addWidget(counter);
  // 250 characters as a person counts them; what does not fit is refused, never cut from the end.
  TextLimit* limit = TextLimit::attach(field, 250);
  QObject::connect(field, &QPlainTextEdit::textChanged, field,
                   [limit, counter]() { counter->setText(limit->counterText()); });
  auto* row2 = new QHBoxLayout;
  row2->addStretch(1);
  auto* cancel = timerTextButton(QStringLiteral("বাদ দিন"), c.textSoft(), false);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* ok = timerTextButton(QStringLiteral("থামান"), c.accentText(), true);
  ok->setObjectName(QStringLiteral("confirmButton"));
  row2->addWidget(cancel);
  row2->addWidget(ok);
  lay->addLayout(row2);
  // Closes without a value, which the check after the wait reads as "do not pause".
  QObject::connect(cancel, &QPushButton::clicked, card, [card]() { OverlayHost::close(card); });
  // Blanks around the reason are dropped. A reason left empty is still a text, so the pause goes
  // ahead with an empty note.
  QObject::connect(ok, &QPushButton::clicked, card,
                   [card, field]() { OverlayHost::close(card, editorText(field).trimmed()); });
  const QVariant answer = co_await showAppDialog(this, card);
  if (!guard.open() || answer.typeId() != QMetaType::QString) co_return;
  // The 0 stands in the place of the days, which a pause does not use; it is there to reach the
  // note after it.
  co_await _run(QStringLiteral("pause"), std::move(row), 0, answer.toString());
}

// ---- building ---------------------------------------------------------------------------------------

void RevisionTimerScreen::build() {
  // The cast is unchecked and relies on the constructor having set a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // These point into the page about to be cleared. A null search_ also tells fillList() to make a
  // new field instead of keeping the old one; the typed text survives in query_ and is put back
  // there.
  list_ = nullptr;
  search_ = nullptr;
  mailLog_ = nullptr;
  clearLayout(lay);
  busyLayer_->setColour(colors_.accent());

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 0);
  auto* header = new RvHeaderRow(
      colors_, QStringLiteral("লেখকের সময় নিয়ন্ত্রণ"), QStringLiteral("অ্যাডমিন · লেখকের কাছে থাকা গল্প"),
      [this]() { goBackFrom(this); }, nullptr, true);
  header->setObjectName(QStringLiteral("header"));
  auto* headBox = new QWidget;
  auto* hl = new QVBoxLayout(headBox);
  hl->setContentsMargins(16, 14, 16, 8);
  hl->addWidget(header);
  col->addWidget(editorCentred(headBox, kMaxWidth));

  // The queued call has this page as its context, so Qt drops it if the page is destroyed before
  // it runs.
  auto* segments = new StudioSegmented(
      colors_, {QStringLiteral("⏱ গল্প"), QStringLiteral("✉️ ইমেইলের খাতা")}, seg_,
      [this](int i) {
        // After the tap: the switch itself is made again.
        QMetaObject::invokeMethod(
            this, [this, i]() { setSegment(i); }, Qt::QueuedConnection);
      },
      40);
  segments->setObjectName(QStringLiteral("segments"));
  auto* segBox = new QWidget;
  auto* sl = new QVBoxLayout(segBox);
  sl->setContentsMargins(16, 4, 16, 8);
  sl->addWidget(segments);
  col->addWidget(editorCentred(segBox, kMaxWidth));

  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("timerList"));
  list_->setIndicatorColour(colors_.accent());
  // Pulling to refresh belongs to the story list alone. The task is returned, not dropped, so the
  // list has something to wait on.
  if (seg_ == 0) list_->setOnRefresh([this]() { return _load(); });
  col->addWidget(list_, 1);
  lay->addWidget(new LuxAmbient(colors_, page));
  // The page just added lies above older children, so the layer goes back on top; a theme change
  // during a request would otherwise uncover the page.
  busyLayer_->raise();
  fillList(true);
}

// Fills the list for the present state: mail log, skeletons or stories. The stories stand in a
// fixed order of rules, summary, search field, chips, cards and foot. With `whole` false only the
// part from the chips down is made again, provided a search field is there to keep.
void RevisionTimerScreen::fillList(bool whole) {
  if (!list_) return;
  // Done before the early returns, so cards() is empty while the log or the skeletons show.
  cards_.clear();
  if (seg_ == 1) {
    // A new log each time the segment shows: it starts on "all" and loads at once.
    list_->clear();
    mailLog_ = new RevisionMailLogView(colors_);
    list_->addWidget(timerPadded(mailLog_, 8));
    auto* foot = new QWidget;
    foot->setFixedHeight(30);
    list_->addWidget(foot);
    return;
  }
  if (loading_) {
    list_->clear();
    for (int i = 0; i < 4; ++i) {
      auto* s = new LuxSkeleton(colors_, std::nullopt, i == 0 ? 120 : 200, 22);
      s->setObjectName(QStringLiteral("skeleton"));
      list_->addWidget(timerPadded(s, i == 0 ? 8 : 12));
    }
    return;
  }
  // The search field stays while only the rows below it change, so typing keeps its focus.
  if (whole || !search_) {
    // A reload after an action refills the list where the admin was; what it showed stands still
    // and the search field comes back with its caret and focus.
    QWidget* kept = search_ ? search_->parentWidget() : nullptr;
    auto* keptBox = qobject_cast<RvSearchField*>(kept);
    if (keptBox) {
      // The order matters: focus is noted before hiding, since a hidden widget loses it, and the
      // box moves to the page before list_->clear(), which would otherwise destroy it along with
      // its row.
      keepFocus(keptBox);
      keptBox->hide();
      keptBox->setParent(this);
    }
    list_->clear();
    // The list's own record of entrances, handed to each LuxRise with a key. The key names the
    // content, not the position, so a block that is made again can be known as one already shown.
    Entrances* shown = list_->entrances();
    list_->addWidget(timerPadded(new LuxRise(rules(), 0, shown, QStringLiteral("rules")), 8));
    list_->addWidget(timerPadded(new LuxRise(summary(), 1, shown, QStringLiteral("summary")), 12));
    RvSearchField* search = keptBox;
    if (!search) {
      // Guards the setText() below, whose change can call back into fillList(). At that moment
      // search_ is not set yet, so the nested call would take this same branch and build another
      // field in a list half filled.
      filling_ = true;
      search = new RvSearchField(
          colors_, QStringLiteral("গল্প, লেখক বা ইমেইল দিয়ে খুঁজুন…"),
          [this](const QString& text) {
            query_ = text;
            if (!filling_) fillList(false);
          },
          [this]() {
            query_.clear();
            if (!filling_) fillList(false);
          });
      search->setObjectName(QStringLiteral("timerSearch"));
      search->field()->setText(query_);
      filling_ = false;
      search_ = search->field();
    }
    list_->addWidget(timerPadded(search, 14));
    // The kept box was hidden on purpose above, and such a widget does not reappear just because
    // its new parent shows.
    search->show();
  } else {
    // The first three rows are the rules, the summary and the search field. A row added above the
    // chips has to raise this number.
    list_->truncate(3);
  }
  cards_.clear();
  // Made again on every fill, typing included, so the badges and the chosen chip follow summary_
  // and filter_.
  list_->addWidget(timerPadded(chips(), 10));
  const QList<Json> visible = _visible();
  if (visible.isEmpty()) {
    QWidget* empty = editorEmptyCard(colors_, QStringLiteral("🌿"), QStringLiteral("এখানে কোনো গল্প নেই"),
                                     QStringLiteral("লেখকের কাছে সংশোধনের জন্য থাকা গল্প এখানে দেখাবে।"));
    list_->addWidget(timerPadded(empty, 12));
  } else {
    int i = 0;
    for (const Json& row : visible) {
      QWidget* c = card(row, i);
      cards_ << c;
      // The place in the entrance order: rules has 0, summary 1, and the cards go on from 2. Card
      // 0 gets 2, card 5 gets 7, and card 6 and card 40 both get 8, so the order stops growing on
      // a long list. The key is the episode's id, since a filter or search can move a card to
      // another index.
      list_->addWidget(
          timerPadded(new LuxRise(c, i < 6 ? i + 2 : 8, list_->entrances(),
                                  QStringLiteral("episode:") + asText(json::at(row, "episode_id"))),
                      12));
      ++i;
    }
  }
  auto* foot = new QWidget;
  foot->setFixedHeight(30);
  list_->addWidget(foot);
}

// Fixed text: the 14, 7 and 3 days in it are written out and not read from the reply, so a changed
// rule has to be changed here as well.
QWidget* RevisionTimerScreen::rules() {
  auto* box = new RvBox(rvGlass(colors_));
  box->setObjectName(QStringLiteral("rulesCard"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(18, 16, 18, 16);
  l->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  auto* badge = colourLabel(QStringLiteral("⏱️"), luxTextFont(18), colors_.text());
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background:%1;border-radius:20px")
                           .arg(withAlphaPct(colors_.accent(), 16).name(QColor::HexArgb)));
  head->addWidget(badge);
  head->addWidget(colourLabel(QStringLiteral("নিয়ম এক নজরে"),
                              luxSerif(colors_.text(), 16, {.weight = 800}).font(), colors_.text()),
                  1);
  l->addLayout(head);
  // Four entries, though many more literals: neighbouring literals join into one, and only the
  // commas part the rules. A lost comma would merge two lines without an error.
  for (const char* line :
       {"📅 লেখকের কাছে পাঠানোর দিন থেকে ১৪ দিন সময় — যতবার পাঠানো হয়, ততবার নতুন করে ১৪ দিন।",
        "✉️ ৭ দিন পার হলে আর মোছার ৩ দিন আগে "
        "লেখক "
        "ইমেইল "
        "ও "
        "নোটিফিকেশন "
        "পান।",
        "⏸ সময় থামালে যতক্ষণ থামানো থাকে, "
        "গল্প "
        "মোছে "
        "না; "
        "চালু "
        "করলে "
        "বাকি "
        "দিন "
        "যেমন "
        "ছিল "
        "তেমনই "
        "থাকে।",
        "🛡️ কখনো প্রকাশিত হওয়া গল্প কখনো "
        "নিজে "
        "থেকে "
        "মোছে "
        "না।"}) {
    auto* t = colourLabel(QString::fromUtf8(line), luxTextFont(13), colors_.textSoft(), true);
    t->setObjectName(QStringLiteral("ruleLine"));
    l->addWidget(t);
  }
  return box;
}

// The counts are those of the last good reply, not of the rows on show, so a chip or a search does
// not change them.
QWidget* RevisionTimerScreen::summary() {
  QWidget* box = revisionCountStrip(colors_, summary_,
                                    {{QStringLiteral("total"), QStringLiteral("মোট"), rvhue::orange},
                                     {QStringLiteral("urgent"), QStringLiteral("৩ দিন বা কম"), rvhue::rose},
                                     {QStringLiteral("week"), QStringLiteral("এই সপ্তাহে"), rvhue::amber},
                                     {QStringLiteral("paused"), QStringLiteral("থামানো"), rvhue::teal}});
  box->setObjectName(QStringLiteral("summaryStrip"));
  return box;
}

// The badges take the server's counts, while the rows behind a chip are picked by revision_row.
// The two match only as long as both mean the same by "urgent" and "paused".
QWidget* RevisionTimerScreen::chips() {
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 8);
  struct Chip {
    const char* key;
    const char* label;
    const char* count;
  };
  // Each key is also what _visible() compares filter_ with, so a new chip needs its own case
  // there.
  for (const Chip& chip :
       {Chip{"all", "সব", "total"}, Chip{"urgent", "⚠️ ৩ দিন বা কম", "urgent"},
        Chip{"paused", "⏸ থামানো", "paused"}}) {
    const QString key = QLatin1String(chip.key);
    auto* w = new TimerChip(colors_, QString::fromUtf8(chip.label), asInt(json::at(summary_, chip.count)),
                            key == filter_, key == chipsShown_, [this, key]() {
                              // After the tap: the chip row is made again.
                              QMetaObject::invokeMethod(
                                  this, [this, key]() { setFilter(key); }, Qt::QueuedConnection);
                            });
    w->setObjectName(QStringLiteral("chip_") + key);
    l->addWidget(w);
  }
  l->addStretch(1);
  // Set only after the loop, which still needs the filter of the row being replaced. Going from
  // "all" to "urgent", the first chip is off but was on, and the second is on but was off, so both
  // ease. On a refill while typing the two filters are equal and nothing moves.
  chipsShown_ = filter_;
  return row;
}

// Builds one story's card from its row. The index is used only for the rowIndex property and is
// the place among the visible rows, not in rows_.
QWidget* RevisionTimerScreen::card(const Json& row, int index) {
  const bool isPaused = revision_row::paused(row);
  const bool published = trueAt(row, "ever_published");
  const QColor status = revision_row::statusColour(row);
  const QString title = textAt(row, "story_title");

  RvDecoration deco = rvGlass(colors_);
  auto* box = new RvBox(deco);
  box->setObjectName(QStringLiteral("timerCard"));
  box->setProperty("rowIndex", index);
  box->setProperty("statusColour", status);
  auto* outer = new QHBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* strip = new TimerStatusStrip(status);
  strip->setObjectName(QStringLiteral("statusStrip"));
  outer->addWidget(strip);
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(14, 14, 16, 14);
  l->setSpacing(10);
  outer->addWidget(body, 1);

  // Top line: cover, texts, the ring of days.
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(new RvMiniCover(row, 54, 78, title, textAt(row, "genre")), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* t =
      new EditorClampedText(title, luxSerif(colors_.text(), 15.5, {.weight = 800}).font(), colors_.text(), 2);
  t->setObjectName(QStringLiteral("cardTitle"));
  texts->addWidget(t);
  auto* author = colourLabel(QStringLiteral("লেখক: ") + textAt(row, "author_name"), luxTextFont(12.5),
                             colors_.textSoft());
  author->setObjectName(QStringLiteral("cardAuthor"));
  texts->addWidget(author);
  const QString email = textAt(row, "writer_email");
  if (!email.isEmpty()) {
    auto* mail = new QPushButton(QStringLiteral("✉️ ") + email + QStringLiteral("  ⧉"));
    mail->setObjectName(QStringLiteral("copyEmail"));
    mail->setCursor(Qt::PointingHandCursor);
    mail->setFlat(true);
    mail->setFont(luxTextFont(12));
    mail->setToolTip(QStringLiteral("কপি করুন"));
    mail->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:transparent;border:none;text-align:left;"
                       "padding:0}")
            .arg(colors_.accentText().name(QColor::HexArgb)));
    connect(mail, &QPushButton::clicked, this, [this, email]() {
      if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(email);
      snack(QStringLiteral("ইমেইল কপি হয়েছে: ") + email);
    });
    texts->addWidget(mail, 0, Qt::AlignLeft);
  }
  texts->addStretch(1);
  top->addLayout(texts, 1);

  // The number and the ring use days_left, while the colour comes from seconds_left through
  // statusColour().
  const qint64 days = asInt(json::at(row, "days_left"));
  const QColor ink = rvTabInk(status);
  auto* inRing = new QWidget;
  auto* rl = new QVBoxLayout(inRing);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  // A paused card shows the sign in place of the number and leaves out the unit; the ring around
  // it still stands at the days that remain.
  auto* number = colourLabel(isPaused ? QStringLiteral("⏸") : toBn(qint64(days)),
                             luxSerif(ink, isPaused ? 15 : 16, {.weight = 900}).font(), ink);
  number->setObjectName(QStringLiteral("ringNumber"));
  number->setAlignment(Qt::AlignCenter);
  rl->addWidget(number);
  if (!isPaused) {
    auto* unit = colourLabel(QStringLiteral("দিন"), luxTextFont(9.5, 700), ink);
    unit->setAlignment(Qt::AlignCenter);
    rl->addWidget(unit);
  }
  auto* ringCol = new QVBoxLayout;
  ringCol->setSpacing(4);
  // The share of a full 14 days, held between 0 and 1: 7 days fill half the ring, 20 days after an
  // extension show it full, and a negative count shows it empty. The cast to double keeps the
  // division from rounding down to whole numbers.
  auto* ring = new LuxRing(colors_, std::clamp(double(days) / 14.0, 0.0, 1.0), 58, 5, inRing);
  ring->setObjectName(QStringLiteral("daysRing"));
  ringCol->addWidget(ring, 0, Qt::AlignHCenter);
  auto* under =
      colourLabel(isPaused ? QStringLiteral("থামানো") : QStringLiteral("বাকি"), luxTextFont(11, 700), ink);
  under->setObjectName(QStringLiteral("ringWord"));
  under->setAlignment(Qt::AlignCenter);
  ringCol->addWidget(under);
  ringCol->addStretch(1);
  top->addLayout(ringCol);
  l->addLayout(top);

  // Pills.
  auto* pills = new QWidget;
  pills->setObjectName(QStringLiteral("pills"));
  auto* flow = new FlowLayout(pills, 6, 6);
  if (published)
    flow->addWidget(new RvPill(
        QStringLiteral(
            "🛡️ প্রকাশিত গল্প — নিজে মুছবে না"),
        rvhue::emerald));
  if (isPaused) {
    const QString note = textAt(row, "revision_pause_note").trimmed();
    flow->addWidget(new RvPill(note.isEmpty() ? QStringLiteral("⏸ সময় থামানো")
                                              : QStringLiteral("⏸ ") + note,
                               rvhue::teal));
  }
  // One pill for each mail, green when it went out and rose when it did not. A kind other than
  // "mail7" gets the 3-day wording, so a third kind would need its own case.
  for (const Json& mail : asList(json::at(row, "mails"))) {
    const bool ok = trueAt(mail, "ok");
    const QString kind = textAt(mail, "kind") == QLatin1String("mail7")
                             ? QStringLiteral("✉️ ৭ দিনের ইমেইল")
                             : QStringLiteral("✉️ ৩ দিনের ইমেইল");
    flow->addWidget(
        new RvPill(kind + QStringLiteral(" · ") + (ok ? QStringLiteral("গেছে") : QStringLiteral("যায়নি")),
                   ok ? rvhue::emerald : rvhue::rose));
  }
  // Without a pill the empty row would still take up the layout's spacing. It has no parent until
  // it is added, so it has to be deleted by hand.
  if (flow->count() > 0)
    l->addWidget(pills);
  else
    delete pills;

  // Dates.
  auto* dates = new RvBox(rvInset(colors_));
  dates->setObjectName(QStringLiteral("dateBox"));
  auto* dl = new QVBoxLayout(dates);
  dl->setContentsMargins(12, 8, 12, 8);
  dl->setSpacing(2);
  const auto sent = nonEmptyTextAt(row, "sent_at");
  QString sentText = rvBdDateTime(sent);
  // The age is counted from the server's time in the last reply when there is one, not from this
  // device's clock. It therefore stands still until the next load.
  const QString ago = rvAgo(sent, rvNowBd(nowBd_.isEmpty() ? std::nullopt : std::optional<QString>(nowBd_)));
  if (!ago.isEmpty()) sentText += QStringLiteral("  ·  ") + ago;
  dl->addWidget(timerLine(colors_, QStringLiteral("📤"), QStringLiteral("লেখকের কাছে পাঠানো:"), sentText));
  const QString by = textAt(row, "last_revision_by");
  if (!by.isEmpty()) dl->addWidget(timerLine(colors_, QStringLiteral("🔍"), QStringLiteral("পাঠিয়েছেন:"), by));
  // A story that was ever published shows that it will not be deleted in place of its deadline,
  // whether the clock is paused or running.
  dl->addWidget(timerLine(colors_, QStringLiteral("🗓️"),
                          isPaused ? QStringLiteral("চালু করলে মুছবে:") : QStringLiteral("নিজে মুছে যাবে:"),
                          published ? QStringLiteral("মুছবে না (প্রকাশিত গল্প)")
                                    : rvBdDateTime(nonEmptyTextAt(row, "deadline_at"))));
  if (isPaused && !textAt(row, "paused_at").isEmpty())
    dl->addWidget(timerLine(colors_, QStringLiteral("⏸"), QStringLiteral("থামানো হয়েছে:"),
                            rvBdDateTime(nonEmptyTextAt(row, "paused_at"))));
  l->addWidget(dates);

  const QString comment = textAt(row, "review_comment").trimmed();
  if (!comment.isEmpty()) {
    RvDecoration tint;
    tint.fill = withAlphaPct(rvhue::orange, 10);
    tint.border = withAlphaPct(rvhue::orange, 30);
    tint.radius = 12;
    auto* note = new RvBox(tint);
    note->setObjectName(QStringLiteral("reviewComment"));
    auto* nl = new QVBoxLayout(note);
    nl->setContentsMargins(12, 8, 12, 8);
    // At most four lines with an ellipsis; the reviewer's line breaks stay.
    const QColor ink = colors_.text();
    // Returns the card's own text colour and ignores the palette it is offered. This `ink` hides
    // the status ink used for the ring above.
    const auto inkOf = [ink](const crm_lux::Lux&) { return ink; };
    auto* text =
        new CommRichText({CommRun{QStringLiteral("রিভিউয়ারের বার্তা: "), luxTextFont(12.5, 700), inkOf},
                          CommRun{comment, luxTextFont(12.5), inkOf}},
                         12.5, 1.4);
    text->setMaxLines(4);
    text->setObjectName(QStringLiteral("reviewCommentText"));
    text->setProperty("plain", comment);
    nl->addWidget(text);
    l->addWidget(note);
  }

  // Actions.
  const Json kept = row;
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  // One button in two forms: resuming is sent at once, while pausing first asks for a reason in
  // _pause().
  RvDockButton* clock = isPaused
                            ? new RvDockButton(
                                  colors_, QStringLiteral("আবার চালু"), QStringLiteral("▶"), RvTone::emerald,
                                  [this, kept]() { _run(QStringLiteral("resume"), kept); }, true)
                            : new RvDockButton(
                                  colors_, QStringLiteral("সময় থামান"), QStringLiteral("⏸"), RvTone::sky,
                                  [this, kept]() { _pause(kept); }, true);
  clock->setObjectName(isPaused ? QStringLiteral("resumeButton") : QStringLiteral("pauseButton"));
  first->addWidget(clock, 1);
  // Offered on paused and running cards alike.
  auto* extend = new RvDockButton(
      colors_, QStringLiteral("দিন বাড়ান"), QStringLiteral("➕"), RvTone::goldOutline,
      [this, kept]() { _extend(kept); }, true);
  extend->setObjectName(QStringLiteral("extendButton"));
  first->addWidget(extend, 1);
  l->addLayout(first);
  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  // Both buttons of this row end in the same "to_reviewer" action; this one goes through the
  // editor first, the other only through the question.
  auto* edit = new RvDockButton(
      colors_, QStringLiteral("এডিট করে ফেরত"), QStringLiteral("✎"), RvTone::gold,
      [this, kept]() { _editAndReturn(kept); }, true);
  edit->setObjectName(QStringLiteral("editReturnButton"));
  second->addWidget(edit, 1);
  auto* direct = new RvDockButton(
      colors_, QStringLiteral("সরাসরি ফেরত"), QStringLiteral("↩"), RvTone::neutral,
      [this, kept]() { _returnDirect(kept); }, true);
  direct->setObjectName(QStringLiteral("returnButton"));
  second->addWidget(direct, 1);
  l->addLayout(second);
  return box;
}
