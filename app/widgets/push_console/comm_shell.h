#pragma once
// The push console's frame: the drifting gold aura, a header with the back button (only above
// another page), the turning crest, the gold title over a pulsing dot and the subtitle, the
// actions, and a pill tab bar over the tab views. Everything follows the look as it changes.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "core/ui/back_following.h"
#include "core/ui/painted_widget.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/gold_tap.h"
#include "core/ui/press_pick.h"

class Navigator;
class QStackedWidget;
class CommText;

namespace crm_lux {
class LuxBackdrop;
class LuxGoldText;
class LuxPulse;
}  // namespace crm_lux

struct CommTab {
  QString label;
  QString icon;
  // When valid, a small pulsing dot of this colour stands in the icon's place.
  QColor pulse = QColor();
};

// The crest: a ring of gold turning once every 9 s while shown, a panel disc over it with the
// icon, which stays still.
class CommCrest : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 44;
  static constexpr qint64 kTurnMs = 9000;
  explicit CommCrest(const QString& icon, QWidget* parent = nullptr);
  // The turn 0..1 (still while hidden).
  double progress() const;
  int paints() const { return paints_; }
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QString icon_;
  int paints_ = 0;
  QImage ring_;
  QImage face_;
  bool ringDark_ = false;
};

// The tab strip: a rounded pill holding a row of tabs (scrolled sideways when they do not fit);
// the selected tab sits on the kit's gold gradient.
class CommTabBar : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 46;
  CommTabBar(ConsoleTabController* controller, QList<CommTab> tabs, QWidget* parent = nullptr);
  ~CommTabBar() override;
  // A tab's box in the bar's coordinates (scrolling included). Invokable, as are the tab count and
  // texts, so that a tool driving the program can find the painted tabs.
  Q_INVOKABLE QRectF tabRect(int index) const;
  Q_INVOKABLE QString tabText(int index) const { return tabs_.value(index).label; }
  // Where a tab's icon (or its dot) sits, in the bar's coordinates.
  QRectF iconRect(int index) const;
  // The dot of a tab that has one (it lies over the bar, in the bar's parent), else null.
  crm_lux::LuxPulse* pulse(int index) const;
  Q_INVOKABLE int count() const { return int(tabs_.size()); }
  double scrollOffset() const { return offset_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {120, kHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  double tabWidth(int index) const;
  double rowWidth() const;
  int tabAt(QPointF pos) const;
  void setOffset(double offset);
  void reveal(int index);
  // The dots live beside the bar, not in it: the bar is drawn from a kept picture, which a child
  // that animates would spoil on every frame.
  void syncPulses();

  QPointer<ConsoleTabController> controller_;
  QList<CommTab> tabs_;
  QList<QPointer<crm_lux::LuxPulse>> pulses_;
  mutable QList<double> widths_;
  double offset_ = 0;
  PressPick pick_;  // the tab under the press: only its own release selects it
};

class CommShell : public BackFollowing<PaintedWidget> {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 1040;

  CommShell(const QString& title, const QString& subtitle, const QString& icon, ConsoleTabController* tabs,
            const QList<CommTab>& tabList, const QList<QWidget*>& views, const QList<QWidget*>& actions,
            const QColor& pulse, QWidget* parent = nullptr);

  // Null when the shell was made without a crest icon.
  CommCrest* crest() const { return crest_; }
  // A band under the header, above the tab bar (a console's period bar).
  void setBand(QWidget* band);
  void setTitleSize(double size);
  CommTabBar* tabBar() const { return tabBar_; }
  QStackedWidget* views() const { return stack_; }
  crm_lux::LuxGoldText* titleText() const { return title_; }
  CommText* subtitleText() const { return subtitle_; }
  crm_lux::LuxBackdrop* backdrop() const { return backdrop_; }
  QWidget* column() const;
  // Whether the back button shows: the shell's page sits above another in its navigator.
  bool showsBack() const;
  QWidget* backButton() const { return back_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void syncBack() override;

 private:
  class Column;

  QPointer<ConsoleTabController> tabs_;
  crm_lux::LuxBackdrop* backdrop_;
  Column* column_;
  QWidget* back_;
  QWidget* backGap_;
  class QVBoxLayout* col_;
  QPointer<QWidget> band_;
  CommCrest* crest_ = nullptr;
  crm_lux::LuxGoldText* title_;
  CommText* subtitle_;
  CommTabBar* tabBar_;
  QStackedWidget* stack_;
};
