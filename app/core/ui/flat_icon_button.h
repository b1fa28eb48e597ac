#pragma once
// A flat icon button: the icon, and a soft disc of its colour under the pointer and while pressed.
// The look says how strong the disc is, whether a disabled button still shows it, and what a
// disabled button looks like (another colour, or the whole drawn fainter).
#include <QColor>
#include <QSize>
#include <QString>
#include <functional>

#include "core/ui/hover_button.h"

struct FlatIconLook {
  QColor ink{};
  QColor off{};                   // the icon while disabled; invalid: the ink
  int hoverPct = 8;               // the disc under the pointer, in per cent of the ink; 0: none
  int pressPct = 16;              // the disc while pressed; 0: only the hover disc
  bool discWhileDisabled = true;  // false: a disabled button shows no disc
  double disabledOpacity = 1;     // everything drawn at this opacity while disabled
  double iconPx = 24;
  QSize size{40, 40};
};

class FlatIconButton : public HoverButton {
  Q_OBJECT
 public:
  // Asked at every paint, so a look read from the theme follows it.
  using LookFn = std::function<FlatIconLook()>;
  FlatIconButton(const QString& icon, LookFn look, QWidget* parent = nullptr);
  FlatIconButton(const QString& icon, const FlatIconLook& look, QWidget* parent = nullptr);
  void setLook(const FlatIconLook& look);
  QSize sizeHint() const override { return size_; }
  double drawnOpacity() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  LookFn look_;
  QSize size_;
};
