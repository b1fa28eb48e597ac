#pragma once
// The format pill on a cover: a dark pill holding an e-book mark (and, once the audiobook service
// tells which stories have one, an audiobook mark). Stand-in until the audiobook list lands: it
// shows the e-book mark alone. Taps pass through to the card beneath.
#include <QWidget>

#include "core/json.h"

class AudioBadge : public QWidget {
  Q_OBJECT
 public:
  // storyId: any JSON value whose text reads as a whole number (else 0).
  AudioBadge(const Json& storyId, bool small = false, QWidget* parent = nullptr);
  qint64 storyId() const { return storyId_; }
  double markSize() const { return small_ ? 18 : 20; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 storyId_;
  bool small_;
};
