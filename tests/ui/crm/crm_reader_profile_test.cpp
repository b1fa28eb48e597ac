// The reader profile: its request and the reload after a tag change, identity colours and fact
// texts, the mail link and who may use it, tag badges, the tag dialog, the contact panel by role and
// block, history and timeline steps, the export text, closing mid-load and mid-tag; rendered on the
// sample service in both looks at two widths.
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

#include "core/clock.h"
#include "core/ui/grapheme_field.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "core/ui/share_fallback.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/notify_log_screen.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_v2_widgets.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;

// Stands in for the platform's URL launcher: it answers that any link can be opened, records what
// it is asked to launch and opens nothing.
class RpFakeLauncher : public UrlLauncher {
 public:
  // Links in the order they were asked for. The mail test empties this list before each case so it
  // can expect exactly one entry.
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl& url) override {
    launched << url;
    return false;  // the page never looks at it
  }
};

using RpFakeSheet = testsupport::FakeShareSheet;

// Gives the text of the message on show, or an empty string when no messenger is found for the
// widget, so a comparison fails readably instead of crashing.
QString rpSnack(QWidget* root) {
  Messenger* m = Messenger::of(root);
  return m ? m->currentText() : QString();
}

// Clicks at half height, 12 px from the left edge, or in the middle of a widget narrower than 24
// px (20 px wide gives x = 10). A null widget fails the test, but the assertion returns from this
// helper only, so the calling test carries on.
void rpTap(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, b, {}, QPoint(std::min(12, w->width() / 2), w->height() / 2));
}

// Searches the loader's present content by object name and type. It gives null while the loading
// view is up, so wait with loaded() first, and look widgets up again after a reload because the
// loader is replaced.
template <typename T = QWidget>
T* rpFind(CrmReaderProfileScreen* page, const char* name) {
  QWidget* c = page->loader()->content();
  return c ? c->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The list form of rpFind: an empty list while there is no content. Several tests compare the
// order of the result as well as its size.
template <typename T = QWidget>
QList<T*> rpAll(CrmReaderProfileScreen* page, const char* name) {
  QWidget* c = page->loader()->content();
  return c ? c->findChildren<T*>(QLatin1String(name)) : QList<T*>();
}

// Builds n message objects joined by commas, to be placed inside a JSON array. Even indexes are
// push and odd ones email.
QString rpMessages(int n) {
  QStringList rows;
  // With n = 10, indexes 0 to 6 are sent and 7 to 9 bounced. That makes four sent pushes (0, 2, 4,
  // 6), three sent emails (1, 3, 5) and three opened (0, 1, 2), the figures the contact panel's
  // badges must show. The day is 1 + i % 9, which stays one digit because the template already
  // writes the leading zero.
  for (int i = 0; i < n; ++i)
    rows << QStringLiteral(R"({"channel":"%1","status":"%2","emoji":"🔔","label":"খবর","subject":"%3",
        "created_at":"2026-11-0%4 10:00:00","opened_at":%5,"clicked_at":%6})")
                .arg(i % 2 ? "email" : "push", i < 7 ? "sent" : "bounced", i == 1 ? "বিষয়" : "")
                .arg(1 + i % 9)
                .arg(i < 3 ? R"("2026-11-02 10:00:00")" : "null",
                     i == 0 ? R"("2026-11-02 10:05:00")" : "null");
  return rows.join(',');
}

// Fixture for the profile tests: it installs the recording launcher and share sheet, signs in as
// an admin, and offers helpers to set the reply, open the page and wait for it.
class CrmReaderProfileTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    crmtest::CrmUiTest::SetUp();
    launcher = std::make_shared<RpFakeLauncher>();
    sheet = std::make_shared<RpFakeSheet>();
    // Sharing succeeds by default. The export test turns this off to reach the clipboard path.
    sheet->opens = true;
    Platform::setUrlLauncher(launcher);
    Platform::setShareSheet(sheet);
    role("admin");
  }
  // The doubles are set through static Platform setters, so they would outlive this test if they
  // were not cleared. They go before the base class tears down, the reverse of SetUp.
  void TearDown() override {
    Platform::setUrlLauncher(nullptr);
    Platform::setShareSheet(nullptr);
    crmtest::CrmUiTest::TearDown();
  }
  // Replaces the signed-in user. The tests that vary the role call this before open(), so the page
  // is built for that role.
  void role(const char* r) { sessionUser = SessionUser(Json{{"id", 1}, {"role", r}}); }
  // Gives every request to this endpoint the same answer, whatever its action. Tests that must
  // answer a reader load and a tag change differently use fake.fallback and look into the request
  // body instead.
  void reply(const QString& body) {
    fake.on(QStringLiteral("crm_v2.php"), FakeResponse::json(body.toUtf8()));
  }
  // The body of the i-th request to the endpoint, counted from zero since the last fake.reset().
  // Wait for that request before asking for it.
  QString body(int i) const {
    return QString::fromUtf8(fake.requestsTo(QStringLiteral("crm_v2.php")).at(i).body);
  }
  // Makes the profile the sole page on the navigator and lets its first events run. The reply may
  // still be out on return, so follow with loaded(). The fixed November dates are the ones the
  // expected request bodies contain.
  CrmReaderProfileScreen* open(qint64 id = 42) {
    auto* page = new CrmReaderProfileScreen(id, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
    return page;
  }
  // Waits for n answers and then for the content to replace the loading view. n is a running
  // total, not the count for this page: loops that keep the same fake pass ++n, and loops that
  // call fake.reset() start again at 1.
  bool loaded(CrmReaderProfileScreen* page, int n) {
    return answered(n) && crmWait([&]() { return page->loader()->content() != nullptr; });
  }
  // Both doubles are held here as well as handed to Platform, so a test can read what they
  // recorded.
  std::shared_ptr<RpFakeLauncher> launcher;
  std::shared_ptr<RpFakeSheet> sheet;
};

TEST_F(CrmReaderProfileTest, AsksForTheReaderAndATagSuccessLoadsAfresh) {
  // The reload after the tag waits a little, so its loading view can be seen on a busy machine.
  auto readerLoads = std::make_shared<int>(0);
  // The counter is shared and captured by value, so it lives as long as the stored handler that
  // counts with it.
  fake.fallback([readerLoads](const FakeRequest& r) {
    if (r.body.contains(R"("action":"tag")")) return FakeResponse::json(R"({"success":true})");
    FakeResponse reader = FakeResponse::json(
        R"({"success":true,"user":{"name":"রুমা"},"tags":["ভিআইপি",{"tag":"ভিআইপি"},{"name":"x"},{"tag":""},)"
        R"(null,7,{"tag":"no_contact"}]})");
    // The first reader load sees 0 and is answered at once. The one after the tag sees 1 and is
    // held back 400 ms.
    if ((*readerLoads)++ > 0) reader.delayMs = 400;
    return reader;
  });
  CrmReaderProfileScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  EXPECT_EQ(body(0),
            R"({"token":"t-crm","action":"reader","from":"2026-11-01","to":"2026-11-30","user_id":42})");
  // The tag list's block entry gets no badge, nor an entry that is no object or names no tag; the
  // red badge follows the top-level flag (absent here).
  const auto tags = rpAll<crm_lux::LuxBadge>(page, "crmTagBadge");
  // Of the seven entries in the reply, just the second, an object with a non-empty tag other than
  // the block, gets a badge.
  ASSERT_EQ(tags.size(), 1);
  EXPECT_EQ(tags[0]->text(), QStringLiteral("# ভিআইপি"));
  EXPECT_FALSE(rpFind(page, "crmNoContactBadge"));
  EXPECT_TRUE(rpFind(page, "crmTagHint"));
  // Kept for an identity check: a successful tag change must put a new loader in place, while a
  // refused one keeps the old.
  crm::_V2Loader* first = page->loader();
  // A right click on a badge asks for the tag's removal, which is why the request carries
  // "remove":true.
  rpTap(tags[0], Qt::RightButton);
  ASSERT_TRUE(crmWait([&]() { return page->state()._reloadKey == 1; }));
  EXPECT_EQ(
      body(1),
      R"({"token":"t-crm","action":"tag","from":"2026-11-01","to":"2026-11-30","user_id":42,"tag":"ভিআইপি","remove":true})");
  EXPECT_NE(page->loader(), first);
  EXPECT_FALSE(page->loader()->content());  // the loading view first
  // The third answer is the reload: reader, tag, reader.
  ASSERT_TRUE(loaded(page, 3));
  EXPECT_TRUE(body(2).contains(R"("action":"reader")"));
}

// A tag reply that lands while another page covers the profile is applied to it (the reload comes),
// and a refusal is still said; a profile closed meanwhile is left alone.
TEST_F(CrmReaderProfileTest, ATagReplyWhileCoveredIsAppliedToTheProfile) {
  struct Case {
    const char* name;
    const char* answer;
    bool closed;    // the profile was closed while the reply was out
    // Not read for the closed case, where the loop moves on once the page is known to be gone.
    int reloadKey;  // after the reply
    // The message expected on show. An empty text means the message is not checked.
    const char* said;
  };
  const Case cases[] = {
      {"taken while covered", R"({"success":true})", false, 1, ""},
      {"refused while covered", R"({"success":false,"message":"অনুমতি নেই"})", false, 0, "অনুমতি নেই"},
      {"taken after the profile closed", R"({"success":true})", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the recorded requests too, so each case counts from one again.
    fake.reset();
    FakeResponse tagReply = FakeResponse::json(QByteArray(c.answer));
    // The delay leaves time to cover or close the profile before the answer arrives.
    tagReply.delayMs = 300;
    fake.fallback([tagReply](const FakeRequest& r) {
      if (r.body.contains(R"("action":"tag")")) return tagReply;
      return FakeResponse::json(R"({"success":true,"user":{"name":"রুমা"},"tags":[{"tag":"ভিআইপি"}]})");
    });
    // Takes down the message of the case before, so it cannot pass for this one's.
    app->messenger()->hideCurrent();
    CrmReaderProfileScreen* page = open();
    // Becomes null when the page is deleted, which is how the closed case is told from the covered
    // ones.
    QPointer<CrmReaderProfileScreen> alive(page);
    ASSERT_TRUE(loaded(page, 1));
    rpTap(rpAll<crm_lux::LuxBadge>(page, "crmTagBadge").value(0), Qt::RightButton);
    // Waits for the tag request to be sent, not answered. Waiting for the answer would end the
    // very moment under test.
    ASSERT_TRUE(crmWait([&]() { return fake.requestsTo(QStringLiteral("crm_v2.php")).size() == 2; }));
    // Another page opens over the profile before the answer.
    app->navigator()->open(new Page, Navigator::Transition::None);
    // Replacing the whole stack drops the covered profile along with the page above it.
    if (c.closed) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    if (!c.closed) {
      ASSERT_TRUE(alive);
      // The profile must still exist but be hidden when the reply lands, or the case would not
      // test a covered page.
      EXPECT_FALSE(alive->isVisible());
    }
    // Lets the held-back answer land. In the closed case it arrives after the profile has left the
    // stack.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    if (c.closed) {
      EXPECT_FALSE(alive);
      continue;
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->state()._reloadKey, c.reloadKey);
    if (*c.said) {
      EXPECT_EQ(rpSnack(app.get()), QString::fromUtf8(c.said));
    }
  }
}

TEST_F(CrmReaderProfileTest, IdentityColoursAndFactTexts) {
  // The same palette is handed to the colour function and used for the expected colours, so the
  // check does not depend on the theme in force.
  const crm_lux::Lux lux(true);
  // The scores sit on both sides of each limit: 70 and up is green, 40 to 69 amber, below 40 red.
  // A null score reads as 0 and so is red.
  struct Case {
    const char* score;
    const char* text;
    QColor color;
  } cases[] = {{"70", "এনগেজমেন্ট ৭০/১০০", lux.green()},
               {"69", "এনগেজমেন্ট ৬৯/১০০", lux.amber()},
               {"40", "এনগেজমেন্ট ৪০/১০০", lux.amber()},
               {"39", "এনগেজমেন্ট ৩৯/১০০", lux.red()},
               {"null", "এনগেজমেন্ট ০/১০০", lux.red()}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    reply(QStringLiteral(R"({"success":true,"insights":{"engagement":%1,"hour":20,"days_since":3}})")
              .arg(QLatin1String(c.score)));
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    auto* badge = rpFind<crm_lux::LuxBadge>(page, "crmEngagementBadge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(crm::crmEngagementColor(crm_lux::lxN(Json::parse(c.score)), lux), c.color);
    QStringList facts;
    // The chips' wording is read from their crmText property. The reply names neither a session
    // length nor a risk, so those two must show 0 seconds and a dash while hour 20 becomes 8 at
    // night.
    for (QWidget* f : rpAll(page, "crmFactChip")) facts << f->property("crmText").toString();
    EXPECT_EQ(facts, (QStringList{"প্রিয় সময়: রাত ৮টা", "প্রতি বৈঠকে গড়ে ০ সে", "হারানোর ঝুঁকি: —",
                                  "৩ দিন আগে শেষ পড়া"}));
  }
  // Hours are worded on a twelve-hour clock, with the part of the day changing at the limits
  // tested: 4 is still night and 5 is morning, 12 and 13 are noon, 0 is twelve at night. A null
  // hour means unknown and must not be taken for hour 0.
  const struct {
    Json hour;
    const char* text;
  } hours[] = {{0, "প্রিয় সময়: রাত ১২টা"},         {4, "প্রিয় সময়: রাত ৪টা"},  {5, "প্রিয় সময়: সকাল ৫টা"},
               {12, "প্রিয় সময়: দুপুর ১২টা"},        {13, "প্রিয় সময়: দুপুর ১টা"}, {20, "প্রিয় সময়: রাত ৮টা"},
               {Json(), "প্রিয় সময় এখনো জানা নেই"}};
  for (const auto& h : hours) EXPECT_EQ(crm::crmFavouriteHour(h.hour), QString::fromUtf8(h.text));
  // Zero days means read today, while null means never read, so the two must not be folded
  // together.
  EXPECT_EQ(crm::crmDaysSince(Json(0)), QStringLiteral("আজই পড়েছেন"));
  EXPECT_EQ(crm::crmDaysSince(Json(3)), QStringLiteral("৩ দিন আগে শেষ পড়া"));
  EXPECT_EQ(crm::crmDaysSince(Json()), QStringLiteral("কখনো পড়েননি"));
}

// The rhythm's three rings stay inside their panel: one line where they fit, more where not; the
// next action's sparkle sits on a round gold badge.
TEST_F(CrmReaderProfileTest, TheRhythmRingsWrapAndTheNextActionHasItsBadge) {
  reply(QStringLiteral(R"({"success":true,"insights":{"next_action":"একটা ছাড় দিন",
      "engagement_parts":{"recency":80,"frequency":50,"depth":20}}})"));
  int n = 0;
  for (const int width : {1100, 300}) {
    SCOPED_TRACE(width);
    // The window is sized before the page is opened, so the rings are laid out at the width under
    // test.
    app->resize(width, 900);
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    // Positions are read below, so the layout has to come to rest first.
    testsupport::settle();
    QWidget* rings = rpFind(page, "crmRhythmRings");
    ASSERT_TRUE(rings);
    QSet<int> tops;
    for (auto* ring : rings->findChildren<crm_lux::LuxRing*>()) {
      // A ring may sit in a box of its own inside the row. The box is then what must fit and what
      // tells which line the ring is on.
      const QWidget* box = ring->parentWidget() == rings ? ring : ring->parentWidget();
      EXPECT_TRUE(rings->rect().contains(QRect(box->mapTo(rings, QPoint()), box->size())));
      tops << box->mapTo(rings, QPoint()).y();
    }
    // Each distinct top edge is one line of rings, so one value means a single line and more mean
    // they wrapped.
    EXPECT_EQ(tops.size() > 1, width < 400);
    auto* badge = rpFind<crm::CrmTint>(page, "crmNextActionBadge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->width(), badge->height());
    EXPECT_EQ(badge->color(), crm_lux::Lux::now().gold());
  }
}

TEST_F(CrmReaderProfileTest, TheMailButtonOnlyForAPlainAddressOfAnAdmin) {
  struct Case {
    const char* role;
    const char* email;
    bool noContact;
    bool present;
    bool live;
    const char* label;
  } cases[] = {
      {"admin", "rumi@x.com", false, true, true, "ইমেইল করুন"},
      {"admin", "r***@x.com", false, true, false, "ইমেইল করুন"},
      {"admin", "rumi.x.com", false, true, false, "ইমেইল করুন"},
      {"admin", "a@b?bcc=c@d", false, true, false, "ইমেইল করুন"},
      {"admin", "a@b.c?bcc=x", false, true, false, "ইমেইল করুন"},
      {"admin", "a b@c.d", false, true, false, "ইমেইল করুন"},
      {"admin", "rumi@x.com", true, true, false, "যোগাযোগ নিষেধ"},
      {"sub_admin", "rumi@x.com", false, false, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.email);
    role(c.role);
    launcher->launched.clear();
    reply(QStringLiteral(R"({"success":true,"user":{"email":"%1"},"no_contact":%2})")
              .arg(QString::fromUtf8(c.email), c.noContact ? "true" : "false"));
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    auto* mail = rpFind<crm_lux::LuxButton>(page, "crmMailButton");
    ASSERT_EQ(bool(mail), c.present);
    // The export button appears under the same role condition as the mail button.
    EXPECT_EQ(bool(rpFind(page, "crmExportButton")), c.present);
    if (!mail) continue;
    EXPECT_EQ(mail->label(), QString::fromUtf8(c.label));
    EXPECT_EQ(mail->hasTap(), c.live);
    // Dead buttons are clicked too, to prove that nothing is launched and not merely that hasTap()
    // says so.
    rpTap(mail);
    if (c.live) {
      ASSERT_EQ(launcher->launched.size(), 1);
      // Compared fully encoded, so the subject's Bengali letters must appear as UTF-8 percent
      // codes and its space as %20.
      EXPECT_EQ(
          launcher->launched[0].toString(QUrl::FullyEncoded),
          QStringLiteral(
              "mailto:rumi@x.com?subject=%E0%A6%AD%E0%A7%87%E0%A6%B2%E0%A7%81%E0%A6%AE%E0%A6%BE%E0%A6%A8%20"
              "%E0%A6%A5%E0%A7%87%E0%A6%95%E0%A7%87"));
    } else {
      EXPECT_TRUE(launcher->launched.isEmpty());
    }
  }
}

TEST_F(CrmReaderProfileTest, ARefusedTagKeepsTheDataAndSays) {
  // The first refusal gives no reason and must fall back to the page's own wording. The second
  // carries a message, which is shown as it is.
  for (const char* refusal : {R"({"success":false})", R"({"success":false,"message":"অনুমতি নেই"})"}) {
    SCOPED_TRACE(refusal);
    fake.reset();
    const QByteArray no(refusal);
    fake.fallback([no](const FakeRequest& r) {
      if (r.body.contains(R"("action":"tag")")) return FakeResponse::json(no);
      return FakeResponse::json(R"({"success":true,"user":{"name":"রুমা"}})");
    });
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, 1));
    crm::_V2Loader* held = page->loader();
    // The reply sets no block, so the switch asks to add the no_contact tag and the body has no
    // "remove".
    rpTap(rpFind(page, "crmContactSwitch"));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(
        body(1),
        R"({"token":"t-crm","action":"tag","from":"2026-11-01","to":"2026-11-30","user_id":42,"tag":"no_contact"})");
    // A refusal leaves the same loader, the reload key at 0 and the content in place, so the
    // reader's data stays on screen.
    EXPECT_EQ(page->loader(), held);
    EXPECT_EQ(page->state()._reloadKey, 0);
    EXPECT_TRUE(page->loader()->content());
    const QString want = no.contains("message") ? QStringLiteral("অনুমতি নেই") : QStringLiteral("হয়নি");
    // The message may appear a little after the answer is counted, hence the wait.
    EXPECT_TRUE(crmWait([&]() { return rpSnack(app.get()) == want; })) << rpSnack(app.get()).toStdString();
  }
}

TEST_F(CrmReaderProfileTest, TheTagDialogCountsLettersTrimsAndIgnoresEnter) {
  fake.fallback([](const FakeRequest& r) {
    if (r.body.contains(R"("action":"tag")")) return FakeResponse::json(R"({"success":true})");
    return FakeResponse::json(R"({"success":true})");
  });
  CrmReaderProfileScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  // Blanks only and the cancel button send nothing.
  for (const bool cancel : {true, false}) {
    rpTap(rpFind(page, "crmTagButton"));
    ASSERT_TRUE(crmWait([&]() { return page->tagDialog() != nullptr; }));
    if (cancel) {
      // The card is opaque: over a loud colour its margin shows the kit's panel colour only.
      testsupport::settle();
      QWidget* card = page->tagDialog();
      QImage img(card->size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(QColor(Qt::magenta));
      // Drawing the children alone leaves out the window background, so magenta would show through
      // wherever the card does not paint itself.
      card->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
      EXPECT_TRUE(testsupport::near(img.pixel(10, card->height() / 2), crm_lux::Lux::now().panel(), 6));
    }
    auto* field = page->tagDialog()->findChild<GraphemeField*>(QStringLiteral("crmTagField"));
    field->insert(QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    // Return must leave the dialog open; closing is left to the two buttons tapped below.
    EXPECT_TRUE(page->tagDialog()->isVisible());
    rpTap(page->tagDialog()->findChild<QWidget*>(cancel ? QStringLiteral("crmTagCancel")
                                                        : QStringLiteral("crmTagAdd")));
    ASSERT_TRUE(crmWait([&]() { return !page->tagDialog(); }));
  }
  testsupport::waitForReplies();
  // The one request is the reader load from opening the page.
  EXPECT_EQ(requests(), 1);

  rpTap(rpFind(page, "crmTagButton"));
  ASSERT_TRUE(crmWait([&]() { return page->tagDialog() != nullptr; }));
  auto* field = page->tagDialog()->findChild<GraphemeField*>(QStringLiteral("crmTagField"));
  // Forty conjuncts fit (each one letter though several code units); the forty-first is refused.
  field->insert(QString(40, QChar(u'ক')).replace(QStringLiteral("ক"), QStringLiteral("ক্ষ")));
  // The inserted text is 40 conjuncts of three UTF-16 units each, 120 units in all, so a limit on
  // string length would have cut it short.
  EXPECT_EQ(field->count(), 40);
  field->insert(QStringLiteral("ক্ষ"));
  EXPECT_EQ(field->count(), 40);
  EXPECT_EQ(page->tagDialog()->findChild<CommText*>(QStringLiteral("crmTagCounter"))->text(),
            QStringLiteral("৪০/৪০"));
  // The field is full at this point, so it has to be emptied before another tag will fit.
  field->clear();
  // The blanks around the tag must be gone from the request, as the expected body shows.
  field->insert(QStringLiteral("  ভিআইপি  "));
  rpTap(page->tagDialog()->findChild<QWidget*>(QStringLiteral("crmTagAdd")));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(
      body(1),
      R"({"token":"t-crm","action":"tag","from":"2026-11-01","to":"2026-11-30","user_id":42,"tag":"ভিআইপি"})");
  EXPECT_TRUE(crmWait([&]() { return page->state()._reloadKey == 1; }));
}

TEST_F(CrmReaderProfileTest, TheContactPanelByRoleBlockAndOptOut) {
  struct Case {
    const char* role;
    bool noContact;
    bool optout;
    // The names in panel order, with live telling at the same position whether that button takes a
    // tap.
    QStringList buttons;
    // A block kills both send buttons and an email opt-out kills the mail one alone, while the
    // logs stay open in both. A content manager gets just the two mail buttons and an editor gets
    // none, though the panel itself still appears.
    QList<bool> live;
  } cases[] = {
      {"admin",
       false,
       false,
       {"crmSendPush", "crmSendMail", "crmPushLog", "crmMailLog"},
       {true, true, true, true}},
      {"sub_admin",
       true,
       false,
       {"crmSendPush", "crmSendMail", "crmPushLog", "crmMailLog"},
       {false, false, true, true}},
      {"sub_admin",
       false,
       true,
       {"crmSendPush", "crmSendMail", "crmPushLog", "crmMailLog"},
       {true, false, true, true}},
      {"content_manager", false, false, {"crmSendMail", "crmMailLog"}, {true, true}},
      {"editor", false, false, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + (c.noContact ? " blocked" : "") + (c.optout ? " opted out" : ""));
    role(c.role);
    reply(QStringLiteral(R"({"success":true,"no_contact":%1,"email_optout":%2,"messages":[%3],
        "returns":[{"left":"2026-10-01","back":"2026-10-20","gap":19}]})")
              .arg(c.noContact ? "true" : "false", c.optout ? "true" : "false", rpMessages(10)));
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    QWidget* panel = rpFind(page, "crmCommsPanel");
    ASSERT_TRUE(panel);
    QStringList names;
    QList<bool> live;
    // Collects each button inside the panel, so an extra one for some role fails the test as well
    // as a missing one.
    for (auto* b : panel->findChildren<crm_lux::LuxButton*>()) {
      names << b->objectName();
      live << b->hasTap();
    }
    EXPECT_EQ(names, c.buttons);
    EXPECT_EQ(live, c.live);
    QStringList badges;
    // The counts take in sent messages alone: the three bounced ones of the ten are left out of
    // the push and email figures.
    for (auto* b : panel->findChildren<crm_lux::LuxBadge*>(QStringLiteral("crmCommsBadge")))
      badges << b->text();
    EXPECT_EQ(badges, (QStringList{c.optout ? "ইমেইল বন্ধ করেছেন" : "ইমেইল চালু", "নোটিফিকেশন ৪", "ইমেইল ৩",
                                   "খোলা ৩"}));
    // Ten messages came but the panel lists at most eight.
    EXPECT_EQ(panel->findChildren<QWidget*>(QStringLiteral("crmMessageRow")).size(), 8);
    EXPECT_EQ(bool(panel->findChild<QWidget*>(QStringLiteral("crmNoContactNote"))), c.noContact);
    EXPECT_EQ(panel->findChildren<QWidget*>(QStringLiteral("crmReturnRow")).size(), 1);
    // Looked up on the page because it is not among the panel's buttons. It is there for each of
    // these roles, and its wording turns with the block.
    EXPECT_EQ(rpFind<crm_lux::LuxButton>(page, "crmContactSwitch")->label(),
              c.noContact ? QStringLiteral("যোগাযোগ আবার চালু") : QStringLiteral("যোগাযোগ করবেন না"));
    EXPECT_EQ(bool(rpFind(page, "crmNoContactBadge")), c.noContact);
  }
}

TEST_F(CrmReaderProfileTest, HandOversCarryTheAudienceAndTheLabel) {
  // Without a name the label falls back to the reader's number, 42 here.
  for (const char* name : {"", "রুমা"}) {
    SCOPED_TRACE(name);
    fake.reset();
    // The screens opened below may send requests of their own, which this refuses. The reply set
    // next serves the profile.
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
    reply(QStringLiteral(R"({"success":true,"user":{"name":"%1"}})").arg(QString::fromUtf8(name)));
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, 1));
    const QString label = *name ? QString::fromUtf8(name) : QStringLiteral("পাঠক #42");
    rpTap(rpFind(page, "crmSendPush"));
    // The cast checks that the right kind of screen came on top and gives access to what it was
    // handed.
    auto* push = dynamic_cast<AdminNotificationsScreen*>(app->navigator()->top());
    ASSERT_TRUE(push);
    EXPECT_EQ(push->audience(), QStringLiteral("user:42"));
    EXPECT_EQ(push->audienceLabel(), label);
    EXPECT_EQ(push->initialTab(), 0);
    // The profile must be the top page again before its next button is tapped.
    app->navigator()->pop();
    testsupport::settleAndReap();
    rpTap(rpFind(page, "crmSendMail"));
    auto* mail = dynamic_cast<MarketingLeadScreen*>(app->navigator()->top());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->audience(), QStringLiteral("user:42"));
    EXPECT_EQ(mail->audienceLabel(), label);
    EXPECT_EQ(mail->initialTab(), 0);
    EXPECT_EQ(mail->flowKind(), QString());
    app->navigator()->pop();
    testsupport::settleAndReap();
    rpTap(rpFind(page, "crmMailLog"));
    auto* log = dynamic_cast<MailLogScreen*>(app->navigator()->top());
    ASSERT_TRUE(log);
    EXPECT_EQ(log->userId(), 42);
    // The log gets the bare name, so an unnamed reader hands over an empty title and not the
    // numbered label.
    EXPECT_EQ(log->title(), QString::fromUtf8(name));
    EXPECT_EQ(log->campaignId(), 0);
    app->navigator()->pop();
    testsupport::settleAndReap();
    rpTap(rpFind(page, "crmPushLog"));
    EXPECT_TRUE(dynamic_cast<NotifyLogScreen*>(app->navigator()->top()));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(CrmReaderProfileTest, HistoryAndTimelineSteps) {
  // The timeline shows 25 rows first and up to 40 more per tap: 100 entries go 25, 65, 100, with
  // 75 and then 35 announced as left. Exactly 25 entries need no button, and 26 leave one over.
  // History has its own limit of eight.
  struct Case {
    int history;
    int timeline;
    QList<int> rows;  // timeline rows after each tap
    QStringList mores;
  } cases[] = {{8, 25, {25}, {""}},
               {9, 26, {25, 26}, {"আরও দেখুন (১টি)", ""}},
               {0, 100, {25, 65, 100}, {"আরও দেখুন (৭৫টি)", "আরও দেখুন (৩৫টি)", ""}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeline);
    QStringList history, timeline;
    // The first story has five parts and the others one. The subtitle must give the parts read for
    // the first and leave them out for the second.
    for (int i = 0; i < c.history; ++i)
      history << QStringLiteral(
                     R"({"story_id":%1,"story_title":"গল্প","author_name":"লেখক","last_read":"2026-11-0%2",
          "parts_total":%3,"parts_read":2,"last_part":"%4"})")
                     .arg(i + 1)
                     .arg(1 + i % 9)
                     .arg(i == 0 ? 5 : 1)
                     .arg(i == 0 ? "" : "শেষ");
    for (int i = 0; i < c.timeline; ++i) timeline << QStringLiteral(R"({"type":"read","text":"পড়েছেন"})");
    reply(QStringLiteral(R"({"success":true,"history":[%1],"timeline":[%2]})")
              .arg(history.join(','), timeline.join(',')));
    CrmReaderProfileScreen* page = open();
    ASSERT_TRUE(loaded(page, ++n));
    // Counts afresh on each call, because the toggle changes how many rows there are.
    const auto historyRows = [&]() { return rpAll(page, "crmHistoryRow").size(); };
    EXPECT_EQ(historyRows(), std::min(8, c.history));
    auto* toggle = rpFind<crm::CrmMoreButton>(page, "crmHistoryToggle");
    ASSERT_EQ(bool(toggle), c.history > 8);
    if (toggle) {
      EXPECT_EQ(toggle->text(), QStringLiteral("সব দেখুন (১টি)"));
      rpTap(toggle);
      EXPECT_EQ(historyRows(), 9);
      // The toggle is looked up again after the tap, since the first pointer may belong to a
      // button that has been replaced.
      EXPECT_EQ(rpFind<crm::CrmMoreButton>(page, "crmHistoryToggle")->text(), QStringLiteral("কম দেখান"));
    }
    if (c.history) {
      EXPECT_EQ(rpAll(page, "crmHistoryRow")[0]->property("crmSubtitle").toString(),
                QStringLiteral("লেখক · শেষ পড়া ১ নভেম্বর ২০২৬ · ২/৫ অংশ"));
      EXPECT_EQ(rpAll(page, "crmHistoryRow")[1]->property("crmSubtitle").toString(),
                QStringLiteral("লেখক · শেষ পড়া ২ নভেম্বর ২০২৬"));
    }
    for (int step = 0; step < c.rows.size(); ++step) {
      SCOPED_TRACE(step);
      const auto rows = rpAll(page, "crmTimelineRow");
      ASSERT_EQ(rows.size(), c.rows[step]);
      // The mark for the last row must move to the new end of the list with each step.
      EXPECT_TRUE(rows.last()->property("crmLast").toBool());
      EXPECT_FALSE(rows.first()->property("crmLast").toBool());
      auto* more = rpFind<crm::CrmMoreButton>(page, "crmTimelineMore");
      // No button reads as an empty text, which is what the last step of each case expects.
      EXPECT_EQ(more ? more->text() : QString(), QString::fromUtf8(c.mores[step].toUtf8()));
      if (more) rpTap(more);
    }
    testsupport::waitForReplies();
    // Each page made its one reader request and no more, so unfolding the lists works on data
    // already loaded.
    EXPECT_EQ(requests(), n);
  }
}

TEST_F(CrmReaderProfileTest, TheExportText) {
  // The values pin down the formatting: engagement 72.9 is cut to 72, not rounded, and 3700
  // seconds become 1 hour 1 minute with the last 40 seconds dropped. Numbers sent as strings, "12"
  // and "125", are accepted, and of four preferences the first three are named.
  reply(QStringLiteral(R"({"success":true,
      "user":{"name":"রুমা","email":"ruma@x.com","joined":"2025-02-03 10:00:00"},
      "segment":{"name":"নিয়মিত"},"acquisition":{"label":"ফেসবুক"},
      "lifetime":{"seconds":3700,"active_days":"12","stories":5,"completed_stories":2},
      "insights":{"engagement":72.9,"next_action":"নতুন পর্বের খবর দিন"},
      "purchases":{"count":3},
      "preferences":[{"name":"রহস্য","pct":40},{"name":"রোমান্স","pct":30},{"name":"ভৌতিক","pct":20},{"name":"কবিতা","pct":10}],
      "history":[%1]})")
            .arg(QStringLiteral(
                     R"({"story_title":"নিশিডাক","progress":80,"secs":"125","last_read":"2026-11-20"})")
                     .repeated(1) +
                 QStringLiteral(
                     R"(,{"story_title":"ধূসর ফাইল","progress":12.5,"secs":60,"last_read":"2026-11-02"})")
                     .repeated(9)));
  CrmReaderProfileScreen* page = open();
  ASSERT_TRUE(loaded(page, 1));
  rpTap(rpFind(page, "crmExportButton"));
  ASSERT_TRUE(crmWait([&]() { return sheet->texts.size() == 1; }));
  EXPECT_EQ(sheet->texts.last().subject, QStringLiteral("ভেলুমান পাঠক — রুমা"));
  QString want = QStringLiteral(
      "পাঠক: রুমা (ruma@x.com)\n"
      "যোগদান: 2025-02-03 10:00:00 · ভাগ: নিয়মিত · উৎস: ফেসবুক · এনগেজমেন্ট: 72/100\n"
      "মোট পড়ার সময়: ১ ঘ ১ মি · সক্রিয় দিন: 12 · গল্প: 5 · শেষ করা: 2\n"
      "কেনা বই: 3টি\n"
      "পছন্দ: রহস্য 40%, রোমান্স 30%, ভৌতিক 20%\n"
      "পরামর্শ: নতুন পর্বের খবর দিন\n"
      "\n"
      "পড়ার ইতিহাস:\n"
      "- নিশিডাক — 80% · ২ মি ৫ সে · শেষ পড়া 2026-11-20\n");
  // All ten history entries are exported, although the page itself lists eight until it is
  // unfolded.
  for (int i = 0; i < 9; ++i) want += QStringLiteral("- ধূসর ফাইল — 12.5% · ১ মি · শেষ পড়া 2026-11-02\n");
  EXPECT_EQ(sheet->texts.last().text, want) << sheet->texts.last().text.toStdString();
  // A desktop has no share sheet: the summary goes on the clipboard, and the page says so.
  sheet->opens = false;
  // Emptied first, so the wait below cannot be met by text left over from before.
  QGuiApplication::clipboard()->clear();
  rpTap(rpFind(page, "crmExportButton"));
  ASSERT_TRUE(crmWait([&]() { return QGuiApplication::clipboard()->text() == want; }));
  EXPECT_EQ(Messenger::of(page)->currentText(), kTextCopiedInstead);
  // A reply without any data still yields every heading. Engagement and reading time read as 0,
  // and the other values stay blank.
  EXPECT_EQ(
      crm::crmReaderExport(Json::parse(R"({"success":true})")),
      QStringLiteral("পাঠক:  ()\nযোগদান:  · ভাগ:  · উৎস:  · এনগেজমেন্ট: 0/100\n"
                     "মোট পড়ার সময়: ০ সে · সক্রিয় দিন:  · গল্প:  · শেষ করা: \nকেনা বই: টি\nপছন্দ: \nপরামর্শ: \n\n"
                     "পড়ার ইতিহাস:\n"));
}

TEST_F(CrmReaderProfileTest, ClosingMidLoadAndMidTag) {
  for (const bool midTag : {false, true}) {
    SCOPED_TRACE(midTag);
    fake.reset();
    fake.fallback([midTag](const FakeRequest& r) {
      FakeResponse res = FakeResponse::json(R"({"success":true})");
      // Holds back just the request under test: the reader load when midTag is false, the tag
      // change when it is true.
      if (r.body.contains(R"("action":"tag")") == midTag) res.delayMs = 400;
      return res;
    });
    // A page is put underneath first, so that popping the profile has somewhere to return to. That
    // is why open(), which replaces the whole stack, is not used here.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    QPointer<CrmReaderProfileScreen> page =
        new CrmReaderProfileScreen(42, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
    app->navigator()->open(page, Navigator::Transition::None);
    if (midTag) {
      ASSERT_TRUE(loaded(page, 1));
      rpTap(rpFind(page, "crmContactSwitch"));
      // Waits until the tag request is out, while its answer is still 400 ms away.
      ASSERT_TRUE(crmWait([&]() { return requests() == 2; }));
    } else {
      ASSERT_TRUE(crmWait([&]() { return requests() == 1; }));
    }
    ASSERT_TRUE(app->navigator()->pop());
    testsupport::settleAndReap();
    // The profile has to be deleted before the held-back answer lands, or the case would prove
    // nothing.
    EXPECT_FALSE(page);
    ASSERT_TRUE(testsupport::waitForReplies());
    EXPECT_EQ(app->navigator()->depth(), 1);
    // A tag accepted after the profile closed must not set off the reload that an open profile
    // would make.
    EXPECT_EQ(requests(), midTag ? 2 : 1);
  }
}

TEST(CrmReaderProfileOnSample, TheAvidReaderInBothLooksAtTwoWidths) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // Today's date six hours ahead of UTC, so 19:00 UTC already counts as the next day. The range
  // given to the page runs from 29 days back up to today, 30 days with both ends.
  const QDate today = Clock::nowUtc().addSecs(6 * 3600).date();
  for (const bool dark : {true, false}) {
    for (const int width : {700, 1100}) {
      SCOPED_TRACE(width);
      // Set before the app is built, so the app starts out in the look under test.
      ThemeNotifier::isDarkMode.set(dark);
      // A fresh app for each look and width, gone with its page at the end of the round.
      VellumoApp app;
      app.resize(width, 1500);
      app.show();
      auto* page = new CrmReaderProfileScreen(1001, _ymd(today.addDays(-29)), _ymd(today));
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      ASSERT_TRUE(crmWait([&]() { return page->loader()->content() != nullptr; }));
      testsupport::settle();
      testsupport::renderToPng(&app,
                               QStringLiteral("crm_reader_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The sample reader has enough data to fill both lists, so the rows shown stop at the first
      // steps of 8 and 25.
      EXPECT_EQ(page->loader()->content()->findChildren<QWidget*>(QStringLiteral("crmHistoryRow")).size(), 8);
      EXPECT_EQ(page->loader()->content()->findChildren<QWidget*>(QStringLiteral("crmTimelineRow")).size(),
                25);
      // The engagement ring sits in its colour left of the name.
      auto* ring = page->loader()->content()->findChild<QWidget*>(QStringLiteral("crmEngagementRing"));
      ASSERT_TRUE(ring);
    }
  }
  // The theme is shared by the whole program, so dark is put back for the tests that follow.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
