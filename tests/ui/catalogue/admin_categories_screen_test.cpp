// The staff category manager against the fake service: reordering and the order action, the form's
// request table, refused saves, deleting with and without books, loads clearing the order flag, the
// busy guards, closing with the load in flight, and a render.
#include <QCheckBox>
#include <QColor>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/catalogue/admin_categories_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/icons/category_icons.h"
#include "support/app_page_test.h"

namespace {

// Drives the category manager with simulated mouse clicks and a few direct slot calls, then checks
// three things: the request bodies that reached the fake, the screen's own state, and the
// messenger text. The fixture signs in an admin and answers the list request with the four
// categories below, so row n holds id n + 1 after a load. Tests open the screen, script the answer
// of the admin endpoint just before the step that needs it, and pump the event loop until the
// screen is idle again. The fake keeps serving this same list after saves, reorders and deletions,
// so a reload puts the rows back to 1, 2, 3, 4.
const char* kManagerList = R"({"success":true,"total_books":30,"categories":[
  {"id":1,"name":"রোমান্স","icon":"heart","colors":["#9B2358","#4A0F2C"],"count":4,"auto":"","is_active":1},
  {"id":2,"name":"চিরায়ত সাহিত্য","icon":"lamp","colors":["#7A5A1E","#2A1E08"],"count":3,"auto":"pd","is_active":1},
  {"id":3,"name":"ভূতের বাড়ি","icon":"👻","colors":["#3A2766","#0A0A1C"],"count":0,"auto":"","is_active":0},
  {"id":4,"name":"আমার তাক","icon":"🧺","colors":["#123456","#000000"],"count":2,"auto":"","is_active":1}]})";

// Fixture shared by the tests: the helpers wrap opening the screen, reading its order, picking
// requests by action and opening the form. They hand back raw pointers to widgets in the running
// app, so a pointer must not be used once its page or sheet has been replaced.
class ManagerTest : public testsupport::AppPageTest {
 protected:
  // The admin session and the list answer are in place before startApp, so whatever the app does
  // while starting already finds them.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken = QStringLiteral("t-admin");
    sessionUser = SessionUser(Json{{"id", 1}, {"role", "admin"}});
    TaxonomyApi::resetForTests();
    fake.on(QStringLiteral("get_categories.php"), FakeResponse::json(kManagerList));
    startApp(520, 900);
  }
  // The taxonomy state is static and outlives a test, so it is reset once more after the base
  // teardown, clearing anything the teardown itself left there.
  void TearDown() override {
    AppPageTest::TearDown();
    TaxonomyApi::resetForTests();
  }
  // Makes a new screen the only page and returns it once its first load has ended; the last settle
  // lets the rows take their places before anything is clicked. The check is an EXPECT because
  // ASSERT macros return without a value and cannot be used in a function that returns a pointer.
  AdminCategoriesScreen* open() {
    auto* m = new AdminCategoriesScreen;
    app->navigator()->replaceAll(m, Navigator::Transition::None);
    testsupport::settle();
    EXPECT_TRUE(testsupport::pumpUntil([m]() { return !m->isLoading(); }));
    testsupport::settle();
    return m;
  }
  // Reads the screen's local order, which may differ from the service's until the next load.
  QList<qint64> ids(AdminCategoriesScreen* m) const {
    QList<qint64> out;
    for (const TaxCategory& c : m->categories()) out << c.id;
    return out;
  }
  // Order, save and delete all go to one endpoint and differ only in the body's "action", so
  // requests are filtered by it. Each call builds a new list, so call it again to see later
  // requests.
  QList<FakeRequest> admin(const QString& action) const {
    QList<FakeRequest> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("admin_categories.php")))
      if (asText(r.jsonBody()["action"]) == action) out << r;
    return out;
  }
  // A negative row means a new category through the add button; any other value clicks that row's
  // body. The result is null when the topmost overlay is not a CategoryForm, so callers assert it
  // before use.
  CategoryForm* openForm(AdminCategoriesScreen* m, int row) {
    if (row < 0)
      QTest::mouseClick(m->addButton(), Qt::LeftButton);
    else
      QTest::mouseClick(m->row(row), Qt::LeftButton, {}, QPoint(120, 20));
    testsupport::settle();
    return qobject_cast<CategoryForm*>(app->overlays()->topContent());
  }

  testsupport::Isolation iso;
};

TEST_F(ManagerTest, RowsShowKindsAndSwitchedOffCategories) {
  AdminCategoriesScreen* m = open();
  ASSERT_EQ(ids(m), (QList<qint64>{1, 2, 3, 4}));
  // The request has to ask for all categories, since the list includes the switched-off id 3.
  EXPECT_TRUE(isTruthy(fake.requestsTo(QStringLiteral("get_categories.php"))[0].jsonBody()["all"]));
  EXPECT_EQ(m->rowSubtitle(0), QStringLiteral("৪টি বই"));
  EXPECT_EQ(m->rowSubtitle(1), QStringLiteral("৩টি বই · আপনা-আপনি (চিরায়ত)"));
  // The subtitle joins its parts with a dot: the count, in Bengali digits even at zero, then
  // "বন্ধ" because is_active is 0.
  EXPECT_EQ(m->rowSubtitle(2), QStringLiteral("০টি বই · বন্ধ"));
  EXPECT_TRUE(m->rowStruck(2));
  EXPECT_FALSE(m->rowStruck(0));
  // Nothing has been moved yet, so there is no order to send.
  EXPECT_FALSE(m->orderAction()->isVisible());
  // Alpha is dropped, letters become capitals and each channel keeps two digits, so 0x0a gives 0A.
  // The next check shows that an alpha of zero changes nothing.
  EXPECT_EQ(AdminCategoriesScreen::_hex(0xFF0a0b0c), QStringLiteral("#0A0B0C"));
  EXPECT_EQ(AdminCategoriesScreen::_hex(0x00FFFFFF), QStringLiteral("#FFFFFF"));
}

TEST_F(ManagerTest, DraggingReordersAndTheOrderActionSendsEveryId) {
  AdminCategoriesScreen* m = open();
  // Dragging the first row below the third: old < new inserts at new − 1.
  QWidget* handle = m->dragHandle(0);
  ASSERT_TRUE(handle);
  // The release goes to the handle that took the press, so the drop point is converted into the
  // handle's coordinates through global ones. It lies two pixels above the bottom edge of the
  // third row, which means "after row 2".
  const QPoint below = handle->mapFromGlobal(m->row(2)->mapToGlobal(QPoint(10, m->row(2)->height() - 2)));
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
  testsupport::settle();
  // Id 1 leaves index 0 for slot 3; taking it out shifts the others up by one, so it lands at
  // index 2.
  EXPECT_EQ(ids(m), (QList<qint64>{2, 3, 1, 4}));
  EXPECT_TRUE(m->orderChanged());
  EXPECT_TRUE(m->orderAction()->isVisible());
  // And back: the order equals the stored one, still sent in full.
  m->_onReorder(2, 0);
  EXPECT_EQ(ids(m), (QList<qint64>{1, 2, 3, 4}));
  // A refused order keeps the local order and the action.
  fake.on(QStringLiteral("admin_categories.php"), FakeResponse::json(R"({"success":false})", 403));
  // Moving index 3 to 0 needs no shift: 1, 2, 3, 4 becomes 4, 1, 2, 3, an order that differs from
  // the service's and can be told apart below.
  m->_onReorder(3, 0);
  QTest::mouseClick(m->orderAction(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isSavingOrder(); }));
  testsupport::settle();
  // Only the press on the action sent a request; the three reorders before it sent none.
  ASSERT_EQ(admin("order").size(), 1);
  EXPECT_EQ(admin("order")[0].jsonBody()["ids"], Json::array({4, 1, 2, 3}));
  EXPECT_EQ(ids(m), (QList<qint64>{4, 1, 2, 3}));
  EXPECT_TRUE(m->orderChanged());
  EXPECT_TRUE(m->orderAction()->isVisible());
  // The refusal carries no message of its own, so the generic text appears.
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("হয়নি"));
  // Accepted: "হয়েছে" without a message, then a load clears the flag.
  FakeResponse ok = FakeResponse::json(R"({"success":true})");
  // The delay keeps the reply pending long enough for the busy checks to run before it arrives.
  ok.delayMs = 200;
  fake.on(QStringLiteral("admin_categories.php"), ok);
  QTest::mouseClick(m->orderAction(), Qt::LeftButton);
  testsupport::settle();
  // Busy: a second press sends nothing more.
  EXPECT_TRUE(m->isSavingOrder());
  EXPECT_FALSE(m->orderAction()->isEnabled());
  // A disabled button swallows clicks, so the slot is called directly to reach the guard inside
  // it.
  m->_saveOrder();
  // The end of the save is not enough to wait for: the changed flag falls only with the load that
  // follows.
  ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isSavingOrder() && !m->orderChanged(); }));
  // One refused and one accepted request; the call made while busy added none.
  EXPECT_EQ(admin("order").size(), 2);
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("হয়েছে"));
  EXPECT_EQ(ids(m), (QList<qint64>{1, 2, 3, 4}));  // the service's order
}

TEST_F(ManagerTest, SaveBodiesEditVersNew) {
  AdminCategoriesScreen* m = open();
  fake.on(QStringLiteral("admin_categories.php"),
          FakeResponse::json(R"({"success":true,"message":"ক্যাটাগরি হালনাগাদ হয়েছে।"})"));
  struct Case {
    const char* name;
    int row;  // -1: new
    // May be empty, meaning the form is saved as it opened; the loop tests it first, because
    // calling an empty std::function throws.
    std::function<void(CategoryForm*)> act;
    // The whole expected body apart from token and action, so an extra or lost field fails the
    // case.
    Json want;
  };
  // The cases share one screen and run in order; each can rely on the original rows because the
  // fake's list never changes. They fix these rules: a new category has no id and goes out even
  // with an empty name, "auto" survives an edit, an emoji such as 🧺 is sent back unchanged, while
  // row 2's stored 👻 is sent as the key "ghost".
  const std::vector<Case> cases = {
      {"new untouched",
       -1,
       {},
       Json{{"name", ""},
            {"icon", "📚"},
            {"color1", "#6B5638"},
            {"color2", "#1A140C"},
            {"is_active", 1},
            {"auto", ""}}},
      {"edit pd keeps pd",
       1,
       {},
       Json{{"id", 2},
            {"name", "চিরায়ত সাহিত্য"},
            {"icon", "lamp"},
            {"color1", "#7A5A1E"},
            {"color2", "#2A1E08"},
            {"is_active", 1},
            {"auto", "pd"}}},
      {"edit emoji keeps emoji",
       3,
       {},
       Json{{"id", 4},
            {"name", "আমার তাক"},
            {"icon", "🧺"},
            {"color1", "#123456"},
            {"color2", "#000000"},
            {"is_active", 1},
            {"auto", ""}}},
      {"edit resolves its key by the name",
       2,
       {},
       Json{{"id", 3},
            {"name", "ভূতের বাড়ি"},
            {"icon", "ghost"},
            {"color1", "#3A2766"},
            {"color2", "#0A0A1C"},
            {"is_active", 0},
            {"auto", ""}}},
      {"tapped icon, pair and switch", 0,
       [](CategoryForm* f) {
         QTest::mouseClick(f->iconTile("bolt"), Qt::LeftButton);
         QTest::mouseClick(f->pairCircle(2), Qt::LeftButton);
         f->setActive(false);
         // The surrounding spaces must be gone from the name in the request.
         f->nameField()->setText(QStringLiteral("  প্রেম  "));
       },
       Json{{"id", 1},
            {"name", "প্রেম"},
            {"icon", "bolt"},
            {"color1", "#0F5062"},
            {"color2", "#031219"},
            {"is_active", 0},
            {"auto", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = admin("save").size();
    CategoryForm* form = openForm(m, c.row);
    ASSERT_TRUE(form);
    if (c.act) c.act(form);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The sheet closes only after the service has accepted the save, so an empty overlay stack
    // marks success.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 0; }));
    ASSERT_EQ(admin("save").size(), before + 1);
    Json body = admin("save").last().jsonBody();
    body.erase("token");
    body.erase("action");
    // Compared as text, so is_active must go out as the number 1 or 0; true or false would not
    // match.
    EXPECT_EQ(body.dump(), c.want.dump());
    // The next case clicks a row, so the list must have finished loading first.
    ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isLoading(); }));
  }
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("ক্যাটাগরি হালনাগাদ হয়েছে।"));
}

TEST_F(ManagerTest, ARefusedSaveKeepsTheSheetAsTypedAndADoubleClickSendsOnce) {
  AdminCategoriesScreen* m = open();
  FakeResponse refused = FakeResponse::json(R"({"success":false})", 400);
  // Holds the reply back so that the repeated saves below fall while the first is still running.
  refused.delayMs = 200;
  fake.on(QStringLiteral("admin_categories.php"), refused);
  CategoryForm* form = openForm(m, -1);
  ASSERT_TRUE(form);
  form->nameField()->setText(QStringLiteral("নতুন তাক"));
  QTest::mouseClick(form->iconTile("heart"), Qt::LeftButton);
  EXPECT_EQ(form->infoLine(), vlIconInfo(QStringLiteral("heart"))->label + QStringLiteral(" — ") +
                                  vlIconInfo(QStringLiteral("heart"))->subtitle);
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  // Bypasses the button to exercise the form's own guard, as the second click alone would only
  // test the disabled button.
  form->save();
  EXPECT_TRUE(form->isSaving());
  EXPECT_FALSE(form->saveButton()->isEnabled());
  ASSERT_TRUE(testsupport::pumpUntil([form]() { return !form->isSaving(); }));
  testsupport::settle();
  EXPECT_EQ(admin("save").size(), 1);
  // Comparing pointers shows that the same sheet is still open, not a fresh one filled in again.
  EXPECT_EQ(app->overlays()->topContent(), form);
  EXPECT_EQ(form->nameField()->text(), QStringLiteral("নতুন তাক"));
  EXPECT_EQ(form->iconKey(), QStringLiteral("heart"));
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("হয়নি"));
  // The single request is the one from opening the screen; a refused save starts no reload.
  EXPECT_EQ(fake.count(QStringLiteral("get_categories.php")), 1);
}

TEST_F(ManagerTest, DeletingWithAndWithoutBooks) {
  AdminCategoriesScreen* m = open();
  // Without books: at once, the service's message, then a load.
  fake.on(QStringLiteral("admin_categories.php"),
          FakeResponse::json(R"({"success":true,"message":"মুছে ফেলা হয়েছে।"})"));
  // Row 2 is id 3, whose count is 0.
  QTest::mouseClick(m->deleteButton(2), Qt::LeftButton);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_categories.php")) == 2; }));
  // The first request never forces; the service decides whether a confirmation is needed.
  EXPECT_EQ(admin("delete")[0].jsonBody()["force"], 0);
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("মুছে ফেলা হয়েছে।"));
  ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isDeleting(3); }));
  testsupport::settle();

  // With books: the dialog; "না" does nothing.
  const char* refusal = R"({"success":false,"message":"এই ক্যাটাগরিতে ৪টি গল্প আছে। তবুও মুছে ফেলবেন?"})";
  fake.on(QStringLiteral("admin_categories.php"), FakeResponse::json(refusal));
  QTest::mouseClick(m->deleteButton(0), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  testsupport::settle();
  // Busy: the row's delete icon is inert while its deletion runs.
  EXPECT_TRUE(m->isDeleting(1));
  EXPECT_FALSE(m->deleteButton(0)->isEnabled());
  auto* no = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
  ASSERT_TRUE(no);
  QTest::mouseClick(no, Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isDeleting(1); }));
  // One request for id 3 and one refused for id 1; declining sends no other, and the next check
  // shows no reload either.
  EXPECT_EQ(admin("delete").size(), 2);
  EXPECT_EQ(fake.count(QStringLiteral("get_categories.php")), 2);
  testsupport::settle();

  // "মুছুন" sends force 1.
  fake.on(QStringLiteral("admin_categories.php"),
          {FakeResponse::json(refusal), FakeResponse::json(R"({"success":true})")});
  QTest::mouseClick(m->deleteButton(0), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->count() == 1; }));
  testsupport::settle();
  auto* yes = app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(yes);
  EXPECT_EQ(yes->text(), QStringLiteral("মুছুন"));
  QTest::mouseClick(yes, Qt::LeftButton);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_categories.php")) == 3; }));
  const auto dels = admin("delete");
  // In order: id 3, the declined attempt on id 1, the second refused attempt, and the forced one,
  // which is therefore at index 3.
  ASSERT_EQ(dels.size(), 4);
  EXPECT_EQ(dels[3].jsonBody()["force"], 1);
  EXPECT_EQ(dels[3].jsonBody()["id"], 1);
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("হয়েছে"));
}

TEST_F(ManagerTest, ClosingWithTheLoadInFlightTouchesNothing) {
  FakeResponse slow = FakeResponse::json(kManagerList);
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_categories.php"), slow);
  // A QPointer turns null when the object is destroyed, so the test can tell whether the navigator
  // has already deleted the screen.
  QPointer<AdminCategoriesScreen> m = new AdminCategoriesScreen;
  app->navigator()->replaceAll(m, Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(m->isLoading());
  ASSERT_TRUE(m->spinner());
  // Leaving the page before the request reached the fake would not test a load in flight.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_categories.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // Destroys the screen now if it is still alive; if it is already gone this deletes null, which
  // does nothing.
  delete m.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  // The predicate is never true, so this only keeps the event loop turning, giving a late callback
  // the chance to touch the destroyed screen.
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  EXPECT_EQ(fake.count(QStringLiteral("get_categories.php")), 1);
}

TEST_F(ManagerTest, RendersRowsAndTheSheet) {
  for (bool dark : {true, false}) {
    // The theme is global and is set before the screen is built, so each pass starts in its own
    // look.
    ThemeNotifier::isDarkMode.set(dark);
    AdminCategoriesScreen* m = open();
    const AppColors c(dark);
    QImage img = app->grab().toImage();
    // A row's card colour in its top padding, halfway across.
    const QPoint at = m->row(0)->mapTo(app.get(), QPoint(m->row(0)->width() / 2, 4));
    EXPECT_TRUE(testsupport::near(img.pixel(at), c.card(), 12));
    // The page's own ground between two rows, in both looks (the list does not paint the default
    // light window colour over it).
    const QPoint gap = m->row(1)->mapTo(app.get(), QPoint(m->row(1)->width() / 2, -5));
    EXPECT_TRUE(testsupport::near(img.pixel(gap), c.bg(), 12))
        << (dark ? "dark: " : "light: ") << QColor(img.pixel(gap)).name().toStdString() << " vs "
        << c.bg().name().toStdString();
    // The gold floating button.
    const QPoint add = m->addButton()->mapTo(app.get(), QPoint(10, m->addButton()->height() / 2));
    EXPECT_TRUE(testsupport::near(img.pixel(add), argb(0xFFD4AF37), 12));
    CategoryForm* form = openForm(m, 1);
    ASSERT_TRUE(form);
    testsupport::settle();
    // Row 1 is the "pd" category, the one with an automatic kind, so the form has a note to show.
    ASSERT_FALSE(form->autoNote().isEmpty());
    // The sheet scrolls: bring its save button into view.
    for (QWidget* w = form->saveButton()->parentWidget(); w; w = w->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(w)) {
        // The walk goes up from the button and stops at the nearest enclosing scroll area. The
        // grab shows only what is scrolled into view, so without this the pixel check could miss
        // the button.
        area->ensureWidgetVisible(form->saveButton());
        break;
      }
    testsupport::settle();
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("category_form_dark") : QStringLiteral("category_form_light"));
    // The earlier image was taken before the sheet opened.
    img = app->grab().toImage();
    const QPoint save = form->saveButton()->mapTo(app.get(), QPoint(12, 23));
    EXPECT_TRUE(testsupport::near(img.pixel(save), argb(0xFFD4AF37), 12));
    app->overlays()->closeAll();
    testsupport::settle();
  }
  ThemeNotifier::isDarkMode.set(true);
}

// On a short window the list scrolls, and its bar is the kit's thin one in either look: down the
// bar's middle only its handle (muted text over the page) and the page's ground show, never the
// platform's light track.
TEST_F(ManagerTest, TheListsScrollBarIsTheKitsThinOneInBothLooks) {
  // Too short for the four rows, so the vertical bar has to appear.
  app->resize(520, 300);
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    AdminCategoriesScreen* m = open();
    QScrollBar* bar = nullptr;
    // A scroll area owns bars for both directions even when they are hidden, hence the filter on
    // visibility and orientation.
    for (QScrollBar* b : m->findChildren<QScrollBar*>())
      if (b->isVisible() && b->orientation() == Qt::Vertical) bar = b;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->width(), 8);
    const AppColors c(dark);
    const QColor fg = withAlphaPct(c.textMuted(), 45);
    const double a = fg.alphaF();
    // The handle is translucent, so the colour on screen is the mix fg × a + bg × (1 − a). With a
    // at 0.45, a channel of 200 over 20 gives 90 + 11 = 101.
    const QColor handle =
        QColor::fromRgbF(fg.redF() * a + c.bg().redF() * (1 - a), fg.greenF() * a + c.bg().greenF() * (1 - a),
                         fg.blueF() * a + c.bg().blueF() * (1 - a));
    const QImage img = app->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    const QPoint top = bar->mapTo(app.get(), QPoint(3, 0));
    int onHandle = 0, onGround = 0, other = 0;
    for (int y = 4; y < bar->height() - 4; ++y) {
      // Widget positions are logical while the image is in device pixels; at a ratio of 2, the
      // point (3, 10) is read at (6, 20).
      const QColor px(img.pixel(QPoint(top.x(), top.y() + y) * dpr));
      if (testsupport::near(px.rgb(), handle, 10))
        ++onHandle;
      else if (testsupport::near(px.rgb(), c.bg(), 10))
        ++onGround;
      else
        ++other;
    }
    // Both colours must really occur, which proves that the handle is drawn and does not fill the
    // whole bar. Up to four other pixels are allowed, enough for blended edges where the handle
    // meets the ground.
    EXPECT_GE(onHandle, 20);
    EXPECT_GE(onGround, 20);
    EXPECT_LE(other, 4)
        << "a colour that is neither handle nor ground, e.g. "
        << QColor(img.pixel(QPoint(top.x(), top.y() + bar->height() - 6) * dpr)).name().toStdString();
  }
  // The setting is global and outlives this test, so it goes back to dark.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
