/*
 * Builds the staff page for writer contests: a switch for the whole programme, an editor for the
 * rules and one card per contest with its entries. The page frame and the floating button are made
 * once; rebuild() swaps the body for a spinner, an error or the full list, according to loading_
 * and error_. This drops the rules editor, so its text is kept in rulesText_, from which the next
 * editor is filled. _load() fetches settings and contests and rebuilds. The switch and rules
 * actions update their own widgets in place, while changes to contests lead to a reload.
 */
#include "admin_writer_contest_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/graphemes.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_limit.h"
#include "screens/programmes/admin_contest_detail_screen.h"
#include "screens/programmes/contest_form.h"
#include "screens/programmes/programme_parts.h"
#include "services/contest_api.h"
#include "widgets/colour_label.h"
#include "widgets/people/verified_badge.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"

namespace {

// The first colour serves both text and border, the second does the same for the disabled state;
// arg() replaces each place where a number occurs.
QString adminContestButtonStyle(const QColor& gold, const QColor& muted) {
  return QStringLiteral(
             "QPushButton{background:transparent;color:%1;border:1px solid %1;border-radius:10px;"
             "padding:9px 16px}QPushButton:disabled{color:%2;border-color:%2}")
      .arg(gold.name(), muted.name());
}

}  // namespace

AdminWriterContestScreen::AdminWriterContestScreen() : colors_(AppColors::current()) {
  setObjectName(QStringLiteral("AdminWriterContestScreen"));
  setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxWidth);
  column_ = column;
  outer->addWidget(column, 1);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Two slots that stay in place: buildChrome() swaps the title bar in the first and rebuild() the
  // body in the second, so the bar stays above the body whichever is made anew.
  chromeSlot_ = new QVBoxLayout;
  col->addLayout(chromeSlot_);
  bodySlot_ = new QVBoxLayout;
  col->addLayout(bodySlot_, 1);

  // A child of the page and in no layout, so it floats over the list. It therefore needs
  // adjustSize() below for its size and resizeEvent() for its place.
  new_ = new QPushButton(QStringLiteral("নতুন প্রতিযোগিতা"), this);
  new_->setObjectName(QStringLiteral("newContestButton"));
  new_->setCursor(Qt::PointingHandCursor);
  new_->setFont(fonts::textPx(14, 700));
  auto* plus = new Icon(QStringLiteral("add"), 20, QColor(0x1a, 0x14, 0x00), new_);
  plus->setAttribute(Qt::WA_TransparentForMouseEvents);
  plus->move(14, 12);
  new_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:#1a1400;border:none;border-radius:22px;"
                                     "padding:12px 20px 12px 40px}")
                          .arg(argb(kGold).name()));
  new_->adjustSize();
  connect(new_, &QPushButton::clicked, this, [this]() { _openEdit(); });

  // buildChrome() has to come first, because rebuild() uses the refresh_ button it makes.
  buildChrome();
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    // The colours change first, since both builders read colors_. The rules are taken from the
    // editor before rebuild() drops it, because the new editor is filled from rulesText_.
    colors_ = AppColors::current();
    rulesText_ = rulesText();
    buildChrome();
    rebuild();
  });
  _load();
}

void AdminWriterContestScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  placeProgrammeFloatingButton(this, new_, column_);
}

void AdminWriterContestScreen::buildChrome() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  // A direct delete works because the title bar's own refresh button does not lead here: it calls
  // _load(), which rebuilds only the body. The new refresh button starts enabled, so a rebuild()
  // has to follow to set it from loading_.
  delete chrome_;
  QToolButton* refresh = plain_page::refreshButton([this]() { _load(); });
  refresh_ = refresh;
  chrome_ =
      new plain_page::TitleBar(colors_, colourLabel(kTitle, fonts::textPx(17, 700), colors_.gold()), refresh);
  chromeSlot_->addWidget(chrome_);
}

// The editor is the source while it exists. While the spinner or the error is shown rules_ is
// null, and the last copy stands in for it.
QString AdminWriterContestScreen::rulesText() const { return rules_ ? editorText(rules_) : rulesText_; }

void AdminWriterContestScreen::_toast(const QString& text) { pages::_toast(this, text); }

// ---- body -------------------------------------------------------------------------------------------------

void AdminWriterContestScreen::rebuild() {
  // A reload cannot be started from the title bar while one is running, and the button for a new
  // contest shows only together with a loaded list.
  refresh_->setEnabled(!loading_);
  new_->setVisible(!loading_ && !error_);
  if (body_) {
    // deleteLater() and not delete, because the call can come from inside the old body: its retry
    // button runs _load(), which rebuilds before the click handler has returned. hide() takes the
    // old body off the screen at once.
    body_->hide();
    body_->deleteLater();
  }
  // These point into the old body. Null tells updateSwitch(), updateRulesCounter() and
  // updateRulesButton() that there is nothing to update, so a reply that arrives during the
  // spinner or the error changes only the members.
  rules_ = nullptr;
  rulesCounter_ = nullptr;
  rulesSave_ = nullptr;
  switchCard_ = nullptr;
  if (loading_) {
    body_ = plain_page::goldSpinner();
  } else if (error_) {
    body_ =
        plain_page::messageWithRetry(colors_, *error_, QStringLiteral("আবার চেষ্টা"), [this]() { _load(); });
    body_->setObjectName(QStringLiteral("errorBox"));
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("contestAdminList"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("contestAdminContent"));
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(14, 10, 14, 90);  // room for the floating button
    l->setSpacing(12);
    l->addWidget(switchCard());
    l->addWidget(rulesCard());
    QLabel* heading = colourLabel(QStringLiteral("সব প্রতিযোগিতা"), fonts::textPx(16, 700), colors_.text());
    heading->setObjectName(QStringLiteral("allContestsHeading"));
    l->addWidget(heading);
    if (contests_.isEmpty()) {
      QLabel* none = colourLabel(
          QStringLiteral("এখনো কোনো প্রতিযোগিতা তৈরি করা হয়নি। নিচের \"নতুন প্রতিযোগিতা\" বোতামে চাপুন।"),
          fonts::textPx(13, 400), colors_.textMuted(), true);
      none->setObjectName(QStringLiteral("noContests"));
      l->addWidget(none);
    }
    for (const ContestRecord& c : contests_) l->addWidget(_contestCard(c));
    list->addWidget(content);
    body_ = list;
  }
  bodySlot_->addWidget(body_, 1);
  new_->raise();
}

QWidget* AdminWriterContestScreen::switchCard() {
  auto* card = new plain_page::OutlinedBox(colors_, colors_.border(), 14);
  card->setObjectName(QStringLiteral("switchCard"));
  // Set before updateSwitch() below, which does nothing while it is null. It also speaks for the
  // title, switch, arc and hint pointers: rebuild() does not reset those, so they may be used only
  // while this one is set.
  switchCard_ = card;
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 12, 16, 14);
  l->setSpacing(6);
  auto* row = new QHBoxLayout;
  switchTitle_ = colourLabel(QString(), fonts::textPx(15, 700), colors_.text());
  switchTitle_->setObjectName(QStringLiteral("switchTitle"));
  row->addWidget(switchTitle_, 1);
  switch_ = new ProgrammeSwitch(argb(kGold), colors_.isDark);
  switch_->setObjectName(QStringLiteral("programmeSwitch"));
  switch_->setAccessibleName(QStringLiteral("প্রতিযোগিতা"));
  // Only reports the wish: the switch shows what the service stored.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
    // The click has already flipped the button when this runs, so it is put back first. Example:
    // enabled_ is false, a click gives on = true, the switch returns to off and the request goes
    // out; it turns on only if the reply says so. setChecked() does not emit clicked, so there is
    // no loop.
    switch_->setChecked(enabled_);
    _setEnabled(on);
  });
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  switchArc_ = shortBusyArc(argb(kGold), 22, 2.5);
  switchArc_->setObjectName(QStringLiteral("switchBusy"));
  row->addWidget(switchArc_, 0, Qt::AlignVCenter);
  l->addLayout(row);
  switchHint_ = colourLabel(QString(), fonts::textPx(12.5, 400), colors_.textMuted(), true);
  switchHint_->setObjectName(QStringLiteral("switchHint"));
  l->addWidget(switchHint_);
  updateSwitch();
  return card;
}

// Brings the outline, texts and switch in line with enabled_ and switchBusy_. It also runs when
// the card is made, so a card rebuilt in the middle of a request shows the busy arc again.
void AdminWriterContestScreen::updateSwitch() {
  if (!switchCard_) return;
  // The cast holds because switchCard() is where the pointer gets its value, and it makes an
  // OutlinedBox.
  static_cast<plain_page::OutlinedBox*>(switchCard_)->setOutline(enabled_ ? argb(kGold) : colors_.border());
  switchTitle_->setText(enabled_ ? QStringLiteral("প্রতিযোগিতা: চালু") : QStringLiteral("প্রতিযোগিতা: বন্ধ"));
  switchHint_->setText(
      enabled_ ? QStringLiteral("এখন শুধু ভেরিফায়েড লেখকরা তাঁদের প্রোফাইলে প্রতিযোগিতার অপশন দেখছেন। আনভেরিফায়েড "
                                "লেখকরা দেখছেন না।")
               : QStringLiteral("বন্ধ থাকায় কোনো লেখকই (ভেরিফায়েড হলেও) প্রতিযোগিতার অপশন দেখছেন না।"));
  switch_->setChecked(enabled_);
  // The arc takes the switch's place while a request is out, so there is nothing to click a second
  // time.
  switch_->setVisible(!switchBusy_);
  switchArc_->setVisible(switchBusy_);
}

QWidget* AdminWriterContestScreen::rulesCard() {
  auto* card = new plain_page::OutlinedBox(colors_, colors_.border(), 14);
  card->setObjectName(QStringLiteral("rulesCard"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 12, 16, 14);
  l->setSpacing(8);
  l->addWidget(colourLabel(QStringLiteral("📜 প্রতিযোগিতার নিয়ম (লেখকরা দেখবেন)"), fonts::textPx(15, 700),
                           colors_.text(), true));
  rules_ = new QPlainTextEdit;
  rules_->setObjectName(QStringLiteral("rulesField"));
  rules_->setPlaceholderText(
      QStringLiteral("যেমন: ১) শুধু ভেরিফায়েড লেখক। ২) সর্বোচ্চ ১০টি গল্প। ৩) শুরু–শেষ সময়ের মধ্যে যত কপি বিক্রি..."));
  rules_->setFont(fonts::textPx(13.5, 400));
  // Filled before textChanged is connected, so putting the text back does not run limitRules().
  rules_->setPlainText(rulesText_);
  // Read after setFont(), because the height is counted in lines of that font. With a line spacing
  // of 20 px the field is at least 5 * 20 + 16 = 116 px and at most 14 * 20 + 16 = 296 px high.
  const int line = rules_->fontMetrics().lineSpacing();
  rules_->setMinimumHeight(5 * line + 16);
  rules_->setMaximumHeight(14 * line + 16);
  rules_->setStyleSheet(
      QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;"
                     "padding:4px}")
          .arg(colors_.bg().name(), colors_.text().name(), colors_.border().name(QColor::HexArgb)));
  // Past the limit an edit keeps what fits; rules loaded longer are shown whole.
  TextLimit::attach(rules_, kRulesMax);
  connect(rules_, &QPlainTextEdit::textChanged, this, [this]() { limitRules(); });
  l->addWidget(rules_);
  auto* row = new QHBoxLayout;
  rulesCounter_ = colourLabel(QString(), fonts::textPx(11.5, 400), colors_.textMuted());
  rulesCounter_->setObjectName(QStringLiteral("rulesCounter"));
  row->addWidget(rulesCounter_, 1, Qt::AlignTop);
  rulesSave_ = new QPushButton;
  rulesSave_->setObjectName(QStringLiteral("saveRulesButton"));
  rulesSave_->setCursor(Qt::PointingHandCursor);
  rulesSave_->setFont(fonts::textPx(13.5, 700));
  rulesSave_->setStyleSheet(adminContestButtonStyle(argb(kGold), colors_.textMuted()));
  connect(rulesSave_, &QPushButton::clicked, this, [this]() { _saveRules(); });
  row->addWidget(rulesSave_);
  l->addLayout(row);
  // The counter and the button get their texts from the current state, so a card rebuilt during a
  // save shows the busy label again.
  updateRulesCounter();
  updateRulesButton();
  return card;
}

// The limit itself is kept by TextLimit. This keeps rulesText_ level with the field after each
// edit, so what was typed outlives the editor.
void AdminWriterContestScreen::limitRules() {
  rulesText_ = editorText(rules_);
  updateRulesCounter();
}

// Counts graphemes and not QChars: কি is two QChars but one character to the reader, and counts as
// one.
void AdminWriterContestScreen::updateRulesCounter() {
  if (rulesCounter_)
    rulesCounter_->setText(toBn(qint64(graphemeCount(rulesText()))) + u'/' + toBn(qint64(kRulesMax)));
}

// rulesBusy_ sets both the label and whether the button can be clicked, so it has to be changed
// before this is called.
void AdminWriterContestScreen::updateRulesButton() {
  if (!rulesSave_) return;
  rulesSave_->setText(rulesBusy_ ? QStringLiteral("সংরক্ষণ হচ্ছে...") : QStringLiteral("নিয়ম সংরক্ষণ"));
  rulesSave_->setEnabled(!rulesBusy_);
}

// The handlers hold copies of the record or its id, because c refers into contests_, which _load()
// clears while a dialog opened from the card may still be waiting.
QWidget* AdminWriterContestScreen::_contestCard(const ContestRecord& c) {
  auto* card = new plain_page::OutlinedBox(colors_, colors_.border(), 14);
  card->setObjectName(QStringLiteral("contest_%1").arg(c.id()));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 10, 10, 14);
  l->setSpacing(5);
  auto* head = new QHBoxLayout;
  QLabel* title = colourLabel(c.title(), fonts::textPx(15.5, 700), colors_.text(), true);
  title->setObjectName(QStringLiteral("contestTitle"));
  head->addWidget(title, 1);
  auto* menuButton = new QToolButton;
  menuButton->setObjectName(QStringLiteral("contestMenu"));
  menuButton->setAutoRaise(true);
  menuButton->setCursor(Qt::PointingHandCursor);
  menuButton->setFixedSize(36, 36);
  // Opens the menu on the press itself. The style sheet takes away Qt's own arrow, since the dots
  // already mark the button as a menu.
  menuButton->setPopupMode(QToolButton::InstantPopup);
  menuButton->setStyleSheet(
      QStringLiteral("QToolButton{border:none;background:transparent}"
                     "QToolButton::menu-indicator{image:none;width:0}"));
  auto* dots = new Icon(QStringLiteral("more_vert"), 22, colors_.textMuted(), menuButton);
  dots->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Centres the 22 px icon in the 36 px button: (36 - 22) / 2 = 7.
  dots->move(7, 7);
  // setMenu() does not take ownership, so the button is made the parent and the menu goes away
  // with the card.
  auto* menu = new QMenu(menuButton);
  menu->setFont(fonts::textPx(13.5, 500));
  menu->setStyleSheet(QStringLiteral("QMenu{background:%1;color:%2;border:1px solid %3;border-radius:8px;"
                                     "padding:4px}QMenu::item{padding:8px 22px;border-radius:6px}"
                                     "QMenu::item:selected{background:%4}")
                          .arg(colors_.card().name(), colors_.text().name(),
                               colors_.border().name(QColor::HexArgb),
                               withAlphaPct(argb(kGold), 18).name(QColor::HexArgb)));
  QAction* edit = menu->addAction(QStringLiteral("সম্পাদনা"));
  edit->setObjectName(QStringLiteral("edit"));
  QAction* del = menu->addAction(QStringLiteral("মুছুন"));
  del->setObjectName(QStringLiteral("del"));
  connect(edit, &QAction::triggered, this, [this, c]() { _openEdit(c); });
  connect(del, &QAction::triggered, this, [this, c]() { _delete(c); });
  menuButton->setMenu(menu);
  head->addWidget(menuButton, 0, Qt::AlignTop);
  l->addLayout(head);
  const QFont small = fonts::textPx(12.5, 400);
  l->addWidget(colourLabel(c.stateText(), small, colors_.gold()));
  l->addWidget(colourLabel(wcWhen(c.startAt()) + QStringLiteral(" → ") + wcWhen(c.endAt()), small,
                           colors_.textMuted(), true));
  QLabel* count =
      colourLabel(QStringLiteral("অংশগ্রহণকারী লেখক: ") + toBn(c.participants()) + QStringLiteral(" জন"),
                  fonts::textPx(13, 600), colors_.text());
  count->setObjectName(QStringLiteral("participants"));
  l->addWidget(count);
  const QList<ContestEntry> entries = c.entries();
  if (entries.isEmpty()) {
    QLabel* none = colourLabel(QStringLiteral("এখনো কেউ অংশগ্রহণ করেননি।"), small, colors_.textMuted());
    none->setObjectName(QStringLiteral("noEntries"));
    l->addWidget(none);
  }
  for (const ContestEntry& e : entries) {
    auto* box = new plain_page::OutlinedBox(colors_, colors_.border(), 10);
    box->setFill(colors_.bg());
    box->setObjectName(QStringLiteral("entry"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->setSpacing(3);
    bl->addWidget(new AuthorNameWithBadge(
        e.name, e.verified, AuthorNameStyle{.size = 13.5, .color = colors_.text(), .weight = 700}));
    bl->addWidget(colourLabel(e.email, fonts::textPx(11.5, 400), colors_.textMuted()));
    // A writer can have an entry without having picked a story; that case gets a red line instead
    // of a count of 0.
    if (e.stories.isEmpty()) {
      bl->addWidget(
          colourLabel(QStringLiteral("এখনো কোনো গল্প বাছেননি"), fonts::textPx(12, 500), argb(0xFFE53935)));
    } else {
      bl->addWidget(
          colourLabel(QStringLiteral("বাছা গল্প: ") + toBn(qint64(e.stories.size())) + QStringLiteral("টি"),
                      fonts::textPx(12, 600), colors_.text()));
      // The index starts at 0 and the shown number at 1: three stories give i from 0 to 2 and the
      // numbers ১ to ৩.
      for (int i = 0; i < e.stories.size(); ++i)
        bl->addWidget(colourLabel(toBn(qint64(i + 1)) + QStringLiteral(". ") + e.stories[i],
                                  fonts::textPx(12, 400), colors_.text(), true));
    }
    l->addWidget(box);
  }
  auto* standings = new QPushButton(QStringLiteral("বিক্রি ও র্যাংক দেখুন"));
  standings->setObjectName(QStringLiteral("standingsButton"));
  standings->setCursor(Qt::PointingHandCursor);
  standings->setFont(fonts::textPx(13.5, 700));
  standings->setStyleSheet(adminContestButtonStyle(argb(kGold), colors_.textMuted()));
  auto* board = new Icon(QStringLiteral("leaderboard"), 20, argb(kGold), standings);
  board->setAttribute(Qt::WA_TransparentForMouseEvents);
  board->move(14, 9);
  // The standings page needs no more than the id, so this handler does not carry the whole record.
  const qint64 id = c.id();
  connect(standings, &QPushButton::clicked, this, [this, id]() { _openStandings(id); });
  l->addSpacing(4);
  l->addWidget(standings);
  return card;
}

// ---- loads and actions -----------------------------------------------------------------------------------

QCoro::Task<> AdminWriterContestScreen::_load(bool keepTypedRules) {
  // Registers this call as the newest load. An overtaken load stops at the checks below and leaves
  // loading_ set; the newer one clears it.
  const PageGuard guard = newLoad();
  // Has to stand before rebuild(), which sets rules_ to null and drops the editor.
  rulesText_ = rulesText();
  loading_ = true;
  error_.reset();
  rebuild();
  const ApiReply settings = co_await ContestApi::adminSettings();
  if (!guard) co_return;
  const ApiReply list = co_await ContestApi::list();
  if (!guard) co_return;
  loading_ = false;
  // Both replies are needed. If either fails, the switch state, rules and contests stay as they
  // were and the error takes the whole body.
  if (settings.success() && list.success()) {
    const Json& on = settings["enabled"];
    enabled_ = isTrue(on);
    const QString stored = asText(settings["rules_text"]);
    // A reload that follows another action keeps rules typed but not yet saved.
    const bool unsaved = keepTypedRules && rulesText_ != rulesStored_;
    rulesStored_ = stored;
    if (!unsaved) rulesText_ = stored;
    contests_.clear();
    for (const Json& c : asList(list["contests"])) contests_ << ContestRecord(c);
  } else {
    // If both requests failed, the settings reply provides the message; if only the list failed,
    // the list reply does.
    const QString message = settings.success() ? list.message() : settings.message();
    const Json& raw = settings.success() ? list["message"] : settings["message"];
    // A null message field gets the general text instead.
    error_ = raw.is_null() ? QStringLiteral("লোড করা যায়নি।") : message;
  }
  // rebuild() picks the body from loading_ and error_, so these and the data have to be set before
  // it.
  rebuild();
}

QCoro::Task<> AdminWriterContestScreen::_setEnabled(bool on) {
  // One flag is enough, as there is one switch. It is set before the request and cleared once the
  // reply is in, whether that succeeded or not.
  if (switchBusy_) co_return;
  const PageGuard guard(this);
  switchBusy_ = true;
  updateSwitch();
  const ApiReply r = co_await ContestApi::setEnabled(on);
  if (!guard) co_return;
  switchBusy_ = false;
  if (r.success()) {
    const Json& now = r["enabled"];
    // The reply decides and not the wish: if the service answers with another state, the switch
    // shows that one. After a failure enabled_ is unchanged, so the switch comes back as it was.
    enabled_ = isTrue(now);
  } else {
    const QString message = r.message();
    _toast(message.isEmpty() ? QStringLiteral("করা যায়নি।") : message);
  }
  updateSwitch();
}

QCoro::Task<> AdminWriterContestScreen::_saveRules() {
  if (rulesBusy_) co_return;
  const PageGuard guard(this);
  rulesBusy_ = true;
  updateRulesButton();
  // Copied before the wait, because the editor stays open to typing while the save is out.
  const QString sent = rulesText();
  const ApiReply r = co_await ContestApi::setRules(sent);
  if (!guard) co_return;
  rulesBusy_ = false;
  // Records what was sent and not what the field holds now. Example: A is sent, the admin types on
  // to AB and the save succeeds: rulesStored_ is A, the field holds AB, and the next _load(true)
  // still sees unsaved text.
  if (r.success()) rulesStored_ = sent;
  updateRulesButton();
  _toast(r.message());
}

// The menu of a card passes its contest to be edited; the floating button passes none. The record
// comes by value, so it stays valid while the sheet is open even if the list is loaded again.
QCoro::Task<> AdminWriterContestScreen::_openEdit(std::optional<ContestRecord> record) {
  const PageGuard guard(this);
  auto* form = new ContestForm(record);
  const QVariant answer = co_await showSheet(this, form);
  if (!guard) co_return;
  // toBool() is also true for a number other than 0 and for most text, so the type is tested as
  // well and only a real true reloads. Rules typed but not saved are kept.
  if (answer.toBool() && answer.typeId() == QMetaType::Bool) _load(true);
}

QCoro::Task<> AdminWriterContestScreen::_delete(ContestRecord record) {
  // Taken per contest and before the question is asked, so a second click on the same contest
  // opens no second question and sends nothing twice. Another contest can still be deleted
  // meanwhile.
  const InFlight::Ticket ticket = deleting_.take(record.id());
  if (!ticket) co_return;
  const PageGuard guard(this);
  const QString title = QStringLiteral("প্রতিযোগিতা মুছবেন?");
  const QString body = u'"' + record.title() + u'"' +
                       QStringLiteral(" এবং এর সব অংশগ্রহণ/গল্প-বাছাই মুছে যাবে। বিক্রির আসল তথ্য মুছবে না।");
  const QString yes = QStringLiteral("হ্যাঁ, মুছুন");
  const QString no = QStringLiteral("না");
  const bool sure = co_await askConfirm(this, title, body, yes, no, true);
  if (!guard || !sure) co_return;
  const ApiReply r = co_await ContestApi::delete_(record.id());
  if (!guard) co_return;
  _toast(programmeReplyText(r.message(), r.success(), QStringLiteral("মোছা যায়নি।")));
  // Waited for, unlike the other reloads, so the ticket is held until that load has ended. A
  // failed delete leaves the list as it is.
  if (r.success()) co_await _load(true);
}

QCoro::Task<> AdminWriterContestScreen::_openStandings(qint64 id) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  // Tested before the page is made, so none is created without a navigator to take it.
  if (!nav) co_return;
  co_await nav->push(new AdminContestDetailScreen(id));
  if (!guard) co_return;
  // Nothing is read from push() about what happened on that page, so the list is fetched again in
  // either case; true keeps rules that are typed but not saved.
  _load(true);
}
