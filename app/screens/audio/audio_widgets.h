#pragma once
// Pieces the audio pages share: the now-playing card of the detail page and its chapter rows
// (the small spinner is widgets/audio/audio_spinner). Each follows only the player
// notifiers it shows.
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "services/audiobook_records.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_spinner.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class LuxGlass;
class LuxIconButton;
class LuxProgressBar;

// What plays now, while the player holds the story: bars, the chapter, play or pause, progress and
// times. A tap elsewhere on the card calls onOpen. Position changes touch only the progress line.
class NowPlayingCard : public QWidget {
  Q_OBJECT
 public:
  NowPlayingCard(const LuxColors& colors, qint64 storyId, std::function<void()> onOpen,
                 QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }
  QLabel* timeLabel() const { return time_; }
  LuxProgressBar* progressBar() const { return bar_; }
  LuxIconButton* toggleButton() const { return toggle_; }
  SoundBars* bars() const { return bars_; }
  LuxGlass* card() const { return card_; }
  // "এখন শুনছেন: <chapter>" or "এখন শুনছেন".
  static QString nowText(const AbBook& book, const std::optional<AbChapter>& chapter);

 private:
  void rebuild();
  void refreshHead();
  void refreshProgress();
  LuxColors colors_;
  qint64 storyId_;
  std::function<void()> onOpen_;
  QPointer<LuxGlass> card_;
  QPointer<QLabel> title_;
  QPointer<QLabel> time_;
  QPointer<LuxProgressBar> bar_;
  QPointer<LuxIconButton> toggle_;
  QPointer<SoundBars> bars_;
  class QHBoxLayout* head_ = nullptr;
  bool playingShown_ = false;
};

// One chapter of the detail page: number or bars, title, length, free pill or lock.
class ChapterRow : public QWidget {
  Q_OBJECT
 public:
  ChapterRow(const LuxColors& colors, const AbBook& book, int index, std::function<void()> onTap,
             QWidget* parent = nullptr);
  bool isCurrent() const { return current_; }
  // The free pill's text ("ফ্রি", "১ মিনিট ফ্রি"); nothing when no pill shows.
  static std::optional<QString> pillText(const AbChapter& c);
  QLabel* pill() const { return pill_; }
  QWidget* lock() const { return lock_; }
  SoundBars* bars() const { return bars_; }
  LuxGlass* card() const { return card_; }

 private:
  void rebuild();
  LuxColors colors_;
  qint64 storyId_;
  AbChapter chapter_;
  int index_;
  std::function<void()> onTap_;
  bool current_ = false;
  bool playing_ = false;
  bool built_ = false;
  QPointer<LuxGlass> card_;
  QPointer<QLabel> pill_;
  QPointer<QWidget> lock_;
  QPointer<SoundBars> bars_;
};
