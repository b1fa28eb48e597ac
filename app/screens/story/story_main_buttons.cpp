/*
 * Builds the story page's pair of main buttons and runs what their taps start: reading, listening
 * or keeping the audio offline. The pair is picked from the page state: audio only or not, locked
 * or not, with or without episode rows. Reading progress feeds both the label of the reading
 * button and the choice of the episode to open. Buttons that depend on live audio values sit in a
 * small box that remakes just its own button. The actions are coroutines, so after a wait they
 * check that the page is still there before using it again.
 */
#include "screens/story/story_main_buttons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/read_progress.h"
#include "core/ui/layouts.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_download_cart.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"

// The first button is made right here, so make must be ready to run during construction. It runs
// again at each rebuild and must return a new widget every time, since the previous one is
// deleted.
StoryFollowBox::StoryFollowBox(std::function<QWidget*()> make) : make_(std::move(make)) {
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  lay_->setSpacing(0);
  rebuild();
}

void StoryFollowBox::rebuild() {
  if (current_) {
    // Deleted later: the tap that led here may still be running inside it.
    current_->hide();
    // Detaching takes the old button out of the layout at once, so it doesn't share the box with
    // its successor while the deletion waits for the event loop.
    current_->setParent(nullptr);
    current_->deleteLater();
  }
  current_ = make_();
  lay_->addWidget(current_);
}

// ---- progress ------------------------------------------------------------------------------------

int StoryDetailState::_percentFor(const Json& episode) const {
  // The higher of the story data's percentage and the reader's own memory wins: 35 in the data and
  // 60 in memory give 60. An id that doesn't fit an int can't be looked up in memory, so that side
  // counts as 0. The result stays within 0 to 100.
  const qint64 a = wholeNumberOf(json::at(episode, "my_percent"));
  const qint64 id = wholeNumberOf(json::at(episode, "id"));
  const qint64 b = id >= INT_MIN && id <= INT_MAX ? ReadProgress::parts.value(int(id), 0) : 0;
  return int(std::clamp<qint64>(std::max(a, b), 0, 100));
}

// Picks the first episode begun but under 90 percent, then the first under 90, then the first of
// all; 90 and up counts as finished. Percentages 100, 0, 40 give the third episode, 95, 0, 0 the
// second, and 100, 92 the first again. Empty only when there are no rows.
std::optional<Json> StoryDetailState::_resumeEpisode() const {
  if (_episodeRows.isEmpty()) return std::nullopt;
  for (const Json& e : _episodeRows) {
    const int p = _percentFor(e);
    if (p > 0 && p < 90) return e;
  }
  // Since no episode stands between 1 and 89 by now, a match here is one at 0 percent.
  for (const Json& e : _episodeRows)
    if (_percentFor(e) < 90) return e;
  return _episodeRows.first();
}

// Finished episodes count too, so a story read to the end still gets the "continue" label,
// although _resumeEpisode then starts again from the first episode.
bool StoryDetailState::_hasAnyProgress() const {
  return std::any_of(_episodeRows.begin(), _episodeRows.end(),
                     [this](const Json& e) { return _percentFor(e) > 0; });
}

// ---- the buttons ---------------------------------------------------------------------------------

namespace story_main {

// The action may be empty; _mainButtons uses that for labels that only inform, such as a price
// still to come.
QWidget* primaryButton(const LuxColors& colors, const QString& icon, const QString& label,
                       std::function<void()> action) {
  LuxGradientButtonOptions o;
  o.icon = icon;
  o.onTap = std::move(action);
  o.height = 54;
  o.fontSize = 14.5;
  auto* b = new LuxGradientButton(colors, label, o);
  b->setObjectName(QStringLiteral("primaryButton"));
  return b;
}

QWidget* secondaryButton(const LuxColors& colors, const QString& icon, const QString& label,
                         std::function<void()> onTap) {
  LuxGhostButtonOptions o;
  o.icon = icon;
  o.onTap = std::move(onTap);
  o.height = 54;
  auto* b = new LuxGhostButton(colors, label, o);
  b->setObjectName(QStringLiteral("secondaryButton"));
  return b;
}

}  // namespace story_main

StoryMainButtons::StoryMainButtons(StoryDetailScreen* page) : QObject(page), page_(page) {}

StoryDetailState* StoryMainButtons::state() const { return page_->state(); }

// Returns null until the details are loaded, so the caller must allow for having no row. The
// audio-only cases are tested before the plain locked one, because a locked audio story offers
// listening where a locked book offers a preview.
QWidget* StoryMainButtons::_mainButtons() {
  const StoryDetailState* st = state();
  if (!st->_detail) return nullptr;
  const bool locked = st->_locked();
  QWidget* primary = nullptr;
  QWidget* secondary = nullptr;
  // Tap handlers hold this weak pointer, so a tap that arrives after this object is gone does
  // nothing.
  QPointer<StoryMainButtons> self(this);
  auto buyPrimary = [&]() {
    if (st->_canBuyAlone())
      return story_main::primaryButton(page_->colors_, QStringLiteral("shopping_bag"),
                                       QStringLiteral("এখনই কিনুন"), [self]() {
                                         if (self) self->page_->_buyOrSubscribe();
                                       });
    return story_main::primaryButton(page_->colors_, QStringLiteral("shopping_bag"),
                                     QStringLiteral("দাম শীঘ্রই আসছে"), {});
  };
  const qint64 id = st->storyId;
  if (st->_audioOnly() && locked) {
    primary = buyPrimary();
    auto* box = new StoryFollowBox([this, self, id]() -> QWidget* {
      const auto& published = AudiobookApi::publishedIds.value();
      // A story missing from the published list counts as 0 free minutes and gets the details
      // button; with 5 free minutes the button offers those 5 and starts listening.
      const qint64 n = published.contains(id) ? published.value(id).free : 0;
      if (n >= 1)
        return story_main::secondaryButton(page_->colors_, QStringLiteral("headphones"),
                                           luxBn(n) + QStringLiteral(" মিনিট ফ্রি শুনুন"), [self]() {
                                             if (self) self->_listenNow();
                                           });
      return story_main::secondaryButton(
          page_->colors_, QStringLiteral("headphones"), QStringLiteral("অডিওর বিস্তারিত"), [self, id]() {
            if (!self) return;
            if (Navigator* nav = Navigator::of(self->page_))
              PageRoutes::push(nav, PageRoute::audiobookDetail, QVariant::fromValue(id));
          });
    });
    AudiobookApi::publishedIds.listen(box, [box](const auto&) { box->rebuild(); });
    secondary = box;
  } else if (st->_audioOnly()) {
    primary = story_main::primaryButton(page_->colors_, QStringLiteral("headphones"),
                                        QStringLiteral("এখনই শুনুন"), [self]() {
                                          if (self) self->_listenNow();
                                        });
    auto* box = new StoryFollowBox([this, self, id]() -> QWidget* {
      const auto& running = AudioOfflineService::progress.value();
      // A running download is tested before the saved state, so its percentage shows for as long
      // as it is listed in progress.
      if (running.contains(id)) {
        // The value is a fraction: 0.426 becomes 42.6 and is shown as 43 percent.
        const double q = running.value(id);
        return story_main::secondaryButton(
            page_->colors_, QStringLiteral("downloading"),
            QStringLiteral("নামছে ") + luxBn(qint64(std::lround(q * 100))) + QStringLiteral("%"));
      }
      if (AudioOfflineService::isSaved(id))
        return story_main::secondaryButton(page_->colors_, QStringLiteral("offline_pin"),
                                           QStringLiteral("অফলাইনে আছে"));
      return story_main::secondaryButton(page_->colors_, QStringLiteral("download"),
                                         QStringLiteral("অফলাইনে রাখুন"), [self]() {
                                           if (self) self->_saveAudioOffline();
                                         });
    });
    // The label depends on both the running downloads and the saved books, so a change in either
    // remakes the button.
    AudioOfflineService::progress.listen(box, [box](const auto&) { box->rebuild(); });
    AudioOfflineService::books.listen(box, [box](const auto&) { box->rebuild(); });
    secondary = box;
  } else if (locked) {
    primary = buyPrimary();
    secondary = story_main::secondaryButton(page_->colors_, QStringLiteral("auto_stories"),
                                            QStringLiteral("একটু পড়ুন"), [self]() {
                                              if (self) self->page_->_openPreview();
                                            });
  } else if (st->_episodeRows.isEmpty()) {
    primary = story_main::primaryButton(page_->colors_, QStringLiteral("menu_book"),
                                        QStringLiteral("শীঘ্রই আসছে"), {});
    secondary = story_main::secondaryButton(page_->colors_, QStringLiteral("download"),
                                            QStringLiteral("ডাউনলোড করুন"));
  } else {
    primary = story_main::primaryButton(
        page_->colors_, QStringLiteral("menu_book"),
        st->_hasAnyProgress() ? QStringLiteral("পড়া চালিয়ে যান") : QStringLiteral("এখনই পড়ুন"), [self]() {
          if (self) self->_startReading();
        });
    secondary = page_->downloadCart_->_downloadButton();
  }
  QBoxLayout* h = nullptr;
  auto* row = layoutBox(&h, false, 12, QMargins(20, 0, 20, 0));
  // Equal stretch gives both buttons the same share of the width, whatever their labels.
  h->addWidget(primary, 1);
  h->addWidget(secondary, 1);
  return row;
}

// ---- the actions ---------------------------------------------------------------------------------

QCoro::Task<> StoryMainButtons::_startReading() {
  const PageGuard guard(page_);
  // Only an unlocked story has to pass the gate; a locked one goes on to the preview without it.
  if (!state()->_locked()) {
    const bool in = co_await page_->_gate();
    if (!guard || !in) co_return;
  }
  if (!guard.open()) co_return;
  const std::optional<Json> e = state()->_resumeEpisode();
  if (!e) {
    page_->_snack(kNothingPublished);
    co_return;
  }
  // The lock is read again, as it may have changed while the gate was awaited.
  if (state()->_locked()) {
    co_await page_->_openPreview();
    co_return;
  }
  const qint64 part = wholeNumberOf(json::at(*e, "id"));
  const qint64 story = state()->storyId;
  QPointer<Navigator> nav = Navigator::of(page_);
  if (!nav) co_return;
  // Built before the await: g++ 12 can free a conditional's temporary inside a co_await expression.
  const int partId = part >= INT_MIN && part <= INT_MAX ? int(part) : 0;
  // A story number above INT_MAX is handed on as absent rather than cut down to a wrong int.
  const std::optional<int> storyId = story <= INT_MAX ? std::optional<int>(int(story)) : std::nullopt;
  const QVariant start = QVariant::fromValue(ReaderStart{partId, storyId, state()->text("story_title")});
  co_await PageRoutes::push(nav, PageRoute::episodeReader, start);
  if (!guard.open()) co_return;
  // The buttons read the reader's memory at once; the service's record follows.
  page_->build();
  co_await page_->_loadDetails(true);
}

QCoro::Task<> StoryMainButtons::_listenNow(bool openPlayer) {
  // Held until the coroutine ends, including the wait on the player page, so a second tap
  // meanwhile gets no ticket and returns at once.
  const InFlight::Ticket ticket = listening_.take();
  if (!ticket) co_return;
  const PageGuard guard(page_);
  QPointer<StoryDetailScreen> self(page_);  // for the purchase prompt, which may outlive the page
  const qint64 id = state()->storyId;
  const std::optional<QString> message = co_await AudioPlayerService::I().openStory(id, openPlayer);
  if (!guard.open()) co_return;
  if (message) {
    // A message matters only if this story didn't end up in the player; when it is open there, the
    // message is dropped and the flow goes on.
    const auto& open = AudioPlayerService::I().book.value();
    if (!open || open->storyId != id) {
      page_->_snack(*message);
      co_return;
    }
  }
  // _saveAudioOffline stops here: it needs the book in the player, not the player page.
  if (!openPlayer) co_return;
  std::function<void()> onBuy;
  // onBuy stays empty unless the story is both locked and sold singly, so the player page gets a
  // purchase action only in that case.
  if (state()->_locked() && state()->_canBuyAlone())
    onBuy = [self]() {
      if (self) self->_buyOrSubscribe();
    };
  QPointer<Navigator> nav = Navigator::of(page_);
  if (nav)
    co_await PageRoutes::push(nav, PageRoute::audiobookPlayer, QVariant::fromValue(PlayerStart{onBuy}));
}

QCoro::Task<> StoryMainButtons::_saveAudioOffline() {
  const PageGuard guard(page_);
  const bool in = co_await page_->_gate();
  if (!guard || !in) co_return;
  // Loads the book into the player without showing it. This may return early, with no ticket or a
  // failed opening, so the check below decides whether the right book is really open.
  co_await _listenNow(false);
  if (!guard.open()) co_return;
  // A copy, not a reference as in _listenNow, because it is used across the wait for the download,
  // during which the player's book may change.
  const auto open = AudioPlayerService::I().book.value();
  if (!open || open->storyId != state()->storyId) co_return;
  page_->_snack(QStringLiteral("অফলাইনে নামানো শুরু হয়েছে…"));
  const std::optional<QString> message = co_await AudioPlayerService::I().saveOffline(*open);
  if (!guard.open()) co_return;
  // An empty result means success; otherwise the returned text is shown in place of the
  // confirmation.
  page_->_snack(message ? *message : QStringLiteral("অফলাইনে রাখা হয়েছে — ইন্টারনেট ছাড়াও শুনতে পারবেন।"));
}
