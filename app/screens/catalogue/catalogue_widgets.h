#pragma once
// Small pieces the genre list and the author pages share: a turning busy arc, a flat back arrow
// and a column that centres its child at a greatest width.
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

class AnimDriver;

// A label's text colour as a style rule: a palette set before the label has its parent does not
// survive the move into the scroll list's content.
inline QString labelColourRule(const QColor& c) {
  return QStringLiteral("color: rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// An indeterminate progress arc of a given stroke, centred in the widget (diameter = the smaller
// side less the stroke, at most `diameter` when given).
class BusyArc : public QWidget {
  Q_OBJECT
 public:
  BusyArc(const QColor& colour, double stroke, double diameter = 0, QWidget* parent = nullptr);
  QColor colour() const { return colour_; }
  double stroke() const { return stroke_; }
  // The turn drawn right now (0..1).
  double turn() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  double stroke_;
  double diameter_;
  AnimDriver* spin_;
};

// A flat 40-pixel back arrow in a given colour.
class BackArrow : public QAbstractButton {
  Q_OBJECT
 public:
  BackArrow(const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  QColor colour_;
};

// Holds one child centred at most maxWidth wide, with side margins inside that width.
class MaxWidthColumn : public QWidget {
  Q_OBJECT
 public:
  MaxWidthColumn(QWidget* child, int maxWidth, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QPointer<QWidget> child_;
  int maxWidth_;
};

// One line of plain text cut with an ellipsis to the width it is given.
class ElidedLine : public QWidget {
  Q_OBJECT
 public:
  ElidedLine(QString text, const QFont& font, const QColor& colour, Qt::Alignment align = Qt::AlignHCenter,
             QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QString shownText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QFont font_;
  QColor colour_;
  Qt::Alignment align_;
};
