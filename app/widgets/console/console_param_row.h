#pragma once
// The settings row both console kits draw from a ParamSpec: the label (with its help line) at the
// left, the control at the right, the control wrapping under the label when the line is too
// narrow. The row shows the value its owner gives it (setValue after each change it reported) and
// reports every change: a boolean for "bool", an integer for "hour", "weekday" and the stepper,
// text for "choice" and "text". A text field keeps its own text: later values do not overwrite it.
// Each kit supplies its look and parts; everything else lives here once.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "console_logic.h"
#include "core/ui/painted_widget.h"
#include "core/ui/tap_widget.h"

#include <QMenu>

// A compact dropdown: the shown entry (none for -1) and an arrow in a rounded box; a tap opens
// the entries as a menu, and picking one reports its index. It shows only the index it is given.
struct ConsoleDropdownLook {
  std::function<QColor(bool isDark)> fill;
  std::function<QColor(bool isDark)> rim;
  std::function<QColor(bool isDark)> text;
  std::function<QColor(bool isDark)> menu;  // the menu's ground
  QFont font;
  double radius = 8;
};
class ConsoleDropdown : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  ConsoleDropdown(QStringList entries, int index, std::function<void(int)> onPick, ConsoleDropdownLook look,
                  QWidget* parent = nullptr);
  const QStringList& entries() const { return entries_; }
  int index() const { return index_; }
  // The shown text ("" when none is shown).
  QString shownText() const;
  void setIndex(int index);
  // Opens the menu of entries under the box; answers it (open until an entry is picked or it closes).
  QMenu* openMenu();
  QMenu* menu() const { return menu_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QStringList entries_;
  int index_;
  std::function<void(int)> onPick_;
  ConsoleDropdownLook look_;
  QPointer<QMenu> menu_;
};

// The −/+ stepper: two buttons around the number and unit; a button is drawn at 35 % and ignores
// taps while it cannot step. A tap on the number asks for a number.
struct ConsoleStepperLook {
  // Paints a button (its box, the minus or plus) at full strength; the stepper fades it.
  std::function<void(QPainter& p, const QRectF& box, bool plus, bool isDark)> paintButton;
  std::function<QColor(bool isDark)> text;
  QFont font;
};
class ConsoleStepButton : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  static constexpr int kSize = 30;
  static constexpr double kDimmed = 0.35;
  ConsoleStepButton(bool plus, const ConsoleStepperLook* look, std::function<void()> onTap,
                    QWidget* parent = nullptr);
  bool isPlus() const { return plus_; }
  void setActive(bool active);
  bool isActive() const { return active_; }
  double opacity() const { return active_ ? 1.0 : kDimmed; }
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  bool tapHits(QPoint pos) const override { return active_ && rect().contains(pos); }
  void paintEvent(QPaintEvent*) override;

 private:
  bool plus_;
  const ConsoleStepperLook* look_;
  bool active_ = true;
};

// The number between the buttons; a tap on it reports.
class ConsoleStepNumber : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  ConsoleStepNumber(const ConsoleStepperLook* look, std::function<void()> onTap, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const ConsoleStepperLook* look_;
  QString text_;
};

// What a kit gives the row.
struct ConsoleParamLook {
  qint64 defaultMax = 9999;
  int labelMaxWidth = 420;
  int textWidth = 300;
  bool hasChoice = true;
  // The label (bold) with the help line under it when the help is not empty.
  std::function<QWidget*(const QString& label, const QString& help)> makeLabel;
  std::function<QWidget*(bool on, std::function<void(bool)> onToggle)> makeSwitch;
  std::function<void(QWidget* sw, bool on)> setSwitch;
  // A one-line field holding text; each edit reports the whole text. Answers the field and puts
  // its editor (the widget that takes the focus and the keys) in *editor.
  std::function<QWidget*(const QString& text, std::function<void(const QString&)> onEdit, QWidget** editor)>
      makeTextField;
  ConsoleDropdownLook dropdown;
  ConsoleStepperLook stepper;
  // The number dialog (title, the typed number at the start, the range line): the typed text
  // when its button was pressed.
  std::function<QCoro::Task<std::optional<QString>>(const QWidget* context, const QString& title,
                                                    const QString& typed, const QString& rangeLine)>
      askNumber;
};

class ConsoleParamRow : public QWidget {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(const Json& value)>;
  // `none`: festival lists ("events") have editors of their own; their row draws nothing.
  enum class Control { none, toggle, hour, weekday, choice, text, stepper };
  static constexpr int kGap = 12;
  static constexpr int kPadV = 8;

  const ParamSpec& spec() const { return spec_; }
  Control control() const { return control_; }
  const Json& value() const { return value_; }
  // Shows a new value from the owner (a text field keeps its own text).
  void setValue(const Json& value);

  QWidget* labelWidget() const { return label_; }
  QWidget* controlWidget() const { return control_w_; }
  // The parts of the control; null when the row draws another kind.
  QWidget* switchWidget() const { return control_ == Control::toggle ? control_w_ : nullptr; }
  ConsoleDropdown* dropdown() const { return dropdown_; }
  QWidget* textEditor() const { return editor_; }
  ConsoleStepButton* minusButton() const { return minus_; }
  ConsoleStepButton* plusButton() const { return plus_; }
  ConsoleStepNumber* stepNumber() const { return number_; }
  ParamSpec::Bounds bounds() const { return bounds_; }
  // Whether the control stands under the label (the line is too narrow for both).
  bool isWrapped() const { return wrapped_; }
  // Opens the number dialog as a tap on the number does.
  QCoro::Task<> askNumber();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  ConsoleParamRow(const ParamSpec& spec, const Json& value, OnChanged onChanged, ConsoleParamLook look,
                  QWidget* parent);
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

 private:
  void build();
  void report(const Json& v);
  void showStepper();
  // Lays out for a width; with place, moves the parts. Answers the height.
  int arrange(int width, bool place);
  int labelWidthFor(int width) const;
  int controlWidth() const;

  ParamSpec spec_;
  Json value_;
  OnChanged onChanged_;
  ConsoleParamLook look_;
  Control control_ = Control::stepper;
  ParamSpec::Bounds bounds_;
  QWidget* label_ = nullptr;
  QWidget* control_w_ = nullptr;
  ConsoleDropdown* dropdown_ = nullptr;
  QWidget* editor_ = nullptr;
  ConsoleStepButton* minus_ = nullptr;
  ConsoleStepButton* plus_ = nullptr;
  ConsoleStepNumber* number_ = nullptr;
  bool wrapped_ = false;
  bool asking_ = false;
};
