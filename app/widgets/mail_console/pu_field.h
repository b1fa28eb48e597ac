#pragma once
// The e-mail console's text field and the text controller a page keeps for it: the page reads and
// sets the text through the controller, and variable insertion works on its selection.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/ui/painted_widget.h"
#include "widgets/console/console_text.h"

class QLineEdit;
class QPlainTextEdit;
class PuLabel;
class PuGlyph;

// The e-mail console's text controller: the caret stands at the end until a field places it.
class PuTextController : public ConsoleTextController {
 public:
  explicit PuTextController(const QString& text = {}, QObject* parent = nullptr)
      : ConsoleTextController(text, SelectionRule::caretAtEnd, parent) {}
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
