/*
 * Shows a tappable card for a story only while the published audiobook list has an entry for it. A
 * change in that list rebuilds the whole card through rebuild(), while a change of the player's
 * book or playing state goes to rebuildBars(), which touches only the small slot before the arrow.
 * Without an entry the widget folds to zero height but keeps listening, so the card can appear
 * later.
 */
#include "audiobook_entry_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/audio/audio_tiles.h"
#include "widgets/lux/lux_kit.h"

namespace {}  // namespace

AudiobookEntryButton::AudiobookEntryButton(const LuxColors& colors, qint64 storyId, QMargins margin,
                                           QWidget* parent)
    : QWidget(parent), colors_(colors), storyId_(storyId), margin_(margin) {
  setObjectName(QStringLiteral("AudiobookEntryButton"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  rebuild();
  AudiobookApi::publishedIds.listen(this, [this](const QMap<qint64, AudioInfo>&) { rebuild(); });
  AudioPlayerService& player = AudioPlayerService::I();
  player.book.listen(this, [this](const std::optional<AbBook>&) { rebuildBars(); });
  player.playing.listen(this, [this](bool) { rebuildBars(); });
}

QString AudiobookEntryButton::summaryLine(const AudioInfo& info) {
  // The duration comes first and the parts after it are optional: a single chapter adds no count.
  // The last three branches exclude each other, so "separate" with price 0 and 10 free minutes
  // falls through to the free-minutes text.
  QStringList parts{bnDuration(info.seconds, true)};
  if (info.chapters > 1) parts << luxBn(info.chapters) + QStringLiteral(" অধ্যায়");
  if (info.mode == QLatin1String("separate") && info.price > 0)
    parts << QStringLiteral("আলাদা ৳") + luxBn(info.price);
  else if (info.mode == QLatin1String("free"))
    parts << QStringLiteral("ফ্রি");
  else if (info.free > 0)
    parts << luxBn(info.free) + QStringLiteral(" মিনিট ফ্রি");
  return parts.join(QStringLiteral(" · "));
}

QSize AudiobookEntryButton::sizeHint() const {
  // With a card, the default margins add 20 + 20 to its width and 12 + 0 to its height.
  if (!card_) return {0, 0};
  const QSize c = card_->sizeHint();
  return {c.width() + margin_.left() + margin_.right(), c.height() + margin_.top() + margin_.bottom()};
}

void AudiobookEntryButton::rebuild() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  retireWidget(card_);
  card_ = nullptr;
  const auto& ids = AudiobookApi::publishedIds.value();
  const auto it = ids.constFind(storyId_);
  if (it == ids.constEnd()) {
    // The margins must go too, or the layout would still ask for them with no card inside; margin_
    // is put back once there is an entry.
    lay->setContentsMargins(0, 0, 0, 0);
    setFixedHeight(0);
    updateGeometry();
    return;
  }
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(12);
  rl->addWidget(
      new HeadphoneTile(colors_, {.size = 40, .glyph = 21, .glyphAt = 10, .radius = 12, .glow = true}));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(audioLabel(QStringLiteral("অডিও বুক"), luxTextFont(15, 800), colors_.text()));
  summary_ = audioLabel(summaryLine(*it), luxTextFont(12.2), colors_.textMuted(), true);
  summary_->setObjectName(QStringLiteral("entrySummary"));
  texts->addWidget(summary_);
  rl->addLayout(texts, 1);
  barSlot_ = new QWidget;
  auto* bl = new QHBoxLayout(barSlot_);
  bl->setContentsMargins(0, 0, 6, 0);
  bl->setSpacing(0);
  rl->addWidget(barSlot_);
  rl->addWidget(new Icon(QStringLiteral("chevron_right"), 26, colors_.accent()));

  const bool dark = colors_.isDark;
  LuxGlassOptions o;
  o.radius = 18;
  o.padding = QMargins(14, 12, 10, 12);
  QLinearGradient wash(0, 0, 1, 0);
  // Object mode measures the gradient from 0 to 1 across the painted shape, so the wash spans the
  // card at any width.
  wash.setCoordinateMode(QGradient::ObjectMode);
  wash.setColorAt(0, dark ? withAlphaPct(argb(0xFF8B7CFF), 18) : withAlphaPct(argb(0xFF5B4BFF), 9));
  wash.setColorAt(1, dark ? withAlphaPct(argb(0xFFFF6B9A), 10) : withAlphaPct(argb(0xFFF0457E), 6));
  o.gradient = wash;
  o.borderColor = dark ? withAlphaPct(argb(0xFF8B7CFF), 34) : withAlphaPct(argb(0xFF5B4BFF), 24);
  o.onTap = [this]() { open(); };
  card_ = new LuxGlass(colors_, row, o);
  lay->setContentsMargins(margin_);
  lay->addWidget(card_);
  // Lifts the zero minimum and maximum that setFixedHeight(0) leaves on the empty path; otherwise
  // a card arriving later would keep no height.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  rebuildBars();
  updateGeometry();
}

void AudiobookEntryButton::rebuildBars() {
  // Player changes can arrive before any card was built.
  if (!barSlot_) return;
  const AudioPlayerService& player = AudioPlayerService::I();
  // The book is optional, so it is tested before its storyId is read.
  const bool mine = player.book.value() && player.book.value()->storyId == storyId_ && player.playing.value();
  if (mine && !bars_) {
    bars_ = new SoundBars(true, colors_.accent(), 16);
    barSlot_->layout()->addWidget(bars_);
  } else if (!mine && bars_) {
    retireWidget(bars_);
    bars_ = nullptr;
  }
  barSlot_->setVisible(mine);
}

void AudiobookEntryButton::open() {
  PageRoutes::open(this, PageRoute::audiobookDetail, QVariant::fromValue(storyId_));
}
