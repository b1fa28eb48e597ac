// The segment list: its request, rows 50 at a time, buttons by role and their enabling, the
// audience of the hand-overs with and without a tag, copying and the CSV, the bulk tag one request
// at a time, closing mid-load; rendered on the sample service.
#include <QApplication>
#include <QElapsedTimer>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "core/ui/share_fallback.h"
#include "platform/share_sheet.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "screens/crm/crm_v2_widgets.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;

using SlFakeSheet = testsupport::FakeShareSheet;

// Clicks near the left end at mid-height. The ASSERT leaves only this helper, so a null widget is
// recorded as a fatal failure but the calling test runs on.
void slTap(QWidget* w) {
  ASSERT_TRUE(w);
  // The smaller of 12 and half the width keeps the click inside narrow widgets: at a width of 10
  // it lands at x = 5.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(12, w->width() / 2), w->height() / 2));
}

// Returns n reader objects joined by commas, without the brackets: callers put them into
// "readers":[%1]. Ids start at 1 and secs28 grows by 30, so slReaders(3) gives ids 1, 2, 3 with 0,
// 30 and 60 seconds. Reader 1 is also the single one with no_contact set, and n = 0 gives an empty
// string.
QString slReaders(int n) {
  QStringList rows;
  // One arg() call replaces every %1, so the id, the name and the email share the same number.
  for (int i = 0; i < n; ++i)
    rows << QStringLiteral(R"({"id":%1,"name":"পাঠক %1","email":"r%1@x.com","secs28":%2,"no_contact":%3})")
                .arg(i + 1)
                .arg(i * 30)
                .arg(i == 0 ? "true" : "false");
  return rows.join(',');
}

// Adds a fake share sheet and an admin session to the base fixture, whose app and fake service the
// tests use directly. A usual test sets the reply, calls open(), waits in loaded() and then reads
// the content.
class CrmSegmentListTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    crmtest::CrmUiTest::SetUp();
    sheet = std::make_shared<SlFakeSheet>();
    // The sheet takes what is shared by default; the CSV test turns this off to reach the
    // clipboard path.
    sheet->opens = true;
    Platform::setShareSheet(sheet);
    role("admin");
  }
  void TearDown() override {
    // The platform holds the sheet beyond this fixture, so it is unset here or the next test would
    // share into this one's fake.
    Platform::setShareSheet(nullptr);
    crmtest::CrmUiTest::TearDown();
  }
  // Replaces the whole session user. Call it before open(), so that the page is built under the
  // wanted role.
  void role(const char* r) { sessionUser = SessionUser(Json{{"id", 1}, {"role", r}}); }
  // Opens the list for a fixed November 2026 period with no tag. It replaces the whole page stack,
  // so a page pointer from an earlier open() in the same test must not be used afterwards.
  CrmSegmentListScreen* open(const QString& segment = QStringLiteral("at_risk")) {
    auto* page = new CrmSegmentListScreen(segment, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"),
                                          QString());
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
    return page;
  }
  // n is the total of requests since the fake was set up, not those of this page: a second load in
  // the same test waits for 2. The content is awaited separately, because an answered request does
  // not yet mean built widgets.
  bool loaded(CrmSegmentListScreen* page, int n) {
    return answered(n) && crmWait([&]() { return page->loader()->content() != nullptr; });
  }
  // The rows showing now, in child order. Call it only once content exists, as the content pointer
  // is not checked. isVisibleTo(page) leaves out rows hidden within the page but does not depend
  // on the page itself being on screen.
  QList<crm_lux::LuxPersonRow*> rows(CrmSegmentListScreen* page) {
    QCoreApplication::processEvents();
    QList<crm_lux::LuxPersonRow*> out;
    for (auto* r :
         page->loader()->content()->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmListRow")))
      if (r->isVisibleTo(page)) out << r;
    return out;
  }
  std::shared_ptr<SlFakeSheet> sheet;
};

// 120 readers come in one reply and are revealed as 50, 100 and 120 rows. The button first names
// the 70 still hidden (120 - 50) and is gone once none are left.
TEST_F(CrmSegmentListTest, AsksForTheGroupAndShowsFiftyAtATime) {
  fake.on(QStringLiteral("crm_v2.php"),
          FakeResponse::json(
              QStringLiteral(R"({"success":true,"meta":{"name":"ঝুঁকিতে"},"count":120,"readers":[%1]})")
                  .arg(slReaders(120))
                  .toUtf8()));
  CrmSegmentListScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  // The body is compared as text, which pins the order of the keys too, and shows that an unset
  // tag is sent as an empty string instead of being left out.
  EXPECT_EQ(
      QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).first().body),
      R"({"token":"t-crm","action":"segment_list","from":"2026-11-01","to":"2026-11-30","segment":"at_risk","tag":""})");
  EXPECT_EQ(rows(page).size(), 50);
  // Looked up afresh on each call, since a tap changes the content and the button no longer exists
  // after the last step.
  auto more = [&]() {
    return page->loader()->content()->findChild<crm::CrmMoreButton*>(QStringLiteral("crmListMore"));
  };
  EXPECT_EQ(more()->text(), QStringLiteral("আরও দেখুন (৭০ জন)"));
  slTap(more());
  EXPECT_EQ(rows(page).size(), 100);
  slTap(more());
  EXPECT_EQ(rows(page).size(), 120);
  EXPECT_FALSE(more());
  // Reader 1 has secs28 of 0 and no_contact set, so the subtitle carries both the "has not read"
  // part and the contact ban after the email.
  EXPECT_EQ(rows(page)[0]->property("crmSubtitle").toString(),
            QStringLiteral("r1@x.com · কখনো পড়েননি · যোগাযোগ নিষেধ"));
  // Outstanding replies are waited out first, so that a request caused by either tap would be in
  // the count. The further rows must come from the first reply.
  testsupport::waitForReplies();
  EXPECT_EQ(requests(), 1);
}

// An empty group disables every button, the hand-overs included. That differs from a search
// without matches, which leaves the hand-overs live in the next test.
TEST_F(CrmSegmentListTest, ButtonsByRoleAndTheirEnabling) {
  struct Case {
    const char* role;
    const char* readers;
    QStringList names;
    QList<bool> live;
  } cases[] = {
      {"admin",
       "one",
       {"crmCopyEmails", "crmShareCsv", "crmBulkTag", "crmListPush", "crmListMail"},
       {true, true, true, true, true}},
      {"admin",
       "none",
       {"crmCopyEmails", "crmShareCsv", "crmBulkTag", "crmListPush", "crmListMail"},
       {false, false, false, false, false}},
      {"content_manager", "one", {"crmBulkTag", "crmListMail"}, {true, true}},
  };
  // The fake is not reset between the cases, so the awaited request total climbs 1, 2, 3.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.readers);
    role(c.role);
    fake.on(QStringLiteral("crm_v2.php"),
            FakeResponse::json(
                QStringLiteral(R"({"success":true,"readers":[%1]})")
                    .arg(QLatin1String(c.readers) == QLatin1String("one") ? slReaders(1) : QString())
                    .toUtf8()));
    CrmSegmentListScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    QStringList names;
    QList<bool> live;
    // The search is by type and not by name, so an unexpected extra button fails the comparison,
    // as does a changed order.
    for (auto* b : page->loader()->content()->findChildren<crm_lux::LuxButton*>()) {
      names << b->objectName();
      live << b->hasTap();
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(live, c.live);
  }
}

TEST_F(CrmSegmentListTest, HandOversNameTheGroupOrTheTag) {
  fake.on(
      QStringLiteral("crm_v2.php"),
      FakeResponse::json(
          QStringLiteral(
              R"({"success":true,"meta":{"name":"ঝুঁকিতে"},"all_tags":["ভিআইপি","no_contact"],"readers":[%1]})")
              .arg(slReaders(3))
              .toUtf8()));
  CrmSegmentListScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  // Finds the button anew each time, because choosing a tag rebuilds the content and would leave a
  // stored pointer dangling.
  const auto button = [page](const char* name) {
    return page->loader()->content()->findChild<crm_lux::LuxButton*>(QString::fromLatin1(name));
  };
  // What works on the matching readers waits for one; the hand-overs to the consoles do not.
  const auto expectTaps = [&](bool onMatches) {
    for (const char* name : {"crmCopyEmails", "crmShareCsv", "crmBulkTag"}) {
      ASSERT_TRUE(button(name)) << name;
      EXPECT_EQ(button(name)->hasTap(), onMatches) << name;
    }
    for (const char* name : {"crmListPush", "crmListMail"}) {
      ASSERT_TRUE(button(name)) << name;
      EXPECT_TRUE(button(name)->hasTap()) << name;
    }
  };
  ASSERT_FALSE(rows(page).isEmpty());
  expectTaps(true);
  // A search that matches nobody keeps the hand-overs.
  page->loader()->content()->findChild<crm_lux::LuxSearch*>()->field()->insert(QStringLiteral("কেউ না"));
  // Polled instead of read once, so the filter may take effect some time after the text is
  // inserted.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return rows(page).isEmpty(); }));
  expectTaps(false);
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmListMail")));
  auto* mail = dynamic_cast<MarketingLeadScreen*>(app->navigator()->top());
  ASSERT_TRUE(mail);
  // Without a tag the audience is "seg:" plus the group's key, while the label is the readable
  // name from the reply's meta.
  EXPECT_EQ(mail->audience(), QStringLiteral("seg:at_risk"));
  EXPECT_EQ(mail->audienceLabel(), QStringLiteral("ঝুঁকিতে"));
  app->navigator()->pop();
  // Lets the closed page be deleted before going on; mail must not be used past this point.
  testsupport::settleAndReap();
  QStringList chips;
  for (auto* c : page->loader()->content()->findChildren<crm_lux::LuxChip*>(QStringLiteral("crmListTagChip")))
    chips << c->label();
  // The "all tags" chip comes first, then the reply's tags in their order. The raw no_contact tag
  // gets a readable label.
  EXPECT_EQ(chips, (QStringList{"সব ট্যাগ", "ভিআইপি", "যোগাযোগ নিষেধ"}));
  // Choosing a tag asks the service again instead of filtering the loaded readers, hence the wait
  // for a second request.
  page->setTag(QStringLiteral("ভিআইপি"));
  ASSERT_TRUE(loaded(page, 2));
  EXPECT_TRUE(QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).last().body)
                  .endsWith(R"("tag":"ভিআইপি"})"));
  // The search text outlives the rebuild because it is held in the page's state. It still matches
  // nobody here, and the push hand-over below works all the same.
  EXPECT_EQ(page->state()._query, QStringLiteral("কেউ না"));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmListPush")));
  auto* push = dynamic_cast<AdminNotificationsScreen*>(app->navigator()->top());
  ASSERT_TRUE(push);
  // A chosen tag takes the place of the group in the audience: "tag:" and not "seg:at_risk".
  EXPECT_EQ(push->audience(), QStringLiteral("tag:ভিআইপি"));
  EXPECT_EQ(push->audienceLabel(), QStringLiteral("ট্যাগ: ভিআইপি"));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The search cleared after that rebuild: the readers and every action are back.
  page->loader()->content()->findChild<crm_lux::LuxSearch*>()->field()->clear();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !rows(page).isEmpty(); }));
  expectTaps(true);
}

// Of the six readers three are copied: 1, 5 and 6. Reader 2 (no_contact) and reader 3
// (email_optout) make up the two reported as left out; reader 4 has only a masked address and is
// dropped without being counted there.
TEST_F(CrmSegmentListTest, CopyAndTheCsv) {
  fake.on(QStringLiteral("crm_v2.php"),
          FakeResponse::json(QStringLiteral(R"J({"success":true,"meta":{"name":"ক্রেতা"},"readers":[
      {"id":1,"name":"রুমা \"আপা\"","email":"a@x.com","joined":"2025-01-01","last_read":"2026-11-02","days28":3,"secs28":89,
       "bought":1,"cart_items":0,"tags":["a","b"]},
      {"id":2,"name":"=HYPERLINK(\"x\")","email":"a@x.com","secs28":90,"tags":[],"no_contact":true},
      {"id":3,"name":"সুমন","email":"s***@x.com","secs28":29,"email_optout":true},
      {"id":4,"name":"লিপি","email":"r***@y.com","secs28":0},
      {"id":5,"name":"মিতা","email":"A@X.com"},
      {"id":6,"name":"জয়","email":"a@x.com"}]})J")
                                 .toUtf8()));
  CrmSegmentListScreen* page = open(QStringLiteral("paying"));
  ASSERT_TRUE(loaded(page, 1));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmCopyEmails")));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a@x.com, A@X.com, a@x.com"));
  EXPECT_EQ(Messenger::of(page)->currentText(),
            QStringLiteral("৩টি ইমেইল কপি হয়েছে — যোগাযোগ নিষেধ / ইমেইল বন্ধ করা ২ জন বাদ"));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmShareCsv")));
  ASSERT_TRUE(crmWait([&]() { return !sheet->texts.isEmpty(); }));
  EXPECT_EQ(sheet->texts.last().subject, QStringLiteral("ভেলুমান — ক্রেতা"));
  const QStringList lines = sheet->texts.last().text.split(QLatin1Char('\n'));
  // One header, six readers and the empty piece after the final newline make 8. The CSV holds all
  // readers, also those whose emails are not copied.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0],
            QStringLiteral(
                "id,name,email,joined,last_read,days_28,minutes_28,books_bought,cart_items,tags,no_contact"));
  // Seconds are rounded to minutes: 89 gives 1, 90 gives 2 in the next row and 29 gives 0 in the
  // third. Quotes inside a value are doubled and tags are joined with a bar.
  EXPECT_EQ(lines[1], QStringLiteral(R"(1,"রুমা ""আপা""","a@x.com",2025-01-01,2026-11-02,3,1,1,0,"a|b",no)"));
  // A name starting with an equals sign gets an apostrophe in front, so a spreadsheet shows it as
  // text instead of running it as a formula. Fields absent from the reply stay empty.
  EXPECT_EQ(lines[2], QStringLiteral(R"J(2,"'=HYPERLINK(""x"")","a@x.com",,,,2,,,"",yes)J"));
  // Reader 3 opted out of email only, so the no_contact column still says no.
  EXPECT_TRUE(lines[3].contains(QStringLiteral(",0,,,\"\",no")));
  EXPECT_EQ(lines[7], QString());
  // A desktop has no share sheet: the CSV goes on the clipboard, and the page says so.
  sheet->opens = false;
  // The copied emails are still on the clipboard; clearing it ties the text found below to this
  // tap.
  QApplication::clipboard()->clear();
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmShareCsv")));
  // The sheet is tried first and records the text even when it does not open; the clipboard copy
  // follows that refusal.
  ASSERT_TRUE(crmWait([&]() { return sheet->texts.size() == 2; }));
  ASSERT_TRUE(crmWait([&]() { return QApplication::clipboard()->text() == sheet->texts.last().text; }));
  EXPECT_EQ(Messenger::of(page)->currentText(), kTextCopiedInstead);
}

// Replies 3, 6 and 9 report failure, so ten requests give seven successes. A failure neither ends
// the run nor counts in the message.
TEST_F(CrmSegmentListTest, TheBulkTagGoesOneAtATimeAndCountsSuccesses) {
  int tags = 0;
  // Both actions go to the same script, so the handler tells them apart by the body.
  fake.fallback([&](const FakeRequest& r) {
    if (r.body.contains(R"("action":"tag")")) {
      ++tags;
      EXPECT_FALSE(r.body.contains("remove"));
      return FakeResponse::json(tags % 3 == 0 ? R"({"success":false})" : R"({"success":true})");
    }
    return FakeResponse::json(
        QStringLiteral(R"({"success":true,"readers":[%1]})").arg(slReaders(10)).toUtf8());
  });
  CrmSegmentListScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmBulkTag")));
  ASSERT_TRUE(crmWait([&]() { return page->tagDialog() != nullptr; }));
  page->tagDialog()->findChild<GraphemeField*>()->insert(QStringLiteral("  ডিসেম্বর অফার "));
  slTap(page->tagDialog()->findChild<QWidget*>(QStringLiteral("crmBulkTagGo")));
  // The reload counter rises when the run is over, which makes it the signal to wait for. The
  // longer limit leaves room for ten round trips in a row.
  ASSERT_TRUE(crmWait([&]() { return page->state()._reload == 1; }, 15'000));
  // Ten requests, each after the reply before it: the fake answers in order and counts them.
  const auto all = fake.requestsTo(QStringLiteral("crm_v2.php"));
  QList<qint64> ids;
  for (const auto& r : all)
    if (r.body.contains(R"("action":"tag")"))
      ids << Json::parse(r.body.toStdString())["user_id"].get<qint64>();
  // Reader 1 is tagged too: no_contact holds back emails, not tags.
  EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Index 0 is the list request, so 1 is the first tag request. The spaces typed around the tag
  // have been trimmed.
  EXPECT_TRUE(all[1].body.contains(R"("tag":"ডিসেম্বর অফার")"));
  EXPECT_EQ(Messenger::of(page)->currentText(), QStringLiteral("৭ জনকে \"ডিসেম্বর অফার\" ট্যাগ দেওয়া হয়েছে"));
}

// A bulk tag that ends while another page covers the list still reports and reloads the list.
TEST_F(CrmSegmentListTest, ABulkTagEndingWhileCoveredReportsAndReloads) {
  // At 60 ms a reply, three readers keep the run going for about 180 ms, long enough to cover the
  // page in the middle of it.
  fake.fallback([](const FakeRequest& r) {
    if (r.body.contains(R"("action":"tag")")) {
      FakeResponse f = FakeResponse::json(R"({"success":true})");
      f.delayMs = 60;
      return f;
    }
    return FakeResponse::json(
        QStringLiteral(R"({"success":true,"readers":[%1]})").arg(slReaders(3)).toUtf8());
  });
  CrmSegmentListScreen* page = open();
  // Turns null if the page is deleted, so the checks below can tell a covered page from a
  // destroyed one.
  QPointer<CrmSegmentListScreen> alive(page);
  ASSERT_TRUE(loaded(page, 1));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmBulkTag")));
  ASSERT_TRUE(crmWait([&]() { return page->tagDialog() != nullptr; }));
  page->tagDialog()->findChild<GraphemeField*>()->insert(QStringLiteral("ভিআইপি"));
  slTap(page->tagDialog()->findChild<QWidget*>(QStringLiteral("crmBulkTagGo")));
  // The page may be covered only after the first tag request is out; otherwise the test would not
  // show a run in progress.
  ASSERT_TRUE(crmWait([&]() {
    int tags = 0;
    for (const auto& r : fake.requestsTo(QStringLiteral("crm_v2.php")))
      tags += r.body.contains(R"("action":"tag")");
    return tags >= 1;
  }));
  // Another page over the list while the run goes on.
  app->navigator()->open(new Page, Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->isVisible());
  ASSERT_TRUE(crmWait([&]() { return alive && alive->state()._reload == 1; }, 15'000));
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("৩ জনকে \"ভিআইপি\" ট্যাগ দেওয়া হয়েছে"));
  // Back on the list, the new loader has asked for the list again.
  ASSERT_TRUE(app->navigator()->pop());
  // Counts over the whole test: the first load is one, the reload after the run makes two.
  ASSERT_TRUE(crmWait([&]() {
    int lists = 0;
    for (const auto& r : fake.requestsTo(QStringLiteral("crm_v2.php")))
      lists += r.body.contains("segment_list");
    return lists == 2;
  }));
}

TEST_F(CrmSegmentListTest, ClosingThePageMidBulkTagLetsTheRequestsFinishQuietly) {
  // Each tag reply waits a while: a request sent before the reply of the one before it would
  // arrive within that while.
  QElapsedTimer clock;
  clock.start();
  QList<qint64> arrivals;
  fake.fallback([&](const FakeRequest& r) {
    if (r.body.contains(R"("action":"tag")")) {
      // Noted when the request reaches the fake, before its delayed reply, so the gaps between
      // entries show whether the sender waited.
      arrivals << clock.elapsed();
      FakeResponse f = FakeResponse::json(R"({"success":true})");
      f.delayMs = 60;
      return f;
    }
    return FakeResponse::json(
        QStringLiteral(R"({"success":true,"readers":[%1]})").arg(slReaders(6)).toUtf8());
  });
  // A plain page goes underneath so that the list can be popped.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  QPointer<CrmSegmentListScreen> page = new CrmSegmentListScreen(
      QStringLiteral("at_risk"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), QString());
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(loaded(page, 1));
  slTap(page->loader()->content()->findChild<crm_lux::LuxButton*>(QStringLiteral("crmBulkTag")));
  ASSERT_TRUE(crmWait([&]() { return page->tagDialog() != nullptr; }));
  page->tagDialog()->findChild<GraphemeField*>()->insert(QStringLiteral("ভিআইপি"));
  slTap(page->tagDialog()->findChild<QWidget*>(QStringLiteral("crmBulkTagGo")));
  // With two of six requests in, the page closes while most of the run is still ahead.
  ASSERT_TRUE(crmWait([&]() { return arrivals.size() >= 2; }));
  // A count is compared instead of the text, so even a repeated message would show up.
  const int shown = app->messenger()->shownCount();
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The run goes on without the page: every reader is still tagged, one after another.
  ASSERT_TRUE(crmWait([&]() { return arrivals.size() == 6; }));
  // The sixth arrival comes before its reply, and whatever ends the run follows that reply.
  // Checking sooner could miss a late snack bar or reload.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The threshold of 50 leaves 10 ms of timer slack under the 60 ms delay; requests sent together
  // would be far closer.
  for (int i = 1; i < arrivals.size(); ++i) EXPECT_GE(arrivals[i] - arrivals[i - 1], 50) << i;
  // No snack bar, and no reload of a list nobody sees.
  EXPECT_EQ(app->messenger()->shownCount(), shown);
  int lists = 0;
  for (const auto& r : fake.requestsTo(QStringLiteral("crm_v2.php")))
    lists += r.body.contains("segment_list");
  EXPECT_EQ(lists, 1);
}

TEST_F(CrmSegmentListTest, ClosingThePageMidLoad) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // Long enough for the page to be closed and deleted before the reply comes.
  slow.delayMs = 400;
  fake.on(QStringLiteral("crm_v2.php"), slow);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  QPointer<CrmSegmentListScreen> page = new CrmSegmentListScreen(
      QStringLiteral("cart"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), QString());
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
  ASSERT_TRUE(app->navigator()->pop());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The reply now arrives with the page gone; a handler still using the page would fail here.
  ASSERT_TRUE(testsupport::waitForReplies());
}

TEST(CrmSegmentListOnSample, TheCartGroupInBothLooks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // The date is taken at UTC+6: at 19:00 UTC it is already the next day. Going back 29 days from
  // it gives a period of 30 days, both ends included.
  const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
  for (const bool dark : {true, false}) {
    // Set before the app is built, so the whole window is created in the wanted look.
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(900, 1300);
    app.show();
    auto* page =
        new CrmSegmentListScreen(QStringLiteral("cart"), _ymd(today.addDays(-29)), _ymd(today), QString());
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(crmWait([&]() { return page->loader()->content() != nullptr; }));
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("crm_segment_list_%1").arg(dark ? "dark" : "light"));
    EXPECT_FALSE(page->loader()
                     ->content()
                     ->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmListRow"))
                     .isEmpty());
  }
  // The theme flag is static and outlives the test, so the dark look is put back after the light
  // pass.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
