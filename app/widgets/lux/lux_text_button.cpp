/*
 * Builds a push button whose style sheet strips it to coloured text with padding; it has no
 * parent, so the caller must place it.
 */
#include "widgets/lux/lux_text_button.h"

#include <QPushButton>

QPushButton* luxTextButton(const QString& text, const QFont& font, const QColor& colour, const QString& name,
                           bool flat) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  if (flat) b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(font);
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px 12px}")
                       .arg(colour.name()));
  return b;
}
