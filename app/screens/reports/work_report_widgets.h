#pragma once
// The work report page's own controls: its tab strip, the period chips, the range arrows and the
// bottom bar's buttons that turn into a spinner while their work runs.
#include <QAbstractButton>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>

class QHBoxLayout;
class BackArrowButton;

#include "core/ui/flat_icon_button.h"
#include "theme/app_theme.h"
#include "core/ui/press_pick.h"

class BusyArc;

// Two or more tabs with a gold line under the current one; the line follows a swipe.
class WorkReportTabBar : public QWidget {
  Q_OBJECT
 public:
  WorkReportTabBar(QStringList labels, const AppColors& c, QWidget* parent = nullptr);
  void setPosition(double position);
  double position() const { return position_; }
  QRect tabRect(int index) const;
  const QStringList& labels() const { return labels_; }
  QSize sizeHint() const override { return {360, 46}; }

 signals:
  void tapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QStringList labels_;
  AppColors colors_;
  double position_ = 0;
  PressPick pick_;
};

// A choice chip: gold text on a gold tint when selected, muted with a thin outline otherwise.
class WorkReportPeriodChip : public QAbstractButton {
  Q_OBJECT
 public:
  WorkReportPeriodChip(const QString& text, bool selected, const AppColors& c, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_;
  AppColors colors_;
};

// The period chips in a row (each named "periodChip_<key>"), the current one selected; a tap reports
// its key.
class WorkReportPeriodChipRow : public QWidget {
  Q_OBJECT
 public:
  struct Period {
    const char* key;
    const char* name;  // UTF-8
  };
  WorkReportPeriodChipRow(QList<Period> periods, const QString& current, const AppColors& c,
                          const QMargins& margins, std::function<void(const QString& key)> onPick,
                          QWidget* parent = nullptr);
  void setCurrent(const QString& key);
  WorkReportPeriodChip* chip(const QString& key) const;

 private:
  QList<Period> periods_;
  QList<WorkReportPeriodChip*> chips_;
};

// An icon button of the bars (arrows, refresh); drawn at 40 % while disabled.
class WorkReportIconButton : public FlatIconButton {
  Q_OBJECT
 public:
  WorkReportIconButton(const QString& icon, const AppColors& c, QWidget* parent = nullptr);
};

// A wide button, filled gold or outlined, with an icon; while busy it shows a small spinner in
// place of the icon, its busy text, and takes no taps.
class WorkReportBusyButton : public QAbstractButton {
  Q_OBJECT
 public:
  WorkReportBusyButton(const QString& text, const QString& busyText, const QString& icon, bool filled,
                       const AppColors& c, QWidget* parent = nullptr);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  QString shownText() const { return busy_ ? busyText_ : text(); }
  bool isFilled() const { return filled_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QRectF contentBox() const;
  QString busyText_;
  QString icon_;
  bool filled_;
  bool busy_ = false;
  AppColors colors_;
  BusyArc* arc_;
};

// The report pages' app bar: the back arrow ("backButton", a tap asks the page's navigator to go
// back) and the title ("pageTitle"); the page adds its own buttons after them.
struct WorkReportBar {
  QHBoxLayout* row = nullptr;
  BackArrowButton* back = nullptr;
};
WorkReportBar workReportBar(QWidget* page, const AppColors& c, const QString& title);
// The bar's refresh button ("refreshButton"); a tap runs onTap while `context` lives.
WorkReportIconButton* workReportRefresh(const AppColors& c, QObject* context, std::function<void()> onTap);

// The report pages' whole-body states: the gold spinner of a first load ("loadingSpinner") and the
// centred failure text with its outlined retry button ("errorBox", "errorText", "retryButton").
QWidget* workReportLoadingBox(const AppColors& c);
QWidget* workReportErrorBox(const AppColors& c, const QString& message, std::function<void()> onRetry);
