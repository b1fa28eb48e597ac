#pragma once
// The shelf of recently heard audiobooks. Stand-in until the player's recents land: it shows
// nothing and takes no space, as the shelf does while that list is empty.
#include <QWidget>

class LuxColors;

class ContinueListeningRow : public QWidget {
 public:
  ContinueListeningRow(const LuxColors& /*colors*/, int /*outerSpacing*/ = 0, QWidget* parent = nullptr)
      : QWidget(parent) {
    setFixedHeight(0);
  }
  QSize sizeHint() const override { return {0, 0}; }
};
