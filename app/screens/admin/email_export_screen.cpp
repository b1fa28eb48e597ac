/*
 * Loads the address counts, draws a card for each group, and on request fetches a group's rows and
 * turns them into a file or clipboard text. What the page shows comes from s_: loads, role choices
 * and exports change it and then call rebuild(), which draws the page again. _download and _copy
 * share one lock, s_.busy, taken before the fetch and released once the work is over. The
 * coroutines can outlast the page, so after a wait they test a guard or a QPointer before touching
 * it.
 */
#include "email_export_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/ui/page_guard.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/save_bytes.h"
#include "services/email_export_api.h"
#include "services/email_only_files.h"
#include "widgets/colour_label.h"
#include "widgets/email_list_card.h"
#include "widgets/lux/lux_back_row.h"
#include "widgets/lux/lux_ghost_retry.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"

namespace {

// A whole number from a count as the service sends it: a number or a text of digits; a fraction,
// anything else, and a missing value count as 0.
qint64 exportWhole(const Json& v) {
  // Numbers are taken directly; the rest goes through text. "12" gives 12, while "1.5" or a digit
  // run too long for 64 bits fails in toLongLong and gives 0. "+12" does parse, but the digit
  // check below turns it into 0.
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_unsigned()) return qint64(v.get<quint64>());
  const QString text = v.is_null() ? QStringLiteral("0") : textForm(v);
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  if (!ok) return 0;
  // toLongLong takes blanks and a plus sign; only digits (with a minus) are a whole number here.
  for (const QChar c : text)
    if (!c.isDigit() && c != u'-') return 0;
  return n;
}

}  // namespace

// The key does several jobs: it is sent to the service, looked up in the counts, and put into
// object names and s_.busy. Renaming one therefore changes the request as well as the page. The
// order here is the order of the cards.
const QList<EmailExportScreen::Group>& EmailExportScreen::groups() {
  static const QList<Group> g{
      {QStringLiteral("readers"), QStringLiteral("📖 পাঠক"), QStringLiteral("যাঁরা শুধু পড়েন (রোল: পাঠক)"),
       QStringLiteral("Readers")},
      {QStringLiteral("writers"), QStringLiteral("✍️ লেখক"),
       QStringLiteral("যাঁরা গল্প লেখেন (রোল: লেখক)"), QStringLiteral("Writers")},
      {QStringLiteral("staff"), QStringLiteral("👥 কর্মী"),
       QStringLiteral("রিভিউয়ার, এডিটর, কন্টেন্ট ম্যানেজার, সোশ্যাল মিডিয়া, মডারেটর, সাব-অ্যাডমিন"),
       QStringLiteral("Staff")},
  };
  return g;
}

// The empty key in front means no role filter: _count then reads the whole staff number, _fileBase
// adds no role, and the chip gets the object name ending in "all".
const QList<std::pair<QString, QString>>& EmailExportScreen::staffRoles() {
  static const QList<std::pair<QString, QString>> r{
      {QString(), QStringLiteral("সব কর্মী")},
      {QStringLiteral("reviewer"), QStringLiteral("রিভিউয়ার")},
      {QStringLiteral("editor"), QStringLiteral("এডিটর")},
      {QStringLiteral("content_manager"), QStringLiteral("কন্টেন্ট ম্যানেজার")},
      {QStringLiteral("social_media"), QStringLiteral("সোশ্যাল মিডিয়া")},
      {QStringLiteral("moderator"), QStringLiteral("মডারেটর")},
      {QStringLiteral("sub_admin"), QStringLiteral("সাব-অ্যাডমিন")},
  };
  return r;
}

EmailExportScreen::EmailExportScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("EmailExportScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // loading starts as true in the state, so this first drawing already shows the spinner.
  rebuild();
  followTheme(this, colors_, [this]() { rebuild(); });
  // Not awaited: a QCoro task starts at once, runs to its first wait and finishes later on its
  // own.
  _loadCounts();
}

void EmailExportScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

// ---- the service ----

QCoro::Task<> EmailExportScreen::_loadCounts() {
  // The guard is taken before the wait and tested straight after it. When it no longer holds, the
  // reply is dropped and s_ stays as it is.
  const PageGuard guard = newLoad();
  s_.loading = true;
  s_.error.reset();
  rebuild();
  const ApiReply reply = co_await EmailExportApi::counts();
  if (!guard) co_return;
  s_.loading = false;
  if (reply.success()) {
    s_.counts = reply.data;
  } else {
    // s_.error must be set on each failure, even without a message from the service, because
    // body() shows the retry view only when it holds a value. Without it the cards would appear
    // with old or zero counts.
    const QString message = reply.message();
    s_.error = message.isEmpty() ? QStringLiteral("লোড করা যায়নি।") : message;
  }
  rebuild();
}

// With the role "editor" chosen, the staff count is read from staff_by_role, then "editor"; with
// no role it is the plain "staff" value. The role has no effect on readers and writers. If
// staff_by_role is not an object the result is 0, which also turns that card's buttons off.
qint64 EmailExportScreen::_count(const QString& group) const {
  if (group == QLatin1String("staff") && !s_.role.isEmpty()) {
    const Json& byRole = json::at(s_.counts, "staff_by_role");
    return byRole.is_object() ? exportWhole(json::at(byRole, s_.role)) : 0;
  }
  return exportWhole(json::at(s_.counts, group));
}

// The group is passed by value because the coroutine still needs it after its caller has moved on.
// The role is read before the wait, so a chip tapped during the fetch does not change which rows
// are asked for.
QCoro::Task<std::optional<Json>> EmailExportScreen::_fetch(QString group) {
  const QString role = group == QLatin1String("staff") ? s_.role : QString();
  QPointer<EmailExportScreen> self(this);
  const ApiReply reply = co_await EmailExportApi::list(group, role);
  // Only self is used after the wait, never the members, since the page may be gone by now.
  co_return emailListUsers(reply, ownToastOf(self));
}

// For staff with the role "editor" on 5 March 2025 the name ends in "Staff_editor_2025-03-05";
// with no role it ends in "Staff_2025-03-05". A group that is not in groups() keeps its key as the
// word.
QString EmailExportScreen::_fileBase(const QString& group) const {
  QString word = group;
  for (const Group& g : groups())
    if (g.key == group) word = g.word;
  if (group == QLatin1String("staff") && !s_.role.isEmpty()) word += QLatin1Char('_') + s_.role;
  // Converted to local time before the date is taken; near midnight the UTC date can be a day off
  // from the user's.
  const QDate today = Clock::nowUtc().toLocalTime().date();
  return QStringLiteral("Vellumo_Emails_") + word + QLatin1Char('_') +
         today.toString(QStringLiteral("yyyy-MM-dd"));
}

// Setting the key and redrawing belong together: the buttons are switched on or off only while the
// cards are being built.
void EmailExportScreen::setBusy(const QString& key) {
  s_.busy = key;
  rebuild();
}

QCoro::Task<> EmailExportScreen::_download(QString group, QString format) {
  // There is no wait between this test and setBusy, so a second tap finds the key already set and
  // leaves. A CSV of the readers, for example, holds "readers|csv" until the end.
  if (!s_.busy.isEmpty()) co_return;
  QPointer<EmailExportScreen> self(this);
  setBusy(group + QLatin1Char('|') + format);
  // Named before the fetch: a page closed meanwhile still gets its file saved, only unannounced.
  const QString base = _fileBase(group);
  const std::optional<Json> rows = co_await _fetch(group);
  if (rows) co_await saveEmailRowsOn(self, *rows, base, format, kEmpty);
  // Reached after a refused fetch too, where rows is empty. Skipping it on some path would leave
  // the buttons of all the cards off.
  if (self) self->setBusy(QString());
}

// Uses the same lock as _download, with "copy" in place of the format, so a copy and a download
// cannot overlap.
QCoro::Task<> EmailExportScreen::_copy(QString group) {
  if (!s_.busy.isEmpty()) co_return;
  QPointer<EmailExportScreen> self(this);
  setBusy(group + QStringLiteral("|copy"));
  const std::optional<Json> rows = co_await _fetch(group);
  // A page closed during the fetch still gets its copy made; only the toast is left out.
  if (rows) {
    const Json& list = asList(*rows);
    // An empty list is only announced; the clipboard keeps what it had.
    if (list.empty()) {
      if (self) self->toast(kEmpty);
    } else {
      // As sent: the copy neither trims, lower-cases nor removes repeats.
      QStringList parts;
      for (const Json& r : list) parts << asText(json::at(r, "email"));
      if (QClipboard* cb = QApplication::clipboard()) cb->setText(parts.join(QStringLiteral(", ")));
      if (self)
        self->toast(toBn(qint64(list.size())) + QStringLiteral("টি ইমেইল কপি হয়েছে (কমা দিয়ে আলাদা)।"));
    }
  }
  if (self) self->setBusy(QString());
}

// No request is needed, as the loaded counts already hold the numbers by role. It may run during
// an export: _fileBase and _fetch have read the role before their first wait, so file name and
// rows still agree.
void EmailExportScreen::selectRole(const QString& role) {
  s_.role = role;
  rebuild();
}

void EmailExportScreen::toast(const QString& text) {
  // Said while the page stands on its navigator, also under another page; not after it closed.
  pages::_toast(this, text);
}

// ---- drawing ----

void EmailExportScreen::rebuild() {
  const auto addRefresh = [this](QHBoxLayout* header) {
    LuxIconButtonOptions o;
    o.tooltip = QStringLiteral("নতুন করে আনুন");
    QPointer<EmailExportScreen> self(this);
    std::function<void()> onRefresh;
    // During a load the callback stays empty and the button is disabled, so this button cannot
    // start a second load on top of the first.
    if (!s_.loading)
      onRefresh = [self]() {
        if (self) self->_loadCounts();
      };
    auto* refresh = new LuxIconButton(colors_, QStringLiteral("refresh"), onRefresh, o);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setEnabled(!s_.loading);
    refresh_ = refresh;
    header->addWidget(refresh);
  };
  // The header addition and the body are handed over as callbacks; body() picks its view from s_
  // at the time it is called.
  rebuildEmailPage(this, colors_, kTitle, 20, scroll_, addRefresh, [this]() { return body(); });
}

// The order of the tests matters: loading comes first, so a reload shows the spinner, and the
// error comes before the cards, so a failed load is not shown as groups of nobody.
QWidget* EmailExportScreen::body() {
  QPointer<EmailExportScreen> self(this);
  if (s_.loading) {
    auto* box = busyBox(new BusyArc(colors_.accent(), 3, 30), QStringLiteral("exportLoading"));
    return box;
  }
  if (s_.error)
    return luxGhostRetry(colors_, *s_.error, QStringLiteral("export"), [self]() {
      if (self) self->_loadCounts();
    });

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("exportColumn"));
  column->setMaximumWidth(kMaxWidth);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(16, 4, 16, 32);
  col->setSpacing(14);
  {
    auto* info = new LuxTintBox(withAlphaPct(colors_.accent(), 10), withAlphaPct(colors_.accent(), 35), 16);
    info->setObjectName(QStringLiteral("exportInfo"));
    auto* il = new QHBoxLayout(info);
    il->setContentsMargins(14, 12, 14, 12);
    il->setSpacing(10);
    QLabel* text = colourLabel(
        QStringLiteral(
            "ইমেইল মার্কেটিংয়ের জন্য তিনটা তালিকা সম্পূর্ণ আলাদা — যেটা দরকার সেটাই নামান। শুধু সক্রিয় "
            "অ্যাকাউন্টের ইমেইল আসে, একই ইমেইল দুইবার নয়।\nমনে রাখুন: ইমেইল শুধু মার্কেটিং/যোগাযোগের কাজে "
            "ব্যবহার করুন, মেইলে \"আর পেতে চাই না\" (unsubscribe) করার উপায় রাখুন, আর ফাইলটা অন্য কাউকে "
            "দেবেন না।"),
        luxTextFont(13, 500), colors_.textSoft(), true);
    text->setObjectName(QStringLiteral("exportInfoText"));
    il->addWidget(text, 1);
    col->addWidget(info);
  }
  for (const Group& g : groups()) col->addWidget(_groupCard(g));
  // Takes up the spare height, so the cards stay together at the top.
  col->addStretch(1);

  QScrollArea* scroll = luxColumnScroll(column, colors_, QStringLiteral("exportScroll"));
  scroll_ = scroll;
  return scroll;
}

// Builds the card from the current s_ each time; nothing in it is updated in place. The role chips
// appear on the staff card alone.
QWidget* EmailExportScreen::_groupCard(const Group& group) {
  QPointer<EmailExportScreen> self(this);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);

  // Used twice: as the number in the heading and to decide whether the buttons work.
  const qint64 count = _count(group.key);
  auto* head = new QHBoxLayout;
  head->addWidget(
      colourLabel(group.title, luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_.text()), 1);
  QLabel* countLabel =
      colourLabel(toBn(count) + QStringLiteral(" জন"), luxTextFont(15, 800), colors_.accentText());
  countLabel->setObjectName(QStringLiteral("exportCount"));
  head->addWidget(countLabel);
  col->addLayout(head);
  col->addWidget(colourLabel(group.desc, luxTextFont(12.5), colors_.textMuted(), true));

  if (group.key == QLatin1String("staff")) {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8, 8);
    for (const auto& [role, text] : staffRoles()) {
      const QString key = role;
      // The selected chip is the one whose key equals s_.role. That role starts empty, so the
      // first chip, all staff, is lit at the beginning.
      auto* chip = new LuxChip(colors_, text, s_.role == key, [self, key]() {
        if (self) self->selectRole(key);
      });
      chip->setObjectName(QStringLiteral("exportRole_") + (key.isEmpty() ? QStringLiteral("all") : key));
      flow->addWidget(chip);
    }
    col->addWidget(chips);
  }

  // The buttons work only while the page is idle and the shown count is not 0. Choosing a role
  // with no members thus turns the staff buttons off even when other staff exist. The busy key
  // goes along so that the running operation can be told from the others.
  addEmailButtons(col, colors_,
                  EmailButtons{.list = group.key,
                               .busy = s_.busy,
                               .enabled = s_.busy.isEmpty() && count != 0,
                               .height = 40,
                               .arcPx = 18,
                               .copyColour = colors_.accentText(),
                               .namePrefix = QStringLiteral("export_"),
                               .busyProperty = "exportBusy"}
                      .runOn(this));
  return emailListCard(colors_, content, QStringLiteral("exportCard_") + group.key);
}
