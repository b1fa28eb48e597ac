// The payout ledger driven like a staff member against the fake service: texts, how a month reply
// is applied, the month's states, the pay form and the unmark question, the month bar; closing
// mid-load and mid-save; renders.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/sales/writer_payments_state.h"
#include "screens/sales/writer_payments_tab.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"

namespace {

// The expected texts are Bengali UTF-8 literals, so they are decoded here before they are compared
// with the QStrings the screens show.
QString payU(const char* s) { return QString::fromUtf8(s); }

// Builds one writer's row. The type of paid picks the shape: null gives is_paid false, an object
// gives is_paid true plus its own keys, and anything else is stored raw as is_paid. So payRow(2,
// "x", 300, 1) yields is_paid 1, which lets a test send a value that looks true but is not a
// boolean.
Json payRow(qint64 id, const char* name, qint64 due, Json paid = nullptr) {
  Json r = {{"writer_id", id}, {"name", name}, {"amount_due", due}, {"book_royalty", due}};
  if (paid.is_object()) {
    r["is_paid"] = true;
    // The keys are copied last, so an entry in paid replaces a base field of the same name, such
    // as amount_due.
    for (auto it = paid.begin(); it != paid.end(); ++it) r[it.key()] = it.value();
  } else {
    r["is_paid"] = paid.is_null() ? Json(false) : paid;
  }
  return r;
}

// Builds a full successful month reply. The summary is fixed (due 1800, 1 paid, 2 unpaid) and is
// not derived from rows, so a text showing those counts proves that it came from the summary. No
// message is included unless extra brings one.
Json ledger(Json rows, const char* status = "closed", Json canEdit = true, Json extra = Json::object()) {
  Json r = {
      {"success", true},
      {"status", status},
      {"can_edit", canEdit},
      {"methods", {{"bkash", "বিকাশ"}, {"nagad", "নগদ"}, {"bank", "ব্যাংক"}}},
      {"summary", {{"due", 1800}, {"paid", 700}, {"left", 1100}, {"paid_count", 1}, {"unpaid_count", 2}}},
      {"rows", rows},
      {"older_unpaid", Json::array()}};
  // extra is merged last and wins over the defaults. That is how tests fill older_unpaid or add a
  // message.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

class PayoutsTest : public testsupport::AppPageTest {
 protected:
  // A page holding the ledger of March 2025.
  WriterPaymentsTab* open(int width = 720, int height = 900) {
    // page and tab are QPointers, so they turn null when Qt destroys the widgets. The closing
    // tests rely on this to see that the tab is gone. Adding the tab to the layout makes the page
    // its parent, so both go together.
    page = new Page;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    tab = new WriterPaymentsTab(2025, 3);
    l->addWidget(tab);
    showInApp(page.data(), width, height);
    return tab;
  }
  bool loaded() {
    // Waits first for the state to stop loading, then for the remaining replies. The check on tab
    // keeps the condition from touching a ledger that was destroyed meanwhile.
    return testsupport::pumpUntil([this]() { return tab && !tab->state()->loading; }) &&
           testsupport::waitForReplies();
  }
  // Searches the scrolled content at any depth. If several widgets share the name, the last one
  // found is returned, and nullptr means none exists, which tests use to assert absence.
  template <typename T = QWidget>
  T* inList(const char* name) const {
    const auto all = tab->list()->content()->findChildren<T*>(QString::fromLatin1(name));
    return all.isEmpty() ? nullptr : all.last();
  }
  // Collects the texts of all labels with that name under a widget. A null widget gives an empty
  // list, so a missing card shows up as a failed comparison instead of a crash.
  QStringList texts(QWidget* in, const char* name) const {
    QStringList out;
    if (!in) return out;
    for (QLabel* l : in->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
    return out;
  }
  // Returns an empty string when no message is showing, so the text of an earlier one cannot
  // satisfy a check.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QWidget* dialog() const { return app->overlays()->topContent(); }
  // Sends a real mouse press and release to the widget's centre, then lets the interface settle.
  // ASSERT_TRUE leaves only this helper when the widget is null; the failure is recorded but the
  // calling test runs on.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  // Loading a month and saving a payment go to the same endpoint and differ only in the body's
  // action. This keeps the saves, in the order they are listed, so tests can count them without
  // the list requests getting in the way.
  QList<Json> saves() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("admin_writer_payments.php"))) {
      const Json b = r.jsonBody();
      if (asText(json::at(b, "action")) == QLatin1String("save")) out << b;
    }
    return out;
  }

  testsupport::Isolation iso;
  QPointer<Page> page;
  QPointer<WriterPaymentsTab> tab;
};

}  // namespace

// ---- texts ---------------------------------------------------------------------------------------

TEST(PayoutTextsTest, MonthDateAndDelayTexts) {
  // Digits are grouped by threes throughout, not in the South Asian lakh style, which would give
  // 12,34,567.
  EXPECT_EQ(luxBnComma(1234567), payU("১,২৩৪,৫৬৭"));
  // A month outside 1 to 12 is clamped: 13 becomes December and 00 becomes January. A missing or
  // unreadable month also reads as January, and an unreadable year as 0, so a label always comes
  // out for these inputs.
  const std::pair<const char*, const char*> ym[] = {
      {"2025-03", "মার্চ ২০২৫"}, {"2025-13", "ডিসেম্বর ২০২৫"}, {"2025-00", "জানুয়ারি ২০২৫"},
      {"2025", "জানুয়ারি ২০২৫"}, {"abcd-xy", "জানুয়ারি ০"},    {"", "জানুয়ারি ০"},
  };
  for (const auto& [in, out] : ym) EXPECT_EQ(payouts::_ymLabel(payU(in)), payU(out)) << in;
  // A time after the date is ignored. An unpadded date such as 2025-3-5 gives no text at all,
  // whereas a padded one with unreadable parts falls back to day 1 and January.
  const std::pair<const char*, const char*> dates[] = {
      {"2025-03-05", "৫ মার্চ ২০২৫"},
      {"2025-03-05 10:00:00", "৫ মার্চ ২০২৫"},
      {"2025-3-5", ""},
      {"2025-xx-yy", "১ জানুয়ারি ২০২৫"},
      {"2025-13-05", "৫ ডিসেম্বর ২০২৫"},  // the month clamped into the year
      {"2025-00-05", "৫ জানুয়ারি ২০২৫"},
      {"", ""},
  };
  for (const auto& [in, out] : dates) EXPECT_EQ(payouts::_bnDate(payU(in)), payU(out)) << in;
  // One month reads as "next month" and more as a number of months. Days go in brackets behind the
  // months, or stand alone when months are 0, and 0 days are left out. A number sent as a string
  // counts ("1" is 1), and anything that is not an object gives an empty text.
  const struct {
    Json delay;
    const char* text;
  } delays[] = {
      {{{"months_after", 1}, {"days_after", 5}}, "পরের মাসে (মাস শেষের ৫ দিন পরে)"},
      {{{"months_after", 2}, {"days_after", 0}}, "২ মাস পরে"},
      {{{"months_after", 0}, {"days_after", 3}}, "মাস শেষের ৩ দিন পরে"},
      {{{"months_after", "1"}}, "পরের মাসে"},
      {Json::object(), ""},
      {nullptr, ""},
      {"1 month", ""},
  };
  for (const auto& d : delays)
    EXPECT_EQ(WriterPaymentsTabState::_delayText(d.delay), payU(d.text)) << d.delay.dump();
}

// ---- applying a month ----------------------------------------------------------------------------

TEST(PayoutStateTest, ApplyingRepliesAndFailures) {
  // The state is fed replies directly through _apply, with no tab. Each call builds on what the
  // previous one left behind, so the order of the steps below matters.
  WriterPaymentsTabState s(2025, 3);
  s._apply(ApiReply(ledger(Json::array({payRow(4, "রুমা", 600)}), "closed", true)));
  EXPECT_EQ(s.status, QStringLiteral("closed"));
  EXPECT_TRUE(s.mayEdit && s.editable());
  EXPECT_FALSE(s.loading);
  // A reply without status is a running month, whatever came before; "1" is not true.
  Json noStatus = ledger(Json::array(), "x", "1");
  noStatus.erase("status");
  // A label that is not a string is turned into text (5 becomes "5"), and the methods keep the
  // order of the reply: cash stays ahead of bkash although it sorts after it.
  noStatus["methods"] = {{"cash", 5}, {"bkash", "বিকাশ"}};
  s._apply(ApiReply(noStatus));
  EXPECT_EQ(s.status, QStringLiteral("running"));
  EXPECT_FALSE(s.mayEdit);
  ASSERT_EQ(s.methods.size(), 2);
  EXPECT_EQ(s.methods[0], qMakePair(QStringLiteral("cash"), QStringLiteral("5")));
  EXPECT_EQ(s.methodLabel(QStringLiteral("bkash")), payU("বিকাশ"));
  // A failure keeps the month and sets the error (fallback without a message).
  s._apply(ApiReply(ledger(Json::array({payRow(4, "রুমা", 600)}))));
  s._apply(ApiReply(Json{{"success", false}}));
  EXPECT_EQ(s.error, payU("লোড করা যায়নি"));
  EXPECT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.status, QStringLiteral("closed"));
  EXPECT_EQ(asInt(json::at(s.summary, "paid_count")), 1);
  // success must be the boolean true. The string "true" counts as a failure, and the message sent
  // with it becomes the error.
  s._apply(ApiReply(Json{{"success", "true"}, {"message", "অনুমতি নেই"}}));
  EXPECT_EQ(s.error, payU("অনুমতি নেই"));
  // Missing lists and objects count as empty.
  s._apply(ApiReply(Json{{"success", true}, {"rows", "x"}, {"summary", Json::array()}}));
  EXPECT_FALSE(s.error.has_value());
  EXPECT_TRUE(s.rows.empty() && s.summary.empty() && s.olderUnpaid.empty() && s.methods.isEmpty());
}

TEST(PayoutStateTest, FilterAndSearch) {
  const Json rows = Json::array({payRow(1, "Rafiq Islam", 500, Json{{"amount_paid", 500}}),
                                 payRow(2, "Mitu Sen", 300, 1), payRow(3, "Rafiqa Noor", 300, "1")});
  // The filter and the query must both hold. The query is trimmed, ignores case and matches part
  // of a name, so "  RAFIQ " finds writers 1 and 3; adding the unpaid filter then leaves only 3.
  const struct {
    const char* filter;
    const char* query;
    QList<qint64> ids;
  } cases[] = {
      {"all", "", {1, 2, 3}},      {"paid", "", {1}},        {"unpaid", "", {2, 3}},  // 1 and "1": not paid
      {"all", "  RAFIQ ", {1, 3}}, {"unpaid", "rafiq", {3}}, {"all", "zzz", {}},
  };
  for (const auto& c : cases) {
    QList<qint64> got;
    for (const Json& r : rows)
      if (WriterPaymentsTabState::passes(r, payU(c.filter), payU(c.query)))
        got << asInt(json::at(r, "writer_id"));
    EXPECT_EQ(got, c.ids) << c.filter << " / " << c.query;
  }
}

TEST_F(PayoutsTest, AnOlderReplyAfterANewerRequestIsDropped) {
  // The replies are handed out in request order: the first is held back 600 ms, the second comes
  // at once. The older answer therefore arrives last, and applying it would bring writer 1 back.
  fake.on(QStringLiteral("admin_writer_payments.php"),
          {testsupport::jsonReply(ledger(Json::array({payRow(1, "পুরোনো", 100)})), 600),
           testsupport::jsonReply(ledger(Json::array({payRow(2, "নতুন", 200)})))});
  open();
  tab->state()->_load();  // the newer request, answered at once
  ASSERT_TRUE(loaded());
  // Runs past the 600 ms delay, so the late reply has had its chance to overwrite the rows before
  // they are checked.
  testsupport::processFor(900);
  testsupport::settle();
  ASSERT_EQ(tab->state()->rows.size(), 1u);
  EXPECT_EQ(asInt(json::at(tab->state()->rows[0], "writer_id")), 2);
}

TEST_F(PayoutsTest, FailedReloadKeepsTheMonthAndRetryLoadsAgain) {
  // One reply per request, in order: the opening load, the reload that fails and the retry that
  // succeeds.
  fake.on(QStringLiteral("admin_writer_payments.php"),
          {testsupport::jsonReply(ledger(Json::array({payRow(1, "রুমা", 100)}))),
           testsupport::jsonReply(Json{{"success", false}}),
           testsupport::jsonReply(ledger(Json::array({payRow(1, "রুমা", 100)})))});
  open();
  ASSERT_TRUE(loaded());
  tab->state()->_load();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(tab->state()->error, payU("লোড করা যায়নি"));
  // The row of the first load is still there beside the error, because a failed reload does not
  // empty the ledger.
  EXPECT_EQ(tab->state()->rows.size(), 1u);
  auto* retry = tab->findChild<QPushButton*>(QStringLiteral("payRetry"));
  ASSERT_TRUE(retry && retry->isVisible());
  EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("payError"))->text(), payU("লোড করা যায়নি"));
  click(retry);
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(tab->state()->error.has_value());
  EXPECT_TRUE(tab->rowCard(1));
  const auto reqs = fake.requestsTo(QStringLiteral("admin_writer_payments.php"));
  ASSERT_EQ(reqs.size(), 3);
  // Compares the raw body, so the order of the keys and the numeric type of year and month are
  // checked too.
  EXPECT_EQ(reqs[0].body, R"({"token":"tok","action":"list","year":2025,"month":3})");
}

// ---- the month's states --------------------------------------------------------------------------

TEST_F(PayoutsTest, RunningMonthIsAnEstimateAndNothingCanBeMarked) {
  // can_edit is true here, so whatever is locked below is locked by the running status alone.
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(
              ledger(Json::array({payRow(1, "রুমা", 600), payRow(2, "মিতু", 300, Json{{"amount_paid", 300}})}),
                     "running", true)));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(texts(tab->list()->content(), "payNoteText"), QStringList{WriterPaymentsTab::kRunningNote});
  EXPECT_EQ(texts(inList("sum-due"), "sumLabel"), QStringList{payU("মোট প্রাপ্য (আনুমানিক)")});
  // Writer 1 is unpaid and writer 2 is paid; neither check may be active, so a payment can be
  // neither marked nor undone while the month runs.
  for (qint64 id : {1, 2}) {
    QWidget* check = tab->rowCard(id)->findChild<QWidget*>(QStringLiteral("payCheck"));
    EXPECT_FALSE(check->property("active").toBool());
  }
  EXPECT_FALSE(inList("rowFix"));
  EXPECT_FALSE(inList("rowHint"));
  // The click goes straight to the inactive check, and no pay form or question may open from it.
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  EXPECT_EQ(app->overlays()->count(), 0);
}

TEST_F(PayoutsTest, ClosedMonthWithoutEditRightShowsPaymentsOnly) {
  // The opposite lock to a running month: the month is closed, but can_edit is false. Amounts lose
  // the "estimated" label, while payments already made are still shown in full.
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(
              ledger(Json::array({payRow(1, "রুমা", 600,
                                         Json{{"amount_paid", 600},
                                              {"method_label", "বিকাশ"},
                                              {"account_ref", "01711"},
                                              {"paid_at", "2025-04-05 11:00:00"},
                                              {"delay", {{"months_after", 1}, {"days_after", 5}}}}),
                                  payRow(2, "মিতু", 300)}),
                     "closed", false)));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(texts(tab->list()->content(), "payNoteText"), QStringList{WriterPaymentsTab::kViewOnlyNote});
  EXPECT_EQ(texts(inList("sum-due"), "sumLabel"), QStringList{payU("মোট প্রাপ্য")});
  QWidget* paid = tab->rowCard(1);
  // The paid line joins the amount, the method's label and the account with dots, and the line
  // after it joins the payment date with the delay text. The time in paid_at is dropped.
  EXPECT_EQ(texts(paid, "rowPaidLine"), QStringList{payU("✔ ৳৬০০ দেওয়া হয়েছে · বিকাশ · 01711")});
  EXPECT_EQ(texts(paid, "rowWhen"), QStringList{payU("📅 ৫ এপ্রিল ২০২৫ · পরের মাসে (মাস শেষের ৫ দিন পরে)")});
  // 600 was paid for 600 due, so there is neither a shortfall nor an excess to report.
  EXPECT_TRUE(texts(paid, "rowGap").isEmpty());
  EXPECT_FALSE(paid->findChild<QWidget*>(QStringLiteral("payCheck"))->property("active").toBool());
  EXPECT_FALSE(inList("rowFix"));
  EXPECT_FALSE(inList("rowHint"));
  // The summary line takes its numbers from the reply's summary: 1 paid plus 2 unpaid makes 3
  // writers, although only two rows were sent.
  EXPECT_EQ(texts(inList("paySummary"), "sumLine"), QStringList{payU("৩ জন লেখকের মধ্যে ১ জনকে দেওয়া হয়েছে")});
}

TEST_F(PayoutsTest, PaidRowsShowShortfallExcessAndNotes) {
  // Months before this one that still have unpaid writers come as a month, a count and an amount,
  // and are checked at the end as one line per month.
  const Json older = Json::array({{{"ym", "2025-01"}, {"count", 2}, {"amount", 1250}}});
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(
              Json::array({payRow(1, "এক", 600, Json{{"amount_paid", 500}, {"note", "বাকিটা পরে"}}),
                           payRow(2, "দুই", 600, Json{{"amount_paid", 700}, {"paid_at", "2025-4"}}),
                           payRow(3, "তিন", 600, Json{{"amount_paid", 600}}), payRow(4, "চার", 100, 1)}),
              "closed", true, Json{{"older_unpaid", older}})));
  open();
  ASSERT_TRUE(loaded());
  // The gap is amount_paid against amount_due. Row 1 got 500 of 600, so 100 too little; row 2 got
  // 700, so 100 too much; row 3 matches and shows no gap.
  EXPECT_EQ(texts(tab->rowCard(1), "rowGap"),
            QStringList{payU(
                "⚠️ প্রাপ্যের চেয়ে ৳১০০ কম দেওয়া "
                "হয়েছে")});
  EXPECT_EQ(texts(tab->rowCard(1), "rowNote"), QStringList{payU("📝 বাকিটা পরে")});
  EXPECT_EQ(texts(tab->rowCard(2), "rowGap"), QStringList{payU("প্রাপ্যের চেয়ে ৳১০০ বেশি দেওয়া হয়েছে")});
  // "2025-4" is too incomplete to give a date, so only the icon and its space remain on the line.
  EXPECT_EQ(texts(tab->rowCard(2), "rowWhen"), QStringList{payU("📅 ")});
  EXPECT_TRUE(texts(tab->rowCard(3), "rowGap").isEmpty());
  // is_paid 1 is not paid: the hint, no payment lines.
  EXPECT_EQ(texts(tab->rowCard(4), "rowHint").size(), 1);
  EXPECT_TRUE(texts(tab->rowCard(4), "rowPaidLine").isEmpty());
  EXPECT_EQ(tab->rowCard(1)->findChildren<QPushButton*>(QStringLiteral("rowFix")).size(), 1);
  EXPECT_EQ(texts(inList("payOlder"), "olderLine"), QStringList{payU("• জানুয়ারি ২০২৫: ২ জন লেখকের ৳১,২৫০")});
}

TEST_F(PayoutsTest, ChipsCountRowsAndSummaryAndFilterWithTheSearch) {
  // The rows agree with the fixed summary: three rows, one paid and two unpaid. The chip labels
  // below must show those same numbers.
  Json rows = Json::array({payRow(1, "Rafiq Islam", 600, Json{{"amount_paid", 600}}),
                           payRow(2, "Mitu Sen", 300), payRow(3, "Rafiqa Noor", 200)});
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(rows)));  // summary says 1 paid, 2 unpaid
  open();
  ASSERT_TRUE(loaded());
  auto chipLabel = [this](const char* key) {
    // inList takes a C string, so the joined name is converted back. The temporary byte array
    // lives until the end of the full expression, which keeps the pointer valid during the call.
    QWidget* c = inList((QStringLiteral("chip-") + QString::fromLatin1(key)).toLatin1().constData());
    return c ? c->property("label").toString() : QString();
  };
  EXPECT_EQ(chipLabel("all"), payU("সব (৩)"));
  EXPECT_EQ(chipLabel("unpaid"), payU("বাকি (২)"));
  EXPECT_EQ(chipLabel("paid"), payU("দেওয়া হয়েছে (১)"));
  click(inList("chip-paid"));
  EXPECT_EQ(tab->state()->filter, QStringLiteral("paid"));
  click(inList("chip-paid"));  // tapped again: stays
  EXPECT_EQ(tab->state()->filter, QStringLiteral("paid"));
  EXPECT_TRUE(inList("chip-paid")->property("selected").toBool());
  EXPECT_TRUE(tab->rowCard(1) && !tab->rowCard(2));
  click(inList("chip-all"));
  QLineEdit* search = tab->searchField();
  ASSERT_TRUE(search);
  search->setFocus();
  // The typed text has outer spaces and capitals, yet it must match writers 1 and 3 just as the
  // plain lower-case name would.
  QTest::keyClicks(search, QStringLiteral("  RAFIQ "));
  testsupport::settle();
  EXPECT_EQ(search, tab->searchField());  // the field survives typing
  EXPECT_TRUE(tab->rowCard(1) && tab->rowCard(3) && !tab->rowCard(2));
  // The search text stays in force when the filter changes: of the two matches only writer 3 is
  // unpaid.
  click(inList("chip-unpaid"));
  EXPECT_TRUE(tab->rowCard(3) && !tab->rowCard(1));
  // The only writer matching "rafiqa" is unpaid, so the paid filter leaves nothing. This empty
  // text differs from the one for a month that has no rows at all.
  click(inList("chip-paid"));
  search->setText(QStringLiteral("rafiqa"));
  testsupport::settle();
  EXPECT_EQ(texts(tab->list()->content(), "payEmpty"), QStringList{payU("এই তালিকায় কেউ নেই")});
}

TEST_F(PayoutsTest, AMonthWithoutRowsSaysNobodyIsOwed) {
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(Json::array())));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(texts(tab->list()->content(), "payEmpty"), QStringList{payU("এই মাসে কোনো লেখকের প্রাপ্য নেই")});
}

// ---- pay form and unmark ---------------------------------------------------------------------------

TEST_F(PayoutsTest, PayFormRefusesAMethodNoLongerOfferedThenSendsTheForm) {
  // The stored method is not among those the ledger offers, so the form can restore the amount,
  // account, note and date, but has no method button to check.
  const Json stored = payRow(1, "রুমা", 600,
                             Json{{"amount_paid", 550},
                                  {"method", "rocket"},
                                  {"account_ref", "0181"},
                                  {"note", "আগের নোট"},
                                  {"paid_at", "2025-04-07 10:00:00"}});
  // The save is answered with a whole ledger, which replaces the month. It carries no message, so
  // the snackbar has to fall back to its own "saved" text.
  Json saved =
      ledger(Json::array({payRow(1, "রুমা", 600, Json{{"amount_paid", 650}, {"method_label", "নগদ"}})}));
  saved.erase("message");
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(Json::array({stored}))));
  open();
  ASSERT_TRUE(loaded());
  // The fake's answer is swapped only after the first load has finished; doing it earlier would
  // give the opening request the saved ledger.
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(saved));
  click(tab->rowCard(1)->findChild<QPushButton*>(QStringLiteral("rowFix")));
  QWidget* form = dialog();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("payFormTitle"))->text(), payU("💸 রুমা"));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("payFormDue"))->text(), payU("মার্চ ২০২৫-এর প্রাপ্য: ৳৬০০"));
  for (const char* key : {"bkash", "nagad", "bank"})
    EXPECT_FALSE(
        form->findChild<QPushButton*>(QStringLiteral("method-") + QString::fromLatin1(key))->isChecked());
  auto* amount = form->findChild<QLineEdit*>(QStringLiteral("payAmount"));
  // For a payment being corrected the field starts with the 550 already paid, not the 600 due.
  EXPECT_EQ(amount->text(), QStringLiteral("550"));
  EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("payDate"))->text(), payU("৭ এপ্রিল ২০২৫"));
  // With no method chosen, the save is refused on the spot: a message shows for 4000 ms and the
  // same form stays open with its contents.
  click(form->findChild<QPushButton*>(QStringLiteral("paySave")));
  EXPECT_EQ(snack(), WriterPaymentsTab::kPickMethod);
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  EXPECT_EQ(dialog(), form);
  click(form->findChild<QPushButton*>(QStringLiteral("method-nagad")));
  EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("method-nagad"))->isChecked());
  amount->clear();
  amount->setFocus();
  // The sign, the letter and the dot are rejected key by key, so 6, 5 and 0 remain and the field
  // reads 650, not 65.0.
  QTest::keyClicks(amount, QStringLiteral("-6x5.0"));  // only digits go in
  EXPECT_EQ(amount->text(), QStringLiteral("650"));
  form->findChild<QLineEdit*>(QStringLiteral("payAccount"))->setText(QStringLiteral("  01819-220417 "));
  form->findChild<QLineEdit*>(QStringLiteral("payNoteField"))->setText(QStringLiteral("  বোনাসসহ "));
  click(form->findChild<QPushButton*>(QStringLiteral("paySave")));
  // Waits for the request to reach the fake and for saving to empty. The first alone would be too
  // early, because the reply might not have been applied yet.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return saves().size() == 1 && tab->state()->saving.isEmpty(); }));
  testsupport::settle();
  // The account and note are sent trimmed, paid_at is cut to its date, and the amount goes out as
  // a number at the end. Comparing the dumped text fixes the key order as well.
  EXPECT_EQ(
      saves()[0].dump(),
      R"({"token":"tok","action":"save","year":2025,"month":3,"writer_id":1,"is_paid":true,"method":"nagad",)"
      R"("account_ref":"01819-220417","note":"বোনাসসহ","paid_at":"2025-04-07","amount_paid":650})");
  EXPECT_EQ(snack(), payU("সেভ হয়েছে"));
  EXPECT_EQ(texts(tab->rowCard(1), "rowPaidLine"), QStringList{payU("✔ ৳৬৫০ দেওয়া হয়েছে · নগদ")});
}

TEST_F(PayoutsTest, EmptyAmountSendsNoAmountAndAFailureSaysSo) {
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(Json::array({payRow(1, "রুমা", 600)}))));
  open();
  ASSERT_TRUE(loaded());
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(Json{{"success", false}}, 400));
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  QWidget* form = dialog();
  ASSERT_TRUE(form);
  // An unpaid row has no earlier payment to start from, so the form suggests the full amount due.
  EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("payAmount"))->text(), QStringLiteral("600"));
  // Today in Bangladesh: the virtual clock starts at 2026-01-01 06:00 there.
  EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("payDate"))->text(), payU("১ জানুয়ারি ২০২৬"));
  click(form->findChild<QPushButton*>(QStringLiteral("method-bkash")));
  form->findChild<QLineEdit*>(QStringLiteral("payAmount"))->clear();
  click(form->findChild<QPushButton*>(QStringLiteral("paySave")));
  // The click on save has to show up in saving before the second tap is tried; otherwise the tap
  // would not test the lock on a busy row.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !tab->state()->saving.isEmpty(); }));
  // While the save is out the row ignores taps.
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  EXPECT_EQ(app->overlays()->count(), 0);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab->state()->saving.isEmpty(); }));
  testsupport::settle();
  ASSERT_EQ(saves().size(), 1);
  // An empty amount leaves the key out altogether. Sending 0 instead would be a different
  // statement to the service.
  EXPECT_FALSE(saves()[0].contains("amount_paid"));
  EXPECT_EQ(asText(json::at(saves()[0], "paid_at")), QStringLiteral("2026-01-01"));
  EXPECT_EQ(snack(), payU("সমস্যা হয়েছে"));
  EXPECT_FALSE(tab->rowCard(1)->property("paid").toBool());  // a refused save changes nothing
  // amountOf trims outer spaces and accepts whole digits only. A sign or a decimal point gives no
  // value at all, rather than a rounded or cut one.
  EXPECT_EQ(WriterPaymentsTab::amountOf(QStringLiteral(" 42 ")), 42);
  EXPECT_FALSE(WriterPaymentsTab::amountOf(QStringLiteral("-500")).has_value());
  EXPECT_FALSE(WriterPaymentsTab::amountOf(QStringLiteral("12.5")).has_value());
}

// A save far down the ledger: the reply replaces the month, and the ledger stays where the admin was,
// with the search field (its text and caret) the same one.
TEST_F(PayoutsTest, ASaveKeepsTheLedgerWhereTheAdminWas) {
  Json rows = Json::array();
  // Ids run from 1 to 30 and amounts are 100 plus the id, so writer 25 is owed 125 and sits at
  // index 24 in the saved copy.
  for (int i = 1; i <= 30; ++i) rows.push_back(payRow(i, "লেখক", 100 + i));
  Json savedRows = rows;
  savedRows[24] = payRow(25, "লেখক", 125, Json{{"amount_paid", 125}, {"method_label", "বিকাশ"}});
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(rows)));
  open(720, 700);
  ASSERT_TRUE(loaded());
  testsupport::settle();
  QPointer<QLineEdit> search = tab->searchField();
  ASSERT_TRUE(search);
  // The target offset is 1500, or the furthest possible scroll (content height less the viewport)
  // if that is smaller. The check for more than 800 makes sure the ledger really is scrolled far
  // down, since near the top a jump back would hardly show.
  const int at = std::min(1500, tab->list()->contentHeight() - tab->list()->viewport()->height());
  ASSERT_GT(at, 800);
  tab->list()->setOffset(at);
  testsupport::settle();
  ASSERT_TRUE(tab->rowCard(25));
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(savedRows)));
  click(tab->rowCard(25)->findChild<QWidget*>(QStringLiteral("payCheck")));
  QWidget* form = dialog();
  ASSERT_TRUE(form);
  click(form->findChild<QPushButton*>(QStringLiteral("method-bkash")));
  click(form->findChild<QPushButton*>(QStringLiteral("paySave")));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return saves().size() == 1 && tab->state()->saving.isEmpty(); }));
  testsupport::settleAndReap();
  EXPECT_TRUE(tab->rowCard(25)->property("paid").toBool());
  // Applying the reply must neither move the scroll offset nor rebuild the search field. The
  // QPointer taken before the save would be null, or differ from the current field, if it had been
  // replaced.
  EXPECT_EQ(tab->list()->offset(), at);
  EXPECT_EQ(tab->searchField(), search.data());
}

TEST_F(PayoutsTest, UnmarkAsksFirstAndNoSendsNothing) {
  const Json paid =
      payRow(1, "রুমা", 600,
             Json{{"amount_paid", 600}, {"method", "bkash"}, {"account_ref", "01711"}, {"note", "ন"}});
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(Json::array({paid}))));
  open();
  ASSERT_TRUE(loaded());
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  QWidget* ask = dialog();
  ASSERT_TRUE(ask);
  QStringList shown;
  // The question's labels are gathered without relying on their object names; only the two texts
  // have to be among them.
  for (QLabel* l : ask->findChildren<QLabel*>()) shown << l->text();
  EXPECT_TRUE(shown.contains(payU("\"দেওয়া হয়নি\" করবেন?")));
  EXPECT_TRUE(shown.contains(payU("রুমা-এর টাকা দেওয়ার চিহ্ন তুলে দেওয়া হবে (ভুল করে দিয়ে থাকলে)।")));
  click(ask->findChild<QPushButton*>(QStringLiteral("cancelButton")));
  // Gives a request sent by mistake time to reach the fake before the list of saves is checked for
  // being empty.
  testsupport::processFor(100);
  EXPECT_TRUE(saves().isEmpty());
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(Json::array({payRow(1, "রুমা", 600)}), "closed", true,
                                        Json{{"message", "দেওয়ার চিহ্ন তুলে দেওয়া হয়েছে।"}})));
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return saves().size() == 1 && tab->state()->saving.isEmpty(); }));
  testsupport::settle();
  // Unmarking sends is_paid false with an empty method and date and no amount_paid, but the
  // account and note go back as they were stored.
  EXPECT_EQ(
      saves()[0].dump(),
      R"({"token":"tok","action":"save","year":2025,"month":3,"writer_id":1,"is_paid":false,"method":"",)"
      R"("account_ref":"01711","note":"ন","paid_at":""})");
  // This reply brings a message of its own, and that is shown in place of the default "saved"
  // text.
  EXPECT_EQ(snack(), payU("দেওয়ার চিহ্ন তুলে দেওয়া হয়েছে।"));
  EXPECT_FALSE(tab->rowCard(1)->property("paid").toBool());
}

TEST_F(PayoutsTest, ClosingMidLoadAndMidSaveTouchesNothing) {
  // The reply is held for 300 ms, so the page is replaced while its request is still out.
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(Json::array()), 300));
  open();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  // The reply now arrives with its ledger already destroyed. The test passes if handling it does
  // not reach into the deleted tab or state.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();

  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(Json::array({payRow(1, "রুমা", 600)}))));
  open();
  ASSERT_TRUE(loaded());
  // The second half repeats this for a save: the load is answered at once, and only then is the
  // slow reply set.
  fake.on(QStringLiteral("admin_writer_payments.php"), testsupport::jsonReply(ledger(Json::array()), 300));
  click(tab->rowCard(1)->findChild<QWidget*>(QStringLiteral("payCheck")));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("method-bank")));
  click(dialog()->findChild<QPushButton*>(QStringLiteral("paySave")));
  // Waits only until the save has reached the fake, not for its answer, so the ledger is closed in
  // between.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return saves().size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

// ---- the month bar ---------------------------------------------------------------------------------

TEST_F(PayoutsTest, MonthBarStartsOnLastMonthWrapsTheYearAndStopsAtThisMonth) {
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(Json::array(), "closed")));
  // This test needs the whole sales screen with its month bar, so it builds its own app instead of
  // using open().
  app = std::make_unique<VellumoApp>();
  app->resize(720, 900);
  app->show();
  auto* screen = new AdminSalesReportScreen(4);
  app->navigator()->replaceAll(screen, Navigator::Transition::None);
  testsupport::settle();
  AdminPayoutsSection* s = screen->payouts();
  // The virtual clock starts on 1 January 2026 (Bangladesh): last month is December 2025.
  EXPECT_EQ(s->payYear(), 2025);
  EXPECT_EQ(s->payMonth(), 12);
  EXPECT_EQ(s->tab()->objectName(), QStringLiteral("pay-2025-12"));
  EXPECT_EQ(s->monthText(), payU("ডিসেম্বর ২০২৫"));
  // A finished month shows the writers' share of sales, while the current month, reached by the
  // next click, shows that it is still running.
  EXPECT_EQ(s->captionText(), payU("এই মাসের বিক্রির ৪০% লেখকদের প্রাপ্য"));
  EXPECT_TRUE(s->nextButton()->isEnabled());
  QPointer<WriterPaymentsTab> december = s->tab();
  click(s->nextButton());
  EXPECT_EQ(s->payYear(), 2026);
  EXPECT_EQ(s->payMonth(), 1);
  EXPECT_EQ(s->captionText(), payU("এই মাস চলছে"));
  EXPECT_FALSE(s->nextButton()->isEnabled());
  testsupport::settleAndReap();
  EXPECT_FALSE(december);  // a new month is a new ledger
  // The button is already disabled, so shift is called directly to show that the limit holds in
  // the method itself and not just in the button.
  s->shift(1);             // never past this month
  EXPECT_EQ(s->payMonth(), 1);
  // Two steps back from January 2026 lead over the year boundary to December 2025 and then
  // November.
  click(s->prevButton());
  click(s->prevButton());
  EXPECT_EQ(s->payYear(), 2025);
  EXPECT_EQ(s->payMonth(), 11);
  ASSERT_TRUE(testsupport::waitForReplies());
  const auto reqs = fake.requestsTo(QStringLiteral("admin_writer_payments.php"));
  // The months shown were December, January, December and November. Each visit builds a new ledger
  // that loads for itself, hence at least four requests, the last one for November.
  ASSERT_GE(reqs.size(), 4);
  EXPECT_EQ(reqs.last().body, R"({"token":"tok","action":"list","year":2025,"month":11})");
}

TEST_F(PayoutsTest, RendersTheLedgerNarrowWideDarkAndLight) {
  const Json rows = Json::array({payRow(21, "অনন্যা দাস", 560,
                                        Json{{"amount_paid", 460},
                                             {"method_label", "নগদ"},
                                             {"account_ref", "01819-220417"},
                                             {"paid_at", "2025-04-04 11:30:00"},
                                             {"note", "বাকি ১০০ টাকা পরের মাসে"},
                                             {"delay", {{"months_after", 1}, {"days_after", 4}}}}),
                                 payRow(2, "সুমন চৌধুরী", 1104), payRow(22, "রফিকুল ইসলাম", 1280)});
  const Json older = Json::array({{{"ym", "2025-01"}, {"count", 1}, {"amount", 210}}});
  fake.on(QStringLiteral("admin_writer_payments.php"),
          testsupport::jsonReply(ledger(rows, "closed", true, Json{{"older_unpaid", older}})));
  for (const bool dark : {true, false}) {
    // The theme is set before the app is built, so every widget is created in the mode being
    // rendered.
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {400, 900}) {
      app = std::make_unique<VellumoApp>();
      app->resize(width, 1000);
      app->show();
      auto* screen = new AdminSalesReportScreen(4);
      app->navigator()->replaceAll(screen, Navigator::Transition::None);
      // loaded() looks at the fixture's tab, which open() would normally set, so it has to be
      // pointed at this screen's ledger first.
      tab = screen->payouts()->tab();
      ASSERT_TRUE(loaded());
      testsupport::settle();
      ASSERT_TRUE(tab->list()->isVisible());
      testsupport::renderToPng(app.get(),
                               QStringLiteral("payouts_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The pay form is rendered once, for the narrow light case; its overlay is closed before the
      // page is replaced.
      if (width == 400 && !dark) {
        click(tab->rowCard(2)->findChild<QWidget*>(QStringLiteral("payCheck")));
        testsupport::settle();
        testsupport::renderToPng(app.get(), QStringLiteral("payouts_form_light"));
        app->overlays()->closeAll();
      }
      // The screen is replaced and its widgets reaped before the app is destroyed, so each of the
      // four rounds starts without leftovers from the last.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
      app.reset();
    }
  }
}

// The demo admin marks last month's payment for the demo writer; the writer's report then shows
// that month paid.
TEST(PayoutsSampleTest, AdminMarksLastMonthAndTheWritersReportShowsItPaid) {
  // Declared before the app, so it is destroyed after it and the loopback service outlives every
  // widget that talks to it.
  testsupport::SampleOnLoopback s;
  ASSERT_TRUE(s.listening);
  ASSERT_TRUE(s.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(720, 1000);
  app.show();
  auto* screen = new AdminSalesReportScreen(4);
  app.navigator()->replaceAll(screen, Navigator::Transition::None);
  QPointer<WriterPaymentsTab> tab = screen->payouts()->tab();
  ASSERT_TRUE(testsupport::pumpUntil([tab]() { return tab && !tab->state()->loading; }));
  testsupport::settle();
  ASSERT_FALSE(tab->state()->error.has_value());
  QWidget* card = tab->rowCard(2);
  ASSERT_TRUE(card);
  QWidget* check = card->findChild<QWidget*>(QStringLiteral("payCheck"));
  QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
  testsupport::settle();
  QWidget* form = app.overlays()->topContent();
  ASSERT_TRUE(form);
  auto* bkash = form->findChild<QPushButton*>(QStringLiteral("method-bkash"));
  QTest::mouseClick(bkash, Qt::LeftButton, {}, bkash->rect().center());
  testsupport::settle();
  auto* save = form->findChild<QPushButton*>(QStringLiteral("paySave"));
  QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
  // The card is looked up again on every poll, because the save's reply replaces the month and a
  // pointer kept from before might not survive it.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&tab]() { return tab && tab->rowCard(2) && tab->rowCard(2)->property("paid").toBool(); }));
  // The admin's screen is taken down before the writer signs in, so no ledger is left under the
  // new session.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();

  ASSERT_TRUE(s.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  const auto sales = testsupport::run(ApiService::getWriterSales());
  ASSERT_TRUE(sales && sales->success());
  // Index 10 is expected to hold December. The month is checked first, so a shift in the list
  // fails there rather than as a confusing paid or method mismatch.
  const Json december = json::at((*sales)["months"], qsizetype(10));
  EXPECT_EQ(asInt(json::at(december, "month")), 12);
  EXPECT_EQ(json::at(december, "paid"), Json(true));
  // The report gives the method as its display label, not as the key used in the form's button
  // name.
  EXPECT_EQ(asText(json::at(december, "method")), payU("বিকাশ"));
}
