#pragma once
// The mini player bar under every page; takes no space while no audiobook is open.
#include <QWidget>

class LuxColors;

class AudioMiniBar : public QWidget {
  Q_OBJECT
 public:
  explicit AudioMiniBar(int outerSpacing = 0, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {0, 0}; }
};
