#pragma once
// The verification centre's summaries: the verify/dashboard switch, the pending hero, the five
// status tiles and the dashboard of sold counts (cards, month chart, year list). They read the
// centre's counts and report taps; none of them talks to the service.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/json.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

class AnimDriver;
class QLabel;
class LuxCountUp;

namespace purchase_check {

// A month label of a "YYYY-MM" text: short or full name, with the year on request; a text shorter
// than seven characters is returned as it is.
QString _monthName(const QString& ym, bool full = false, bool year = false);

struct TrendLine {
  enum class Kind { none, rise, fall };
  QString text;
  Kind kind = Kind::none;
};
// The comparison of a sold count with the one before it.
TrendLine _trend(qint64 current, qint64 previous, const QString& label);
QColor trendColour(const LuxColors& c, TrendLine::Kind kind);

// Two segments, "verify" and "dash"; the selected one on the accent gradient.
class ViewSwitch : public QWidget {
  Q_OBJECT
 public:
  // `shownBefore` differing from `view` (the switch made anew for the other view): the fill moves
  // over to the chosen segment in 240 ms.
  ViewSwitch(const LuxColors& c, const QString& view, qint64 pending,
             std::function<void(const QString&)> onPick, const QString& shownBefore = {},
             QWidget* parent = nullptr);
  QString label(int index) const;
  QRect segmentRect(int index) const;
  QSize sizeHint() const override { return {360, 48}; }
  // How far the fill has moved to the chosen segment (1 when it stands still).
  double blend() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  LuxColors c_;
  QString view_;
  QString before_;
  QStringList labels_;
  std::function<void(const QString&)> onPick_;
  AnimDriver* change_ = nullptr;
  PressPick pick_;
};

// The pending hero: count, amount line and the new-in-24-hours circle; a tap anywhere.
class PendingHero : public LuxInk {
  Q_OBJECT
 public:
  PendingHero(const LuxColors& c, std::function<void()> onTap, QWidget* parent = nullptr);
  void setCounts(qint64 pending, qint64 amount, qint64 fresh);
  LuxCountUp* count() const { return count_; }
  QString amountLine() const;
  QString freshText() const;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  LuxCountUp* count_;
  QLabel* line_;
  QLabel* fresh_;
};

// The five status tiles; a tile is selected when its filter is on and exact mode is off.
class StatGrid : public QWidget {
  Q_OBJECT
 public:
  StatGrid(const LuxColors& c, std::function<void(const QString&)> onPick, QWidget* parent = nullptr);
  void setState(const Json& stats, const QString& filter, bool exact);
  // The key of the selected tile, or "".
  QString selectedKey() const;
  QList<QWidget*> tiles() const { return tiles_; }
  // How far a tile's look has gone toward its selection (1 when it stands still; 220 ms a change).
  double blend(int index) const;

 private:
  LuxColors c_;
  QList<QWidget*> tiles_;
};

// The dashboard's cards for a `dash` object, in page order; a notice alone when it is empty.
// `selMonth` is the centre's selected bar (−1 or out of range: the last); a tap reports the index.
QList<QWidget*> _dashboard(const LuxColors& c, const Json& dash, int selMonth,
                           std::function<void(int)> onSelect);
// The month index shown for a selection over a number of months.
int shownMonth(int selMonth, int count);

}  // namespace purchase_check
