#pragma once
// The reader journey of the dashboard: the three phases over the server's stages, one tile per
// stage with its count, a bar against the largest stage, how many of the stage before went on, and
// the automations at work there. The "promoter" tile opens the invitation results.
#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"
#include "core/ui/painted_widget.h"
#include "widgets/mail_console/pu_widgets.h"

class MailColumns;
namespace crm_lux {
class LuxTween;
}

// The bar of a stage: grows from zero to its share over 800 ms, easing out.
class LifecycleBar : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr int kGrowMs = 800;
  explicit LifecycleBar(double share, QWidget* parent = nullptr);
  double share() const { return share_; }
  // The share drawn this frame.
  double shownShare() const;
  QSize sizeHint() const override { return {60, 8}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double share_;
  crm_lux::LuxTween* tween_;
};

class LifecycleTile : public PuInk {
  Q_OBJECT
 public:
  LifecycleTile(const Json& stage, double share, std::optional<QString> chip, QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  QString countText() const { return count_->text(); }
  // "আগের ধাপের N%", or nothing.
  const std::optional<QString>& chipText() const { return chip_; }
  LifecycleBar* bar() const { return bar_; }
  bool tappable() const { return hasTap(); }

 protected:
  QPainterPath inkShape() const override;
  void paintEvent(QPaintEvent*) override;

 private:
  QString key_;
  std::optional<QString> chip_;
  PuLabel* count_;
  LifecycleBar* bar_;
};

class LifecycleCard : public PuCard {
  Q_OBJECT
 public:
  static constexpr double kMinShare = 0.12;
  static constexpr int kWideFrom = 720;  // six tiles a row from this card width, else three

  explicit LifecycleCard(const Json& lifecycle, QWidget* parent = nullptr);

  // Tiles in a row for the card's width.
  static int columnsFor(int cardWidth) { return cardWidth >= kWideFrom ? 6 : 3; }
  // count / largest (largest taken as at least 1), within 12 % and the full bar.
  static double barShare(qint64 count, qint64 largest);
  // "আগের ধাপের " and the share of the previous stage's count, only when that count is above 0.
  static std::optional<QString> stepChip(qint64 count, qint64 previous);

  QList<LifecycleTile*> tiles() const { return tiles_; }
  MailColumns* tileGrid() const { return grid_; }
  int columnCount() const;

 private:
  QList<LifecycleTile*> tiles_;
  MailColumns* grid_;
};
