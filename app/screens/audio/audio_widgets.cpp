/*
 * Shows live player state on the detail page, as a card for the open book and as one row per
 * chapter. Both widgets subscribe to the notifiers of the shared AudioPlayerService in their
 * constructors and read the values back from it on each refresh, so the arguments the listeners
 * receive are ignored. Widgets are created or retired only when the story or chapter starts or
 * stops being the open one; other changes update what already stands. Taps go out through the
 * callbacks passed in, except play and pause, which the card sends straight to the player.
 */
#include "audio_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/lux/lux_kit.h"

// ---- now playing ----

NowPlayingCard::NowPlayingCard(const LuxColors& colors, qint64 storyId, std::function<void()> onOpen,
                               QWidget* parent)
    : QWidget(parent), colors_(colors), storyId_(storyId), onOpen_(std::move(onOpen)) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // Builds from the values the player already holds; the listeners below cover later changes.
  rebuild();
  AudioPlayerService& player = AudioPlayerService::I();
  player.book.listen(this, [this](const std::optional<AbBook>&) { rebuild(); });
  player.chapterIndex.listen(this, [this](int) { refreshHead(); });
  player.playing.listen(this, [this](bool) { refreshHead(); });
  player.position.listen(this, [this](qint64) { refreshProgress(); });
  player.duration.listen(this, [this](qint64) { refreshProgress(); });
}

// A chaptered book without a current chapter gives the prefix with nothing after it.
QString NowPlayingCard::nowText(const AbBook& book, const std::optional<AbChapter>& chapter) {
  if (!book.chaptered) return QStringLiteral("এখন শুনছেন");
  return QStringLiteral("এখন শুনছেন: ") + (chapter ? chapter->title : QString());
}

// Compares whether this story is open with whether a card exists. Equal means that only the
// contents need a refresh; different means that a card must be made or retired. Example: the card
// stands and the player switches to another story, so mine is false, bool(card_) is true and the
// card goes.
void NowPlayingCard::rebuild() {
  const auto& open = AudioPlayerService::I().book.value();
  const bool mine = open && open->storyId == storyId_;
  if (mine == bool(card_)) {
    refreshHead();
    refreshProgress();
    return;
  }
  if (card_) {
    retireWidget(card_);
    // Cleared by hand so that refreshHead and refreshProgress, which test card_ first, stop
    // working on the retired card at once.
    card_ = nullptr;
    setFixedHeight(0);
    return;
  }
  // An earlier hiding fixed the height at 0, which sets both the minimum and the maximum, so both
  // are released before a new card goes in.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  // Kept because refreshHead later swaps the button inside this layout.
  head_ = head;
  head->setSpacing(10);
  bars_ = new SoundBars(AudioPlayerService::I().playing.value(), colors_.accent(), 14);
  head->addWidget(bars_);
  title_ = audioLabel(QString(), luxTextFont(13.5, 600), colors_.text(), true);
  title_->setObjectName(QStringLiteral("nowPlayingTitle"));
  head->addWidget(title_, 1);
  LuxIconButtonOptions o;
  o.size = 34;
  o.colour = colors_.accent();
  // The pause icon is provisional: refreshHead, called at the end of this method, puts in a button
  // with the icon of the real state.
  toggle_ = new LuxIconButton(
      colors_, QStringLiteral("pause"), []() { AudioPlayerService::I().toggle(); }, o);
  head->addWidget(toggle_);
  v->addLayout(head);
  bar_ = new LuxProgressBar(colors_, 0, 4);
  v->addWidget(bar_);
  time_ = audioLabel(QString(), luxTextFont(11.5), colors_.textMuted());
  time_->setObjectName(QStringLiteral("nowPlayingTime"));
  v->addWidget(time_);
  LuxGlassOptions g;
  g.radius = 18;
  g.padding = QMargins(14, 12, 12, 12);
  // The test lets a card without a callback ignore the tap; calling an empty std::function would
  // throw.
  g.onTap = [this]() {
    if (onOpen_) onOpen_();
  };
  card_ = new LuxGlass(colors_, box, g);
  layout()->addWidget(card_);
  playingShown_ = !AudioPlayerService::I().playing.value();  // forces the icon below
  refreshHead();
  refreshProgress();
}

// Updates title and bars in place. The button is replaced only when the playing state differs from
// playingShown_, so a mere chapter change leaves it alone.
void NowPlayingCard::refreshHead() {
  if (!card_) return;
  const AudioPlayerService& player = AudioPlayerService::I();
  const auto& open = player.book.value();
  if (!open) return;
  setElidedText(title_, nowText(*open, player.chapter()));
  const bool playing = player.playing.value();
  bars_->setPlaying(playing);
  if (playing != playingShown_) {
    playingShown_ = playing;
    // The icon changes with a rebuilt button: the kit's buttons take their icon when made.
    LuxIconButtonOptions o;
    o.size = 34;
    o.colour = colors_.accent();
    auto* fresh = new LuxIconButton(
        colors_, playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"),
        []() { AudioPlayerService::I().toggle(); }, o);
    head_->replaceWidget(toggle_, fresh);
    retireWidget(toggle_);
    toggle_ = fresh;
  }
}

// The bar gets position over duration, held within 0 to 1: 90000 ms of 360000 ms gives 0.25. A
// duration of 0, as before it is known, gives 0 and avoids the division.
void NowPlayingCard::refreshProgress() {
  if (!card_) return;
  const AudioPlayerService& player = AudioPlayerService::I();
  const qint64 pos = player.position.value(), dur = player.duration.value();
  bar_->setValue(dur > 0 ? std::clamp(double(pos) / double(dur), 0.0, 1.0) : 0.0);
  time_->setText(bnClock(std::chrono::milliseconds(pos)) + QStringLiteral(" / ") +
                 bnClock(std::chrono::milliseconds(dur)));
}

// ---- chapter row ----

ChapterRow::ChapterRow(const LuxColors& colors, const AbBook& book, int index, std::function<void()> onTap,
                       QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      storyId_(book.storyId),
      chapter_(book.chapters.value(index)),
      index_(index),
      onTap_(std::move(onTap)) {
  // The chapter was copied above, a default one for an index out of range, so the row does not
  // follow later changes to the book's chapters.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  rebuild();
  AudioPlayerService& player = AudioPlayerService::I();
  player.book.listen(this, [this](const std::optional<AbBook>&) { rebuild(); });
  player.chapterIndex.listen(this, [this](int) { rebuild(); });
  player.playing.listen(this, [this](bool) { rebuild(); });
}

// A locked chapter gets no pill even when it is marked as a sample. A limit below one second gives
// the bare word; a limit of 60 puts its duration in front.
std::optional<QString> ChapterRow::pillText(const AbChapter& c) {
  if (c.locked || !c.sample) return std::nullopt;
  if (c.limitSec < 1) return QStringLiteral("ফ্রি");
  return bnDuration(c.limitSec) + QStringLiteral(" ফ্রি");
}

// Makes the card on the first call and again when the row becomes or stops being current. Example:
// going from index 1 to 2 rebuilds those two rows and leaves the others as they are.
void ChapterRow::rebuild() {
  const AudioPlayerService& player = AudioPlayerService::I();
  const auto& open = player.book.value();
  const bool current = open && open->storyId == storyId_ && player.chapterIndex.value() == index_;
  const bool playing = current && player.playing.value();
  if (built_ && current == current_) {
    // Only a current row builds bars, hence the test; a play or pause needs no more than this.
    if (bars_) bars_->setPlaying(playing);
    return;
  }
  built_ = true;
  current_ = current;
  playing_ = playing;
  retireWidget(card_);

  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  auto* disc = new QWidget;
  disc->setFixedSize(34, 34);
  auto* dl = new QHBoxLayout(disc);
  dl->setContentsMargins(0, 0, 0, 0);
  const QColor discFill = current ? colors_.accent() : colors_.surface2();
  // A radius of 17, half the side of 34, turns the square into a circle.
  disc->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 17px")
                          .arg(discFill.red())
                          .arg(discFill.green())
                          .arg(discFill.blue())
                          .arg(discFill.alpha()));
  if (current) {
    bars_ = new SoundBars(playing, Qt::white, 14);
    dl->addWidget(bars_, 0, Qt::AlignCenter);
  } else {
    auto* n = audioLabel(luxBn(chapter_.n), luxTextFont(13, 700), colors_.textSoft());
    n->setAlignment(Qt::AlignCenter);
    dl->addWidget(n);
  }
  h->addWidget(disc);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title =
      audioLabel(chapter_.title, luxTextFont(14, 700), current ? colors_.accentText() : colors_.text(), true);
  title->setObjectName(QStringLiteral("chapterTitle"));
  texts->addWidget(title);
  texts->addWidget(audioLabel(bnDuration(chapter_.durationSec), luxTextFont(12), colors_.textMuted()));
  h->addLayout(texts, 1);
  if (const auto text = pillText(chapter_)) {
    pill_ = audioLabel(*text, luxTextFont(11, 700), colors_.green());
    pill_->setObjectName(QStringLiteral("freePill"));
    const QColor bg = withAlphaPct(colors_.green(), 14);
    // setStyleSheet replaces the whole sheet, so the background is appended to what the label
    // already has; the leading semicolon closes its last declaration.
    pill_->setStyleSheet(
        pill_->styleSheet() +
        QStringLiteral("; background: rgba(%1,%2,%3,%4); border-radius: 9px; padding: 2px 8px")
            .arg(bg.red())
            .arg(bg.green())
            .arg(bg.blue())
            .arg(bg.alpha()));
    h->addWidget(pill_, 0, Qt::AlignVCenter);
  }
  if (chapter_.locked) {
    lock_ = new Icon(QStringLiteral("lock"), 18, colors_.textMuted());
    lock_->setObjectName(QStringLiteral("chapterLock"));
    h->addWidget(lock_);
  }
  LuxGlassOptions g;
  g.radius = 16;
  g.padding = QMargins(10, 9, 12, 9);
  g.onTap = [this]() {
    if (onTap_) onTap_();
  };
  if (current) {
    // Both stops carry the same colour, so the tint is even. Object mode makes the 0 to 1
    // coordinates span whatever is painted.
    QLinearGradient tint(0, 0, 1, 0);
    tint.setCoordinateMode(QGradient::ObjectMode);
    tint.setColorAt(0, withAlphaPct(colors_.accent(), 10));
    tint.setColorAt(1, withAlphaPct(colors_.accent(), 10));
    g.gradient = tint;
    g.borderColor = withAlphaPct(colors_.accent(), 35);
  }
  card_ = new LuxGlass(colors_, row, g);
  card_->setObjectName(QStringLiteral("chapterCard"));
  layout()->addWidget(card_);
}
