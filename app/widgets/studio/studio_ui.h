#pragma once
// The studio kit's decorations, buttons and inputs: the glass box, the input decoration (drawn by
// StudioInputField), and the gradient, glass and round buttons. Shared by the writer studio, the
// book-format pages and the taxonomy pickers.
#include <QAbstractButton>
#include <QLinearGradient>
#include <QPointer>
#include <functional>
#include <optional>

#include "widgets/lux/lux_ui.h"

class QLineEdit;
class QLabel;
class Icon;

namespace studio {
inline constexpr quint32 kViolet = 0xFF8B7CFF;
// The studio gradient across a box, top-left to bottom-right (the same in both modes).
QLinearGradient gradient(const QRectF& box);
}  // namespace studio

// ---- glass box ------------------------------------------------------------------------------------

struct StudioGlassOptions {
  std::optional<QColor> border{};  // drawn unchanged when given
  double borderOpacity = 0.22;     // applies only to the default violet border
  double radius = 18;
};

// The glass box decoration: the mode's glass fill, rounded corners and a 1-pixel border.
struct StudioGlass {
  bool dark = true;
  QColor border;
  double radius = 18;
  QLinearGradient fill(const QRectF& box) const;
  // Paints the box into r (the border inside r).
  void paint(QPainter& p, const QRectF& r) const;
};
StudioGlass studioGlass(const LuxColors& colors, StudioGlassOptions options = {});

// A plain container painted with a glass box behind its children.
class StudioGlassBox : public QWidget {
  Q_OBJECT
 public:
  explicit StudioGlassBox(StudioGlass glass, QWidget* parent = nullptr);
  void setGlass(StudioGlass glass);
  const StudioGlass& glass() const { return glass_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StudioGlass glass_;
};

// ---- input decoration -----------------------------------------------------------------------------

struct StudioInputOptions {
  std::optional<QString> counter{};  // empty hides the counter; absent leaves the field's own
  QString prefix{};                  // icon name of the prefix, none when empty
  QString prefixText{};              // a text prefix (such as "#" or "৳ ") in place of an icon
};

// The studio text-field decoration.
struct StudioInput {
  QString hint;
  QColor hintColor;
  QColor textColor;
  QColor fill;
  QColor outline;       // enabled, not focused: violet at 25 %
  QColor focusOutline;  // focused: violet, 1.4 wide
  double radius = 16;
  double inset = 14;
  std::optional<QString> counter;
  QString prefix;
  QString prefixText;
  QColor prefixColor;
};
StudioInput studioInput(const LuxColors& colors, const QString& hint, StudioInputOptions options = {});

// A one-line text field drawn with a studio input decoration.
class StudioInputField : public QWidget {
  Q_OBJECT
 public:
  explicit StudioInputField(StudioInput decoration, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  void setDecoration(StudioInput decoration);
  const StudioInput& decoration() const { return deco_; }
  // Without an outline or fill (a line inside another box).
  void setBare(bool bare);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void restyle();
  StudioInput deco_;
  QLineEdit* edit_;
  Icon* prefixIcon_ = nullptr;
  QLabel* prefixText_ = nullptr;
  QLabel* counter_ = nullptr;
  bool bare_ = false;
};

// ---- buttons --------------------------------------------------------------------------------------

// Shared press plumbing of the studio buttons: a tap runs the action unless the button has none
// or is busy.
class StudioButtonBase : public QAbstractButton {
  Q_OBJECT
 public:
  explicit StudioButtonBase(std::function<void()> onTap, QWidget* parent = nullptr);
  void setOnTap(std::function<void()> onTap);
  bool hasAction() const { return bool(onTap_); }
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // Whether a tap would run the action now.
  bool acceptsTaps() const { return onTap_ && !busy_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  virtual void actionChanged() {}
  std::function<void()> onTap_;
  bool busy_ = false;
};

// The pill filled with the studio gradient: white icon and label, or a white spinner while busy;
// at half opacity without an action.
class StudioGoldButton : public StudioButtonBase {
  Q_OBJECT
 public:
  StudioGoldButton(QString label, QString icon = {}, std::function<void()> onTap = {}, bool busy = false,
                   double height = 52, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  QString label() const { return text(); }
  double opacity() const { return hasAction() ? 1.0 : 0.5; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void actionChanged() override;

 private:
  void syncShadow();
  QString icon_;
  double height_;
  class AnimDriver* spin_;
};

// The glass pill: icon and label in the accent text colour.
class StudioGlassButton : public StudioButtonBase {
  Q_OBJECT
 public:
  StudioGlassButton(QString label, QString icon, std::function<void()> onTap, const LuxColors& colors,
                    double height = 50, QWidget* parent = nullptr);
  void setColors(const LuxColors& colors);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  LuxColors colors_;
  double height_;
};

// The round glass button (38 across) with one icon.
class StudioCircleButton : public StudioButtonBase {
  Q_OBJECT
 public:
  StudioCircleButton(QString icon, std::function<void()> onTap, const LuxColors& colors,
                     QWidget* parent = nullptr);
  void setColors(const LuxColors& colors);
  QSize sizeHint() const override { return {38, 38}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString icon_;
  LuxColors colors_;
};

// A studio page's back button: the circle with the back arrow, named "backButton", popping `page` from
// its navigator (maybePop, so the page may ask first).
StudioCircleButton* studioBackButton(const LuxColors& colors, QWidget* page);
