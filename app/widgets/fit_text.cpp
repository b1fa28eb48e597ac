/*
 * Shrinks a font until one line of text fits a given width, for a self-painted widget and for an
 * existing QLabel. Both go through fitted(), which starts from the full-size font each time, so
 * text grows back when room returns. The widget works its font out afresh on every paint, while an
 * event filter refits the label on resize.
 */
#include "widgets/fit_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {
constexpr double kFitSmallestPx = 6;

// 12 points give 12 * 96 / 72 = 16 pixels; a font with neither size set counts as 12.
double fitPixelSize(const QFont& f) {
  if (f.pixelSize() > 0) return f.pixelSize();
  // A point size on a screen of 96 dots per inch.
  return f.pointSizeF() > 0 ? f.pointSizeF() * 96.0 / 72.0 : 12.0;
}
// Refits a label's font on every resize.
class FontFitter : public QObject {
 public:
  FontFitter(QLabel* label, const QFont& font, std::function<QString()> widest)
      : QObject(label), label_(label), font_(font), widest_(std::move(widest)) {
    label->installEventFilter(this);
  }
  void refit() {
    const QFont f =
        FitText::fitted(widest_ ? widest_() : label_->text(), font_, label_->contentsRect().width());
    if (f != label_->font()) label_->setFont(f);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == label_ && e->type() == QEvent::Resize) refit();
    // False lets the label still handle its own resize.
    return false;
  }

 private:
  QLabel* label_;
  QFont font_;
  std::function<QString()> widest_;
};
}  // namespace

void keepFontFitted(QLabel* label, const QFont& font, std::function<QString()> widest) {
  if (!label) return;
  label->setMinimumWidth(0);
  // With its width hint ignored, the label can be squeezed narrower than its text, which is what
  // makes the font shrink.
  label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
  (new FontFitter(label, font, std::move(widest)))->refit();
}

FitText::FitText(QString text, const QFont& font, const QColor& colour, Qt::Alignment align, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(font), colour_(colour), align_(align) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName(text_);
}

void FitText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_);
  updateGeometry();
  update();
}

QFont FitText::fitted(const QString& text, const QFont& font, double width) {
  const double full = QFontMetricsF(font).horizontalAdvance(text);
  if (full <= width || full <= 0) return font;
  // Scaled by the share that fits, then down in whole pixels while hinting still overshoots.
  QFont f = font;
  // At 20 pixels, text 150 wide in a width of 100 gives floor(13.33) = 13; a zero or negative
  // width gives 6.
  double px = std::max(kFitSmallestPx, std::floor(fitPixelSize(font) * std::max(0.0, width) / full));
  f.setPixelSize(int(px));
  while (px > kFitSmallestPx && QFontMetricsF(f).horizontalAdvance(text) > width) {
    px -= 1;
    f.setPixelSize(int(px));
  }
  return f;
}

QFont FitText::shownFont() const { return fitted(text_, font_, width()); }

// Measured in the full font, so the height stays put while the painted text shrinks.
QSize FitText::sizeHint() const {
  const QFontMetricsF fm(font_);
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height())) + 2};
}

QSize FitText::minimumSizeHint() const { return {10, sizeHint().height()}; }

void FitText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(shownFont());
  p.setPen(colour_);
  p.drawText(rect(), int(align_ | Qt::AlignVCenter | Qt::TextSingleLine), text_);
}
