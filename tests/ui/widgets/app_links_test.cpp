// Public links and their share sheet: exact texts, the percent-encoded author id, the store page
// through the URL launcher, and what copy and share leave on the clipboard.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "platform/platform.h"
#include "services/app_links.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/share/app_links_sheet.h"

using testsupport::Isolation;

namespace {

// The first message belongs to a successful copy, the second to a share that failed and fell back
// to the clipboard.
const QString kCopied = QStringLiteral("লিংক কপি হয়েছে — এখন ফেসবুকে পেস্ট করুন");
const QString kShareFailed = QStringLiteral("শেয়ার খোলেনি — লেখাসহ লিংক কপি হয়েছে");

QString apiBase() { return QString::fromUtf8(BuildSettings::apiBase); }

TEST(AppLinksText, AuthorLinkPercentEncodesTheId) {
  // The expected links join "author.php" straight to the base, so without the closing slash every
  // case below would compare against a malformed address.
  ASSERT_TRUE(apiBase().endsWith(u'/'));
  struct Case {
    Json id;
    QString query;
  };
  // The number 42 and the string "42" must give the same link, and a null id becomes the word
  // "null" instead of an empty value. In "1 2+3" the space becomes %20 and the plus %2B, so the
  // two stay distinct. Each Bengali digit takes three UTF-8 bytes, hence three escapes per digit.
  const QList<Case> cases = {
      {42, QStringLiteral("42")},
      {"42", QStringLiteral("42")},
      // A value from the service must not add parameters, a fragment or change the path.
      {"7&role=admin", QStringLiteral("7%26role%3Dadmin")},
      {"../../admin.php?x=1#top", QStringLiteral("..%2F..%2Fadmin.php%3Fx%3D1%23top")},
      {"1 2+3", QStringLiteral("1%202%2B3")},
      {"১২", QStringLiteral("%E0%A7%A7%E0%A7%A8")},
      {nullptr, QStringLiteral("null")},
  };
  for (const auto& c : cases) {
    // The trace puts the id into a failure message, which otherwise would not say which pass of
    // the loop failed.
    SCOPED_TRACE(c.id.dump());
    EXPECT_EQ(AppLinks::author(c.id), apiBase() + QStringLiteral("author.php?id=") + c.query);
  }
}

TEST(AppLinksText, ShareTextsAndSheetContents) {
  // The link is assembled by hand, so the share texts are checked against a value that does not
  // come from AppLinks itself.
  const QString link = apiBase() + QStringLiteral("author.php?id=42");
  EXPECT_EQ(AppLinks::authorShareText(QStringLiteral("সুমি রায়"), 42),
            QStringLiteral("✍️ সুমি রায় — Vellumo-এ পড়ুন\nতাঁর "
                           "গল্পগুলো "
                           "পড়তে "
                           "ও "
                           "ফলো "
                           "করতে "
                           "লিংকে "
                           "ঢুকুন:\n") +
                link);

  // The flag tells whether the profile is the user's own. With false, the title names the author
  // and the text equals authorShareText().
  const ShareContent other = AppLinks::authorShare(QStringLiteral("সুমি রায়"), false, 42);
  EXPECT_EQ(other.title, QStringLiteral("সুমি রায়-এর প্রোফাইল-লিংক"));
  EXPECT_EQ(other.hint, QStringLiteral("লেখকের এই লিংক ফেসবুকে বা বন্ধুদের কাছে শেয়ার করুন।"));
  EXPECT_EQ(other.link, link);
  EXPECT_EQ(other.text, AppLinks::authorShareText(QStringLiteral("সুমি রায়"), 42));

  // With true, title, hint and text switch to the first person and the name is left out, while the
  // link stays the same.
  const ShareContent own = AppLinks::authorShare(QStringLiteral("সুমি রায়"), true, 42);
  EXPECT_EQ(own.title, QStringLiteral("আমার প্রোফাইল-লিংক"));
  EXPECT_EQ(own.hint,
            QStringLiteral("এই লিংক ফেসবুকে শেয়ার করুন — পাঠকরা আপনার সব গল্প দেখতে পাবে এবং অ্যাপে এসে "
                           "আপনাকে ফলো করতে পারবে।"));
  EXPECT_EQ(own.link, link);
  EXPECT_EQ(
      own.text,
      QStringLiteral(
          "✍️ আমার গল্পগুলো Vellumo-এ পড়ুন ও আমাকে "
          "ফলো "
          "করুন:\n") +
          link);

  // The store address comes from the build settings, so the test checks its scheme and then
  // compares against that value instead of a literal.
  const QString store = QString::fromUtf8(BuildSettings::storePage);
  ASSERT_TRUE(store.startsWith(QStringLiteral("https://")));
  const ShareContent app = AppLinks::appShare();
  EXPECT_EQ(app.title, QStringLiteral("Vellumo অ্যাপের লিংক"));
  EXPECT_EQ(app.hint, QStringLiteral("এই লিংক ফেসবুক, হোয়াটসঅ্যাপ বা বন্ধুদের কাছে শেয়ার করুন — তারা সরাসরি Play "
                                     "Store থেকে অ্যাপ নামাতে পারবে।"));
  EXPECT_EQ(app.link, store);
  EXPECT_EQ(app.text,
            QStringLiteral("📖 Vellumo — বাংলা গল্প, উপন্যাস ও কবিতার অ্যাপ।\nগল্প পড়ুন, নিজেও লিখুন!\n\n📲 "
                           "ডাউনলোড করুন:\n") +
                store);
}

// A launcher whose answers are set per case. An error is thrown from canLaunch() before "can" is
// looked at, so it wins over the other flags. launch() records the address before it answers, so a
// refused launch still counts as an attempt.
class LinksLauncher : public UrlLauncher {
 public:
  bool can = true;
  bool answer = true;
  bool throws = false;
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override {
    if (throws) throw std::runtime_error("no handler");
    return can;
  }
  bool launch(const QUrl& url) override {
    launched << url;
    return answer;
  }
};

TEST(AppLinksStore, OpensTheStorePageOnlyWhenTheLauncherCan) {
  Isolation iso;
  // With no launcher set at all, the result must be false and not a crash.
  Platform::setUrlLauncher(nullptr);
  EXPECT_EQ(testsupport::run(AppLinks::openPlayStore()), false);

  struct Case {
    const char* name;
    bool can, answer, throws;
    bool expected;
    int launches;
  };
  // Each row gives the three launcher flags, then the expected result and number of launches. In
  // "launcher refused" canLaunch() agrees but launch() returns false, so the result is false with
  // one attempt. In "launcher error" both answers would be yes, yet the exception gives false with
  // no attempt.
  for (const Case c :
       {Case{"no handler", false, true, false, false, 0}, Case{"opened", true, true, false, true, 1},
        Case{"launcher refused", true, false, false, false, 1},
        Case{"launcher error", true, true, true, false, 0}}) {
    SCOPED_TRACE(c.name);
    // A fresh launcher per case starts with an empty list, so the launch count belongs to that
    // case alone.
    auto launcher = std::make_shared<LinksLauncher>();
    launcher->can = c.can;
    launcher->answer = c.answer;
    launcher->throws = c.throws;
    Platform::setUrlLauncher(launcher);
    EXPECT_EQ(testsupport::run(AppLinks::openPlayStore()), c.expected);
    // The size is asserted, not merely expected, because the next check reads element 0.
    ASSERT_EQ(launcher->launched.size(), c.launches);
    if (c.launches) {
      EXPECT_EQ(launcher->launched[0], QUrl(QString::fromUtf8(BuildSettings::storePage)));
    }
  }
  Platform::setUrlLauncher(nullptr);
}

// A platform share sheet that answers after a while (real ms), as told.
class LinksShare : public ShareSheet {
 public:
  bool succeed = true;
  int delayMs = 0;
  QList<QPair<QString, QString>> calls;
  // The call is recorded before any waiting, so a test can see it while the answer is pending. The
  // strings are taken by value, which keeps them alive in the coroutine across the delay. With
  // delayMs at 0 the body does not suspend.
  QCoro::Task<ShareOutcome> shareText(QString text, QString subject) override {
    calls << qMakePair(text, subject);
    if (delayMs > 0) co_await Clock::delay(delayMs);
    ShareOutcome o;
    o.shared = succeed;
    if (!succeed) o.error = QStringLiteral("no share target");
    co_return o;
  }
  // File shares get a default outcome and are not recorded, as these tests share only text.
  QCoro::Task<ShareOutcome> shareFiles(QStringList, QString, QString, QString) override {
    co_return ShareOutcome{};
  }
};

// Every test gets its own app window with no share sheet installed, in light mode. Members are
// built in declaration order, so the isolation is in place before the app and is released after
// it.
class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With animations off, the tests can check overlays and positions after processing events
    // once, without waiting for a transition.
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(false);
    Platform::setShareSheet(nullptr);
    app.resize(420, 760);
    app.show();
    // The word "before" is a marker: a test waits for it to change to detect a copy, or checks
    // that it is still there to prove nothing was copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  // The share sheet and the theme mode are set outside the fixture's own members, so destroying
  // the fixture's app would not by itself restore them.
  void TearDown() override {
    Platform::setShareSheet(nullptr);
    ThemeNotifier::isDarkMode.set(false);
  }
  // The arguments go in the order hint, link, text, title, with the title last. The result is null
  // if the top overlay is not a share sheet, so callers assert on it before use.
  AppLinksSheet* open(const ShareContent& c) {
    showShareSheet(app.column(), c.hint, c.link, c.text, c.title);
    QCoreApplication::processEvents();
    return qobject_cast<AppLinksSheet*>(app.overlays()->topContent());
  }
  QString clipboard() const { return QGuiApplication::clipboard()->text(); }
  Messenger* messenger() { return app.messenger(); }

  Isolation iso;
  VellumoApp app;
};

TEST_F(ShareSheetTest, ShareAuthorShowsTitleHintAndLinkAsPlainText) {
  // The name contains markup on purpose, to show that a name is displayed as typed.
  shareAuthorPage(app.column(), QStringLiteral("<b>সুমি</b>"), false, 42);
  QCoreApplication::processEvents();
  auto* sheet = qobject_cast<AppLinksSheet*>(app.overlays()->topContent());
  ASSERT_NE(sheet, nullptr);
  auto* title = sheet->findChild<QLabel*>(QStringLiteral("shareTitle"));
  auto* hint = sheet->findChild<QLabel*>(QStringLiteral("shareHint"));
  auto* link = sheet->findChild<QTextEdit*>(QStringLiteral("shareLink"));
  ASSERT_TRUE(title && hint && link);
  EXPECT_EQ(title->text(), QStringLiteral("<b>সুমি</b>-এর প্রোফাইল-লিংক"));
  // QLabel's default format detects rich text and would turn the tags into bold; plain text shows
  // them literally.
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
  EXPECT_EQ(hint->text(), QStringLiteral("লেখকের এই লিংক ফেসবুকে বা বন্ধুদের কাছে শেয়ার করুন।"));
  EXPECT_EQ(link->toPlainText(), AppLinks::author(42));
  EXPECT_TRUE(link->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(ShareSheetTest, CopyPutsTheLinkOnTheClipboardAndKeepsTheSheetOpen) {
  auto* sheet = open(AppLinks::appShare());
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
  // Copy puts only the link on the clipboard, without the surrounding share text.
  EXPECT_EQ(clipboard(), AppLinks::storePage());
  EXPECT_EQ(messenger()->currentText(), kCopied);
  EXPECT_EQ(messenger()->currentDuration(), 4000);
  EXPECT_EQ(app.overlays()->topContent(), sheet);
}

// Two causes must end alike: no share sheet is installed, or an installed one reports that nothing
// was shared. In the first case the fake is never handed to the platform, so its flag has no
// effect.
TEST_F(ShareSheetTest, FailedShareCopiesTheWholeText) {
  struct Case {
    const char* name;
    bool installed;
    bool succeed;
  };
  for (const Case c :
       {Case{"no share sheet on this platform", false, false}, Case{"share refused", true, false}}) {
    SCOPED_TRACE(c.name);
    // The message and the clipboard are reset on each pass; otherwise the second case could
    // succeed on what the first one left behind.
    messenger()->hideCurrent();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    auto fake = std::make_shared<LinksShare>();
    fake->succeed = c.succeed;
    Platform::setShareSheet(c.installed ? fake : nullptr);
    const ShareContent content = AppLinks::authorShare(QStringLiteral("সুমি"), true, 42);
    auto* sheet = open(content);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
    // The click does not wait for the share to finish, so the clipboard is polled until the
    // fallback has replaced the marker.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return clipboard() != QStringLiteral("before"); }));
    EXPECT_EQ(clipboard(), content.text);  // the text, not only the link
    EXPECT_EQ(messenger()->currentText(), kShareFailed);
    EXPECT_EQ(messenger()->currentDuration(), 4000);
    EXPECT_EQ(app.overlays()->topContent(), sheet);
    if (c.installed) {
      // The share sheet must have been asked exactly once, with the text first and the title as
      // the subject, before the fallback copied the text.
      ASSERT_EQ(fake->calls.size(), 1);
      EXPECT_EQ(fake->calls[0].first, content.text);
      EXPECT_EQ(fake->calls[0].second, content.title);
    }
    // Closing this sheet lets the next pass open and inspect its own one.
    OverlayHost::close(sheet);
    QCoreApplication::processEvents();
  }
}

TEST_F(ShareSheetTest, SharedTextLeavesTheClipboardAlone) {
  auto fake = std::make_shared<LinksShare>();
  Platform::setShareSheet(fake);
  auto* sheet = open(AppLinks::appShare());
  ASSERT_NE(sheet, nullptr);
  // The task is run to its end directly instead of through a click. The checks below expect no
  // change, so there would be nothing to poll for.
  ASSERT_TRUE(testsupport::run(sheet->shareText()));
  EXPECT_EQ(fake->calls.size(), 1);
  EXPECT_EQ(clipboard(), QStringLiteral("before"));
  EXPECT_FALSE(messenger()->isShowing());
}

// The share fails after 500 ms, and the sheet is dismissed during that wait. The fallback copy
// must still reach the clipboard, but the message must not appear.
TEST_F(ShareSheetTest, NoMessageOnceTheSheetHasClosed) {
  auto fake = std::make_shared<LinksShare>();
  fake->succeed = false;
  fake->delayMs = 500;
  Platform::setShareSheet(fake);
  const ShareContent content = AppLinks::appShare();
  // The sheet goes away while the share is pending, so it is held by a QPointer instead of a raw
  // pointer.
  QPointer<AppLinksSheet> sheet = open(content);
  ASSERT_TRUE(sheet);
  QTest::mouseClick(sheet->shareButton(), Qt::LeftButton);
  app.overlays()->dismissTop();  // a tap outside while the platform sheet is up
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return clipboard() != QStringLiteral("before"); }));
  EXPECT_EQ(clipboard(), content.text);
  EXPECT_FALSE(messenger()->isShowing());
}

TEST_F(ShareSheetTest, DownwardDragClosesOnlyWhenFarEnough) {
  auto* sheet = open(AppLinks::appShare());
  ASSERT_NE(sheet, nullptr);
  // The drag starts 8 pixels below the top edge, in the middle of the sheet's width.
  const QPoint start(sheet->width() / 2, 8);
  auto drag = [&](int dy) {
    QTest::mousePress(sheet, Qt::LeftButton, {}, start);
    // The move event is built by hand: a move is not caused by a button, so that field is
    // NoButton, and the held left button goes in the buttons field.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy)),
                     sheet->mapToGlobal(QPointF(start + QPoint(0, dy))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &move);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, start + QPoint(0, dy));
    QCoreApplication::processEvents();
  };
  // The resting position is kept to show that a short drag of 20 pixels puts the sheet back
  // exactly where it was.
  const QPoint rest = sheet->pos();
  drag(20);
  EXPECT_EQ(app.overlays()->topContent(), sheet);
  EXPECT_EQ(sheet->pos(), rest);
  // The distance is half the height but at least 120 pixels: a sheet 300 high is dragged 150, one
  // 200 high is dragged 120 instead of 100.
  drag(std::max(120, sheet->height() / 2));
  EXPECT_EQ(app.overlays()->count(), 0);
}

TEST_F(ShareSheetTest, RenderLightThenDarkFollowsTheMode) {
  auto* sheet = open(AppLinks::authorShare(QStringLiteral("সুমি রায়"), false, 42));
  ASSERT_NE(sheet, nullptr);
  auto* title = sheet->findChild<QLabel*>(QStringLiteral("shareTitle"));
  ASSERT_NE(title, nullptr);
  // The same open sheet goes through both modes, so colours fixed once at construction would fail
  // in the dark pass.
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    QCoreApplication::processEvents();
    testsupport::renderToPng(
        &app, dark ? QStringLiteral("app_links_sheet_dark") : QStringLiteral("app_links_sheet_light"));
    const QImage img = app.grab().toImage();
    // The sample point lies 4 pixels in from the bottom right corner, where the sheet's plain
    // background is expected. It is mapped to window coordinates because the whole app is grabbed;
    // they match image pixels at a device pixel ratio of 1.
    const QPoint corner = sheet->mapTo(&app, QPoint(sheet->width() - 4, sheet->height() - 4));
    EXPECT_EQ(img.pixel(corner), dark ? 0xFF16161Cu : 0xFFFFFFFFu);
    EXPECT_EQ(title->palette().color(QPalette::WindowText).rgba(), dark ? 0xFFF3D78Au : 0xFFB8860Bu);
  }
}

}  // namespace
