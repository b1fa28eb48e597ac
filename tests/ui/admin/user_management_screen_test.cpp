// The users and roles page driven like an admin against the fake service: tabs and their order, the
// per-tab search, flags, the summary card, tiles, the role sheet and the verify switch, failed loads,
// the pill strip following a swipe, closing mid-request, renders; then the sample service's road.
#include <algorithm>
#include <functional>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <string>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "fake_service/fake_service.h"
#include "screens/admin/user_management_screen.h"
#include "screens/admin/user_role_sheet.h"
#include "screens/admin/user_roles.h"
#include "screens/admin/user_tiles.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/review/rv_widgets.h"
#include "support/app_page_test.h"

namespace {

QString cu(const char* s) { return QString::fromUtf8(s); }

Json person(Json id, const char* name, const char* role, Json extra = Json::object()) {
  Json r = {{"id", id},
            {"name", name},
            {"email", "user" + textForm(id).toStdString() + "@mail.example"},
            {"role", role},
            {"is_verified", 0},
            {"is_active", 1},
            {"created_at", "2025-03-14 10:22:05"},
            {"profile_picture_url", ""}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

FakeResponse usersJson(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

Json listOf(Json users) { return Json{{"success", true}, {"users", std::move(users)}}; }

class UsersPageTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override { AppPageTest::SetUp(); }
  void TearDown() override {
    AppPageTest::TearDown();
    AnimDriver::setAnimationsDisabled(true);
  }
  // Serves the list for get_users.php and `change` for the two changes.
  void serve(Json users, Json change = Json{{"success", true}, {"message", "হয়েছে"}}) {
    served = std::move(users);
    fake.fallback([this, change](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_users.php"))
        return usersJson(served.is_object() ? served : listOf(served), listDelayMs);
      return usersJson(change);
    });
  }
  int listDelayMs = 0;  // how long the list's reply waits
  UserManagementScreen* open(int width = 760, int height = 1000) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new UserManagementScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  // Sixty readers served and the page open, the first tab scrolled to `offset` and its search
  // field focused; answers the readers.
  Json openSixtyReadersAt(int offset) {
    Json many = Json::array();
    for (int i = 1; i <= 60; ++i) many.push_back(person(i, "পাঠক", "reader"));
    serve(many);
    open();
    EXPECT_TRUE(loaded());
    page->tabList(0)->setOffset(offset);
    testsupport::settle();
    page->searchField(0)->field()->setFocus();
    return many;
  }
  // n readers served and the page open, loaded: odd ids' e-mails begin "kazi", even ids' "rina".
  bool openKaziAndRina(int n) {
    Json many = Json::array();
    for (int i = 1; i <= n; ++i)
      many.push_back(person(i, "পাঠক", "reader",
                            {{"email", (i % 2 ? "kazi" : "rina") + std::to_string(i) + "@mail.example"}}));
    serve(many);
    open();
    return loaded();
  }
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  void click(QWidget* w, QPointF at = QPointF(-1, -1)) {
    ASSERT_TRUE(w);
    const QPoint p = at.x() < 0 ? w->rect().center() : at.toPoint();
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    testsupport::settle();
  }
  void goToTab(int tab) {
    UserRolePills* pills = page->strip()->pills();
    click(pills, pills->pillRect(tab).center());
    ASSERT_TRUE(testsupport::pumpUntil([this, tab]() { return page->pager()->position() == tab; }));
    testsupport::settle();
  }
  template <typename T = QWidget>
  T* inTab(int tab, const char* name) const {
    ScrollList* list = page->tabList(tab);
    if (!list) return nullptr;
    const auto all = list->content()->findChildren<T*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(list->content())) return *it;
    return nullptr;
  }
  QString textIn(int tab, const char* name) const {
    auto* l = inTab<QLabel>(tab, name);
    return l ? l->text() : QString();
  }
  QList<qint64> shownIds(int tab) const {
    QList<qint64> out;
    for (UserTile* t : page->tiles(tab)) out << asInt(json::at(t->face()->row(), "id"));
    return out;
  }
  UserTile* tileOf(int tab, qint64 id) const {
    for (UserTile* t : page->tiles(tab))
      if (asInt(json::at(t->face()->row(), "id")) == id) return t;
    return nullptr;
  }
  void search(int tab, const QString& text) {
    RvSearchField* f = page->searchField(tab);
    ASSERT_TRUE(f);
    f->field()->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(f->field(), Qt::Key_Backspace);
    } else {
      testsupport::typeText(f->field(), text);
    }
    testsupport::settle();
  }
  QList<Json> bodies(const char* endpoint) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QString::fromLatin1(endpoint))) out << r.jsonBody();
    return out;
  }

  testsupport::Isolation iso;
  Json served;
  QPointer<UserManagementScreen> page;
};

// ---- rules ------------------------------------------------------------------------------------------

TEST(UserRoles, FlagsAreReadByTheirTextForm) {
  const struct {
    const char* name;
    Json value;
    bool present;
    bool on;        // is_verified read from it
    bool inactive;  // is_active read from it
  } cases[] = {
      {"absent", nullptr, false, false, false},
      {"null", nullptr, true, false, false},
      {"1", 1, true, true, false},
      {"\"1\"", "1", true, true, false},
      {"true", true, true, true, false},
      {"\"true\"", "true", true, true, false},
      {"0", 0, true, false, true},
      {"\"0\"", "0", true, false, true},
      {"false", false, true, false, true},
      {"\"false\"", "false", true, false, true},
      {"2", 2, true, false, true},
      {"\"yes\"", "yes", true, false, true},
  };
  for (const auto& c : cases) {
    Json row = {{"id", 1}};
    if (c.present) {
      row["is_active"] = c.value;
      row["is_verified"] = c.value;
    }
    EXPECT_EQ(users::isOn(json::at(row, "is_verified")), c.on) << c.name;
    EXPECT_EQ(users::isInactive(row), c.inactive) << c.name;
  }
}

TEST(UserRoles, SearchTabsWeightsAndPresentation) {
  // Tab order: the reviewer before the writer, unlike the role order.
  EXPECT_EQ(users::tabKeys(), (QStringList{"", "reader", "reviewer", "writer", "editor", "content_manager",
                                           "moderator", "social_media", "pd_curator", "sub_admin", "admin"}));
  EXPECT_EQ(users::roleTable().at(1).key, QStringLiteral("writer"));
  EXPECT_EQ(users::iconOf(QStringLiteral("editor")), cu("🧑\u200D💻"));
  const users::RoleInfo odd = users::roleInfo(QStringLiteral("moderator "));
  EXPECT_EQ(odd.label, QStringLiteral("moderator "));
  EXPECT_EQ(odd.emoji, cu("👤"));
  EXPECT_EQ(odd.colour, QColor::fromRgba(0xFF8C8AA6));

  const Json a = person(42, "রুমা হক", "reader", {{"email", "Ruma.Hoque@Mail.example"}});
  const Json b = person(142, "অনিক", "reader", {{"email", "anik@mail.example"}});
  const Json c = person("7", "Sumi 42 Das", "writer");
  const struct {
    const char* typed;
    QList<bool> hits;  // a, b, c
  } queries[] = {
      {"42", {true, false, true}},  // id 42 exactly, not 142; a name containing 42
      {"  RUMA.HOQUE ", {true, false, false}},
      {"7", {false, false, true}},  // the id given as text
      {"রুমা", {true, false, false}},
      {"mail.example", {true, true, true}},
  };
  for (const auto& q : queries) {
    const QString query = users::normalQuery(cu(q.typed));
    EXPECT_EQ((QList<bool>{users::matches(a, query), users::matches(b, query), users::matches(c, query)}),
              q.hits)
        << q.typed;
  }
  EXPECT_EQ(users::barWeight(1, 2000), 1);
  EXPECT_EQ(users::barWeight(1999, 2000), 1000);
  EXPECT_EQ(users::barWeight(2000, 2000), 1000);
  EXPECT_EQ(users::barWeight(3, 10), 300);  // exact quotients are not pushed up
  EXPECT_EQ(users::barWeight(1, 3), 334);
  EXPECT_EQ(users::barWeight(0, 0), 1);
  EXPECT_EQ(users::joinDate(Json{{"created_at", "2025-03-1"}}), std::nullopt);
  EXPECT_EQ(users::joinDate(Json{{"created_at", "2025-03-14"}}), QStringLiteral("2025-03-14"));
  EXPECT_EQ(users::idToSend(Json{{"id", "12"}}), 12);
  EXPECT_EQ(users::idToSend(Json{{"id", "x"}}), std::nullopt);
}

TEST(UserRoles, TheOnePassCountsAgreeWithEachTabsOwnCount) {
  QList<Json> all;
  for (int i = 0; i < 3; ++i) all << person(i + 1, "রিডার", "reader");
  all << person(10, "রাইটার", "writer") << person(11, "অ্যাডমিন", "admin") << person(12, "x", "moderator ")
      << person(13, "y", "", {{"role", 5}}) << Json{{"id", 14}, {"name", "z"}};
  const QHash<QString, int> counts = users::roleCounts(all);
  QStringList keys = users::tabKeys();
  keys << QStringLiteral("moderator ") << QStringLiteral("5") << QStringLiteral("nobody");
  for (const QString& key : keys) {
    if (!key.isEmpty()) {
      EXPECT_EQ(counts.value(key), users::countOf(all, key)) << key.toStdString();
    }
  }
  QStringList present;
  for (const auto& [role, n] : users::presentRoles(all)) present << role.key + u'=' + QString::number(n);
  EXPECT_EQ(present, (QStringList{"reader=3", "writer=1", "admin=1"}));
}

// ---- tabs, counts and search ---------------------------------------------------------------------------

TEST_F(UsersPageTest, TabsCountsAndARoleOutsideTheTable) {
  serve(Json::array({person(1, "রুমা হক", "reader"), person(2, "সুমন", "writer"), person(3, "আরিফ", "reviewer"),
                     person(4, "নাদিয়া", "moderator "), person(5, "তন্ময়", "reader")}));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(page->loadingView());
  const auto reqs = fake.requestsTo(QStringLiteral("get_users.php"));
  ASSERT_EQ(reqs.size(), 1);
  EXPECT_EQ(reqs[0].body, R"({"token":"tok"})");

  UserRolePills* pills = page->strip()->pills();
  QStringList labels, badges;
  for (int i = 0; i < users::kTabCount; ++i) {
    labels << pills->pillLabel(i);
    badges << pills->badgeText(i);
  }
  EXPECT_EQ(labels.mid(0, 4),
            (QStringList{cu("✦ সব"), cu("👤 রিডার"), cu("🔍 রিভিউয়ার"), cu("✍️ রাইটার")}));
  EXPECT_EQ(badges, (QStringList{cu("৫"), cu("২"), cu("১"), cu("১"), cu("০"), cu("০"), cu("০"), cu("০"),
                                 cu("০"), cu("০"), cu("০")}));
  // The odd role is on the all tab only, with its raw text.
  EXPECT_EQ(shownIds(0), (QList<qint64>{1, 2, 3, 4, 5}));
  UserTile* odd = tileOf(0, 4);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->face()->geometry().chipTexts.value(0), cu("👤 moderator "));
  EXPECT_EQ(textIn(0, "rolesSplit"), cu("৩টি রোলে ভাগ করা"));
  const int moderator = UserManagementScreen::tabOf(QStringLiteral("moderator"));
  EXPECT_TRUE(page->tiles(moderator).isEmpty());
  EXPECT_EQ(textIn(moderator, "emptyText"), cu("এই রোলে কেউ নেই"));
  EXPECT_EQ(textIn(moderator, "heroCount"), cu("০"));
  EXPECT_EQ(textIn(1, "countLine"), cu("মোট ২ জন রিডার"));
  EXPECT_EQ(textIn(1, "heroLabel"), cu("রিডার"));
  EXPECT_EQ(textIn(0, "countLine"), cu("মোট ৫ জন ইউজার"));
  QStringList chips;
  for (QWidget* c : page->tabList(0)->content()->findChildren<QWidget*>(QStringLiteral("roleChip")))
    chips << c->accessibleName();
  EXPECT_EQ(chips, (QStringList{cu("রিডার ২"), cu("রাইটার ১"), cu("রিভিউয়ার ১")}));
  // A chip takes the pages to its role's tab.
  click(page->tabList(0)->content()->findChildren<QWidget*>(QStringLiteral("roleChip")).value(1));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->pager()->position() == 3.0; }));
  EXPECT_EQ(pills->highlighted(), 3);
  EXPECT_EQ(shownIds(3), (QList<qint64>{2}));
}

TEST_F(UsersPageTest, SearchTextsArePerTabAndSurviveReloadsAndSwitches) {
  serve(Json::array({person(42, "রুমা হক", "reader", {{"email", "ruma@mail.example"}}),
                     person(142, "অনিক", "reader", {{"email", "anik@mail.example"}}),
                     person(7, "Sumi 42", "writer"), person(8, "তন্ময়", "writer")}));
  open();
  ASSERT_TRUE(loaded());
  search(0, QStringLiteral("  42 "));
  EXPECT_EQ(page->searchText(0), QStringLiteral("  42 "));
  EXPECT_EQ(shownIds(0), (QList<qint64>{42, 7}));
  EXPECT_EQ(textIn(0, "countLine"), cu("২ জন পাওয়া গেছে (মোট ৪ জনের মধ্যে)"));
  EXPECT_TRUE(page->searchField(0)->clearButton()->isVisible());
  search(0, QStringLiteral("RUMA@"));
  EXPECT_EQ(shownIds(0), (QList<qint64>{42}));
  search(0, QStringLiteral("zzz"));
  EXPECT_EQ(textIn(0, "emptyText"), cu("কাউকে পাওয়া যায়নি"));

  goToTab(3);  // writers: their own, empty search
  EXPECT_EQ(page->searchText(3), QString());
  EXPECT_EQ(shownIds(3), (QList<qint64>{7, 8}));
  EXPECT_EQ(page->searchField(3)->field()->placeholderText(), cu("রাইটার খুঁজুন (নাম, ইমেইল বা আইডি)…"));
  search(3, cu("তন্ময়"));
  EXPECT_EQ(shownIds(3), (QList<qint64>{8}));

  // A reload keeps both texts and the tab.
  click(page->refreshButton());
  ASSERT_TRUE(loaded());
  EXPECT_EQ(fake.count(QStringLiteral("get_users.php")), 2);
  EXPECT_EQ(page->pager()->currentIndex(), 3);
  EXPECT_EQ(page->searchField(3)->field()->text(), cu("তন্ময়"));
  EXPECT_EQ(shownIds(3), (QList<qint64>{8}));
  EXPECT_EQ(page->searchField(0)->field()->text(), QStringLiteral("zzz"));
  EXPECT_EQ(page->searchField(0)->field()->placeholderText(), cu("নাম, ইমেইল বা আইডি দিয়ে খুঁজুন…"));
  // The clear button empties the field and shows every writer.
  click(page->searchField(3)->clearButton());
  EXPECT_EQ(page->searchText(3), QString());
  EXPECT_EQ(shownIds(3), (QList<qint64>{7, 8}));
  EXPECT_FALSE(page->searchField(3)->clearButton()->isVisible());
}

TEST_F(UsersPageTest, TheTotalCardOfTwoThousandAccounts) {
  Json many = Json::array();
  for (int i = 1; i <= 2000; ++i) many.push_back(person(i, "পাঠক", i == 777 ? "pd_curator" : "reader"));
  serve(many);
  open();
  ASSERT_TRUE(loaded());
  auto* bar = inTab<UserRoleBar>(0, "roleBar");
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->segments().size(), 2);
  EXPECT_EQ(bar->segments()[0].weight, 1000);  // ceil(1999 × 1000 / 2000)
  EXPECT_EQ(bar->segments()[1].weight, 1);     // ceil(0.5)
  EXPECT_EQ(bar->segments()[1].colour, QColor::fromRgba(0xFFC9A26B));
  EXPECT_EQ(textIn(0, "rolesSplit"), cu("২টি রোলে ভাগ করা"));
  auto* total = inTab<LuxCountUp>(0, "totalCount");
  ASSERT_TRUE(total);
  EXPECT_EQ(total->value(), 2000);
  EXPECT_EQ(total->text(), cu("২,০০০"));
  // Only the tiles near the view are made.
  constexpr int kRows = 4;  // after the card, the gap, the search field and the count line
  EXPECT_EQ(page->tabList(0)->count(kRows), 2000);
  EXPECT_LT(page->tabList(0)->madeCount(kRows), 40);
  page->tabList(0)->setOffset(page->tabList(0)->contentHeight() / 2);
  testsupport::settle();
  EXPECT_LT(page->tabList(0)->madeCount(kRows), 80);
  EXPECT_FALSE(page->tiles(0).isEmpty());
}

TEST_F(UsersPageTest, TheTotalCountsUpOverElevenHundredMilliseconds) {
  AnimDriver::setAnimationsDisabled(false);
  serve(Json::array({person(1, "ক", "reader"), person(2, "খ", "reader"), person(3, "গ", "writer")}));
  open();
  ASSERT_TRUE(loaded());
  auto* total = inTab<LuxCountUp>(0, "totalCount");
  ASSERT_TRUE(total);
  Clock::advance(0);
  const qint64 early = total->shown();
  ASSERT_TRUE(testsupport::pumpUntil([total]() { return total->shown() == 3; }, 5'000));
  EXPECT_LT(early, 3);
  EXPECT_EQ(total->text(), cu("৩"));
}

// ---- tiles ------------------------------------------------------------------------------------------

TEST_F(UsersPageTest, TilesShowFlagsChipsAndCopyTheId) {
  serve(Json::array({
      person(1, "রুমা হক", "reader", {{"created_at", "2025-03-1"}, {"is_active", "0"}}),
      person(2, "সুমন চৌধুরী", "writer", {{"created_at", "2025-03-14"}, {"is_verified", "true"}}),
      person(3, "আরিফ", "writer", {{"is_active", nullptr}}),
      person(4, "নাদিয়া", "editor", {{"is_verified", true}}),
  }));
  open();
  ASSERT_TRUE(loaded());
  const UserTileGeometry one = tileOf(0, 1)->face()->geometry();
  EXPECT_EQ(one.chipTexts, (QStringList{cu("👤 রিডার"), cu("আইডি ১")}));  // 9 characters: no join chip
  EXPECT_FALSE(one.inactive.isEmpty());
  EXPECT_TRUE(tileOf(0, 1)->face()->isDimmed());
  const UserTileGeometry two = tileOf(0, 2)->face()->geometry();
  EXPECT_EQ(two.chipTexts.value(2), cu("যোগ: ২০২৫-০৩-১৪"));
  EXPECT_FALSE(two.verified.isEmpty());
  EXPECT_TRUE(two.inactive.isEmpty());
  EXPECT_FALSE(tileOf(0, 3)->face()->isDimmed());
  EXPECT_EQ(tileOf(0, 3)->face()->geometry().chipTexts.value(2), cu("যোগ: ২০২৫-০৩-১৪"));
  // The verify switch only on writers, showing the stored state.
  EXPECT_FALSE(tileOf(0, 1)->face()->verifyButton());
  EXPECT_FALSE(tileOf(0, 4)->face()->verifyButton());
  UserVerifyButton* on = tileOf(0, 2)->face()->verifyButton();
  UserVerifyButton* off = tileOf(0, 3)->face()->verifyButton();
  ASSERT_TRUE(on && off);
  EXPECT_TRUE(on->showsVerified());
  EXPECT_EQ(on->toolTip(), cu("ভেরিফিকেশন সরান"));
  EXPECT_FALSE(off->showsVerified());
  EXPECT_EQ(off->toolTip(), cu("ভেরিফাই করুন"));
  // The dimmed avatar is drawn at half strength: its colour lies between the role's and the card's.
  // The id chip copies and tells for one second; the tile stays as it was.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  UserTileFace* face = tileOf(0, 2)->face();
  click(face, face->idChipRect().center());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2"));
  EXPECT_EQ(snack(), cu("আইডি ২ কপি হয়েছে"));
  EXPECT_EQ(app->messenger()->currentDuration(), 1000);
  EXPECT_EQ(app->overlays()->count(), 0);  // no sheet from a copy

  // Verify sends the opposite of what the tile shows, the reply's message shows, the list reloads.
  click(on);
  ASSERT_TRUE(loaded());
  click(tileOf(0, 3)->face()->verifyButton());
  ASSERT_TRUE(loaded());
  const QList<Json> sent = bodies("toggle_verified.php");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(json::dump(sent[0]), R"({"token":"tok","user_id":2,"is_verified":false})");
  EXPECT_EQ(json::dump(sent[1]), R"({"token":"tok","user_id":3,"is_verified":true})");
  EXPECT_EQ(fake.count(QStringLiteral("get_users.php")), 3);
  EXPECT_EQ(snack(), cu("হয়েছে"));
}

// The search reads each row's texts once after a fill: keys find rows by what the last load brought,
// on the all tab and on a role tab, also after a reload that changed a name or an e-mail in place.
TEST_F(UsersPageTest, KeysFindRowsByTheTextsTheLastLoadBrought) {
  Json rows = Json::array({
      person(1, "Rina Akter", "reader", {{"email", "KAZI.one@mail.example"}}),
      person(2, "রুমা হক", "writer", {{"email", "ruma@mail.example"}}),
      person(12, "Kazi Nazrul", "writer", {{"email", "nazrul@mail.example"}}),
      person(21, "সুমন", "reader", {{"email", "suman@mail.example"}}),
  });
  serve(rows);
  open();
  ASSERT_TRUE(loaded());
  const int writers = UserManagementScreen::tabOf(QStringLiteral("writer"));
  const struct {
    const char* typed;
    int tab;
    QList<qint64> before;
    QList<qint64> after;  // once row 1's e-mail and row 12's name changed
  } cases[] = {
      {"kazi", 0, {1, 12}, {1}},
      {"KAZI", 0, {1, 12}, {1}},
      {"2", 0, {2}, {2}},  // an id matches whole: 12 and 21 hold a 2 but are other ids
      {"রুমা", 0, {2}, {2}},
      {"kazi", writers, {12}, {}},
      {"nazrul", writers, {12}, {12}},
      {"hasan", 0, {}, {12}},
  };
  for (const bool reloaded : {false, true}) {
    if (reloaded) {
      // The same people in the same order: the tiles are refilled in place.
      rows[0]["email"] = "kazi.one@mail.example";
      rows[2]["name"] = "Hasan";
      served = rows;
      click(page->refreshButton());
      ASSERT_TRUE(loaded());
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " on tab " + std::to_string(c.tab) + (reloaded ? " reloaded" : ""));
      if (page->pager()->currentIndex() != c.tab) goToTab(c.tab);
      search(c.tab, cu(c.typed));
      EXPECT_EQ(shownIds(c.tab), reloaded ? c.after : c.before);
      search(c.tab, QString());
    }
  }
}

// A tile lays itself out once per width: a narrower window gives every tile the layout of its new
// width (the name elided shorter, the chips on two lines) and the height the list gave it.
TEST_F(UsersPageTest, ATileLaysItselfOutAgainWhenItsWidthChanges) {
  serve(Json::array({person(1, "তানজিলা আহমেদ চৌধুরী মাহমুদা সুলতানা রহমান খানম", "content_manager",
                            {{"email", "a.very.long.address.for.a.narrow.tile@mail.example"}})}));
  open(960, 900);
  ASSERT_TRUE(loaded());
  UserTile* tile = tileOf(0, 1);
  ASSERT_TRUE(tile);
  UserTileFace* face = tile->face();
  const UserTileGeometry wide = face->geometry();
  app->resize(380, 900);
  testsupport::settle();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return face->width() < 380; }));
  testsupport::settle();
  const UserTileGeometry narrow = face->geometry();
  const UserTileGeometry fresh = UserTileFace::geometryFor(face->row(), face->width());
  EXPECT_NE(narrow.nameShown, wide.nameShown);
  EXPECT_EQ(narrow.nameShown, fresh.nameShown);
  EXPECT_EQ(narrow.emailShown, fresh.emailShown);
  EXPECT_EQ(narrow.chips, fresh.chips);
  EXPECT_GT(narrow.height, wide.height);
  EXPECT_EQ(face->height(), int(fresh.height));
  EXPECT_EQ(face->heightForWidth(face->width()), int(fresh.height));
  EXPECT_EQ(face->idChipRect(), fresh.chips.value(fresh.idChip));
}

TEST_F(UsersPageTest, NamesStayPlainTextAndOnlyWebPicturesAreFetched) {
  EXPECT_EQ(userPictureUrl(Json{{"profile_picture_url", " https://img.example/a.png "}}),
            QStringLiteral("https://img.example/a.png"));
  EXPECT_EQ(userPictureUrl(Json{{"profile_picture_url", "file:///etc/passwd"}}), QString());
  EXPECT_EQ(userPictureUrl(Json{{"profile_picture_url", "uploads/a.png"}}), QString());
  EXPECT_EQ(userPictureWidth(46), 138);
  EXPECT_EQ(userPictureWidth(52.5), 158);
  serve(Json::array({person(1, "<b>রুমা</b>", "reader")}));
  open();
  ASSERT_TRUE(loaded());
  click(tileOf(0, 1));
  auto* sheet = qobject_cast<UserRoleSheet*>(app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  auto* name = sheet->findChild<QLabel*>(QStringLiteral("sheetName"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(name->text(), cu("<b>রুমা</b>"));
  EXPECT_EQ(tileOf(0, 1)->face()->geometry().nameShown, cu("<b>রুমা</b>"));
}

// ---- role sheet ---------------------------------------------------------------------------------------

TEST_F(UsersPageTest, TheRoleSheetMarksTheCurrentRoleAndSendsAnyChoice) {
  serve(Json::array({person(5, "সুমন", "writer"), person(6, "রুমা", "reader")}));
  open(1100, 900);
  ASSERT_TRUE(loaded());
  click(tileOf(0, 5));
  auto* sheet = qobject_cast<UserRoleSheet*>(app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  EXPECT_LE(sheet->width(), 560);
  EXPECT_LE(sheet->height(), int(app->overlays()->height() * 0.88));
  EXPECT_EQ(sheet->property("barrierColor").value<QColor>(), QColor::fromRgba(0x8C000000));
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetId"))->text(), cu("আইডি: ৫"));
  QStringList keys, current;
  for (UserRoleOption* o : sheet->options()) {
    keys << o->key();
    if (o->isCurrent()) current << o->key();
  }
  EXPECT_EQ(keys, (QStringList{"reader", "writer", "reviewer", "editor", "content_manager", "moderator",
                               "social_media", "pd_curator", "sub_admin", "admin"}));
  EXPECT_EQ(current, QStringList{QStringLiteral("writer")});
  // The current role still sends, at once; success reloads.
  click(sheet->option(QStringLiteral("writer")));
  EXPECT_EQ(app->overlays()->count(), 0);
  ASSERT_TRUE(loaded());
  ASSERT_EQ(bodies("update_user_role.php").size(), 1);
  EXPECT_EQ(json::dump(bodies("update_user_role.php")[0]),
            R"({"token":"tok","user_id":5,"new_role":"writer"})");
  EXPECT_EQ(snack(), cu("হয়েছে"));
  EXPECT_EQ(fake.count(QStringLiteral("get_users.php")), 2);

  // A tap outside closes without a change.
  click(tileOf(0, 6));
  ASSERT_EQ(app->overlays()->count(), 1);
  QTest::mouseClick(app->overlays()->topContent()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  testsupport::settle();
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_EQ(bodies("update_user_role.php").size(), 1);
}

TEST_F(UsersPageTest, RefusedChangesShowTheirMessageAndReloadNothing) {
  const struct {
    const char* name;
    Json reply;
    const char* snack;
    int loads;  // get_users.php afterwards
  } cases[] = {
      {"refused", Json{{"success", false}, {"message", "অনুমতি নেই"}}, "অনুমতি নেই", 1},
      {"success as text", Json{{"success", "true"}, {"message", "ঠিক আছে"}}, "ঠিক আছে", 1},
      {"no message", Json{{"success", true}}, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    serve(Json::array({person(6, "রুমা", "reader")}), c.reply);
    open();
    ASSERT_TRUE(loaded());
    app->messenger()->hideCurrent();
    click(tileOf(0, 6));
    auto* sheet = qobject_cast<UserRoleSheet*>(app->overlays()->topContent());
    ASSERT_TRUE(sheet);
    click(sheet->option(QStringLiteral("reviewer")));
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("update_user_role.php")) == 1; }));
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(app->messenger()->isShowing());
    EXPECT_EQ(snack(), cu(c.snack));
    EXPECT_EQ(fake.count(QStringLiteral("get_users.php")), c.loads);
    EXPECT_EQ(users::roleOfRow(tileOf(0, 6)->face()->row()), QStringLiteral("reader"));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
    app.reset();
  }
}

// ---- loads --------------------------------------------------------------------------------------------

TEST_F(UsersPageTest, AFailedLoadKeepsTheListAndSaysWhy) {
  serve(Json::array({person(1, "রুমা", "reader")}));
  open();
  ASSERT_TRUE(loaded());
  const struct {
    const char* name;
    Json reply;
    const char* snack;
  } cases[] = {
      {"with message", Json{{"success", false}, {"message", "অনুমতি নেই"}}, "অনুমতি নেই"},
      {"without message", Json{{"success", 1}, {"users", Json::array()}}, "ইউজার তালিকা আনা যায়নি।"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    served = c.reply;
    app->messenger()->hideCurrent();
    page->_loadUsers();
    EXPECT_TRUE(page->loadingView());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(snack(), cu(c.snack));
    EXPECT_EQ(shownIds(0), (QList<qint64>{1}));
  }
  // Unreachable: the offline message.
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(testsupport::closedPort()));
  page->_loadUsers();
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(snack().startsWith(cu("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")));
  EXPECT_EQ(shownIds(0), (QList<qint64>{1}));
}

TEST_F(UsersPageTest, AFirstFailedLoadShowsEmptyTabs) {
  serve(Json{{"success", false}});
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(snack(), cu("ইউজার তালিকা আনা যায়নি।"));
  EXPECT_EQ(textIn(0, "emptyText"), cu("এই রোলে কেউ নেই"));
  EXPECT_EQ(textIn(0, "rolesSplit"), cu("০টি রোলে ভাগ করা"));
  EXPECT_EQ(inTab<LuxCountUp>(0, "totalCount")->text(), cu("০"));
  EXPECT_TRUE(inTab<UserRoleBar>(0, "roleBar")->segments().isEmpty());
  EXPECT_FALSE(inTab<QWidget>(0, "roleChip"));
  for (int i = 0; i < users::kTabCount; ++i) EXPECT_EQ(page->strip()->pills()->badgeText(i), cu("০"));
}

TEST_F(UsersPageTest, TheLoadingViewHoldsTheSkeletons) {
  fake.on(QStringLiteral("get_users.php"), usersJson(listOf(Json::array()), 300));
  open();
  ScrollList* view = page->loadingView();
  ASSERT_TRUE(view);
  QList<int> heights;
  for (QWidget* s : view->content()->findChildren<QWidget*>(QStringLiteral("skeleton")))
    heights << s->height();
  EXPECT_EQ(heights, (QList<int>{150, 84, 84, 84, 84, 84}));
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(page->loadingView());
}

TEST_F(UsersPageTest, ClosingMidLoadTouchesNothing) {
  fake.on(QStringLiteral("get_users.php"), usersJson(listOf(Json::array({person(1, "রুমা", "reader")})), 300));
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_users.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(UsersPageTest, ClosingDuringARoleChangeShowsNothing) {
  serve(Json::array({person(6, "রুমা", "reader")}));
  open();
  ASSERT_TRUE(loaded());
  fake.on(QStringLiteral("update_user_role.php"),
          usersJson(Json{{"success", true}, {"message", "হয়েছে"}}, 300));
  page->_changeRole(tileOf(0, 6)->face()->row(), QStringLiteral("editor"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("update_user_role.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_EQ(fake.count(QStringLiteral("get_users.php")), 1);
}

// ---- pager and strip -----------------------------------------------------------------------------------

// Three hundred users: a key lets tiles in or leaves them out without making again or deleting the
// tiles made; a reload keeps the typed search, its focus and the place.
TEST_F(UsersPageTest, KeysKeepTheTilesMadeAndAReloadKeepsTheSearchAndThePlace) {
  ASSERT_TRUE(openKaziAndRina(300));
  ScrollList* list = page->tabList(0);
  list->setOffset(600);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 600);
  QHash<qint64, QPointer<UserTile>> made;
  for (UserTile* t : page->tiles(0)) made.insert(asInt(json::at(t->face()->row(), "id")), t);
  ASSERT_FALSE(made.isEmpty());
  const auto sameTiles = [&]() {
    for (UserTile* t : page->tiles(0)) {
      const qint64 id = asInt(json::at(t->face()->row(), "id"));
      if (made.contains(id)) {
        EXPECT_EQ(t, made.value(id).data()) << id;
      }
    }
    for (auto it = made.cbegin(); it != made.cend(); ++it) EXPECT_TRUE(it.value()) << it.key();
  };

  QLineEdit* field = page->searchField(0)->field();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("kazi"));
  testsupport::settle();
  ASSERT_FALSE(shownIds(0).isEmpty());
  for (const qint64 id : shownIds(0)) EXPECT_EQ(id % 2, 1) << id;
  EXPECT_EQ(textIn(0, "countLine"), cu("১৫০ জন পাওয়া গেছে (মোট ৩০০ জনের মধ্যে)"));
  EXPECT_TRUE(field->hasFocus());
  sameTiles();
  for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(textIn(0, "countLine"), cu("মোট ৩০০ জন ইউজার"));
  EXPECT_EQ(list->offset(), 600);
  ASSERT_FALSE(shownIds(0).isEmpty());
  EXPECT_TRUE(made.contains(shownIds(0).first()));
  sameTiles();
  // Nothing found: the empty card; then the rows again, in their order.
  QTest::keyClicks(field, QStringLiteral("zzz"));
  testsupport::settle();
  EXPECT_TRUE(page->tiles(0).isEmpty());
  EXPECT_EQ(textIn(0, "emptyText"), cu("কাউকে পাওয়া যায়নি"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QStringLiteral("kazi"));
  testsupport::settle();

  // A reload: the search, its focus and the place hold.
  list->setOffset(900);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 900);
  ASSERT_TRUE(testsupport::run(page->_loadUsers()));
  testsupport::settle();
  EXPECT_EQ(field, page->searchField(0)->field());
  EXPECT_EQ(field->text(), QStringLiteral("kazi"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(list->offset(), 900);
  ASSERT_FALSE(shownIds(0).isEmpty());
  for (const qint64 id : shownIds(0)) EXPECT_EQ(id % 2, 1) << id;
}

// A key that finds nothing again keeps the empty card on show (no new card per key); the pills
// are measured for their counts once and measured again when the counts change.
TEST_F(UsersPageTest, AKeyThatStillFindsNothingKeepsItsEmptyCardAndThePillsFollowTheirCounts) {
  Json many = Json::array();
  for (int i = 1; i <= 40; ++i) many.push_back(person(i, "পাঠক", "reader"));
  serve(many);
  open();
  ASSERT_TRUE(loaded());
  QLineEdit* field = page->searchField(0)->field();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("zz"));
  testsupport::settle();
  QPointer<QLabel> empty = inTab<QLabel>(0, "emptyText");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), cu("কাউকে পাওয়া যায়নি"));
  QTest::keyClick(field, Qt::Key_Z);
  testsupport::settle();
  EXPECT_EQ(inTab<QLabel>(0, "emptyText"), empty.data());
  EXPECT_TRUE(page->tiles(0).isEmpty());
  for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_FALSE(inTab<QLabel>(0, "emptyText"));
  EXPECT_FALSE(page->tiles(0).isEmpty());
  EXPECT_TRUE(field->hasFocus());
  QTest::keyClick(field, Qt::Key_Z);
  testsupport::settle();
  EXPECT_TRUE(inTab<QLabel>(0, "emptyText"));

  UserRolePills* pills = page->strip()->pills();
  const QRectF all = pills->pillRect(0), next = pills->pillRect(1);
  serve(Json::array({person(1, "পাঠক", "reader")}));
  ASSERT_TRUE(testsupport::run(page->_loadUsers()));
  testsupport::settle();
  EXPECT_LT(pills->pillRect(0).width(), all.width());
  EXPECT_LT(pills->pillRect(1).left(), next.left());
  EXPECT_EQ(pills->pillRect(1).left(), pills->pillRect(0).right() + UserRolePills::kGap);
}

// A reload gives the rows that came back unchanged the tiles they had, in the person's place and
// with the focus kept; the row that changed (a role changed, say) gets a tile of its new row.
TEST_F(UsersPageTest, AReloadKeepsTheTilesOfRowsThatCameBackUnchanged) {
  Json many = openSixtyReadersAt(900);
  ScrollList* list = page->tabList(0);
  const int place = list->offset();
  QLineEdit* field = page->searchField(0)->field();
  // The tiles the viewport shows, by id, in their order.
  const auto onScreen = [this, list]() {
    QList<QPair<qint64, UserTile*>> out;
    for (UserTile* t : page->tiles(0)) {
      const QRect r(t->mapTo(list->viewport(), QPoint()), t->size());
      if (r.intersects(list->viewport()->rect()))
        out << qMakePair(asInt(json::at(t->face()->row(), "id")), t);
    }
    return out;
  };
  QHash<qint64, QPointer<UserTile>> before;
  QList<qint64> shownBefore;
  for (const auto& [id, t] : onScreen()) {
    before.insert(id, t);
    shownBefore << id;
  }
  ASSERT_GE(before.size(), 3);
  const qint64 changed = shownBefore[1];
  many[size_t(changed - 1)]["role"] = "writer";
  served = many;
  ASSERT_TRUE(testsupport::run(page->_loadUsers()));
  testsupport::settleAndReap();
  EXPECT_EQ(list->offset(), place);
  EXPECT_TRUE(field->hasFocus());
  QList<qint64> shownAfter;
  for (const auto& [id, t] : onScreen()) shownAfter << id;
  EXPECT_EQ(shownAfter, shownBefore);
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    SCOPED_TRACE(it.key());
    UserTile* now = tileOf(0, it.key());
    ASSERT_TRUE(now);
    EXPECT_EQ(now == it.value().data(), it.key() != changed);
  }
  EXPECT_EQ(asText(json::at(tileOf(0, changed)->face()->row(), "role")), QStringLiteral("writer"));
  // The old tile of the changed row went.
  EXPECT_FALSE(before.value(changed));
}

// A reload over the tab shown: the loading view stands over the tabs while it runs, and the reply
// makes only what changed. A changed name is a new tile, while the other tiles on show, the card (its
// figures the same) and the search field stay; a changed role is a new card in the old one's place
// over the same tiles. The place and the focus hold.
TEST_F(UsersPageTest, AReloadMakesOnlyWhatChangedUnderItsLoadingView) {
  Json many = openSixtyReadersAt(60);
  ScrollList* list = page->tabList(0);
  const int place = list->offset();
  ASSERT_GT(place, 0);
  QLineEdit* field = page->searchField(0)->field();
  const auto onScreen = [this, list]() {
    QList<UserTile*> out;
    for (UserTile* t : page->tiles(0))
      if (QRect(t->mapTo(list->viewport(), QPoint()), t->size()).intersects(list->viewport()->rect()))
        out << t;
    return out;
  };
  const struct {
    const char* name;
    const char* key;
    Json value;
    bool newCard;
    const char* split;
  } cases[] = {
      {"a name", "name", "নতুন নাম", false, "১টি রোলে ভাগ করা"},
      {"a role", "role", "writer", true, "২টি রোলে ভাগ করা"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<UserTile*> shown = onScreen();
    ASSERT_GE(shown.size(), 3);
    const qint64 changed = asInt(json::at(shown[1]->face()->row(), "id"));
    const QPointer<QWidget> card = inTab(0, "totalCard");
    ASSERT_TRUE(card);
    QList<QPointer<UserTile>> kept;
    for (UserTile* t : shown)
      if (t != shown[1]) kept << t;
    many[size_t(changed - 1)][c.key] = c.value;
    served = many;
    listDelayMs = 300;
    const int loads = fake.count(QStringLiteral("get_users.php"));
    click(page->refreshButton());
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("get_users.php")) == loads + 1; }));
    // While the reply is awaited the tab pages give way to the loading view.
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(page->loadingView());
    ASSERT_TRUE(loaded());
    testsupport::settleAndReap();
    listDelayMs = 0;
    EXPECT_EQ(list->offset(), place);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(page->searchField(0)->field(), field);
    EXPECT_EQ(bool(card), !c.newCard);
    EXPECT_EQ(inTab(0, "totalCard") == card.data(), !c.newCard);
    EXPECT_EQ(textIn(0, "rolesSplit"), cu(c.split));
    for (const QPointer<UserTile>& t : kept) EXPECT_TRUE(t && t->isVisible());
    UserTile* now = tileOf(0, changed);
    ASSERT_TRUE(now);
    EXPECT_FALSE(kept.contains(now));
    EXPECT_EQ(json::at(now->face()->row(), c.key), c.value);
  }
}

// What the window paints frame by frame: which frame each widget watched was painted in, the first
// frame once `ready` holds, and the window as that frame left it.
class UsersFrames : public QObject {
 public:
  UsersFrames(QWidget* window, std::function<bool()> ready) : window_(window), ready_(std::move(ready)) {
    window->installEventFilter(this);
  }
  void watch(QWidget* w) { w->installEventFilter(this); }
  int frame = 0;
  int first = -1;
  QHash<QObject*, QList<int>> paintedIn;
  QImage firstLeft;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::UpdateRequest) {
      if (first >= 0 && frame == first && firstLeft.isNull())
        firstLeft =
            window_->screen()->grabWindow(window_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      ++frame;
      if (first < 0 && ready_()) first = frame;
    } else if (o != window_ && e->type() == QEvent::Paint) {
      paintedIn[o] << frame;
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<bool()> ready_;
};

// The tiles of `shown` are shown in `frames.first` as in `before`, none of their faces drawn in it;
// each face is drawn in a later frame, a few a frame.
void expectShownFromTheirPictures(UsersFrames& frames, const QList<UserTile*>& shown, const QImage& before,
                                  const std::function<QRect(UserTile*)>& areaOf) {
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    for (UserTile* t : shown)
      if (frames.paintedIn.value(t->face()).isEmpty()) return false;
    return true;
  }));
  ASSERT_GE(frames.first, 0);
  QHash<int, int> facesInFrame;
  for (UserTile* t : shown)
    for (const int f : frames.paintedIn.value(t->face())) {
      EXPECT_NE(f, frames.first) << asInt(json::at(t->face()->row(), "id"));
      ++facesInFrame[f];
    }
  // Spread over frames (the test's pump may run two turns a frame).
  for (auto it = facesInFrame.cbegin(); it != facesInFrame.cend(); ++it) EXPECT_LE(it.value(), 2) << it.key();
  ASSERT_FALSE(frames.firstLeft.isNull());
  for (UserTile* t : shown)
    EXPECT_EQ(testsupport::pixelsApart(frames.firstLeft.copy(areaOf(t)), before.copy(areaOf(t)), 2), 0)
        << asInt(json::at(t->face()->row(), "id"));
}

// A reload through the refresh button: the tiles that come back unchanged from under the loading view
// are shown from the pictures they had. The frame that shows them draws no face and shows them as they
// were; between frames after it each face is drawn once more, a few a frame (so that Qt shares the
// pictures again and sees what changes in a tile from then on).
TEST_F(UsersPageTest, TilesBackFromTheLoadingViewShowTheirPicturesAndAreDrawnAgainBetweenFrames) {
  openSixtyReadersAt(60);
  ScrollList* list = page->tabList(0);
  const QRect view(list->viewport()->mapTo(app.get(), QPoint()), list->viewport()->size());
  QList<UserTile*> shown;
  for (UserTile* t : page->tiles(0))
    if (QRect(t->mapTo(app.get(), QPoint()), t->size()).intersects(view)) shown << t;
  ASSERT_GE(shown.size(), 3);
  const auto areaOf = [&](UserTile* t) { return QRect(t->mapTo(app.get(), QPoint()), t->size()) & view; };
  const auto windowImage = [this]() {
    return app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = windowImage();
  bool clicked = false;
  UsersFrames frames(app.get(), [&]() { return clicked && !page->isLoading(); });
  for (UserTile* t : shown) frames.watch(t->face());

  listDelayMs = 300;
  click(page->refreshButton());
  clicked = true;
  ASSERT_TRUE(page->loadingView());
  ASSERT_TRUE(loaded());
  listDelayMs = 0;
  for (UserTile* t : shown) EXPECT_EQ(page->tiles(0).count(t), 1);  // the same tiles
  expectShownFromTheirPictures(frames, shown, before, areaOf);
}

// A search that leaves rows out and lets them in again: the tiles come back from their pictures too.
TEST_F(UsersPageTest, RowsASearchLetsInAgainComeBackFromTheirPictures) {
  ASSERT_TRUE(openKaziAndRina(60));
  ScrollList* list = page->tabList(0);
  const QRect view(list->viewport()->mapTo(app.get(), QPoint()), list->viewport()->size());
  QList<UserTile*> left;  // in view, and left out by the search
  for (UserTile* t : page->tiles(0))
    if (QRect(t->mapTo(app.get(), QPoint()), t->size()).intersects(view) &&
        asInt(json::at(t->face()->row(), "id")) % 2 == 0)
      left << t;
  ASSERT_GE(left.size(), 2);
  const auto areaOf = [&](UserTile* t) { return QRect(t->mapTo(app.get(), QPoint()), t->size()) & view; };
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    for (UserTile* t : left)
      if (!static_cast<KeptPictureEffect*>(t->graphicsEffect())->hasPicture()) return false;
    return true;
  }));
  const QImage before =
      app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  QLineEdit* field = page->searchField(0)->field();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_K);
  testsupport::settle();
  for (UserTile* t : left) ASSERT_FALSE(t->isVisible());
  UsersFrames frames(app.get(), []() { return true; });
  for (UserTile* t : left) frames.watch(t->face());
  QTest::keyClick(field, Qt::Key_Backspace);
  for (UserTile* t : left) EXPECT_TRUE(t->isVisible());
  expectShownFromTheirPictures(frames, left, before, areaOf);
}

TEST_F(UsersPageTest, AReloadShowsTheNewRowsOnTheTabShownAndOnEachTabWhenItComes) {
  serve(Json::array({person(1, "রুমা", "reader"), person(2, "তন্ময়", "writer"), person(3, "সুমি", "writer")}));
  open();
  ASSERT_TRUE(loaded());
  goToTab(3);
  ASSERT_EQ(shownIds(3), (QList<qint64>{2, 3}));
  search(0, QStringLiteral("রু"));
  // The writers change while the person looks at their tab: the reply refills it at once, and every
  // other tab shows the new rows too when it comes into view, with its own search.
  served = Json::array({person(1, "রুমা", "reader"), person(4, "রুবি", "reader"), person(3, "সুমি", "writer"),
                        person(5, "নীলা", "writer"), person(6, "রুদ্র", "admin")});
  click(page->refreshButton());
  ASSERT_TRUE(loaded());
  EXPECT_EQ(shownIds(3), (QList<qint64>{3, 5}));
  EXPECT_EQ(textIn(3, "countLine"), cu("মোট ২ জন রাইটার"));
  goToTab(0);
  EXPECT_EQ(page->searchField(0)->field()->text(), QStringLiteral("রু"));
  EXPECT_EQ(shownIds(0), (QList<qint64>{1, 4, 6}));
  EXPECT_EQ(textIn(0, "countLine"), cu("৩ জন পাওয়া গেছে (মোট ৫ জনের মধ্যে)"));
  search(0, QString());
  EXPECT_EQ(shownIds(0), (QList<qint64>{1, 4, 3, 5, 6}));
  goToTab(1);
  EXPECT_EQ(shownIds(1), (QList<qint64>{1, 4}));
  EXPECT_EQ(page->strip()->pills()->badgeText(1), cu("২"));
}

// Tile heights are kept across reloads by what they stand on: a row whose chips changed (a join date
// that came or went, wrapping them onto a second line or not) takes its new height, and the tile
// under it moves.
TEST_F(UsersPageTest, AReloadGivesARowWhoseChipsChangedItsNewHeight) {
  struct Case {
    const char* name;
    Json before;
    Json after;
  };
  const std::vector<Case> cases = {
      {"a join date came", person(2, "তন্ময়", "reader", {{"created_at", ""}}), person(2, "তন্ময়", "reader")},
      {"a join date went", person(2, "তন্ময়", "reader"), person(2, "তন্ময়", "reader", {{"created_at", ""}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve(Json::array({person(1, "রুমা", "reader"), c.before, person(3, "সুমি", "reader")}));
    open(380, 900);
    ASSERT_TRUE(loaded());
    UserTile* tile = tileOf(0, 2);
    ASSERT_TRUE(tile);
    const int before = tile->height();
    served = Json::array({person(1, "রুমা", "reader"), c.after, person(3, "সুমি", "reader")});
    click(page->refreshButton());
    ASSERT_TRUE(loaded());
    tile = tileOf(0, 2);
    UserTile* below = tileOf(0, 3);
    ASSERT_TRUE(tile && below);
    // The row's look changed its height (else the case shows nothing).
    ASSERT_NE(tile->heightForWidth(tile->width()), before);
    EXPECT_EQ(tile->height(), tile->heightForWidth(tile->width()));
    EXPECT_EQ(below->y(), tile->y() + tile->height());
    app.reset();
  }
}

TEST_F(UsersPageTest, ASwipeMovesTheHighlightByTheRoundedPosition) {
  serve(Json::array({person(1, "রুমা", "reader")}));
  open();
  ASSERT_TRUE(loaded());
  SwipePager* pager = page->pager();
  UserRolePills* pills = page->strip()->pills();
  // The drag starts on the list of the first tab, as a finger would.
  QWidget* target = page->tabList(0)->viewport();
  const QPoint from(target->width() * 3 / 4, target->height() / 2);
  QTest::mousePress(target, Qt::LeftButton, {}, from);
  // The list moves with the pages: screen positions are taken from where the press was.
  const QPointF pressedAt = target->mapToGlobal(QPointF(from));
  const auto moveBy = [target, pager, pressedAt](double share) {
    const QPointF global = pressedAt - QPointF(pager->width() * share, 0);
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
  };
  moveBy(0.1);
  moveBy(0.4);
  EXPECT_NEAR(pager->position(), 0.4, 0.01);
  EXPECT_EQ(pills->highlighted(), 0);
  moveBy(0.6);
  EXPECT_NEAR(pager->position(), 0.6, 0.01);
  EXPECT_EQ(pills->highlighted(), 1);  // half-way through the swipe
  const QPointF end = pressedAt - QPointF(pager->width() * 0.6, 0);
  QMouseEvent up(QEvent::MouseButtonRelease, target->mapFromGlobal(end), end, Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(target, &up);
  ASSERT_TRUE(testsupport::pumpUntil([pager]() { return pager->position() == 1.0; }));
  EXPECT_EQ(pills->highlighted(), 1);
  EXPECT_EQ(shownIds(1), (QList<qint64>{1}));
}

TEST_F(UsersPageTest, ThePillHighlightBlendsOverTwoHundredTwentyMilliseconds) {
  AnimDriver::setAnimationsDisabled(false);
  serve(Json::array());
  open();
  ASSERT_TRUE(loaded());
  UserRolePills* pills = page->strip()->pills();
  ASSERT_TRUE(testsupport::pumpUntil([pills]() { return pills->highlightLevel(0) == 1.0; }, 2'000));
  pills->setPosition(2.4);
  EXPECT_EQ(pills->highlighted(), 2);
  Clock::advance(60);
  testsupport::settle();
  const double early = pills->highlightLevel(2);
  Clock::advance(60);
  testsupport::settle();
  const double later = pills->highlightLevel(2);
  EXPECT_GT(later, early);
  EXPECT_LT(later, 1.0);
  EXPECT_NEAR(pills->highlightLevel(0), 1.0 - later, 1e-9);
  Clock::advance(200);
  testsupport::settle();
  EXPECT_EQ(pills->highlightLevel(2), 1.0);
  EXPECT_EQ(pills->highlightLevel(0), 0.0);
}

// ---- looks --------------------------------------------------------------------------------------------

TEST_F(UsersPageTest, RendersTheAllTabAndARoleTabWideAndNarrowDarkAndLight) {
  Json list = Json::array({
      person(1, "তানজিলা আহমেদ", "reader", {{"created_at", "2024-11-02 09:10:00"}}),
      person(2, "সুমন চৌধুরী", "writer", {{"is_verified", 1}}),
      person(3, "ক্ষমা বিশ্বাস", "writer", {{"is_active", 0}}),
      person(4, "আরিফ হোসেন", "reviewer"),
      person(5, "নাসরিন হক", "editor"),
      person(6, "মাহবুবা রহমান", "content_manager"),
      person(7, "ফারহান কবির", "social_media"),
      person(8, "শাহনাজ পারভীন", "pd_curator", {{"created_at", "2025"}}),
      person(9, "দিলরুবা ইসলাম", "admin"),
      person(10, "নাদিয়া", "moderator "),
  });
  serve(list);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {700, 1100}) {
      open(width, 900);
      ASSERT_TRUE(loaded());
      const QString look = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      const std::string said = look.toStdString();
      testsupport::renderToPng(app.get(), QStringLiteral("users_all_") + look);
      // The total's figure is drawn in the look's text colour (light on the dark card): on a white
      // ground its darkest pixel is light in the dark look, dark in the light one.
      {
        auto* total = inTab<LuxCountUp>(0, "totalCount");
        ASSERT_TRUE(total);
        const QImage figure = testsupport::rendered(total);
        int darkest = 255;
        for (int y = 0; y < figure.height(); ++y)
          for (int x = 0; x < figure.width(); ++x) darkest = std::min(darkest, qGray(figure.pixel(x, y)));
        if (dark) {
          EXPECT_GT(darkest, 150) << said;
        } else {
          EXPECT_LT(darkest, 100) << said;
        }
      }
      UserRolePills* pills = page->strip()->pills();
      // The highlighted pill is filled with the accent gradient; a plain one with the glass.
      QImage img = testsupport::rendered(pills);
      const QRectF all = pills->pillRect(0);
      const QColor accentStart = LuxColors(dark).gradColors().first();
      EXPECT_TRUE(testsupport::near(img.pixel(int(all.left() + 6), int(all.center().y())), accentStart, 40))
          << said;
      goToTab(3);
      img = testsupport::rendered(pills);
      const QRectF writer = pills->pillRect(3);
      EXPECT_TRUE(testsupport::near(img.pixel(int(writer.left() + 6), int(writer.center().y())),
                                    QColor::fromRgba(0xFFFF9F5A), 30))
          << said;
      testsupport::renderToPng(app.get(), QStringLiteral("users_writers_") + look);
      click(tileOf(3, 2));
      testsupport::renderToPng(app.get(), QStringLiteral("users_sheet_") + look);
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
      app.reset();
    }
  }
}

// ---- the sample service ------------------------------------------------------------------------------

TEST(UsersPageWithTheSampleService, TheDemoAdminSortsRolesAndVerifiesAWriter) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  {
    VellumoApp app;
    app.resize(900, 1000);
    app.show();
    QPointer<UserManagementScreen> page = new UserManagementScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_GE(page->userRows().size(), 49);
    for (const QString& key : users::tabKeys()) {
      if (!key.isEmpty()) {
        EXPECT_GT(users::countOf(page->userRows(), key), 0) << key.toStdString();
      }
    }
    EXPECT_TRUE(std::any_of(page->userRows().begin(), page->userRows().end(), [](const Json& r) {
      return users::roleOfRow(r) == QLatin1String("moderator ");
    }));
    // The demo reader becomes a reviewer.
    const auto rowOf = [&](qint64 id) {
      for (const Json& r : page->userRows())
        if (asInt(json::at(r, "id")) == id) return r;
      return Json();
    };
    page->_changeRole(rowOf(1), QStringLiteral("reviewer"));
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return users::roleOfRow(rowOf(1)) == QLatin1String("reviewer"); }));
    // A generated account changes too, and the demo writer gets the tick.
    page->_changeRole(rowOf(501), QStringLiteral("writer"));
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return users::roleOfRow(rowOf(501)) == QLatin1String("writer"); }));
    page->_setVerified(rowOf(2), true);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return users::isOn(json::at(rowOf(2), "is_verified")); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    const auto profile = testsupport::run(ApiService::getWriterProfile(2));
    ASSERT_TRUE(profile && profile->success());
    EXPECT_TRUE(users::isOn((*profile)["is_verified"]) ||
                users::isOn(json::at((*profile)["writer"], "is_verified")));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace
