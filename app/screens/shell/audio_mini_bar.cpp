/*
 * Draws the strip from the shared audio player service and keeps no playback state of its own. A
 * change of book or colour mode rebuilds the whole card, while chapter, playing and loading
 * changes replace only the sub line or the play button inside it. Taps on play and close go to the
 * service, and the strip changes when the service's values announce it. The progress line repaints
 * itself from position and duration, without a rebuild.
 */
#include "audio_mini_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "widgets/audio/audio_spinner.h"
#include "screens/audio/audiobook_player_screen.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/tap_widget.h"

namespace {

// A button made of any child: a tap runs the action and goes no further (not to the card).
class MiniTapButton : public TapWidget {
 public:
  MiniTapButton(QWidget* child, const QString& tip, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(child, 0, Qt::AlignCenter);
    // Presses pass through the child to this button, so the whole padded area acts as one target.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
  }
};

// The progress line across the top of the card.
class MiniProgressLine : public QWidget {
 public:
  explicit MiniProgressLine(const LuxColors& c) : colors_(c) {
    setFixedHeight(3);
    AudioPlayerService& s = AudioPlayerService::I();
    // The announced values are ignored: they only ask for a repaint, and the share is read afresh
    // while painting.
    s.position.listen(this, [this](qint64) { update(); });
    s.duration.listen(this, [this](qint64) { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double share = AudioMiniBar::progressShare();
    if (share <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Clipped to the card's rounded top.
    QPainterPath card;
    // The shape is 60 high although the line is only 3, so only its top corners fall inside the
    // widget. The radius of 18 has to match the card's radius set in rebuild().
    card.addRoundedRect(QRectF(0, 0, width(), 60), 18, 18);
    p.setClipPath(card);
    const QRectF r(0, 0, width() * share, 2.5);
    // The gradient spans the full width, not the filled part, so colours stay in place as the line
    // grows. At a share of 0.25 and a width of 400, the first 100 pixels are filled.
    p.fillRect(r, colors_.grad(QRectF(0, 0, width(), 2.5)));
  }

 private:
  LuxColors colors_;
};

}  // namespace

AudioMiniBar::AudioMiniBar(int, QWidget* parent)
    : QWidget(parent), followMode_(true), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AudioMiniBar"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The layout must be installed before this call, because rebuild() fetches it through layout().
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](bool dark) {
    colors_ = LuxColors(dark);
    rebuild();
  });
  AudioPlayerService& s = AudioPlayerService::I();
  s.book.listen(this, [this](const std::optional<AbBook>&) { rebuild(); });
  s.chapterIndex.listen(this, [this](int) { refreshSub(); });
  // Both parts depend on this value: the sound bars receive it when they are created, and the
  // button picks its icon and tip by it.
  s.playing.listen(this, [this](bool) {
    refreshSub();
    refreshPlay();
  });
  s.loading.listen(this, [this](bool) { refreshPlay(); });
}

// The delegated constructor has already built the strip with the mode's palette and empty padding,
// so a second rebuild is needed to apply the values given here.
AudioMiniBar::AudioMiniBar(const LuxColors& colors, QMargins padding, QWidget* parent)
    : AudioMiniBar(0, parent) {
  followMode_ = false;
  colors_ = colors;
  padding_ = padding;
  rebuild();
}

LuxGlass* AudioMiniBar::card() const { return card_; }

double AudioMiniBar::progressShare() {
  const AudioPlayerService& s = AudioPlayerService::I();
  const qint64 d = s.duration.value();
  // An unknown or zero length counts as no progress, which also avoids dividing by zero. Otherwise
  // 30000 of 120000 gives 0.25, and the clamp holds a position past the end at 1.
  if (d <= 0) return 0;
  return std::clamp(double(s.position.value()) / double(d), 0.0, 1.0);
}

QString AudioMiniBar::subline() {
  const AudioPlayerService& s = AudioPlayerService::I();
  const auto& open = s.book.value();
  if (!open) return {};
  if (!open->chaptered) return open->authorName;
  const auto c = s.chapter();
  // With no current chapter, the number falls back to 1 and the title stays empty.
  return QStringLiteral("অধ্যায় ") + luxBn(c ? c->n : 1) + QStringLiteral(" · ") + (c ? c->title : QString());
}

void AudioMiniBar::rebuild() {
  QLayout* lay = layout();
  clearLayout(lay);
  card_ = nullptr;
  const auto& open = AudioPlayerService::I().book.value();
  if (!open) {
    lay->setContentsMargins(0, 0, 0, 0);
    // Fixes both the minimum and maximum height at zero; the end of this method has to lift both
    // once a book is open.
    setFixedHeight(0);
    return;
  }
  lay->setContentsMargins(padding_);
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  line_ = new MiniProgressLine(colors_);
  line_->setObjectName(QStringLiteral("miniProgress"));
  v->addWidget(line_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(10, 6, 8, 8);
  row->setSpacing(10);
  auto* cover =
      audioCover(open->storyTitle, open->coverUrl, {.size = {34, 48}, .radius = 7, .cacheWidth = 120});
  row->addWidget(cover);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = audioLabel(open->storyTitle, luxTextFont(13.5, 800), colors_.text(), true);
  title->setObjectName(QStringLiteral("miniTitle"));
  texts->addWidget(title);
  subRow_ = new QWidget;
  auto* sl = new QHBoxLayout(subRow_);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(6);
  texts->addWidget(subRow_);
  row->addLayout(texts, 1);
  playSlot_ = new QWidget;
  auto* pl = new QHBoxLayout(playSlot_);
  pl->setContentsMargins(0, 0, 0, 0);
  row->addWidget(playSlot_);
  close_ = new MiniTapButton(new Icon(QStringLiteral("close"), 20, colors_.textMuted()),
                             QStringLiteral("বন্ধ করুন"), []() { AudioPlayerService::I().close(); });
  close_->setObjectName(QStringLiteral("miniClose"));
  row->addWidget(close_);
  v->addLayout(row);
  LuxGlassOptions g;
  g.radius = 18;
  QLinearGradient fill(0, 0, 1, 0);
  fill.setCoordinateMode(QGradient::ObjectMode);
  fill.setColorAt(0, colors_.navFill());
  fill.setColorAt(1, colors_.navFill());
  g.gradient = fill;
  g.borderColor = withAlphaPct(colors_.accent(), 28);
  g.shadow = true;
  g.onTap = [this]() { openPlayer(); };
  card_ = new LuxGlass(colors_, box, g);
  card_->setObjectName(QStringLiteral("miniCard"));
  lay->addWidget(card_);
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  // The sub row and play slot are still empty here; these two calls fill them.
  refreshSub();
  refreshPlay();
  updateGeometry();
}

void AudioMiniBar::refreshSub() {
  // Chapter or playing changes can arrive while no card is built, when there is no row to fill.
  if (!subRow_) return;
  QLayout* lay = subRow_->layout();
  clearLayout(lay);
  lay->addWidget(new SoundBars(AudioPlayerService::I().playing.value(), colors_.accent(), 11));
  sub_ = audioLabel(subline(), luxTextFont(11.5), colors_.textMuted(), true);
  sub_->setObjectName(QStringLiteral("miniSub"));
  lay->addWidget(sub_);
}

void AudioMiniBar::refreshPlay() {
  if (!playSlot_) return;
  QLayout* lay = playSlot_->layout();
  clearLayout(lay);
  const AudioPlayerService& s = AudioPlayerService::I();
  const bool playing = s.playing.value();
  QWidget* face;
  // Cleared first so that spinner() gives null whenever an icon is shown instead.
  spinner_ = nullptr;
  // Playing wins over loading: if both are true, the pause icon stays and no spinner appears.
  if (s.loading.value() && !playing) {
    spinner_ = new AudioSpinner(colors_.accent(), 20, 2.2);
    face = spinner_;
  } else {
    face = new Icon(playing ? QStringLiteral("pause_circle") : QStringLiteral("play_circle"), 36,
                    colors_.accent());
  }
  play_ = new MiniTapButton(face, playing ? QStringLiteral("থামান") : QStringLiteral("চালান"),
                            []() { AudioPlayerService::I().toggle(); });
  play_->setObjectName(QStringLiteral("miniPlay"));
  lay->addWidget(play_);
}

// Does nothing when the strip is not inside a navigator.
void AudioMiniBar::openPlayer() {
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  // One player page is enough: when one is in the stack already, go back to it.
  for (QWidget* page : nav->pages())
    if (qobject_cast<AudiobookPlayerScreen*>(page)) {
      nav->popUntil(page);
      return;
    }
  nav->open(new AudiobookPlayerScreen());
}
