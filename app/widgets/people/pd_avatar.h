#pragma once
// The round portrait of a public-domain author: a violet gradient ring around a dark disc showing
// the photo, or, without one or when it does not load, the first character of the name.
#include <QImage>
#include <QWidget>

#include "core/json.h"

class NetImage;

class PdAvatar : public QWidget {
  Q_OBJECT
 public:
  // Of the record only `name` and `profile_picture_url` are read.
  PdAvatar(const Json& record, double size = 46, QWidget* parent = nullptr);
  // The first code point of the trimmed name, or "?".
  static QString initialOf(const Json& record);
  const QString& initial() const { return initial_; }
  NetImage* photo() const { return photo_; }
  // Shows a picture picked on this device in place of the photo or the initial, inside a ring 2.5
  // wide (a null image goes back to what the record shows).
  void setPicked(const QImage& picked);
  bool showsPicked() const { return !picked_.isNull(); }
  QSize sizeHint() const override { return {int(size_), int(size_)}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double size_;
  QString initial_;
  NetImage* photo_ = nullptr;
  QImage picked_;
};

PdAvatar* pdAvatar(const Json& record, double size = 46);
