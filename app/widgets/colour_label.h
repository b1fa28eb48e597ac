#pragma once
// Plain-text labels in a given colour, the one way pages make them.
#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// The text colour as a style rule, with no background: a palette set before the label has its
// parent does not survive the move into a scroll list's content, and style sheets up the tree
// would win over it.
QString colourRule(const QColor& c);
// A plain-text label (service text never renders as markup) in a font and colour, wrapping when
// asked, drawn over whatever lies beneath it.
QLabel* colourLabel(const QString& text, const QFont& font, const QColor& colour, bool wrap = false);
// What a label may ask beyond font and colour: colourLabel(t, f, c, {.wrap = true, .name = "title"}).
struct LabelOpts {
  bool wrap = false;
  const char* name = nullptr;  // the object name tests and style rules find it by
  Qt::Alignment align = {};    // left as QLabel's own when empty
  bool selectable = false;     // the text can be selected with the mouse
};
QLabel* colourLabel(const QString& text, const QFont& font, const QColor& colour, const LabelOpts& opts);
// Names a label made elsewhere (tests and style rules find it by the name) and hands it back.
QLabel* namedLabel(QLabel* label, const QString& name);
// The same with the colour in the palette (window text and text) instead of a style rule, for
// labels whose colour is read or changed through the palette later; the foreground role stays
// window text inside a scroll list.
QLabel* paletteLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// A plain-text label that wraps, in the inherited font and colour.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
