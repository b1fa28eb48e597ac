/*
 * Lets QLineEdit apply each edit first, then checks the result: text within the limit becomes the
 * accepted copy and its count is announced, longer text is replaced by that copy.
 */
#include "grapheme_field.h"

#include <QKeyEvent>

#include "core/bn_text.h"
#include "core/graphemes.h"

GraphemeField::GraphemeField(int maxGraphemes, QWidget* parent) : QLineEdit(parent), max_(maxGraphemes) {
  connect(this, &QLineEdit::textChanged, this, [this]() { check(); });
}

QString GraphemeField::counterText() const {
  return toBn(qint64(count())) + QStringLiteral("/") + toBn(qint64(max_));
}

void GraphemeField::check() {
  if (restoring_) return;
  if (graphemeCount(text()) > max_) {
    // Refused whole: the text goes back to what it was, the cursor where the edit began.
    const int cursor = std::min<int>(cursorPosition(), int(accepted_.size()));
    // setText() emits textChanged, which enters check() again; the flag ends that inner call, so a
    // refused edit emits no countChanged.
    restoring_ = true;
    setText(accepted_);
    setCursorPosition(cursor);
    restoring_ = false;
    return;
  }
  accepted_ = text();
  emit countChanged(count());
}

void GraphemeField::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}
