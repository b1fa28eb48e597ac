// The marketing mail log driven like a staff member against the fake service: what each scope and
// filter asks, the chips and the "opened" switch, the search and the 250-row cut, the status words,
// the reader rows and their tap into the CRM profile, failed and overlapping loads, closing
// mid-load and the looks.
#include <QHash>
#include <algorithm>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <string>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/kept_column.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/gold/gold_text.h"
#include "widgets/mail_console/pu_field.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

Json mailRow(Json userId, const char* status, Json extra = Json::object()) {
  Json r = {{"user_id", userId},
            {"name", "রুমানা হক"},
            {"email", "rumana@example.com"},
            {"status", status},
            {"opened_at", nullptr},
            {"clicked_at", ""},
            {"emoji", "👋"},
            {"label", "স্বাগতম"},
            {"subject", "নতুন গল্প এসেছে — আপনার জন্য"},
            {"created_at", "2026-03-04 20:05:00"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

FakeResponse mailJson(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

Json okRows(const Json& rows) { return Json{{"success", true}, {"rows", rows}}; }

void tapOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

class MailLogTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override { AppPageTest::SetUp(); }
  void serve(Json reply) {
    served = std::move(reply);
    fake.fallback([this](const FakeRequest&) { return mailJson(served); });
  }
  MailLogScreen* open(QString flow = {}, qint64 campaign = 0, qint64 user = 0, QString title = {},
                      int width = 760) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, 1000);
    app->show();
    page = new MailLogScreen(flow, campaign, user, title);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  MailLogBody* body() const { return page->logBody(); }
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !body()->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  QByteArray lastBody() {
    const auto reqs = fake.requestsTo(QStringLiteral("mail_admin.php"));
    return reqs.isEmpty() ? QByteArray() : reqs.last().body;
  }
  PuChip* chip(const QString& name) const { return body()->list()->content()->findChild<PuChip*>(name); }
  // Taps a chip and waits for the load it starts.
  void tapChip(const QString& name) {
    PuChip* c = chip(name);
    ASSERT_TRUE(c) << name.toStdString();
    const int before = fake.count(QStringLiteral("mail_admin.php"));
    tapOn(c);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]() { return fake.count(QStringLiteral("mail_admin.php")) > before && !body()->isLoading(); }));
    testsupport::settle();
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QString pageTitle() const {
    auto* t = page->findChild<PuLabel*>(QStringLiteral("puTitle"));
    return t ? t->text() : QString();
  }

  testsupport::Isolation iso;
  Json served;
  QPointer<MailLogScreen> page;
};

TEST_F(MailLogTest, EachScopeAsksForItsOwnLogAndOnlyTheWholeLogHasKindChips) {
  const struct {
    const char* flow;
    qint64 campaign;
    qint64 user;
    const char* title;
    const char* body;
    const char* shownTitle;
    bool kindChips;
  } cases[] = {
      {"", 0, 0, "", R"({"token":"tok","action":"log"})", "ইমেইলের লগ", true},
      {"welcome", 0, 0, "স্বাগতম", R"({"token":"tok","action":"log","flow":"welcome"})", "লগ — স্বাগতম", false},
      {"", 12, 0, "", R"({"token":"tok","action":"log","campaign_id":12})", "ইমেইলের লগ", false},
      {"", 0, 57, "রুমানা", R"({"token":"tok","action":"log","user_id":57})", "লগ — রুমানা", false},
      {"", -1, -5, "", R"({"token":"tok","action":"log"})", "ইমেইলের লগ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    fake.reset();
    serve(okRows(Json::array()));
    open(u8(c.flow), c.campaign, c.user, u8(c.title));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(lastBody(), QByteArray(c.body));
    EXPECT_EQ(pageTitle(), u8(c.shownTitle));
    EXPECT_EQ(body()->kindChips().size(), c.kindChips ? 4 : 0);
    auto* empty = body()->list()->content()->findChild<PuEmpty*>(QStringLiteral("mailLogEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), u8("শেষ ৬০ দিনে কিছু নেই"));
    if (!c.kindChips) {
      // A scoped log never sends a kind group, whatever was set.
      body()->setKindGroup(QStringLiteral("cmp"));
      ASSERT_TRUE(loaded());
      EXPECT_FALSE(lastBody().contains("kind_group"));
    }
  }
}

TEST_F(MailLogTest, ChipsAndTheOpenedSwitchSendTheirFieldsInOrder) {
  serve(okRows(Json::array({mailRow(3, "sent")})));
  open(QStringLiteral("welcome"), 0, 9);
  ASSERT_TRUE(loaded());
  tapChip(QStringLiteral("statusChip_failed"));
  EXPECT_EQ(lastBody(),
            QByteArray(R"({"token":"tok","action":"log","flow":"welcome","user_id":9,"status":"failed"})"));

  // Unscoped: every field in its place.
  serve(okRows(Json::array({mailRow(3, "sent")})));
  open();
  ASSERT_TRUE(loaded());
  tapChip(QStringLiteral("kindChip_journey"));
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"log","kind_group":"journey"})"));
  EXPECT_TRUE(chip(QStringLiteral("kindChip_journey"))->isSelected());
  EXPECT_TRUE(chip(QStringLiteral("statusChip_"))->isSelected());
  tapChip(QStringLiteral("openedChip"));
  EXPECT_EQ(
      lastBody(),
      QByteArray(R"({"token":"tok","action":"log","kind_group":"journey","status":"sent","opened":1})"));
  EXPECT_TRUE(chip(QStringLiteral("openedChip"))->isSelected());
  for (PuChip* c : body()->statusChips()) EXPECT_FALSE(c->isSelected()) << c->objectName().toStdString();
  // Any status chip turns the switch off.
  tapChip(QStringLiteral("statusChip_"));
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"log","kind_group":"journey"})"));
  EXPECT_FALSE(chip(QStringLiteral("openedChip"))->isSelected());
  EXPECT_TRUE(chip(QStringLiteral("statusChip_"))->isSelected());
  tapChip(QStringLiteral("openedChip"));
  tapChip(QStringLiteral("statusChip_stopped"));
  EXPECT_EQ(lastBody(),
            QByteArray(R"({"token":"tok","action":"log","kind_group":"journey","status":"stopped"})"));
  // Pressing the switch twice turns it off and clears the status.
  tapChip(QStringLiteral("openedChip"));
  tapChip(QStringLiteral("openedChip"));
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"log","kind_group":"journey"})"));
}

TEST_F(MailLogTest, TheSearchRunsOverTheLoadedRowsBeforeTheCut) {
  Json rows = Json::array();
  for (int i = 0; i < 300; ++i)
    rows.push_back(mailRow(i + 1, "sent",
                           {{"name", i % 3 ? "নাসির" : "মিতা"},
                            {"email", i % 3 ? "nasir@example.com" : "mita@example.com"},
                            {"subject", i < 40 ? "ঈদের বিশেষ ছাড়" : "নতুন পর্ব"}}));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(body()->personRows().size(), 250);
  const int requests = fake.count(QStringLiteral("mail_admin.php"));
  QPointer<QLineEdit> field = body()->searchField()->lineEdit();
  ASSERT_TRUE(field);
  testsupport::typeText(field, u8("  ঈদের বিশেষ "));
  testsupport::settle();
  EXPECT_EQ(body()->personRows().size(), 40);
  // The field lives on while the rows are made anew, and typing never reloads.
  EXPECT_EQ(field.data(), body()->searchField()->lineEdit());
  EXPECT_EQ(fake.count(QStringLiteral("mail_admin.php")), requests);
  field->setText(QStringLiteral("MITA@"));  // the e-mail counts, in any case
  testsupport::settle();
  EXPECT_EQ(body()->personRows().size(), 100);
  field->setText(QStringLiteral("zzz"));
  testsupport::settle();
  EXPECT_TRUE(body()->personRows().isEmpty());
  EXPECT_TRUE(body()->list()->content()->findChild<PuEmpty*>(QStringLiteral("mailLogEmpty")));
}

// Rows are made as they come near the view and kept: a key, a Backspace or a pull changes which rows
// are let in, not the rows; a pull keeps them on screen while it runs, with the place, the typed
// text and the focus; a chip of another status shows its own rows.
// Counts the paints a widget gets.
class PaintsOf : public QObject {
 public:
  explicit PaintsOf(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A key changes the card's rows and its height: the card is drawn straight (no picture of all of
// it), and its shadows repaint only around it, so the chips above are not repainted with each key.
TEST_F(MailLogTest, AKeyRepaintsTheCardButNotTheChipsAboveIt) {
  Json rows = Json::array();
  for (int i = 0; i < 60; ++i)
    rows.push_back(
        mailRow(i + 1, "sent", {{"email", (i % 2 ? "kazi" : "rina") + std::to_string(i) + "@x.com"}}));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  auto* card = page->findChild<PuCard*>(QStringLiteral("mailLogCard"));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->graphicsEffect());
  QLineEdit* field = body()->searchField()->lineEdit();
  field->setFocus();
  testsupport::settle();
  PaintsOf chipPaints(chip(QStringLiteral("statusChip_sent")));
  PaintsOf kindPaints(chip(QStringLiteral("kindChip_")));
  const int cardHeight = card->height();
  QTest::keyClicks(field, QStringLiteral("kazi"));
  testsupport::settle();
  EXPECT_EQ(body()->personRows().size(), 30);
  EXPECT_LT(card->height(), cardHeight);
  // Four keys, each a new height of the card: at most one repaint reaches the chips.
  EXPECT_LE(chipPaints.paints, 1);
  EXPECT_LE(kindPaints.paints, 1);
  for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(body()->personRows().size(), 60);
  EXPECT_EQ(card->height(), cardHeight);
  EXPECT_LE(chipPaints.paints, 2);
  EXPECT_TRUE(field->hasFocus());
}

TEST_F(MailLogTest, KeysAndAPullKeepTheRowsThePlaceAndTheFocus) {
  Json rows = Json::array();
  for (int i = 0; i < 240; ++i)
    rows.push_back(
        mailRow(i + 1, "sent", {{"email", (i % 2 ? "kazi" : "rina") + std::to_string(i) + "@x.com"}}));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  KeptColumn* column = body()->rowColumn();
  ASSERT_TRUE(column);
  EXPECT_EQ(column->count(), 240);
  EXPECT_LT(column->madeCount(), 60);
  const auto shownIds = [this]() {
    QList<qint64> ids;
    for (_PersonRow* r : body()->personRows()) ids << r->userId();
    return ids;
  };
  const auto visibleRows = [this]() {
    QList<QPointer<_PersonRow>> out;
    for (_PersonRow* r : body()->list()->content()->findChildren<_PersonRow*>())
      if (r->isVisibleTo(body()->list()->content())) out << r;
    return out;
  };
  ScrollList* list = body()->list();
  list->setOffset(1200);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 1200);
  const QList<QPointer<_PersonRow>> before = visibleRows();
  ASSERT_FALSE(before.isEmpty());

  QLineEdit* field = body()->searchField()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("kazi"));
  testsupport::settle();
  QList<qint64> odd;
  for (int i = 2; i <= 240; i += 2) odd << i;
  EXPECT_EQ(shownIds(), odd);
  // The last row let in draws no line under it, the others do.
  EXPECT_TRUE(body()->personRows().last()->isLast());
  EXPECT_FALSE(body()->personRows().first()->isLast());
  EXPECT_EQ(body()->list(), list);
  for (const QPointer<_PersonRow>& r : before) EXPECT_TRUE(r);
  for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(shownIds().size(), 240);
  for (const QPointer<_PersonRow>& r : before) {
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isLast());
  }
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(body()->personRows().value(200)->isLast());

  // A pull with a slow answer: the rows stay while it runs, then the place, text and focus hold.
  QTest::keyClicks(field, QStringLiteral("kazi"));
  list->setOffset(800);
  testsupport::settle();
  fake.fallback([this](const FakeRequest&) { return mailJson(served, 200); });
  auto pull = list->refresh();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return body()->isLoading(); }));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("mailLogLoading")));
  EXPECT_EQ(shownIds(), odd);
  ASSERT_TRUE(testsupport::run(std::move(pull)));
  testsupport::settle();
  EXPECT_EQ(list->offset(), 800);
  EXPECT_EQ(field->text(), QStringLiteral("kazi"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(shownIds(), odd);

  // Another status shows the spinner until its rows come; the typed search still applies to them.
  served = okRows(Json::array({mailRow(7, "failed", {{"email", "kazi@x.com"}}), mailRow(8, "failed")}));
  tapChip(QStringLiteral("statusChip_failed"));
  EXPECT_TRUE(chip(QStringLiteral("statusChip_failed"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("statusChip_")) && chip(QStringLiteral("statusChip_"))->isSelected());
  EXPECT_EQ(shownIds(), QList<qint64>{7});
  EXPECT_EQ(field->text(), QStringLiteral("kazi"));
}

// A row is made once for what it shows: a reply that brings a row back as it was hands it the
// widget it had, whatever filter asked; a changed row, or one not shown before, gets a new one.
TEST_F(MailLogTest, RowsThatComeBackAsTheyWereKeepTheirWidgets) {
  Json rows = Json::array();
  for (int i = 0; i < 40; ++i) rows.push_back(mailRow(i + 1, i % 2 ? "failed" : "sent"));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  const auto shown = [this]() {
    QHash<qint64, QPointer<_PersonRow>> out;
    for (_PersonRow* r : body()->list()->content()->findChildren<_PersonRow*>())
      if (r->isVisibleTo(body()->list()->content())) out.insert(r->userId(), r);
    return out;
  };
  const QHash<qint64, QPointer<_PersonRow>> first = shown();
  ASSERT_GT(first.size(), 4);
  ASSERT_TRUE(first.contains(1) && first.contains(3));

  // The sent ones, reader 1's opened since: the other sent rows keep their widgets.
  Json sent = Json::array();
  for (const Json& r : rows)
    if (r["status"] == "sent") sent.push_back(r);
  sent[0]["opened_at"] = "2026-03-05 08:00:00";
  served = okRows(sent);
  tapChip(QStringLiteral("statusChip_sent"));
  const QHash<qint64, QPointer<_PersonRow>> second = shown();
  int kept = 0;
  for (auto it = second.cbegin(); it != second.cend(); ++it) {
    ASSERT_TRUE(it.value());
    if (it.key() == 1) {
      EXPECT_NE(it.value(), first.value(1)) << "a changed row is made again";
      EXPECT_EQ(it.value()->findChild<PuBadge*>(QStringLiteral("mailLogStatus"))->text(), u8("খুলেছেন"));
    } else if (first.contains(it.key())) {
      EXPECT_EQ(it.value(), first.value(it.key())) << it.key();
      ++kept;
    }
  }
  EXPECT_GT(kept, 1);
  EXPECT_FALSE(second.contains(2)) << "a failed row left the list";
  testsupport::settle();
  EXPECT_FALSE(first.value(2)) << "rows left out of the reply are deleted";

  // A pull that brings the same rows keeps every widget, the place and the focus.
  Json more = sent;
  for (int i = 0; i < 40; ++i) more.push_back(mailRow(100 + i, "sent"));
  served = okRows(more);
  ASSERT_TRUE(testsupport::run(body()->list()->refresh()));
  testsupport::settle();
  ScrollList* list = body()->list();
  list->setOffset(400);
  testsupport::settle();
  QLineEdit* field = body()->searchField()->lineEdit();
  field->setFocus();
  const QHash<qint64, QPointer<_PersonRow>> before = shown();
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(testsupport::run(list->refresh()));
  testsupport::settle();
  EXPECT_EQ(list->offset(), 400);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(body()->personRows().size(), 60);
  EXPECT_TRUE(body()->personRows().last()->isLast());
}

// A reply's turn makes neither the rows' searched texts nor a new measuring row: the row that gave
// the room of the rows not made yet gives it again, and a key that comes before the texts' own turn
// still finds rows by name, e-mail and subject.
TEST_F(MailLogTest, AReplyKeepsItsMeasuringRowAndAKeyBeforeTheSearchTextsStillFinds) {
  Json rows = Json::array();
  for (int i = 0; i < 120; ++i)
    rows.push_back(mailRow(i + 1, i % 2 ? "failed" : "sent",
                           {{"name", i % 4 ? "নাসির" : "মিতা"},
                            {"email", "reader" + std::to_string(i) + "@example.com"},
                            {"subject", i < 10 ? "ঈদের বিশেষ ছাড়" : "নতুন পর্ব"}}));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  const auto measuring = [this]() {
    QList<_PersonRow*> out;
    for (_PersonRow* r : body()->findChildren<_PersonRow*>(QString(), Qt::FindDirectChildrenOnly))
      if (r->isHidden()) out << r;
    return out;
  };
  ASSERT_EQ(measuring().size(), 1);
  const QPointer<_PersonRow> sample = measuring().first();
  const int rowHeight = sample->heightForWidth(body()->rowColumn()->width());

  Json sent = Json::array();
  for (const Json& r : rows)
    if (r["status"] == "sent") sent.push_back(r);
  served = okRows(sent);
  tapChip(QStringLiteral("statusChip_sent"));
  EXPECT_EQ(measuring(), QList<_PersonRow*>{sample.data()});
  EXPECT_EQ(body()->rowColumn()->heightForWidth(body()->rowColumn()->width()), 60 * rowHeight)
      << "every row as tall as the one measured";

  QLineEdit* field = body()->searchField()->lineEdit();
  const struct {
    const char* typed;
    int rows;
  } keys[] = {{"মিতা", 30}, {"READER10@", 1}, {"ঈদের", 5}, {"", 60}};
  for (const auto& k : keys) {
    served = okRows(sent);
    ASSERT_TRUE(testsupport::run(body()->list()->refresh()));
    field->setText(u8(k.typed));  // in the reply's own turn
    EXPECT_EQ(body()->personRows().size(), k.rows) << k.typed;
    testsupport::settle();
    EXPECT_EQ(body()->personRows().size(), k.rows) << k.typed;
  }
}

// Rows a key lets in show the labels the rows on screen already show (a reader's e-mails of one
// kind): they lay none of them out again, and show the same name, subtitle and status as a row
// made first. Shaping a label (its emoji's picture decoded for each) was most of what a row cost.
TEST_F(MailLogTest, RowsAKeyLetsInLayOutOnlyLabelsNotShownBefore) {
  Json rows = Json::array();
  for (int i = 0; i < 200; ++i)
    rows.push_back(mailRow(i + 1, "sent",
                           {{"name", i % 2 ? "কাজী নাসির" : "রিনা"},
                            {"email", std::string(i % 2 ? "kazi" : "rina") + std::to_string(i) + "@x.com"}}));
  serve(okRows(rows));
  open();
  ASSERT_TRUE(loaded());
  const auto visibleRows = [this]() {
    QList<_PersonRow*> out;
    for (_PersonRow* r :
         body()->rowColumn()->findChildren<_PersonRow*>(QString(), Qt::FindDirectChildrenOnly))
      if (r->isVisible() && r->geometry().bottom() < body()->list()->viewport()->height()) out << r;
    std::sort(out.begin(), out.end(), [](_PersonRow* a, _PersonRow* b) { return a->y() < b->y(); });
    return out;
  };
  const QList<_PersonRow*> before = visibleRows();
  ASSERT_GT(before.size(), 4);
  const int made = body()->rowColumn()->madeCount();
  const int laid = crm_lux::LuxText::layoutsMade();
  QLineEdit* field = body()->searchField()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("kazi"));
  testsupport::settle();
  const QList<_PersonRow*> shown = visibleRows();
  ASSERT_GE(shown.size(), before.size() - 1);
  EXPECT_GT(body()->rowColumn()->madeCount(), made) << "rows further down were made for the key";
  EXPECT_EQ(crm_lux::LuxText::layoutsMade(), laid);
  for (_PersonRow* r : shown) {
    EXPECT_EQ(r->name(), u8("কাজী নাসির"));
    EXPECT_EQ(r->subtitle(), before[1]->subtitle());
    EXPECT_EQ(r->findChild<PuBadge*>(QStringLiteral("mailLogStatus"))->text(), u8("পাঠানো"));
    EXPECT_EQ(r->height(), before[1]->height());
  }
  EXPECT_EQ(body()->personRows().size(), 100);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("kazi"));
}

TEST_F(MailLogTest, StatusWordsFollowTheStatusAndTheOpenAndClickStamps) {
  const struct {
    const char* status;
    Json opened;
    Json clicked;
    const char* word;
    PuTone tone;
  } cases[] = {
      {"sent", "2026-03-04 21:00:00", "2026-03-04 21:01:00", "খুলেছেন ও চেপেছেন", PuTone::good},
      {"sent", nullptr, "2026-03-04 21:01:00", "খুলেছেন ও চেপেছেন", PuTone::good},
      {"sent", "2026-03-04 21:00:00", "", "খুলেছেন", PuTone::good},
      {"sent", nullptr, nullptr, "পাঠানো", PuTone::neutral},
      {"failed", "2026-03-04 21:00:00", nullptr, "যায়নি", PuTone::crit},
      {"stopped", nullptr, nullptr, "থামানো — নিজেই ফিরেছেন", PuTone::primary},
      {"optout", nullptr, nullptr, "ইমেইল বন্ধ", PuTone::neutral},
      {"noemail", nullptr, nullptr, "ইমেইল নেই", PuTone::neutral},
      {"sending", nullptr, nullptr, "যাচ্ছে…", PuTone::warn},
      {"bounced", nullptr, nullptr, "bounced", PuTone::neutral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const MailLogStatus st =
        mailLogStatus(mailRow(1, c.status, {{"opened_at", c.opened}, {"clicked_at", c.clicked}}));
    EXPECT_EQ(st.word, u8(c.word));
    EXPECT_EQ(st.tone, c.tone);
  }
}

TEST_F(MailLogTest, ReaderRowsShowTheirNameSubtitleAndOpenOnlyRealReaders) {
  Json nameless = mailRow(57, "sent");
  nameless.erase("name");
  serve(okRows(
      Json::array({mailRow(0, "failed", {{"name", "  ক্ষমা দাস"}, {"error", "মেইলবক্স পূর্ণ"}}), nameless,
                   mailRow("31", "sent", {{"subject", "<b>x</b>"}, {"opened_at", "2026-03-04 21:00:00"}})})));
  open();
  ASSERT_TRUE(loaded());
  const QList<_PersonRow*> rows = body()->personRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->initial(), u8("ক্ষ"));  // the whole first grapheme of the trimmed name
  EXPECT_EQ(rows[0]->subtitle(), u8("👋 স্বাগতম\nনতুন গল্প এসেছে — আপনার জন্য · মেইলবক্স পূর্ণ"));
  EXPECT_EQ(rows[1]->name(), u8("পাঠক #57"));
  EXPECT_EQ(rows[2]->subtitle(), u8("👋 স্বাগতম\n<b>x</b>"));  // shown as typed, tags and all
  EXPECT_FALSE(rows[0]->isLast());
  EXPECT_TRUE(rows[2]->isLast());
  auto* badge = rows[2]->findChild<PuBadge*>(QStringLiteral("mailLogStatus"));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), u8("খুলেছেন"));
  auto* when = rows[2]->findChild<PuLabel*>(QStringLiteral("mailLogWhen"));
  ASSERT_TRUE(when);
  EXPECT_EQ(when->text(), u8("৪ মার্চ, রাত ৮:০৫"));
  // Id 0: no reaction.
  tapOn(rows[0]);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
  tapOn(rows[2]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()) != nullptr; }));
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  EXPECT_EQ(profile->userId(), 31);
  const auto period = openReaderPeriod(Clock::nowUtc().toLocalTime().date());
  EXPECT_EQ(profile->from(), period.first);
  EXPECT_EQ(profile->to(), period.second);
}

// The local zone for one test.
class MailZone {
 public:
  explicit MailZone(const char* tz) : old_(qgetenv("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  ~MailZone() {
    qputenv("TZ", old_);
    tzset();
  }

 private:
  QByteArray old_;
};

TEST_F(MailLogTest, TheReaderOpensOnThirtyCalendarDaysAlsoAcrossAClockChange) {
  const auto [from, to] = openReaderPeriod(QDate(2026, 3, 31));
  EXPECT_EQ(from, QStringLiteral("2026-03-02"));
  EXPECT_EQ(to, QStringLiteral("2026-03-31"));
  EXPECT_EQ(openReaderPeriod(QDate(2024, 3, 1)).first, QStringLiteral("2024-02-01"));  // a leap year
  // London moves to summer time on 30 March 2025: half past midnight on 31 March, 29 days of
  // seconds back would land on 1 March.
  MailZone zone("Europe/London");
  Clock::useVirtualTime(QDateTime(QDate(2025, 3, 30), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch());
  serve(okRows(Json::array({mailRow(8, "sent")})));
  open();
  ASSERT_TRUE(loaded());
  ASSERT_EQ(body()->personRows().size(), 1);
  tapOn(body()->personRows()[0]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()) != nullptr; }));
  auto* profile = dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top());
  EXPECT_EQ(profile->from(), QStringLiteral("2025-03-02"));
  EXPECT_EQ(profile->to(), QStringLiteral("2025-03-31"));
}

TEST_F(MailLogTest, AFailedReloadKeepsTheRowsAndAFailedFirstLoadShowsNone) {
  serve(Json{{"success", false}, {"message", "অনুমতি নেই"}});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(snack(), u8("অনুমতি নেই"));
  EXPECT_TRUE(body()->personRows().isEmpty());
  EXPECT_TRUE(body()->list()->content()->findChild<PuEmpty*>(QStringLiteral("mailLogEmpty")));
  app->messenger()->hideCurrent();
  serve(okRows(Json::array({mailRow(1, "sent"), mailRow(2, "sent")})));
  tapChip(QStringLiteral("statusChip_sent"));
  EXPECT_EQ(body()->personRows().size(), 2);
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  tapChip(QStringLiteral("statusChip_failed"));
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  EXPECT_EQ(body()->personRows().size(), 2);
  // The rows are those of "পাঠানো", and so is the chip again.
  EXPECT_EQ(body()->statusFilter(), QStringLiteral("sent"));
  EXPECT_TRUE(chip(QStringLiteral("statusChip_sent"))->isSelected());
  EXPECT_FALSE(chip(QStringLiteral("statusChip_failed"))->isSelected());
  // A pull that fails without a message keeps them too and says nothing.
  app->messenger()->hideCurrent();
  serve(Json{{"success", false}});
  ASSERT_TRUE(testsupport::run(body()->list()->refresh()));
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_EQ(body()->personRows().size(), 2);
}

TEST_F(MailLogTest, AFailedFilterChangePutsEveryChipBackToTheRowsShown) {
  struct Case {
    const char* tapped;
    const char* selectedAfter;  // the chips selected once the change failed
    const char* notSelected;
  } cases[] = {
      {"kindChip_cmp", "kindChip_flow", "kindChip_cmp"},
      {"statusChip_failed", "statusChip_stopped", "statusChip_failed"},
      {"statusChip_", "statusChip_stopped", "statusChip_"},
      {"openedChip", "statusChip_stopped", "openedChip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tapped);
    serve(okRows(Json::array({mailRow(1, "stopped"), mailRow(2, "stopped")})));
    open();
    ASSERT_TRUE(loaded());
    tapChip(QStringLiteral("kindChip_flow"));
    tapChip(QStringLiteral("statusChip_stopped"));
    ASSERT_EQ(body()->personRows().size(), 2);
    serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
    tapChip(QString::fromLatin1(c.tapped));
    EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
    EXPECT_EQ(body()->personRows().size(), 2);
    EXPECT_EQ(body()->kindGroup(), QStringLiteral("flow"));
    EXPECT_EQ(body()->statusFilter(), QStringLiteral("stopped"));
    EXPECT_FALSE(body()->openedOnly());
    EXPECT_TRUE(chip(QString::fromLatin1(c.selectedAfter))->isSelected());
    EXPECT_FALSE(chip(QString::fromLatin1(c.notSelected))->isSelected());
    // The next pull asks for the rows shown.
    serve(okRows(Json::array({mailRow(1, "stopped")})));
    ASSERT_TRUE(testsupport::run(body()->list()->refresh()));
    EXPECT_EQ(lastBody(),
              QByteArray(R"({"token":"tok","action":"log","kind_group":"flow","status":"stopped"})"));
    app->messenger()->hideCurrent();
  }
}

TEST_F(MailLogTest, TheChipsWrapInANarrowColumnAndKeepItsWidth) {
  serve(okRows(Json::array({mailRow(1, "sent")})));
  for (const int width : {1000, 420}) {
    SCOPED_TRACE(width);
    open({}, 0, 0, {}, width);
    ASSERT_TRUE(loaded());
    const QWidget* viewport = body()->list()->viewport();
    ASSERT_LE(viewport->width(), width);
    QList<PuChip*> chips = body()->kindChips() + body()->statusChips();
    chips << body()->openedChip();
    for (PuChip* c : chips) {
      const QRect r(c->mapTo(viewport, QPoint()), c->size());
      EXPECT_GE(r.left(), 0) << c->objectName().toStdString();
      EXPECT_LE(r.right(), viewport->width()) << c->objectName().toStdString();
      EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();  // whole, not squeezed
    }
    // Six status chips and the switch take two lines in the narrow column, one in the wide one.
    const int firstY = chips[4]->mapTo(viewport, QPoint()).y();
    EXPECT_EQ(body()->openedChip()->mapTo(viewport, QPoint()).y() > firstY, width == 420);
    const QWidget* card = body()->list()->content()->findChild<QWidget*>(QStringLiteral("mailLogCard"));
    ASSERT_TRUE(card);
    EXPECT_LE(card->mapTo(viewport, QPoint()).x() + card->width(), viewport->width());
  }
}

TEST_F(MailLogTest, OnlyTheNewestLoadIsApplied) {
  serve(okRows(Json::array()));
  open();
  ASSERT_TRUE(loaded());
  // The "failed" load answers late with one row; the "sent" load after it at once with two.
  fake.fallback([](const FakeRequest& r) {
    if (r.body.contains("\"failed\"")) return mailJson(okRows(Json::array({mailRow(1, "failed")})), 500);
    return mailJson(okRows(Json::array({mailRow(2, "sent"), mailRow(3, "sent")})));
  });
  tapOn(chip(QStringLiteral("statusChip_failed")));
  testsupport::settle();
  tapOn(chip(QStringLiteral("statusChip_sent")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("mail_admin.php")) == 3; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(body()->isLoading());
  ASSERT_EQ(body()->rows().size(), 2u);
  EXPECT_EQ(body()->personRows().size(), 2);
  EXPECT_EQ(body()->statusFilter(), QStringLiteral("sent"));
}

TEST_F(MailLogTest, ClosingMidLoadTouchesNothing) {
  fake.on(QStringLiteral("mail_admin.php"), mailJson(Json{{"success", false}, {"message", "দেরি"}}, 300));
  open();
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("mailLogLoading")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("mail_admin.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(MailLogTest, RendersDarkAndLight) {
  Json rows = Json::array(
      {mailRow(5, "sent", {{"opened_at", "2026-03-04 21:00:00"}, {"clicked_at", "2026-03-04 21:02:00"}}),
       mailRow(6, "failed",
               {{"name", "সুমন চৌধুরী"},
                {"emoji", "🛒"},
                {"label", "কার্টে রাখা বই"},
                {"subject", "আপনার কার্টের বইটি এখনো অপেক্ষায়"},
                {"error", "মেইলবক্স পূর্ণ"}}),
       mailRow(0, "stopped", {{"name", "অতিথি পাঠক"}, {"emoji", "📣"}, {"label", "পহেলা বৈশাখের অফার"}})});
  serve(okRows(rows));
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    open({}, 0, 0, {}, 820);
    ASSERT_TRUE(loaded());
    testsupport::renderToPng(app.get(), QStringLiteral("mail_log_%1").arg(dark ? "dark" : "light"));
    // The selected "সব অবস্থা" chip is filled with the accent's tint, the others with the surface.
    const QImage shot = app->grab().toImage();
    const auto inside = [&](const QString& name) {
      PuChip* c = chip(name);
      return c ? shot.pixel(
                     c->mapTo(app.get(), QPoint(c->width() / 2, 3 + (PuMetrics::kChipHeight - 6) / 2)).x(),
                     c->mapTo(app.get(), QPoint(0, 4)).y())
               : QRgb(0);
    };
    const Pu pu(dark);
    EXPECT_TRUE(testsupport::near(inside(QStringLiteral("statusChip_")),
                                  testsupport::over(pu.accentTint(), pu.surface()), 16));
    EXPECT_TRUE(testsupport::near(inside(QStringLiteral("statusChip_failed")), pu.surface(), 16));
    // The avatar's disc, beside its letter.
    _PersonRow* row = body()->personRows().value(0);
    ASSERT_TRUE(row);
    const QPoint disc = row->mapTo(app.get(), QPoint(5, row->height() / 2));
    EXPECT_TRUE(testsupport::near(shot.pixel(disc), testsupport::over(pu.accentTint(), pu.surface()), 16));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    app.reset();
  }
}

}  // namespace
