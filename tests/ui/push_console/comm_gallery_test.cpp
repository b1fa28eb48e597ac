// Test-only gallery of the push console kit: every member on one console page, rendered in the
// dark and the light look (shots/comm_gallery_*.png) and checked by pixel.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "vellumo_app.h"

namespace {

using crm_lux::Lux;
using testsupport::near;
using testsupport::u8;

// Puts the kit's widgets together on one page inside a console shell, renders it in both looks and
// checks chosen pixels against the palette. buildGallery() sets the global look first, fills the
// grid, hands the page to the shell, and returns after the window is shown and settled, so the
// tests can map coordinates and grab at once. The gallery owns the controllers and the shell,
// while its raw pointers are borrowed from the widget tree. A second test does the same for the
// confirm dialog, in a full app for each look.
struct CommGallery {
  // The controllers stand above the shell because members are destroyed in reverse: the shell and
  // its widgets go first, while the objects they were given by raw pointer are still alive. The
  // count of four matches the tab entries and the views passed to the shell.
  std::unique_ptr<ConsoleTabController> tabs = std::make_unique<ConsoleTabController>(4, 0);
  std::unique_ptr<CommTextController> title =
      std::make_unique<CommTextController>(u8("আপনার প্রিয় গল্পে নতুন পর্ব"));
  std::unique_ptr<CommTextController> body =
      std::make_unique<CommTextController>(u8("রুমানা, ‘নীল দরজা’-র ১২তম পর্ব এসেছে।\nএখনই পড়ে ফেলুন।"));
  std::unique_ptr<CommTextController> story = std::make_unique<CommTextController>();
  std::unique_ptr<CommTextController> message =
      std::make_unique<CommTextController>(u8("{name}, আজ রাতে একটা পর্ব শেষ করবেন?"));
  // Borrowed like mail and push: the widget sits in the page's layout and must not be used once
  // the shell is gone.
  crm_lux::LuxPanel* settings = nullptr;
  std::unique_ptr<CommShell> shell;
  CommEmailPreview* mail = nullptr;
  CommPhonePush* push = nullptr;
};

std::unique_ptr<CommGallery> buildGallery(bool dark) {
  // Has to come before the widgets are built. The local palette uses the same flag, so colours
  // passed in by hand agree with those the widgets look up.
  ThemeNotifier::isDarkMode.set(dark);
  const Lux lux(dark);
  auto g = std::make_unique<CommGallery>();
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_TranslucentBackground);
  // Column 0 holds the kit members, column 1 the mail, and row 1 the settings block across both.
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(18);

  auto* left = new QVBoxLayout;
  // The callbacks here and below do nothing, as the gallery is drawn and not clicked.
  left->addWidget(new CommChain(
      1, [] {}, {}, [] {}, u8("পাঠক সাড়া না দিলে নোটিফিকেশনের পরে ইমেইল যায়")));
  // The three cards pass the last flag as true, leave it out, and pass false, which covers a badge
  // that is on, no badge, and a badge that is off.
  left->addWidget(new CommLinkCard(
      "mark_email_unread", u8("ইমেইল ফ্লো: স্বাগত"), u8("নোটিফিকেশনে সাড়া না পেলে দুই দিন পরে ইমেইল যায়।"),
      lux.green(), u8("খুলুন"), [] {}, true));
  left->addWidget(new CommLinkCard("history", u8("স্বয়ংক্রিয় নোটিফিকেশনের লগ"),
                                   u8("কোন পাঠক কখন কোন নোটিফিকেশন পেয়েছেন"), lux.blue(), u8("দেখুন"), [] {}));
  left->addWidget(new CommLinkCard(
      "campaign", u8("ইমেইল ফ্লো: ফিরে আসুন"), u8("বন্ধ আছে"), commColor("lapsed", lux), u8("খুলুন"), [] {},
      false));
  auto* minis = new QHBoxLayout;
  // No spacing, because the pills bring their own gap at the right; the stretch at the end keeps
  // them together on the left.
  minis->setSpacing(0);
  minis->addWidget(commMini(u8("৭ দিনে পাঠানো"), u8("১,২৪০"), lux.gold()));
  minis->addWidget(commMini(u8("খোলা"), u8("৩৮%"), lux.green()));
  minis->addWidget(commMini(u8("পাঠক"), u8("৮৫০"), commColor("welcome", lux)));
  minis->addWidget(commMini(u8("গল্প"), u8("#১২"), commColor("at_risk", lux)));
  minis->addStretch(1);
  left->addLayout(minis);
  left->addSpacing(8);
  left->addWidget(commDoc("group", u8("কারা পান"), u8("যাঁরা গত ৭ দিনে কোনো গল্প খোলেননি")));
  left->addWidget(commDoc("schedule", u8("কখন যায়"), u8("সন্ধ্যা ৭টায়, একবার")));
  // Blank text on purpose: the line should take no room in the picture.
  left->addWidget(commDoc("repeat", u8("কতবার"), u8("   ")));
  // The fields cover one line with a limit, several lines with a limit, and an empty one without a
  // limit, which shows no counter.
  left->addWidget(new CommField(g->title.get(), u8("শিরোনাম"), 1, {}, 110));
  left->addWidget(new CommField(g->body.get(), u8("লেখা"), 5, {}, 400));
  left->addWidget(new CommField(g->story.get(), u8("গল্পের আইডি (ঐচ্ছিক)"), 1));
  // Reads the same controllers as the fields above, so the preview and the fields show the same
  // words.
  g->push = new CommPhonePush(g->title->text(), g->body->text(), u8("বিকল্প ১"));
  left->addWidget(g->push);
  // The same preview with neither title nor text, to show how it looks when empty.
  left->addWidget(new CommPhonePush({}, {}));
  left->addStretch(1);
  grid->addLayout(left, 0, 0);

  // The body mixes a single break, blank lines, bullets, ** marks and a raw <b> tag, so one
  // picture shows how the mail treats them all.
  const Json fields = {{"subject", "নতুন সপ্তাহ, নতুন গল্প"},
                       {"preheader", "আপনার জন্য বাছাই করা তিনটি বই"},
                       {"badge", "সাপ্তাহিক বাছাই"},
                       {"heading", "রুমানা, এই সপ্তাহের পড়া"},
                       {"body",
                        "প্রিয় পাঠক,\nআপনার জন্য কিছু নতুন খবর।\n\n- **নীল দরজা** — নতুন পর্ব এসেছে\n"
                        "- অডিওবুক <b>মেঘের ওপারে</b> এখন শোনা যায়\n\nভালো থাকুন, পড়তে থাকুন।"},
                       {"button", "এখনই পড়ুন"},
                       {"ps", "**বিশেষ** ছাড় শুধু আজ রাত ১২টা পর্যন্ত।"}};
  g->mail = new CommEmailPreview(fields);
  // Aligned to the top, the mail keeps its own height and is not stretched to that of the taller
  // column.
  grid->addWidget(g->mail, 0, 1, Qt::AlignTop);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  // The settings block of a notification kind: one row of every type, the chips under the text.
  auto* block = new QWidget;
  block->setAttribute(Qt::WA_TranslucentBackground);
  auto* rows = new QVBoxLayout(block);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  const Json specs = Json::parse(R"([
    {"name": "enabled", "type": "bool", "label": "এই নোটিফিকেশন চালু", "help": "বন্ধ করলে আর কাউকে যাবে না"},
    {"name": "hour", "type": "hour", "label": "পাঠানোর সময়"},
    {"name": "day", "type": "weekday", "label": "সাপ্তাহিক সারাংশের দিন"},
    {"name": "sender", "type": "text", "label": "উপশিরোনাম"},
    {"name": "gap_days", "type": "int", "label": "দুটি নোটিফিকেশনের মাঝে", "help": "একই পাঠককে আবার পাঠানোর আগে", "min": 1, "unit": "দিন"},
    {"name": "style", "type": "choice", "label": "ধরন"}
  ])");
  // The names must match those in specs. The object is const, so looking up a missing name with []
  // cannot add it and is undefined.
  const Json values = {{"enabled", true},   {"hour", 20},    {"day", 7},
                       {"sender", "ভেলুমো"}, {"gap_days", 1}, {"style", 2}};
  for (const Json& spec : specs)
    rows->addWidget(new CommParamRow(spec, values[spec["name"].get<std::string>()], {}));
  rows->addWidget(new CommField(g->message.get(), u8("লেখা"), 3, {}, 178));
  rows->addWidget(commVarChips({{"name", "পাঠকের নাম", "রুমানা"}, {"story", "গল্পের নাম", "নীল দরজা"}},
                               [](const QString&) {}));
  g->settings = new crm_lux::LuxPanel(block);
  grid->addWidget(g->settings, 1, 0, 1, 2);
  // Row 2 is empty and takes the spare height, which keeps the rows above it packed at the top.
  grid->setRowStretch(2, 1);

  // The views go by position with the tabs: the gallery page is the first, and three blank widgets
  // fill the other places.
  QList<QWidget*> views{page, new QWidget, new QWidget, new QWidget};
  g->shell = std::make_unique<CommShell>(
      u8("নোটিফিকেশন"), u8("পাঠকের ফোনে সঠিক সময়ে সঠিক কথা"), "notifications_active", g->tabs.get(),
      QList<CommTab>{{u8("ড্যাশবোর্ড"), "dashboard"},
                     {u8("স্বয়ংক্রিয়"), "auto_mode"},
                     {u8("নতুন পাঠান"), "send"},
                     {u8("ইতিহাস ও লগ"), "history"}},
      views, QList<QWidget*>{new CommIconBtn("refresh", u8("নতুন করে আনুন"), [] {})}, lux.amber());
  // Tall enough to leave bare ground at the bottom left, where the test takes its reference
  // colour.
  g->shell->resize(1100, 2000);
  g->shell->show();
  testsupport::settle();
  return g;
}

class CommGalleryTest : public ::testing::Test {
 protected:
  // Without animations a grab shows the final state and not a frame halfway through a fade.
  void SetUp() override { AnimDriver::setAnimationsDisabled(true); }
  testsupport::Isolation iso_;
};

TEST_F(CommGalleryTest, RendersInBothLooks) {
  for (bool dark : {true, false}) {
    // Built anew for each look and destroyed at the end of the round, before the global look
    // changes again.
    auto g = buildGallery(dark);
    const Lux lux(dark);
    testsupport::renderToPng(g->shell.get(), dark ? "comm_gallery_dark" : "comm_gallery_light");
    const QImage img = g->shell->grab().toImage();
    // The gold title stands out of the ground: some of its pixels are far lighter (dark look) or
    // darker (light look) than the ground.
    const QRect title(g->shell->titleText()->mapTo(g->shell.get(), QPoint(0, 0)),
                      g->shell->titleText()->size());
    const QColor ground = img.pixel(2, g->shell->height() - 2);
    // Counts the title's strong pixels by lightness, from 0 to 255. On a dark ground of 10 a pixel
    // must be above 130; on a light ground of 240 it must be below 150.
    int strong = 0;
    // At most the first 160 px from the title's left edge are scanned, so a wide label does not
    // add empty ground to the search.
    for (int y = title.top(); y <= title.bottom(); ++y)
      for (int x = title.left(); x < std::min(title.right(), title.left() + 160); ++x) {
        const QColor c = img.pixel(x, y);
        const int diff = c.lightness() - ground.lightness();
        strong += dark ? diff > 120 : diff < -90;
      }
    EXPECT_GT(strong, 40) << dark;
    // The mail page is paper in both looks: the cream of its content area.
    QWidget* heading = g->mail->part("mailHeading");
    // Near the right end and 2 px down, clear of the letters, so the paper behind the heading is
    // sampled.
    const QPoint creamAt = heading->mapTo(g->shell.get(), QPoint(heading->width() - 4, 2));
    EXPECT_TRUE(near(img.pixel(creamAt), argb(0xFFFBF5E6), 3)) << dark;
    // The brand band is near-black in both looks.
    QWidget* header = g->mail->part("mailHeader");
    const QPoint bandAt = header->mapTo(g->shell.get(), QPoint(20, header->height() / 2));
    EXPECT_LT(QColor(img.pixel(bandAt)).lightness(), 40);
    // The settings block's switch is on: its knob is gold.
    auto* sw = g->settings->findChild<CommSwitch*>();
    ASSERT_TRUE(sw);
    EXPECT_TRUE(sw->value());
    // A switch that is on has its knob at the right end, so the sample lies 11 px in from there at
    // half height.
    const QPoint knob = sw->mapTo(g->shell.get(), QPoint(sw->width() - 11, sw->height() / 2));
    EXPECT_TRUE(near(img.pixel(knob), lux.gold(), 3)) << dark;
  }
  ThemeNotifier::isDarkMode.set(false);
  auto g = buildGallery(false);
  // heightForWidth() is -1 for a widget without such a rule, and then the present height is kept.
  // The size is set by hand, against the grid that would otherwise choose it.
  g->mail->resize(560, g->mail->heightForWidth(560) > 0 ? g->mail->heightForWidth(560) : g->mail->height());
  testsupport::renderToPng(g->mail, "comm_mail");
}

TEST_F(CommGalleryTest, ConfirmDialogInBothLooks) {
  for (bool dark : {true, false}) {
    // Set before the app is created, so the window and the dialog are built in this look. The app
    // lives for one round and is gone before the next look is set.
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(640, 480);
    app.show();
    auto* page = new Page;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    auto answer = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeInto<bool>(
        commConfirm(page, u8("সবাইকে পাঠাবেন?"), u8("‘নতুন পর্ব’ নোটিফিকেশন ১২,৪০০ জন পাঠকের ফোনে যাবে।"),
                    u8("পাঠান"), false, QStringLiteral("send")),
        answer);
    // The card needs its final place before it is drawn and its coordinates are mapped.
    testsupport::settle();
    testsupport::renderToPng(&app, dark ? "comm_confirm_dark" : "comm_confirm_light");
    QWidget* card = app.overlays()->topContent();
    ASSERT_TRUE(card);
    const QImage img = app.grab().toImage();
    const Lux lux(dark);
    // The sample is 10 px inside the left edge at half height, in the card's margin. It would be
    // mixed with the page behind if the card were still fading in.
    EXPECT_TRUE(near(img.pixel(card->mapTo(&app, QPoint(10, card->height() / 2))), lux.panel(), 3));
    // The ok button is filled with gold.
    QWidget* ok = card->findChild<QWidget*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(ok);
    const QColor inOk = img.pixel(ok->mapTo(&app, QPoint(12, ok->height() / 2)));
    // Gold has far more red than blue. A white button, 255 against 255, would fail, since 255 is
    // not above 315.
    EXPECT_GT(inOk.red(), inOk.blue() + 60);
    app.overlays()->dismissTop();
    // The dismissal answers false and also closes the dialog before the app goes out of scope.
    EXPECT_FALSE(*answer->value);
  }
}

}  // namespace
