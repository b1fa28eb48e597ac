// A gallery of every member of the e-mail console kit on one console page and one sub-page,
// rendered narrow and wide, dark and light, for a person to look at; the checks read pixels of
// a card and of the chart inside the whole page.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/format.h"
#include "core/ui/flow_layout.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "vellumo_app.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_kit.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using testsupport::near;
using testsupport::u8;

// Pointers that puGalleryBody fills in so the test can aim the mouse and map its sample points.
// They own nothing: the widgets sit in the body's layouts, so both are usable only while the page
// holding that body lives.
struct PuGalleryParts {
  PuCard* card = nullptr;
  PuLineChart* chart = nullptr;
};

// The settings block: one row of every type, the variable chips under a field they write into.
QWidget* puGallerySettings(QObject* owner) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(new PuCardHead(u8("সেটিংস"), u8("স্বয়ংক্রিয় ইমেইলের নিয়ম")));
  // The bool spec has to stay first. Rows are added in this order, and the gallery test takes the
  // first PuParamRow that findChild returns and expects it to have a switch.
  const Json specs = Json::parse(R"([
    {"name": "enabled", "type": "bool", "label": "স্বয়ংক্রিয় ইমেইল চালু", "help": "বন্ধ করলে কোনো যাত্রার ইমেইল যাবে না"},
    {"name": "send_hour", "type": "hour", "label": "পাঠানোর সময়"},
    {"name": "digest_day", "type": "weekday", "label": "সাপ্তাহিক বাছাইয়ের দিন"},
    {"name": "tone", "type": "choice", "label": "লেখার সুর", "options": {"warm": "উষ্ণ", "plain": "সাদামাটা"}, "default": "warm"},
    {"name": "sender", "type": "text", "label": "প্রেরকের নাম"},
    {"name": "weekly_cap", "type": "int", "label": "সপ্তাহে সর্বোচ্চ", "help": "একজন পাঠক যত ইমেইল পাবেন", "min": 0, "max": 7, "unit": "টি"}
  ])");
  // Values are looked up by spec name in a const object, where operator[] cannot add a missing
  // key, so a spec added above needs an entry here too. The bool is stored as the number 1 and
  // still has to show as on; tone differs from its default, and weekly_cap sits on its maximum of
  // 7.
  const Json values = {{"enabled", 1},    {"send_hour", 19},       {"digest_day", 5},
                       {"tone", "plain"}, {"sender", "ভেলুমো টিম"}, {"weekly_cap", 7}};
  for (const Json& spec : specs) {
    const std::string name = spec["name"].get<std::string>();
    auto* row = new PuParamRow(spec, values[name], {});
    col->addWidget(row);
  }
  auto* text = new PuTextController(u8("{name}, আপনার জন্য নতুন গল্প"), owner);
  col->addWidget(new PuField(text, u8("বিষয়"), 1));
  col->addWidget(puVarChips({{"name", "পাঠকের নাম", "রুমানা"},
                             {"story", "গল্পের নাম", "নীল দরজা"},
                             {"author", "লেখকের নাম", "সাদিয়া হক"}},
                            [](const QString&) {}));
  return new PuCard(box);
}

// Builds the long column of cards and notes and returns it without a parent, so the caller must
// hand it over, as the test does with QScrollArea::setWidget. Text controllers are given owner,
// and parts receives the card and chart that are probed later.
QWidget* puGalleryBody(PuGalleryParts& parts, QObject* owner) {
  // The palette is read once and its group colours are passed on as plain values to the chart,
  // bars and dot. The dark flag must therefore be set before this function is called, or those
  // colours would belong to the other mode.
  const Pu pu = Pu::now();
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(0);

  col->addWidget(
      new PuSection(u8("আজকের হিসাব"), u8("গত ৩০ দিনের ইমেইল"),
                    new PuButton(u8("রিফ্রেশ"), QStringLiteral("refresh"), []() {}, {.small = true})));
  // puPct keeps one decimal below 10 and rounds to a whole number from there on, so these tiles
  // read 41%, 6.8% and 0.4% in Bengali digits. Only the first tile passes a comparison text, which
  // puts tiles with and without one side by side.
  col->addWidget(
      puGrid({new PuKpi(u8("পাঠানো"), crm_lux::lxFmt(12840), QStringLiteral("send"), u8("গত সপ্তাহে ১১,২০০")),
              new PuKpi(u8("খোলা হয়েছে"), puPct(Json(41.26)), QStringLiteral("drafts")),
              new PuKpi(u8("ক্লিক"), puPct(Json(6.84)), QStringLiteral("ads_click")),
              new PuKpi(u8("আনসাবস্ক্রাইব"), puPct(Json(0.4)), QStringLiteral("unsubscribe"))}));
  col->addSpacing(12);

  QStringList keys;
  QList<double> flows, campaigns;
  // Fourteen days, 2025-03-01 to 2025-03-14, the day padded to two digits. The first series is a
  // wave drifting up from 120 to about 207; the second jumps to 260 at indexes 0, 4, 8 and 12 and
  // otherwise climbs from 33 to 69, so the lines cross and the scale has to fit sharp peaks.
  for (int i = 0; i < 14; ++i) {
    keys << QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QChar(u'0'));
    flows << 120 + 40 * std::sin(i / 2.0) + i * 6;
    campaigns << (i % 4 == 0 ? 260 : 30 + i * 3);
  }
  // The keys are captured by value, so the callback stays valid after this function has returned.
  // QStringList::value gives an empty string for an index out of range, and true asks puWhen for
  // the date alone: index 6 is 2025-03-07 and reads as 7 March.
  auto label = [keys](int i) { return puWhen(Json(keys.value(i).toStdString()), true); };
  parts.chart = new PuLineChart(keys, {flows, campaigns}, {u8("অটোমেশন ও যাত্রা"), u8("ক্যাম্পেইন")},
                                {pu.group(QStringLiteral("nurture")), pu.group(QStringLiteral("convert"))},
                                label, label, 190);
  auto* chartBody = new QWidget;
  auto* chartCol = new QVBoxLayout(chartBody);
  chartCol->setContentsMargins(0, 0, 0, 0);
  chartCol->setSpacing(12);
  chartCol->addWidget(
      new PuCardHead(u8("প্রতিদিনের ইমেইল"), u8("স্বয়ংক্রিয় বনাম ক্যাম্পেইন"),
                     new PuButton(u8("সব দেখুন"), {}, []() {}, {.small = true, .ghost = true})));
  chartCol->addWidget(parts.chart);
  parts.card = new PuCard(chartBody);
  col->addWidget(parts.card);

  auto* bars = new QWidget;
  auto* barCol = new QVBoxLayout(bars);
  barCol->setContentsMargins(0, 0, 0, 0);
  barCol->setSpacing(0);
  barCol->addWidget(new PuCardHead(u8("দল অনুযায়ী")));
  // Three parallel arrays read with one index: a new row needs an entry in each of them and a
  // larger loop bound.
  const char* groups[] = {"nurture", "convert", "after", "loyal", "winback", "season"};
  const char* names[] = {"স্বাগত যাত্রা", "কার্ট মনে করানো", "কেনার পরে", "নিয়মিত পাঠক", "ফিরিয়ে আনা", "উৎসব"};
  const double shares[] = {0.92, 0.61, 0.4, 0.25, 0.08, 0};
  // Odd rows get a caption; the first three get a callback and the rest an empty std::function,
  // which shows rows with and without an action. The text takes a percentage and the bar a
  // fraction, so 0.92 gives 92% beside a bar of 0.92. The last share, 0, shows an empty bar.
  for (int i = 0; i < 6; ++i)
    barCol->addWidget(new PuHBar(
        u8(names[i]), i % 2 ? u8("৩ ধাপ · চালু") : QString(), puPct(Json(shares[i] * 100)), shares[i],
        pu.group(QString::fromLatin1(groups[i])), i < 3 ? []() {} : std::function<void()>()));
  col->addWidget(new PuCard(bars));

  auto* controls = new QWidget;
  auto* ctl = new QVBoxLayout(controls);
  ctl->setContentsMargins(0, 0, 0, 0);
  ctl->setSpacing(10);
  auto* chips = new QWidget;
  auto* chipRow = new FlowLayout(chips, 0, 0);
  // The chips cover three forms: selected with an icon and a five-digit count, unselected with a
  // count, and unselected with neither.
  chipRow->addWidget(new PuChip(
      u8("সব"), true, []() {}, 12345, QStringLiteral("all_inbox")));
  chipRow->addWidget(new PuChip(
      u8("চালু"), false, []() {}, 42));
  chipRow->addWidget(new PuChip(u8("বন্ধ"), false, []() {}));
  ctl->addWidget(chips);
  auto* rowBox = new QWidget;
  // A flow layout lets these controls wrap on the narrow page. A single fixed row could demand
  // more than the 420 available, and with the horizontal scroll bar switched off the surplus would
  // be cut from the render.
  auto* row = new FlowLayout(rowBox, 10, 10);
  row->addWidget(
      new PuSeg({7, 30, 90}, {u8("৭ দিন"), u8("৩০ দিন"), u8("৯০ দিন")}, 30, [](const QVariant&) {}));
  row->addWidget(new PuSwitch(true, [](bool) {}));
  row->addWidget(new PuSwitch(false, [](bool) {}));
  row->addWidget(new PuDot(pu.group(QStringLiteral("after")), 10));
  row->addWidget(new PuBadge(u8("চালু"), PuTone::good, QStringLiteral("check_circle")));
  row->addWidget(new PuBadge(u8("অপেক্ষায়"), PuTone::warn));
  row->addWidget(new PuBadge(u8("ব্যর্থ"), PuTone::crit));
  row->addWidget(new PuBadge(u8("খসড়া"), PuTone::neutral));
  row->addWidget(new PuBadge(u8("নতুন"), PuTone::primary));
  ctl->addWidget(rowBox);
  auto* buttonBox = new QWidget;
  auto* buttons = new FlowLayout(buttonBox, 10, 10);
  buttons->addWidget(new PuButton(u8("ক্যাম্পেইন পাঠান"), QStringLiteral("send"), []() {}, {.primary = true}));
  buttons->addWidget(new PuButton(u8("মুছে ফেলুন"), QStringLiteral("delete"), []() {}, {.danger = true}));
  buttons->addWidget(new PuButton(u8("পরীক্ষা"), {}, []() {}));
  // Unlike its neighbours this button gets an empty callback instead of a no-op lambda, so it
  // shows the look of a button with nothing to call.
  buttons->addWidget(new PuButton(u8("বন্ধ"), {}, {}));
  buttons->addWidget(new PuButton(u8("আরও"), {}, []() {}, {.ghost = true}));
  ctl->addWidget(buttonBox);
  auto* subject = new PuTextController(u8("{name}, আপনার জন্য নতুন গল্প"), owner);
  auto* text = new PuTextController(u8("প্রিয় পাঠক,\nএই সপ্তাহে তিনটি নতুন উপন্যাস এসেছে।"), owner);
  ctl->addWidget(new PuField(subject, u8("বিষয়"), 1,
                             {.hint = u8("ইমেইলের বিষয় লিখুন"), .prefixIcon = QStringLiteral("subject")}));
  ctl->addWidget(new PuField(text, u8("মূল লেখা"), 5, {.help = u8("{name} লিখলে পাঠকের নাম বসবে")}));
  col->addWidget(new PuCard(controls));

  col->addWidget(new PuNote(u8("অটোমেশন বন্ধ থাকলে নতুন পাঠকেরা স্বাগত ইমেইল পাবেন না। সেটিংস থেকে চালু করুন।"),
                            QStringLiteral("info"), PuTone::warn));
  col->addWidget(new PuNote(u8("সব ঠিক আছে।"), QStringLiteral("check_circle"), PuTone::good));
  col->addWidget(new PuCard(new PuEmpty(u8("এই সময়ে কোনো ইমেইল যায়নি"), QStringLiteral("mail_outline"))));
  col->addWidget(puGallerySettings(owner));
  // Takes up the surplus when the resizable scroll area makes the body taller than its content;
  // without it the layout could spread that height among the cards.
  col->addStretch(1);
  return body;
}

// Remembers the process-wide dark flag and puts it back, so the tests may switch it freely in
// their loops. The iso_ member is built before SetUp and destroyed after TearDown, so it spans
// both.
class PuGallery : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDark_ = ThemeNotifier::isDarkMode.value();
    AnimDriver::setAnimationsDisabled(true);  // final frames
  }
  void TearDown() override {
    // Animations are switched back on unconditionally, not to a remembered state. GoogleTest also
    // runs TearDown after a failed ASSERT, so an aborted test does not leave them off for the next
    // one.
    AnimDriver::setAnimationsDisabled(false);
    ThemeNotifier::isDarkMode.set(wasDark_);
  }
  testsupport::Isolation iso_;
  bool wasDark_ = false;
};

}  // namespace

// Builds the page afresh for each of the four pairs of mode and width, saves a PNG, then compares
// a few pixels of a grab with that mode's palette. The ASSERTs guard the exposed window and the
// pointers that later lines depend on; the other checks let the loop go on after a failure.
TEST_F(PuGallery, EveryMemberNarrowAndWideInBothModes) {
  for (bool dark : {true, false}) {
    for (int width : {420, 1240}) {
      ThemeNotifier::isDarkMode.set(dark);
      // Declared before page and so destroyed after it: the page's widgets go first, and the owner
      // handed to the controllers goes last.
      QObject owner;
      PuGalleryParts parts;
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setWidget(puGalleryBody(parts, &owner));
      // This must follow setWidget, which turns autoFillBackground on for the widget it is given.
      // With viewport and body both unfilled, the page's own background shows in the margins,
      // where the corner pixel is read.
      scroll->viewport()->setAutoFillBackground(false);
      scroll->widget()->setAutoFillBackground(false);
      // Six tabs with the first one open. The count has to match tabList and views, which is why
      // five placeholders join the scroll area below.
      auto* tabs = new ConsoleTabController(6, 0, &owner);
      const QList<PuTab> tabList = {
          {u8("ড্যাশবোর্ড"), QStringLiteral("dashboard")},   {u8("অটোমেশন"), QStringLiteral("account_tree")},
          {u8("ক্যাম্পেইন"), QStringLiteral("campaign")},    {u8("দর্শক"), QStringLiteral("groups")},
          {u8("রিপোর্ট ও লগ"), QStringLiteral("insights")}, {u8("সেটিংস"), QStringLiteral("settings")}};
      QList<QWidget*> views{scroll};
      for (int i = 1; i < 6; ++i) views << new PuEmpty(u8("শীঘ্রই"), QStringLiteral("hourglass_empty"));
      PuScaffold page(u8("মার্কেটিং লিড"), u8("support@vellumo.app · স্বয়ংক্রিয় লিড-নার্সারিং"), tabs, tabList,
                      views, {new PuIconBtn(QStringLiteral("refresh"), u8("আবার লোড"), []() {})});
      // A grab holds only what is visible, so the page is made tall enough to show the body
      // without scrolling. The height is asked for the width the column can get, 420 or the 1180
      // cap, because wrapped content grows taller when narrower. The floor of 800 also covers a
      // heightForWidth of -1, Qt's answer for a widget without such a height.
      const int height = scroll->widget()->heightForWidth(std::min(width, 1180)) + 140;
      page.resize(width, std::max(height, 800));
      page.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
      testsupport::settle();
      // A selection on the chart shows its card in the render.
      const QRectF plot = parts.chart->plotRect();
      // Hovering is enough to select a point. The pointer has to stay here until selected() is
      // checked below, since leaving the chart clears the selection; that is why it is moved away
      // only at the end of the loop body.
      QTest::mouseMove(parts.chart, QPointF(plot.left() + plot.width() * 0.55, plot.center().y()).toPoint());
      const QString name = QStringLiteral("pu_gallery_%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&page, name);
      const QImage img = page.grab().toImage();

      const Pu pu(dark);
      // At 420 this corner lies in the body's 16-pixel margin; at 1240 a column of 1180 starts at
      // x = 30, so the corner is outside it. Both must show the bare page colour.
      EXPECT_TRUE(near(img.pixel(2, img.height() - 2), pu.bg(), 2)) << name.toStdString();
      // Inside the chart's card, left of the plot, between the card edge and the labels.
      const QPoint inCard = parts.card->mapTo(&page, QPoint(8, parts.card->boxRect().height() / 2));
      EXPECT_TRUE(near(img.pixel(inCard), pu.surface(), 2)) << name.toStdString();
      // The band of the header and the body's column are at most 1180 wide and centred.
      EXPECT_LE(scroll->width(), 1180);
      // For a column of 1180 on the 1240 page this expects x = (1240 − 1180) / 2 = 30; a column
      // that fills the narrow page starts at 0.
      EXPECT_EQ(scroll->mapTo(&page, QPoint(0, 0)).x(), (width - scroll->width()) / 2);
      EXPECT_TRUE(parts.chart->selected().has_value());
      // The settings block's switch is on: the track left of its knob is the accent.
      auto* settingsRow = page.findChild<PuParamRow*>();
      ASSERT_TRUE(settingsRow);
      QWidget* sw = settingsRow->switchWidget();
      ASSERT_TRUE(sw);
      EXPECT_TRUE(near(img.pixel(sw->mapTo(&page, QPoint(6, sw->height() / 2))), pu.accent(), 3))
          << name.toStdString();
      QTest::mouseMove(&page, QPoint(-400, -400));  // no later window opens under the pointer
    }
  }
}

// Shows a sub-page as a window of its own, not pushed on a Navigator, so no back button is
// expected. Three pixels then check the app bar, the bottom bar and the bare page between them.
TEST_F(PuGallery, SubPageWithBottomBar) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    QObject owner;
    auto* subject = new PuTextController(u8("নতুন গল্প এসেছে"), &owner);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(new PuCard(new PuField(subject, u8("বিষয়"), 1)));
    col->addStretch(1);
    auto* bar =
        new PuBottomBar({new PuButton(u8("পরীক্ষা পাঠান"), QStringLiteral("outgoing_mail"), []() {}),
                         new PuButton(u8("সেভ করুন"), QStringLiteral("save"), []() {}, {.primary = true})});
    PuPage page(u8("স্বাগত ইমেইল"), u8("ধাপ ১ · নতুন পাঠক"), body,
                {new PuIconBtn(QStringLiteral("preview"), u8("দেখুন"), []() {})}, bar);
    page.resize(720, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    testsupport::settle();
    testsupport::renderToPng(&page, QStringLiteral("pu_subpage_%1").arg(dark ? "dark" : "light"));
    const QImage img = page.grab().toImage();
    const Pu pu(dark);
    EXPECT_TRUE(near(img.pixel(360, 10), pu.surface(), 2));              // the app bar
    EXPECT_TRUE(near(img.pixel(5, img.height() - 5), pu.surface(), 2));  // the bottom bar
    // The x of 5 keeps the sample in the body's side margin, clear of the card that starts at 16.
    // The y uses bar->y(), which is relative to the bar's parent, so it is a page coordinate only
    // while that parent starts at the top of the page.
    EXPECT_TRUE(near(img.pixel(5, bar->y() - 20), pu.bg(), 2));          // the page
    EXPECT_FALSE(page.showsBack());
  }
}

// Runs a real VellumoApp instead of a bare widget, because the dialog is looked up through the
// app's overlays. It checks the look of the card and its danger button, then that dismissing
// counts as a refusal.
TEST_F(PuGallery, ConfirmDialogInBothModes) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(640, 480);
    app.show();
    auto* page = new Page;
    // The page has to be inside the app before puConfirm is called with it, so that the dialog
    // lands in the overlays read below. With no transition, nothing is still sliding when the
    // picture is taken.
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    // The answer arrives after the call has returned, so it is stored in a shared box that both
    // this scope and the pending callback can hold.
    auto answer = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeInto<bool>(puConfirm(page, u8("ক্যাম্পেইন মুছবেন?"),
                                           u8("‘ঈদের বাছাই’ ক্যাম্পেইন আর ফেরানো যাবে না।"), u8("মুছুন"), true),
                                 answer);
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("pu_confirm_%1").arg(dark ? "dark" : "light"));
    QWidget* card = app.overlays()->topContent();
    ASSERT_TRUE(card);
    const QImage img = app.grab().toImage();
    // The card's surface inside its rounded box, off its texts.
    const QPoint inside = card->mapTo(&app, QPoint(8, card->height() / 2));
    EXPECT_TRUE(near(img.pixel(inside), Pu(dark).surface(), 3));
    auto* ok = card->findChild<PuButton*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(ok);
    const QPoint red = ok->mapTo(&app, QPoint(4, ok->height() / 2));
    EXPECT_EQ(ok->variant(), PuButton::Variant::danger);
    // Its red tint (translucent in the dark mode, over the button's shadow).
    const QColor tint = img.pixel(red);
    EXPECT_GT(tint.red(), tint.green());
    EXPECT_GT(tint.red(), tint.blue());
    // Closing the dialog without pressing a button has to answer false. The next line dereferences
    // the stored value with no settling in between, so the answer must already be there when
    // dismissTop returns.
    app.overlays()->dismissTop();
    EXPECT_FALSE(*answer->value);
  }
}
