#pragma once
// The spotlight of the lines page: one of the reader's own lines on a dark plum card with a gold
// edge, the book's cover floating beside it and, while there is another line to show, a button for
// it. A new line fades in over the old one.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/json.h"

class AnimDriver;
class QGraphicsOpacityEffect;

class LineSpotlight : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kFadeMs = 450;
  static constexpr double kRadius = 24;
  static inline const QString kBadge = QStringLiteral("✦ স্মরণীয় লাইন");
  static inline const QString kAnother = QStringLiteral("আরেকটা");

  // `line`: a pool entry (with `_k` and `_hl`); `dark` only strengthens the shadow.
  LineSpotlight(const Json& line, bool showNext, bool dark, std::function<void()> onNext,
                QWidget* parent = nullptr);

  // Shows another line (fading when its `_k` differs) and whether "আরেকটা" is offered.
  void setLine(const Json& line, bool showNext);
  QString key() const;
  const Json& line() const { return line_; }
  QColor lineColour() const;
  QWidget* nextButton() const { return next_; }
  QString attribution() const;
  // 1 when no fade runs.
  double fadeProgress() const;
  bool isFading() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void buildContent();
  QRectF cardBox() const;

  Json line_;
  bool showNext_;
  bool dark_;
  std::function<void()> onNext_;
  QWidget* content_ = nullptr;
  QWidget* next_ = nullptr;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  AnimDriver* fade_ = nullptr;
  QPixmap old_;
};
