#pragma once
#include <array>
#include <QImage>
// The profile page's building blocks, shared by its member and guest views: the top row, the
// night-mode card, menu cards, section heads, the role workspace, the version line, pushing another
// page, and two decorations (the glow band behind the top and the floating badge).
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/painted_widget.h"
#include "widgets/icons/profile_glyph.h"
#include "widgets/lux/lux_kit.h"

class QLabel;

// One entry of a menu card or of the role workspace.
struct MenuRow {
  QString icon;  // Material icon name
  QString label;
  std::function<void()> onTap;
  std::optional<QString> badge{};  // a short value before the chevron
  std::optional<PGlyph> glyph{};   // shown instead of the icon on a workspace tile
};

// The colour of the row at a position of its card: six colours, then again from the first.
QColor menuRowColour(int index);

// One row of a menu card; the whole row is the tap target. Its ripple is rounded (22) at the top on
// the first row and at the bottom on the last.
class MenuRowItem : public LuxInk {
  Q_OBJECT
 public:
  static constexpr double kHeight = 60;
  MenuRowItem(const LuxColors& colors, MenuRow row, QColor colour, bool first, bool last,
              QWidget* parent = nullptr);
  const MenuRow& row() const { return row_; }
  QColor colour() const { return colour_; }
  bool roundsTop() const { return first_; }
  bool roundsBottom() const { return last_; }
  QPainterPath rippleShape() const { return inkShape(); }
  QSize sizeHint() const override;

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  MenuRow row_;
  QColor colour_;
  bool first_;
  bool last_;
};

// A workspace tile: the glyph (or icon) on a gradient square and the label below, at most two lines.
class WorkspaceTile : public LuxGlass {
  Q_OBJECT
 public:
  WorkspaceTile(const LuxColors& colors, const MenuRow& row, QWidget* parent = nullptr);
  const QString& label() const { return label_; }

 private:
  QString label_;
};

// The drawn switch of the night-mode card: a 50 × 29 track whose 20-pixel knob sits right when on,
// moving over 260 ms with an ease-out-cubic curve.
class ThemeSwitch : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMoveMs = 260;
  ThemeSwitch(const LuxColors& colors, bool on, QWidget* parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return on_; }
  // 0 at the left, 1 at the right.
  double knobPosition() const;
  QRectF knobBox() const;
  QSize sizeHint() const override { return {50, 29}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool on_;
  double from_;
  AnimDriver* move_;
};

// The night-mode card: a tap anywhere flips ThemeNotifier::isDarkMode.
class ThemeCard : public LuxGlass {
  Q_OBJECT
 public:
  ThemeCard(const LuxColors& colors, bool dark, QWidget* parent = nullptr);
  QString iconName() const { return icon_; }
  QString subtitle() const { return subtitle_; }
  ThemeSwitch* themeSwitch() const { return switch_; }

 private:
  QString icon_;
  QString subtitle_;
  ThemeSwitch* switch_;
};

// The glow band's drawing: three radial glows drifting on a 14-second loop there and back; with a
// fade the band goes from opaque over its first 35 % to transparent at the bottom.
class MeshGlow : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 14'000;
  // The glows drift slowly: the band repaints only once a centre has moved this far.
  static constexpr double kStepPx = 4;
  MeshGlow(const LuxColors& colors, bool fade = false, QWidget* parent = nullptr);
  double t() const;
  // The loop value of the picture on screen (-1 before the first paint).
  double shownT() const { return shownT_; }
  // The glow centres, in pixels, at a loop value.
  std::array<QPointF, 3> glowsAt(double t) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override {}

 private:
  void follow();
  // Paints the glows at t into the kept picture.
  void renderPicture(double t);
  LuxColors colors_;
  bool fade_;
  AnimDriver* loop_;
  double shownT_ = -1;
  QImage picture_;
};

// Floats its child: after the delay (when still alive) a 2400 ms loop there and back lifts it by
// 4e pixels and turns it by 8e − 4 degrees about its centre, e the eased value.
class FloatBadge : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPeriodMs = 2400;
  static constexpr int kRoom = 6;  // around the child, for the lift and the turn
  FloatBadge(QWidget* child, int delayMs, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  bool isMoving() const;
  double eased() const;
  double lift() const { return 4 * eased(); }
  double angle() const { return 8 * eased() - 4; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override { update(); }

 private:
  QCoro::Task<> startAfter(int delayMs);
  QPointer<QWidget> child_;
  AnimDriver* loop_;
};

namespace profile_blocks {

// "প্রোফাইল" and, at the right, the given action widgets; inset 20 at the sides, 8 from the top.
QWidget* topActions(const LuxColors& colors, const QList<QWidget*>& actions);
ThemeCard* themeCard(const LuxColors& colors, bool dark);
// The optional title, then one glass card of rows separated by hairlines indented 64.
QWidget* menuGroup(const LuxColors& colors, const std::optional<QString>& title, const QList<MenuRow>& rows);
// The title and, at the right, the action text.
QWidget* sectionHead(const LuxColors& colors, const QString& title, const QString& action,
                     std::function<void()> onTap);
// The title, the first four entries as tiles two per row, the rest as an untitled menu card.
QWidget* workspace(const LuxColors& colors, const QString& title, const QList<MenuRow>& rows);
// "ভেলুমান v<version> · <support address>", or "ভেলুমান · <support address>" without a version.
QString versionLine(const QString& version);
QLabel* versionText(const LuxColors& colors, const QString& version);
// Pushes a page on the navigator of `from` and yields its result once it closes.
QCoro::Task<QVariant> push(QWidget* from, QWidget* page);
// The glow band: 330 high, full width, letting every touch through.
MeshGlow* mesh(const LuxColors& colors);

}  // namespace profile_blocks
