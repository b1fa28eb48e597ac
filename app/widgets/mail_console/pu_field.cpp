/*
 * A labelled text field that keeps a `PuTextController` and a real Qt editor in step. The keyboard
 * type decides whether the editor is a `QLineEdit` or a `QPlainTextEdit`. Edits go to the
 * controller through the `push` functions and its changes return through `fromController`, with
 * `syncing_` stopping one direction from setting off the other. The field paints the box and rim
 * itself behind a transparent editor, and `fitHeight` sizes the editor to its text.
 */
#include "pu_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/editor_text.h"
#include "core/ui/paint.h"
#include "core/ui/wrapped_lines.h"
#include "pu_look.h"
#include "pu_widgets.h"

// ---- field ----

namespace {

// The editor's font and the height calculations both come from here, so the measured lines match
// the shown ones. No colour is needed, as the palette supplies it.
QFont puFieldFont() { return PuTextStyle{{}, PuMetrics::kFieldTextSize, 400, 1.5}.font(); }

}  // namespace

// Builds the parts from top to bottom, loads the controller's current text, then applies colours
// and height. A line count below 1 becomes 1, which `shownLines` relies on as its upper bound.
PuField::PuField(PuTextController* controller, const QString& label, int lines, PuFieldOptions options,
                 QWidget* parent)
    : PaintedWidget(parent),
      controller_(controller),
      lines_(std::max(1, lines)),
      options_(std::move(options)) {
  // An explicit keyboard wins over the line count: `number` with 3 lines still gives a single-line
  // editor, and `multiline` with 1 line gives a text area one line high.
  keyboard_ = options_.keyboard.value_or(lines_ == 1 ? PuKeyboard::text : PuKeyboard::multiline);
  auto* col = new QVBoxLayout(this);
  // The gap to whatever follows is part of the field itself, so a form should not add it again.
  col->setContentsMargins(0, 0, 0, PuMetrics::kFieldBelow);
  col->setSpacing(6);
  if (!label.isEmpty()) {
    label_ = new PuLabel(
        label,
        [](const Pu& pu) {
          return PuTextStyle{pu.softText(), 12.5, 600, 1.3};
        },
        1);
    // Ignoring the width hint keeps a long label from forcing the field wider.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(label_);
  }
  // Only holds the padding and gives `paintEvent` its rectangle; it must stay unpainted or it
  // would cover the box drawn by the field.
  box_ = new QWidget;
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(PuMetrics::kFieldPadX, PuMetrics::kFieldPadY, PuMetrics::kFieldPadX,
                          PuMetrics::kFieldPadY);
  row->setSpacing(8);
  if (!options_.prefixIcon.isEmpty()) {
    prefix_ = new PuGlyph(options_.prefixIcon, 18, [](const Pu& pu) { return pu.mutedText(); });
    row->addWidget(prefix_, 0, Qt::AlignTop);
  }
  if (keyboard_ == PuKeyboard::multiline) {
    multi_ = new QPlainTextEdit;
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Removes Qt's default inner margin, which `fitHeight` does not count.
    multi_->document()->setDocumentMargin(0);
    multi_->setPlaceholderText(options_.hint);
    multi_->setTabChangesFocus(true);
    multi_->installEventFilter(this);
    row->addWidget(multi_, 1);
    connect(multi_, &QPlainTextEdit::textChanged, this, [this]() { fitHeight(); });
    // Serves all three signals, so text, caret and selection reach the controller together. Anchor
    // goes before position, which preserves the direction of a backward selection.
    auto push = [this]() {
      if (syncing_ || !controller_) return;
      const QTextCursor c = multi_->textCursor();
      // While this is set, a `changed` signal from the controller returns early in
      // `fromController` and cannot move the caret during typing.
      syncing_ = true;
      controller_->takeFromEditor(editorText(multi_), c.anchor(), c.position());
      syncing_ = false;
    };
    connect(multi_, &QPlainTextEdit::textChanged, this, push);
    connect(multi_, &QPlainTextEdit::cursorPositionChanged, this, push);
    connect(multi_, &QPlainTextEdit::selectionChanged, this, push);
  } else {
    line_ = new QLineEdit;
    line_->setFrame(false);
    line_->setPlaceholderText(options_.hint);
    // These hints only guide input methods; no validator is set, so pasted text may hold other
    // characters.
    if (keyboard_ == PuKeyboard::number) line_->setInputMethodHints(Qt::ImhDigitsOnly);
    if (keyboard_ == PuKeyboard::phone) line_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (keyboard_ == PuKeyboard::email) line_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    if (keyboard_ == PuKeyboard::url) line_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    line_->installEventFilter(this);
    row->addWidget(line_, 1);
    auto push = [this]() {
      if (syncing_ || !controller_) return;
      // Without a selection both ends are the caret. With "cd" selected in "abcdef" they become 2
      // and 4.
      int start = line_->cursorPosition(), end = start;
      if (line_->hasSelectedText()) {
        start = line_->selectionStart();
        end = start + int(line_->selectedText().size());
      }
      syncing_ = true;
      controller_->takeFromEditor(line_->text(), start, end);
      syncing_ = false;
    };
    connect(line_, &QLineEdit::textChanged, this, push);
    connect(line_, &QLineEdit::cursorPositionChanged, this, push);
    connect(line_, &QLineEdit::selectionChanged, this, push);
  }
  col->addWidget(box_);
  if (!options_.help.isEmpty()) {
    help_ = new PuLabel(options_.help, [](const Pu& pu) { return pu.small(); });
    col->addWidget(help_);
  }
  if (controller_) {
    // The signal reports later changes only, so the text already in the controller is loaded by
    // the direct call that follows.
    connect(controller_, &PuTextController::changed, this, [this]() { fromController(); });
    fromController();
  }
  restyle();
  fitHeight();
}

// The constructor creates exactly one of the two editors, so the result is not null once it has
// been built.
QWidget* PuField::editor() const { return line_ ? static_cast<QWidget*>(line_) : multi_; }

bool PuField::hasFocusedEditor() const { return editor()->hasFocus(); }

void PuField::fromController() {
  if (!controller_ || syncing_) return;
  // Setting the text and then the caret emits several signals; the flag keeps those half-finished
  // states from being pushed back.
  syncing_ = true;
  const QString t = controller_->text();
  const int s = controller_->selectionStart(), e = controller_->selectionEnd();
  if (line_) {
    // Equal text is left alone because `setText` would clear the undo history and move the caret
    // to the end.
    if (line_->text() != t) line_->setText(t);
    if (s != e)
      line_->setSelection(s, e - s);
    else
      line_->setCursorPosition(s);
  } else {
    // The comparison uses the editor's form of the text, so a difference in form alone does not
    // reset the document.
    if (editorText(multi_) != editorFormOf(t)) multi_->setPlainText(t);
    QTextCursor c = multi_->textCursor();
    // Positions are capped at the text length, since `QTextCursor` refuses one beyond the end. The
    // second call keeps the anchor and so creates the selection.
    c.setPosition(std::min(s, int(editorText(multi_).size())));
    c.setPosition(std::min(e, int(editorText(multi_).size())), QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
  }
  syncing_ = false;
  fitHeight();
}

int PuField::shownLines() const {
  if (!multi_) return 1;
  // Before layout the viewport has no useful width, so the field's own width less its padding
  // stands in, at least 60.
  const double w = multi_->viewport()->width() > 20 ? multi_->viewport()->width()
                                                    : std::max(60, width() - 2 * PuMetrics::kFieldPadX);
  // Text that wraps to 7 lines in a field of 4 shows 4 and scrolls; empty text still takes one
  // line.
  return std::clamp(wrappedLineCount(editorText(multi_), puFieldFont(), w - 4, 1), 1, lines_);
}

void PuField::fitHeight() {
  const double line = QFontMetricsF(puFieldFont()).lineSpacing();
  if (multi_) {
    // A line spacing of 17.4 with 3 lines gives 52.2, rounded up to 53, plus 4 makes 57.
    multi_->setFixedHeight(int(std::ceil(line * shownLines())) + 4);
  } else {
    line_->setFixedHeight(int(std::ceil(line)) + 4);
  }
}

void PuField::restyle() {
  const Pu pu = Pu::now();
  QWidget* ed = editor();
  ed->setFont(puFieldFont());
  QPalette pal = ed->palette();
  // Base and window are transparent so that the box painted by the field shows through the editor.
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Window, Qt::transparent);
  pal.setColor(QPalette::Text, pu.text());
  pal.setColor(QPalette::PlaceholderText, pu.mutedText());
  pal.setColor(QPalette::Highlight, withAlphaPct(pu.accent(), 35));
  pal.setColor(QPalette::HighlightedText, pu.text());
  ed->setPalette(pal);
  if (multi_) {
    multi_->viewport()->setAutoFillBackground(false);
    multi_->verticalScrollBar()->setStyleSheet(QString());
  }
  update();
}

void PuField::themeChanged() { restyle(); }

QRectF PuField::boxRect() const { return QRectF(box_->geometry()); }

bool PuField::eventFilter(QObject* o, QEvent* e) {
  if (o == editor()) {
    if (e->type() == QEvent::FocusIn) {
      // The rim depends on focus but belongs to the field, not the editor, so the field has to be
      // repainted on both focus events.
      update();
      auto fn = options_.onFocus;
      if (fn && controller_) fn(controller_);
    } else if (e->type() == QEvent::FocusOut) {
      update();
    } else if (e->type() == QEvent::Resize && multi_) {
      fitHeight();
    }
  }
  // The filter only watches; whether an event is consumed is left to the base class.
  return PaintedWidget::eventFilter(o, e);
}

void PuField::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  const bool focused = hasFocusedEditor();
  const double rim = focused ? 1.6 : 1.0;
  QPainterPath shape;
  shape.addRoundedRect(box, 10, 10);
  p.fillPath(shape, pu.surface());
  QPainterPath edge;
  // The path is inset by half the pen width so the stroke stays inside the box. A focused rim of
  // 1.6 moves it in by 0.8 with radius 9.2, which puts the outer edge on the box at radius 10.
  edge.addRoundedRect(box.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), 10 - rim / 2, 10 - rim / 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(focused ? pu.accent() : pu.strongLine(), rim));
  p.drawPath(edge);
}
