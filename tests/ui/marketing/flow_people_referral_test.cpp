// Who is inside an automation and the invitation results, driven against the fake service: chips
// and counts, the next-step line, taps, failed loads with and without rows, the funnel and its
// figures, newest-period-only, and closing mid-load.
#include <gtest/gtest.h>

#include "core/ui/scroll_list.h"
#include "mail_editor_fixture.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/marketing/flow_people_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/referral_screen.h"
#include "support/render.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// The id is a Json value so that a test can pass any form of it, 0 included. Extras replace the
// defaults key by key; {"name", nullptr} is how a row loses its name.
Json person(Json id, const char* status, Json step = 0, Json extra = Json::object()) {
  Json p = {{"user_id", id},
            {"name", "রুমানা"},
            {"email", "r@x.test"},
            {"status", status},
            {"step", step},
            {"entered_at", "2026-03-01 10:00:00"},
            {"next_at", "2026-03-05 19:30:00"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
  return p;
}

class FlowPeopleTest : public mailtest::EditorTest {
 protected:
  FlowPeopleScreen* open() {
    // The two labels are looked up by a row's "step" counted from zero: step 0 is the first, step
    // 1 the second, and 5 or -1 names none.
    page = push(new FlowPeopleScreen(QStringLiteral("welcome"), u8("স্বাগতম"), {u8("প্রথম"), u8("দ্বিতীয়")}));
    testsupport::pumpUntil([&]() { return page && !page->isLoading(); }, 3000, 3000);
    testsupport::waitForReplies();
    testsupport::settle();
    return page;
  }
  QPointer<FlowPeopleScreen> page;
};

TEST_F(FlowPeopleTest, ChipsCountAllRowsAndFilterTheList) {
  serve(Json{{"success", true},
             {"rows", Json::array({person(1, "active", 1), person(2, "active", 5), person(3, "goal"),
                                   person(0, "skip"), person(4, "exit"),
                                   person(5, "active", -1, {{"name", nullptr}})})}});
  open();
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"flow_people","kind":"welcome"})"));
  QStringList counts;
  for (PuChip* c : page->chips()) counts << c->countText();
  // The last chip counts every row, so it reads 6 while the four before it add up to 5: the
  // skipped person has no chip of their own.
  EXPECT_EQ(counts, (QStringList{u8("৩"), u8("১"), u8("০"), u8("১"), u8("৬")}));
  EXPECT_TRUE(page->chips()[0]->isSelected());
  QList<_PersonRow*> rows = page->personRows();
  // The page opens on the active chip, hence three of the six rows, in the order they were served.
  ASSERT_EQ(rows.size(), 3);
  // The next step only where the index names a label.
  EXPECT_EQ(page->nextLine(person(1, "active", 1)), u8("পরের ধাপ: দ্বিতীয় · ৫ মার্চ, সন্ধ্যা ৭:৩০"));
  // Two labels end at index 1, so 2 is just past the end. -1 is just before the start, and a
  // person who reached the goal has no next step even with a valid index.
  EXPECT_TRUE(page->nextLine(person(1, "active", 2)).isEmpty());
  EXPECT_TRUE(page->nextLine(person(1, "active", -1)).isEmpty());
  EXPECT_TRUE(page->nextLine(person(1, "goal", 0)).isEmpty());
  EXPECT_EQ(rows[0]->findChildren<PuLabel*>(QStringLiteral("peopleNext")).size(), 1);
  EXPECT_EQ(rows[1]->findChildren<PuLabel*>(QStringLiteral("peopleNext")).size(), 0);
  // A null name falls back to the word for reader and the id.
  EXPECT_EQ(rows[2]->name(), u8("পাঠক #5"));
  // "skip" only under "সব", with its word; id 0 cannot be tapped.
  tap(page->findChild<PuChip*>(QStringLiteral("peopleChip_")));
  testsupport::settle();
  rows = page->personRows();
  ASSERT_EQ(rows.size(), 6);
  // Under the chip for everyone the rows keep the served order, so index 3 is the skipped person
  // with id 0.
  EXPECT_EQ(rows[3]->findChild<PuBadge*>(QStringLiteral("peopleStatus"))->text(), u8("সীমার জন্য বাদ"));
  tap(rows[3]);
  testsupport::settle();
  // There is no profile to open for id 0, so the tap must leave the page on top.
  EXPECT_EQ(app->navigator()->top(), page.data());
  tap(page->findChild<PuChip*>(QStringLiteral("peopleChip_done")));
  testsupport::settle();
  // Nobody has finished, so this chip leads to the empty notice instead of a bare list.
  EXPECT_TRUE(page->findChild<PuEmpty*>(QStringLiteral("peopleEmpty")));
  tap(page->findChild<PuChip*>(QStringLiteral("peopleChip_goal")));
  testsupport::settle();
  tap(page->personRows()[0]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()); }));
  // The goal chip leaves a single row, person 3. The id on the profile shows that the tap follows
  // the filtered list and not the position in the full one.
  EXPECT_EQ(dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top())->userId(), 3);
}

TEST_F(FlowPeopleTest, AnEmptyNameStaysEmptyAndTheNextStepStandsUnderTheLine) {
  // Three kinds of missing name: an empty text, a null and two spaces. Only the null is replaced
  // by the reader's id; the other two are shown as they are and get a question mark as their
  // initial.
  serve(Json{{"success", true},
             {"rows", Json::array({person(1, "active", 0, {{"name", ""}}), person(2, "active", 1),
                                   person(3, "active", 0, {{"name", nullptr}}),
                                   person(4, "active", 0, {{"name", "  "}})})}});
  open();
  const QList<_PersonRow*> rows = page->personRows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0]->name(), QString());
  EXPECT_EQ(rows[0]->initial(), QStringLiteral("?"));
  EXPECT_EQ(rows[1]->name(), u8("রুমানা"));
  EXPECT_EQ(rows[2]->name(), u8("পাঠক #3"));
  EXPECT_EQ(rows[3]->name(), QStringLiteral("  "));
  EXPECT_EQ(rows[3]->initial(), QStringLiteral("?"));
  for (_PersonRow* row : rows) {
    auto* next = qobject_cast<PuLabel*>(row->below());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->objectName(), QStringLiteral("peopleNext"));
    auto* line = row->findChild<PuLabel*>(QStringLiteral("personSubtitle"));
    // The two labels may have different parents, so both positions are mapped into the row before
    // they are compared. The next step must start at or below the lower edge of the subtitle and
    // share its left edge.
    EXPECT_GE(next->mapTo(row, QPoint()).y(), line->mapTo(row, QPoint()).y() + line->height());
    EXPECT_EQ(next->mapTo(row, QPoint()).x(), line->mapTo(row, QPoint()).x());
  }
  EXPECT_EQ(qobject_cast<PuLabel*>(rows[1]->below())->text(), u8("পরের ধাপ: দ্বিতীয় · ৫ মার্চ, সন্ধ্যা ৭:৩০"));
}

TEST_F(FlowPeopleTest, AFailedLoadShowsTheErrorOrKeepsTheRows) {
  // With no rows yet, the failure takes the page and shows the service's own message.
  serve(Json{{"success", false}, {"message", "অনুমতি নেই"}});
  open();
  auto* error = page->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("অনুমতি নেই"));
  serve(Json{{"success", true}, {"rows", Json::array({person(1, "active")})}});
  tap(page->findChild<PuButton*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->rows().size() == 1; }));
  testsupport::settle();
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  // With a row already loaded, the same kind of failure goes to a passing message instead, and
  // both the row and the chip's count stay.
  ASSERT_TRUE(testsupport::run(page->list()->refresh()));
  testsupport::settle();
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  EXPECT_EQ(page->personRows().size(), 1);
  EXPECT_EQ(page->chips()[0]->countText(), u8("১"));
}

TEST_F(FlowPeopleTest, ClosingMidLoadTouchesNothing) {
  serve(Json{{"success", true}, {"rows", Json::array()}}, 300);
  // Pushed directly and not through open(), which would wait for the load that has to be still
  // running when the page closes.
  page = push(new FlowPeopleScreen(QStringLiteral("welcome"), {}, {}));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
}

// The figures are chosen for their edges. 19 sure sign-ups out of 17 gives a negative rest, and
// 33.9 and 64.7 tell cutting from rounding. The second arrival lacks most of its keys, and the top
// inviter has an empty name.
Json referral(Json extra = Json::object()) {
  Json r = {
      {"link_clicks", 60},
      {"sharers", 9},
      {"signups", 17},
      {"signups_sure", 19},
      {"signup_rate", 33.9},
      {"readers", 11},
      {"read_rate", 64.7},
      {"buyers", 3},
      {"inviters", 7},
      {"top", Json::array({Json{{"user_id", 12}, {"name", ""}, {"signups", 4}, {"readers", 3}}})},
      {"recent", Json::array({Json{{"user_id", 30},
                                   {"name", "সাবরিনা"},
                                   {"inviter_id", 12},
                                   {"started_reading", true},
                                   {"read_minutes", 14},
                                   {"sure", true},
                                   {"joined_at", "2026-03-01 10:00:00"}},
                              Json{{"user_id", 31}, {"inviter_id", 12}, {"inviter_name", "তানজিলা"}}})}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

class MailReferralTest : public mailtest::EditorTest {
 protected:
  ReferralScreen* open() {
    page = push(new ReferralScreen);
    testsupport::pumpUntil([&]() { return page && !page->isLoading(); }, 3000, 3000);
    testsupport::waitForReplies();
    testsupport::settle();
    return page;
  }
  // A tile that is not there gives an empty string, so the comparison fails with a readable
  // message instead of a crash.
  QString kpi(const char* name) {
    auto* k = page->findChild<PuKpi*>(QString::fromLatin1(name));
    return k ? k->valueLabel()->text() : QString();
  }
  QPointer<ReferralScreen> page;
};

TEST_F(MailReferralTest, FiguresFunnelAndRowsReadTheResults) {
  serve(Json{{"success", true}, {"referral", referral()}});
  open();
  // Before any period is picked the request carries 0 days.
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"referral","days":0})"));
  EXPECT_EQ(kpi("kpiClicks"), u8("৬০"));
  // The tile holds several labels, so they are searched for the text. 33.9 is cut to 33, not
  // rounded, and comes from signup_rate: 17 of 60 clicks would give 28.
  bool rate = false;
  for (PuLabel* l : page->findChild<PuKpi*>(QStringLiteral("kpiSignups"))->findChildren<PuLabel*>())
    rate |= l->text() == u8("চাপের ৩৩%");
  EXPECT_TRUE(rate);
  // The likely ones are the rest, 17 - 19 = -2. The negative number is shown as it is and not held
  // at zero.
  EXPECT_EQ(ReferralFunnel::signupLine(referral()), u8("নিশ্চিত ১৯ · সম্ভাব্য -২"));
  auto* funnel = page->findChild<ReferralFunnel*>();
  ASSERT_TRUE(funnel);
  // The bars are measured against the link clicks, so the clicks themselves fill the bar and 17
  // sign-ups reach 17/60 of it.
  EXPECT_DOUBLE_EQ(funnel->bars()[0]->fraction(), 1.0);
  EXPECT_NEAR(funnel->bars()[1]->fraction(), 17.0 / 60, 1e-9);
  // With no clicks there is nothing to divide by, and the bars must stand at zero.
  ReferralFunnel zero(Json{{"link_clicks", 0}});
  for (PuHBar* b : zero.bars()) EXPECT_EQ(b->fraction(), 0.0);
  EXPECT_EQ(ReferralResultCard::summaryLine(Json::object()),
            u8("এখনো কোনো বন্ধু আমন্ত্রণ-লিংক থেকে অ্যাকাউন্ট খোলেননি।"));
  // Here too the rate is cut, 64.7 to 64.
  EXPECT_EQ(ReferralResultCard::summaryLine(referral()),
            u8("নতুন আসাদের ৬৪% পড়া শুরু করেছেন · ৭ জন পাঠক অন্তত ১ জন বন্ধু এনেছেন"));
  const QList<_PersonRow*> recent =
      page->findChild<QWidget*>(QStringLiteral("recentCard"))->findChildren<_PersonRow*>();
  ASSERT_EQ(recent.size(), 2);
  EXPECT_EQ(recent[1]->name(), u8("পাঠক #31"));
  // The first arrival has an inviter's id but no inviter's name, so the line falls back to the id.
  // The second has the name.
  EXPECT_TRUE(recent[0]->subtitle().startsWith(u8("এনেছেন: পাঠক #12 · ")));
  EXPECT_EQ(recent[0]->findChild<PuBadge*>(QStringLiteral("readBadge"))->text(),
            u8("পড়া শুরু করেছেন · ১৪ মিনিট"));
  // An absent started_reading counts as not started, and an absent "sure" as a likely match, so
  // missing keys never claim more than is known.
  EXPECT_EQ(recent[1]->findChild<PuBadge*>(QStringLiteral("readBadge"))->text(), u8("এখনো পড়া শুরু করেননি"));
  EXPECT_EQ(recent[1]->findChild<PuBadge*>(QStringLiteral("matchBadge"))->text(), u8("সম্ভাব্য মিল"));
  const QList<_PersonRow*> top =
      page->findChild<QWidget*>(QStringLiteral("topCard"))->findChildren<_PersonRow*>();
  ASSERT_EQ(top.size(), 1);
  // An empty name falls back to the id here, whereas the people list above leaves it empty.
  EXPECT_EQ(top[0]->name(), u8("পাঠক #12"));
  // Top inviters carry a person icon; a new arrival's two badges stand under its line, side by
  // side, and the chevron alone at the row's right end.
  EXPECT_TRUE(top[0]->hasPersonIcon());
  EXPECT_FALSE(recent[0]->hasPersonIcon());
  testsupport::settle();
  for (_PersonRow* row : recent) {
    QWidget* badges = row->below();
    ASSERT_TRUE(badges);
    auto* read = badges->findChild<PuBadge*>(QStringLiteral("readBadge"));
    auto* match = badges->findChild<PuBadge*>(QStringLiteral("matchBadge"));
    ASSERT_TRUE(read && match);
    auto* line = row->findChild<PuLabel*>(QStringLiteral("personSubtitle"));
    // Taken in the row's own coordinates, like the positions below, because the labels and badges
    // sit in different parents.
    const int lineBottom = line->mapTo(row, QPoint()).y() + line->height();
    EXPECT_GE(read->mapTo(row, QPoint()).y(), lineBottom);
    EXPECT_EQ(read->mapTo(row, QPoint()).y(), match->mapTo(row, QPoint()).y());
    EXPECT_GT(match->mapTo(row, QPoint()).x(), read->mapTo(row, QPoint()).x());
    QWidget* chevron = row->trailing();
    ASSERT_TRUE(chevron);
    EXPECT_EQ(chevron->objectName(), QStringLiteral("recentChevron"));
    EXPECT_GT(chevron->mapTo(row, QPoint()).x(), match->mapTo(row, QPoint()).x() + match->width());
    // The chevron's right edge may differ from the row's by one pixel at most.
    EXPECT_NEAR(chevron->mapTo(row, QPoint()).x() + chevron->width(), row->width(), 1);
  }
}

TEST_F(MailReferralTest, OnlyTheNewestPeriodIsShownAndAFailureKeepsTheFigures) {
  serve(Json{{"success", true}, {"referral", referral()}});
  open();
  // The answer for 7 days is held back while the one for 30 comes at once, so the older request is
  // answered last. A page that simply showed the latest reply would end on 7.
  fake.fallback([](const FakeRequest& r) {
    if (r.body.contains("\"days\":7"))
      return mailtest::json(Json{{"success", true}, {"referral", referral({{"link_clicks", 7}})}}, 500);
    return mailtest::json(Json{{"success", true}, {"referral", referral({{"link_clicks", 30}})}});
  });
  page->setDays(7);
  page->setDays(30);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 3; }));
  // Waits for the slow reply as well; checking earlier would pass even if that reply later
  // replaced the figures.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(kpi("kpiClicks"), u8("৩০"));
  // A failed switch to the quarter, tapped: the month's figures stay under the month, with why.
  serve(Json{{"success", false}});
  auto* seg = page->findChild<PuSeg*>(QStringLiteral("referralPeriod"));
  ASSERT_TRUE(seg);
  // Segments count from zero, so this is the fourth. The click goes to the middle of its rectangle
  // in the control's own coordinates.
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(3).center().toPoint());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 4 && !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(kpi("kpiClicks"), u8("৩০"));
  EXPECT_EQ(page->errorText(), u8("লোড হয়নি"));
  // The period goes back together with the figures: the days are 30 again and the third segment is
  // selected, so the heading never names a period whose numbers are not shown.
  EXPECT_EQ(page->days(), 30);
  EXPECT_EQ(page->findChild<PuSeg*>(QStringLiteral("referralPeriod"))->selectedIndex(), 2);
  EXPECT_EQ(snack(), u8("লোড হয়নি"));
  // The next pull asks for the month; failing too, it says nothing.
  app->messenger()->hideCurrent();
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  ASSERT_TRUE(testsupport::run(page->list()->refresh()));
  testsupport::settle();
  // The refresh asks for the period on show, not for the one that failed to load.
  EXPECT_TRUE(lastBody().endsWith(R"("days":30})"));
  EXPECT_EQ(kpi("kpiClicks"), u8("৩০"));
  EXPECT_EQ(page->findChild<PuSeg*>(QStringLiteral("referralPeriod"))->selectedIndex(), 2);
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(MailReferralTest, ClosingMidLoadTouchesNothing) {
  // The delayed reply holds full figures, so a page that was still listening would have something
  // to build from it after closing.
  serve(Json{{"success", true}, {"referral", referral()}}, 300);
  page = push(new ReferralScreen);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
}

}  // namespace
