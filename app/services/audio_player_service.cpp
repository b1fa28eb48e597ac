/*
 * Plays one audiobook at a time through the platform's player and keeps the notifiers the UI
 * watches in step with it. openStory fetches or recalls a book and hands it to openBook, which
 * queues just the playable chapters; the player then reports back through onState, onPosition and
 * onCurrentItem. Queue indexes and chapter indexes drift apart once a chapter is left out, so
 * playable_ translates between them. _saveNow stores the position and the recents list, while
 * finished_, limitStop_ and openSeq_ hold off late or repeated events.
 */
#include "audio_player_service.h"

#include <QDebug>
#include <QUrl>
#include <algorithm>

#include "core/clock.h"
#include "core/json.h"
#include "core/prefs.h"
#include "platform/platform.h"
#include "services/audio_offline_service.h"
#include "services/audiobook_api.h"
#include "services/net_client.h"
#include "services/session.h"

namespace {

// Empty until I() makes the service, and again after resetForTests.
std::unique_ptr<AudioPlayerService>& playerServiceSlot() {
  static std::unique_ptr<AudioPlayerService> s;
  return s;
}

// The back end that made the player stays alive as long as the player.
std::shared_ptr<AudioBackend>& playerBackendSlot() {
  static std::shared_ptr<AudioBackend> b;
  return b;
}

// The key under which the cached book names the user it was fetched for.
const char* const kCachedForUser = "for_user";

// A cover without a scheme, such as "covers/7.jpg", gives an empty result, so the media details
// get a full address or none.
QString artworkOf(const QString& cover) {
  if (cover.isEmpty()) return {};
  const QUrl u(cover);
  return u.isValid() && !u.scheme().isEmpty() ? cover : QString();
}

}  // namespace

// guard_ is the context of both timer connections, so destroying it ends callbacks that capture
// this.
AudioPlayerService::AudioPlayerService() : guard_(std::make_unique<QObject>()) {
  sessionOwner.listen(guard_.get(), [this](const QString&) { loadRecents(); });
  saveTimer_ = new ClockTimer(guard_.get());
  QObject::connect(saveTimer_, &ClockTimer::timeout, guard_.get(), [this]() { _saveNow(); });
  sleepTimer_ = new ClockTimer(guard_.get());
  QObject::connect(sleepTimer_, &ClockTimer::timeout, guard_.get(), [this]() {
    if (!playing.value()) return;  // counts down only while playing
    // setSleep(1) starts at 60: the 59th counted tick leaves 1, and the 60th gives 0, clears the
    // countdown and pauses. The end-of-chapter mode (-1) never gets here through setSleep, which
    // leaves the timer stopped for it.
    const int left = sleep.value().value_or(0) - 1;
    if (left > 0) {
      sleep.set(left);
      return;
    }
    sleepTimer_->stop();
    sleep.set(std::nullopt);
    // QCoro tasks start at once, so the pause runs although nobody awaits it.
    pause();
  });
}

AudioPlayerService& AudioPlayerService::I() {
  auto& s = playerServiceSlot();
  if (!s) s.reset(new AudioPlayerService);
  return *s;
}

void AudioPlayerService::resetForTests() {
  // The service goes first and takes player_ with it; the back end that made the player must
  // outlive it.
  playerServiceSlot().reset();
  playerBackendSlot().reset();
}

std::optional<AbChapter> AudioPlayerService::chapter() const {
  const auto& b = book.value();
  const int k = chapterIndex.value();
  if (!b || k < 0 || k >= b->chapters.size()) return std::nullopt;
  return b->chapters[k];
}

// ---- the platform player ----

AudioPlayer* AudioPlayerService::_ensure() {
  // The player is made on first need and then reused. When none can be made player_ stays null, so
  // the next call tries again.
  if (player_) return player_.get();
  auto backend = Platform::audioBackend();
  if (!backend) return nullptr;
  player_ = backend->createPlayer();
  if (!player_) return nullptr;
  playerBackendSlot() = backend;
  AudioPlayerListener l;
  l.state = [this](bool isPlaying, AudioProcessing st) { onState(isPlaying, st); };
  l.position = [this](qint64 ms) { onPosition(ms); };
  // An unknown length is stored as 0, which seek() reads as having no end to clamp to.
  l.duration = [this](std::optional<qint64> ms) { duration.set(std::max<qint64>(0, ms.value_or(0))); };
  l.currentItem = [this](std::optional<int> index) { onCurrentItem(index); };
  // Said on each press that does not start: the player exists, yet no sound comes.
  l.failed = [this](AudioFailure why) {
    loading.set(false);
    _say(why == AudioFailure::noOutput ? kNoSound : kPlayFailed);
  };
  player_->setListener(std::move(l));
  return player_.get();
}

void AudioPlayerService::onState(bool isPlaying, AudioProcessing st) {
  // Reaching the end of the queue counts as not playing, whatever isPlaying says.
  playing.set(isPlaying && st != AudioProcessing::completed);
  loading.set(st == AudioProcessing::loading || st == AudioProcessing::buffering);
  if (st == AudioProcessing::completed) _onCompleted();
}

void AudioPlayerService::onPosition(qint64 ms) {
  position.set(ms);
  const auto c = chapter();
  // With limitSec 60, a report of 59999 ms passes (59 < 60) and 60000 ms stops playback and goes
  // back to 59000. limitStop_ keeps further reports from counting the same stop again; a seek
  // inside the limit, a change of chapter or a new open clears it.
  if (!c || c->limitSec <= 0 || ms / 1000 < c->limitSec || !playing.value() || limitStop_) return;
  limitStop_ = true;
  const qint64 back = c->limitSec < 2 ? 0 : (c->limitSec - 1) * 1000;
  // The player and target are parameters, not captures: a coroutine copies its parameters into its
  // frame, while captures would die with this temporary lambda at the first suspension.
  [](AudioPlayer* p, qint64 to) -> QCoro::Task<> {
    co_await p->pause();
    co_await p->seek(to);
  }(player_.get(), back);
  limitHits.set(limitHits.value() + 1);
}

void AudioPlayerService::onCurrentItem(std::optional<int> index) {
  // The index counts queue items. With chapters 0, 2 and 3 playable, index 1 means chapter 2.
  if (!index || *index < 0 || *index >= playable_.size()) return;
  const int k = playable_[*index];
  if (k == chapterIndex.value()) return;
  chapterIndex.set(k);
  limitStop_ = false;
  // A sleep value of -1 means "until this chapter ends", and the move to another chapter is taken
  // as that end.
  if (sleep.value() == -1) {
    sleep.set(std::nullopt);
    if (player_) player_->pause();
  }
  _saveNow();
}

void AudioPlayerService::_onCompleted() {
  if (!book.value()) return;
  if (sleep.value() == -1) sleep.set(std::nullopt);
  const auto c = chapter();
  const qint64 limit = c ? c->limitSec : 0;
  const int k = chapterIndex.value();
  const auto& chapters = book.value()->chapters;
  // The end of the queue has three meanings. A limited chapter ran out, so limitHits rises; or the
  // next chapter is locked, so limitHits rises and the place is kept; or the book is done and is
  // saved as finished. With five chapters and the last two locked, the queue ends at 2 and
  // chapters[3] picks the second case.
  if (limit >= 1) {
    limitHits.set(limitHits.value() + 1);
  } else if (k + 1 >= 0 && k + 1 < chapters.size() && chapters[k + 1].locked) {
    limitHits.set(limitHits.value() + 1);
    _saveNow();
  } else {
    _saveNow(true);
  }
}

// ---- positions, recents, the cached book ----

std::optional<AbPosition> AudioPlayerService::_loadPos(qint64 storyId) { return abstore::position(storyId); }

void AudioPlayerService::_saveNow(bool finished) {
  const auto& open = book.value();
  if (!open) return;
  // A book heard to the end keeps its finished record until playback resumes.
  if (finished_ && !finished) return;
  const AbBook& b = *open;
  // A finished book is stored at chapter 0, 0 ms, so its next opening begins at the start.
  const qint64 i = finished ? 0 : chapterIndex.value();
  const qint64 m = finished ? 0 : position.value();
  Prefs::main().setString(abstore::positionKey(b.storyId), abstore::positionText({i, m}));
  // Seconds heard in the whole book: at 45000 ms of chapter 2, after chapters of 300 and 200
  // seconds, this gives 45 + 300 + 200 = 545.
  qint64 d = m / 1000;
  for (qint64 k = 0; k < i && k < b.chapters.size(); ++k) d += b.chapters[k].durationSec;

  // The open book goes to the front and its older entry is skipped below, so it appears once. A
  // finished book is not added, which takes it off the list.
  QList<AbRecent> list;
  if (!finished) {
    AbRecent r;
    r.s = b.storyId;
    r.t = b.storyTitle;
    r.a = b.authorName;
    r.c = b.coverUrl;
    r.i = i;
    r.m = m;
    r.T = b.totalSec;
    r.d = d;
    r.at = Clock::nowMs();
    list << r;
  }
  for (const AbRecent& r : recents.value())
    if (r.s != b.storyId && list.size() < abstore::kRecentMax) list << r;
  recents.set(list);
  Prefs::main().setString(abstore::recentKey(), abstore::recentsText(list));
  if (finished) finished_ = true;
}

std::optional<AbBook> AudioPlayerService::_cachedBook(qint64 storyId) {
  const auto text = Prefs::main().getString(abstore::bookKey(storyId));
  if (!text) return std::nullopt;
  const auto v = json::parse(text->toUtf8());
  if (!v || !v->is_object()) return std::nullopt;
  // A copy fetched for another account (or a guest) is not this listener's.
  const Json& owner = json::at(*v, kCachedForUser);
  if (!owner.is_string() || asText(owner) != sessionUserKey()) return std::nullopt;
  return AbBook::fromMap(*v);
}

void AudioPlayerService::_cacheBook(const AbBook& b) {
  Json c = b.toCache();
  // _cachedBook compares this mark with the current user's key and refuses the copy when they
  // differ.
  c[kCachedForUser] = json::of(sessionUserKey());
  Prefs::main().setString(abstore::bookKey(b.storyId), QString::fromUtf8(json::dump(c)));
}

QString AudioPlayerService::_streamUrl(const QString& url) {
  // The token goes only to addresses that _redirectAllowed accepts; others are returned unchanged.
  // It is percent-encoded because a raw "&" or "+" in it would alter the query.
  if (!sessionToken || sessionToken->isEmpty() || !NetClient::_redirectAllowed(QUrl(url))) return url;
  return url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("t=") +
         QString::fromLatin1(QUrl::toPercentEncoding(*sessionToken));
}

bool AudioPlayerService::_isPlayable(const AbBook& b, int k) const {
  if (k < 0 || k >= b.chapters.size()) return false;
  const AbChapter& c = b.chapters[k];
  // With full access a saved file is enough, even if the chapter is marked locked or has no URL.
  if (b.fullAccess && AudioOfflineService::fileFor(b.storyId, c.id)) return true;
  return !c.locked && c.url.has_value();
}

std::optional<QString> AudioPlayerService::needPurchase(const AbBook& b, const QString& what) {
  // what: "" (the book), "এই অংশ " or "এই অধ্যায় "
  return what + (b.buyAudioSeparately() ? QStringLiteral("শুনতে অডিও বুকটি কিনুন।")
                                        : QStringLiteral("শুনতে বইটি কিনুন।"));
}

// ---- opening ----

QCoro::Task<std::optional<QString>> AudioPlayerService::openStory(qint64 storyId, bool autoplay) {
  // A story that is already open is at most resumed, with no new fetch, so its queue and place
  // stay as they are.
  if (book.value() && book.value()->storyId == storyId) {
    if (autoplay) co_await play();
    co_return std::nullopt;
  }
  loading.set(true);
  const ApiReply r = co_await AudiobookApi::get(storyId);
  std::optional<AbBook> b;
  // A good reply wins and refreshes the cached copy. Otherwise the copy serves only if it belongs
  // to this user and the story is in the offline index.
  if (r.success() && r["audiobook"].is_object()) {
    b = AbBook::fromMap(r["audiobook"]);
    _cacheBook(*b);
  } else if (auto cached = _cachedBook(storyId); cached && AudioOfflineService::isSaved(storyId)) {
    b = std::move(cached);
  }
  if (b) {
    auto answer = co_await openBook(*b, std::nullopt, autoplay);
    // openBook can refuse before it touches loading, so the flag set above is cleared here. After
    // a successful open the player's state reports clear it.
    if (answer) loading.set(false);
    co_return answer;
  }
  loading.set(false);
  const Json& m = r["message"];
  co_return m.is_null() ? QStringLiteral("এই বইয়ের অডিও পাওয়া যায়নি।") : textForm(m);
}

// Returns nothing when the book opened or a newer open took over, else a text to show. A given
// chapter starts at 0 ms; without one the stored position is used.
QCoro::Task<std::optional<QString>> AudioPlayerService::openBook(AbBook b, std::optional<int> at,
                                                                 bool autoplay) {
  // A change in fullAccess goes past this shortcut, because the set of playable chapters may
  // differ and the queue must be rebuilt.
  if (const auto& open = book.value();
      open && open->storyId == b.storyId && open->fullAccess == b.fullAccess && !at) {
    if (autoplay) co_await play();
    co_return std::nullopt;
  }
  if (b.chapters.isEmpty()) co_return QStringLiteral("এই বইয়ে এখনো কোনো অডিও নেই।");
  QList<int> playable;
  for (int k = 0; k < b.chapters.size(); ++k)
    if (_isPlayable(b, k)) playable << k;
  if (playable.isEmpty()) {
    limitHits.set(limitHits.value() + 1);
    co_return needPurchase(b, {});
  }
  // Must come before book.set below: it stores the place in the book being left.
  _saveNow();

  int start = -1;
  qint64 startMs = 0;
  if (at) {
    start = *at;
  } else if (const auto pos = _loadPos(b.storyId)) {
    // Clamped before narrowing, so a huge stored number cannot wrap into a valid index. With five
    // chapters a stored 9 becomes 5, which is not playable, and the book starts at its first
    // playable chapter.
    start = static_cast<int>(std::clamp<qint64>(pos->chapter, -1, b.chapters.size()));
    startMs = std::max<qint64>(0, pos->ms);
  }
  if (start >= 0 && !playable.contains(start)) {
    // A chapter that was asked for is refused with a message; a stored one that is no longer
    // playable quietly gives way to the first playable.
    if (at) {
      limitHits.set(limitHits.value() + 1);
      co_return needPurchase(b, QStringLiteral("এই অংশ "));
    }
    start = -1;
  }
  if (start < 0) {
    start = playable.first();
    startMs = 0;
  }

  book.set(b);
  chapterIndex.set(start);
  limitStop_ = false;
  finished_ = false;
  message.set(std::nullopt);
  loading.set(true);

  // Each open takes a number and compares it after a wait. If A took 1 and B took 2 meanwhile, A
  // resumes, sees 2 and leaves the state to B. close() raises the number too.
  const quint64 seq = ++openSeq_;
  const auto fail = [this]() -> std::optional<QString> {
    loading.set(false);
    message.set(kPlayFailed);
    return kPlayFailed;
  };
  AudioPlayer* p = _ensure();
  // The book stays set without a player, so a later play() can answer with kNoSound.
  if (!p) {
    qDebug() << "audio: no player for story" << b.storyId;
    loading.set(false);
    _say(kNoSound);
    co_return kNoSound;
  }
  QList<AudioSource> items;
  for (int k : playable) {
    const AbChapter& c = b.chapters[k];
    AudioSource s;
    if (const auto file = b.fullAccess ? AudioOfflineService::fileFor(b.storyId, c.id) : std::nullopt) {
      s.address = *file;
      s.isFile = true;
    } else {
      s.address = _streamUrl(c.url.value_or(QString()));
    }
    s.media.id = QString::number(b.storyId) + u'_' + QString::number(c.id);
    s.media.title = b.chaptered ? c.title : b.storyTitle;
    s.media.album = b.storyTitle;
    s.media.artist =
        b.narrator.isEmpty() ? b.authorName : b.authorName + QStringLiteral(" · কণ্ঠে ") + b.narrator;
    // An unknown length is left unset rather than given as 0.
    if (c.durationSec >= 1) s.media.durationMs = c.durationSec * 1000;
    s.media.artUri = artworkOf(b.coverUrl);
    items << s;
  }
  // Set before the queue is handed over, so that item reports arriving during the load are
  // translated with the new list.
  playable_ = playable;
  // start is in playable by now, so indexOf finds it: with chapters 0, 2 and 3 queued, chapter 2
  // is item 1.
  const bool loaded = co_await p->setQueue(items, static_cast<int>(playable.indexOf(start)), startMs);
  // A newer queue was handed over meanwhile: that one plays and owns the state.
  if (seq != openSeq_) co_return std::nullopt;
  if (!loaded) {
    qDebug() << "audio: the queue of story" << b.storyId << "did not load";
    co_return fail();
  }
  co_await p->setSpeed(speed.value());
  if (seq != openSeq_) co_return std::nullopt;
  if (autoplay) p->play();
  saveTimer_->stop();
  saveTimer_->start(kSaveEveryMs);
  _saveNow();
  co_return std::nullopt;
}

// ---- controls ----

void AudioPlayerService::_say(const QString& text) {
  // Told again when the same failure repeats: each press deserves its answer.
  if (message.value() == text)
    message.notify();
  else
    message.set(text);
}

QCoro::Task<> AudioPlayerService::play() {
  if (!player_) {
    if (book.value()) _say(kNoSound);
    co_return;
  }
  // After a stop at limitSec 60 the position is 59 s, and 59 >= 59 holds here, so pressing play
  // raises limitHits again instead of repeating the last second.
  if (const auto c = chapter(); c && c->limitSec > 0 && position.value() / 1000 >= c->limitSec - 1) {
    limitHits.set(limitHits.value() + 1);
    co_return;
  }
  finished_ = false;
  // A queue that has run out starts again from its first item.
  if (player_->processingState() == AudioProcessing::completed) co_await player_->seek(0, 0);
  if (player_) player_->play();
}

QCoro::Task<> AudioPlayerService::pause() {
  if (player_) co_await player_->pause();
  _saveNow();
}

QCoro::Task<> AudioPlayerService::toggle() {
  if (playing.value())
    co_await pause();
  else
    co_await play();
}

// A target past a known end lands 300 ms before it: 120000 in a chapter of 100000 ms becomes
// 99700.
QCoro::Task<> AudioPlayerService::seek(qint64 targetMs) {
  qint64 t = std::max<qint64>(0, targetMs);
  // Short chapters clamp at 0 rather than at a negative target.
  if (duration.value() > 0 && t > duration.value()) t = std::max<qint64>(0, duration.value() - 300);
  // With limitSec 60, a target of 75000 becomes 59000 and raises limitHits. A target inside the
  // limit clears limitStop_, so onPosition can stop playback there again.
  if (const auto c = chapter(); c && c->limitSec >= 1 && t / 1000 >= c->limitSec) {
    t = c->limitSec < 2 ? 0 : (c->limitSec - 1) * 1000;
    limitHits.set(limitHits.value() + 1);
  } else {
    limitStop_ = false;
  }
  // Lets _saveNow record positions again after a finished book.
  finished_ = false;
  if (player_) co_await player_->seek(t);
}

// The long long factor keeps the product out of int range trouble; going back past the start ends
// at 0 in seek().
QCoro::Task<> AudioPlayerService::skip(int seconds) { co_await seek(position.value() + seconds * 1000LL); }

QCoro::Task<std::optional<QString>> AudioPlayerService::goTo(int k) {
  const auto& open = book.value();
  // Out of range is a silent no-op, so next() on the last chapter does nothing.
  if (!open || k < 0 || k >= open->chapters.size()) co_return std::nullopt;
  if (!playable_.contains(k)) {
    limitHits.set(limitHits.value() + 1);
    co_return needPurchase(*open, QStringLiteral("এই অধ্যায় "));
  }
  if (!player_) co_return std::nullopt;
  finished_ = false;
  co_await player_->seek(0, static_cast<int>(playable_.indexOf(k)));
  if (player_) player_->play();
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AudioPlayerService::next() {
  co_return co_await goTo(chapterIndex.value() + 1);
}

QCoro::Task<std::optional<QString>> AudioPlayerService::prev() {
  // At 3 s into chapter 2 this goes to chapter 1; at 8 s, or in chapter 0, the current chapter
  // restarts.
  if (position.value() <= 5000 && chapterIndex.value() != 0)
    co_return co_await goTo(chapterIndex.value() - 1);
  co_await seek(0);
  co_return std::nullopt;
}

QCoro::Task<> AudioPlayerService::setSpeed(double s) {
  // Kept even without a player; openBook applies it to the next queue.
  speed.set(s);
  if (player_) co_await player_->setSpeed(s);
}

void AudioPlayerService::setSleep(int minutes) {
  sleepTimer_->stop();
  // 0 turns the timer off, a negative number waits for the chapter's end without ticking, and 30
  // counts down from 1800 seconds.
  if (minutes == 0) {
    sleep.set(std::nullopt);
  } else if (minutes < 0) {
    sleep.set(-1);
  } else {
    sleep.set(minutes * 60);
    sleepTimer_->start(1000);
  }
}

QCoro::Task<> AudioPlayerService::close() {
  // Comes first because _saveNow does nothing once book is cleared.
  _saveNow();
  saveTimer_->stop();
  sleepTimer_->stop();
  sleep.set(std::nullopt);
  ++openSeq_;  // an open still waiting for its queue must not start after this
  if (player_) co_await player_->stop();
  book.set(std::nullopt);
  playing.set(false);
}

// With the stored position gone too, the next opening starts at the first playable chapter. The
// cached book and saved files are left alone.
void AudioPlayerService::forget(qint64 storyId) {
  QList<AbRecent> list = recents.value();
  list.removeIf([storyId](const AbRecent& r) { return r.s == storyId; });
  recents.set(list);
  Prefs::main().setString(abstore::recentKey(), abstore::recentsText(list));
  Prefs::main().remove(abstore::positionKey(storyId));
}

QCoro::Task<std::optional<QString>> AudioPlayerService::saveOffline(AbBook b) {
  if (!b.fullAccess) co_return QStringLiteral("কেনার পর অফলাইনে রাখা যাবে।");
  // Without a usable reply, openStory needs this copy as well as the saved chapters.
  _cacheBook(b);
  QList<QPair<qint64, QString>> pairs;
  for (const AbChapter& c : b.openChapters()) pairs << qMakePair(c.id, c.url.value_or(QString()));
  co_return co_await AudioOfflineService::download(b.storyId, b.storyTitle, b.authorName, b.coverUrl, pairs);
}

QCoro::Task<> AudioPlayerService::loadRecents() {
  // Another user's list never shows: one without a list of its own sees an empty one.
  recents.set(abstore::recents().value_or(QList<AbRecent>{}));
  co_return;
}

QCoro::Task<> AudioPlayerService::initPlatform() {
  if (auto backend = Platform::audioBackend()) {
    const QString error = backend->initialize();
    if (!error.isEmpty()) qDebug().noquote() << "audio init: " + error;
  } else {
    qDebug().noquote() << "audio init: no audio back end";
  }
  // Neither load is awaited, so this task can finish before the offline index is read. Both start
  // even when there is no audio back end.
  AudioOfflineService::load();
  I().loadRecents();
  co_return;
}
