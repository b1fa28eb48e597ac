#include "widgets/elided_line.h"

#include <QFontMetricsF>
#include <QPainter>

#include "widgets/colour_label.h"

ElidedLine::ElidedLine(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment align,
                       QWidget* parent)
    : QLabel(parent), colour_(colour) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setFont(font);
  setText(text);
  setAlignment(align | Qt::AlignVCenter);
  setStyleSheet(colourRule(colour));
  setAttribute(Qt::WA_TranslucentBackground);
  // It takes the width its row gives it. Beside a badge or a figure that must follow the text, use
  // Preferred so a short text keeps only its own width.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLine::setColour(const QColor& colour) {
  colour_ = colour;
  setStyleSheet(colourRule(colour));
  update();
}

QString ElidedLine::oneLine() const {
  // A line break in service text would start a line the label has no room for.
  QString one = text();
  one.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
  return one;
}

QString ElidedLine::shownText() const {
  return QFontMetricsF(font()).elidedText(oneLine(), Qt::ElideRight, std::max(0, contentsRect().width()));
}

QSize ElidedLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font());
  p.setPen(colour_);
  p.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shownText());
}
