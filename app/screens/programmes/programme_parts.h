#pragma once
// Parts the programme pages share: their one text field, their switch, a thin running progress
// line, and a scroll area that lets a sheet or a dialog size itself to its content.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class AnimDriver;
class QLineEdit;
class QPlainTextEdit;

// What a snack says after a delete or a removal: the service's message, or, when a refusal came
// without one, `refused`, so staff learn why the card stayed (an empty snack tells nothing).
inline QString programmeReplyText(const QString& message, bool success, const QString& refused) {
  return message.isEmpty() && !success ? refused : message;
}

// Puts a page's floating button at the page's bottom right, 20 logical pixels in, above the rest.
// Where the button stands over the width of `column` (the widget whose layout holds the page's
// list), that layout ends above the button, so no row is ever under it, whatever the scroll; where
// the button stands beside the column, the column keeps the page's whole height.
void placeProgrammeFloatingButton(QWidget* page, QWidget* button, QWidget* column);

// The colours and the text face of a field, from the page's palette.
struct ProgrammeFieldLook {
  QColor fill;   // inside the box
  QColor rim;    // the outline at rest
  QColor focus;  // the outline and the floating label while focused
  QColor text;
  QColor muted;  // the label and the hint
  QFont font;    // the text's face; the floating label is drawn smaller
};

// A dense, filled, outlined text field with a floating label: while it is empty and unfocused the
// label stands where the text goes; with text or focus it sits small on the top rim, and the hint
// shows in an empty focused field. The rim turns to the focus colour with focus. The editor is a
// QLineEdit (one line), a QPlainTextEdit that grows from its fewest to its most lines and scrolls
// beyond, or a button that shows a value (a date) and is tapped to change it.
class ProgrammeField : public QWidget {
  Q_OBJECT
 public:
  // One line.
  ProgrammeField(const QString& label, const QString& hint, const ProgrammeFieldLook& look,
                 QWidget* parent = nullptr);
  // Several lines: the box is `fewest` to `most` lines high.
  ProgrammeField(const QString& label, const QString& hint, const ProgrammeFieldLook& look, int fewest,
                 int most, QWidget* parent = nullptr);
  // A value shown on a button inside the box; the label always floats above it.
  ProgrammeField(const QString& label, QAbstractButton* button, const ProgrammeFieldLook& look,
                 QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  QAbstractButton* button() const { return button_; }
  QWidget* editor() const;
  QString text() const;
  const QString& label() const { return label_; }
  const QString& hint() const { return hint_; }
  bool labelFloats() const;
  bool isFocused() const;
  // The lines the box shows now (one for a line field).
  int shownLines() const;
  void setLook(const ProgrammeFieldLook& look);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void setUp(QWidget* editor);
  void restyle();
  void place();
  void syncHint();
  int labelRoom() const;
  int lineHeight() const;
  int boxHeight() const;
  QFont labelFont() const;

  QString label_;
  QString hint_;
  ProgrammeFieldLook look_;
  int fewest_ = 1;
  int most_ = 1;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QAbstractButton* button_ = nullptr;
};

// A scroll area whose size hint is its widget's whole size (Qt caps a scroll area's hint at 24
// lines), and whose height follows its widget's for a width: the sheet or dialog that holds it
// takes its content's height, and the overlay's cap makes it scroll.
class ProgrammeFitScroll : public QScrollArea {
  Q_OBJECT
 public:
  explicit ProgrammeFitScroll(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // When the content's layout changes, the overlay that holds this area lays its sheet or dialog
  // out again.
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// An on/off switch (checkable): a slim track under a round knob, both in the accent while on; off,
// a light knob with a shadow and a hairline rim, so it stands out on a white card as on a dark one.
class ProgrammeSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ProgrammeSwitch(const QColor& accent, bool dark, QWidget* parent = nullptr);
  void setLook(const QColor& accent, bool dark);
  QSize sizeHint() const override { return {48, 28}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor accent_;
  bool dark_;
};

// A thin progress line of unknown length: a faint track with a stretch of the colour running across
// it, for as long as it is shown.
class ProgrammeProgressLine : public QWidget {
  Q_OBJECT
 public:
  explicit ProgrammeProgressLine(const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {120, 3}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_;
  AnimDriver* run_;
};

// A button whose text has an icon on its left, or a small ring in the icon's place while it is busy.
class ProgrammeIconButton : public QPushButton {
  Q_OBJECT
 public:
  ProgrammeIconButton(const QString& icon, const QColor& ink, QWidget* parent = nullptr);
  // The text and the busy state at once; the mark moves with the text.
  void setState(const QString& text, bool busy);
  // Another icon in the mark's place.
  void setMark(const QString& icon);
  bool isBusy() const { return busy_; }
  // The style of the button; room for the mark is added on the left.
  void setSheet(const QString& css);
  QWidget* iconMark() const { return icon_; }
  QWidget* ringMark() const { return ring_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();
  QWidget* icon_;
  QWidget* ring_;
  bool busy_ = false;
};
