// The two audience pickers driven like a person over a page: sections by kind of group, tiles with
// their reach (none: dimmed and inert), the current audience marked, the one-reader check with its
// refusals and "no reach" texts, a failed load, and the picks against the sample service.
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTest>
#include <QMouseEvent>
#include <QApplication>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "services/mail_api.h"
#include "services/net_client.h"
#include "services/notify_api.h"
#include "services/session.h"
#include "core/ui/scroll_list.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_audience.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/mail_console/pu_audience.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

using testsupport::u8;

// The entries are mixed on purpose: "readers" comes after "seg:new", so sorting into sections
// shows up in the tile order. "seg:winter" has markup in its label to prove it is shown as plain
// text, and "seg:cart" has a count of 0 for the tile nobody can pick.
const char* const kGroups = R"({"success": true,
  "segments": [
    {"spec": "all", "label": "সবাই", "count": 12840},
    {"spec": "seg:new", "label": "নতুন", "count": 1240},
    {"spec": "readers", "label": "পাঠক", "count": 11920},
    {"spec": "seg:winter", "label": "<b>শীতের পাঠক</b>", "count": 310},
    {"spec": "seg:cart", "label": "কার্ট", "count": 0}
  ],
  "tags": [{"spec": "tag:vip", "label": "ভিআইপি", "count": 52}]})";

// Chooses which of the two pickers a parameterised test opens, and with it the endpoint and the
// expected texts.
enum class Twin { push, mail };

// Runs each of its tests once per twin. A test sets its replies with serve() or fake.on() before
// open(), because opening starts the group load, and then waits in loaded() before it reads tiles
// or the id field. Texts that differ between the twins are chosen with push().
class AudiencePicker : public testsupport::AppPageTest, public ::testing::WithParamInterface<Twin> {
 protected:
  AudiencePicker() : AppPageTest({.dark = false}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("admin", {{"id", 9}});
    page = showInApp(new Page, 720, 900);
  }
  bool push() const { return GetParam() == Twin::push; }
  QString endpoint() const {
    return push() ? QStringLiteral("notify_admin.php") : QStringLiteral("mail_admin.php");
  }
  // Answers the group list, and reader checks by id: 42 reaches, 5 does not, anything else fails.
  void serve(const QByteArray& groups = kGroups, int checkDelayMs = 0) {
    // Both kinds of request go to the same endpoint, so the body tells them apart: no "audience"
    // means the group list, "user:42" means a reader check. The captures are copies because the
    // handler runs long after serve() has returned.
    fake.fallback([groups, checkDelayMs](const FakeRequest& r) {
      const QString spec = asText(json::at(r.jsonBody(), "audience"));
      if (spec.isEmpty()) return FakeResponse::json(groups);
      // The refusal is the starting value and the two known ids replace it, so "user:9" gets
      // success false with this message.
      FakeResponse resp = FakeResponse::json(R"({"success": false, "message": "এই আইডির কোনো পাঠক নেই।"})");
      if (spec == u"user:42")
        resp = FakeResponse::json(R"({"success": true, "count": 1, "label": "তানজিলা আহমেদ"})");
      if (spec == u"user:5") resp = FakeResponse::json(R"({"success": true, "count": 0, "label": "সুমন"})");
      resp.delayMs = checkDelayMs;
      return resp;
    });
  }
  // Starts the picker without waiting for it. The returned box is filled once the picker finishes:
  // done turns true, and value holds an optional that is empty when the sheet was closed without a
  // pick.
  std::shared_ptr<testsupport::Box<std::optional<AudiencePick>>> open(const QString& current = {}) {
    auto box = std::make_shared<testsupport::Box<std::optional<AudiencePick>>>();
    testsupport::storeInto<std::optional<AudiencePick>>(
        push() ? showCommAudiencePicker(page, current) : showPuAudiencePicker(page, current), box);
    // Read straight after the call, so the picker has to put its sheet on the overlay stack before
    // it first waits. If something else is on top the cast gives null, and loaded() then fails
    // instead of crashing. A second open() points this at the new sheet.
    sheet = qobject_cast<ConsoleAudienceSheet*>(app->overlays()->topContent());
    return box;
  }
  // True once loading has ended, whether with tiles or with an error, so tests of failed loads
  // wait here too. The sheet is tested on each round because it can be destroyed while events are
  // pumped.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return sheet && !sheet->isLoading(); });
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  // The kit's tile inside a tile holder, where a tap lands.
  static QWidget* tileOf(QWidget* holder) {
    // An empty name matches any child, so this is the first direct child of the holder.
    return holder ? holder->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  }
  // Replaces what an earlier call left in the field: the selection is deleted first, then the id
  // is typed key by key. A failed ASSERT leaves this helper only, and the calling test carries on.
  void typeId(const QString& id) {
    auto* edit = qobject_cast<QLineEdit*>(sheet->idEditor());
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    testsupport::typeText(edit, id);
  }
  // Finds a part of a tile by its object name and reads it through the label class of either twin.
  // An empty string comes back for a missing tile, a missing part and an empty text alike.
  QString tileText(const QString& spec, const char* part) {
    QWidget* tile = sheet->tileWidget(spec);
    if (!tile) return {};
    QWidget* w = tile->findChild<QWidget*>(QString::fromLatin1(part));
    if (auto* t = qobject_cast<CommText*>(w)) return t->text();
    if (auto* t = qobject_cast<PuLabel*>(w)) return t->text();
    return {};
  }

  testsupport::Isolation iso;
  Page* page = nullptr;
  // Turns null by itself when the sheet is destroyed, so a check after a dismissal does not touch
  // a dead widget.
  QPointer<ConsoleAudienceSheet> sheet;
};

}  // namespace

TEST_P(AudiencePicker, SectionsFollowTheSpecPrefixInTheServicesOrder) {
  serve();
  auto box = open();
  ASSERT_TRUE(sheet);
  // Checked before loaded() pumps events, while the group list is still awaited.
  EXPECT_TRUE(sheet->isLoading());
  EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("sheetLoading")));
  ASSERT_TRUE(loaded());
  QStringList general, crm, tags;
  for (const ConsoleAudienceTile& t : sheet->tiles()) {
    (t.section == ConsoleAudienceSection::general ? general
     : t.section == ConsoleAudienceSection::crm   ? crm
                                                  : tags)
        << t.spec;
  }
  // The service sent all, seg:new, readers, seg:winter, seg:cart. Sorting by prefix must keep that
  // order within each section, so "readers" moves up behind "all" and the three "seg:" entries
  // stay as they came.
  EXPECT_EQ(general, (QStringList{"all", "readers"}));
  EXPECT_EQ(crm, (QStringList{"seg:new", "seg:winter", "seg:cart"}));
  EXPECT_EQ(tags, (QStringList{"tag:vip"}));
  EXPECT_TRUE(sheet->sectionWidget(ConsoleAudienceSection::tags));
  // Known groups take the kit's label; an unknown one the service's, literally, with no description.
  EXPECT_EQ(tileText("seg:new", "tileTitle"), u8("নতুন পাঠক"));
  EXPECT_EQ(tileText("seg:new", "tileDescription"),
            push() ? u8("পাঠক CRM: সম্প্রতি অ্যাকাউন্ট খুলেছেন") : u8("সম্প্রতি অ্যাকাউন্ট খুলেছেন"));
  EXPECT_EQ(tileText("seg:winter", "tileTitle"), u8("<b>শীতের পাঠক</b>"));
  EXPECT_EQ(tileText("seg:winter", "tileDescription"), QString());
  // The count 12840 is shown in Bengali digits with a thousands separator.
  EXPECT_EQ(tileText("all", "tileCount"), u8("১২,৮৪০ জন"));
  // The tag tile of each twin.
  EXPECT_EQ(tileText("tag:vip", "tileTitle"), push() ? u8("ভিআইপি") : u8("ট্যাগ: ভিআইপি"));
  EXPECT_EQ(tileText("tag:vip", "tileDescription"),
            push() ? u8("ট্যাগ: ভিআইপি") : u8("পাঠক CRM-এ দেওয়া ট্যাগ"));
  // Closing the sheet still finishes the picker: the box is done, but the optional inside it is
  // empty. Callers tell a cancel from a pick by that inner optional.
  app->overlays()->dismissTop();
  ASSERT_TRUE(box->done);
  EXPECT_FALSE(box->value->has_value());
}

TEST_P(AudiencePicker, NoTagsNoTagSectionAndANoReachTileIsDimmedAndInert) {
  // Here "tags" is a string instead of a list. It has to count as no tags, without failing the
  // load of the segments beside it.
  serve(R"({"success": true, "segments": [{"spec": "seg:cart", "label": "কার্ট", "count": 0}], "tags": "x"})");
  auto box = open();
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(sheet->sectionWidget(ConsoleAudienceSection::tags));
  EXPECT_TRUE(sheet->sectionWidget(ConsoleAudienceSection::reader));
  QWidget* cart = sheet->tileWidget(QStringLiteral("seg:cart"));
  ASSERT_TRUE(cart);
  EXPECT_EQ(tileText("seg:cart", "tileCount"), u8("০ জন"));
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(cart->graphicsEffect());
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
  // The tap goes to the inner tile, where a live tile would react. The box staying open and the
  // one overlay still standing show that the tap did nothing.
  click(tileOf(cart));
  testsupport::settle();
  EXPECT_FALSE(box->done);
  EXPECT_EQ(app->overlays()->count(), 1);
}

TEST_P(AudiencePicker, ATileTapAnswersItsSpecLabelAndCount) {
  serve();
  auto box = open(QStringLiteral("tag:vip"));
  ASSERT_TRUE(loaded());
  // Compares the mark on every tile, so a second marked tile fails as well as a missing one.
  for (const ConsoleAudienceTile& t : sheet->tiles())
    EXPECT_EQ(t.current, t.spec == u"tag:vip") << t.spec.toStdString();
  // The e-mail twin tints the current tile: its ground, inside the box, is not that of the others.
  testsupport::settle();
  if (!push()) {
    auto ground = [this](const QString& spec) {
      QWidget* tile = tileOf(sheet->tileWidget(spec));
      return tile ? tile->grab().toImage().pixelColor(6, 12) : QColor();
    };
    EXPECT_NE(ground(QStringLiteral("tag:vip")).rgb(), ground(QStringLiteral("seg:new")).rgb());
    // Two tiles that are not current must match each other; otherwise the difference found above
    // could come from something other than the mark.
    EXPECT_EQ(ground(QStringLiteral("all")).rgb(), ground(QStringLiteral("seg:new")).rgb());
  }
  // The push run taps a tile that is not current and the mail run taps the current one, so between
  // them the test shows that the current tile can be picked again too.
  click(tileOf(sheet->tileWidget(push() ? QStringLiteral("seg:new") : QStringLiteral("tag:vip"))));
  ASSERT_TRUE(box->done);
  ASSERT_TRUE(box->value->has_value());
  // The first star opens the box's value, the second the optional pick inside it; the ASSERT above
  // makes the second one valid.
  const AudiencePick pick = **box->value;
  if (push()) {
    EXPECT_EQ(pick.spec, QStringLiteral("seg:new"));
    // The pick carries the title shown on the tile, not the shorter label the service sent for
    // "seg:new".
    EXPECT_EQ(pick.label, u8("নতুন পাঠক"));
    EXPECT_EQ(pick.count, 1240);
  } else {
    EXPECT_EQ(pick.spec, QStringLiteral("tag:vip"));
    EXPECT_EQ(pick.label, u8("ট্যাগ: ভিআইপি"));
    EXPECT_EQ(pick.count, 52);
  }
}

TEST_P(AudiencePicker, ReaderIdsThatAreNoPositiveNumberAreRefusedWithoutARequest) {
  serve();
  auto box = open();
  ASSERT_TRUE(loaded());
  // Taken after the list has loaded, so that request is already counted and a single reader check
  // would raise the number.
  const int before = fake.count(endpoint());
  // Zero, a negative, letters, Bengali digits, an empty field and a decimal: six ways to miss a
  // positive whole number in ASCII digits.
  for (const char* id : {"0", "-3", "abc", "৪২", "", "4.2"}) {
    typeId(u8(id));
    click(sheet->pickButton());
    testsupport::settle();
    EXPECT_EQ(app->messenger()->currentText(), u8("পাঠকের আইডি (সংখ্যা) লিখুন")) << id;
    // Clears the message so that the next id has to raise its own; a leftover from this round
    // would otherwise pass the check.
    app->messenger()->hideCurrent();
  }
  EXPECT_EQ(fake.count(endpoint()), before);
  EXPECT_FALSE(box->done);
}

TEST_P(AudiencePicker, AReaderWithoutReachKeepsTheSheetAndOneWithReachIsPicked) {
  serve();
  auto box = open();
  ASSERT_TRUE(loaded());
  // The service answers id 5 with success but a count of 0. That is a known reader who cannot be
  // reached, so the sheet stays open and shows the twin's own text instead of a service message.
  typeId(QStringLiteral("5"));
  click(sheet->pickButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(app->messenger()->currentText(), push() ? u8("এই পাঠকের ফোনে নতুন অ্যাপ নেই — নোটিফিকেশন যাবে না")
                                                    : u8("এই পাঠকের ইমেইল নেই বা ইমেইল বন্ধ করেছেন"));
  EXPECT_FALSE(box->done);
  app->messenger()->hideCurrent();
  typeId(QStringLiteral("9"));
  click(sheet->pickButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(app->messenger()->currentText(), u8("এই আইডির কোনো পাঠক নেই।"));
  // The refused id stays in the field, so it can be corrected instead of typed again.
  EXPECT_EQ(qobject_cast<QLineEdit*>(sheet->idEditor())->text(), QStringLiteral("9"));
  app->messenger()->hideCurrent();
  // Spaces and leading zeros are accepted: " 0042 " is read as the number 42, and the request
  // carries "user:42", not the typed text.
  typeId(QStringLiteral(" 0042 "));
  click(sheet->pickButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  const Json sent = fake.requestsTo(endpoint()).last().jsonBody();
  EXPECT_EQ(asText(sent["audience"]), QStringLiteral("user:42"));
  ASSERT_TRUE(box->value->has_value());
  EXPECT_EQ((*box->value)->spec, QStringLiteral("user:42"));
  EXPECT_EQ((*box->value)->label, u8("তানজিলা আহমেদ"));
  EXPECT_EQ((*box->value)->count, 1);
}

TEST_P(AudiencePicker, ALoadFailureShowsItsMessageAndNoReaderPanel) {
  // This route refuses the group list itself, so the sheet ends loading with an error and has
  // nothing to pick from.
  fake.on(endpoint(), FakeResponse::json(R"({"success": false, "message": "অনুমতি নেই"})"));
  auto box = open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(sheet->errorText().value_or(QString()), u8("অনুমতি নেই"));
  EXPECT_FALSE(sheet->pickButton());
  EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("readerPanel")));
  app->overlays()->dismissTop();

  fake.reset();
  // Without a message in the reply the sheet falls back to its own text for a failed load.
  fake.on(endpoint(), FakeResponse::json(R"({"success": false})"));
  box = open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(sheet->errorText().value_or(QString()), u8("লোড হয়নি"));
  // Closed while loading: the late reply touches nothing.
  fake.reset();
  serve();
  auto late = open();
  app->overlays()->dismissTop();
  // Waits until the delayed answer has really arrived; without this the test could end before the
  // closed sheet had a chance to react to it.
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(late->done);
  EXPECT_FALSE(late->value->has_value());
}

TEST_P(AudiencePicker, ADownwardDragOnTheHandleClosesWithNoResult) {
  serve();
  auto box = open();
  ASSERT_TRUE(loaded());
  auto* handle = sheet->findChild<QWidget*>(QStringLiteral("sheetHandle"));
  ASSERT_TRUE(handle);
  const QPoint at(handle->width() / 2, 9);
  // A short drag keeps the sheet; a long one closes it.
  for (const int dy : {12, 60}) {
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    // A move event names no button of its own; the held left button is passed in the second button
    // argument, which is what makes this a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, dy)),
                     QPointF(handle->mapToGlobal(at + QPoint(0, dy))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    if (dy < 40) {
      QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, dy));
      testsupport::settle();
      EXPECT_FALSE(box->done);
    }
  }
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  EXPECT_FALSE(box->value->has_value());
}

TEST_P(AudiencePicker, EntriesWithoutASpecMakeNoTile) {
  // Of the four segments only "seg:cart" has a usable spec: one has none, one is a bare number and
  // one is empty. Neither tag entry is an object with a spec, so the whole tag section must be
  // absent.
  serve(R"({"success": true,
            "segments": [{"label": "নাম নেই", "count": 5}, 7, {"spec": "", "count": 3},
                         {"spec": "seg:cart", "label": "কার্ট", "count": 2}],
            "tags": [{"label": "স্পেক নেই", "count": 4}, "tag:x"]})");
  auto box = open();
  ASSERT_TRUE(loaded());
  QStringList specs;
  for (const ConsoleAudienceTile& t : sheet->tiles()) specs << t.spec;
  EXPECT_EQ(specs, QStringList{QStringLiteral("seg:cart")});
  EXPECT_FALSE(sheet->sectionWidget(ConsoleAudienceSection::tags));
  EXPECT_FALSE(sheet->tileWidget(QString()));
}

TEST_P(AudiencePicker, AFailedReaderCheckAlwaysSaysSo) {
  // No message, or no success at all: the person still hears that the check failed.
  for (const QByteArray& reply : {QByteArray(R"({"success": false})"), QByteArray(R"({"count": 1})"),
                                  QByteArray(R"({"success": false, "message": ""})")}) {
    SCOPED_TRACE(reply.toStdString());
    fake.reset();
    // The group list still loads normally and only the reader check gets the poor reply, so the
    // message seen below comes from the check and not from the load.
    fake.fallback([reply](const FakeRequest& r) {
      const QString spec = asText(json::at(r.jsonBody(), "audience"));
      return FakeResponse::json(spec.isEmpty() ? QByteArray(kGroups) : reply);
    });
    auto box = open();
    ASSERT_TRUE(loaded());
    typeId(QStringLiteral("77"));
    click(sheet->pickButton());
    ASSERT_TRUE(testsupport::waitForReplies());
    EXPECT_EQ(app->messenger()->currentText(), u8("লোড হয়নি"));
    EXPECT_FALSE(box->done);
    app->messenger()->hideCurrent();
    app->overlays()->dismissTop();
    // The dismissed picker must finish before the next round opens a new one and resets the
    // service.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  }
}

// The generator ends each test name in "push" or "mail" instead of a number, which makes a failing
// twin easy to spot and to filter for.
INSTANTIATE_TEST_SUITE_P(Twins, AudiencePicker, ::testing::Values(Twin::push, Twin::mail),
                         [](const auto& info) { return info.param == Twin::push ? "push" : "mail"; });

// Builds its own app and session instead of using the fixture, and covers the push picker alone.
// The service is declared before the app, so the app is destroyed first.
TEST(AudiencePickerPush, PressesWhileACheckRunsAreIgnored) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  FakeService fake;
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 9}, {"role", "admin"}});
  fake.fallback([](const FakeRequest& r) {
    if (asText(json::at(r.jsonBody(), "audience")).isEmpty()) return FakeResponse::json(kGroups);
    FakeResponse resp = FakeResponse::json(R"({"success": true, "count": 1, "label": "তানজিলা আহমেদ"})");
    // Holds the check open for 400 ms, long enough for the busy state to be read and for more
    // presses to fall inside it.
    resp.delayMs = 400;
    return resp;
  });
  VellumoApp app;
  app.resize(720, 900);
  app.show();
  auto* page = new Page;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  auto box = std::make_shared<testsupport::Box<std::optional<AudiencePick>>>();
  testsupport::storeInto<std::optional<AudiencePick>>(showCommAudiencePicker(page, {}), box);
  QPointer<ConsoleAudienceSheet> sheet = qobject_cast<ConsoleAudienceSheet*>(app.overlays()->topContent());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sheet && !sheet->isLoading(); }));
  auto* edit = qobject_cast<QLineEdit*>(sheet->idEditor());
  edit->setFocus();
  testsupport::typeText(edit, QStringLiteral("42"));
  auto* button = qobject_cast<crm_lux::LuxButton*>(sheet->pickButton());
  ASSERT_TRUE(button);
  sheet->pickUser();
  EXPECT_TRUE(sheet->isBusy());
  EXPECT_EQ(button->label(), QStringLiteral("…"));
  EXPECT_FALSE(button->isEnabled());
  // Called directly because the button is disabled by now and a click would not reach it. This
  // tests the guard in pickUser() itself.
  sheet->pickUser();
  sheet->pickUser();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }));
  int checks = 0;
  // Counts the checks by their audience, since the group list went to the same endpoint and must
  // not be included.
  for (const FakeRequest& r : fake.requestsTo(QStringLiteral("notify_admin.php")))
    checks += asText(json::at(r.jsonBody(), "audience")) == u"user:42";
  EXPECT_EQ(checks, 1);
  ASSERT_TRUE(box->value->has_value());
  EXPECT_EQ((*box->value)->spec, QStringLiteral("user:42"));
  NetClient::resetTransportForTests();
  sessionToken.reset();
  sessionUser.reset();
  AnimDriver::setAnimationsDisabled(false);
}

// Runs both pickers in both themes against the sample service, with a group pick and then a reader
// pick in each. It also renders the top and the end of every sheet to image files.
TEST(AudiencePickerSample, BothPickersPickACrmGroupAndOneReaderFromTheSampleService) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(720, 960);
    app.show();
    auto* page = new Page;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    for (bool push : {true, false}) {
      SCOPED_TRACE(push ? "push" : "mail");
      auto box = std::make_shared<testsupport::Box<std::optional<AudiencePick>>>();
      testsupport::storeInto<std::optional<AudiencePick>>(
          push ? showCommAudiencePicker(page, QStringLiteral("seg:active"))
               : showPuAudiencePicker(page, QStringLiteral("seg:active")),
          box);
      QPointer<ConsoleAudienceSheet> sheet =
          qobject_cast<ConsoleAudienceSheet*>(app.overlays()->topContent());
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return sheet && !sheet->isLoading(); }));
      ASSERT_FALSE(sheet->errorText().has_value());
      testsupport::settle();
      testsupport::renderToPng(
          &app, QStringLiteral("audience_%1_%2").arg(push ? "push" : "mail", dark ? "dark" : "light"));
      // The sheet's own ground at its top left, inside the rounded corner.
      const QImage img = app.grab().toImage();
      const QPoint ground = sheet->mapTo(&app, QPoint(30, 6));
      // Each twin takes its ground from its own palette, so a sheet drawn with the other twin's
      // colours or the wrong theme fails here.
      const QColor want = push ? crm_lux::Lux(dark).panel() : Pu(dark).bg();
      EXPECT_TRUE(testsupport::near(img.pixel(ground), want, 3));
      QWidget* tile = sheet->tileWidget(QStringLiteral("seg:regular"));
      ASSERT_TRUE(tile);
      tile = tile->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_TRUE(tile);
      // Scrolls by the tile's position within the list content, so that the tile is in view when
      // the click is sent to it.
      sheet->list()->setOffset(tile->mapTo(sheet->list()->content(), QPoint()).y());
      testsupport::settle();
      QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() / 3));
      ASSERT_TRUE(box->done);
      ASSERT_TRUE(box->value->has_value());
      EXPECT_EQ((*box->value)->spec, QStringLiteral("seg:regular"));
      EXPECT_EQ((*box->value)->label, u8("নিয়মিত পাঠক"));
      // The group's reach as the console's audience service counts it.
      const auto reach = testsupport::run(push ? NotifyApi::audience(QStringLiteral("seg:regular"))
                                               : MailApi::audience(QStringLiteral("seg:regular")));
      ASSERT_TRUE(reach && reach->success());
      // Without this, a group the service counts as 0 would let the comparison below pass with
      // nothing proved.
      EXPECT_GT(asInt((*reach)["count"]), 0);
      EXPECT_EQ((*box->value)->count, asInt((*reach)["count"]));

      auto reader = std::make_shared<testsupport::Box<std::optional<AudiencePick>>>();
      testsupport::storeInto<std::optional<AudiencePick>>(
          push ? showCommAudiencePicker(page, {}) : showPuAudiencePicker(page, {}), reader);
      // The first sheet was finished by its pick, so the pointer moves to the sheet of the second
      // picker, which is opened with no current audience.
      sheet = qobject_cast<ConsoleAudienceSheet*>(app.overlays()->topContent());
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return sheet && !sheet->isLoading(); }));
      auto* edit = qobject_cast<QLineEdit*>(sheet->idEditor());
      ASSERT_TRUE(edit);
      // The full content height is at or beyond the last scroll position, so this asks for the end
      // of the list.
      sheet->list()->setOffset(sheet->list()->contentHeight());
      edit->setFocus();
      testsupport::typeText(edit, QStringLiteral("3"));
      testsupport::settle();
      testsupport::renderToPng(
          &app, QStringLiteral("audience_%1_%2_end").arg(push ? "push" : "mail", dark ? "dark" : "light"));
      sheet->pickUser();
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return reader->done; }));
      ASSERT_TRUE(reader->value->has_value());
      EXPECT_EQ((*reader->value)->spec, QStringLiteral("user:3"));
      EXPECT_EQ((*reader->value)->label, u8("নাসরিন হক"));
      EXPECT_EQ((*reader->value)->count, 1);
    }
  }
  // The theme is shared by the whole test program and outlives the app, so it is set back to light
  // for the tests that follow.
  ThemeNotifier::isDarkMode.set(false);
}
