#pragma once
// The feed's two bars under its search: the three-part tab bar and the line of who is writing a
// review right now.
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/ui/press_pick.h"
#include "widgets/lux/lux_ui.h"

class LuxShownTween;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// The three-part tab bar: a highlight one third wide slides to the chosen part.
class FeedSegment : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 46;
  static constexpr qint64 kSlideMs = 380;
  FeedSegment(const LuxColors& colors, const QString& tab, std::function<void(const QString&)> onTap,
              QWidget* parent = nullptr);
  // The position of a tab key; an unknown key counts as the first.
  static int indexOf(const QString& tab);
  void setTab(const QString& tab);
  int selected() const { return selected_; }
  // Where the highlight is drawn right now, as a part index (fractional while sliding).
  double highlightAt() const;
  QRect partRect(int index) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The part under pos, or -1 off the switch.
  int partAt(QPointF pos) const;

  LuxColors colors_;
  int selected_;
  std::function<void(const QString&)> onTap_;
  LuxShownTween* slide_;
  PressPick pick_;
};

// The typing bar: nothing while nobody writes; else the dots in a pill and one line. Its height
// follows the content over 350 ms from the top edge.
class FeedTypingBar : public QWidget {
 public:
  static constexpr qint64 kResizeMs = 350;
  static constexpr int kFull = 44;
  explicit FeedTypingBar(const LuxColors& colors);
  void setText(const QString& text);
  QString text() const;
  QSize sizeHint() const override { return QSize(320, height()); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  LuxColors colors_;
  QWidget* row_ = nullptr;
  LuxShownTween* grow_;
};
