#pragma once
// The studio kit's many-line text field: a text area drawn as a studio input that grows with its text
// between a least and a most number of lines.
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/studio/studio_ui.h"

class TextLimit;

// A text area drawn as a studio input: at least minLines and at most maxLines high, scrolling inside
// beyond that. With a maximum it takes no user-perceived character past it.
class SubmissionAreaField : public QWidget {
  Q_OBJECT
 public:
  SubmissionAreaField(StudioInput decoration, int minLines, int maxLines, double fontSize, double lineHeight,
                      std::optional<int> maxLength = std::nullopt, QWidget* parent = nullptr);
  QTextEdit* edit() const { return edit_; }
  QString text() const;
  void setText(const QString& text);
  // Called with the text after every change the user made (held to the maximum).
  std::function<void(const QString&)> onChanged;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void edited();
  void fit();
  StudioInput deco_;
  QTextEdit* edit_;
  int minLines_, maxLines_;
  double lineHeight_;
  TextLimit* limit_ = nullptr;
  bool setting_ = false;
};
