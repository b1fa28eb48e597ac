#pragma once
// Controls of the gold dashboards: gold lettering, the stadium buttons and the search field.
#include <QColor>
#include <functional>

#include "gold_tap.h"
#include "gold_text.h"

class QLineEdit;

namespace crm_lux {

class LuxShadowCaster;

// Text painted through a gold gradient running left to right over its box.
class LuxGoldText : public PaintedWidget {
  Q_OBJECT
 public:
  explicit LuxGoldText(const QString& text, double size = 17, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_.text(); }
  void setSize(double size);
  double fontSize() const { return size_; }
  // At most this many lines, the last cut with an ellipsis (0: no limit).
  void setMaxLines(int lines);
  // The gradient's stops for a look, left to right.
  static QList<QColor> goldStops(bool isDark);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxText text_;
  double size_;
};

// A stadium button: filled with gold, or outlined. Without a tap it is drawn faded and does nothing.
class LuxButton : public LuxTapWidget {
  Q_OBJECT
 public:
  LuxButton(const QString& label, const QString& icon, std::function<void()> onTap = {}, bool filled = false,
            QWidget* parent = nullptr);
  bool isFilled() const { return filled_; }
  const QString& label() const { return label_; }
  void setLabel(const QString& label);
  // 1, or 0.45 without a tap.
  double opacity() const { return hasTap() ? 1.0 : 0.45; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;

 private:
  QFont font() const;

  QString label_;
  QString icon_;
  bool filled_;
  LuxShadowCaster* shadow_;
};

// A rounded search field with a gold magnifier; every change reports the whole text.
class LuxSearch : public PaintedWidget {
  Q_OBJECT
 public:
  LuxSearch(const QString& hint, std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  const QString& hint() const { return hint_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void themeChanged() override;

 private:
  void restyle();
  int boxHeight() const;

  QString hint_;
  QLineEdit* field_;
};

}  // namespace crm_lux
