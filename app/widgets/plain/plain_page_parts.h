#pragma once
// Pieces of the plain pages drawn in the base palette: the outlined card, the title bar with its back
// arrow, the failure line with its retry button, a centred muted line and the gold spinner.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "theme/app_theme.h"

class QLineEdit;

class Navigator;
class QAbstractButton;

namespace plain_page {

constexpr quint32 kGold = 0xFFD4AF37;

// A rounded card in the palette's card colour with a 1-pixel outline.
class OutlinedBox : public QWidget {
  Q_OBJECT
 public:
  OutlinedBox(const AppColors& c, QColor outline, double radius = 12, QWidget* parent = nullptr);
  QColor outline() const { return outline_; }
  void setFill(const QColor& fill) { fill_ = fill; }
  void setOutline(const QColor& outline) {
    outline_ = outline;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_, outline_;
  double radius_;
};

// A flat bar in the page colour: a back arrow (shown while the page can go back), the title and
// whatever the caller adds at its end (`trailing`, may be null).
class TitleBar : public QWidget {
  Q_OBJECT
 public:
  TitleBar(const AppColors& c, QWidget* title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
  QAbstractButton* backButton() const { return back_; }

 protected:
  void showEvent(QShowEvent*) override;

 private:
  QAbstractButton* back_;
  QPointer<Navigator> watched_;
};

// A search box 46 tall: the outlined box holding the search glyph and `field` (clear behind, in the
// text colour), then `trailing` when given, `rightPad` in from its right edge. Both are shown.
OutlinedBox* searchBox(const AppColors& c, QLineEdit* field, int rightPad, QWidget* trailing = nullptr);

// Centred: the message (muted) and an outlined retry button under it.
QWidget* messageWithRetry(const AppColors& c, const QString& message, const QString& retryText,
                          std::function<void()> retry);
// One centred muted line.
QWidget* centredLine(const AppColors& c, const QString& text);
// The centred gold spinner of a load.
QWidget* goldSpinner();

}  // namespace plain_page
