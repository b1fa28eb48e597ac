/*
 * Loads one story's audiobook and shows a spinner, an error text or the book. A load sets book_,
 * loading_ and error_, and rebuild makes the whole content anew from them; a theme change and the
 * return from the player use the same path. Taps lead to the play, buy and offline actions,
 * coroutines that work on a copy of the book and check that the page still exists before they
 * touch it again after a wait. A completed purchase loads the book once more, which also hands the
 * new access to the player.
 */
#include "audiobook_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "audio_widgets.h"
#include "audiobook_detail_parts.h"
#include "audiobook_player_screen.h"
#include "core/ui/max_width_column.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_kit_fx.h"
#include "core/ui/toast.h"

namespace {

// Gives centredRow a widget of its own to work in, since the list and the column take the result
// through addWidget.
QWidget* centred(QWidget* child, int maxWidth, const QMargins& margins) {
  auto* box = new QWidget;
  centredRow(child, maxWidth, margins, {}, box);
  return box;
}

}  // namespace

AudiobookDetailScreen::AudiobookDetailScreen(qint64 storyId)
    : storyId_(storyId), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AudiobookDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // Shows the starting state at once; the load begun at the end replaces it with the book or an
  // error.
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](bool dark) {
    colors_ = LuxColors(dark);
    rebuild();
  });
  // Changes only the label, so new recents do not rebuild the page. The fullAccess test matters
  // because without it the main button is the buy button, whose label must stay.
  AudioPlayerService::I().recents.listen(this, [this](const QList<AbRecent>& recents) {
    if (mainButton() && book_ && book_->fullAccess) mainButton()->setLabel(listenLabel(*book_, recents));
  });
  // A constructor cannot wait, so the task is left to run by itself; QCoro tasks start at once.
  _load();
}

bool AudiobookDetailScreen::_isCurrent() const {
  const auto& open = AudioPlayerService::I().book.value();
  return open && open->storyId == storyId_;
}

// ---- texts ----

QString AudiobookDetailScreen::listenLabel(const AbBook& book, const QList<AbRecent>& recents) {
  return audiobook_detail::listenLabel(book, recents);
}
QString AudiobookDetailScreen::buyLabel(const AbBook& book) { return audiobook_detail::buyLabel(book); }
QString AudiobookDetailScreen::infoText(const AbBook& book) { return audiobook_detail::infoText(book); }
QList<QPair<QString, QString>> AudiobookDetailScreen::statTexts(const AbBook& b) {
  return audiobook_detail::statTexts(b);
}

// ---- load ----

QCoro::Task<> AudiobookDetailScreen::_load() {
  // Made before the wait and tested right after it, before any member is written, since the page
  // may close while the request runs.
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const ApiReply r = co_await AudiobookApi::get(storyId_);
  if (!guard) co_return;
  // A successful reply without an audiobook object also falls through to the error path and ends
  // with its message or kNotFound.
  if (r.success() && r["audiobook"].is_object()) {
    const AbBook fresh = AbBook::fromMap(r["audiobook"]);
    book_ = fresh;
    AudiobookApi::takeLength(fresh.storyId, fresh.totalSec);
    loading_ = false;
    error_.reset();
    rebuild();
    // Bought meanwhile: the player reopens its book with the new access and keeps playing or paused.
    AudioPlayerService& player = AudioPlayerService::I();
    if (const auto& open = player.book.value();
        open && open->storyId == fresh.storyId && open->fullAccess != fresh.fullAccess)
      player.openBook(fresh, std::nullopt, player.playing.value());
    co_return;
  }
  // book_ is left alone here. As rebuild looks at book_ first, a failed refresh keeps the book
  // loaded before on screen, and the error text shows only when there is none.
  loading_ = false;
  const Json& m = r["message"];
  error_ = m.is_null() ? kNotFound : textForm(m);
  rebuild();
}

// ---- building ----

void AudiobookDetailScreen::rebuild() {
  // Discards the content and builds one of three views. The book is tested before loading_, so a
  // reload never falls back to the spinner once a book is there.
  QLayout* lay = layout();
  clearLayout(lay);
  auto* column = new QWidget;
  auto* cl = new QVBoxLayout(column);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);

  cl->addWidget(audiobook_detail::topRow(colors_, this));

  if (book_) {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("detailList"));
    list->setIndicatorColour(colors_.accent());
    // The task is returned rather than dropped, so the list can wait for the load to end.
    list->setOnRefresh([this]() { return _load(); });
    body_ = _body();
    list->addWidget(centred(body_, kMaxWidth, QMargins(20, 4, 20, 28)));
    swapScrollList(cl, list_, list, 1);
  } else if (loading_) {
    auto* spin = new AudioSpinner(colors_.accent(), 36, 3.5);
    spinner_ = spin;
    cl->addStretch(1);
    cl->addWidget(spin, 0, Qt::AlignCenter);
    cl->addStretch(1);
  } else {
    errorLabel_ = audioLabel(error_.value_or(QString()), luxTextFont(14.5), colors_.textSoft());
    errorLabel_->setObjectName(QStringLiteral("detailError"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    cl->addStretch(1);
    cl->addWidget(centred(errorLabel_, 420, QMargins(28, 0, 28, 0)));
    cl->addStretch(1);
  }
  lay->addWidget(new LuxAmbient(colors_, column));
}

// Needs a loaded book: book_ is dereferenced without a test, which holds because rebuild calls
// this only in its book branch.
QWidget* AudiobookDetailScreen::_body() {
  const AbBook& b = *book_;
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  audiobook_detail::addHeading(v, colors_, b);
  stats_ = audiobook_detail::statsCard(colors_, b);
  v->addWidget(stats_);
  v->addSpacing(18);

  // The callbacks hold this guarded pointer instead of the bare page, so one that runs after the
  // page has gone does nothing.
  QPointer<AudiobookDetailScreen> self(this);
  // busy_ is passed on so that a rebuild while a book is being opened, for example on a theme
  // change, gives a button that is still busy.
  actions_ = new AudiobookActions(colors_, b, busy_,
                                  {.listen =
                                       [self]() {
                                         if (self && !self->busy_) self->_play();
                                       },
                                   .play =
                                       [self]() {
                                         if (self) self->_play();
                                       },
                                   .buy =
                                       [self]() {
                                         if (self) self->_buy();
                                       },
                                   .offline =
                                       [self]() {
                                         if (self) self->_offline();
                                       }});
  v->addWidget(actions_);

  // The card shows only while this story is open in the player, so its tap goes straight to the
  // player screen without opening the book again.
  nowPlaying_ = new NowPlayingCard(colors_, storyId_, [this]() {
    if (Navigator* nav = Navigator::of(this)) {
      QPointer<AudiobookDetailScreen> self(this);
      nav->open(new AudiobookPlayerScreen([self]() {
        if (self) self->_buy();
      }));
    }
  });
  v->addSpacing(14);
  v->addWidget(nowPlaying_);

  if (audiobook_detail::showsChapters(b)) {
    chapterBox_ = audiobook_detail::chapters(colors_, b, [self](int i, bool locked) {
      if (!self) return;
      if (locked)
        self->_buy();
      else
        self->_play(i);
    });
    v->addWidget(chapterBox_);
  }
  return body;
}

ScrollList* AudiobookDetailScreen::list() const { return list_; }
LuxGradientButton* AudiobookDetailScreen::mainButton() const {
  // Null while no book is shown, because only _body makes the actions; callers must test the
  // result.
  return actions_ ? actions_->mainButton() : nullptr;
}
LuxGhostButton* AudiobookDetailScreen::freeButton() const {
  return actions_ ? actions_->freeButton() : nullptr;
}
NowPlayingCard* AudiobookDetailScreen::nowPlaying() const { return nowPlaying_; }
QLabel* AudiobookDetailScreen::errorLabel() const { return errorLabel_; }
QLabel* AudiobookDetailScreen::infoLabel() const { return actions_ ? actions_->infoLabel() : nullptr; }
LuxGhostButton* AudiobookDetailScreen::offlineButton() const {
  return actions_ ? actions_->offlineButton() : nullptr;
}

QList<QWidget*> AudiobookDetailScreen::statTiles() const {
  QList<QWidget*> out;
  // The tiles are found by the object name that statTile gives them, so the two names must stay
  // the same.
  if (stats_)
    for (QWidget* w : stats_->findChildren<QWidget*>(QStringLiteral("statTile"))) out << w;
  return out;
}

QList<ChapterRow*> AudiobookDetailScreen::chapterRows() const {
  return chapterBox_ ? chapterBox_->findChildren<ChapterRow*>() : QList<ChapterRow*>();
}

void AudiobookDetailScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// ---- actions ----

QCoro::Task<> AudiobookDetailScreen::_play(std::optional<int> at) {
  if (!book_) co_return;
  QPointer<AudiobookDetailScreen> self(this);
  AudioPlayerService& player = AudioPlayerService::I();
  // A copy, because a load that finishes during the waits below replaces book_.
  const AbBook b = *book_;
  // A plain play of the open story only resumes it when paused. A chapter tap carries an index and
  // goes through openBook even when the story is already open.
  if (_isCurrent() && !at) {
    if (!player.playing.value()) co_await player.play();
  } else {
    busy_ = true;
    if (mainButton() && b.fullAccess) mainButton()->setBusy(true);
    const auto answer = co_await player.openBook(b, at, true);
    if (!self) co_return;
    busy_ = false;
    // The button is fetched again after the wait, since a rebuild in between may have replaced it.
    if (mainButton() && b.fullAccess) mainButton()->setBusy(false);
    if (answer) {
      // An answer is a message and keeps the player screen from opening. When the chapter is
      // locked or no chapter is open, the purchase follows instead of the message. The range test
      // comes before the lookup: with 4 chapters, an index of 4 counts as not locked.
      const bool locked = at && *at >= 0 && *at < b.chapters.size() && b.chapters[*at].locked;
      if (b.openChapters().isEmpty() || locked)
        co_await _buy();
      else
        snack(*answer);
      co_return;
    }
  }
  if (!self) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  auto* screen = new AudiobookPlayerScreen([self]() {
    if (self) self->_buy();
  });
  co_await nav->push(screen);
  if (!self) co_return;
  // Back from the player, the page is made anew from the book in memory, without a new request.
  rebuild();
}

QCoro::Task<> AudiobookDetailScreen::_buy() {
  if (!book_) co_return;
  const PageGuard guard(this);
  const AbBook b = *book_;
  // A named value: GCC 12 releases a braced temporary in a co_await operand twice.
  LoginGateTexts texts;
  texts.bookTitle = b.storyTitle;
  texts.author = b.authorName;
  const bool signedIn = co_await LoginGate::require(this, texts);
  // Ends silently when the page has gone or the sign-in was not completed.
  if (!guard || !signedIn) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // All values come from the copy taken at the start, so price and kind of purchase agree even if
  // the page reloads during the sign-in.
  const QVariant book = QVariant::fromValue(
      PurchaseStart{b.storyId, b.storyTitle, b.buyPrice(), b.coverUrl, b.authorName, b.buyAudioSeparately()});
  const QVariant result = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
  if (!guard) co_return;
  // The type is tested first because toBool also turns other values, such as most non-empty
  // strings, into true. Only a real true counts as bought and loads the book with its new access.
  if (result.typeId() == QMetaType::Bool && result.toBool()) co_await _load();
}

QCoro::Task<> AudiobookDetailScreen::_offline() {
  if (!book_) co_return;
  const PageGuard guard(this);
  const AbBook b = *book_;
  // One button serves both ways: a saved story is offered for removal, any other is downloaded.
  if (AudioOfflineService::isSaved(b.storyId)) {
    const OfflineAudioBook* e = AudioOfflineService::books.value().find(b.storyId);
    // The size is needed only for the question, so a missing entry counts as 0 bytes and does not
    // stop the removal.
    const qint64 bytes = e ? e->b : 0;
    const bool remove =
        co_await askConfirm(this, QStringLiteral("অফলাইনে আছে"),
                            QStringLiteral("ফোনে জায়গা নিচ্ছে ") + AudioOfflineService::sizeLabel(bytes) +
                                QStringLiteral("। মুছে ফেলবেন?"),
                            QStringLiteral("মুছুন"), QStringLiteral("রেখে দিন"), true);
    if (!guard || !remove) co_return;
    // Nothing is rebuilt here: AudiobookActions listens to the offline index and renews its own
    // button.
    co_await AudioOfflineService::remove(b.storyId);
    co_return;
  }
  const auto answer = co_await AudioPlayerService::I().saveOffline(b);
  if (!guard) co_return;
  // An answer is the text to show; no answer means the copy was saved, and the standard message
  // appears.
  snack(answer.value_or(kSavedOffline));
}
