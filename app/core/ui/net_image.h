#pragma once
// A picture from the network image cache, scaled to cover the widget and clipped to a corner
// radius. The fallback painter draws the face while the picture loads, when it fails and when the
// address is empty or not http(s).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class NetImage : public QWidget {
  Q_OBJECT
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  // decodeSize: device pixels to decode at (see ImageCache::cached); empty keeps the stored size.
  NetImage(const QString& url, QSize decodeSize, Painter fallback, QWidget* parent = nullptr);

  void setUrl(const QString& url);
  const QString& url() const { return url_; }
  void setRadius(double r);
  double radius() const { return radius_; }
  void setFallback(Painter fallback);
  bool hasImage() const { return !image_.isNull(); }
  // The address was asked and gave no picture (as opposed to still loading).
  bool hasFailed() const { return failed_; }
  // The address is still being fetched: no answer yet, neither the picture nor a failure.
  bool isLoading() const { return loading_; }
  const QImage& image() const { return image_; }

 signals:
  // What it shows changed (the picture arrived, or a new address, radius or fallback), hidden or not:
  // for an owner that draws it from a copy of its own.
  void faceChanged();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void startLoad();
  QString url_;
  QSize decodeSize_;
  Painter fallback_;
  double radius_ = 0;
  QImage image_;
  int seq_ = 0;
  bool failed_ = false;
  bool loading_ = false;
};

// A round stand-in for a person's picture: the initial in white over a gradient from the top left
// to the bottom right.
NetImage::Painter initialDisc(const QString& initial, const QFont& font, const QColor& topLeft,
                              const QColor& bottomRight);
