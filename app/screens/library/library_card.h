#pragma once
// One book card of the library grids, and the placeholder cell of the loading grid.
#include <QColor>
#include <QWidget>
#include <vector>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class AudioBadge;
class LibraryChip;
class LuxLevitate;

// A chip on the cover and the corner it sits in, 8 pixels from both edges.
struct LibraryOverlay {
  enum class Corner { topRight, bottomLeft };
  LibraryChip* chip;
  Corner corner;
};

// Cover (bobbing gently, over a soft shadow strip) with its chips and the audio badge, then the
// title and the author. The cover fills the cell above the 62 pixels of text.
class LibraryBookCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTextHeight = 62;
  LibraryBookCard(const LuxColors& colors, const Json& story, int index, std::vector<LibraryOverlay> overlays,
                  bool audioRight = false, QWidget* parent = nullptr);
  QString title() const { return title_; }
  QRectF coverRect() const;
  const std::vector<LibraryOverlay>& overlays() const { return overlays_; }
  AudioBadge* audioBadge() const { return badge_; }
  bool audioRight() const { return audioRight_; }
  QWidget* author() const { return author_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  LuxColors c_;
  QString title_;
  std::vector<LibraryOverlay> overlays_;
  bool audioRight_;
  LuxLevitate* cover_;
  AudioBadge* badge_;
  QWidget* author_;
};

// A loading cell: a cover block and two bars.
class LibrarySkeletonCell : public QWidget {
  Q_OBJECT
 public:
  explicit LibrarySkeletonCell(const LuxColors& colors, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  LuxColors c_;
  QWidget* cover_ = nullptr;
  int coverHeight_ = -1;
  QWidget* bar1_;
  QWidget* bar2_;
};
