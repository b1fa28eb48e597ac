#pragma once
// The profile's shared widgets: a follower's round face and the writer's live followers card.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/paint_fx.h"
#include "core/ui/painted_widget.h"
#include "widgets/lux/lux_ui.h"

class NetImage;
class FollowersGlowUnderlay;

// A follower's face: the picture (decoded at three times the face size) or, while it loads, when it
// fails and without one, the name's first letter on one of five gradients; ringed in `ring`.
class FollowerAvatar : public QWidget {
  Q_OBJECT
 public:
  FollowerAvatar(const QString& name, const QString& pictureUrl, double size, const QColor& ring,
                 QWidget* parent = nullptr);
  // The gradient (0..4) a name is drawn on: its first code point modulo 5, 0 when empty.
  static int gradientIndex(const QString& name);
  // The two ends of gradient i.
  static std::pair<QColor, QColor> gradient(int i);
  NetImage* face() const { return face_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  double size_;
  QColor ring_;
  NetImage* face_;
};

// The writer's followers card: the count, up to four faces bobbing in a wave, a status line and a
// pill to the whole list, on a slowly turning gradient rim. The faces are asked for once, when the
// card is first shown; the 6-second loop runs only while it is shown.
class FollowersLiveCard : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 6000;
  static constexpr double kFaceStep = 26;
  static constexpr double kFaceSize = 38;
  // The loop repaints nothing by itself: the rim on every few degrees of its turn, the glow on
  // each of its few levels.
  static constexpr double kRimStepDeg = 3;
  static constexpr int kGlowLevels = 8;

  FollowersLiveCard(const LuxColors& colors, qint64 count, std::function<void()> onTap,
                    QWidget* parent = nullptr);
  ~FollowersLiveCard() override;
  // A new count keeps the faces already loaded.
  void setCount(qint64 count);
  qint64 count() const { return count_; }
  const QList<Json>& faces() const { return faces_; }
  const QList<FollowerAvatar*>& avatars() const { return avatars_; }
  QString statusText() const;
  // The count in Bengali digits.
  QString countText() const;
  bool facesRequested() const { return requested_; }
  // The followers request has been answered (or has failed).
  bool facesSettled() const { return settled_; }
  // The loop's value t (0..1).
  double t() const;
  // The loop value the rim on screen was painted at, and the glow's level now.
  double rimT() const { return rimT_; }
  int glowLevel() const { return glowLevel_; }
  // Where the referral disc sits while there are no faces.
  QRectF referralDisc() const;
  QRectF pillBox() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void themeChanged() override {}

 private:
  QCoro::Task<> loadFaces();
  void setFaces(QList<Json> faces);
  void placeFaces();
  void onTick();
  // Keeps the glow under the card in its parent: created, moved, shown and hidden with it.
  void syncGlow(bool restack);
  QRectF innerBox() const;
  QRectF rowBox() const;
  double facesWidth() const;

  LuxColors colors_;
  qint64 count_;
  std::function<void()> onTap_;
  QList<Json> faces_;
  QList<FollowerAvatar*> avatars_;
  bool requested_ = false;
  bool settled_ = false;
  bool pressed_ = false;
  AnimDriver* loop_;
  QPointer<FollowersGlowUnderlay> glow_;
  BoxShadows shadows_;
  double rimT_ = 0;
  int glowLevel_ = -1;
};
