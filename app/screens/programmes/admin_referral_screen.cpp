/*
 * Builds the staff page for writer referrals: cards for the rate, the rules and two totals, a
 * search field and one row per referrer. buildUi() makes the widgets and runs again on a theme
 * change; refreshCards() and refreshResults() fill two layouts from the member values, so a
 * changed member shows only after its refresh has run. _load() fetches those values and calls
 * both. The actions are coroutines: they wait for a dialog, a sheet or a pushed page, ask a
 * PageGuard before touching the page again, then send a request or reload.
 */
#include "admin_referral_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "core/bn_text.h"
#include "core/referral_text.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_limit.h"
#include "screens/programmes/add_referral_sheet.h"
#include "screens/programmes/admin_referral_detail_screen.h"
#include "screens/programmes/programme_parts.h"
#include "screens/programmes/referral_admin_text.h"
#include "services/referral_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/fit_text.h"
#include "widgets/line_clamped_text.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_text_button.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {

// Colour of the notice in rulesCard() that no rules are written yet, which sets it apart from the
// muted texts around it.
const QColor kRefAdminOrange = QColor(0xF5, 0x9E, 0x0B);

// The box has no parent yet; the layout the caller adds it to gives it one.
LuxTintBox* refAdminCard(const LuxColors& c, const char* name) {
  auto* box = new LuxTintBox(c.surface(), c.border(), 16);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The outlined "বদলান" / "লিখুন" button with a pencil.
QPushButton* refAdminEditButton(const LuxColors& c, const QString& text, const char* name) {
  auto* b = new QPushButton(QStringLiteral("✎ ") + text);
  b->setObjectName(QString::fromLatin1(name));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(13, 600));
  // HexArgb writes the alpha into the colour name. Plain name() drops it, and the half-transparent
  // border would come out solid.
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:10px;"
                                  "background:transparent;padding:6px 14px}")
                       .arg(c.accentText().name(), withAlphaPct(c.accentText(), 55).name(QColor::HexArgb)));
  return b;
}

// With primary set the button is filled with the accent colour, otherwise it is muted text without
// a frame. refAdminDialogActions() uses one of each, so that save stands out from cancel.
QPushButton* refAdminDialogButton(const LuxColors& c, const QString& text, bool primary, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(14, 700));
  b->setStyleSheet(primary ? QStringLiteral("QPushButton{color:white;border:none;border-radius:10px;"
                                            "background:%1;padding:8px 18px}")
                                 .arg(c.accent().name())
                           : QStringLiteral("QPushButton{color:%1;border:none;background:transparent;"
                                            "padding:8px 14px}")
                                 .arg(c.textMuted().name()));
  return b;
}

// The dialog's "বাতিল" and "সংরক্ষণ" at the right under its content (with `margins` when given):
// cancel closes it with false; save takes `read()` into the text returned, then closes it with true.
std::shared_ptr<QString> refAdminDialogActions(const LuxColors& c, QWidget* box, QVBoxLayout* into,
                                               std::optional<QMargins> margins,
                                               std::function<QString()> read) {
  // Without margins the row keeps the layout's own, as in the rate dialog, whose box already has
  // 20 at the sides. The rules dialog passes 20 left and right because its outer layout has none.
  auto* buttons = new QHBoxLayout;
  if (margins) buttons->setContentsMargins(*margins);
  buttons->addStretch(1);
  QPushButton* cancel = refAdminDialogButton(c, QStringLiteral("বাতিল"), false, "dialogCancel");
  QPushButton* save = refAdminDialogButton(c, QStringLiteral("সংরক্ষণ"), true, "dialogSave");
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  into->addLayout(buttons);
  // Shared by the save handler and the caller. The caller wakes after the dialog has closed, when
  // its field may be gone, so the text has to live outside the widgets. It stays empty unless save
  // is clicked, so the answer must be looked at before the text.
  auto typed = std::make_shared<QString>();
  QObject::connect(cancel, &QPushButton::clicked, box, [box]() { OverlayHost::close(box, false); });
  // The text is read before close(), while the field still exists. The handler holds its own copy
  // of read, because the parameter ends when this function returns.
  QObject::connect(save, &QPushButton::clicked, box, [box, read, typed]() {
    *typed = read();
    OverlayHost::close(box, true);
  });
  return typed;
}

}  // namespace

// loading_ starts true, so the first buildUi() shows the spinner, and _load() then finds the
// layouts and the search field ready. A theme change runs only buildUi(): the new widgets show the
// values already loaded, without a request.
AdminReferralScreen::AdminReferralScreen() {
  setObjectName(QStringLiteral("AdminReferralScreen"));
  buildUi();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { buildUi(); });
  _load();
}

// What lives only in the widgets, the search text and the scroll offset, is read before
// refPageColumn() sets the page up again. The rest comes back from the members through
// refreshCards() and refreshResults().
void AdminReferralScreen::buildUi() {
  const LuxColors c = LuxColors::current();
  const QString typed = search_ ? search_->text() : QString();
  // A new look makes the list anew; it opens where the admin left the old one.
  const int place = list_ ? list_->verticalScrollBar()->value() : 0;
  // The floating button is a direct child of the page and in no layout, so it is retired by itself
  // before a new one is made below.
  if (addButton_) retireWidget(addButton_);
  QVBoxLayout* root = refPageColumn(this, c);
  // The task is dropped here: a QCoro coroutine starts when it is called and runs on after its
  // Task object is gone.
  root->addWidget(refTitleBar(c, this, kTitle, [this]() { _load(); }));

  auto* column = new QWidget;
  column_ = column;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  root->addLayout(centredRow(column, kMaxWidth), 1);

  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("referrerList"));
  // A new list starts at 0, so only a list that was scrolled needs its offset held.
  if (place > 0) holdScrollPlace(list_, place);
  list_->setIndicatorColour(c.accent());
  // Hands the task to the list, unlike the buttons, which start _load() and drop it.
  list_->setOnRefresh([this]() { return _load(); });
  auto* cardsBox = new QWidget;
  cards_ = new QVBoxLayout(cardsBox);
  cards_->setContentsMargins(16, 12, 16, 12);
  cards_->setSpacing(12);
  list_->addWidget(cardsBox);

  auto* searchBox = new LuxTintBox(c.surface2(), c.border(), 14);
  searchBox->setFixedHeight(48);
  auto* sl = new QHBoxLayout(searchBox);
  sl->setContentsMargins(12, 0, 6, 0);
  sl->addWidget(new Icon(QStringLiteral("search"), 20, c.textMuted()));
  // The kept text goes in through the constructor, before textChanged is connected, so the clear
  // button's first visibility has to be set by hand below.
  search_ = new QLineEdit(typed);
  search_->setObjectName(QStringLiteral("searchField"));
  search_->setPlaceholderText(QStringLiteral("লেখকের নাম বা ইমেইল খুঁজুন..."));
  search_->setFrame(false);
  search_->setFont(luxTextFont(14));
  search_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:%1}").arg(c.text().name()));
  sl->addWidget(search_, 1);
  auto* clear = new QToolButton;
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setAutoRaise(true);
  clear->setCursor(Qt::PointingHandCursor);
  clear->setFixedSize(36, 36);
  auto* x = new Icon(QStringLiteral("close"), 18, c.textMuted(), clear);
  // The icon lies on top of the button and would take its clicks; this lets them through. At 9, 9
  // the 18 px icon is centred in the 36 px button: (36 - 18) / 2 = 9.
  x->setAttribute(Qt::WA_TransparentForMouseEvents);
  x->move(9, 9);
  clear->setVisible(!typed.isEmpty());
  clear_ = clear;
  sl->addWidget(clear);
  connect(search_, &QLineEdit::textChanged, clear,
          [clear](const QString& t) { clear->setVisible(!t.isEmpty()); });
  // Typing alone sends nothing; the search goes out on Return.
  connect(search_, &QLineEdit::returnPressed, this, [this]() { _load(); });
  connect(clear, &QToolButton::clicked, this, [this]() {
    // clear() comes first because _load() reads the field as it starts. It also emits textChanged,
    // which hides this button.
    search_->clear();
    _load();
  });
  list_->addWidget(luxInset(searchBox, 16, 0, 16, 12));

  auto* resultsBox = new QWidget;
  results_ = new QVBoxLayout(resultsBox);
  results_->setContentsMargins(16, 0, 16, 90);  // room for the floating button
  results_->setSpacing(10);
  list_->addWidget(resultsBox);
  col->addWidget(list_);

  auto* add = new ProgrammeIconButton(QStringLiteral("add"), Qt::white, this);
  add->setObjectName(QStringLiteral("addReferralButton"));
  add->setFont(luxTextFont(15, 700));
  add->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:18px;background:%1;"
                                    "padding:12px 22px 12px 48px}")
                         .arg(c.accent().name()));
  add->setState(QStringLiteral("রেফারেল যোগ"), false);
  connect(add, &QPushButton::clicked, this, [this]() { _add(); });
  addButton_ = add;
  // A child added to a page that is already visible, as after a theme change, stays hidden until
  // show(). raise() puts it above the column it floats over.
  add->show();
  add->raise();
  placeAddButton();
  // Fills the new, empty layouts from the members. If the theme changes in the middle of a load,
  // loading_ is still true and the spinner is shown again.
  refreshCards();
  refreshResults();
}

void AdminReferralScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  placeAddButton();
}

// Needs both the button and the column, so buildUi() calls it once both are made. resizeEvent()
// repeats it because no layout moves the button.
void AdminReferralScreen::placeAddButton() { placeProgrammeFloatingButton(this, addButton_, column_); }

// Throws the cards away and makes them again from rate_, rules_, totalCount_ and totalAmount_. It
// has to be called after a change to one of these, or the old value stays on screen.
void AdminReferralScreen::refreshCards() {
  if (!cards_) return;
  const LuxColors c = LuxColors::current();
  clearLayout(cards_);
  cards_->addWidget(rateCard());
  cards_->addWidget(rulesCard());
  auto* totals = new QHBoxLayout;
  totals->setSpacing(12);
  totals->addWidget(
      _stat(QStringLiteral("মোট রেফারেল"), toBn(totalCount_) + QStringLiteral(" জন"), c.text(), "totalCount"),
      1);
  totals->addWidget(
      _stat(QStringLiteral("মোট দেওয়া হবে/হয়েছে"), refMoney(totalAmount_), c.green(), "totalAmount"), 1);
  cards_->addLayout(totals);
}

QWidget* AdminReferralScreen::rateCard() {
  const LuxColors c = LuxColors::current();
  LuxTintBox* card = refAdminCard(c, "rateCard");
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(16, 14, 16, 14);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  col->addWidget(luxLabel(QStringLiteral("প্রতি রেফারেলের রেট (লেখকরা দেখতে পান)"), 13, 500, c.textMuted(),
                          {.wrap = true}));
  col->addWidget(luxLabel(refMoney(rate_), 26, 800, c.text(), {.name = "rateText"}));
  l->addLayout(col, 1);
  QPushButton* edit = refAdminEditButton(c, QStringLiteral("বদলান"), "editRate");
  connect(edit, &QPushButton::clicked, this, [this]() { _editDefault(); });
  l->addWidget(edit, 0, Qt::AlignVCenter);
  return card;
}

// An empty rules_ picks both the button's word and the orange notice; otherwise the text is shown
// shortened. The two variants share the object name rulesText, so the text is found the same way
// in either state.
QWidget* AdminReferralScreen::rulesCard() {
  const LuxColors c = LuxColors::current();
  LuxTintBox* card = refAdminCard(c, "rulesCard");
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 12, 16, 14);
  l->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(
      luxLabel(QStringLiteral("📜 রেফারেলের নিয়ম (লেখকরা দেখেন)"), 14, 700, c.text(), {.wrap = true}), 1);
  QPushButton* edit =
      refAdminEditButton(c, rules_.isEmpty() ? QStringLiteral("লিখুন") : QStringLiteral("বদলান"), "editRules");
  connect(edit, &QPushButton::clicked, this, [this]() { _editRules(); });
  head->addWidget(edit, 0, Qt::AlignTop);
  l->addLayout(head);
  if (rules_.isEmpty()) {
    l->addWidget(luxLabel(QStringLiteral("এখনো কোনো নিয়ম লেখা হয়নি — লেখকরা \"নিয়ম লেখা হয়নি\" দেখছেন।"), 13,
                          500, kRefAdminOrange, {.wrap = true, .name = "rulesText"}));
  } else {
    // At most five lines as they wrap, the last cut with an ellipsis; the writer's line breaks stay.
    auto* text = new LineClampedText(rules_, luxTextFont(13, 400), c.textSoft(), 5);
    text->setObjectName(QStringLiteral("rulesText"));
    l->addWidget(text);
  }
  return card;
}

// The given name goes to the tile, while the value inside is called statValue in both tiles, so a
// value has to be looked up through its tile.
QWidget* AdminReferralScreen::_stat(const QString& label, const QString& value, const QColor& colour,
                                    const char* name) {
  const LuxColors c = LuxColors::current();
  LuxTintBox* tile = refAdminCard(c, name);
  auto* l = new QVBoxLayout(tile);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(2);
  l->addWidget(luxLabel(label, 12, 600, c.textMuted(), {.wrap = true}));
  // The value scales down to fit its tile rather than lose its end.
  auto* v = new FitText(value, luxTextFont(20, 800), colour);
  v->setObjectName(QStringLiteral("statValue"));
  l->addWidget(v);
  return tile;
}

// Shows exactly one state: spinner, error, empty text or rows, tested in that order. The order
// matters because a failed load leaves the old referrers_ in place; if the rows were tested before
// the error, they would hide it.
void AdminReferralScreen::refreshResults() {
  if (!results_) return;
  const LuxColors c = LuxColors::current();
  clearLayout(results_);
  if (loading_) {
    auto* spin =
        busyBox(new BusyArc(c.accent(), 2.5, 26), QStringLiteral("listSpinner"), QMargins(0, 24, 0, 24));
    results_->addWidget(spin);
    return;
  }
  if (error_) {
    QLabel* text = luxLabel(*error_, 14, 500, c.text(), {.wrap = true, .name = "errorText"});
    text->setAlignment(Qt::AlignCenter);
    results_->addWidget(text);
    QPushButton* retry = luxTextButton(QStringLiteral("আবার চেষ্টা"), luxTextFont(14, 700), c.accentText(),
                                       QStringLiteral("retryButton"), false);
    connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
    results_->addWidget(retry, 0, Qt::AlignHCenter);
    return;
  }
  if (referrers_.isEmpty()) {
    // An empty list has two meanings. With text in the field the search found nobody; with an
    // empty field there are no referrals yet, and the text points to the add button.
    const bool searched = search_ && !search_->text().isEmpty();
    const QString text =
        searched ? QStringLiteral("এই নামে কোনো লেখক পাওয়া যায়নি।")
                 : QStringLiteral("এখনো কোনো রেফারেল বসানো হয়নি।\nনিচের \"রেফারেল যোগ\" বোতামে চাপুন।");
    QLabel* none = luxLabel(text, 13.5, 500, c.textMuted(), {.wrap = true, .name = "emptyText"});
    none->setAlignment(Qt::AlignCenter);
    results_->addWidget(none);
    return;
  }
  for (const Json& r : referrers_) results_->addWidget(referrerRow(r));
}

QWidget* AdminReferralScreen::referrerRow(const Json& r) {
  const LuxColors c = LuxColors::current();
  auto* row = new QPushButton;
  row->setObjectName(QStringLiteral("referrerRow"));
  row->setCursor(Qt::PointingHandCursor);
  row->setStyleSheet(
      QStringLiteral("QPushButton#referrerRow{background:%1;border:1px solid %2;border-radius:14px}")
          .arg(c.surface().name(QColor::HexArgb), c.border().name(QColor::HexArgb)));
  const QString name = asText(json::at(r, "name"));
  // The button has no text of its own, so a screen reader gets the writer's name from here.
  row->setAccessibleName(name);
  // QPushButton works out its size from its own text and icon, not from a layout inside it.
  // Without this height the three lines on the left could be squeezed.
  row->setMinimumHeight(78);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(14, 10, 10, 10);
  l->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setSpacing(1);
  left->addWidget(luxLabel(name, 14.5, 700, c.text(), {.name = "rowName"}));
  left->addWidget(luxLabel(asText(json::at(r, "email")), 11.5, 400, c.textMuted(), {.name = "rowEmail"}));
  const Json& last = json::at(r, "last_date");
  // A writer without a last date gets a dash, so refDay() is not called for a null.
  const QString lastText = last.is_null() ? QStringLiteral("—") : refDay(asText(last));
  left->addWidget(
      luxLabel(QStringLiteral("শেষ রেফারেল ") + lastText, 11.5, 400, c.textMuted(), {.name = "rowLast"}));
  l->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(1);
  QLabel* count = luxLabel(toBn(asInt(json::at(r, "count"))) + QStringLiteral(" জন"), 14, 700, c.text(),
                           {.name = "rowCount"});
  count->setAlignment(Qt::AlignRight);
  right->addWidget(count);
  QLabel* money =
      luxLabel(refMoney(asDouble(json::at(r, "amount"))), 13.5, 700, c.green(), {.name = "rowAmount"});
  money->setAlignment(Qt::AlignRight);
  right->addWidget(money);
  l->addLayout(right);
  l->addWidget(new Icon(QStringLiteral("chevron_right"), 22, c.textMuted()));
  // Lets the mouse through, so that a click on the text counts as a click on the row.
  // findChildren() sees the labels only after addLayout() has made them children of the row, so
  // this has to come after both columns are in.
  for (QLabel* lab : row->findChildren<QLabel*>()) lab->setAttribute(Qt::WA_TransparentForMouseEvents);
  // r refers into referrers_, which a later load replaces, so the handler keeps its own copy.
  const Json copy = r;
  connect(row, &QPushButton::clicked, this, [this, copy]() { _open(copy); });
  return row;
}

void AdminReferralScreen::_snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// ---- loads and actions -------------------------------------------------------------------------

QCoro::Task<> AdminReferralScreen::_load() {
  // Registers this call as the page's newest load; the checks after the waits use the guard to
  // tell whether the results may still be stored.
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  // Puts the spinner in place of the rows. The cards keep their last values until the replies are
  // in.
  refreshResults();
  // Read once before the first wait, so typing during the request does not change what this load
  // asks for.
  const QString search = search_ ? search_->text().trimmed() : QString();
  const ApiReply list = co_await ReferralApi::referrers(search);
  if (!guard.alive()) co_return;
  const ApiReply rules = co_await ReferralApi::getRules();
  // The full check stands after the last wait and before any result is stored, so a load that has
  // been overtaken leaves the members to the newer one.
  if (!guard) co_return;
  // Rules that fail to load raise no error here; the ones already held stay.
  if (rules.success()) rules_ = asText(rules["rules"]);
  loading_ = false;
  // The list reply alone decides between error and result. On failure the referrers, rate and
  // totals keep the values of the last good load.
  if (!list.success()) {
    const QString message = list.message();
    error_ = message.isEmpty() ? kLoadFailed : message;
  } else {
    referrers_ = objectsOf(list["referrers"]);
    rate_ = asDouble(list["default_amount"]);
    totalCount_ = asInt(list["total_count"]);
    totalAmount_ = asDouble(list["total_amount"]);
  }
  // Runs after a failed list too, because rules_ may have changed. Example: the rules arrive but
  // the list fails; the rules card is new, the totals are the old ones, and the result area shows
  // the error with its retry button.
  refreshCards();
  refreshResults();
}

QCoro::Task<> AdminReferralScreen::_editDefault() {
  // Held until the coroutine ends, so it covers both the open dialog and the request. A second
  // click in that time gets an empty ticket and leaves. The rules dialog uses another key, so the
  // two do not block each other.
  const InFlight::Ticket ticket = settings_.take(QStringLiteral("rate"));
  if (!ticket) co_return;
  const LuxColors c = LuxColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("rateDialog"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(20, 18, 20, 14);
  l->setSpacing(10);
  l->addWidget(luxLabel(QStringLiteral("প্রতি রেফারেলের ডিফল্ট টাকা"), 16, 700, c.text()));
  ProgrammeField* rateBox = _dec(QStringLiteral("টাকা (৳)"));
  QLineEdit* field = rateBox->lineEdit();
  // A rate of 0 leaves the field empty instead of putting in a number that has to be deleted
  // first.
  field->setText(rate_ > 0 ? refadmin::_numText(rate_) : QString());
  field->setObjectName(QStringLiteral("rateField"));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  l->addWidget(rateBox);
  l->addWidget(luxLabel(
      QStringLiteral(
          "এটাই প্রতি রেফারেলের বর্তমান রেট — লেখকরা নিজেদের স্ক্রিনে এটা দেখতে পাবেন (কবে থেকে চালু "
          "সেটাসহ)। নতুন রেফারেল বসানোর সময় এই টাকা আগে থেকে বসবে। বদলালে আগের এন্ট্রির টাকা বদলাবে না।"),
      11.5, 400, c.textMuted(), {.wrap = true}));
  const std::shared_ptr<QString> typed =
      refAdminDialogActions(c, box, l, std::nullopt, [field]() { return field->text(); });
  const PageGuard guard(this);
  const QVariant answer = co_await showAppDialog(this, box);
  // An empty QVariant also reads as false, so only the true sent by the save button goes on to the
  // request.
  if (!guard || !answer.toBool()) co_return;
  const QString amount = refadmin::_enDigits(*typed);
  const ApiReply r = co_await ReferralApi::setDefault(amount);
  if (!guard) co_return;
  if (r.success()) {
    // Taken from the reply and not from the typed text, so the card shows what the service
    // reports. On failure rate_ stays as it was.
    rate_ = asDouble(r["default_amount"]);
    refreshCards();
    _snack(QStringLiteral("ডিফল্ট টাকা সংরক্ষিত হয়েছে।"));
  } else {
    const QString message = r.message();
    _snack(message.isEmpty() ? kSaveFailed : message);
  }
}

QCoro::Task<> AdminReferralScreen::_editRules() {
  const InFlight::Ticket ticket = settings_.take(QStringLiteral("rules"));
  if (!ticket) co_return;
  const LuxColors c = LuxColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("rulesDialog"));
  auto* outer = new QVBoxLayout(box);
  // No side margins here, so the scroll area reaches the dialog's edges; the content and the
  // button row each bring their own 20.
  outer->setContentsMargins(0, 0, 0, 14);
  outer->setSpacing(6);
  // The content scrolls when the window is shorter than it; the buttons stay under it.
  auto* scroll = new ProgrammeFitScroll;
  scroll->setObjectName(QStringLiteral("rulesScroll"));
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") + luxScrollBarCss(c));
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  auto* l = new QVBoxLayout(content);
  l->setContentsMargins(20, 18, 20, 0);
  l->setSpacing(10);
  l->addWidget(luxLabel(QStringLiteral("📜 রেফারেলের নিয়ম লিখুন"), 16, 700, c.text()));
  ProgrammeField* rulesBox =
      _dec(QStringLiteral("নিয়মগুলো"),
           QStringLiteral("যেমন:\n১) নতুন লেখককে রেজিস্ট্রেশনের সময় আপনার নাম জানাতে হবে।\n"
                          "২) তাঁর প্রথম গল্প অনুমোদিত হলে রেফারেল সম্পন্ন ধরা হবে।\n"
                          "৩) প্রতি রেফারেলে নির্ধারিত টাকা যোগ হবে..."),
           8, 16);
  QPlainTextEdit* field = rulesBox->textEdit();
  // The stored rules go in before the limit is attached and before textChanged is connected, which
  // is why the counter needs its first update by hand below.
  field->setPlainText(rules_);
  field->setObjectName(QStringLiteral("rulesField"));
  l->addWidget(rulesBox);
  QLabel* counter = luxLabel(QString(), 11, 500, c.textMuted(), {.name = "rulesCounter"});
  counter->setAlignment(Qt::AlignRight);
  l->addWidget(counter);
  // Typing or pasting past the limit keeps what was there and only what fits of the new text.
  TextLimit* limit = TextLimit::attach(field, kRulesMax);
  auto updateCounter = [limit, counter]() {
    // The number comes from the limit itself, so counter and limit agree on what counts as one. A
    // count of 120 shows as 120/5000.
    counter->setText(QStringLiteral("%1/%2").arg(limit->count()).arg(kRulesMax));
  };
  connect(field, &QPlainTextEdit::textChanged, counter, updateCounter);
  updateCounter();
  l->addWidget(luxLabel(QStringLiteral("লেখকরা \"আমার রেফারেল\" স্ক্রিনে এই লেখা হুবহু দেখতে পাবেন।"), 11.5, 400,
                        c.textMuted(), {.wrap = true}));
  const std::shared_ptr<QString> typed =
      refAdminDialogActions(c, box, outer, QMargins(20, 0, 20, 0), [field]() { return editorText(field); });
  const PageGuard guard(this);
  const QVariant answer = co_await showAppDialog(this, box);
  if (!guard || !answer.toBool()) co_return;
  const QString text = *typed;
  const ApiReply r = co_await ReferralApi::setRules(text);
  if (!guard) co_return;
  if (r.success()) {
    // The rules go out as typed but are kept trimmed. Text made only of blanks therefore becomes
    // empty here, and the card shows its notice again.
    rules_ = text.trimmed();
    refreshCards();
  }
  const QString message = r.message();
  _snack(message.isEmpty() ? kSaveFailed : message);
}

// The referrer is taken by value because the coroutine outlives the click that started it; its
// frame keeps the copy.
QCoro::Task<> AdminReferralScreen::_open(Json referrer) {
  Navigator* nav = Navigator::of(this);
  // Tested before the page is made, so no page is left without an owner when there is no
  // navigator.
  if (!nav) co_return;
  const PageGuard guard(this);
  auto* page = new AdminReferralDetailScreen(asInt(json::at(referrer, "id")),
                                             asText(json::at(referrer, "name")), rate_);
  co_await nav->push(page);
  if (!guard) co_return;
  _load();
}

QCoro::Task<> AdminReferralScreen::_add() {
  const PageGuard guard(this);
  const double rate = rate_;
  // Left empty, since the floating button belongs to no particular row. As a local of the
  // coroutine it lives through the wait.
  std::optional<Json> noWriter;
  const bool added = co_await showAddReferralSheet(this, rate, noWriter);
  // A sheet closed without adding leaves the list as it is. After an addition the rows and totals
  // are fetched again rather than worked out here.
  if (!guard || !added) co_return;
  _load();
}
