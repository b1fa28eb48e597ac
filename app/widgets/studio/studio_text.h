#pragma once
// Text pieces of the studio kit: a label of the app's text face with its size, weight, colour and
// line height, never reading service text as markup.
#include <QColor>
#include <QString>

class QLabel;

namespace studio {
// A label of `text` (plain: any markup in it is shown as typed). With lineHeight above 0 the lines
// stand that many times the size apart; `wrap` breaks long text into lines.
QLabel* textLabel(const QString& text, double px, int weight, const QColor& color, double lineHeight = 0,
                  bool wrap = true);
// Sets a label made by textLabel to new text and colour.
void setLabelText(QLabel* label, const QString& text, const QColor& color, double lineHeight = 0);
}  // namespace studio
