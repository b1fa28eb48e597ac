#pragma once
// The story page's way to a book's audiobook: a card with the length, chapters and price or free
// listening, sound bars while this very story plays, and a tap that opens the audiobook page. It
// takes no space while the story has no published audiobook.
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "services/audiobook_records.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class QLabel;
class QHBoxLayout;
class LuxGlass;
class SoundBars;

class AudiobookEntryButton : public QWidget {
  Q_OBJECT
 public:
  AudiobookEntryButton(const LuxColors& colors, qint64 storyId, QMargins margin = QMargins(20, 12, 20, 0),
                       QWidget* parent = nullptr);
  // "২ ঘ ৫ মি · ১২ অধ্যায় · আলাদা ৳১৫০".
  static QString summaryLine(const AudioInfo& info);
  qint64 storyId() const { return storyId_; }
  // The card, summary and bars while shown; null otherwise.
  LuxGlass* card() const { return card_; }
  QLabel* summary() const { return summary_; }
  SoundBars* bars() const { return bars_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void rebuild();
  void rebuildBars();
  void open();

  LuxColors colors_;
  qint64 storyId_;
  QMargins margin_;
  QPointer<LuxGlass> card_;
  QPointer<QLabel> summary_;
  QPointer<QWidget> barSlot_;
  QPointer<SoundBars> bars_;
};
