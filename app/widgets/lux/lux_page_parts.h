#pragma once
// Parts the kit's plain pages share: the header with its back button, title and subtitle; a
// rounded tinted box; a widget held inside outer margins.
#include <QColor>
#include <functional>
#include <QWidget>

#include "lux_ui.h"

class QHBoxLayout;
class QLabel;
class QPainter;
class QRect;
class QLineEdit;
class LuxIconButton;

struct LuxBackOptions {
  QString icon = QStringLiteral("chevron_left");
  QString tooltip = QStringLiteral("ফিরে যান");
  QString name = QStringLiteral("backButton");
  // Hidden while `page` has nowhere to go back to (opened from the rail); off for pages that are
  // only ever pushed.
  bool onlyWhenItCanPop = true;
};

// The kit's back button (42, "ফিরে যান", named "backButton"): it pops `page` from its navigator,
// and is shown only while `page` has somewhere to go back to (not from the rail).
LuxIconButton* luxBackButton(const LuxColors& colors, QWidget* page, const LuxBackOptions& options);
LuxIconButton* luxBackButton(const LuxColors& colors, QWidget* page,
                             const QString& icon = QStringLiteral("chevron_left"));

struct LuxPageHeader {
  QWidget* widget = nullptr;
  QLabel* title = nullptr;
  QLabel* subtitle = nullptr;
};

// The back button (42, "ফিরে যান", it pops `page` from its navigator when it can), the title in the
// serif face (21) and, under it, a muted subtitle.
LuxPageHeader luxPageHeader(const LuxColors& colors, QWidget* page, const QString& title,
                            const QString& subtitle);

// The top bar of a page in the kit: the back button, then the title in the serif face (20, heavy)
// taking the room; the page may add controls at its end.
QHBoxLayout* luxTitleBar(const LuxColors& colors, QWidget* page, const QString& title);

// Paints the rounded box of rect (a widget's rect()): the fill and, when border is valid, a one-pixel
// edge on the half-pixel grid. Leaves the painter antialiased, with that pen and brush.
void paintTintBox(QPainter& p, const QRect& rect, const QColor& fill, const QColor& border, double radius);

// A rounded box filled with a colour and, when the border colour is valid, outlined in it.
class LuxTintBox : public QWidget {
  Q_OBJECT
 public:
  LuxTintBox(const QColor& fill, const QColor& border, double radius, QWidget* parent = nullptr);
  QColor fill() const { return fill_; }
  QColor border() const { return border_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_, border_;
  double radius_;
};

// The widget inside a see-through holder with those outer margins.
QWidget* luxInset(QWidget* w, int left, int top, int right, int bottom);
// The same 16 in from each side, as a list page's cards stand.
QWidget* luxSideInset(QWidget* w, int top, int bottom);

// The kit's rounded search field (46 high, 16 round, the accent on focus) with a magnifier in
// front; with `clearable` a trailing cross (named "clearSearch") that shows while there is text.
QLineEdit* luxSearchField(const LuxColors& colors, const QString& hint, const QString& text, bool clearable);

// The clear action luxSearchField made, or null.
QAction* luxSearchClearAction(QLineEdit* field);

// A failed load's view (named "errorView"): the message ("errorText") centred over the gradient
// button "আবার চেষ্টা করুন" ("retryButton", 200 wide) that runs `onRetry`.
QWidget* luxErrorRetry(const LuxColors& colors, const QString& message, std::function<void()> onRetry);
