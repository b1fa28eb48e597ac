#pragma once
// The e-mail console's text field and the text controller a page keeps for it: the page reads and
// sets the text through the controller, and variable insertion works on its selection.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/ui/painted_widget.h"

class QLineEdit;
class QPlainTextEdit;
class PuLabel;
class PuGlyph;

// The text of a field and its selection (start..end in UTF-16 units; equal for a bare caret).
class PuTextController : public QObject {
  Q_OBJECT
 public:
  explicit PuTextController(const QString& text = {}, QObject* parent = nullptr);

  const QString& text() const { return text_; }
  // Sets the text; the caret goes to its end.
  void setText(const QString& text);
  int selectionStart() const { return selStart_; }
  int selectionEnd() const { return selEnd_; }
  void setSelection(int start, int end);
  // Replaces the selection by text (the caret after it).
  void replaceSelection(const QString& text);
  // Text and selection at once, told as one change.
  void setValue(const QString& text, int start, int end);

 signals:
  void changed();

 private:
  friend class PuField;
  // From the editor: no echo back.
  void take(const QString& text, int start, int end);

  QString text_;
  int selStart_ = 0;
  int selEnd_ = 0;
};

enum class PuKeyboard { text, multiline, number, phone, email, url };

// Named extras of PuField: PuField(ctrl, "বিষয়", 1, {.hint = "…", .onFocus = …}).
struct PuFieldOptions {
  QString hint{};
  QString help{};
  std::function<void(PuTextController*)> onFocus{};
  std::optional<PuKeyboard> keyboard{};
  QString prefixIcon{};
};

class PuField : public PaintedWidget {
  Q_OBJECT
 public:
  PuField(PuTextController* controller, const QString& label, int lines = 1, PuFieldOptions options = {},
          QWidget* parent = nullptr);

  PuTextController* controller() const { return controller_; }
  PuKeyboard keyboard() const { return keyboard_; }
  int maxLines() const { return lines_; }
  // The editor: a QLineEdit for single-line text, else a QPlainTextEdit.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  PuLabel* labelWidget() const { return label_; }
  PuLabel* helpWidget() const { return help_; }
  // Lines the editor shows now (1..the most).
  int shownLines() const;
  bool hasFocusedEditor() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void restyle();
  void fitHeight();
  void fromController();
  QRectF boxRect() const;

  QPointer<PuTextController> controller_;
  int lines_;
  PuFieldOptions options_;
  PuKeyboard keyboard_;
  PuLabel* label_ = nullptr;
  PuLabel* help_ = nullptr;
  PuGlyph* prefix_ = nullptr;
  QWidget* box_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  bool syncing_ = false;
};
