#pragma once
// One line of text whose font shrinks (never grows) until the text fits the width it is given:
// money and totals are shown whole, never cut and never wrapped.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

class FitText : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text)
 public:
  FitText(QString text, const QFont& font, const QColor& colour, Qt::Alignment align = Qt::AlignLeft,
          QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  void setText(const QString& text);
  const QColor& colour() const { return colour_; }
  // The font the text is painted in at the current width: the given one, or a smaller one.
  QFont shownFont() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The largest font no bigger than `font` (and no smaller than 6 pixels) in which `text` fits `width`.
  static QFont fitted(const QString& text, const QFont& font, double width);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
  QColor colour_;
  Qt::Alignment align_;
};

// Keeps a label that changes its own text (a count-up) in the largest font no bigger than `font` in
// which `widest()` fits the label's width, refitted whenever the label is resized. The label's own
// width no longer follows its text.
void keepFontFitted(QLabel* label, const QFont& font, std::function<QString()> widest);
