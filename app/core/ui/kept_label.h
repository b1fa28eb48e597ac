#pragma once
// A QLabel that draws its plain text from a kept layout: a label is repainted far more often
// than its text changes (a key in the list above it, a glow behind it), and each QLabel paint shapes
// its text again, decoding a colour emoji's picture each time. Anything a kept line cannot draw as
// QLabel would (rich or selectable text, a frame's indent, a mnemonic, right to left, disabled) is
// QLabel's own paint.
#include <QLabel>

#include "core/ui/kept_text_line.h"

class KeptLabel : public QLabel {
 public:
  explicit KeptLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Whether QLabel's paint is a plain drawText in the foreground colour.
  bool drawsPlainText() const;

  KeptTextLine line_;
};
