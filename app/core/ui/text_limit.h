#pragma once
// Holds a text field to a number of user-perceived characters (fitEdit in core/graphemes.h): an edit
// that would pass the limit keeps what the person had and takes only as much of the new text as fits.
// A multi-line field is put right in its textChanged: make the limit before connecting to it, so
// later listeners see only the kept text. A one-line field takes the limit as its validator. Text put
// in from code goes through load(). The field owns the limit.
#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QValidator;

class TextLimit : public QObject {
 public:
  static TextLimit* attach(QLineEdit* edit, int max);
  static TextLimit* attach(QPlainTextEdit* edit, int max);
  static TextLimit* attach(QTextEdit* edit, int max);
  int max() const { return max_; }
  // The field's text as sent, and its length in user-perceived characters.
  QString text() const;
  int count() const;
  // "১২/২৫০" in Bengali digits.
  QString counterText() const;
  // Puts a text into the field as it stands, even past the limit: nothing loaded is cut.
  void load(const QString& text);

 private:
  TextLimit(QWidget* edit, int max);
  void edited();
  int caret() const;
  void apply(const QString& now, const QString& want, int caret);
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  QTextEdit* rich_ = nullptr;
  QValidator* validator_ = nullptr;
  int max_;
  QString accepted_;
  bool fixing_ = false;
};
