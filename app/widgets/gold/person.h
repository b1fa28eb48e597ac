#pragma once
// People on the gold dashboards: a lettered avatar and a tappable person row.
#include <QColor>
#include <QHash>
#include <functional>

#include "core/json.h"
#include "gold_tap.h"
#include "gold_text.h"

namespace crm_lux {

// A disc ringed by a sweep of the colour, with the first letter of the name in its middle.
class LuxAvatar : public PaintedWidget {
  Q_OBJECT
 public:
  // name may be any value: null reads as "?", numbers in their text form.
  LuxAvatar(const Json& name, const QColor& color, double size = 34, QWidget* parent = nullptr);

  // The first user-perceived character of the trimmed text of name, or "?".
  static QString letterOf(const Json& name);
  const QString& letter() const { return letter_; }
  const QColor& color() const { return color_; }
  void setColor(const QColor& color);
  double avatarSize() const { return size_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString letter_;
  QColor color_;
  double size_;
};

// A row of a person: avatar, name with a subtitle below, a trailing figure and a chevron.
class LuxPersonRow : public LuxTapWidget {
  Q_OBJECT
 public:
  LuxPersonRow(const Json& name, const QString& subtitle, const QString& trailing,
               std::function<void()> onTap, const QColor& color, const QColor& trailingColor = QColor(),
               QWidget* parent = nullptr);

  LuxAvatar* avatar() const { return avatar_; }
  const QString& name() const { return name_.text(); }
  const QString& trailing() const { return trailing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double trailingWidth() const;
  double textWidth(double w) const;
  double textHeight(double w) const;

  LuxText name_;
  LuxText subtitle_;
  QString trailing_;
  QColor trailingColor_;
  LuxAvatar* avatar_;
  mutable QHash<int, int> heights_;  // by width
  mutable double trailingWidth_ = -1;
};

}  // namespace crm_lux
