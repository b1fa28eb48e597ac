/*
 * Builds labels that can cut their text to their width with an ellipsis. setElidedText stores the
 * full text as a property and cuts at once; the filter cuts again on each resize, from the full
 * text, so a widened label regains its words.
 */
#include "audio_text.h"

#include <QEvent>
#include <QFontMetrics>

#include "widgets/colour_label.h"

namespace {

// Keeps a label's text cut to its width, from the full text kept in a property.
class ElideKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) apply(static_cast<QLabel*>(o));
    return false;
  }
  static void apply(QLabel* l) {
    const QString full = l->property("fullText").toString();
    const QString cut = QFontMetrics(l->font()).elidedText(full, Qt::ElideRight, std::max(0, l->width()));
    if (cut != l->text()) l->setText(cut);
  }
};

}  // namespace

QLabel* audioLabel(const QString& text, const QFont& font, const QColor& colour, bool elide) {
  QLabel* l = colourLabel(elide ? QString() : text, font, colour);
  if (elide) {
    l->setMinimumWidth(1);
    // Ignoring the text's own width lets a layout shrink the label.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->installEventFilter(new ElideKeeper(l));
    setElidedText(l, text);
  }
  return l;
}

void setElidedText(QLabel* label, const QString& text) {
  label->setProperty("fullText", text);
  label->setToolTip(QString());
  ElideKeeper::apply(label);
}
