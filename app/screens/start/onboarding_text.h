#pragma once
// Plain text of the first-run pages with the line heights their design asks for (a QLabel has
// none): laid out with QTextLayout, so Bengali shapes correctly, and never read as markup.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace onboarding {

struct ParaStyle {
  QFont font;
  QColor color;
  double lineHeight = 1.0;  // factor of the font's pixel size
  Qt::Alignment align = Qt::AlignLeft;
};

// A text face of the app at a pixel size and weight; `serif` picks the Bengali serif family.
QFont textFont(double size, int weight, bool serif = false, double letterSpacing = 0);

// Height of the text wrapped to `width` (explicit newlines break lines).
double paragraphHeight(const QString& text, const ParaStyle& style, double width);
// Width of the longest line when nothing wraps.
double paragraphNaturalWidth(const QString& text, const ParaStyle& style);
// Paints the text wrapped to the box's width, from its top.
void paintParagraph(QPainter& p, const QRectF& box, const QString& text, const ParaStyle& style);

// A wrapped paragraph as a widget; its height follows its width.
class ParaText : public QWidget {
  Q_OBJECT
 public:
  explicit ParaText(ParaStyle style, const QString& text = {}, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setStyle(const ParaStyle& style);
  const ParaStyle& style() const { return style_; }
  // When set, the widget never asks for more width than its text needs.
  void setHugWidth(bool hug);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void invalidate();
  ParaStyle style_;
  QString text_;
  bool hug_ = false;
  // Laying text out is the dear part: the picture and the last answers are kept.
  QImage picture_;
  mutable int hfwWidth_ = -1, hfwHeight_ = 0;
  mutable QSize hint_;
};

}  // namespace onboarding
