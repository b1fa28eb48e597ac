/*
 * Runs the paged book reader: finding and opening the book, laying it out in slices, keeping the
 * reader's place and reporting reading time. load() fetches, takeBook() chooses the start and
 * resets per-book state, paginate() shows the focused part, and layOutMore() adds the rest between
 * events. pos_ is the lasting place in the text, while page_ is its index in the current layout
 * and shifts when earlier parts are added. Moves to pages not laid out yet wait in awaited_.
 * Coroutines check a guard after waiting, because the page or its load may be gone.
 */
#include "episode_reader_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/clock.h"
#include "core/read_progress.h"
#include "core/ui/fonts.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "reader_selection_bar.h"
#include "reader_tools.h"
#include "reader_widgets.h"
#include "services/api_service.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/reader_books.h"
#include "services/reading_outbox.h"
#include "services/reading_time_tracker.h"
#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"
#include "services/reader_memory.h"
#include "services/reading_api.h"
#include "services/screen_security.h"
#include "services/session.h"
#include "theme/app_theme.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/story_list/story_price.h"

namespace {
constexpr int kSheetMargin = 12;

// Starts hidden; setState() and offerPurchase() decide when it shows.
QPushButton* readerTextButton(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(fonts::textPx(14, 600));
  b->hide();
  return b;
}
}  // namespace

// A negative part id becomes 0, which takeBook() reads as no particular part asked for.
EpisodeReaderScreen::EpisodeReaderScreen(int partId, std::optional<int> storyId, QString title)
    : partId_(std::max(0, partId)), title_(std::move(title)) {
  // Without a positive story id storyId_ stays empty, and load() looks the story up from the part.
  if (storyId && *storyId > 0) storyId_ = *storyId;
  setObjectName(QStringLiteral("episodeReader"));
  setFocusPolicy(Qt::StrongFocus);
  // Paired with the disable() in the destructor.
  ScreenSecurity::enable();

  bar_ = new QWidget(this);
  auto* bl = new QHBoxLayout(bar_);
  bl->setContentsMargins(8, 8, 8, 8);
  bl->setSpacing(4);
  back_ = new ReaderIconButton(QStringLiteral("arrow_back"), QStringLiteral("ফিরে যান"), bar_);
  back_->setObjectName(QStringLiteral("readerBack"));
  titleLabel_ = new QLabel(bar_);
  titleLabel_->setObjectName(QStringLiteral("readerTitle"));
  titleLabel_->setTextFormat(Qt::PlainText);
  titleLabel_->setFont(fonts::textPx(15, 600));
  titleLabel_->setAlignment(Qt::AlignCenter);
  // Ignored lets a long title be cut instead of forcing the bar, and with it the page, to grow
  // wider.
  titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  contents_ = new ReaderIconButton(QStringLiteral("toc"), QStringLiteral("সূচিপত্র"), bar_);
  contents_->setObjectName(QStringLiteral("readerContentsButton"));
  contents_->setEnabled(false);
  tools_ = new ReaderIconButton(QStringLiteral("text_fields"), ReaderToolsSheet::kTextSize, bar_);
  tools_->setObjectName(QStringLiteral("readerToolsButton"));
  bl->addWidget(back_);
  bl->addWidget(titleLabel_, 1);
  bl->addWidget(tools_);
  bl->addWidget(contents_);
  connect(back_, &QAbstractButton::clicked, this, [this]() {
    if (Navigator* nav = Navigator::of(this)) nav->maybePop();
  });
  connect(contents_, &QAbstractButton::clicked, this, [this]() { openContents(); });
  connect(tools_, &QAbstractButton::clicked, this, [this]() { openTools(); });
  look_ = ReaderLook::load();
  // Set before any layout, so the first pagination already uses the saved text size and line
  // spacing.
  book_.setSettings({look_.fontStep, look_.lineStep});

  sheet_ = new ReaderSheet(book_, this);
  // Lets the page see presses and wheel turns that land on the sheet.
  sheet_->installEventFilter(this);
  connect(sheet_, &ReaderSheet::turn, this, [this](int d) { turn(d); });
  // Asked with a part index, which is -1 on the title page; anything outside the book gets no
  // marks.
  sheet_->setHighlights([this](int part) {
    const std::vector<BookPart>& parts = book_.parts();
    return part >= 0 && part < int(parts.size()) ? highlights_.marks(parts[size_t(part)].id)
                                                 : std::vector<BookMark>();
  });
  selectionBar_ = new ReaderSelectionBar(this);
  selectionBar_->hide();
  connect(sheet_, &ReaderSheet::selectionChanged, this, [this]() { selectionChanged(); });
  connect(sheet_, &ReaderSheet::selectionSettled, this, [this]() { showSelectionBar(); });
  connect(selectionBar_, &ReaderSelectionBar::saveRequested, this, [this]() { saveSelection(); });
  connect(selectionBar_, &ReaderSelectionBar::colourChosen, this,
          [this](const QString& key) { highlightSelection(key); });
  connect(selectionBar_, &ReaderSelectionBar::clearRequested, this, [this]() { clearSelectionHighlight(); });
  connect(selectionBar_, &ReaderSelectionBar::proposeRequested, this, [this]() { proposeSelection(); });
  connect(selectionBar_, &ReaderSelectionBar::copyRequested, this, [this]() { copySelection(true); });

  stateBox_ = new QWidget(this);
  stateBox_->setObjectName(QStringLiteral("readerState"));
  auto* sl = new QVBoxLayout(stateBox_);
  sl->setContentsMargins(24, 24, 24, 24);
  sl->setSpacing(12);
  sl->addStretch(1);
  spinner_ = new RefreshSpinner(stateBox_);
  spinner_->setObjectName(QStringLiteral("readerSpinner"));
  spinner_->setSpinning(true);
  sl->addWidget(spinner_, 0, Qt::AlignHCenter);
  messageLabel_ = new QLabel(stateBox_);
  messageLabel_->setObjectName(QStringLiteral("readerMessage"));
  messageLabel_->setTextFormat(Qt::PlainText);
  messageLabel_->setWordWrap(true);
  messageLabel_->setAlignment(Qt::AlignCenter);
  messageLabel_->setFont(fonts::textPx(14, 500));
  sl->addWidget(messageLabel_);
  retry_ = readerTextButton(kRetryText, QStringLiteral("readerRetry"), stateBox_);
  buy_ = readerTextButton(kBuyText, QStringLiteral("readerBuy"), stateBox_);
  sl->addWidget(retry_, 0, Qt::AlignHCenter);
  sl->addWidget(buy_, 0, Qt::AlignHCenter);
  sl->addStretch(1);
  // One button, two jobs: damagedCopy_ decides between a fresh download and a plain reload, and
  // setState() picks the label to match.
  connect(retry_, &QPushButton::clicked, this, [this]() { damagedCopy_ ? downloadAgain() : load(); });
  connect(buy_, &QPushButton::clicked, this, [this]() { buy(); });

  resizeTimer_ = new ClockTimer(this);
  // Laying out a book is costly, so a changed size waits for this timer instead of running for
  // each step of a window drag.
  connect(resizeTimer_, &ClockTimer::timeout, this, [this]() {
    resizeTimer_->stop();
    paginate();
  });
  // Started by showPage(), so the place is written a little after a page turn. hideEvent() stops
  // it and saves directly.
  saveTimer_ = new ClockTimer(this);
  connect(saveTimer_, &ClockTimer::timeout, this, [this]() {
    saveTimer_->stop();
    savePosition();
  });

  drainTimer_ = new ClockTimer(this);
  connect(drainTimer_, &ClockTimer::timeout, this, []() {
    if (ReadingOutbox::waitingForUser() > 0) ReadingOutbox::drain();
  });
  drainTimer_->start(kDrainEveryMs, true);
  // Drops entries of readers already gone before adding this one; certificateEarned() walks the
  // list.
  openReaders_.removeAll(nullptr);
  openReaders_ << this;
  // A static function that captures no page, so it stays callable after this reader is closed.
  ReadingOutbox::onCertificate = &EpisodeReaderScreen::certificateEarned;

  ThemeNotifier::isDarkMode.listen(this, [this](bool) { restyle(); });
  restyle();
  setState(State::Loading);
  // Time read earlier (offline too) goes out now.
  ReadingOutbox::drain();
  load();
}

EpisodeReaderScreen::~EpisodeReaderScreen() {
  // Taken out first, so a certificate that arrives during the drain below is not shown on a page
  // being destroyed.
  openReaders_.removeAll(this);
  if (state_ == State::Reading) savePosition();
  // Any way out: what was read is kept in the outbox, and sent without this page.
  if (tracker_ && tracker_->handOver()) ReadingOutbox::drain();
  ScreenSecurity::disable();
}

QString EpisodeReaderScreen::message() const { return messageLabel_->text(); }
QWidget* EpisodeReaderScreen::backButton() const { return back_; }
QWidget* EpisodeReaderScreen::contentsButton() const { return contents_; }
QWidget* EpisodeReaderScreen::toolsButton() const { return tools_; }
QWidget* EpisodeReaderScreen::retryButton() const { return retry_; }
QWidget* EpisodeReaderScreen::buyButton() const { return buy_; }

// The title given by the caller wins; the story's own title fills in when that is blank.
QString EpisodeReaderScreen::shownTitle() const {
  if (!title_.trimmed().isEmpty()) return title_;
  return asText(json::at(story_, "story_title"));
}

// The one place that switches between sheet and state box. Visibility of the spinner, message and
// retry button follows from the state, so callers need not touch them.
void EpisodeReaderScreen::setState(State s, const QString& message) {
  state_ = s;
  const bool reading = s == State::Reading;
  sheet_->setBlank(!reading);
  sheet_->setVisible(reading);
  stateBox_->setVisible(!reading);
  spinner_->setVisible(s == State::Loading);
  spinner_->setSpinning(s == State::Loading);
  messageLabel_->setText(message);
  messageLabel_->setVisible(!message.isEmpty());
  retry_->setVisible(s == State::Failed);
  // Callers that fail because of a damaged copy must set damagedCopy_ before calling this with
  // Failed; any other state clears it.
  if (s != State::Failed) damagedCopy_ = false;
  retry_->setText(damagedCopy_ ? kDownloadAgainText : kRetryText);
  // Hidden at every change of state. offerPurchase() shows it afterwards, once the story proves to
  // be locked.
  buy_->hide();
  contents_->setEnabled(reading);
  titleLabel_->setText(shownTitle());
}

QCoro::Task<> EpisodeReaderScreen::load() {
  // Starting a load ends the guards of the one before, so a late reply to an earlier try changes
  // nothing.
  const PageGuard guard = newLoad();
  setState(State::Loading);
  // The answer is kept in storyId_, so a retry skips this request.
  if (!storyId_) {
    const ReaderBookAnswer found = co_await ReaderBooks::findStory(partId_);
    if (!guard) co_return;
    if (!found.ok) {
      setState(State::Failed, found.message);
      co_return;
    }
    storyId_ = found.storyId;
  }
  // Sent once for the life of the page, not again for each retry.
  if (!readOpenSent_) {
    readOpenSent_ = true;
    CrmTracker::readOpen(Json(*storyId_), Json(partId_));
  }
  const ReaderBookAnswer got = co_await ReaderBooks::open(*storyId_, partId_);
  if (!guard) co_return;
  if (got.ok) {
    takeBook(got.book);
    co_return;
  }
  // Before setState(), which chooses the retry button's label from it.
  damagedCopy_ = got.damaged;
  setState(State::Failed, got.message);
  // A damaged copy is answered by downloading again, so no purchase check follows.
  if (got.damaged) co_return;
  co_await offerPurchase();
}

QCoro::Task<> EpisodeReaderScreen::downloadAgain() {
  if (!storyId_) co_return;
  const PageGuard guard = newLoad();
  setState(State::Loading);
  const DownloadAnswer answer = co_await DownloadService::download(*storyId_);
  if (!guard) co_return;
  if (!answer.success) {
    // The mark was cleared by the Loading state above; setting it again keeps the button on
    // downloading.
    damagedCopy_ = true;
    setState(State::Failed, answer.message.isEmpty() ? ReaderBooks::kDamaged : answer.message);
    co_return;
  }
  // load() takes a guard of its own and so ends the one held here; code added after this line
  // could not rely on it.
  co_await load();
}

// storyId_ must be set, as it is read without a check; load() calls this after finding the story.
QCoro::Task<> EpisodeReaderScreen::offerPurchase() {
  // Part of the load that failed: a newer load ends it.
  const PageGuard guard = sameLoad();
  const ApiReply r = co_await ApiService::getStoryDetails(*storyId_);
  // The state is checked too, because the buy button belongs to the failure message alone.
  if (!guard || state_ != State::Failed) co_return;
  if (!r.success() || !r["story"].is_object()) co_return;
  story_ = r["story"];
  titleLabel_->setText(shownTitle());
  buy_->setVisible(storyLocked(story_));
}

QCoro::Task<> EpisodeReaderScreen::buy() {
  // Guards the page rather than a load, since the purchase page may stay open for long.
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav || !storyId_) co_return;
  const QVariant book = QVariant::fromValue(PurchaseStart{*storyId_, shownTitle(), storyPrice(story_),
                                                          asText(json::at(story_, "cover_url")),
                                                          asText(json::at(story_, "author_name")), false});
  const QVariant bought = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
  if (!guard) co_return;
  // A false or missing answer means nothing was bought, and the failure message stays as it was.
  if (bought.toBool()) load();
}

void EpisodeReaderScreen::takeBook(const Json& book) {
  story_ = asMap(json::at(book, "story"));
  std::vector<BookPart> parts;
  for (const Json& p : asList(json::at(book, "parts"))) {
    const Json& idv = json::at(p, "id");
    // A part without "id" is known by its "episode_id". One whose number is not positive is
    // dropped, as 0 stands for no part.
    const qint64 id = wholeNumberOf(idv.is_null() ? json::at(p, "episode_id") : idv);
    if (id <= 0) continue;
    parts.push_back({QString::number(id), episodeLabel(p), asText(json::at(p, "content"))});
  }
  // Where to start: the part asked for at its saved offset or its first page; part 0 or a part not
  // in the book: the saved place, else the first part.
  const auto saved = ReaderPositions::get(sessionUserKey(), *storyId_);
  auto inBook = [&parts](qint64 id) {
    return std::any_of(parts.begin(), parts.end(),
                       [id](const BookPart& b) { return b.id.toLongLong() == id; });
  };
  // With part 7 asked for, a saved place {7, 120} opens at offset 120, but {5, 300} opens part 7
  // at 0. With 0 asked for, {5, 300} opens part 5 at 300.
  if (partId_ > 0 && inBook(partId_))
    pos_ = {QString::number(partId_), saved && saved->eid == partId_ ? saved->off : 0};
  else if (saved && inBook(saved->eid))
    pos_ = {QString::number(saved->eid), saved->off};
  else
    pos_ = {parts.empty() ? QString() : parts.front().id, 0};
  // A book without parts has just its title page to show.
  onTitle_ = parts.empty();
  bookTitle_ = shownTitle();
  // The staff's format of the book, as an object or as its JSON text.
  const Json& fmt = json::at(story_, "book_format");
  // parts is moved away here, so the start had to be chosen above, and inBook, which refers to it,
  // must not be called after this.
  book_.setBook(std::move(parts), bookTitle_, asText(json::at(story_, "author_name")),
                fmt.is_string() ? BookFormat::fromText(asText(fmt).toUtf8()) : BookFormat::fromJson(fmt));
  // Views, finished parts and highlights are counted per opened book. Emptying highlightsAsked_
  // also makes fetchHighlights() drop replies still under way for the old one.
  viewed_.clear();
  finishedParts_.clear();
  sheet_->clearSelection();
  highlights_.reset();
  highlightsAsked_.clear();
  // Created with the first book and kept through reloads, so a second load does not start a second
  // count.
  if (!tracker_) {
    tracker_ = new ReadingTimeTracker(
        *storyId_, [this]() { return onScreen(); }, this);
    connect(tracker_, &ReadingTimeTracker::handedOver, this, []() { ReadingOutbox::drain(); });
  }
  // The order matters: paginate() returns at once unless the state is Reading, and it takes the
  // page size from the sheet that placeSheet() has just set.
  setState(State::Reading);
  placeSheet();
  paginate();
}

// Centres the sheet below the bar, with a margin of 12 left, right and below until kMaxSheetWidth
// caps it. A 400 wide page leaves at most 376. The lower limits of 1 keep sizes positive in a tiny
// window.
void EpisodeReaderScreen::placeSheet() {
  const int top = kBarHeight;
  const int w = std::min(kMaxSheetWidth, std::max(1, width() - 2 * kSheetMargin));
  const int h = std::max(1, height() - top - kSheetMargin);
  sheet_->setGeometry((width() - w) / 2, top, w, h);
  stateBox_->setGeometry(0, top, width(), std::max(1, height() - top));
}

void EpisodeReaderScreen::paginate() {
  if (state_ != State::Reading) return;
  // Not on screen yet (a book from memory arrives inside the constructor): the size is not final.
  if (!isVisible() || width() <= 0 || height() <= kBarHeight) {
    // showEvent() and resizeEvent() look at this flag and lay the book out once the size is real.
    pendingPagination_ = true;
    return;
  }
  pendingPagination_ = false;
  // A resize still waiting would just repeat the work done here.
  resizeTimer_->stop();
  // A waiting move was counted in pages of the old layout.
  awaited_ = {};
  // New lines: a selection no longer stands where it was drawn.
  sheet_->clearSelection();
  const std::vector<BookPart>& parts = book_.parts();
  // The part on screen first, shown at once; the rest follows in slices.
  book_.setFocus(onTitle_ && !parts.empty() ? BookPosition{parts.front().id, 0} : pos_);
  book_.setPageSize(sheet_->size());
  book_.layOutFirst();
  // pos_ is read but not rewritten here, so resizing back and forth returns to the same words
  // instead of drifting to the start of whichever page held them.
  const int index = onTitle_ ? 0 : book_.pageFor(pos_);
  page_ = std::clamp(index, 0, std::max(0, book_.pageCount() - 1));
  sheet_->setPage(page_);
  pageShown();
  if (book_.complete()) {
    // Stored when the layout is complete; a count taken earlier would be too small.
    if (storyId_) PageCountMemory::set(*storyId_, book_.pageCount());
  } else {
    scheduleSlice();
  }
}

void EpisodeReaderScreen::scheduleSlice() {
  // At most one slice is queued. If paginate() runs again meanwhile, the queued slice carries on
  // with the new layout.
  if (sliceArmed_) return;
  sliceArmed_ = true;
  // A zero delay: the next slice runs after the events waiting now, so input and paint go first.
  Clock::callLater(0, this, [this]() {
    // Cleared first, because layOutMore() queues the next slice through the same flag.
    sliceArmed_ = false;
    layOutMore();
  });
}

void EpisodeReaderScreen::layOutMore() {
  // Ends the chain of slices; a later paginate() starts it again.
  if (state_ != State::Reading || pendingPagination_ || book_.pageCount() == 0 || book_.complete()) return;
  // A part laid out before the shown one moves its index on: keep the page, not the number.
  const int part = book_.page(page_).part;
  // Remembers the page as a distance from the start of its part, which holds while other parts
  // arrive. Page 12 in a part starting at 10 is 2 in; if five pages are added before it, the part
  // starts at 15 and the page becomes 17. The title page stays at 0.
  const int inPart = part < 0 ? 0 : page_ - book_.firstPageOfPart(part);
  const bool more = book_.layOutSome(kSliceUs);
  const int kept = part < 0 ? 0 : book_.firstPageOfPart(part) + inPart;
  if (kept != page_) {
    page_ = kept;
    sheet_->setPage(page_);
  }
  if (!more) {
    if (storyId_) PageCountMemory::set(*storyId_, book_.pageCount());
    sheet_->update();  // the footer's count
  }
  // After page_ has been corrected, since a waiting turn is counted from it.
  keepAwaited();
  if (more) scheduleSlice();
}

// Carries out the waiting move if the pages it needs exist by now; otherwise awaited_ stays for
// the next slice. It works on a copy because showPage() clears the original.
void EpisodeReaderScreen::keepAwaited() {
  const Awaited want = awaited_;
  const int count = book_.pageCount();
  switch (want.kind) {
    case Awaited::None:
      return;
    case Awaited::Turn: {
      const int target = page_ + want.value;
      // In a complete book a target beyond either end is passed on, and showPage() limits it to
      // the first or last page.
      if ((target >= 0 && target < count) || book_.complete()) showPage(target);
      return;
    }
    case Awaited::Start:
      // Waits for part 0, because until then the pages that follow the title are not the start of
      // the book.
      if (book_.firstPageOfPart(0) >= 0 || book_.complete()) showPage(0);
      return;
    case Awaited::End:
      // The last page is known once the last part is laid out.
      if (book_.complete() || book_.pagesInPart(int(book_.parts().size()) - 1) > 0) showPage(count - 1);
      return;
    case Awaited::Part:
      if (book_.firstPageOfPart(want.value) >= 0) showPage(book_.firstPageOfPart(want.value));
      return;
  }
}

// Every move by the reader ends here. Showing a page cancels a waiting move and records the new
// place, whereas paginate() and layOutMore() set the page without changing pos_.
void EpisodeReaderScreen::showPage(int index) {
  if (state_ != State::Reading || book_.pageCount() == 0) return;
  awaited_ = {};
  index = std::clamp(index, 0, book_.pageCount() - 1);
  // A selection belongs to the page it was made on.
  if (index != page_) sheet_->clearSelection();
  page_ = index;
  const BookPage& pg = book_.page(index);
  onTitle_ = pg.part < 0;
  // On the title page pos_ keeps the last place in the text, which is what savePosition() then
  // stores.
  if (!onTitle_) pos_ = pg.first;
  sheet_->setPage(index);
  pageShown();
  saveTimer_->start(kSaveAfterMs, false);
}

void EpisodeReaderScreen::turn(int delta) {
  if (state_ != State::Reading) return;
  // Turns beyond the laid-out pages add up until a slice reaches them.
  if (awaited_.kind == Awaited::Turn) delta += awaited_.value;
  // With page_ at 4, six pages laid out and a waiting turn of 2, another step makes delta 3. Page
  // 7 does not exist yet, so the turn waits until the count reaches 8. A turn back before the
  // first laid-out page waits the same way.
  const int target = page_ + delta;
  if ((target >= 0 && target < book_.pageCount()) || book_.complete())
    showPage(target);
  else
    awaited_ = {Awaited::Turn, delta};
}

// A part not laid out yet is remembered and opened by a later slice; an index outside the book is
// ignored.
void EpisodeReaderScreen::openPart(int part) {
  const int first = firstPageOfPart(part);
  if (first >= 0)
    showPage(first);
  else if (part >= 0 && part < int(book_.parts().size()))
    awaited_ = {Awaited::Part, part};
}

void EpisodeReaderScreen::pageShown() {
  const BookPage& pg = book_.page(page_);
  // The title page has no part, so it counts for neither progress nor views.
  if (pg.part < 0 || pg.part >= int(book_.parts().size())) return;
  const int partId = book_.parts()[size_t(pg.part)].id.toInt();
  const int n = pagesInPart(pg.part);
  if (n > 0) {
    const int inPart = page_ - firstPageOfPart(pg.part);
    // The shown page counts as read: the third of 8 pages gives 100 * 3 / 8 = 37.5, stored as 38.
    ReadProgress::remember(partId, int(std::lround(100.0 * (inPart + 1) / n)));
  }
  if (!viewed_.contains(partId)) {
    viewed_.insert(partId);
    ApiService::registerEpisodeView(partId);
  }
  // Not awaited: the page shows without highlights and is repainted when they come.
  // fetchHighlights() itself marks the part as asked.
  if (!highlightsAsked_.contains(book_.parts()[size_t(pg.part)].id)) fetchHighlights(pg.part);
  if (tracker_) {
    tracker_->setPart(partId, ReadProgress::parts.value(partId, 0));
    // A finished part is reported while the reader is still open.
    if (n > 0 && page_ == firstPageOfPart(pg.part) + n - 1 && !finishedParts_.contains(partId)) {
      // Paging back and forth over the last page reports the part once.
      finishedParts_.insert(partId);
      tracker_->lastPageShown();
    }
  }
}

// Tells the tracker whether reading can be going on: the page must be visible, not closing, on top
// of its navigator if it has one, and in the active window.
bool EpisodeReaderScreen::onScreen() const {
  const Navigator* nav = Navigator::of(this);
  return isVisible() && !closing_ && (!nav || nav->top() == this) && window()->isActiveWindow();
}

QCoro::Task<bool> EpisodeReaderScreen::confirmLeave() {
  const PageGuard guard(this);
  // From here on onScreen() is false and certificateEarned() passes this reader over.
  closing_ = true;
  if (tracker_) tracker_->handOver();
  if (state_ == State::Reading) savePosition();
  ReadingOutbox::drain();
  // The home and the story page reload when the reader closes: let them see the new progress.
  const qint64 until = Clock::steadyMs() + kCloseWaitMs;
  // Leaving is not refused, just delayed while the outbox is sending, for kCloseWaitMs at the
  // longest. The pause is cut to the time left: with 7 ms remaining it waits 7, not 20.
  while (ReadingOutbox::draining.value() && Clock::steadyMs() < until) {
    co_await Clock::delay(std::min<qint64>(20, until - Clock::steadyMs()));
    if (!guard) co_return true;
  }
  co_return true;
}

// Among several visible readers the one opened last wins, because the loop runs on to the end of
// the list. With none, a short message goes to the root messenger.
void EpisodeReaderScreen::certificateEarned(const Json& record) {
  EpisodeReaderScreen* shown = nullptr;
  for (const auto& r : openReaders_)
    if (r && !r->closing_ && r->isVisible()) shown = r;
  if (shown) {
    shown->showCertificate(record);
    return;
  }
  if (Messenger* m = Messenger::root()) m->show(kCertSnack);
}

// Finds the button by the object name given in showCertificate(), so the two names must stay
// equal. Null without a banner.
QWidget* EpisodeReaderScreen::certificateButton() const {
  return banner_ ? banner_->findChild<QPushButton*>(QStringLiteral("certificateSee")) : nullptr;
}

void EpisodeReaderScreen::showCertificate(const Json& record) {
  certificate_ = record;
  // A newer certificate replaces the banner of an earlier one, so two do not pile up.
  if (banner_) banner_->deleteLater();
  const AppColors c = AppColors::current();
  banner_ = new QFrame(this);
  banner_->setObjectName(QStringLiteral("certificateBanner"));
  banner_->setStyleSheet(
      QStringLiteral("#certificateBanner{background:%1;border:1px solid %2;border-radius:14px}")
          .arg(c.card().name(), withAlphaPct(c.gold(), 55).name(QColor::HexArgb)));
  auto* lay = new QHBoxLayout(banner_);
  lay->setContentsMargins(16, 10, 10, 10);
  lay->setSpacing(10);
  auto* text = new QLabel(kCertBanner, banner_);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setFont(fonts::textPx(14, 600));
  text->setStyleSheet(QStringLiteral("color:%1;border:none").arg(c.text().name()));
  auto* see = new QPushButton(kCertSee, banner_);
  see->setObjectName(QStringLiteral("certificateSee"));
  see->setCursor(Qt::PointingHandCursor);
  see->setFont(fonts::textPx(14, 700));
  see->setStyleSheet(QStringLiteral("QPushButton{color:#1A1408;background:%1;border:none;border-radius:10px;"
                                    "padding:8px 18px}")
                         .arg(c.gold().name()));
  lay->addWidget(text, 1);
  lay->addWidget(see);
  connect(see, &QPushButton::clicked, this, [this]() {
    // Copied at the click, so the page opens with the latest record and does not depend on the
    // member afterwards.
    const Json record = certificate_;
    if (banner_) banner_->hide();
    if (Navigator* nav = Navigator::of(this))
      PageRoutes::push(nav, PageRoute::certificate, QVariant::fromValue(record));
  });
  // After the contents are in place, because the height comes from the banner's size hint.
  placeBanner();
  banner_->show();
  banner_->raise();
}

void EpisodeReaderScreen::placeBanner() {
  if (!banner_) return;
  // A 1000 wide page gives a banner of 560 at x = 220, a 400 wide one 368 at x = 16.
  const int w = std::min(560, width() - 32);
  const int h = banner_->sizeHint().height();
  banner_->setGeometry((width() - w) / 2, height() - h - 24, w, h);
}

void EpisodeReaderScreen::mousePressEvent(QMouseEvent* e) {
  if (tracker_) tracker_->noteInput();
  Page::mousePressEvent(e);
}

void EpisodeReaderScreen::savePosition() {
  // pos_ has no part id when the book came without parts; there is no place to store then.
  if (!storyId_ || pos_.partId.isEmpty()) return;
  ReaderPositions::save(sessionUserKey(), *storyId_, {pos_.partId.toLongLong(), pos_.offset});
}

QCoro::Task<> EpisodeReaderScreen::openContents() {
  if (state_ != State::Reading) co_return;
  const PageGuard guard(this);
  QList<QPair<QString, int>> rows;
  // Rows keep the order of book_.parts(), because the chosen value goes to openPart() as a part
  // index.
  for (const BookPart& p : book_.parts()) rows.append({p.label, ReadProgress::parts.value(p.id.toInt(), 0)});
  const int current = book_.page(page_).part;
  const QVariant chosen =
      co_await showSheet(this, makeReaderContents(rows, current, ThemeNotifier::isDarkMode.value()));
  // An invalid answer means the sheet was closed without a choice.
  if (!guard || !chosen.isValid()) co_return;
  openPart(chosen.toInt());
}

QCoro::Task<> EpisodeReaderScreen::openTools() {
  // The callbacks belong to the sheet and may run after this page is gone, so they hold a guarded
  // pointer.
  QPointer<EpisodeReaderScreen> self(this);
  ReaderToolsSheet::Actions actions;
  actions.look = [self](ReaderLook look) {
    if (self) self->applyLook(look);
  };
  actions.night = [](bool on) { ThemeNotifier::isDarkMode.set(on); };
  // Made with empty actions first, because the myLines action needs the pointer to the sheet it
  // closes.
  auto* sheet = new ReaderToolsSheet(look_, ThemeNotifier::isDarkMode.value(), {});
  actions.myLines = [self, sheet]() {
    OverlayHost::close(sheet);
    if (!self) return;
    if (Navigator* nav = Navigator::of(self)) PageRoutes::push(nav, PageRoute::myLines);
  };
  sheet->setActions(std::move(actions));
  co_await showSheet(this, sheet);
}

void EpisodeReaderScreen::applyLook(ReaderLook look) {
  if (look == look_) return;
  // Text size and line spacing move the line breaks; the sepia paper changes colours alone, for
  // which restyle() is enough.
  const bool relayout = look.fontStep != look_.fontStep || look.lineStep != look_.lineStep;
  look_ = look;
  look_.save();
  restyle();
  if (!relayout) return;
  book_.setSettings({look_.fontStep, look_.lineStep});
  // Otherwise the new settings are already in book_ and the pagination still to come uses them.
  if (state_ == State::Reading && !pendingPagination_) paginate();
}

void EpisodeReaderScreen::restyle() {
  const bool dark = ThemeNotifier::isDarkMode.value();
  const AppColors c(dark);
  // Dark mode wins over sepia, which shows again when dark mode is switched off.
  paper_ = dark ? ReaderPaper::Night : look_.sepia ? ReaderPaper::Sepia : ReaderPaper::Day;
  sheet_->setPaper(paper_);
  fillGround(this, dark ? QColor::fromRgba(0xFF0D0C12) : QColor::fromRgba(0xFFEDEAE4));
  titleLabel_->setStyleSheet(QStringLiteral("color:%1").arg(c.text().name()));
  messageLabel_->setStyleSheet(QStringLiteral("color:%1").arg(c.text().name()));
  back_->setColour(c.text());
  contents_->setColour(c.text());
  tools_->setColour(c.text());
  spinner_->setColour(c.gold());
  const QString btn = QStringLiteral(
                          "QPushButton{color:%1;border:1px solid %2;border-radius:10px;padding:8px 18px;"
                          "background:transparent}QPushButton:hover{background:%3}")
                          .arg(c.gold().name(), withAlphaPct(c.gold(), 60).name(QColor::HexArgb),
                               withAlphaPct(c.gold(), 10).name(QColor::HexArgb));
  retry_->setStyleSheet(btn);
  buy_->setStyleSheet(btn);
  selectionBar_->update();
  update();
}

void EpisodeReaderScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  bar_->setGeometry(0, 0, width(), kBarHeight);
  placeSheet();
  placeBanner();
  placeSelectionBar();
  if (state_ != State::Reading) return;
  // A book still without pages is laid out at once. Otherwise the sheet is compared with the size
  // of the last layout, so widening a window whose sheet is already at its greatest width costs
  // nothing.
  if (pendingPagination_ || book_.pageCount() == 0)
    paginate();
  else if (QSizeF(sheet_->size()) != book_.pageSize())
    resizeTimer_->start(kResizePauseMs, false);
}

void EpisodeReaderScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Without the focus the page keys would not arrive here.
  setFocus(Qt::OtherFocusReason);
  if (pendingPagination_) {
    // The sheet needs its final size first, as paginate() reads it.
    placeSheet();
    paginate();
  }
}

void EpisodeReaderScreen::hideEvent(QHideEvent* e) {
  Page::hideEvent(e);
  // Closing or covered: the place is kept now, not a second later.
  if (state_ == State::Reading) {
    // The save follows right here, so the delayed one is no longer needed.
    saveTimer_->stop();
    savePosition();
  }
}

void EpisodeReaderScreen::keyPressEvent(QKeyEvent* e) {
  if (tracker_) tracker_->noteInput();
  if (e->matches(QKeySequence::Copy)) {
    // No message for the keyboard shortcut; the selection bar's copy button asks for one.
    copySelection(false);
    return;
  }
  // Esc lets a selection go first; without one it goes on up and closes the page.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && sheet_->hasSelection()) {
    sheet_->clearSelection();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      turn(1);
      return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
      turn(-1);
      return;
    case Qt::Key_Home:
      // Home and End go through awaited_ even when the page exists: keepAwaited() then serves them
      // at once, or a later slice does.
      awaited_ = {Awaited::Start, 0};
      keepAwaited();
      return;
    case Qt::Key_End:
      awaited_ = {Awaited::End, 0};
      keepAwaited();
      return;
    default:
      Page::keyPressEvent(e);
  }
}

void EpisodeReaderScreen::wheelEvent(QWheelEvent* e) {
  if (tracker_) tracker_->noteInput();
  // Sideways scrolling turns pages too when there is no vertical movement.
  const int dy = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  e->accept();
  if (dy == 0) return;
  // One page per burst: a touchpad's stream of small deltas turns once.
  const qint64 now = Clock::steadyMs();
  // The gap is measured from the last wheel event, not the last turn, so a steady stream gives one
  // turn until it pauses.
  const bool fresh = now - lastWheelMs_ > kWheelBurstGapMs;
  lastWheelMs_ = now;
  if (fresh) turn(dy < 0 ? 1 : -1);
}

// A press is noted and still reaches the sheet, which needs it for selecting. A wheel turn is
// handled here and stopped, so it does not count twice.
bool EpisodeReaderScreen::eventFilter(QObject* o, QEvent* e) {
  if (o == sheet_ && e->type() == QEvent::MouseButtonPress && tracker_) tracker_->noteInput();
  if (o == sheet_ && e->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(e));
    return true;
  }
  return Page::eventFilter(o, e);
}
