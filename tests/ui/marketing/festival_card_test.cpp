// The festival list of an automation rule driven like a staff member: the next festival, adding,
// editing and deleting through the dialog, the sort, where the date picker opens, and the looks.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/scroll_list.h"
#include "mail_editor_fixture.h"
#include "screens/marketing/festival_card.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/mail_console/pu_field.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Builds one festival with the four keys the card writes back. Extra may override them or add
// others, such as an id.
Json fest(const char* date, const char* name, Json extra = Json::object()) {
  Json e = {{"date", date}, {"name", name}, {"theme", ""}, {"offer", ""}};
  for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
  return e;
}

class FestivalCardTest : public mailtest::EditorTest {
 protected:
  // Builds a whole new app for each call, so no dialog or page is carried over, and starts
  // counting changes from zero. The name and list of the last change are not cleared, so check the
  // count before relying on them.
  FestivalCard* show(const Json& list) {
    changes = 0;
    app = std::make_unique<VellumoApp>();
    app->resize(900, 900);
    app->show();
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    card = new FestivalCard(QStringLiteral("festivals"), list, [this](const QString& name, const Json& l) {
      changedName = name;
      changed = l;
      ++changes;
    });
    lay->addWidget(card);
    // The stretch takes the spare height, so the card isn't pulled out to fill the window.
    lay->addStretch(1);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return card;
  }
  QWidget* dialog() const { return app->overlays()->count() ? app->overlays()->topContent() : nullptr; }
  // Null when no dialog is open. It searches the top overlay only, so the date picker has to be
  // closed before a field can be found.
  PuField* field(const char* name) const {
    return dialog() ? dialog()->findChild<PuField*>(QString::fromLatin1(name)) : nullptr;
  }
  // Presses a button of the top dialog. The ASSERT ends press() alone; the test that called it
  // goes on.
  void press(const char* name) {
    ASSERT_TRUE(dialog());
    tap(dialog()->findChild<PuButton*>(QString::fromLatin1(name)));
    testsupport::settle();
  }
  // Reads the names off the tiles, so it gives the order on screen and not the order of the stored
  // list.
  QStringList names() const {
    QStringList out;
    for (QWidget* t : card->tiles()) out << t->findChild<PuLabel*>(QStringLiteral("festivalName"))->text();
    return out;
  }

  QPointer<FestivalCard> card;
  QString changedName;
  Json changed;
  int changes = 0;
};

// A festival on the day itself still counts as next: 2026-04-14 gives index 1, as does 2026-04-01.
// After the last date the result is -1, and so it is for a value that isn't a list.
TEST_F(FestivalCardTest, TheNextFestivalIsTheFirstNotBeforeToday) {
  const Json list =
      Json::array({fest("2026-03-20", "ঈদ"), fest("2026-04-14", "বৈশাখ"), fest("2026-10-19", "পূজা")});
  const struct {
    const char* today;
    int next;
  } cases[] = {
      {"2026-04-01", 1}, {"2026-04-14", 1}, {"2026-01-01", 0}, {"2026-12-31", -1}, {"2026-10-19", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(FestivalCard::nextIndex(list, QString::fromLatin1(c.today)), c.next) << c.today;
  EXPECT_EQ(FestivalCard::nextIndex(Json("x"), QStringLiteral("2026-01-01")), -1);
  EXPECT_EQ(festivalDateText(QStringLiteral("2025-04-14")), u8("১৪ এপ্রিল ২০২৫"));
  // On the card, the next one carries the badge; every date in the past: none does.
  show(Json::array({fest("2020-01-02", "পুরনো"),
                    fest("2099-02-03", "ভবিষ্যৎ", {{"offer", "ছাড়"}, {"theme", "ভবিষ্যতের গল্প"}})}));
  const QList<QWidget*> tiles = card->tiles();
  ASSERT_EQ(tiles.size(), 2);
  EXPECT_FALSE(tiles[0]->findChild<PuBadge*>(QStringLiteral("nextBadge")));
  EXPECT_TRUE(tiles[1]->findChild<PuBadge*>(QStringLiteral("nextBadge")));
  EXPECT_TRUE(tiles[1]->findChild<PuBadge*>(QStringLiteral("offerBadge")));
  EXPECT_EQ(tiles[1]->findChild<PuLabel*>(QStringLiteral("festivalDate"))->text(), u8("৩ ফেব্রু ২০৯৯"));
  show(Json::array({fest("2020-01-02", "পুরনো")}));
  EXPECT_FALSE(card->findChild<PuBadge*>(QStringLiteral("nextBadge")));
}

// Adding starts from today's date and empty fields, without a delete button. The name is the one
// thing that must be filled in.
TEST_F(FestivalCardTest, AddingOpensOnTodayAndNeedsAName) {
  show(Json::array());
  ASSERT_TRUE(card->findChild<PuEmpty*>(QStringLiteral("festivalEmpty")));
  tap(card->findChild<PuButton*>(QStringLiteral("festivalAdd")));
  testsupport::settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(), u8("নতুন উৎসব"));
  EXPECT_FALSE(dialog()->findChild<PuButton*>(QStringLiteral("festivalDelete")));
  EXPECT_EQ(static_cast<_EventDialog*>(dialog())->_date(), festivalToday());
  EXPECT_EQ(dialog()->findChild<PuButton*>(QStringLiteral("festivalDateButton"))->label(),
            festivalDateText(festivalToday()));
  for (const char* f : {"festivalNameField", "festivalThemeField", "festivalOfferField"})
    EXPECT_TRUE(field(f)->controller()->text().isEmpty()) << f;
  // Spaces alone count as blank: the dialog stays open and nothing is reported.
  testsupport::typeText(field("festivalNameField")->lineEdit(), QStringLiteral("   "));
  press("festivalOk");
  EXPECT_TRUE(dialog());  // a blank name: still open
  field("festivalNameField")->controller()->setText(u8("  চৈত্র সংক্রান্তি "));
  field("festivalOfferField")->controller()->setText(u8(" বইয়ে ছাড় "));
  press("festivalOk");
  EXPECT_FALSE(dialog());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changedName, QStringLiteral("festivals"));
  // Name and offer come back without their outer spaces, and the theme left empty is stored as ""
  // rather than dropped.
  EXPECT_EQ(changed, Json::array({Json{{"date", json::of(festivalToday())},
                                       {"name", "চৈত্র সংক্রান্তি"},
                                       {"theme", ""},
                                       {"offer", "বইয়ে ছাড়"}}}));
  EXPECT_EQ(card->tiles().size(), 1);
}

// The first festival carries an id, a key the dialog doesn't know, to show that saving writes back
// its own four keys and no others.
TEST_F(FestivalCardTest, EditingKeepsFourKeysSortsAndDeletingNeedsNoQuestion) {
  show(Json::array({fest("2026-03-20", "ঈদুল ফিতর", {{"id", 7}, {"theme", "ঈদের গল্প"}}),
                    fest("2026-04-14", "পহেলা বৈশাখ")}));
  tap(card->tiles()[0]);
  testsupport::settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(), u8("উৎসব বদলান"));
  EXPECT_EQ(field("festivalThemeField")->controller()->text(), u8("ঈদের গল্প"));
  // Cancel: nothing changes.
  press("festivalCancel");
  EXPECT_EQ(changes, 0);
  // A later date (as the picker would set it) moves the festival behind the other one.
  tap(card->tiles()[0]);
  testsupport::settle();
  // Held in a variable because the picker soon lies on top, and dialog() would then return the
  // picker.
  auto* d = static_cast<_EventDialog*>(dialog());
  ASSERT_TRUE(d);
  field("festivalNameField")->controller()->setText(u8("ঈদুল আজহা"));
  // The picker: open it, dismiss it, the date stays.
  tap(d->findChild<PuButton*>(QStringLiteral("festivalDateButton")));
  testsupport::settle();
  // The picker is a second overlay above the dialog, so dismissing the top one leaves the dialog
  // and its typed name in place.
  EXPECT_EQ(app->overlays()->count(), 2);
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(d->_date(), QStringLiteral("2026-03-20"));
  press("festivalOk");
  EXPECT_EQ(names(), (QStringList{u8("ঈদুল আজহা"), u8("পহেলা বৈশাখ")}));
  // The id 7 is gone, while the theme survives although its field was not touched.
  EXPECT_EQ(changed[0],
            Json({{"date", "2026-03-20"}, {"name", "ঈদুল আজহা"}, {"theme", "ঈদের গল্প"}, {"offer", ""}}));
  // Adding an earlier one puts it first.
  tap(card->findChild<PuButton*>(QStringLiteral("festivalAdd")));
  testsupport::settle();
  field("festivalNameField")->controller()->setText(u8("নববর্ষ"));
  press("festivalOk");
  EXPECT_EQ(names().first(), u8("নববর্ষ")) << festivalToday().toStdString();  // today is before March
  // Deleting the only festival: at once, and the empty list still counts as a change.
  show(Json::array({fest("2026-04-14", "পহেলা বৈশাখ")}));
  tap(card->tiles()[0]);
  testsupport::settle();
  press("festivalDelete");
  EXPECT_EQ(app->overlays()->count(), 0);
  // show() set the count back to zero, so this one change is the deletion. The callback gets an
  // empty list instead of being skipped.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changed, Json::array());
  EXPECT_TRUE(card->findChild<PuEmpty*>(QStringLiteral("festivalEmpty")));
}

// A date outside the range is moved to its nearer end: 2040-01-01 opens on 2035-01-01, and
// 2019-05-05 on 2025-01-01. Text that is not a date in year-month-day order, or no text, opens on
// today.
TEST_F(FestivalCardTest, ThePickerOpensOnTheHeldDateWithinItsRange) {
  const QDate today(2026, 5, 6);
  const struct {
    const char* held;
    QDate start;
  } cases[] = {{"2026-04-14", QDate(2026, 4, 14)},
               {"2040-01-01", QDate(2035, 1, 1)},
               {"2019-05-05", QDate(2025, 1, 1)},
               {"14-04-2026", today},
               {"", today}};
  for (const auto& c : cases)
    EXPECT_EQ(_EventDialog::pickerStart(QString::fromLatin1(c.held), today), c.start) << c.held;
  // Today is held to the range as well when it stands in for a missing date.
  EXPECT_EQ(_EventDialog::pickerStart(QString(), QDate(2040, 1, 1)), QDate(2035, 1, 1));
}

// Runs the same steps in a tall and a short window. In the short one the content is higher than
// the box, so the buttons have to be reached by scrolling.
TEST_F(FestivalCardTest, TheDialogIsAtMost420WideAndScrollsToItsButtonsOnAShortWindow) {
  const struct {
    int height;
    bool scrolls;
  } cases[] = {{900, false}, {380, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    show(Json::array({fest("2026-03-20", "ঈদুল ফিতর", {{"theme", "ঈদের গল্প"}})}));
    // Resized before the dialog opens, so the dialog is laid out for this height from the start.
    app->resize(900, c.height);
    testsupport::settle();
    tap(card->tiles()[0]);
    testsupport::settle();
    auto* box = qobject_cast<_EventDialog*>(dialog());
    ASSERT_TRUE(box);
    EXPECT_LE(box->width(), 420);
    // At least 48 pixels of the window's height stay free: the box may be 332 high in the 380
    // window and 852 in the 900 one.
    EXPECT_LE(box->height(), app->height() - 48);
    QScrollBar* bar = box->scroller()->verticalScrollBar();
    EXPECT_EQ(bar->maximum() > 0, c.scrolls);
    // The wheel brings the buttons into the box; "ঠিক আছে" then works.
    QWidget* viewport = box->scroller()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // A wheel notch is 120 units, so this is ten notches down, meant to be more than enough to
    // reach the end.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * 10), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    testsupport::settle();
    // Holds in the tall window too, where there is nothing to scroll and both values are 0.
    EXPECT_EQ(bar->value(), bar->maximum());
    auto* ok = box->findChild<PuButton*>(QStringLiteral("festivalOk"));
    const QRect okInBox(ok->mapTo(box, QPoint()), ok->size());
    EXPECT_TRUE(QRect(QPoint(), box->size()).contains(okInBox));
    // Being inside the box is not enough, since the scroll area can cut the button off; it must
    // also lie wholly in the viewport.
    const QRect okInViewport(ok->mapTo(viewport, QPoint()), ok->size());
    EXPECT_TRUE(viewport->rect().contains(okInViewport));
    press("festivalOk");
    EXPECT_FALSE(dialog());
    // Confirming without having edited anything is still reported as a change.
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(FestivalCardTest, RendersDarkAndLight) {
  for (bool dark : {true, false}) {
    // Set before show(), so that the new app is built in this mode.
    ThemeNotifier::isDarkMode.set(dark);
    show(Json::array({fest("2025-04-14", "পহেলা বৈশাখ", {{"theme", "নতুন বছরের গল্প"}}),
                      fest("2026-03-20", "ঈদুল ফিতর", {{"theme", "ঈদের ছুটির গল্প"}, {"offer", "২০% ছাড়"}}),
                      fest("2026-10-19", "দুর্গাপূজা", {{"theme", "পুজোর গল্প"}})}));
    testsupport::renderToPng(app.get(), QStringLiteral("festival_card_%1").arg(dark ? "dark" : "light"));
    // The middle festival has both a theme and an offer, so the picture shows the dialog with all
    // its text fields filled.
    tap(card->tiles()[1]);
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("festival_dialog_%1").arg(dark ? "dark" : "light"));
    // The box's own fill beside the fields, and its rounded corner: nothing square paints over it.
    QWidget* box = dialog();
    ASSERT_TRUE(box);
    const QImage shot = app->grab().toImage();
    // The picture is of the whole app, so the box's corner is mapped into the app's coordinates
    // before pixels are read.
    const QPoint at = box->mapTo(app.get(), QPoint(0, 0));
    const QColor fill = Pu(dark).surface();
    EXPECT_TRUE(testsupport::near(shot.pixel(at + QPoint(8, box->height() / 2)), fill, 6));
    // Two pixels in from the corner lies outside the rounding, so what is behind the box must show
    // there. A child that painted a square background would put the fill colour at this spot.
    EXPECT_FALSE(testsupport::near(shot.pixel(at + QPoint(2, 2)), fill, 6));
    EXPECT_FALSE(testsupport::near(shot.pixel(at + QPoint(box->width() - 3, box->height() - 3)), fill, 6));
    app->overlays()->closeAll();
    testsupport::settle();
  }
}

}  // namespace
