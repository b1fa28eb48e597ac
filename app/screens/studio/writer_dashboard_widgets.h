#pragma once
// The writer dashboard's own pieces: the painted panel every card of the page
// is drawn on, the counting figure, the filter pill and the avatar with its initial.
#include <QLabel>
#include <QLinearGradient>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/lux/lux_motion.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class AnimDriver;

struct DashPanelLook {
  QColor fill;                                   // used when there is no gradient
  std::optional<QLinearGradient> gradient = {};  // object-mode stops over the box
  QColor border = Qt::transparent;
  double borderWidth = 1;
  double radius = 20;
  std::optional<QColor> glow = {};  // a soft halo under the box
};

// A rounded box drawn from its look, with its content laid out inside; a tap runs the action.
class DashPanel : public TapWidget {
  Q_OBJECT
 public:
  explicit DashPanel(DashPanelLook look, std::function<void()> onTap = {}, QWidget* parent = nullptr);
  const DashPanelLook& look() const { return look_; }
  bool taps() const { return hasTap(); }
  // The box inside the glow margin.
  QRectF box() const;
  using TapWidget::tap;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DashPanelLook look_;
};

// A figure counting up from 0 to its value over 1100 ms (ease-out cubic), grouped in Bengali digits:
// the kit's count-up with the page's timing.
LuxCountUp* dashFigure(qint64 value, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

// A filter pill: the label and its number; chosen, it is filled with its gradient and glows, else
// outlined. A change of choice blends over 200 ms.
class DashPill : public TapWidget {
  Q_OBJECT
 public:
  // `wasSelected`: whether the pill was the chosen one before this build; the look blends from there
  // (the pill that loses the choice fades out as the new one fades in; an unchanged one stands still).
  DashPill(const LuxColors& colors, const QString& label, qint64 count, bool selected,
           std::optional<QColor> accent, std::function<void()> onTap, QWidget* parent = nullptr,
           std::optional<bool> wasSelected = std::nullopt);
  bool isSelected() const { return selected_; }
  // How far the chosen look is shown, 0 to 1.
  double chosenAmount() const;
  QString text() const { return text_; }
  // The outline of an unchosen pill.
  QColor outline() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLinearGradient fillGradient(const QRectF& box) const;
  LuxColors colors_;
  QString text_;
  bool selected_;
  bool was_;
  std::optional<QColor> accent_;
  AnimDriver* blend_;
};

// The writer's picture over the initial of the name, for the spinning ring to clip round.
class DashAvatar : public QWidget {
  Q_OBJECT
 public:
  DashAvatar(const LuxColors& colors, const QString& name, const QString& pictureUrl,
             QWidget* parent = nullptr);
  QWidget* initial() const { return initial_; }
  QWidget* picture() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* initial_;
  QWidget* picture_;
};

// A child rising gently by `lift` pixels and sinking back every 4 seconds, moved inside its own
// room (no graphics effect, so it lands in place inside cards that paint through effects).
class DashFloat : public QWidget {
  Q_OBJECT
 public:
  DashFloat(QWidget* child, double lift = 5, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // How far the child stands above its rest now.
  double rise() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  QWidget* child_;
  double lift_;
  AnimDriver* rise_;
};
