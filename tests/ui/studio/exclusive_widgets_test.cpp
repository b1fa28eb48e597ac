// The exclusivity chooser, the locked card's change-request mail (launcher, clipboard, snack bar),
// the dialog that asks for a choice, and the revision card's stand-in texts.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_ui.h"

namespace {

using testsupport::near;

// Puts the exclusivity choice, the locked card, the required-choice dialog and the revision card
// through taps and value changes, then compares their state, pixels, clipboard and snack bar
// texts. The choice tests build a lone widget, and two of them step Clock by hand so that a
// running animation can be sampled at a known moment. The locked card and dialog tests share a
// fixture that runs a whole app with one page and a recording launcher installed in Platform. A
// mail request therefore ends up in the launcher's list, and in the clipboard when launching does
// not succeed.
void tapAt(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }
void tap(QWidget* w) { tapAt(w, w->rect().center()); }

// The text a label shows, whichever format it holds.
QString shownText(const QLabel* l) {
  // Only Qt::RichText is converted; other formats come back as stored. Passing HTML through a
  // document drops tags and decodes entities, so an escaped &lt;b&gt; reads as the <b> a person
  // sees.
  if (l->textFormat() != Qt::RichText) return l->text();
  QTextDocument doc;
  doc.setHtml(l->text());
  return doc.toPlainText();
}

// Runs three answers in two colour sets, six rounds in all. An unset answer differs from false:
// unset leaves both options unchosen, while false marks the open option as chosen.
TEST(ExclusiveChoiceTest, ShowsTheGivenValueAndReportsEveryTap) {
  testsupport::Isolation iso;
  struct Case {
    const char* name;
    std::optional<bool> value;
    bool yesChosen, noChosen;
  };
  const QList<Case> cases = {
      {"not chosen", std::nullopt, false, false},
      {"open", false, false, true},
      {"exclusive", true, true, false},
  };
  for (const LuxColors& colors : {LuxColors(false), LuxColors(true)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (colors.isDark ? " dark" : " light"));
      QList<bool> reported;
      // The callback writes into a list declared before the widget, so the list outlives the
      // widget that holds the reference.
      ExclusiveChoice choice(colors, c.value, [&reported](bool v) { reported << v; });
      // A widget without height-for-width returns -1, and then 700 is used so that both options
      // still have room to be drawn and tapped.
      choice.resize(420, choice.heightForWidth(420) > 0 ? choice.heightForWidth(420) : 700);
      choice.show();
      ExclusiveOption* yes = choice.option(true);
      ExclusiveOption* no = choice.option(false);
      EXPECT_EQ(yes->isChosen(), c.yesChosen);
      EXPECT_EQ(no->isChosen(), c.noChosen);
      EXPECT_EQ(yes->isLit(), c.yesChosen);
      EXPECT_FALSE(no->isLit()) << "the open option is never lit";
      // The chosen open option is told apart by its muted fill and thicker border, as it never
      // gets the lit look.
      if (c.noChosen) {
        EXPECT_EQ(no->cardFill(), withAlphaPct(colors.textMuted(), 10));
        EXPECT_EQ(no->cardBorder(), colors.textMuted());
        EXPECT_DOUBLE_EQ(no->borderWidth(), 1.6);
      }
      // With no answer yet the exclusive option still carries a translucent violet border.
      if (!c.value) {
        EXPECT_EQ(yes->cardBorder(), withAlphaPct(argb(studio::kViolet), 22));
      }
      // Pixels: the lit card's deep violet inside its padding, else the plain card fill.
      const QImage img = testsupport::rendered(&choice);
      // The sample lies 30 pixels from the left and 6 above the option's bottom edge. It is mapped
      // into the choice's coordinates because the image covers the whole choice.
      const QPoint inside = yes->mapTo(&choice, QPoint(30, yes->height() - 6));
      const QColor got = QColor::fromRgb(img.pixel(inside));
      if (yes->isLit()) {
        EXPECT_LT(got.lightness(), 90) << got.name().toStdString();
      } else if (!colors.isDark) {
        // The white check runs for the light colours only; an unlit card in the dark set gets no
        // pixel check here.
        EXPECT_TRUE(near(img.pixel(inside), Qt::white, 12));
      }
      // Taps on either option, the chosen one twice, each reported.
      tap(yes);
      tap(yes);
      tap(no);
      // A tap 8 pixels from the bottom right corner must count too, so the whole card has to react
      // and not just its middle.
      tapAt(no, QPoint(no->width() - 8, no->height() - 8));
      EXPECT_EQ(reported, QList<bool>({true, true, false, false}));
      // Four taps were reported, yet the value is still the one passed in. Whoever owns the widget
      // has to call setValue to change what is shown.
      EXPECT_EQ(choice.value(), c.value) << "it keeps no choice of its own";
    }
  }
}

// Samples one pixel at 0, 60 and 260 ms after the change. The last moment lies past the 220 ms, so
// the look must have arrived by then.
TEST(ExclusiveChoiceTest, ANewValueMovesTheCardToItsLookIn220ms) {
  testsupport::Isolation iso;
  // With animations disabled there would be no intermediate look to sample, so they are switched
  // on explicitly.
  AnimDriver::setAnimationsDisabled(false);
  ExclusiveChoice choice(LuxColors(false), std::nullopt, {});
  choice.resize(420, 760);
  choice.show();
  // Renders afresh on each call, so every reading reflects the look at the current Clock time.
  const auto lightnessAt = [&choice]() {
    ExclusiveOption* yes = choice.option(true);
    const QImage img = testsupport::rendered(&choice);
    return QColor::fromRgb(img.pixel(yes->mapTo(&choice, QPoint(30, yes->height() - 6)))).lightness();
  };
  const int before = lightnessAt();
  choice.setValue(true);
  // Setting the value must not jump: until Clock moves, the shown look stays at 0 although the
  // answer is already true.
  EXPECT_NEAR(choice.option(true)->shownLook(), 0.0, 0.01);
  EXPECT_NEAR(lightnessAt(), before, 6) << "still the old look";
  Clock::advance(60);
  const int mid = lightnessAt();
  // The middle reading must be over 20 darker than the start, and the final one over 10 darker
  // again. A change that jumps straight to its end would fail one of the two.
  EXPECT_LT(mid, before - 20);
  Clock::advance(200);
  EXPECT_DOUBLE_EQ(choice.option(true)->shownLook(), 1.0);
  const int after = lightnessAt();
  EXPECT_LT(after, mid - 10);
  EXPECT_LT(after, 90) << "the deep violet of the lit card";
}

// The option disc (gradient when lit) and the tick (a filled disc when chosen) move with the card in
// its 220 ms, not at once: at the start they show the old look, half-way a mix, at the end the new.
TEST(ExclusiveChoiceTest, DiscAndTickMoveWithTheCard) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(false);
  ExclusiveChoice choice(LuxColors(true), std::nullopt, {});
  choice.resize(420, 760);
  choice.show();
  struct Probe {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // picks one small widget out of an option.
    QWidget* (*widget)(ExclusiveOption*);
    QPoint at;  // inside the disc, clear of its glyph
  };
  const Probe probes[] = {
      {"option disc", [](ExclusiveOption* o) { return o->optionDisc(); }, QPoint(7, 20)},
      {"tick", [](ExclusiveOption* o) { return o->tick(); }, QPoint(4, 11)},
  };
  const auto lightness = [&choice](const Probe& p) {
    QWidget* w = p.widget(choice.option(true));
    // On the dark page colour: the cards of the dark look are see-through.
    QImage img(choice.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor::fromRgba(0xFF0B0C14));
    // DrawChildren without DrawWindowBackground keeps the choice from painting its own background
    // over the dark fill, so translucent cards blend with that fill.
    choice.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return QColor::fromRgb(img.pixel(w->mapTo(&choice, p.at))).lightness();
  };
  // The old look has to be measured before setValue, since every later reading is compared with
  // it.
  int before[2];
  for (int i = 0; i < 2; ++i) before[i] = lightness(probes[i]);
  choice.setValue(true);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(probes[i].name);
    EXPECT_NEAR(lightness(probes[i]), before[i], 8) << "still the old look";
  }
  Clock::advance(80);
  int mid[2];
  for (int i = 0; i < 2; ++i) mid[i] = lightness(probes[i]);
  // Brings the total to 280 ms, beyond the end of the 220 ms movement.
  Clock::advance(200);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(probes[i].name);
    const int after = lightness(probes[i]);
    // Absolute differences are used because a disc may become lighter or darker. The middle
    // reading must be more than 10 away from both ends, which rules out a jump at either end.
    EXPECT_GT(std::abs(after - before[i]), 40) << "a new look";
    EXPECT_GT(std::abs(mid[i] - before[i]), 10) << "on its way";
    EXPECT_GT(std::abs(after - mid[i]), 10) << "not there yet half-way";
  }
}

// Records each address it is asked to open and then succeeds, refuses or throws, as the mode says.
// canLaunch answers true throughout, so a refusal comes from launch itself.
class FakeLauncher : public UrlLauncher {
 public:
  enum class Mode { opens, refuses, throws };
  Mode mode = Mode::opens;
  QList<QUrl> launched;
  // Runs inside launch, after the address is recorded and before the outcome, so a test can change
  // the world while the card is waiting for its answer.
  std::function<void()> during;
  bool canLaunch(const QUrl&) override { return true; }
  bool launch(const QUrl& url) override {
    launched << url;
    // An empty std::function must not be called, as that would throw bad_function_call, so it is
    // tested first.
    if (during) during();
    if (mode == Mode::throws) throw std::runtime_error("no mail program");
    return mode == Mode::opens;
  }
};

class LockedCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    launcher = std::make_shared<FakeLauncher>();
    // The launcher is installed before the app and its widgets exist, so they find it from the
    // start.
    Platform::setUrlLauncher(launcher);
    app = std::make_unique<VellumoApp>();
    app->resize(480, 800);
    app->show();
    page = new Page;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    // A known earlier text lets a test tell an untouched clipboard from one that was written to.
    QGuiApplication::clipboard()->setText(QStringLiteral("আগের লেখা"));
  }
  void TearDown() override {
    // The app goes first, so its widgets are destroyed while the test launcher is still installed.
    app.reset();
    Platform::reset();
    AnimDriver::setAnimationsDisabled(false);
  }
  // The page is the card's parent and would delete it in the end; tests that make several cards
  // delete each one themselves.
  ExclusiveLockedCard* card(bool exclusive, const QString& title) {
    auto* c = new ExclusiveLockedCard(LuxColors(false), exclusive, title, page);
    c->resize(440, c->sizeHint().height());
    c->show();
    return c;
  }
  // Gives an empty string when no bar is showing, so one comparison covers both the text and its
  // absence.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  testsupport::Isolation iso;
  std::shared_ptr<FakeLauncher> launcher;
  std::unique_ptr<VellumoApp> app;
  QPointer<Page> page;
};

// The title holds characters that have a meaning in a URL, plus a line break. Each must travel
// percent-encoded, for example & as %26 and # as %23, or the query would be split or cut short.
TEST_F(LockedCardTest, TheTitleReachesTheMailProgramIntact) {
  const QString title = QStringLiteral("রাত & দিন #১ + ২?\nশেষ পর্ব = ১০০%");
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive);
    // The launcher outlives the loop round, so its list is emptied to make the count of one hold
    // for this card alone.
    launcher->launched.clear();
    ExclusiveLockedCard* c = card(exclusive, title);
    tap(c->mailChip());
    ASSERT_EQ(launcher->launched.size(), 1);
    const QUrl url = launcher->launched[0];
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), studio::supportAddress());
    const QByteArray wire = url.toEncoded();
    for (const char* piece : {"%26", "%23", "%2B", "%0A", "%3D", "%25", "%3F"})
      EXPECT_TRUE(wire.contains(piece)) << piece << " in " << wire.constData();
    // Exactly two query items: nothing inside the title split them.
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItems().size(), 2);
    // Full decoding is needed because the default form may leave sequences such as %25 encoded,
    // and the title contains a percent sign.
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded),
              QStringLiteral("এক্সক্লুসিভ পরিবর্তনের অনুরোধ — ") + title);
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
              QStringLiteral("গল্পের নাম: ") + title + QStringLiteral("\nবর্তমান অবস্থা: ") +
                  (exclusive ? QStringLiteral("এক্সক্লুসিভ") : QStringLiteral("এক্সক্লুসিভ নয়")) +
                  QStringLiteral("\nকেন পরিবর্তন করতে চাই: "));
    EXPECT_EQ(snack(), QString()) << "an opened mail needs no snack bar";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("আগের লেখা"));
    delete c;
  }
}

// A refusal and an exception must lead to the same result: the address is copied and the snack bar
// tells of it. If the card is deleted during the launch, the copy still happens but no bar
// appears.
TEST_F(LockedCardTest, WithoutAMailProgramTheAddressIsCopied) {
  struct Case {
    const char* name;
    FakeLauncher::Mode mode;
    bool cardLeaves;
    bool snackShown;
  };
  const QList<Case> cases = {
      {"refused", FakeLauncher::Mode::refuses, false, true},
      {"failed with an error", FakeLauncher::Mode::throws, false, true},
      {"refused after the card left", FakeLauncher::Mode::refuses, true, false},
  };
  const QString address = studio::supportAddress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->messenger()->hideCurrent();
    QGuiApplication::clipboard()->setText(QStringLiteral("আগের লেখা"));
    launcher->mode = c.mode;
    // A guarded pointer, because the third case deletes the card inside launch. It then turns
    // null, and the delete at the end of the round does nothing.
    QPointer<ExclusiveLockedCard> lc = card(true, QStringLiteral("কুয়াশার রাত"));
    launcher->during =
        c.cardLeaves ? std::function<void()>([lc]() { delete lc.data(); }) : std::function<void()>();
    lc->_mail();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    if (c.snackShown) {
      EXPECT_EQ(snack(), QStringLiteral("ইমেইল ঠিকানা কপি হয়েছে: ") + address);
      EXPECT_EQ(app->messenger()->currentDuration(), 4000);
    } else {
      EXPECT_EQ(snack(), QString());
    }
    launcher->during = {};
    delete lc.data();
  }
}

// Raises the counter only after the dialog has closed. The count is shared, so the coroutine keeps
// it alive however long the dialog stays open.
QCoro::Task<> askForChoice(QWidget* ctx, std::shared_ptr<int> closed) {
  co_await showExclusiveRequiredDialog(ctx, LuxColors(true));
  ++*closed;
}

TEST_F(LockedCardTest, TheRequiredDialogClosesByATapOutsideAsByItsButton) {
  auto closed = std::make_shared<int>(0);
  // A QCoro task starts running when it is called, so the dialog is already on the overlay by the
  // next line.
  askForChoice(page, closed);
  ASSERT_EQ(app->overlays()->count(), 1);
  QWidget* dialog = app->overlays()->topContent();
  // The content's parent covers the area around the dialog, and the point near its corner lies
  // outside the dialog itself.
  tapAt(dialog->parentWidget(), QPoint(4, 4));
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return *closed == 1; }));
  EXPECT_EQ(app->overlays()->count(), 0);

  askForChoice(page, closed);
  ASSERT_EQ(app->overlays()->count(), 1);
  auto* button = app->overlays()->topContent()->findChild<StudioGoldButton*>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->label(), QStringLiteral("ঠিক আছে, বেছে নিচ্ছি"));
  button->ensurePolished();
  tap(button);
  // The expected count is 2 because the same counter already holds the close from the first half.
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return *closed == 2; }));
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_EQ(app->navigator()->top(), page.data()) << "the writer stays on the page";
}

// Blank comments and unset or empty subtitles get fallback texts, while a real comment is trimmed
// at its ends. Each case checks both the static text functions and the labels of a built card, so
// the two cannot drift apart.
TEST(StudioRevisionCardTest, StandInTextsForABlankCommentAndAnEmptySubtitle) {
  testsupport::Isolation iso;
  struct Case {
    const char* comment;
    std::optional<QString> subtitle;
    const char* shownComment;
    const char* shownSubtitle;
  };
  const QList<Case> cases = {
      {"  \n\t ", std::nullopt, "রিভিউয়ার কোনো বার্তা লেখেননি।", "ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে"},
      {"", QString(), "রিভিউয়ার কোনো বার্তা লেখেননি।", "ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে"},
      {"  দ্বিতীয় অনুচ্ছেদটা ছোট করুন।  ", QStringLiteral("৩ দিন বাকি"), "দ্বিতীয় অনুচ্ছেদটা ছোট করুন।",
       "৩ দিন বাকি"},
      {"<b>মোটা</b> & \"উদ্ধৃতি\"", std::nullopt, "<b>মোটা</b> & \"উদ্ধৃতি\"",
       "ঠিক করে আবার জমা দিলে আবার পর্যালোচনা হবে"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(StudioRevisionCard::shownComment(QString::fromUtf8(c.comment)),
              QString::fromUtf8(c.shownComment));
    EXPECT_EQ(StudioRevisionCard::shownSubtitle(c.subtitle), QString::fromUtf8(c.shownSubtitle));
    StudioRevisionCard card(LuxColors(false), QString::fromUtf8(c.comment), c.subtitle,
                            QStringLiteral("রিভিউয়ার যা ঠিক করতে বলেছেন"));
    card.resize(420, card.sizeHint().height());
    // What a reader sees: the text as typed, markup included.
    EXPECT_EQ(shownText(card.messageLabel()), QString::fromUtf8(c.shownComment));
    EXPECT_EQ(shownText(card.subtitleLabel()), QString::fromUtf8(c.shownSubtitle));
  }
}

}  // namespace
