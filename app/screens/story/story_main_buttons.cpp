#include "screens/story/story_main_buttons.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/read_progress.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "screens/story/story_detail_screen.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"

namespace {}  // namespace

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
    current_->setParent(nullptr);
    current_->deleteLater();
  }
  current_ = make_();
  lay_->addWidget(current_);
}

// ---- progress ------------------------------------------------------------------------------------

int StoryDetailState::_percentFor(const Json& episode) const {
  const qint64 a = wholeNumberOf(json::at(episode, "my_percent"));
  const qint64 id = wholeNumberOf(json::at(episode, "id"));
  const qint64 b = id >= INT_MIN && id <= INT_MAX ? ReadProgress::parts.value(int(id), 0) : 0;
  return int(std::clamp<qint64>(std::max(a, b), 0, 100));
}

std::optional<Json> StoryDetailState::_resumeEpisode() const {
  if (_episodeRows.isEmpty()) return std::nullopt;
  for (const Json& e : _episodeRows) {
    const int p = _percentFor(e);
    if (p > 0 && p < 90) return e;
  }
  for (const Json& e : _episodeRows)
    if (_percentFor(e) < 90) return e;
  return _episodeRows.first();
}

bool StoryDetailState::_hasAnyProgress() const {
  return std::any_of(_episodeRows.begin(), _episodeRows.end(),
                     [this](const Json& e) { return _percentFor(e) > 0; });
}

// ---- the buttons ---------------------------------------------------------------------------------

QWidget* StoryDetailScreen::_primaryBtn(const QString& icon, const QString& label,
                                        std::function<void()> action) {
  LuxGradientButtonOptions o;
  o.icon = icon;
  o.onTap = std::move(action);
  o.height = 54;
  o.fontSize = 14.5;
  auto* b = new LuxGradientButton(colors_, label, o);
  b->setObjectName(QStringLiteral("primaryButton"));
  return b;
}

QWidget* StoryDetailScreen::_secondaryBtn(const QString& icon, const QString& label,
                                          std::function<void()> onTap) {
  LuxGhostButtonOptions o;
  o.icon = icon;
  o.onTap = std::move(onTap);
  o.height = 54;
  auto* b = new LuxGhostButton(colors_, label, o);
  b->setObjectName(QStringLiteral("secondaryButton"));
  return b;
}

QWidget* StoryDetailScreen::_mainButtons() {
  const StoryDetailState* st = state_;
  if (!st->_detail) return nullptr;
  const bool locked = st->_locked();
  QWidget* primary = nullptr;
  QWidget* secondary = nullptr;
  QPointer<StoryDetailScreen> self(this);
  auto buyPrimary = [&]() {
    if (st->_canBuyAlone())
      return _primaryBtn(QStringLiteral("shopping_bag"), QStringLiteral("এখনই কিনুন"), [self]() {
        if (self) self->_buyOrSubscribe();
      });
    return _primaryBtn(QStringLiteral("shopping_bag"), QStringLiteral("দাম শীঘ্রই আসছে"), {});
  };
  const qint64 id = st->storyId;
  if (st->_audioOnly() && locked) {
    primary = buyPrimary();
    auto* box = new StoryFollowBox([this, self, id]() -> QWidget* {
      const auto& published = AudiobookApi::publishedIds.value();
      const qint64 n = published.contains(id) ? published.value(id).free : 0;
      if (n >= 1)
        return _secondaryBtn(QStringLiteral("headphones"), luxBn(n) + QStringLiteral(" মিনিট ফ্রি শুনুন"),
                             [self]() {
                               if (self) self->_listenNow();
                             });
      return _secondaryBtn(QStringLiteral("headphones"), QStringLiteral("অডিওর বিস্তারিত"), [self, id]() {
        if (!self) return;
        if (Navigator* nav = Navigator::of(self))
          PageRoutes::push(nav, PageRoute::audiobookDetail, QVariant::fromValue(id));
      });
    });
    AudiobookApi::publishedIds.listen(box, [box](const auto&) { box->rebuild(); });
    secondary = box;
  } else if (st->_audioOnly()) {
    primary = _primaryBtn(QStringLiteral("headphones"), QStringLiteral("এখনই শুনুন"), [self]() {
      if (self) self->_listenNow();
    });
    auto* box = new StoryFollowBox([this, self, id]() -> QWidget* {
      const auto& running = AudioOfflineService::progress.value();
      if (running.contains(id)) {
        const double q = running.value(id);
        return _secondaryBtn(
            QStringLiteral("downloading"),
            QStringLiteral("নামছে ") + luxBn(qint64(std::lround(q * 100))) + QStringLiteral("%"));
      }
      if (AudioOfflineService::isSaved(id))
        return _secondaryBtn(QStringLiteral("offline_pin"), QStringLiteral("অফলাইনে আছে"));
      return _secondaryBtn(QStringLiteral("download"), QStringLiteral("অফলাইনে রাখুন"), [self]() {
        if (self) self->_saveAudioOffline();
      });
    });
    AudioOfflineService::progress.listen(box, [box](const auto&) { box->rebuild(); });
    AudioOfflineService::books.listen(box, [box](const auto&) { box->rebuild(); });
    secondary = box;
  } else if (locked) {
    primary = buyPrimary();
    secondary = _secondaryBtn(QStringLiteral("auto_stories"), QStringLiteral("একটু পড়ুন"), [self]() {
      if (self) self->_openPreview();
    });
  } else if (st->_episodeRows.isEmpty()) {
    primary = _primaryBtn(QStringLiteral("menu_book"), QStringLiteral("শীঘ্রই আসছে"), {});
    secondary = _secondaryBtn(QStringLiteral("download"), QStringLiteral("ডাউনলোড করুন"));
  } else {
    primary = _primaryBtn(
        QStringLiteral("menu_book"),
        st->_hasAnyProgress() ? QStringLiteral("পড়া চালিয়ে যান") : QStringLiteral("এখনই পড়ুন"), [self]() {
          if (self) self->_startReading();
        });
    secondary = _downloadButton();
  }
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(20, 0, 20, 0);
  h->setSpacing(12);
  h->addWidget(primary, 1);
  h->addWidget(secondary, 1);
  return row;
}

// ---- the actions ---------------------------------------------------------------------------------

QCoro::Task<> StoryDetailScreen::_startReading() {
  const PageGuard guard(this);
  if (!state_->_locked()) {
    const bool in = co_await _gate();
    if (!guard || !in) co_return;
  }
  if (!guard.open()) co_return;
  const std::optional<Json> e = state_->_resumeEpisode();
  if (!e) {
    _snack(kNothingPublished);
    co_return;
  }
  if (state_->_locked()) {
    co_await _openPreview();
    co_return;
  }
  const qint64 part = wholeNumberOf(json::at(*e, "id"));
  const qint64 story = state_->storyId;
  QPointer<Navigator> nav = Navigator::of(this);
  if (!nav) co_return;
  // Built before the await: g++ 12 can free a conditional's temporary inside a co_await expression.
  const int partId = part >= INT_MIN && part <= INT_MAX ? int(part) : 0;
  const std::optional<int> storyId = story <= INT_MAX ? std::optional<int>(int(story)) : std::nullopt;
  const QVariant start = QVariant::fromValue(ReaderStart{partId, storyId, state_->text("story_title")});
  co_await PageRoutes::push(nav, PageRoute::episodeReader, start);
  if (!guard.open()) co_return;
  // The buttons read the reader's memory at once; the service's record follows.
  build();
  co_await _loadDetails(true);
}

QCoro::Task<> StoryDetailScreen::_listenNow(bool openPlayer) {
  const InFlight::Ticket ticket = listening_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  QPointer<StoryDetailScreen> self(this);  // for the purchase prompt, which may outlive the page
  const qint64 id = state_->storyId;
  const std::optional<QString> message = co_await AudioPlayerService::I().openStory(id, openPlayer);
  if (!guard.open()) co_return;
  if (message) {
    const auto& open = AudioPlayerService::I().book.value();
    if (!open || open->storyId != id) {
      _snack(*message);
      co_return;
    }
  }
  if (!openPlayer) co_return;
  std::function<void()> onBuy;
  if (state_->_locked() && state_->_canBuyAlone())
    onBuy = [self]() {
      if (self) self->_buyOrSubscribe();
    };
  QPointer<Navigator> nav = Navigator::of(this);
  if (nav)
    co_await PageRoutes::push(nav, PageRoute::audiobookPlayer, QVariant::fromValue(PlayerStart{onBuy}));
}

QCoro::Task<> StoryDetailScreen::_saveAudioOffline() {
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!guard || !in) co_return;
  co_await _listenNow(false);
  if (!guard.open()) co_return;
  const auto open = AudioPlayerService::I().book.value();
  if (!open || open->storyId != state_->storyId) co_return;
  _snack(QStringLiteral("অফলাইনে নামানো শুরু হয়েছে…"));
  const std::optional<QString> message = co_await AudioPlayerService::I().saveOffline(*open);
  if (!guard.open()) co_return;
  _snack(message ? *message : QStringLiteral("অফলাইনে রাখা হয়েছে — ইন্টারনেট ছাড়াও শুনতে পারবেন।"));
}
