#pragma once
// Private widgets of the main navigation frame: the narrow layout's bottom bar and the pieces
// both layouts share (the animated selection and the glyph tile of a rail entry).
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_ui.h"
#include "work_items.h"
#include "core/ui/tap_widget.h"

class AnimDriver;

// Sizes and fixed colours of the frame.
struct MainNavStyle {
  static constexpr int kTabCount = 5;
  static constexpr int kRailWidth = 232;
  static constexpr int kWideColumnMax = 980;
  static constexpr quint32 kGoldFixed = 0xFFD4AF37;
  // Bottom bar.
  static constexpr int kBarHeight = 66;
  static constexpr int kBarSide = 12;
  static constexpr int kBarTop = 8;
  static constexpr int kBarBottom = 12;
  static constexpr double kBarRadius = 24;
  static constexpr int kBarTileHeight = 30;
  static constexpr int kBarTileWide = 50;
  static constexpr int kBarTileNarrow = 40;
  static constexpr double kBarTileRadius = 12;
  static constexpr int kBarGlyph = 23;
  static constexpr int kBarLabelGap = 3;
  static constexpr double kBarLabelSize = 11;
  // Rail.
  static constexpr int kEntryInset = 10;
  static constexpr double kEntryRadius = 10;
  static constexpr int kEntryHeight = 48;
  static constexpr int kTile = 34;
  static constexpr double kTileRadius = 11;
  static constexpr int kRailTabGlyph = 22;
  static constexpr double kWorkGlyph = 19;
  static constexpr double kWorkIcon = 18;
  static constexpr double kEntryLabelSize = 14.5;
  // Motion.
  static constexpr qint64 kTileMs = 320;
  static constexpr qint64 kSurfaceMs = 200;
};

// A value from 0 to 1 that follows its target through a curve; ticks only while the owner shows.
class NavTween : public QObject {
 public:
  NavTween(QWidget* owner, qint64 durationMs, bool on);
  // Moves from the value shown now towards the new target.
  void setOn(bool on);
  bool isOn() const { return to_ > 0.5; }
  // Called on every tick of a move (the owner itself is repainted anyway).
  void onTick(std::function<void()> fn);
  // Linear progress of the running move (1 when still).
  double progress() const;
  // The eased value between the old and the new target.
  double value() const;

 private:
  AnimDriver* driver_;
  double from_;
  double to_;
  bool moving_ = false;
};

// Paints a Material icon through a left-to-right gradient.
void paintGradientIcon(QPainter& p, const QRectF& box, const NavIcon& icon, double size, const QColor& from,
                       const QColor& to);

// The glyph tile of a rail entry (index ≤ 4: a tab, else a work item) at a selection level 0..1.
void paintSideTile(QPainter& p, const QRectF& tile, int index, const NavItem& item, double selectedness,
                   bool selected, const LuxColors& lux);
// The shadows under that tile (painted below the entries, so they may spill over their neighbours).
void paintSideTileShadow(QPainter& p, const QRectF& tile, int index, double selectedness,
                         const LuxColors& lux);

// One item of the bottom bar: the animated tile with the tab's glyph and the label.
class MainNavBarItem : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  MainNavBarItem(int index, const QString& label, bool selected, QWidget* parent = nullptr);
  int index() const { return index_; }
  bool isSelected() const { return tween_->isOn(); }
  void setSelected(bool selected);
  // Current tile width (animates between 40 and 50).
  double tileWidth() const;

 signals:
  void tapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int index_;
  QString label_;
  NavTween* tween_;
};

// The bottom bar of the narrow layout: five items on a rounded bar over the kit's page colour.
class MainNavBottomBar : public PaintedWidget {
  Q_OBJECT
 public:
  MainNavBottomBar(const std::vector<QString>& labels, int shownIndex, QWidget* parent = nullptr);
  void setShownIndex(int index);
  int shownIndex() const { return shown_; }
  MainNavBarItem* item(int i) const;
  QRect barRect() const;
  QSize sizeHint() const override;

 signals:
  void tabSelected(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  std::vector<MainNavBarItem*> items_;
  int shown_;
};
