#pragma once
// How the platform reaches a reader, as a small animated diagram: the reader CRM, then a push
// notification, then an e-mail, joined by links along which coloured dots travel. The console that
// shows it marks its own stage; the other stages open when they are given an action.
#include <QColor>
#include <QList>
#include <functional>

#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "widgets/gold/gold_tap.h"

namespace crm_lux {
class LuxPanel;
class LuxTween;
}  // namespace crm_lux

class CommChain;
class CommText;

// One frame of a link: the track, three dots and the arrow head, on a canvas W wide and 50 high.
struct CommFlowPainter {
  struct Dot {
    double t = 0;
    QPointF centre;
    QColor color;  // with its opacity as alpha
  };
  double progress = 0;
  QColor left;
  QColor right;
  QColor track;

  static constexpr double kTrackY = 22;
  static constexpr double kDotRadius = 2.6;
  QList<Dot> dots(double width) const;
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const CommFlowPainter& old) const { return old.progress != progress; }
};

// A stage of the chain: a circle with the icon, the name and a second line.
class CommChainNode : public crm_lux::LuxTapWidget {
  Q_OBJECT
 public:
  static constexpr double kGlowRoom = 8;
  CommChainNode(int index, bool current, std::function<void()> action, QWidget* parent = nullptr);

  int index() const { return index_; }
  bool isCurrent() const { return current_; }
  // Whether a tap does something (never on the current stage).
  bool isActive() const { return hasTap(); }
  QString name() const;
  // "আপনি এখানে", the second line with " · খুলুন ›", or the second line alone.
  QString secondLine() const;
  QColor color() const;
  // The circle's diameter this frame (50 current, 42 otherwise, 300 ms between).
  double diameter() const;
  QRectF circleRect() const;
  void setCurrent(bool current, std::function<void()> action);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int index_;
  bool current_;
  std::function<void()> action_;
  crm_lux::LuxTween* size_;
};

// A link between two stages, drawn from the chain's one loop.
class CommChainLink : public PaintedWidget {
  Q_OBJECT
 public:
  // The loop in kept frames, one per step of its 66 ms ticks.
  static constexpr int kSteps = 36;
  CommChainLink(CommChain* chain, int leftIndex, QWidget* parent = nullptr);
  CommFlowPainter painter() const;
  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CommChain* chain_;
  int left_;
  int paints_ = 0;
  // Each step's track, dots and arrow, drawn once per look and pixel ratio: a tick copies one.
  StepFrames frames_{kSteps};
};

class CommChain : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kLoopMs = 2400;
  static constexpr qint64 kFrameMs = 66;
  CommChain(int current, std::function<void()> onCrm = {}, std::function<void()> onPush = {},
            std::function<void()> onMail = {}, const QString& caption = {}, QWidget* parent = nullptr);

  // The stages' colours in the current look, left to right.
  static QColor nodeColor(int index);
  int current() const { return current_; }
  // Marks another stage as current (sizes run over 300 ms, the mark moves at once).
  void setCurrent(int current);
  // The loop's position 0..1 (read without asking for repaints).
  double progress() const;
  CommChainNode* node(int index) const { return nodes_.value(index); }
  CommChainLink* link(int index) const { return links_.value(index); }
  // Null without a caption.
  CommText* caption() const { return caption_; }
  crm_lux::LuxPanel* panel() const { return panel_; }
  AnimDriver* loop();

 protected:
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void placeLinks();

  int current_;
  QList<std::function<void()>> actions_;
  QList<CommChainNode*> nodes_;
  QList<CommChainLink*> links_;
  QList<QWidget*> slots_;
  CommText* caption_ = nullptr;
  crm_lux::LuxPanel* panel_;
};
