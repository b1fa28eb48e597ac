// The downloads tab driven like a reader: it follows the offline list, deletes only after "হ্যাঁ,
// মুছুন" (entry, file and snack), leads an empty shelf to browsing, lets the pull reach the refresh,
// and renders in both themes.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/library/downloads_tab.h"
#include "screens/reader/episode_reader_screen.h"
#include "services/download_service.h"
#include "services/nav_requests.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

// The one date string fills both downloaded_at and saved_at, so a check on the shown date holds
// whichever key is read. The author, the pricing type and the two part ids are the same for each
// book, so tests tell books apart by id, title and date.
DownloadedBook downloadsTabBook(qint64 id, const char* title, const char* savedAt) {
  return DownloadedBook{Json{{"id", id},
                             {"story_title", title},
                             {"author_name", "মেঘলা রায়"},
                             {"pricing_type", "ফ্রি"},
                             {"downloaded_at", savedAt},
                             {"saved_at", savedAt},
                             {"part_ids", Json::array({11, 12})}}};
}

// Ids come out in row order, so comparing with a literal list checks the order as well as which
// books are there.
QList<qint64> downloadsTabIds(const DownloadsTab* tab) {
  QList<qint64> out;
  for (auto* r : tab->rows()) out << r->storyId();
  return out;
}

// The window as shown, cut to the tab.
QImage renderDownloadsTab(QWidget* tab, const QString& name) {
  // The whole window is grabbed rather than the tab alone, so whatever is painted behind the tab
  // is in the picture too. The cut uses widget coordinates as image pixels, which agree at a
  // device pixel ratio of 1; the pixel checks in the theme test rest on the same match.
  QWidget* window = tab->window();
  const QImage img = window->grab().toImage().copy(QRect(tab->mapTo(window, QPoint(0, 0)), tab->size()));
  // The cut image is written to the path renderToPng returns, so the file there ends up holding
  // the tab and not the window.
  img.save(testsupport::renderToPng(window, name));
  return img;
}

// Clicks the middle of the widget, then settles so that direct effects are visible to the caller.
// Work that may take longer is awaited separately with pumpUntil.
void clickDownloadsTab(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  testsupport::settle();
}

// The download list, the session, the pending tab request and the theme are global state, so SetUp
// puts them in a known condition and TearDown clears them for the next test.
class DownloadsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    // Redirected before the service is reset or used, so index and book files land in this
    // fixture's own folder.
    DownloadService::_useBaseFolderForTests(iso.folder());
    DownloadService::resetForTests();
    sessionToken = QStringLiteral("tok");
    // The id 1 matters: the delete test stores its index and files under user "1".
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "পাঠক"}});
    NavRequests::pendingMainTab.reset();
  }
  void TearDown() override {
    // The page is swapped out while the app is still alive, and the app goes before the service
    // and session are reset, so no open tab is left watching them. The app can already be null
    // here, because the theme test drops it itself.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
    sessionToken.reset();
    sessionUser.reset();
    NavRequests::pendingMainTab.reset();
    ThemeNotifier::isDarkMode.set(false);
  }
  // The tab inside a scroll list that fills the page, as the library embeds it.
  DownloadsTab* open(int width = 600, int height = 700) {
    // The new app is built before the assignment destroys the old one, so a test that opens twice
    // has to reset app in between.
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    list = new ScrollList;
    // The coroutine has no suspension point, so a refresh finishes as soon as it is run; the
    // counter is what shows that it ran.
    list->setOnRefresh([this]() -> QCoro::Task<> {
      ++refreshes;
      co_return;
    });
    tab = new DownloadsTab;
    list->addWidget(tab, true);
    // The colours are read once, at this point, so a test must choose its theme before calling
    // open().
    lay->addWidget(new LuxAmbient(LuxColors(ThemeNotifier::isDarkMode.value()), list, page));
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return tab;
  }

  testsupport::Isolation iso;
  std::unique_ptr<VellumoApp> app;
  // Both widgets are owned by Qt through the page, and a QPointer turns null when its widget is
  // destroyed. ClosedWhileAskingRemovesNothing waits for exactly that.
  QPointer<ScrollList> list;
  QPointer<DownloadsTab> tab;
  int refreshes = 0;
};

TEST_F(DownloadsTabTest, FollowsTheOfflineListWithoutAReload) {
  DownloadService::books.set({downloadsTabBook(2, "শেষ ট্রেনের যাত্রী", "2026-03-07 09:00:00"),
                              downloadsTabBook(1, "নদীর ওপারে আলো", "2026-01-01 10:00:00")});
  open(600, 300);
  // Fatal on mismatch, since first() below needs at least one row.
  ASSERT_EQ(downloadsTabIds(tab), (QList<qint64>{2, 1}));
  DownloadsTabRow* first = tab->rows().first();
  EXPECT_EQ(first->title(), QStringLiteral("শেষ ট্রেনের যাত্রী"));
  EXPECT_EQ(first->author(), QStringLiteral("মেঘলা রায়"));
  // From "2026-03-07 09:00:00" the line keeps day, month and year in Bangla digits, without the
  // leading zero and without the time.
  EXPECT_EQ(first->dateLine(), QStringLiteral("ডাউনলোড: ৭ মার্চ ২০২৬"));
  EXPECT_FALSE(tab->emptyState());

  // A download elsewhere puts its book first; the tab grows and the list knows its new height.
  const int before = list->contentHeight();
  // This is a local copy; the tab hears of the change only when set() hands the list back.
  QList<DownloadedBook> more = DownloadService::books.value();
  more.prepend(downloadsTabBook(3, "সুন্দরবনের বাঘিনী", "2026-04-01 08:00:00"));
  DownloadService::books.set(more);
  testsupport::settle();
  EXPECT_EQ(downloadsTabIds(tab), (QList<qint64>{3, 2, 1}));
  EXPECT_GT(list->contentHeight(), before);

  // A removal elsewhere drops it; the last removal shows the empty shelf.
  more.removeAt(1);
  // The list held 3, 2, 1, so dropping index 1 took out book 2 and leaves 3 and 1.
  DownloadService::books.set(more);
  testsupport::settle();
  EXPECT_EQ(downloadsTabIds(tab), (QList<qint64>{3, 1}));
  DownloadService::books.set({});
  testsupport::settle();
  EXPECT_TRUE(downloadsTabIds(tab).isEmpty());
  ASSERT_TRUE(tab->emptyState());
  EXPECT_TRUE(tab->emptyState()->isVisible());
}

TEST_F(DownloadsTabTest, DeleteAsksFirstAndRemovesEntryAndFile) {
  const QString user = QStringLiteral("1");
  const QList<DownloadedBook> stored = {downloadsTabBook(5, "চায়ের কাপে ঝড়", "2026-02-02 10:00:00"),
                                        downloadsTabBook(4, "বৃষ্টিভেজা চিঠি", "2026-01-05 10:00:00")};
  // Index and files are put on disk first and then loaded, so the deletion can be checked in
  // storage as well as in memory.
  ASSERT_TRUE(DownloadService::_writeIndex(user, stored));
  // Opening a QFile for writing does not create missing folders, so the folder has to exist first.
  QDir().mkpath(QFileInfo(DownloadService::_filePath(user, 5)).path());
  for (qint64 id : {5, 4}) {
    QFile f(DownloadService::_filePath(user, id));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  testsupport::run(DownloadService::load());
  open();
  ASSERT_EQ(downloadsTabIds(tab), (QList<qint64>{5, 4}));

  // Several buttons may carry the same object name, so only a visible one is clicked, the last if
  // there are more. A failed ASSERT_TRUE leaves just this lambda, not the test.
  auto answer = [this](const char* button) {
    QAbstractButton* shown = nullptr;
    for (auto* b : app->findChildren<QAbstractButton*>(QString::fromLatin1(button)))
      if (b->isVisible()) shown = b;
    ASSERT_TRUE(shown);
    shown->click();
    testsupport::settle();
  };
  // "না" keeps the book and its file.
  clickDownloadsTab(tab->rows().first()->deleteButton());
  QPointer<QAbstractButton> question = app->findChild<QAbstractButton*>(QStringLiteral("confirmButton"));
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text(), QStringLiteral("হ্যাঁ, মুছুন"));
  answer("cancelButton");
  // Closing may either hide the dialog or delete it; the QPointer makes both outcomes safe to ask
  // about.
  ASSERT_TRUE(testsupport::pumpUntil([&question]() { return !question || !question->isVisible(); }));
  EXPECT_EQ(downloadsTabIds(tab), (QList<qint64>{5, 4}));
  EXPECT_TRUE(QFile::exists(DownloadService::_filePath(user, 5)));

  // "হ্যাঁ, মুছুন" removes the entry (in memory and stored) and the file, and says so.
  clickDownloadsTab(tab->rows().first()->deleteButton());
  answer("confirmButton");
  // The drop from two rows to one marks the deletion as carried through, so the file and index
  // checks wait for it.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab->rows().size() == 1; }));
  EXPECT_EQ(downloadsTabIds(tab), (QList<qint64>{4}));
  EXPECT_FALSE(QFile::exists(DownloadService::_filePath(user, 5)));
  EXPECT_TRUE(QFile::exists(DownloadService::_filePath(user, 4)));
  // Read back from the stored index, because the rows checked above reflect only the list in
  // memory.
  QList<qint64> kept;
  for (const auto& b : DownloadService::_readIndex(user)) kept << b.id();
  EXPECT_EQ(kept, (QList<qint64>{4}));
  Messenger* m = Messenger::of(tab);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->currentText(), QStringLiteral("ডাউনলোড মুছে ফেলা হয়েছে"));
}

TEST_F(DownloadsTabTest, ClosedWhileAskingRemovesNothing) {
  DownloadService::books.set({downloadsTabBook(9, "নদীর ওপারে আলো", "2026-01-01 10:00:00")});
  open();
  clickDownloadsTab(tab->rows().first()->deleteButton());
  QPointer<QAbstractButton> yes;
  for (auto* b : app->findChildren<QAbstractButton*>(QStringLiteral("confirmButton")))
    if (b->isVisible()) yes = b;
  ASSERT_TRUE(yes);
  // The page is replaced while the question is still open, and the next line delivers the pending
  // deleteLater() calls at once.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !tab; }));
  // The button may outlive the page. If it does, a late yes must still remove nothing; if it went
  // too, the check covers the closing alone.
  if (yes) yes->click();
  testsupport::settle();
  EXPECT_EQ(DownloadService::books.value().size(), 1);
}

TEST_F(DownloadsTabTest, ReadOpensTheBook) {
  DownloadService::books.set({downloadsTabBook(9, "নদীর ওপারে আলো", "2026-01-01 10:00:00")});
  open();
  clickDownloadsTab(tab->rows().first()->readButton());
  // The reader opens the story where the reader stopped (part 0), titled as the row.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->findChild<EpisodeReaderScreen*>() != nullptr; }));
  auto* reader = app->findChild<EpisodeReaderScreen*>();
  EXPECT_EQ(reader->storyId(), std::optional<qint64>(9));
  EXPECT_EQ(reader->shownTitle(), QStringLiteral("নদীর ওপারে আলো"));
}

TEST_F(DownloadsTabTest, EmptyShelfLeadsToBrowsingAndThePullStillRefreshes) {
  open();
  ASSERT_TRUE(tab->emptyState());
  auto* title = tab->emptyState()->findChild<QLabel*>(QStringLiteral("emptyTitle"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), QStringLiteral("কোনো বই ডাউনলোড করা নেই"));
  // The shelf fills the viewport, so the wheel lands on it, not on a bare list.
  EXPECT_GE(tab->height(), list->viewport()->height() - 2);

  // Compared with its earlier value, because SetUp clears the pending tab but not this counter.
  const int signals0 = NavRequests::signal.value();
  clickDownloadsTab(tab->browseButton());
  EXPECT_EQ(NavRequests::signal.value(), signals0 + 1);
  EXPECT_EQ(NavRequests::pendingMainTab, std::optional<int>(1));

  // Turned over the empty shelf's title: the list under it takes the pull.
  const QPointF at = title->mapTo(list->viewport(), QPointF(title->rect().center()));
  // Two upward notches of 120 each, sent straight to the viewport at the title's position.
  for (int i = 0; i < 2; ++i) {
    QWheelEvent e(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &e);
  }
  // The refresh callback ends at once, so by now the pull may be in progress or already counted.
  EXPECT_TRUE(list->isRefreshing() || refreshes == 1);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return refreshes == 1 && !list->isRefreshing(); }));
}

TEST_F(DownloadsTabTest, RendersThreeBooksAndTheEmptyShelfInBothThemes) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    // Set before open(), which reads the theme when it builds the page.
    ThemeNotifier::isDarkMode.set(dark);
    const LuxColors c(dark);
    DownloadService::books.set({downloadsTabBook(3, "সুন্দরবনের বাঘিনী", "2026-04-01 08:00:00"),
                                downloadsTabBook(2, "শেষ ট্রেনের যাত্রী", "2026-03-07 09:00:00"),
                                downloadsTabBook(1, "নদীর ওপারে আলো", "2026-01-01 10:00:00")});
    open(560, 520);
    ASSERT_EQ(tab->rows().size(), 3);
    const QImage img =
        renderDownloadsTab(tab, dark ? QStringLiteral("downloads_dark") : QStringLiteral("downloads_light"));
    DownloadsTabRow* row = tab->rows().at(1);
    // Inside the card, right of the texts and left of the button: the card's surface.
    const QPoint inCard = row->mapTo(tab, QPoint(row->readButton()->x() - 10, 6));
    EXPECT_TRUE(testsupport::near(img.pixel(inCard), c.surface(), 24));
    // The read button is filled with the accent gradient.
    // The title in the text colour: some pixel of its label is close to it.
    auto* title = row->findChild<QLabel*>();
    // Mapped to the tab's coordinates, because the image is cut to the tab. The scan stops at the
    // first pixel close to the text colour, since glyph edges are blended and no fixed pixel is
    // sure to hold ink.
    const QRect tr(title->mapTo(tab, QPoint(0, 0)), title->size());
    bool inkFound = false;
    for (int y = tr.top(); y <= tr.bottom() && !inkFound; ++y)
      for (int x = tr.left(); x <= tr.right() && !inkFound; ++x)
        inkFound = testsupport::near(img.pixel(x, y), c.text(), 30);
    EXPECT_TRUE(inkFound);
    const QPoint inButton = row->readButton()->mapTo(tab, QPoint(8, row->readButton()->height() / 2));
    // Sampled 8 pixels in from the button's left edge at mid height; the fill must differ from
    // both the card and the page background.
    EXPECT_FALSE(testsupport::near(img.pixel(inButton), c.surface(), 40));
    EXPECT_FALSE(testsupport::near(img.pixel(inButton), c.bg(), 40));

    DownloadService::books.set({});
    testsupport::settle();
    ASSERT_TRUE(tab->emptyState());
    const QImage empty = renderDownloadsTab(
        tab, dark ? QStringLiteral("downloads_empty_dark") : QStringLiteral("downloads_empty_light"));
    // Four pixels in from the bottom right corner, where the plain background is expected to show.
    EXPECT_TRUE(testsupport::near(empty.pixel(tab->width() - 4, tab->height() - 4), c.bg(), 30));
    const QRect b = QRect(tab->browseButton()->mapTo(tab, QPoint(0, 0)), tab->browseButton()->size());
    EXPECT_FALSE(testsupport::near(empty.pixel(b.left() + 24, b.center().y()), c.bg(), 40));
    // The same closing order as in TearDown, done here so that the second theme starts without an
    // app.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

}  // namespace
