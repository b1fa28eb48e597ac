/*
 * Builds QLabels that show their text literally. The bool colourLabel sets the colour through the
 * label's own style sheet, and the options overload calls it first, then applies what was asked.
 * paletteLabel uses the palette instead, and plainLabel leaves font and colour alone.
 */
#include "colour_label.h"

#include <QLabel>

#include "core/ui/kept_label.h"

QString colourRule(const QColor& c) {
  // Opaque red gives "color: rgba(255,0,0,255); background: transparent".
  return QStringLiteral("color: rgba(%1,%2,%3,%4); background: transparent")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alpha());
}

QLabel* colourLabel(const QString& text, const QFont& font, const QColor& colour, bool wrap) {
  // Kept: a page repaints its labels far more often than their texts change.
  auto* l = new KeptLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(font);
  l->setStyleSheet(colourRule(colour));
  l->setWordWrap(wrap);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

QLabel* colourLabel(const QString& text, const QFont& font, const QColor& colour, const LabelOpts& opts) {
  QLabel* l = colourLabel(text, font, colour, opts.wrap);
  // A null name leaves the object name unset; the text is read as Latin-1.
  if (opts.name) l->setObjectName(QString::fromLatin1(opts.name));
  if (opts.align) l->setAlignment(opts.align);
  if (opts.selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

QLabel* namedLabel(QLabel* label, const QString& name) {
  label->setObjectName(name);
  return label;
}

QLabel* paletteLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(font);
  l->setForegroundRole(QPalette::WindowText);
  // A copy is edited and set back, so the other palette roles keep their colours.
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  pal.setColor(QPalette::Text, colour);
  l->setPalette(pal);
  return l;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  return l;
}
