// Every member of the studio kit and the exclusivity widgets laid out in one gallery, dark and light,
// narrow and wide, rendered to PNG; and the two dialogs over a page.
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_success.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_ui.h"

namespace {

// The gallery: one of each member, in the order a writer meets them.
class StudioGallery : public QWidget {
 public:
  // Stacks the kit in one column. Widgets given to the nested row layouts also become direct
  // children of the gallery once `addLayout` joins those rows to the column, so the test's width
  // check covers them too.
  explicit StudioGallery(const LuxColors& c) : colors_(c) {
    auto* col = new QVBoxLayout(this);
    // The bottom margin is deeper than the others because the bar floats over the page outside
    // this layout; without it the last members would lie under the bar.
    col->setContentsMargins(16, 16, 16, 90);
    col->setSpacing(12);
    col->addWidget(
        new StudioPaneTitle(c, QStringLiteral("আপনার "), QStringLiteral("গল্পের তথ্য"),
                            QStringLiteral("শিরোনাম, সারসংক্ষেপ আর কভার দিন — পাঠক প্রথমে এগুলোই দেখেন।")));
    // Step 1 of four puts three dot states in one picture: one done, one current, two later. The
    // fill then reaches 1 / (4 - 1), a third of the track.
    col->addWidget(new StudioStepDots(c, 1, {"পরিচিতি", "গল্পের তথ্য", "ধরন ও মূল্য", "গল্পের লেখা"}, {}));
    col->addWidget(new StudioSegmented(
        c, {QStringLiteral("✍️ নিজে লিখব"), QStringLiteral("📄 ফাইল থেকে")}, 0, {}, 40));
    auto* pick = new QWidget;
    auto* pickCol = new QVBoxLayout(pick);
    pickCol->addWidget(
        studio::textLabel(QStringLiteral("🖼  কভার ছবি বেছে নিন"), 13, 700,
                          c.text(), 0, false),
        0, Qt::AlignHCenter);
    col->addWidget(new StudioDashedBox(c, pick, 18, {16, 16, 16, 16}, [] {}));
    auto* fields = new QWidget;
    auto* fieldsCol = new QVBoxLayout(fields);
    fieldsCol->setContentsMargins(0, 0, 0, 0);
    StudioInputOptions withIcon;
    withIcon.prefix = QStringLiteral("title");
    auto* input = new StudioInputField(studioInput(c, QStringLiteral("গল্পের শিরোনাম"), withIcon));
    fieldsCol->addWidget(input);
    fieldsCol->addWidget(studioNote(
        c, QStringLiteral("এখানে বদলালে গল্পের লেখা আবার পর্যালোচনায় যাবে না — তথ্য সঙ্গে সঙ্গে বদলে যাবে।"),
        QStringLiteral("⚡")));
    col->addWidget(new StudioSection(c, QStringLiteral("গল্পের তথ্য"), QStringLiteral("📖"), fields));
    auto* counters = new QHBoxLayout;
    counters->setSpacing(8);
    counters->addWidget(studioCounter(c, luxBnComma(12480), QStringLiteral("শব্দ")));
    counters->addWidget(studioCounter(c, luxBn(42), QStringLiteral("অনুচ্ছেদ")));
    counters->addWidget(studioCounter(c, luxBn(9), QStringLiteral("মিনিট পড়া")));
    col->addLayout(counters);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new StudioSpinRing(c, 64, studioInitialAvatar(c, QStringLiteral("ক্ষমা দত্ত"))));
    // A name of blanks alone has no first letter, so this avatar shows the "✎" fallback beside the
    // ordinary one in the ring.
    auto* avatar = studioInitialAvatar(c, QStringLiteral("   "));
    avatar->setFixedSize(48, 48);
    row->addWidget(avatar);
    // The tilt is in radians, about two degrees anticlockwise at rest. At the top of its 5 pixel
    // rise the float keeps 0.4 of it, -0.014.
    row->addWidget(new StudioFloat(testsupport::swatch(c.accent(), 40, 58), -0.035, 5));
    row->addWidget(new StudioCircleButton(
        QStringLiteral("arrow_back_ios_new"), [] {}, c));
    row->addWidget(new StudioFoil(QStringLiteral("শালবনের চিঠি"), 22, c), 1);
    col->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new StudioGoldButton(
                           QStringLiteral("জমা দিন"), QStringLiteral("send"), [] {}, false, 48),
                       1);
    // The same button in its busy state: a spinner takes the place of the label, and taps are
    // ignored although an action is given.
    buttons->addWidget(new StudioGoldButton(
                           QStringLiteral("পাঠানো হচ্ছে"), {}, [] {}, true, 48),
                       1);
    buttons->addWidget(new StudioGlassButton(
                           QStringLiteral("খসড়া"), QStringLiteral("save"), [] {}, c),
                       1);
    col->addLayout(buttons);
    auto* glass = new StudioGlassBox(studioGlass(c));
    glass->setFixedHeight(36);
    col->addWidget(glass);
    col->addWidget(new ExclusiveChoice(c, std::nullopt, {}));
    col->addWidget(new ExclusiveChoice(c, true, {}));
    col->addWidget(new ExclusiveLockedCard(c, true, QStringLiteral("কুয়াশার রাত")));
    col->addWidget(new ExclusiveLockedCard(c, false, QStringLiteral("কুয়াশার রাত")));
    col->addWidget(new StudioRevisionCard(
        c, QStringLiteral("দ্বিতীয় পর্বের শেষটা তাড়াহুড়ো মনে হয়েছে; সংলাপগুলো আরেকটু সময় নিয়ে লিখুন।"),
        std::nullopt, QStringLiteral("রিভিউয়ার যা ঠিক করতে বলেছেন")));
    col->addWidget(new StudioSuccessSteps(c, {"জমা হয়েছে", "পর্যালোচনা", "প্রকাশ"}, 1));
    // The bar gets the gallery as parent but is not added to the column, so no layout positions
    // it; `place()` has to do that.
    bar_ = new StudioBottomBar(c,
                               new StudioGoldButton(
                                   QStringLiteral("সেভ করুন"), QStringLiteral("check"), [] {}, false, 48),
                               this);
  }
  StudioBottomBar* bar() const { return bar_; }

 protected:
  // Keeps the bar at the bottom edge after each size change. `bar_` has no initializer, so the
  // constructor must set it before a resize event can arrive.
  void resizeEvent(QResizeEvent*) override { bar_->place(); }
  // Paints the page colour the test reads at (4, 4), a spot inside the 16 pixel margin where no
  // laid out member can cover it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colors_.bg());
  }

 private:
  LuxColors colors_;
  StudioBottomBar* bar_;
};

TEST(StudioGalleryTest, EveryMemberDarkAndLightNarrowAndWide) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  for (bool dark : {false, true}) {
    for (int width : {390, 900}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + std::to_string(width));
      const LuxColors c(dark);
      StudioGallery g(c);
      // `heightForWidth` gives -1 when nothing in the layout depends on width; the size hint's
      // height is used then.
      g.resize(width, g.heightForWidth(width) > 0 ? g.heightForWidth(width) : g.sizeHint().height());
      // Raises the height to the layout's minimum if the first guess was short, so members are not
      // squeezed in the picture.
      g.resize(width, std::max(g.height(), g.minimumSizeHint().height()));
      g.show();
      testsupport::processFor(20);
      const QString name = QStringLiteral("studio_gallery_%1_%2").arg(dark ? "dark" : "light").arg(width);
      EXPECT_FALSE(testsupport::renderToPng(&g, name).isEmpty());
      // The checks below index this image with widget coordinates, which holds while the grab has
      // one pixel per logical pixel.
      const QImage img = g.grab().toImage();
      EXPECT_TRUE(testsupport::near(img.pixel(4, 4), c.bg(), 3)) << "the page behind";
      // Nothing laid out beyond the gallery's width.
      for (QWidget* w : g.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_LE(w->geometry().right(), width - 1) << w->metaObject()->className();
      // The gold button's gradient left of its label.
      auto* gold = g.findChild<StudioGoldButton*>();
      ASSERT_TRUE(gold);
      // Half the height is used for x as well as y, which lands on the midline near the left end,
      // clear of the centred icon and label.
      const QPoint goldAt = gold->mapTo(&g, QPoint(gold->height() / 2, gold->height() / 2));
      EXPECT_TRUE(testsupport::near(img.pixel(goldAt), argb(0xFF8B7CFF), 40));
      // Slices a person can look at whole.
      const QFileInfo shot(testsupport::renderToPng(&g, name));
      // Slices start every 760 rows but are up to 800 high, so neighbours share 40 rows and a
      // member cut at one edge shows more in the next. A 2000 row image gives 0–800, 760–1560 and
      // 1520–2000.
      for (int y = 0, part = 1; y < img.height(); y += 760, ++part)
        img.copy(0, y, img.width(), std::min(800, img.height() - y))
            .save(shot.dir().filePath(QStringLiteral("%1_part%2.png").arg(name).arg(part)));
    }
  }
  // The switch is static and outlasts this test, so it is put back for whatever runs next in the
  // process.
  AnimDriver::setAnimationsDisabled(false);
}

// Opens one of the two dialogs and stays suspended until it closes. The colours are taken by value
// because the caller passes a temporary that is gone by then; `ctx` is a bare pointer.
QCoro::Task<> showBoth(QWidget* ctx, LuxColors c, bool required) {
  if (required) {
    co_await showExclusiveRequiredDialog(ctx, c);
    co_return;
  }
  // Built before the await: GCC copies braced literals into the coroutine frame badly.
  QList<StudioSpan> body;
  body << StudioSpan(QStringLiteral("“শালবনের চিঠি” "))
       << StudioSpan(QStringLiteral("পর্যালোচনার পর প্রকাশিত হবে।"), 700);
  const QStringList steps = {QStringLiteral("জমা হয়েছে"), QStringLiteral("পর্যালোচনা"),
                             QStringLiteral("প্রকাশ")};
  // Current step 1 shows the first step done, the second current and the third waiting.
  co_await showStudioSuccess(ctx, QStringLiteral("পর্যালোচনায় যুক্ত হয়েছে"), body, steps, 1,
                             QStringLiteral("অভিনন্দন! গল্প জমা হয়েছে"),
                             QStringLiteral("লেখক ড্যাশবোর্ডে ফিরে যান"));
}

TEST(StudioGalleryTest, DialogsOverAPage) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  for (bool dark : {false, true}) {
    // The success dialog is handed no colours, so the shared theme flag has to agree with the
    // `LuxColors(dark)` passed for the other dialog.
    ThemeNotifier::isDarkMode.set(dark);
    for (bool required : {false, true}) {
      VellumoApp app;
      app.resize(480, 860);
      app.show();
      auto* page = new Page;
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      // The returned task is dropped: a QCoro task starts running at the call, so the dialog is
      // already open when the overlay count is checked on the next line.
      showBoth(page, LuxColors(dark), required);
      ASSERT_EQ(app.overlays()->count(), 1);
      testsupport::processFor(20);
      const QString name = QStringLiteral("studio_%1_%2")
                               .arg(required ? "exclusive_required" : "success")
                               .arg(dark ? "dark" : "light");
      EXPECT_FALSE(testsupport::renderToPng(&app, name).isEmpty());
      // The corner pixel lies outside the card, on the barrier. The light limit is higher because
      // a darkened light page is still brighter than a darkened dark one.
      const QImage img = app.grab().toImage();
      // The barrier darkens the page around the card.
      EXPECT_LT(QColor::fromRgb(img.pixel(3, 3)).lightness(), dark ? 40 : 140);
      // Closes the dialog while the app and its page still exist; both loops build a new app for
      // each pass.
      app.overlays()->closeAll();
    }
  }
  ThemeNotifier::isDarkMode.set(false);
  AnimDriver::setAnimationsDisabled(false);
}

}  // namespace
