#include "studio_text.h"

#include <QLabel>

#include "widgets/lux/lux_ui.h"

namespace studio {

void setLabelText(QLabel* label, const QString& text, const QColor& color, double lineHeight) {
  label->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(color.name(QColor::HexArgb)));
  if (lineHeight > 0) {
    // Rich text only for the line height; the text itself is escaped, so it stays plain.
    label->setTextFormat(Qt::RichText);
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    // Lines that many times the font's size apart (a percentage would scale the face's own, taller
    // line spacing).
    const QFont f = label->font();
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    label->setText(QStringLiteral("<div style=\"line-height:%1px\">%2</div>")
                       .arg(int(std::lround(size * lineHeight)))
                       .arg(escaped));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  }
}

QLabel* textLabel(const QString& text, double px, int weight, const QColor& color, double lineHeight,
                  bool wrap) {
  auto* l = new QLabel;
  l->setFont(luxTextFont(px, weight));
  l->setWordWrap(wrap);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  setLabelText(l, text, color, lineHeight);
  return l;
}

}  // namespace studio
