/*
 * Shows the readers of one segment, requested with a date range and an optional tag, and runs
 * actions on those a search leaves in. makeLoader() installs a loader whose builder turns a reply
 * into widgets through sections(), which ends by calling fillRows() for the rows. A new query or a
 * longer list runs fillRows() alone, without a request. matching() filters the reply the loader
 * holds, and the rows, the e-mail copy, the CSV and the bulk tag all work from its result. A tag
 * change gives the loader new arguments, while a finished bulk tag puts a new loader in place.
 */
#include "crm_segment_list_screen.h"

#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/share_fallback.h"
#include "crm_parts.h"
#include "crm_v2_widgets.h"
#include "services/crm_api.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"
#include "core/ui/toast.h"

using crm_lux::Lux;
using crm_lux::lxFmt;
using crm_lux::lxN;

namespace crm {

namespace {

// A quoted CSV cell: quotes doubled; reader text that a spreadsheet would run as a formula is
// guarded with a leading apostrophe.
QString slQuoted(const QString& text, bool guard) {
  // The guard is added before the quoting, so the apostrophe lands inside the cell: =1+2 becomes
  // "'=1+2". Empty text still gives a pair of quotes.
  QString t = text;
  if (guard && !t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front())) t.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A tinted square holding the group's icon.
class SlIconTile : public PaintedWidget {
 public:
  // Only the segment key is kept; the colour and the icon are looked up from it at each paint.
  explicit SlIconTile(const QString& key) : key_(key) { setFixedSize(46, 46); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = segColor(key_);
    QColor fill = c;
    fill.setAlphaF(0.2);
    p.setPen(QPen(c, 1));
    p.setBrush(fill);
    // Moving each side in by half a pixel puts the one-pixel outline on whole pixels and keeps it
    // inside the 46 by 46 square.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const SegIcon icon = segIcon(key_);
    drawIcon(p, QRectF(rect()), icon.name, c, 24, icon.outlined);
  }

 private:
  QString key_;
};

}  // namespace

// Writes a header line, then one line per reader in the order given. The cells have to stay in the
// order of the eleven header names, as nothing else ties the two together. No reader is dropped:
// one marked no_contact is written too, with yes in the last column.
QString crmReadersCsv(const QList<Json>& readers) {
  QString out = QStringLiteral(
      "id,name,email,joined,last_read,days_28,minutes_28,books_bought,cart_items,tags,no_contact\n");
  for (const Json& r : readers) {
    // The tags share one quoted cell, joined by a bar: a and b become "a|b". The formula guard
    // therefore looks at the start of the first tag only.
    QStringList tags;
    for (const Json& t : asList(json::at(r, "tags"))) tags << asText(t);
    // Seconds are rounded to the nearest minute with halves going up: 89 gives 1 and 90 gives 2.
    const qint64 minutes = std::llround(double(asInt(json::at(r, "secs28"))) / 60.0);
    const QStringList cells{asText(json::at(r, "id")),
                            slQuoted(asText(json::at(r, "name")), true),
                            slQuoted(asText(json::at(r, "email")), true),
                            asText(json::at(r, "joined")),
                            asText(json::at(r, "last_read")),
                            asText(json::at(r, "days28")),
                            QString::number(minutes),
                            asText(json::at(r, "bought")),
                            asText(json::at(r, "cart_items")),
                            slQuoted(tags.join(QLatin1Char('|')), true),
                            isTrue(json::at(r, "no_contact")) ? QStringLiteral("yes") : QStringLiteral("no")};
    out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
  }
  return out;
}

}  // namespace crm

CrmSegmentListScreen::CrmSegmentListScreen(QString segment, QString from, QString to, QString tag,
                                           QWidget* parent)
    : LuxPage(kTitle, nullptr, {}, parent),
      segment_(std::move(segment)),
      from_(std::move(from)),
      to_(std::move(to)),
      tag_(std::move(tag)) {
  setObjectName(QStringLiteral("crmSegmentList"));
  // The tag in force starts as the one handed in and changes with the chips. It is set before
  // makeLoader(), which reads it for the first request.
  s_._tag = tag_;
  offsets_ = new ScrollOffsetStore(this);
  makeLoader();
}

// Makes a loader for the current segment, range and tag and sets it as the page's body. Called at
// construction and again after a bulk tag; the tag, the query and the row limit live in s_, so
// they carry over to the new loader.
void CrmSegmentListScreen::makeLoader() {
  QPointer<CrmSegmentListScreen> self(this);
  Json params = Json::object();
  params["segment"] = json::str(segment_);
  params["tag"] = json::str(s_._tag);
  loader_ = new crm::_V2Loader(
      QStringLiteral("segment_list"), from_, to_, params,
      [self](const Lux& lux, const Json& reply, crm::_V2Loader::Reload reload) -> QWidget* {
        // The builder holds the page weakly and yields no widget once the page is gone. The key
        // passed with the offset store contains the reload count, so it goes from list-0 to list-1
        // after the first bulk tag.
        if (!self) return nullptr;
        return crm::_list(lux, std::move(reload), self->sections(reply), self->offsets_,
                          QStringLiteral("list-%1").arg(self->s_._reload));
      },
      false);
  setBody(loader_);
}

// Choosing the tag already in force returns early and sends nothing. Otherwise the same two
// parameters as in makeLoader() are sent through the existing loader, so a parameter added in one
// place belongs in the other as well.
void CrmSegmentListScreen::setTag(const QString& tag) {
  if (tag == s_._tag) return;
  s_._tag = tag;
  Json params = Json::object();
  params["segment"] = json::str(segment_);
  params["tag"] = json::str(s_._tag);
  // The chips and the hand-overs follow the new tag at once; the rows follow its reply.
  loader_->rebuild();
  loader_->setArgs(QStringLiteral("segment_list"), from_, to_, params);
}

// A new query starts again from the first 50 matches, even if the list had been lengthened to 150.
void CrmSegmentListScreen::setQuery(const QString& query) {
  s_._query = query;
  s_._shown = 50;
  fillRows();
}

void CrmSegmentListScreen::showMore() {
  s_._shown += 50;
  fillRows();
}

// Gives every match in the reply's order, not just the rows on screen, so the actions reach
// readers still behind the "more" button. The query is trimmed and compared without regard to case
// against the name, a space and the e-mail joined together; an empty query lets all in. Before any
// data has come the result is empty.
QList<Json> CrmSegmentListScreen::matching() const {
  QList<Json> out;
  if (!loader_ || !loader_->state()._data) return out;
  const QString q = s_._query.trimmed().toLower();
  for (const Json& r : asList(json::at(*loader_->state()._data, "readers"))) {
    const QString text = asText(json::at(r, "name")) + QStringLiteral(" ") + asText(json::at(r, "email"));
    if (q.isEmpty() || text.toLower().contains(q)) out << r;
  }
  return out;
}

// Builds the page's widgets from a reply: header card, tag chips, search field and rows. It runs
// anew on each build, so whatever must outlast a build is read back from s_, and the pointers to
// the earlier buttons and rows are replaced here.
QList<QWidget*> CrmSegmentListScreen::sections(const Json& reply) {
  const Lux lux = Lux::now();
  QPointer<CrmSegmentListScreen> self(this);
  const Json meta = asMap(json::at(reply, "meta"));
  const QColor c = crm::segColor(segment_, lux.isDark);
  const QString name = asText(json::at(meta, "name"));
  // Two separate conditions: anyone asks whether the reply has readers at all, anyMatch whether
  // the search leaves some. The push and mail buttons go by the first because they hand over a
  // whole segment or tag; the other actions go by the second.
  const bool anyone = !asList(json::at(reply, "readers")).empty();
  const bool anyMatch = !matching().isEmpty();
  QList<QWidget*> items;

  // The header card.
  {
    auto* head = new QWidget;
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    hl->addWidget(new crm::SlIconTile(segment_), 0, Qt::AlignTop);
    // The count comes from the reply, so it stays the same while a search narrows the rows.
    auto* count =
        new crm_lux::LuxCount(double(lxN(json::at(reply, "count"))),
                              [](double v) { return lxFmt(v) + QStringLiteral(" জন"); }, {16, 800, 1.2, c});
    count->setObjectName(QStringLiteral("crmSegmentCount"));
    hl->addWidget(columnOf({new crm_lux::LuxGoldText(name, 18), count}, 4), 1);
    QList<QWidget*> parts{head, crm::crmSmall(asText(json::at(meta, "desc")))};
    const QString action = asText(json::at(meta, "action"));
    if (!json::at(meta, "action").is_null() && !action.isEmpty())
      parts << crm::crmText(QStringLiteral("করণীয়: ") + action, crm_lux::luxFont(12, 700),
                            [c](const Lux&) { return c; });
    QList<QWidget*> buttons;
    // Entries from an earlier build refer to buttons of that build, so the list starts empty.
    onMatches_.clear();
    const auto button = [&](const QString& text, const QString& icon, bool enabled, std::function<void()> tap,
                            bool filled, const char* objName) {
      // A button with an empty tap is the disabled form. The tap is copied into the button first
      // and only then moved into onMatches_, where it is kept even for a disabled button so that
      // fillRows() can give it back.
      auto* b = new crm_lux::LuxButton(text, icon, enabled ? tap : std::function<void()>(), filled);
      b->setObjectName(QLatin1String(objName));
      buttons << b;
      const std::string_view n(objName);
      if (n == "crmCopyEmails" || n == "crmShareCsv" || n == "crmBulkTag")
        onMatches_.append({QPointer<crm_lux::LuxTapWidget>(b), std::move(tap)});
    };
    if (crm::_isAdmin()) {
      button(
          QStringLiteral("ইমেইল কপি"), QStringLiteral("content_copy"), anyMatch,
          [self]() {
            if (self) self->_copyEmails(self->matching());
          },
          false, "crmCopyEmails");
      button(
          QStringLiteral("CSV এক্সপোর্ট"), QStringLiteral("ios_share"), anyMatch,
          [self, name]() {
            if (self) self->_shareCsv(self->matching(), name);
          },
          false, "crmShareCsv");
    }
    button(
        QStringLiteral("ক্যাম্পেইন ট্যাগ"), QStringLiteral("label"), anyMatch,
        [self]() {
          if (self) self->_bulkTag(self->matching());
        },
        true, "crmBulkTag");
    // The audience handed to the consoles is the tag when one is chosen, otherwise the segment:
    // tag x gives tag:x in place of seg: and the segment key. The search query is not part of it.
    const QString spec =
        s_._tag.isEmpty() ? QStringLiteral("seg:") + segment_ : QStringLiteral("tag:") + s_._tag;
    const QString label = s_._tag.isEmpty() ? name : QStringLiteral("ট্যাগ: ") + s_._tag;
    if (commCanPush())
      button(
          QStringLiteral("নোটিফিকেশন পাঠান"), QStringLiteral("notifications_active"), anyone,
          [self, spec, label]() {
            if (self)
              PageRoutes::open(self, PageRoute::pushConsole,
                               QVariant::fromValue(ConsoleStart{0, {}, spec, label}));
          },
          false, "crmListPush");
    if (commCanMail())
      button(
          QStringLiteral("ইমেইল পাঠান"), QStringLiteral("forward_to_inbox"), anyone,
          [self, spec, label]() {
            if (self)
              PageRoutes::open(self, PageRoute::mailConsole,
                               QVariant::fromValue(ConsoleStart{0, {}, spec, label}));
          },
          false, "crmListMail");
    parts << flowRow(buttons, 8, 8);
    if (!s_._tag.isEmpty())
      parts << crm::crmSmall(QStringLiteral("ট্যাগ বাছা আছে — নোটিফিকেশন/ইমেইল যাবে এই ট্যাগের সবাইকে।"));
    if (!crm::_isAdmin()) parts << crm::crmSmall(QStringLiteral("ইমেইল কপি ও এক্সপোর্ট শুধু Admin করতে পারেন।"));
    auto* panel = new crm_lux::LuxPanel(columnOf(parts, 10), {18, 18, 18, 18}, c, {}, 22, true);
    panel->setObjectName(QStringLiteral("crmSegmentHeader"));
    items << panel;
  }

  const Json& tags = asList(json::at(reply, "all_tags"));
  if (!tags.empty()) {
    QList<QWidget*> chips;
    auto* all = new crm_lux::LuxChip(QStringLiteral("সব ট্যাগ"), s_._tag.isEmpty(), [self]() {
      if (self) self->setTag(QString());
    });
    all->setObjectName(QStringLiteral("crmListTagChip"));
    chips << all;
    const QColor purple = QColor::fromRgba(lux.isDark ? 0xFFB48CFF : 0xFF7550B0);
    for (const Json& t : tags) {
      const QString tag = asText(t);
      // This tag gets its own label and icon, but the chip still passes the raw tag to setTag().
      const bool block = tag == QLatin1String("no_contact");
      auto* chip = new crm_lux::LuxChip(
          block ? QStringLiteral("যোগাযোগ নিষেধ") : tag, s_._tag == tag,
          [self, tag]() {
            if (self) self->setTag(tag);
          },
          purple, block ? QStringLiteral("block") : QStringLiteral("label"));
      chip->setObjectName(QStringLiteral("crmListTagChip"));
      chips << chip;
    }
    items << flowRow(chips, 0, 0);
  }

  auto* search = new crm_lux::LuxSearch(QStringLiteral("নাম বা ইমেইল খুঁজুন…"), [self](const QString& text) {
    if (self) self->setQuery(text);
  });
  search->setObjectName(QStringLiteral("crmListSearch"));
  // Puts the query back into the new field, so that it agrees with the rows filtered by it.
  search->field()->setText(s_._query);
  auto* sbox = columnOf({search}, 0);
  sbox->layout()->setContentsMargins(0, 4, 0, 10);
  items << sbox;

  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("crmListRows"));
  auto* rl = new QVBoxLayout(rows);
  rl->setContentsMargins(0, 0, 0, 0);
  // Has to be set before fillRows() below, which does nothing without a holder.
  rows_ = rows;
  items << new crm_lux::LuxPanel(rows);
  auto* foot = crm::crmSmall(QStringLiteral("ডানের সময় = শেষ ২৮ দিনের পড়ার সময়।"));
  items << foot;
  fillRows();
  return items;
}

// Redraws the rows in place, leaving the header, chips and search field alone so that typing is
// not interrupted. It relies on the holder having the vertical layout that sections() gave it.
void CrmSegmentListScreen::fillRows() {
  if (!rows_) return;
  clearLayout(rows_->layout());
  auto* lay = static_cast<QVBoxLayout*>(rows_->layout());
  const QList<Json> shown = matching();
  if (shown.isEmpty()) lay->addWidget(new crm_lux::LuxEmpty(QStringLiteral("এই ভাগে কেউ নেই")));
  // The copy, CSV and bulk tag buttons follow the search: with no match they lose their tap, and
  // with the next match they get the stored one back. A button already deleted is skipped.
  for (const auto& [b, tap] : onMatches_) {
    if (!b) continue;
    b->setOnTap(shown.isEmpty() ? std::function<void()>() : tap);
    b->update();
  }
  const QColor c = crm::segColor(segment_);
  QPointer<CrmSegmentListScreen> self(this);
  // With 120 matches and a limit of 50, 50 rows are made and the button below stands for the other
  // 70; two taps later all 120 are shown and the button is gone.
  const int n = std::min<int>(int(shown.size()), s_._shown);
  for (int i = 0; i < n; ++i) {
    const Json& r = shown[i];
    QStringList sub{asText(json::at(r, "email"))};
    const Json& last = json::at(r, "last_read");
    // A null last_read means the reader has never read. The parts after it are added only for
    // counts above zero, which keeps the subtitle short.
    sub << (last.is_null() ? QStringLiteral("কখনো পড়েননি") : QStringLiteral("শেষ পড়া ") + bnLongDate(last));
    if (lxN(json::at(r, "days28")) > 0)
      sub << QStringLiteral("২৮ দিনে ") + toBn(lxN(json::at(r, "days28"))) + QStringLiteral(" দিন");
    if (lxN(json::at(r, "bought")) > 0)
      sub << toBn(lxN(json::at(r, "bought"))) + QStringLiteral("টি বই কিনেছেন");
    if (lxN(json::at(r, "cart_items")) > 0)
      sub << QStringLiteral("কার্টে ") + toBn(lxN(json::at(r, "cart_items"))) + QStringLiteral("টি");
    if (isTrue(json::at(r, "no_contact"))) sub << QStringLiteral("যোগাযোগ নিষেধ");
    const qint64 id = lxN(json::at(r, "id"));
    const QString from = from_, to = to_;
    auto* row = new crm_lux::LuxPersonRow(
        json::at(r, "name"), sub.join(QStringLiteral(" · ")),
        crm_lux::lxDur(double(lxN(json::at(r, "secs28")))),
        [self, id, from, to]() {
          if (self) crm::_openReader(self, id, from, to);
        },
        c);
    row->setObjectName(QStringLiteral("crmListRow"));
    row->setProperty("crmSubtitle", sub.join(QStringLiteral(" · ")));
    lay->addWidget(row);
  }
  if (shown.size() > n) {
    auto* more = new crm::CrmMoreButton(crm::crmMoreText(shown.size() - n, QStringLiteral(" জন")), [self]() {
      if (self) self->showMore();
    });
    more->setObjectName(QStringLiteral("crmListMore"));
    lay->addWidget(centredBox(more));
  }
}

// Copies the addresses as one comma-separated line. Readers marked no_contact or email_optout are
// left out and counted for the message.
void CrmSegmentListScreen::_copyEmails(const QList<Json>& readers) {
  QStringList mails;
  int excluded = 0;
  for (const Json& r : readers) {
    if (isTrue(json::at(r, "no_contact")) || isTrue(json::at(r, "email_optout"))) {
      ++excluded;
      continue;
    }
    const QString e = asText(json::at(r, "email"));
    // An entry without an at sign or with three asterisks in it is passed over without being
    // counted as excluded: of ten readers with two opted out and one such entry, seven are copied
    // and the message names two.
    if (e.contains(QLatin1Char('@')) && !e.contains(QStringLiteral("***"))) mails << e;
  }
  QApplication::clipboard()->setText(mails.join(QStringLiteral(", ")));
  QString text = toBn(qint64(mails.size())) + QStringLiteral("টি ইমেইল কপি হয়েছে");
  if (excluded > 0)
    text += QStringLiteral(" — যোগাযোগ নিষেধ / ইমেইল বন্ধ করা ") + toBn(qint64(excluded)) +
            QStringLiteral(" জন বাদ");
  pages::_toast(this, text, {.whileOpen = false});
}

void CrmSegmentListScreen::_shareCsv(const QList<Json>& readers, const QString& name) {
  shareTextOrCopy(this, crm::crmReadersCsv(readers), QStringLiteral("ভেলুমান — ") + name);
}

// The readers are taken by value because the coroutine outlives the call, and a reference to the
// caller's temporary list would dangle after the first wait. The ticket is held until the
// coroutine ends, so a second call during the dialog or the requests returns at once.
QCoro::Task<> CrmSegmentListScreen::_bulkTag(QList<Json> readers) {
  const InFlight::Ticket ticket = tagging_.take();
  if (!ticket) co_return;
  const crm::CrmTagDialog dialog = crm::crmTagDialog(
      {.prefix = QStringLiteral("crmBulkTag"),
       .title = QStringLiteral("সবাইকে একটা ট্যাগ দিন"),
       .note = QStringLiteral("যেমন: \"ডিসেম্বর অফার\", \"রহস্য-প্রেমী\"। পরে এই ট্যাগ দিয়ে তালিকা বের করে "
                              "ক্যাম্পেইন চালাতে পারবেন।"),
       .placeholder = QString(),
       .minWidth = 360,
       .confirmText = toBn(qint64(readers.size())) + QStringLiteral(" জনকে দিন"),
       .confirmIcon = QStringLiteral("label"),
       .confirmName = QStringLiteral("crmBulkTagGo")});
  QWidget* card = dialog.card;
  dialog_ = card;
  dialog.field->setFocus();
  QPointer<CrmSegmentListScreen> self(this);
  const QVariant result = co_await showAppDialog(this, card, true);
  // The page may have been destroyed while the dialog was up, so members are touched only after
  // this check.
  if (!self) co_return;
  self->dialog_ = nullptr;
  const QString tag = result.toString();
  // An empty result ends the run before any request is sent.
  if (tag.isEmpty()) co_return;
  // Copied to locals because the loop does not check the page: it goes on through the remaining
  // readers even if the page is closed meanwhile.
  const QString from = from_, to = to_;
  int done = 0;
  // One request at a time, each after the reply before it.
  for (const Json& r : readers) {
    Json body = Json::object();
    body["action"] = "tag";
    body["from"] = json::str(from);
    body["to"] = json::str(to);
    body["user_id"] = asInt(json::at(r, "id"));
    body["tag"] = json::str(tag);
    const ApiReply reply = co_await CrmApi::_post(QStringLiteral("crm_v2.php"), body);
    // Adds one for a successful reply and nothing for a failed one, and the run continues either
    // way: 20 readers with 3 failures are reported as 17.
    done += reply.success();
  }
  // The run ends on a page still standing, shown or covered by another one: it reports and reloads.
  if (!self || !PageGuard(self).open()) co_return;
  pages::_toast(self,
                toBn(qint64(done)) + QStringLiteral(" জনকে \"") + tag + QStringLiteral("\" ট্যাগ দেওয়া হয়েছে"),
                {.whileOpen = false});
  // The count is raised for a new list key, and the new loader asks for the readers again, as
  // their tags may have changed.
  ++self->s_._reload;
  self->makeLoader();
}
