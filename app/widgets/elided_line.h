#pragma once
// One line of plain text cut with an ellipsis at the width it is given: the one-line label of every
// page where a name, a title or a caption must neither wrap nor be cut mid-letter. It is a QLabel
// whose text() stays the whole text; only what is painted is cut.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class ElidedLine : public QLabel {
  Q_OBJECT
 public:
  // The text is plain text (never markup), coloured like colourLabel.
  ElidedLine(const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment align = Qt::AlignLeft, QWidget* parent = nullptr);
  void setColour(const QColor& colour);
  const QColor& colour() const { return colour_; }
  // What is painted at the current width: the text, or its start and an ellipsis.
  QString shownText() const;
  bool isElided() const { return shownText() != oneLine(); }
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString oneLine() const;
  QColor colour_;
};
