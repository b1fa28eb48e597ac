#pragma once
// The member's reading rhythm on the profile page: the daily goal card, the week chart, the
// achievements row, and the bottom sheet that changes the daily goal. Every figure comes from the
// profile summary; nothing is kept here beyond the chart's selected column.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/press_pick.h"

class QLabel;
class QLineEdit;
class LuxGradientButton;
class LuxGhostButton;

namespace reading {

struct Day {
  int weekday = 0;  // 0..6, Sunday first
  qint64 minutes = 0;
  bool today = false;
  bool read = false;
};

struct Achievement {
  QString title;
  QString emoji;
  bool unlocked = false;
  qint64 have = 0;
  qint64 need = 0;
  double progress = 0;
  QString unit;
};

// The summary's figures; a missing summary gives zeros and empty lists.
struct Figures {
  qint64 todayMinutes = 0;
  qint64 booksRead = 0;
  qint64 avgMinutes = 0;
  qint64 totalMinutes = 0;
  QList<Day> week;
  QList<Achievement> achievements;
};

Figures figuresOf(const std::optional<Json>& summary);
// The day's short name by weekday modulo 7; a value that is not a whole number is Sunday.
QString weekdayName(const Json& weekday);
// "৫৯ মি." below an hour, else "২ ঘ. ০ মি.".
QString weekTotalText(qint64 total);
// Today's share of the goal, 0..1; 0 when the goal is below 1.
double goalProgress(qint64 todayMinutes, int goal);
QString goalHeadline(qint64 todayMinutes, int goal);
// The two ends of medallion palette i (taken modulo 5).
std::pair<QColor, QColor> medalPalette(int i);
// The goal in words: "৪৫ মিনিট", "১ ঘণ্টা", "১ ঘণ্টা ৩০ মিনিট".
QString human(int minutes);

}  // namespace reading

// The row of day cells at the foot of the goal card.
class GoalWeekCells : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr double kCell = 34;
  GoalWeekCells(const LuxColors& colors, QList<reading::Day> days, QWidget* parent = nullptr);
  QRectF cellBox(int i) const;
  QString labelOf(int i) const;
  QString markOf(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QList<reading::Day> days_;
};

// The daily goal card: the ring of today's minutes, the headline, three figures and the week's
// cells. A tap anywhere runs onTap.
class GoalCard : public LuxGlass {
  Q_OBJECT
 public:
  GoalCard(const LuxColors& colors, const reading::Figures& figures, int goal, std::function<void()> onTap,
           QWidget* parent = nullptr);
  LuxRing* ring() const { return ring_; }
  QString headline() const;
  QString ringText() const;
  QString goalText() const;
  // The value of the metric row with the label, "" when there is none.
  QString metricValue(const QString& label) const;
  QColor metricDot(const QString& label) const;
  GoalWeekCells* cells() const { return cells_; }

 private:
  static QWidget* body(const LuxColors& colors, const reading::Figures& f, int goal);
  LuxRing* ring_ = nullptr;
  GoalWeekCells* cells_ = nullptr;
};

// The chart of the week: a column per day with its bubble, its growing bar and its label.
class WeekBars : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr double kHeight = 130;
  static constexpr double kBarWidth = 22;
  static constexpr qint64 kFadeMs = 200;
  WeekBars(const LuxColors& colors, QList<reading::Day> days, int selected, std::function<void(int)> onSelect,
           QWidget* parent = nullptr);
  int todayIndex() const { return today_; }
  int selected() const { return selected_; }
  // The column whose bubble is meant to show, −1 for none.
  int bubbleTarget() const;
  double bubbleOpacity(int i) const;
  // The drawn fraction of the bar space, never below 0.04.
  double barFraction(int i) const;
  double targetFraction(int i) const;
  QRectF columnBox(int i) const;
  QRectF barBox(int i) const;
  QString labelOf(int i) const;
  QSize sizeHint() const override { return {300, int(kHeight)}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void select(int i);
  double grownFraction(int i) const;
  LuxColors colors_;
  QList<reading::Day> days_;
  qint64 max_ = 0;
  int today_ = -1;
  int selected_ = -1;
  int fadeFrom_ = -1;
  bool faded_ = false;
  std::function<void(int)> onSelect_;
  AnimDriver* grow_;
  AnimDriver* fade_;
  PressPick pick_;
};

// The week card: the total and days read above the chart.
class WeekChart : public LuxGlass {
  Q_OBJECT
 public:
  WeekChart(const LuxColors& colors, const reading::Figures& figures, int selected,
            std::function<void(int)> onSelect, QWidget* parent = nullptr);
  QString totalText() const;
  QString daysText() const;
  QColor daysColour() const;
  WeekBars* bars() const { return bars_; }
  // The "no figures yet" line, or nullptr when there are days.
  QLabel* emptyLine() const { return empty_; }

 private:
  WeekBars* bars_ = nullptr;
  QLabel* empty_ = nullptr;
};

// The medallion of an achievement: its emoji on a gradient (earned) or a faint square (locked).
class AchievementMedal : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kSize = 56;
  AchievementMedal(const LuxColors& colors, const reading::Achievement& a, int index,
                   QWidget* parent = nullptr);
  bool earned() const { return earned_; }
  QSize sizeHint() const override { return {int(kSize), int(kSize)}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QString emoji_;
  bool earned_;
  int index_;
};

// The achievements row: 124-pixel cards in a horizontal list 158 high.
class AchievementsRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCardWidth = 124;
  static constexpr int kHeight = 158;
  AchievementsRow(const LuxColors& colors, const QList<reading::Achievement>& list,
                  QWidget* parent = nullptr);
  const QList<LuxGlass*>& cards() const { return cards_; }
  // The status line of card i: "অর্জিত ✓" or "আর n unit".
  QString statusOf(int i) const;
  LuxProgressBar* barOf(int i) const;

 private:
  QList<LuxGlass*> cards_;
};

// A preset tile of the goal sheet.
class GoalOption : public LuxInk {
  Q_OBJECT
 public:
  GoalOption(const LuxColors& colors, int minutes, bool selected, std::function<void()> onTap,
             QWidget* parent = nullptr);
  int minutes() const { return minutes_; }
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  QString caption() const;
  QSize sizeHint() const override { return {70, 74}; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  int minutes_;
  bool selected_;
  LuxShownTween* blend_;
};

// The custom entry's box: tinted and outlined while open.
class GoalCustomBox : public LuxInk {
  Q_OBJECT
 public:
  GoalCustomBox(const LuxColors& colors, QWidget* parent = nullptr);
  void setOpen(bool on);
  bool isOpen() const { return open_; }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool open_ = false;
  LuxShownTween* blend_;
};

// The sheet that sets the daily goal; it closes with the chosen minutes, or with nothing.
class GoalSheet : public QWidget {
  Q_OBJECT
 public:
  static inline const QList<int> kPresets{15, 30, 45, 60};
  static inline const QList<int> kQuick{90, 120, 180, 300};
  GoalSheet(const LuxColors& colors, int goal, QWidget* parent = nullptr);
  static QString human(int minutes) { return reading::human(minutes); }
  // Whole minutes from Bengali, ASCII or mixed digits; none for anything else.
  static std::optional<int> parse(const QString& text);
  // Checks the entry and closes with it; an entry out of range keeps the sheet open with the error.
  void save();
  int sel() const { return sel_; }
  bool custom() const { return custom_; }
  std::optional<QString> error() const { return error_; }
  QString helpText() const;
  QLineEdit* field() const { return field_; }
  const QList<GoalOption*>& options() const { return options_; }
  const QList<LuxChip*>& chips() const { return chips_; }
  GoalCustomBox* customBox() const { return box_; }
  LuxGhostButton* cancelButton() const { return cancel_; }
  LuxGradientButton* saveButton() const { return save_; }
  // As tall as its content; the overlay bounds it, and the column scrolls past that.
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  GoalOption* option(const LuxColors& colors, int minutes);
  void setCustom(bool on);
  void refresh();
  LuxColors colors_;
  int sel_;
  bool custom_;
  std::optional<QString> error_;
  QList<GoalOption*> options_;
  QList<LuxChip*> chips_;
  GoalCustomBox* box_ = nullptr;
  QWidget* customBody_ = nullptr;
  QWidget* page_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* help_ = nullptr;
  LuxGhostButton* cancel_ = nullptr;
  LuxGradientButton* save_ = nullptr;
};

// The goal, week and achievements sections of the member view with the state they share: the
// summary, the daily goal and the selected day of the chart. A new goal from the sheet is stored,
// shown and reported through onGoal.
class ReadingSections : public QWidget {
  Q_OBJECT
 public:
  ReadingSections(std::optional<Json> summary, int goal, QWidget* parent = nullptr);
  void setSummary(std::optional<Json> summary);
  void setGoal(int goal);
  int goal() const { return goal_; }
  int selectedDay() const { return selectedDay_; }
  void onGoal(std::function<void(int)> fn) { onGoal_ = std::move(fn); }
  // Opens the goal sheet and applies its result while this is still shown.
  QCoro::Task<> changeGoal();
  GoalCard* goalCard() const { return goalCard_; }
  WeekChart* weekChart() const { return weekChart_; }
  AchievementsRow* achievementsRow() const { return achievementsRow_; }

 private:
  void rebuild();
  std::optional<Json> summary_;
  int goal_;
  InFlight goalChange_;
  int selectedDay_ = -1;
  std::function<void(int)> onGoal_;
  QPointer<GoalCard> goalCard_;
  QPointer<WeekChart> weekChart_;
  QPointer<AchievementsRow> achievementsRow_;
  QWidget* content_ = nullptr;
};
