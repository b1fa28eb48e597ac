#pragma once
// The studio's round badge: a disc of the studio gradient with a white icon in its middle.
#include <QString>
#include <QWidget>

class StudioGradientBadge : public QWidget {
 public:
  // A `size` × `size` disc; the icon is `iconShare` of the size across.
  StudioGradientBadge(const QString& icon, int size, double iconShare, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  double iconSize_;
};
