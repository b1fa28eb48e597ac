#include "core/ui/text_limit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>

#include "core/bn_text.h"
#include "core/graphemes.h"
#include "core/ui/editor_text.h"

namespace {
// A one-line field is held before its text changes: QLineEdit reports an edit (textEdited, then
// textChanged with the text as an argument) before any listener could put it right, so the limit
// rewrites the proposed text as a validator, and the field shows and reports only the kept text.
class FitValidator : public QValidator {
 public:
  FitValidator(QLineEdit* edit, int max) : QValidator(edit), max_(max), accepted_(edit->text()) {}
  State validate(QString& input, int& pos) const override {
    if (!loading_ && input != accepted_) {
      const FittedEdit fit = fitEdit(accepted_, input, pos, max_);
      input = fit.text;
      pos = fit.caret;
    }
    accepted_ = input;
    return Acceptable;
  }
  bool loading_ = false;

 private:
  int max_;
  mutable QString accepted_;
};
}  // namespace

TextLimit::TextLimit(QWidget* edit, int max) : QObject(edit), max_(std::max(0, max)) {}

TextLimit* TextLimit::attach(QLineEdit* edit, int max) {
  auto* limit = new TextLimit(edit, max);
  limit->line_ = edit;
  limit->validator_ = new FitValidator(edit, limit->max_);
  edit->setValidator(limit->validator_);
  return limit;
}

TextLimit* TextLimit::attach(QPlainTextEdit* edit, int max) {
  auto* limit = new TextLimit(edit, max);
  limit->plain_ = edit;
  limit->accepted_ = editorText(edit);
  connect(edit, &QPlainTextEdit::textChanged, limit, [limit]() { limit->edited(); });
  return limit;
}

TextLimit* TextLimit::attach(QTextEdit* edit, int max) {
  auto* limit = new TextLimit(edit, max);
  limit->rich_ = edit;
  limit->accepted_ = editorText(edit);
  connect(edit, &QTextEdit::textChanged, limit, [limit]() { limit->edited(); });
  return limit;
}

QString TextLimit::text() const {
  if (line_) return line_->text();
  return plain_ ? editorText(plain_) : editorText(rich_);
}

int TextLimit::count() const { return graphemeCount(text()); }

QString TextLimit::counterText() const { return toBn(qint64(count())) + u'/' + toBn(qint64(max_)); }

int TextLimit::caret() const {
  if (line_) return line_->cursorPosition();
  return plain_ ? plain_->textCursor().position() : rich_->textCursor().position();
}

void TextLimit::load(const QString& text) {
  fixing_ = true;
  if (line_) {
    auto* v = static_cast<FitValidator*>(validator_);
    v->loading_ = true;
    line_->setText(text);
    v->loading_ = false;
  } else if (plain_) {
    plain_->setPlainText(text);
  } else {
    rich_->setPlainText(text);
  }
  fixing_ = false;
  accepted_ = this->text();
}

void TextLimit::edited() {
  if (fixing_) return;
  const QString now = text();
  if (now == accepted_) return;
  const FittedEdit fit = fitEdit(accepted_, now, caret(), max_);
  if (fit.refused) apply(now, fit.text, fit.caret);
  accepted_ = text();
}

void TextLimit::apply(const QString& now, const QString& want, int caret) {
  // The field's own signals stay quiet while it is put right: listeners hear of the kept text once.
  const QSignalBlocker quiet(parent());
  fixing_ = true;
  // Only the part that differs is put back, so the rest keeps its formats and undo steps.
  const qsizetype shorter = std::min(now.size(), want.size());
  qsizetype head = 0;
  while (head < shorter && now[head] == want[head]) ++head;
  qsizetype tail = 0;
  while (tail < shorter - head && now[now.size() - 1 - tail] == want[want.size() - 1 - tail]) ++tail;
  QTextDocument* doc = plain_ ? plain_->document() : rich_->document();
  QTextCursor c(doc);
  c.setPosition(int(head));
  c.setPosition(int(now.size() - tail), QTextCursor::KeepAnchor);
  c.insertText(want.mid(head, want.size() - head - tail));
  QTextCursor at(doc);
  at.setPosition(std::clamp(caret, 0, int(want.size())));
  if (plain_)
    plain_->setTextCursor(at);
  else
    rich_->setTextCursor(at);
  fixing_ = false;
}
