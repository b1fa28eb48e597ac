#include "widgets/elided_line.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "widgets/colour_label.h"

ElidedLine::ElidedLine(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment align,
                       QWidget* parent)
    : ElidedLine(text, font, colour, LineFit{}, align, parent) {}

ElidedLine::ElidedLine(const QString& text, const QFont& font, const QColor& colour, const LineFit& fit,
                       Qt::Alignment align, QWidget* parent)
    : QLabel(parent), colour_(colour), fit_(fit) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setFont(font);
  setText(text);
  setAlignment(align | Qt::AlignVCenter);
  setStyleSheet(colourRule(colour));
  setAttribute(Qt::WA_TranslucentBackground);
  // It takes the width its row gives it. Beside a badge or a figure that must follow the text, use
  // Preferred so a short text keeps only its own width.
  setSizePolicy(fit.across, fit.down);
  if (fit.fixedHeight) setFixedHeight(sizeHint().height());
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

QSize ElidedLine::sizeHint() const {
  QSize s;
  switch (fit_.height) {
    case LineFit::Height::label:
      s = QLabel::sizeHint();
      break;
    case LineFit::Height::exact: {
      const QFontMetricsF m(font());
      s = {int(std::ceil(m.horizontalAdvance(text()))), int(std::ceil(m.height()))};
      break;
    }
    case LineFit::Height::whole: {
      const QFontMetrics m(font());
      s = {m.horizontalAdvance(text()), m.height()};
      break;
    }
  }
  if (fit_.hintWidth >= 0) s.setWidth(fit_.hintWidth);
  return {s.width() + fit_.padWidth, s.height() + fit_.padHeight};
}

QSize ElidedLine::minimumSizeHint() const {
  if (fit_.height == LineFit::Height::label) return {0, QLabel::minimumSizeHint().height()};
  return {0, sizeHint().height()};
}

void ElidedLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font());
  p.setPen(colour_);
  p.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shownText());
}
