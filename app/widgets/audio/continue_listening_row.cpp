/*
 * Builds a horizontally scrolling shelf of cards from the player's recents list and keeps it in
 * step with that list. A new list goes to onRecents(), which either updates progress and time on
 * the existing cards or calls rebuild(); a change in the offline books calls only rebuildCards().
 * shown_ is the list the present cards stand for, and its order must match theirs because updates
 * go by index. A tap or a hold on a card starts a coroutine that opens the book or, after a
 * confirmation, has the player forget it.
 */
#include "continue_listening_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "services/audio_offline_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"

namespace {

// A card that tells a tap from a press-and-hold.
class RecentCard : public QWidget {
 public:
  RecentCard(const LuxColors& c, std::function<void()> onTap, std::function<void()> onHold)
      : fill_(c.glass()), border_(c.border()), onTap_(std::move(onTap)), onHold_(std::move(onHold)) {
    setFixedSize(262, 112);
    setCursor(Qt::PointingHandCursor);
    hold_ = new ClockTimer(this);
    QObject::connect(hold_, &ClockTimer::timeout, this, [this]() {
      hold_->stop();
      // Set before the callback runs, so the release that ends this press is not taken for a tap
      // as well.
      held_ = true;
      if (onHold_) onHold_();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintTintBox(p, rect(), fill_, border_, 18);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    held_ = false;
    hold_->start(ContinueListeningRow::kHoldMs, false);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // A left press starts the timer, so a timer no longer running at release means the hold has
    // fired. A release after 300 ms finds it active and counts as a tap, provided the pointer is
    // still inside the card.
    const bool wasHeld = held_ || !hold_->isActive();
    hold_->stop();
    if (!wasHeld && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    held_ = false;
  }

 private:
  QColor fill_, border_;
  std::function<void()> onTap_, onHold_;
  ClockTimer* hold_;
  bool held_ = false;
};

// The circle at the card's end: sound bars while this story plays, else a play icon.
class RecentPlayDot : public QWidget {
 public:
  RecentPlayDot(const LuxColors& c, qint64 storyId) : colors_(c), storyId_(storyId) {
    setFixedSize(30, 30);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    refresh();
    AudioPlayerService& s = AudioPlayerService::I();
    s.book.listen(this, [this](const std::optional<AbBook>&) { refresh(); });
    s.playing.listen(this, [this](bool) { refresh(); });
  }
  bool showsBars() const { return bars_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintAccentDisc(p, colors_, rect());
  }

 private:
  void refresh() {
    const AudioPlayerService& s = AudioPlayerService::I();
    const bool mine = s.book.value() && s.book.value()->storyId == storyId_ && s.playing.value();
    // Both listeners land here, and most of the time the face need not change. built_ lets the
    // first call through: bars_ starts false, so a story that is not playing would otherwise never
    // get its play icon.
    if (built_ && mine == bars_) return;
    built_ = true;
    bars_ = mine;
    clearLayout(layout());
    QWidget* face = mine ? static_cast<QWidget*>(new SoundBars(true, Qt::white, 12))
                         : static_cast<QWidget*>(new Icon(QStringLiteral("play_arrow"), 18, Qt::white));
    face->setObjectName(mine ? QStringLiteral("recentBars") : QStringLiteral("recentPlay"));
    static_cast<QHBoxLayout*>(layout())->addWidget(face, 0, Qt::AlignCenter);
  }
  LuxColors colors_;
  qint64 storyId_;
  bool bars_ = false;
  bool built_ = false;
};

}  // namespace

ContinueListeningRow::ContinueListeningRow(const LuxColors& colors, int outerSpacing, QWidget* parent)
    : ContinueListeningRow(colors, QMargins(0, 0, 0, outerSpacing), parent) {}

ContinueListeningRow::ContinueListeningRow(const LuxColors& colors, QMargins padding, QWidget* parent)
    : QWidget(parent), colors_(colors), padding_(padding) {
  setObjectName(QStringLiteral("ContinueListeningRow"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  rebuild();
  AudioPlayerService::I().recents.listen(this, [this](const QList<AbRecent>& list) { onRecents(list); });
  // Saved books affect only the mark on each card, so the heading and the scroll area are left in
  // place.
  AudioOfflineService::books.listen(this, [this](const OfflineAudioIndex&) { rebuildCards(); });
}

QString ContinueListeningRow::timeText(const AbRecent& r) {
  // Under one second left, 0 for example, gives the "from the start" wording in place of a zero
  // duration.
  if (r.leftSec() < 1) return QStringLiteral("শুরু থেকে");
  return bnDuration(r.leftSec(), true) + QStringLiteral(" বাকি");
}

QSize ContinueListeningRow::sizeHint() const {
  if (!shelf_) return {0, 0};
  return QWidget::sizeHint();
}

QList<QWidget*> ContinueListeningRow::cards() const {
  QList<QWidget*> out;
  if (strip_)
    for (QWidget* w :
         strip_->findChildren<QWidget*>(QStringLiteral("recentCard"), Qt::FindDirectChildrenOnly))
      if (!w->isHidden()) out << w;
  return out;
}

void ContinueListeningRow::onRecents(const QList<AbRecent>& list) {
  const auto sameBook = [](const AbRecent& a, const AbRecent& b) {
    // These are the fields a card's cover, texts and story id are made from. Progress and time
    // left are not compared, so a change in them alone keeps the cards.
    return a.s == b.s && a.t == b.t && a.a == b.a && a.c == b.c;
  };
  const QList<QWidget*> shown = cards();
  // All three counts must agree, because the loops below use one index for the new list, the old
  // list and the cards. Order matters too: A, B turning into B, A fails at index 0 and rebuilds.
  bool same = strip_ && list.size() == shown_.size() && shown.size() == list.size();
  for (qsizetype i = 0; same && i < list.size(); ++i) same = sameBook(list[i], shown_[i]);
  if (same) {
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (auto* bar = shown[i]->findChild<LuxProgressBar*>(QStringLiteral("recentProgress")))
        bar->setValue(list[i].progress());
      if (auto* time = shown[i]->findChild<QLabel*>(QStringLiteral("recentTime")))
        time->setText(timeText(list[i]));
    }
    // Keeps the stored list in step with the figures now on the cards.
    shown_ = list;
    return;
  }
  // Read before rebuild(), which replaces the scroll area and points scroll_ at a new one starting
  // from 0.
  const int offset = scroll_ ? scroll_->horizontalScrollBar()->value() : 0;
  rebuild();
  if (scroll_ && offset > 0) {
    // Once the new strip is laid out: before, it has no width to scroll.
    QPointer<QScrollArea> area = scroll_;
    QTimer::singleShot(0, area, [area, offset]() {
      if (area) area->horizontalScrollBar()->setValue(offset);
    });
  }
}

void ContinueListeningRow::rebuild() {
  QLayout* lay = layout();
  clearLayout(lay);
  // Nulled here rather than left to the QPointers, so that on the empty path sizeHint() gives zero
  // and rebuildCards() returns at once, whenever the old widgets are actually destroyed.
  shelf_ = nullptr;
  strip_ = nullptr;
  const QList<AbRecent>& list = AudioPlayerService::I().recents.value();
  if (list.isEmpty()) {
    setFixedHeight(0);
    updateGeometry();
    return;
  }
  shelf_ = new QWidget;
  auto* v = new QVBoxLayout(shelf_);
  v->setContentsMargins(padding_);
  v->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(20, 0, 20, 0);
  head->setSpacing(10);
  auto* tile = new QWidget;
  tile->setFixedSize(30, 30);
  tile->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0,y1:0,x2:1,y2:1, stop:0 %1, stop:1 %2); "
                     "border-radius: 9px")
          .arg(colors_.gradColors().value(0).name(), colors_.gradColors().value(1).name()));
  auto* glyph = new HeadphoneGlyph(16, Qt::white, tile);
  // (30 - 16) / 2 = 7 centres the glyph in its tile.
  glyph->move(7, 7);
  head->addWidget(tile);
  auto* title = new QLabel(QStringLiteral("চালিয়ে শুনুন"));
  title->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors_.text(), 18, {.weight = 800});
  title->setFont(serif.font());
  // HexArgb writes the alpha into the colour string; the plain name() would drop it.
  title->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  head->addWidget(title);
  head->addStretch(1);
  auto* count =
      audioLabel(luxBn(qint64(list.size())) + QStringLiteral("টি বই"), luxTextFont(12), colors_.textMuted());
  count->setObjectName(QStringLiteral("recentCount"));
  head->addWidget(count);
  v->addLayout(head);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") + luxScrollBarCss(colors_));
  scroll->viewport()->setAutoFillBackground(false);
  scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent"));
  // 112 is the fixed height of a card; the 10 more leave room beneath for the horizontal scroll
  // bar.
  scroll->setFixedHeight(112 + 10);
  strip_ = new QWidget;
  strip_->setAutoFillBackground(false);
  strip_->setObjectName(QStringLiteral("recentStrip"));
  // The selector limits the rule to the strip itself; a bare declaration would be inherited by the
  // cards and their children.
  strip_->setStyleSheet(QStringLiteral("#recentStrip { background: transparent }"));
  auto* h = new QHBoxLayout(strip_);
  h->setContentsMargins(20, 0, 20, 0);
  h->setSpacing(12);
  // The scroll area takes ownership of the strip, so both go when the shelf is destroyed.
  scroll->setWidget(strip_);
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  v->addWidget(scroll);
  layout()->addWidget(shelf_);
  // Undoes the setFixedHeight(0) of an earlier empty list, which pinned both limits to zero.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  rebuildCards();
  updateGeometry();
}

void ContinueListeningRow::rebuildCards() {
  // The offline listener can call this while the recents list is empty and there is no strip.
  if (!strip_) return;
  QLayout* lay = strip_->layout();
  clearLayout(lay);
  const auto& saved = AudioOfflineService::books.value();
  // Taken in the same step as the cards are made, so the next onRecents() compares against exactly
  // what is on screen.
  shown_ = AudioPlayerService::I().recents.value();
  for (const AbRecent& r : shown_) lay->addWidget(_card(r, saved.contains(r.s)));
  // Takes up the spare width, so a few cards stay together at the left.
  static_cast<QHBoxLayout*>(lay)->addStretch(1);
}

QWidget* ContinueListeningRow::_card(const AbRecent& r, bool saved) {
  // The callbacks hold a guarded pointer to the row and their own copy of the entry, so they do
  // not depend on shown_, which is replaced with every rebuild.
  QPointer<ContinueListeningRow> self(this);
  auto* card = new RecentCard(
      colors_,
      [self, r]() {
        if (self) self->_open(r);
      },
      [self, r]() {
        if (self) self->_remove(r);
      });
  card->setObjectName(QStringLiteral("recentCard"));
  card->setProperty("storyId", r.s);
  card->setProperty("saved", saved);
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(10, 10, 12, 10);
  h->setSpacing(12);
  auto* cover = audioCover(r.t, r.c, {.size = {62, 92}, .radius = 10, .cacheWidth = 180, .shadow = true});
  cover->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(new LuxLevitate(cover, r.s, 2));
  auto* v = new QVBoxLayout;
  v->setSpacing(3);
  auto* title = new QLabel(r.t);
  title->setTextFormat(Qt::PlainText);
  const LuxTextStyle serif = luxSerif(colors_.text(), 14, {.weight = 800, .height = 1.25});
  title->setFont(serif.font());
  title->setStyleSheet(QStringLiteral("color: %1").arg(serif.color.name(QColor::HexArgb)));
  title->setWordWrap(true);
  // Room for two lines: 2 * 14 * 1.25 = 35, plus 4 spare, gives 39 pixels. A longer title is cut
  // off there.
  title->setMaximumHeight(int(2 * 14 * 1.25) + 4);
  v->addWidget(title);
  v->addWidget(audioLabel(r.a, luxTextFont(11.5), colors_.textMuted(), true));
  v->addStretch(1);
  auto* bar = new LuxProgressBar(colors_, r.progress(), 4);
  bar->setObjectName(QStringLiteral("recentProgress"));
  v->addWidget(bar);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(5);
  if (saved) {
    auto* mark = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette{argb(0xFF0E9F6E), argb(0xFF34D399)}, 14,
                              false, false);
    mark->setObjectName(QStringLiteral("recentOffline"));
    bottom->addWidget(mark);
  }
  auto* time = audioLabel(timeText(r), luxTextFont(11.5, 600), colors_.textSoft());
  time->setObjectName(QStringLiteral("recentTime"));
  bottom->addWidget(time);
  bottom->addStretch(1);
  bottom->addWidget(new RecentPlayDot(colors_, r.s));
  v->addLayout(bottom);
  h->addLayout(v, 1);
  // Lets presses anywhere on the card reach the card itself, which tells taps from holds. It must
  // follow the last addLayout(): the widgets in the inner layouts become the card's children only
  // then.
  for (QWidget* w : card->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

// The entry is passed by value so that it lives in the coroutine; the card whose callback supplied
// it may be gone by the time the await resumes.
QCoro::Task<> ContinueListeningRow::_open(AbRecent r) {
  // An empty ticket ends the call before anything starts. A valid one is a local of the coroutine,
  // so it is held across the await and released on every way out.
  const InFlight::Ticket ticket = opening_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  AudioPlayerService& s = AudioPlayerService::I();
  const auto answer = co_await s.openStory(r.s);
  // The row may have been destroyed during the await, so the guard is checked before this is used
  // again.
  if (!guard) co_return;
  const bool holds = s.book.value() && s.book.value()->storyId == r.s;
  // A message stops the flow only if the player does not hold this story. With no message, or with
  // the story loaded in spite of one, the player page opens.
  if (answer && !holds) {
    pages::_toast(this, *answer, {.whileOpen = false});
    co_return;
  }
  PageRoutes::open(this, PageRoute::audiobookPlayer);
}

QCoro::Task<> ContinueListeningRow::_remove(AbRecent r) {
  const PageGuard guard(this);
  const bool yes =
      co_await askConfirm(this, QStringLiteral("তালিকা থেকে সরাবেন?"),
                          u'"' + r.t + u'"' + QStringLiteral(" — কোথায় থেমেছিলেন সেটাও মুছে যাবে।"),
                          QStringLiteral("সরান"), QStringLiteral("না"), true);
  if (!yes) co_return;
  // Uses only the service and the coroutine's own entry, not the row. The cards change when the
  // recents list the row listens to does.
  AudioPlayerService::I().forget(r.s);
}
