#pragma once
// The text behind a console field, owned by the page that reads it: its text and selection (start..end
// in UTF-16 units; equal ends for a bare caret), and the insertion of a variable at that selection.
// The two kits keep different selection rules, so the rule is the controller's own.
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

enum class SelectionRule {
  // The caret stands at the end until a field places it, and a new text puts it back there; the ends
  // are kept in order, and every change is told.
  caretAtEnd,
  // No selection (-1, -1) until a field places a caret; a new text keeps the selection (clamped); ends
  // are kept as given, and a change to the same value is not told.
  noneUntilPlaced,
};

class ConsoleTextController : public QObject {
  Q_OBJECT
 public:
  ConsoleTextController(const QString& text, SelectionRule rule, QObject* parent = nullptr);

  SelectionRule rule() const { return rule_; }
  const QString& text() const { return text_; }
  void setText(const QString& text);
  int selectionStart() const { return selStart_; }
  int selectionEnd() const { return selEnd_; }
  bool hasSelection() const { return selStart_ >= 0 && selEnd_ >= 0; }
  // Both ends are clamped into the text; a caret is a selection of equal ends.
  void setSelection(int start, int end);
  // Text and selection at once, told as one change.
  void setValue(const QString& text, int start, int end);
  // Replaces the selection (the end when there is none) by text, the caret after it.
  void replaceSelection(const QString& text);
  // From the field's editor: what it shows now, ends in order.
  void takeFromEditor(const QString& text, int start, int end);
  // The limit of the field showing this text, in user-perceived characters (none by default).
  std::optional<int> limit() const { return limit_; }
  void setLimit(std::optional<int> limit) { limit_ = limit; }

 signals:
  void changed();

 private:
  void place(int start, int end);

  QString text_;
  SelectionRule rule_;
  int selStart_;
  int selEnd_;
  std::optional<int> limit_;
};

// Puts "{key}" into the field at its selection (or its end) with the caret after it, as one change; a
// variable that would take the text past the field's limit goes in not at all (a cut "{na" would reach
// the readers as it stands). Without a field (none focused yet, or it is gone) `toast` asks for one.
void consoleInsertVar(const QWidget* context, ConsoleTextController* field, const QString& key,
                      void (*toast)(const QWidget* context, const QString& text, int seconds));
