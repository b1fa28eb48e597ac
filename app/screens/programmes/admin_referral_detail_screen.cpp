/*
 * Builds a page for one referrer and keeps it in step with the server. The constructor lays out
 * the shell and starts a load; the reply lands in detail_, and refresh() redraws the body from
 * that, showing a spinner, an error with a retry button, or the totals and entry cards. Editing,
 * deleting and adding each wait on a dialog or sheet, and a successful change ends in another
 * _load(), so totals are not recomputed on the page. Edits and deletes share one set of tickets
 * keyed by entry id. Because the page can close during any wait, each coroutine checks its
 * PageGuard before touching members again.
 */
#include "admin_referral_detail_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/dates.h"
#include "core/referral_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/css_colour.h"
#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/programmes/add_referral_sheet.h"
#include "screens/programmes/programme_parts.h"
#include "screens/programmes/referral_admin_text.h"
#include "services/referral_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/fit_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/toast.h"

namespace {

// The one colour plays two parts: filled buttons use it as the background under white text, plain
// ones use it for the text on a transparent background. The object name is how a button is found
// from outside, so callers pass a distinct one for each role.
QPushButton* refDetailButton(const QString& text, const QColor& colour, const char* name,
                             bool filled = false) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(14, 700));
  b->setStyleSheet(
      filled ? QStringLiteral("QPushButton{color:white;border:none;border-radius:10px;background:%1;"
                              "padding:8px 18px}")
                   .arg(cssRgba(colour))
             : QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px 10px}")
                   .arg(cssRgba(colour)));
  return b;
}

}  // namespace

AdminReferralDetailScreen::AdminReferralDetailScreen(qint64 id, QString name, double rate)
    : id_(id), name_(std::move(name)), rate_(rate) {
  setObjectName(QStringLiteral("AdminReferralDetailScreen"));
  buildUi();
  // Its opener and the add sheet follow the look; so does the page while it is open.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
  // This has to follow buildUi(): a QCoro task starts running at once, and the first thing _load()
  // does before it waits is call refresh(), which writes into body_.
  _load();
}

// Runs once from the constructor and again at each change of look, replacing the list, the body
// and the add button. On the first run list_ and addButton_ are still null, so there is no place
// to keep and nothing to retire. Loaded data lives in detail_ and not in the widgets, so the
// closing refresh() can redraw it without asking the server again.
void AdminReferralDetailScreen::buildUi() {
  const LuxColors c = LuxColors::current();
  // A new look makes the list anew; it opens where the admin left the old one.
  const int place = list_ ? list_->verticalScrollBar()->value() : 0;
  // The button is a direct child of the page and sits in no layout, so it is retired here by
  // itself, before addButton_ is pointed at the new one.
  if (addButton_) retireWidget(addButton_);
  QVBoxLayout* root = refPageColumn(this, c);
  root->addWidget(refTitleBar(c, this, name_, [this]() { _load(); }));

  auto* row = new QHBoxLayout;
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxWidth);
  column_ = column;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  row->addWidget(column, 1);
  root->addLayout(row, 1);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("detailList"));
  // The new list has no rows yet, and a scroll bar clamps its value to its range, so setting the
  // old place on it directly here would be lost.
  if (place > 0) holdScrollPlace(list_, place);
  list_->setIndicatorColour(c.accent());
  list_->setOnRefresh([this]() { return _load(); });
  auto* bodyBox = new QWidget;
  body_ = new QVBoxLayout(bodyBox);
  body_->setContentsMargins(16, 12, 16, 90);  // room for the floating button
  body_->setSpacing(10);
  list_->addWidget(bodyBox);
  col->addWidget(list_);

  auto* add = new ProgrammeIconButton(QStringLiteral("add"), Qt::white, this);
  add->setObjectName(QStringLiteral("addMoreButton"));
  add->setFont(luxTextFont(15, 700));
  add->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:18px;background:%1;"
                                    "padding:12px 22px 12px 48px}")
                         .arg(cssRgba(c.accent())));
  add->setState(QStringLiteral("আরও যোগ"), false);
  connect(add, &QPushButton::clicked, this, [this]() { _add(); });
  addButton_ = add;
  add->show();
  refresh();
  placeAddButton();
}

// No layout manages the add button, so it has to be placed again by hand whenever the page changes
// size.
void AdminReferralDetailScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  placeAddButton();
}

void AdminReferralDetailScreen::placeAddButton() { placeProgrammeFloatingButton(this, addButton_, column_); }

void AdminReferralDetailScreen::_snack(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false});
}

Json AdminReferralDetailScreen::_sum(const QString& key) const {
  // The temporary std::string behind c_str() lives until the end of this statement, which covers
  // the lookup; the pointer must not be kept beyond it.
  const Json& p = json::at(json::at(detail_, "summary"), key.toStdString().c_str());
  return asMap(p);
}

// Only a missing or null count becomes 1; a stored 0 stays 0. The heading and the card line both
// go through here, so they agree on entries without a count.
qint64 AdminReferralDetailScreen::entryCount(const Json& entry) {
  const Json& n = json::at(entry, "count");
  return n.is_null() ? 1 : asInt(n);
}

// Adds up people, not rows: three entries with counts 3, none and 2 give 3 + 1 + 2 = 6.
QString AdminReferralDetailScreen::heading() const {
  qint64 sum = 0;
  for (const Json& e : asList(json::at(detail_, "entries"))) sum += entryCount(e);
  return QStringLiteral("সব রেফারেল (") + toBn(QString::number(sum)) + QStringLiteral(" জন)");
}

// Blank lines are dropped but kept lines are not trimmed: "A", an empty line and "B" give "• A"
// and "• B". A name that is blank throughout gives an empty list, so the card shows no name lines.
QStringList AdminReferralDetailScreen::nameLines(const Json& entry) {
  QStringList out;
  const QString names = asText(json::at(entry, "name"));
  if (names.trimmed().isEmpty()) return out;
  for (const QString& line : names.split(u'\n'))
    if (!line.trimmed().isEmpty()) out << QStringLiteral("• ") + line;
  return out;
}

QString AdminReferralDetailScreen::dateLine(const Json& entry) {
  QString out = refDay(asText(json::at(entry, "date")));
  const QString note = asText(json::at(entry, "note"));
  if (!note.isEmpty()) out += QStringLiteral(" · ") + note;
  return out;
}

QWidget* AdminReferralDetailScreen::_mini(const QString& label, const Json& period) {
  const LuxColors c = LuxColors::current();
  auto* tile = new LuxTintBox(c.surface(), c.border(), 14);
  tile->setObjectName(QStringLiteral("periodTile"));
  auto* l = new QVBoxLayout(tile);
  l->setContentsMargins(10, 10, 10, 10);
  l->setSpacing(2);
  l->addWidget(luxLabel(label, 11.5, 600, c.textMuted(), {.wrap = true}));
  l->addWidget(luxLabel(toBn(QString::number(asInt(json::at(period, "count")))) + QStringLiteral(" জন"), 16,
                        800, c.text(), {.name = "tileCount"}));
  // Scaled down to fit the tile.
  auto* money = new FitText(refMoney(asDouble(json::at(period, "amount"))), luxTextFont(13, 700), c.green());
  money->setObjectName(QStringLiteral("tileMoney"));
  l->addWidget(money);
  return tile;
}

// Each button's handler holds its own copy of the entry, because a later load replaces detail_ and
// the cards are rebuilt while a dialog opened from one may still be waiting.
QWidget* AdminReferralDetailScreen::entryCard(const Json& entry) {
  const LuxColors c = LuxColors::current();
  auto* card = new LuxTintBox(c.surface(), c.border(), 14);
  card->setObjectName(QStringLiteral("entryCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 10, 12);
  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  left->addWidget(luxLabel(toBn(QString::number(entryCount(entry))) + QStringLiteral(" জন × ") +
                               refMoney(asDouble(json::at(entry, "per_person"))),
                           14, 700, c.text(), {.wrap = true, .name = "entryLine"}));
  for (const QString& line : nameLines(entry))
    left->addWidget(luxLabel(line, 13, 400, c.textSoft(), {.wrap = true, .name = "nameLine"}));
  left->addWidget(luxLabel(dateLine(entry), 11.5, 400, c.textMuted(), {.wrap = true, .name = "dateLine"}));
  row->addLayout(left, 1);
  row->addWidget(
      luxLabel(refMoney(asDouble(json::at(entry, "amount"))), 15, 800, c.green(), {.name = "entryMoney"}), 0,
      Qt::AlignVCenter);
  QPointer<AdminReferralDetailScreen> self(this);
  QPushButton* edit = refDetailButton(QStringLiteral("✎"), c.accentText(), "editEntry");
  connect(edit, &QPushButton::clicked, this, [self, entry]() {
    if (self) self->_edit(entry);
  });
  row->addWidget(edit, 0, Qt::AlignVCenter);
  QPushButton* del = refDetailButton(QStringLiteral("🗑"), QColor(0xE5, 0x48, 0x4D), "deleteEntry");
  connect(del, &QPushButton::clicked, this, [self, entry]() {
    if (self) self->_delete(entry);
  });
  row->addWidget(del, 0, Qt::AlignVCenter);
  return card;
}

// Empties the body and draws it again from the current state, so it can be called after any
// change. The order of the tests matters: the spinner shows only until a first load has succeeded,
// and a later reload leaves the old rows in view while it waits. An error comes next and takes the
// place of the rows, even when older data is still held.
void AdminReferralDetailScreen::refresh() {
  const LuxColors c = LuxColors::current();
  clearLayout(body_);
  if (loading_ && !applied_) {
    auto* spin =
        busyBox(new BusyArc(c.accent(), 2.5, 26), QStringLiteral("detailSpinner"), QMargins(0, 60, 0, 60));
    body_->addWidget(spin);
    return;
  }
  if (error_) {
    QLabel* text = luxLabel(*error_, 14, 500, c.text(), {.wrap = true, .name = "errorText"});
    text->setAlignment(Qt::AlignCenter);
    body_->addWidget(text);
    QPushButton* retry = refDetailButton(QStringLiteral("আবার চেষ্টা"), c.accent(), "retryButton", true);
    connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
    body_->addWidget(retry, 0, Qt::AlignHCenter);
    return;
  }
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(8);
  tiles->addWidget(_mini(QStringLiteral("এই সপ্তাহ"), _sum(QStringLiteral("week"))), 1);
  tiles->addWidget(_mini(QStringLiteral("এই মাস"), _sum(QStringLiteral("month"))), 1);
  tiles->addWidget(_mini(QStringLiteral("এই বছর"), _sum(QStringLiteral("year"))), 1);
  tiles->addWidget(_mini(QStringLiteral("মোট"), _sum(QStringLiteral("all"))), 1);
  body_->addLayout(tiles);
  body_->addWidget(luxLabel(heading(), 15, 800, c.text(), {.name = "entriesHeading"}));
  const Json& entries = asList(json::at(detail_, "entries"));
  if (entries.empty())
    body_->addWidget(luxLabel(QStringLiteral("এখনো কোনো এন্ট্রি নেই"), 13.5, 500, c.textMuted(),
                              {.wrap = true, .name = "noEntries"}));
  for (const Json& e : entries) body_->addWidget(entryCard(asMap(e)));
}

// Clears the old error first, so a retry shows the spinner, or the earlier rows if there are any,
// in place of the message. A failed reply leaves detail_ as it was.
QCoro::Task<> AdminReferralDetailScreen::_load() {
  const PageGuard guard(this);
  loading_ = true;
  error_.reset();
  refresh();
  const ApiReply reply = co_await ReferralApi::getWriter(id_);
  // The page may have been destroyed during the wait, so no member may be touched before this
  // check.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    detail_ = reply.data;
    applied_ = true;
    // The rate given to the constructor stands until a reply carries its own; _add() passes the
    // current one to the sheet.
    const Json& rate = reply["default_amount"];
    if (!rate.is_null()) rate_ = asDouble(rate);
  } else {
    const QString message = reply.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
  }
  refresh();
}

// Takes the entry by value so that the coroutine owns it across its waits. The ticket is held
// until the coroutine ends, through the dialog, the request and the reload, so a second edit or a
// delete of the same entry returns at once while other entries stay open to change.
QCoro::Task<> AdminReferralDetailScreen::_edit(Json entry) {
  const InFlight::Ticket ticket = writes_.take(asInt(json::at(entry, "id")));
  if (!ticket) co_return;
  const LuxColors c = LuxColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("editDialog"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(20, 18, 20, 14);
  l->setSpacing(10);
  l->addWidget(luxLabel(QStringLiteral("এন্ট্রি সম্পাদনা"), 16, 700, c.text(), {.wrap = true}));
  const Json& countJson = json::at(entry, "count");
  ProgrammeField* countBox = _dec(QStringLiteral("মোট কতজন এসেছেন (সংখ্যা)"));
  QLineEdit* count = countBox->lineEdit();
  // A missing count is shown as 1, matching what entryCount() shows on the card.
  count->setText(asText(countJson, QStringLiteral("1")));
  count->setObjectName(QStringLiteral("editCount"));
  // The hint only steers on-screen keyboards; other text can still be typed or pasted, which is
  // why saving parses the value and checks it.
  count->setInputMethodHints(Qt::ImhDigitsOnly);
  l->addWidget(countBox);
  ProgrammeField* namesBox = _dec(QStringLiteral("যাঁদের নাম (প্রতি লাইনে একজন, ঐচ্ছিক)"), {}, 2, 6);
  QPlainTextEdit* names = namesBox->textEdit();
  names->setPlainText(asText(json::at(entry, "name")));
  names->setObjectName(QStringLiteral("editNames"));
  l->addWidget(namesBox);
  ProgrammeField* amountBox = _dec(QStringLiteral("এই এন্ট্রির মোট টাকা (৳)"));
  QLineEdit* amount = amountBox->lineEdit();
  amount->setText(refadmin::_numText(asDouble(json::at(entry, "amount"))));
  amount->setObjectName(QStringLiteral("editAmount"));
  amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  l->addWidget(amountBox);
  // Shared because the picker writes the date while this coroutine reads it after the dialog
  // closes. A missing or malformed date falls back to today.
  auto date = std::make_shared<QDate>(
      QDate::fromString(asText(json::at(entry, "date")), QStringLiteral("yyyy-MM-dd")));
  if (!date->isValid()) *date = crmToday();
  auto* dateButton = new QPushButton(refDay(_ymd(*date)));
  dateButton->setObjectName(QStringLiteral("editDate"));
  l->addWidget(_dec(QStringLiteral("তারিখ"), dateButton));
  ProgrammeField* noteBox = _dec(QStringLiteral("নোট (ঐচ্ছিক)"));
  QLineEdit* note = noteBox->lineEdit();
  note->setText(asText(json::at(entry, "note")));
  note->setObjectName(QStringLiteral("editNote"));
  l->addWidget(noteBox);
  auto* problem =
      luxLabel(QString(), 12.5, 600, QColor(0xE5, 0x48, 0x4D), {.wrap = true, .name = "editProblem"});
  problem->hide();
  l->addWidget(problem);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* cancel = refDetailButton(QStringLiteral("বাতিল"), c.textMuted(), "dialogCancel");
  QPushButton* save = refDetailButton(QStringLiteral("সংরক্ষণ"), c.accent(), "dialogSave", true);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  l->addLayout(buttons);
  QPointer<QWidget> boxPtr(box);
  connect(dateButton, &QPushButton::clicked, box, [boxPtr, date, dateButton]() -> void {
    // The coroutine lambda captures nothing and takes its values as parameters, which are copied
    // into its frame. Captures would belong to the temporary lambda object and be gone once the
    // picker's wait begins.
    [](QPointer<QWidget> b, std::shared_ptr<QDate> d, QPushButton* button) -> QCoro::Task<> {
      const QDate today = crmToday();
      const QDate first(2024, 1, 1);
      // The picker must open inside its own range: an entry dated 2023-05-10 opens at 2024-01-01,
      // and one dated after today opens at today. The entry's date itself changes only if a day is
      // picked.
      const QDate start = *d < first ? first : *d > today ? today : *d;
      const std::optional<QDate> picked = co_await pickDate(b, start, first, today);
      // The button sits inside the dialog box, so a live box also means the raw button pointer can
      // be used.
      if (!b || !picked) co_return;
      *d = *picked;
      button->setText(refDay(_ymd(*d)));
    }(boxPtr, date, dateButton);
  });
  // A count below 1 is refused inside the dialog, which keeps what was typed.
  auto countValue = std::make_shared<qint64>(0);
  // The typed text is copied out before the dialog closes, so the coroutine never reads the fields
  // after that.
  struct Typed {
    QString names, amount, note;
  };
  auto typed = std::make_shared<Typed>();
  connect(cancel, &QPushButton::clicked, box, [box]() { OverlayHost::close(box, false); });
  connect(save, &QPushButton::clicked, box, [box, count, problem, countValue, typed, names, amount, note]() {
    bool ok = false;
    const qint64 n = refadmin::_enDigits(count->text()).toLongLong(&ok);
    // Text that is not a whole number fails through ok, while 0 and negatives fail the range test.
    // Either way the dialog stays open.
    if (!ok || n < 1) {
      problem->setText(kCountTooLow);
      problem->show();
      return;
    }
    *countValue = n;
    *typed = {editorText(names), amount->text(), note->text()};
    OverlayHost::close(box, true);
  });
  const PageGuard guard(this);
  const QVariant answer = co_await showAppDialog(this, box);
  // An empty QVariant also reads as false, so only an explicit save goes on to the request.
  if (!guard || !answer.toBool()) co_return;
  ReferralApi::UpdateArgs args;
  args.id = asInt(json::at(entry, "id"));
  args.referredName = typed->names.trimmed();
  args.peopleCount = *countValue;
  args.amount = refadmin::_enDigits(typed->amount);
  args.date = _ymd(*date);
  args.note = typed->note.trimmed();
  const ApiReply r = co_await ReferralApi::update(std::move(args));
  if (!guard) co_return;
  const QString message = r.message();
  // The server's own message wins whether the update succeeded or not; the fixed texts fill in
  // only when it sent none.
  _snack(!message.isEmpty() ? message
         : r.success()      ? QStringLiteral("আপডেট হয়েছে।")
                            : QStringLiteral("আপডেট করা যায়নি।"));
  if (r.success()) co_await _load();
}

// Uses the same tickets as _edit(), so an entry with its edit dialog open cannot be deleted at the
// same time. The question quotes the entry's names and amount so the admin can tell which one is
// meant.
QCoro::Task<> AdminReferralDetailScreen::_delete(Json entry) {
  const InFlight::Ticket ticket = writes_.take(asInt(json::at(entry, "id")));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool ok = co_await askConfirm(this, QStringLiteral("এন্ট্রি মুছবেন?"),
                                      u'"' + asText(json::at(entry, "name")) + QStringLiteral("\" — ") +
                                          refMoney(asDouble(json::at(entry, "amount"))) +
                                          QStringLiteral("\nএটা মুছলে লেখকের হিসাব থেকেও বাদ যাবে।"),
                                      QStringLiteral("মুছুন"), QStringLiteral("না"), true);
  if (!guard || !ok) co_return;
  const ApiReply r = co_await ReferralApi::deleteEntry(asInt(json::at(entry, "id")));
  if (!guard) co_return;
  _snack(programmeReplyText(r.message(), r.success(), QStringLiteral("মোছা যায়নি।")));
  if (r.success()) co_await _load();
}

QCoro::Task<> AdminReferralDetailScreen::_add() {
  const PageGuard guard(this);
  Json writer = json::at(detail_, "writer");
  // Until a load has succeeded detail_ holds no writer, so the sheet gets one made from the id and
  // name the page was opened with.
  if (!writer.is_object()) writer = Json{{"id", id_}, {"name", name_.toStdString()}};
  const bool added = co_await showAddReferralSheet(this, rate_, writer);
  if (!guard || !added) co_return;
  co_await _load();
}
