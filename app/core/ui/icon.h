#pragma once
// Material icons by ligature name, drawn from the icon font.
#include <QColor>
#include <QPainter>
#include <QWidget>

// Draws the named icon centred in rect; size is the glyph's pixel size.
void drawIcon(QPainter& p, const QRectF& rect, const QString& name, const QColor& color, double size,
              bool outlined = false);

class Icon : public QWidget {
  Q_OBJECT
 public:
  explicit Icon(const QString& name, double size = 24, QColor color = Qt::black, QWidget* parent = nullptr);
  void setName(const QString& n);
  void setColor(const QColor& c);
  void setIconSize(double s);
  void setOutlined(bool o);
  const QString& name() const { return name_; }
  const QColor& color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  double size_;
  QColor color_;
  bool outlined_ = false;
};
