/*
 * Drives the purchase-checking page with real mouse clicks while JSON built here stands for the
 * server's answers. A test sets its replies with serve(), shows the page with open() and waits
 * with loaded(); the helpers named open… run these three steps themselves, in that order, because
 * the replies must be in place before the page asks for its lists. The finders then read the page
 * through object names and dynamic properties, so a name changed in the screen gives a null widget
 * or an empty text here, not a compile error. They look in `page`, the screen opened last.
 */
#pragma once
// The verification centre's test fixture: the app on the fake service, purchase rows and list
// replies of our own, and finders for what the centre shows.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/kept_column.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/sales/admin_purchases_screen.h"
#include "screens/sales/purchase_cards.h"
#include "screens/sales/purchase_rows.h"
#include "screens/sales/tx_check_box.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"

namespace centretest {

using testsupport::jsonReply;

inline QString cu(const char* s) { return QString::fromUtf8(s); }

// The id is a Json so that a test can send it as a number or as text. A null status leaves the key
// out, which is not the same as sending one. The extra keys are copied last and win over the
// defaults: {{"price_paid", 0}} replaces the 120.
inline Json buy(Json id, const char* status, const char* txid, Json extra = Json::object()) {
  Json r = {{"id", id},
            {"txid", txid},
            {"story_title", "শেষ ট্রেনের যাত্রী"},
            {"buyer_name", "রুমা হক"},
            {"buyer_email", "ruma@example.com"},
            {"price_paid", 120},
            {"payment_method", "bkash"},
            {"created_bd", "2026-12-18 09:30:00"}};
  if (status) r["status"] = status;
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Extra keys replace whole top-level values and are not merged: passing section_pending with only
// "pd" drops the books and audio counts.
inline Json listReply(Json purchases, Json extra = Json::object()) {
  Json r = {{"success", true},
            {"purchases", purchases},
            {"deleted", Json::array()},
            {"section_pending", {{"books", 2}, {"pd", 1}, {"audio", 3}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

class CentreTest : public testsupport::AppPageTest {
 protected:
  AdminPurchasesScreen* open(int width = 760, int height = 1400) {
    page = showInApp(new AdminPurchasesScreen, width, height);
    return page;
  }
  // The three waits run in this order: the page stops loading, the replies are in, the layout
  // settles. The comma operator drops settle()'s result, so false means that one of the first two
  // waits ran out.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // One purchase to check and the dashboard's figures `dash`, shown on the dashboard view.
  void openDashboard(const Json& dash) {
    serve(listReply(Json::array({buy(1, "pending_review", "A1")}), {{"dash", dash}}));
    open(900, 1500);
    ASSERT_TRUE(loaded());
    auto* sw = qobject_cast<purchase_check::ViewSwitch*>(inList("viewSwitch"));
    ASSERT_TRUE(sw);
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->segmentRect(1).center());
    testsupport::settle();
  }
  // Serves the lists by section: books and pd from their own replies.
  void serve(Json books, Json pd = nullptr) {
    // The lists are captured by value because the handler outlives this call. Only a request whose
    // section is "pd" gets the pd list, and only if one was given; any other section gets the
    // books.
    fake.fallback([books, pd](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_all_purchases.php")) {
        const bool isPd = asText(json::at(r.jsonBody(), "section")) == QLatin1String("pd");
        return jsonReply(isPd && !pd.is_null() ? pd : books);
      }
      // Other endpoints succeed, so a test that only acts on a purchase needs no reply of its own
      // for it.
      return jsonReply(Json{{"success", true}, {"message", "হয়েছে"}});
    });
  }
  QList<Json> bodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint))) out << r.jsonBody();
    return out;
  }
  // A card without the purchaseId property reads as 0, so look for ids other than 0.
  QWidget* card(qint64 id) const {
    for (QWidget* c : page->cards())
      if (c->property("purchaseId").toLongLong() == id) return c;
    return nullptr;
  }
  QList<qint64> shownIds() const {
    QList<qint64> out;
    for (QWidget* c : page->cards()) out << c->property("purchaseId").toLongLong();
    return out;
  }
  // A null parent gives null, so text(card(7), "x") is simply empty when card 7 is not shown.
  template <typename T = QWidget>
  T* in(QWidget* w, const char* name) const {
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  QString text(QWidget* w, const char* name) const {
    auto* l = in<QLabel>(w, name);
    if (!l) return {};
    // A label that carries fullText answers with it, whatever it displays.
    const QVariant full = l->property("fullText");
    return full.isValid() ? full.toString() : l->text();
  }
  // Goes from the last match back and skips hidden ones, so a retired widget of the same name is
  // not taken for the current one.
  QWidget* inList(const char* name) const {
    const auto all = page->list()->content()->findChildren<QWidget*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(page->list()->content())) return *it;
    return nullptr;
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // The assertion ends this helper only; the calling test goes on after a null widget.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  void tapSection(int index) {
    auto* sw = qobject_cast<purchase_check::SectionSwitch*>(inList("sectionSwitch"));
    ASSERT_TRUE(sw);
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->segmentRect(index).center());
    testsupport::settle();
  }
  // Forty pending purchases KA101…KA140, shown in a 760×700 window under the chip that shows them all.
  void openFortyPendingUnderAll(Json& rows) {
    rows = Json::array();
    for (int i = 1; i <= 40; ++i)
      rows.push_back(buy(i, "pending_review", ("KA" + std::to_string(100 + i)).c_str()));
    serve(listReply(rows));
    open(760, 700);
    ASSERT_TRUE(loaded());
    click(chip("all"));
  }
  // Eighty pending purchases, every fourth id ZB…, the others KA…, shown in the default window (or
  // one as wide as asked).
  void openKaZb(int width = 760) {
    Json rows = Json::array();
    // Every fourth number is ZB: 4 gives ZB1004 and 5 gives KA1005, so there are 20 ZB ids and 60
    // KA ids.
    for (int i = 1; i <= 80; ++i)
      rows.push_back(buy(i, "pending_review", ((i % 4 ? "KA" : "ZB") + std::to_string(1000 + i)).c_str()));
    serve(listReply(rows));
    open(width);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(results());
  }
  // The suggestion rows the check box made so far, shown or waiting hidden.
  QList<QWidget*> madeRows() const {
    return page->txBox()->findChildren<QWidget*>(QStringLiteral("suggestionRow"));
  }
  // Whether the box made its rows, in a turn after it showed.
  bool rowsMadeAhead() const {
    return testsupport::waitRealTime(
        [this]() { return madeRows().size() == purchase_check::kMaxSuggestions; });
  }
  // The list's column of cards.
  KeptColumn* results() const { return page->findChild<KeptColumn*>(QStringLiteral("centreResults")); }
  // The chips share one object name and differ by their key property.
  QWidget* chip(const char* key) const {
    for (QWidget* w : page->list()->content()->findChildren<QWidget*>(QStringLiteral("filterChip")))
      if (w->property("key").toString() == QLatin1String(key) && w->isVisibleTo(page->list()->content()))
        return w;
    return nullptr;
  }

  testsupport::Isolation iso;
  QPointer<AdminPurchasesScreen> page;
};

}  // namespace centretest
