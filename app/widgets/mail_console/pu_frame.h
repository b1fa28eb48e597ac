#pragma once
// The frames of the e-mail console: the tabbed console page, the plain sub-page with its bottom
// bar. Both paint in the palette of the current mode and follow its changes at once.
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "core/ui/back_following.h"
#include "core/ui/page.h"
#include "pu_widgets.h"
#include "widgets/console/console_tabs.h"
#include "core/ui/press_pick.h"

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;

struct PuTab {
  QString label;
  QString icon;
};

class PuTabBar;

class PuScaffold : public BackFollowing<Page> {
  Q_OBJECT
 public:
  PuScaffold(const QString& title, const QString& subtitle, ConsoleTabController* tabs,
             const QList<PuTab>& tabList, const QList<QWidget*>& views, const QList<QWidget*>& actions = {},
             QWidget* parent = nullptr);

  bool showsBack() const;
  PuTabBar* tabBar() const { return tabBar_; }
  ConsoleTabController* tabs() const { return tabs_; }
  QWidget* currentView() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void syncBack() override;

 private:
  class Band;

  QPointer<ConsoleTabController> tabs_;
  Band* band_;
  QWidget* back_;
  QWidget* backGap_;
  PuTabBar* tabBar_;
  QStackedWidget* stack_;
};

// The scrollable, left-aligned tab bar of the console page.
class PuTabBar : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  PuTabBar(const QList<PuTab>& tabs, ConsoleTabController* controller, QWidget* parent = nullptr);
  // A tab's box in the bar's coordinates. Invokable, as are the tab count and texts, so that a tool
  // driving the program can find the painted tabs.
  Q_INVOKABLE QRectF tabRect(int i) const;
  Q_INVOKABLE QString tabText(int i) const { return tabs_.value(i).label; }
  Q_INVOKABLE int count() const { return int(tabs_.size()); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int tabAt(QPointF pos) const;

  QList<PuTab> tabs_;
  QPointer<ConsoleTabController> controller_;
  PressPick pick_;  // the tab under the press: only its own release selects it
};

class PuBottomBar : public PaintedWidget {
  Q_OBJECT
 public:
  explicit PuBottomBar(const QList<QWidget*>& children, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class PuPage : public BackFollowing<Page> {
  Q_OBJECT
 public:
  PuPage(const QString& title, const QString& subtitle, QWidget* body, const QList<QWidget*>& actions = {},
         PuBottomBar* bottomBar = nullptr, QWidget* parent = nullptr);

  bool showsBack() const;
  QWidget* body() const { return body_; }
  PuBottomBar* bottomBar() const { return bottom_; }
  // A page that loads names itself once it knows what it shows.
  void setTitle(const QString& title, const QString& subtitle = {});
  void setActions(const QList<QWidget*>& actions);

 protected:
  void paintEvent(QPaintEvent*) override;
  void syncBack() override;

 private:
  class Bar;

  QWidget* back_;
  QWidget* body_;
  PuBottomBar* bottom_;
  QWidget* titleBlock_ = nullptr;
  QWidget* actions_ = nullptr;
  QHBoxLayout* barRow_ = nullptr;
};
