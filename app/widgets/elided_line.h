#pragma once
// One line of plain text cut with an ellipsis at the width it is given: the one-line label of every
// page where a name, a title or a caption must neither wrap nor be cut mid-letter. It is a QLabel
// whose text() stays the whole text; only what is painted is cut.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSizePolicy>
#include <QString>

// How a line sizes itself in its row. The default is the label's own size; a kit whose rows were
// laid out on the font's height passes that rule, so its rows keep their geometry.
struct LineFit {
  enum class Height {
    label,  // the label's own size hint
    exact,  // the font's exact height and the text's width, each rounded up
    whole,  // the font's whole-pixel height and width
  };
  Height height = Height::label;
  int padHeight = 0;         // added to the height it asks for
  int padWidth = 0;          // added to the width it asks for
  int hintWidth = -1;        // a width it asks for whatever the text (-1: the text's own)
  bool fixedHeight = false;  // its height is fixed at what it asks for, not only asked for
  QSizePolicy::Policy across = QSizePolicy::Ignored;
  QSizePolicy::Policy down = QSizePolicy::Fixed;
};

class ElidedLine : public QLabel {
  Q_OBJECT
 public:
  // The text is plain text (never markup), coloured like colourLabel.
  ElidedLine(const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  ElidedLine(const QString& text, const QFont& font, const QColor& colour, const LineFit& fit,
             Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  void setColour(const QColor& colour);
  const QColor& colour() const { return colour_; }
  // What is painted at the current width: the text, or its start and an ellipsis.
  QString shownText() const;
  bool isElided() const { return shownText() != oneLine(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString oneLine() const;
  QColor colour_;
  LineFit fit_;
};
