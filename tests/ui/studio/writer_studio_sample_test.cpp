// The writer's dashboard and story page against the sample service: the demo writer sees every
// state, opens the story in revision with its deadline and fixes an open exclusivity choice into
// the locked card; the admin sees the same stories with both staff tools.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/studio/writer_dashboard_model.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "screens/studio/writer_story_widgets.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "vellumo_app.h"
#include "widgets/studio/exclusive_widgets.h"

namespace {

using testsupport::u8;

// Several children can share one object name, so the search goes from the back of the list and
// returns the last match that is visible. Visibility is asked relative to the page, so a hidden
// ancestor above the page does not count against a widget. A null result means that no visible
// match exists, and the tests use it to check absence as well as presence.
QWidget* studioSampleNamed(QWidget* page, const char* name) {
  const auto all = page->findChildren<QWidget*>(QString::fromLatin1(name));
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->isVisibleTo(page)) return *it;
  return nullptr;
}

// ASSERT_TRUE needs a void function and leaves only this helper. On a null widget the failure is
// recorded, nothing is clicked, and the calling test carries on.
void studioSampleTap(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  testsupport::settle();
}

TEST(WriterStudioSample, TheDemoWriterSeesEveryStateAndFixesAnOpenChoice) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  ThemeNotifier::isDarkMode.set(true);
  VellumoApp app;
  app.resize(480, 900);
  app.show();
  // A blank page forms the bottom of the stack, so the dashboard opens on top of it and later pops
  // have somewhere to return to.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  // A QPointer does not own the screen; it turns null if the screen is deleted, so a later check
  // sees null instead of a dangling address.
  QPointer<WriterDashboardScreen> dash = new WriterDashboardScreen;
  app.navigator()->open(dash, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !dash->model().loading; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // This is a reference into the dashboard's model, not a copy, so it may be used only while the
  // dashboard exists.
  const WriterDashboardModel& m = dash->model();
  // Statuses are keyed by story id so the checks do not depend on list order. A missing id reads
  // as an empty string from value(), which fails its comparison.
  QMap<qint64, QString> statuses;
  for (const Json& s : m.stories) statuses[asInt(json::at(s, "id"))] = WriterDashboardModel::statusOf(s);
  // Both published books have a new part on the staff's desk: the first's waits for review, the
  // second's was sent back to him.
  EXPECT_EQ(statuses.value(101), QStringLiteral("published_pending"));
  EXPECT_EQ(statuses.value(102), QStringLiteral("revision"));
  EXPECT_EQ(statuses.value(106), QStringLiteral("review"));
  EXPECT_EQ(statuses.value(152), QStringLiteral("revision"));
  EXPECT_EQ(statuses.value(153), QStringLiteral("revision"));
  EXPECT_EQ(statuses.value(154), QStringLiteral("rejected"));
  // Two choices are open at the start; the end of the test expects one, after story 153 has been
  // fixed.
  EXPECT_EQ(m.exclusivePending(), 2);
  EXPECT_TRUE(m.hasReaders());
  // The expected list is ordered, so this checks which labels are visible and also their sequence.
  // The cast is unchecked: only QLabels may carry this object name.
  QStringList days;
  for (QWidget* w : dash->findChildren<QWidget*>(QStringLiteral("spotlightDays")))
    if (w->isVisibleTo(dash)) days << static_cast<QLabel*>(w)->text();
  EXPECT_EQ(days, (QStringList{u8("⏳ আর ৯ দিন বাকি"), u8("⏳ আর ২ দিন বাকি"),
                               u8("⏸ সময় থামানো আছে")}));
  EXPECT_FALSE(testsupport::renderToPng(&app, QStringLiteral("writer_studio_sample_dashboard")).isEmpty());

  // The story in revision: its deadline note; then the open choice fixed as "no".
  const Json story152 = [&]() {
    for (const Json& s : m.stories)
      if (asInt(json::at(s, "id")) == 152) return s;
    return Json();
  }();
  dash->_openStory(story152);
  QPointer<WriterStoryDetailScreen> page;
  // The top screen is looked up again on each poll. While the dashboard is still on top the cast
  // gives null, so the wait ends only with a detail screen that has finished loading.
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    page = qobject_cast<WriterStoryDetailScreen*>(app.navigator()->top());
    return page && !page->isLoading();
  }));
  ASSERT_TRUE(testsupport::waitForReplies());
  QWidget* note = studioSampleNamed(page, "deadlineNote");
  ASSERT_TRUE(note);
  // Only the day count and the opening bracket are pinned; the remaining text of the note is left
  // free. The two days match the second label on the dashboard.
  EXPECT_TRUE(note->property("plain").toString().startsWith(u8("আর ২ দিন বাকি — ")));
  EXPECT_TRUE(note->property("plain").toString().contains(u8(" (")));
  EXPECT_FALSE(testsupport::renderToPng(&app, QStringLiteral("writer_studio_sample_story")).isEmpty());
  EXPECT_TRUE(studioSampleNamed(page, "exclusiveLocked"));
  EXPECT_FALSE(studioSampleNamed(page, "staffTools"));
  app.navigator()->pop();
  // The dashboard must be back on top before the next story opens. Otherwise the following wait
  // could accept the old detail page, which is already loaded.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() == dash; }));
  ASSERT_TRUE(testsupport::waitForReplies());

  // The story is read from the dashboard's model after the return, not from the earlier lookup; it
  // stays a null Json if id 153 is absent.
  Json story153;
  for (const Json& s : dash->model().stories)
    if (asInt(json::at(s, "id")) == 153) story153 = s;
  dash->_openStory(story153);
  ASSERT_TRUE(testsupport::pumpUntil([&]() {
    page = qobject_cast<WriterStoryDetailScreen*>(app.navigator()->top());
    return page && !page->isLoading();
  }));
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(studioSampleNamed(page, "exclusiveOpen"));
  EXPECT_FALSE(studioSampleNamed(page, "deadlineNote"));  // paused without days
  // The choice is set to "no" first, because the confirm button acts on the current selection.
  page->setExclusiveChoice(false);
  studioSampleTap(studioSampleNamed(page, "exclusiveConfirmButton"));
  // The tap leads to a confirmation overlay. It must exist before the next line, which uses the
  // cast result without a null check.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.overlays()->count() == 1; }));
  studioSampleTap(qobject_cast<ExclusiveConfirmCard*>(app.overlays()->topContent())->confirmButton());
  // The locked card is polled for, since the page changes only some time after the confirmation.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return studioSampleNamed(page, "exclusiveLocked") != nullptr; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  app.navigator()->pop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() == dash; }));
  // The count drops from 2 to 1 once the dashboard's model reflects the fixed choice, so it is
  // polled instead of read once after the pop.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return dash->model().exclusivePending() == 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // The screens are replaced while the app and the sample service still exist. Locals are
  // destroyed in reverse order, the app before the sample.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

TEST(WriterStudioSample, TheAdminSeesBothStaffTools) {
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(480, 900);
  app.show();
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  // The admin's page is opened directly by id and title, without passing through a dashboard. It
  // is story 102, whose status the writer's test expects to be "revision".
  QPointer<WriterStoryDetailScreen> page = new WriterStoryDetailScreen(102, u8("শেষ ট্রেনের যাত্রী"));
  app.navigator()->open(page, Navigator::Transition::None);
  // The null check comes first, so a page deleted during the wait makes the condition false
  // instead of being dereferenced.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(studioSampleNamed(page, "layoutButton"));
  EXPECT_TRUE(studioSampleNamed(page, "coverButton"));
  EXPECT_TRUE(studioSampleNamed(page, "exclusiveLocked"));
  EXPECT_EQ(page->episodes().size(), 2);
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
