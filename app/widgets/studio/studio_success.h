#pragma once
// The studio's success dialog: a filling ring with a springing icon, the badge chip, title and body
// fading in, a step timeline, confetti, and one button that alone closes it.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_ui.h"

class LuxRing;
class LuxGradientButton;
namespace studio {
class MotionEffect;
}

// A piece of the dialog's body text with its own weight and colour (base style when not given).
struct StudioSpan {
  StudioSpan(QString t, int w = 0, std::optional<QColor> c = std::nullopt)
      : text(std::move(t)), weight(w), color(std::move(c)) {}
  QString text;
  int weight = 0;  // 0: the base weight
  std::optional<QColor> color;
};

// One confetti piece at a moment: its box relative to the point it flies from, its turn about its
// centre (radians), its opacity and colour.
struct StudioConfettiPiece {
  QRectF rect;
  double angle = 0;
  double opacity = 1;
  QColor color;
};
// The 16 pieces at b (0..1 of their flight); none at 0 and 1.
QList<StudioConfettiPiece> studioConfetti(double b, const LuxColors& colors);

// The entrance, by the timeline's value t (0..1 over 2.2 s).
namespace studio {
double successIconScale(double t);
double successContentShown(double t);
double successConfettiFlight(double t);
}  // namespace studio

// The step timeline: a circle per step (done, current, later) joined by short bars.
class StudioSuccessSteps : public QWidget {
  Q_OBJECT
 public:
  enum class Step { done, current, later };
  StudioSuccessSteps(const LuxColors& colors, QStringList steps, int current, QWidget* parent = nullptr);
  Step stepOf(int i) const;
  QRectF circleRect(int i) const;
  // The bar after step i (between it and the next), and its colour.
  QRectF barRect(int i) const;
  QColor barColour(int i) const;
  QSize sizeHint() const override { return {300, 52}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  QStringList steps_;
  int current_;
};

class StudioSuccess : public PaintedWidget {
  Q_OBJECT
 public:
  StudioSuccess(QString badge, QString title, QList<StudioSpan> body, QStringList steps, int current,
                QString button, QString icon, QWidget* parent = nullptr);
  StudioSuccessSteps* steps() const { return steps_; }
  LuxGradientButton* button() const { return button_; }
  QWidget* content() const { return content_; }
  QWidget* iconDisc() const { return iconDisc_; }
  // The timeline's value now.
  double progress() const;
  QList<StudioConfettiPiece> confettiNow() const;
  // Where the confetti flies from, in this widget's coordinates.
  QPointF confettiOrigin() const;
  // How far the content has faded in (0..1).
  double contentShown() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void frame();
  LuxColors colors_;
  AnimDriver* timeline_;
  QWidget* iconDisc_;
  QWidget* content_;
  StudioSuccessSteps* steps_;
  LuxGradientButton* button_;
  QWidget* confetti_;
  studio::MotionEffect* iconFx_;
  QWidget* veil_;
};

// Opens the success dialog over a dark barrier that a tap does not close; completes when its button
// has closed it.
QCoro::Task<> showStudioSuccess(const QWidget* context, QString badge, QList<StudioSpan> body,
                                QStringList steps, int current, QString title,
                                QString button = QStringLiteral("ঠিক আছে"),
                                QString icon = QStringLiteral("check"));
