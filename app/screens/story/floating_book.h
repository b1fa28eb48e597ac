#pragma once
// The story page's floating cover: the book turned in perspective, swaying and floating up and
// down by 6 pixels once every 7 seconds, with its corner badge and audio badge moving with it.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class LuxLoop;

class FloatingBook : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kW = 176, kH = 260;
  static constexpr qint64 kPeriodMs = 7000;
  static constexpr int kCacheWidth = 520;
  // cover: cover_thumb_url, cover_url and story_title; the badges are laid on the cover.
  FloatingBook(const LuxColors& colors, const Json& cover, QWidget* cornerBadge, QWidget* audioBadge,
               QWidget* parent = nullptr);
  // Turn about the vertical and horizontal axes (radians) and the vertical shift at phase t.
  static double yTurn(double t);
  static double xTurn(double t);
  static double lift(double t);
  LuxLoop* loop() const { return loop_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage face() const;
  QString title_;
  QString url_;
  QImage image_;
  QColor accent_;
  QPointer<QWidget> corner_;
  QPointer<QWidget> audio_;
  LuxLoop* loop_;
  // The face with its badges, painted again only when what it shows changes.
  mutable QImage face_;
  mutable QString faceKey_;
  mutable int facesPainted_ = 0;

 public:
  int facesPainted() const { return facesPainted_; }
};
