#pragma once
// The format pill on a cover: a dark pill holding an e-book jewel, an audiobook jewel or both, from
// the list of published audiobooks. Taps and hovers pass through to the card beneath.
#include <QWidget>

#include "core/json.h"

// The pill for the two flags; nothing (zero size) when neither is set.
class BookFormatBadges : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kPad = 2.5;
  static constexpr double kGap = 3;
  BookFormatBadges(bool ebook, bool audio, double size, QWidget* parent = nullptr);
  void set(bool ebook, bool audio);
  bool ebook() const { return ebook_; }
  bool audio() const { return audio_; }
  double jewelSize() const { return size_; }
  // The jewels' circles in widget coordinates (e-book first when shown).
  QList<QRectF> jewelRects() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void relabel();
  bool ebook_;
  bool audio_;
  double size_;
};

class AudioBadge : public QWidget {
  Q_OBJECT
 public:
  // storyId: any JSON value whose text reads as a whole number (else 0).
  AudioBadge(const Json& storyId, bool small = false, QWidget* parent = nullptr);
  qint64 storyId() const { return storyId_; }
  double markSize() const { return small_ ? 18 : 20; }
  BookFormatBadges* badges() const { return badges_; }
  QSize sizeHint() const override;

 private:
  void rebuild();
  qint64 storyId_;
  bool small_;
  BookFormatBadges* badges_;
};
