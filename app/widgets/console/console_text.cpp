/*
 * Keeps a field's text and selection together and tells listeners through changed. setSelection
 * and setValue clamp their ends through place, while takeFromEditor stores the editor's ends
 * unclamped, only putting them in order. consoleInsertVar reads the text, selection and limit,
 * works out the new text and writes it back with setValue.
 */
#include "console_text.h"

#include <algorithm>

#include "console_logic.h"
#include "core/graphemes.h"

ConsoleTextController::ConsoleTextController(const QString& text, SelectionRule rule, QObject* parent)
    : QObject(parent),
      text_(text),
      rule_(rule),
      selStart_(rule == SelectionRule::caretAtEnd ? int(text.size()) : -1),
      selEnd_(selStart_) {}

void ConsoleTextController::place(int start, int end) {
  const int n = int(text_.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  if (rule_ == SelectionRule::caretAtEnd) {
    selStart_ = std::min(start, end);
    selEnd_ = std::max(start, end);
  } else {
    selStart_ = start;
    selEnd_ = end;
  }
}

void ConsoleTextController::setText(const QString& text) {
  if (rule_ == SelectionRule::caretAtEnd) {
    text_ = text;
    selStart_ = selEnd_ = int(text_.size());
    emit changed();
    return;
  }
  if (text == text_) return;
  text_ = text;
  // A kept selection of 4..8 becomes 4..5 when the new text has 5 units.
  if (hasSelection()) {
    selStart_ = std::min<int>(selStart_, int(text_.size()));
    selEnd_ = std::min<int>(selEnd_, int(text_.size()));
  }
  emit changed();
}

void ConsoleTextController::setSelection(int start, int end) {
  const int oldStart = selStart_;
  const int oldEnd = selEnd_;
  place(start, end);
  // Compared after place, so a request that clamps to the present ends also counts as no change.
  if (rule_ == SelectionRule::noneUntilPlaced && selStart_ == oldStart && selEnd_ == oldEnd) return;
  emit changed();
}

void ConsoleTextController::setValue(const QString& text, int start, int end) {
  text_ = text;
  place(start, end);
  emit changed();
}

void ConsoleTextController::replaceSelection(const QString& text) {
  // Under noneUntilPlaced the ends may be stored reversed: 7..3 replaces the four units from 3,
  // and inserting "ab" leaves the caret at 5.
  const int start = hasSelection() ? std::min(selStart_, selEnd_) : int(text_.size());
  const int end = hasSelection() ? std::max(selStart_, selEnd_) : int(text_.size());
  text_.replace(start, end - start, text);
  selStart_ = selEnd_ = start + int(text.size());
  emit changed();
}

void ConsoleTextController::takeFromEditor(const QString& text, int start, int end) {
  text_ = text;
  selStart_ = std::min(start, end);
  selEnd_ = std::max(start, end);
  emit changed();
}

void consoleInsertVar(const QWidget* context, ConsoleTextController* field, const QString& key,
                      void (*toast)(const QWidget* context, const QString& text, int seconds)) {
  if (!field) {
    toast(context, kConsoleNoFieldHint, 4);
    return;
  }
  const int start = field->hasSelection() ? field->selectionStart() : -1;
  const int end = field->hasSelection() ? field->selectionEnd() : -1;
  const ConsoleInsertion in = consoleInsertToken(field->text(), start, end, key);
  // Both conditions are needed: with a limit of 10, growing from 9 characters to 14 is refused,
  // but a text already at 14 may still shrink to 12 when the token replaces a longer selection.
  if (const std::optional<int> max = field->limit();
      max && graphemeCount(in.text) > *max && graphemeCount(in.text) > graphemeCount(field->text()))
    return;
  field->setValue(in.text, in.caret, in.caret);
}
