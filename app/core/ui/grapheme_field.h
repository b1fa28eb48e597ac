#pragma once
// A one-line text field whose limit counts user-perceived characters (a conjunct or an emoji is one),
// not UTF-16 units as QLineEdit::setMaxLength does: an edit that would pass the limit is refused
// whole. Enter does nothing in it.
#include <QLineEdit>

#include "core/graphemes.h"

class GraphemeField : public QLineEdit {
  Q_OBJECT
 public:
  explicit GraphemeField(int maxGraphemes, QWidget* parent = nullptr);

  int maxGraphemes() const { return max_; }
  int count() const { return graphemeCount(text()); }
  // "১২/৪০" in Bengali digits.
  QString counterText() const;

 signals:
  void countChanged(int count);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void check();
  int max_;
  QString accepted_;
  bool restoring_ = false;
};
