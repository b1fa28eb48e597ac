/*
 * Draws the reader journey of the dashboard as a strip of phases above a grid of stage tiles.
 * LifecycleCard reads the stages twice: once for the largest count, then to make each tile with
 * its bar share and its step chip. A LifecycleTile only lays out what it is given, and its
 * LifecycleBar animates up to the share. The number of columns follows from the width of the whole
 * card.
 */
#include "screens/marketing/lifecycle_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/navigator.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/referral_screen.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_tween.h"
#include "core/json_fields.h"

namespace {

// The sizeHint of LifecycleBar in the header names the same 8 px; the two belong together.
constexpr int kStageBarH = 8;

// One phase of the strip: a muted box with its name.
class LifecyclePhase : public PaintedWidget {
 public:
  explicit LifecyclePhase(const QString& text) : text_(text) {
    setObjectName(QStringLiteral("lifecyclePhase"));
    // The width is left to the row, so a long phase name cannot push the strip wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override { return {80, 28}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two px off each side leave 4 px between the boxes of phases that touch.
    const QRectF box = QRectF(rect()).adjusted(2, 0, -2, 0);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, pu.accentTint());
    // The text area starts 8 px inside the box and is 16 px narrower, which gives the same padding
    // left and right.
    puDrawLine(p, text_, PuTextStyle{{}, 11.5, 700}.font(), pu.accentInk(), box.topLeft() + QPointF(8, 0),
               box.width() - 16, box.height(), Qt::AlignHCenter);
  }

 private:
  QString text_;
};

}  // namespace

// ---- bar --------------------------------------------------------------------------------------------

LifecycleBar::LifecycleBar(double share, QWidget* parent)
    : PaintedWidget(parent),
      share_(share),
      tween_(new crm_lux::LuxTween(this, kGrowMs, curves::easeOut(), share, 0)) {
  setObjectName(QStringLiteral("lifecycleBar"));
  setFixedHeight(kStageBarH);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Holds the bar within its track whatever value the tween gives for this frame.
double LifecycleBar::shownShare() const { return std::clamp(tween_->value(), 0.0, 1.0); }

void LifecycleBar::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect());
  QPainterPath t;
  t.addRoundedRect(track, track.height() / 2, track.height() / 2);
  p.fillPath(t, pu.sunken());
  const double w = track.width() * shownShare();
  // At the start of the animation there is no filled part yet, only the track.
  if (w <= 0) return;
  QPainterPath fill;
  fill.addRoundedRect(QRectF(track.left(), track.top(), w, track.height()), track.height() / 2,
                      track.height() / 2);
  p.fillPath(fill, pu.accent());
}

// ---- tile -------------------------------------------------------------------------------------------

LifecycleTile::LifecycleTile(const Json& stage, double share, std::optional<QString> chip, QWidget* parent)
    : PuInk(asText(json::at(stage, "key")) == u"promoter" ? std::function<void()>([this]() {
              // Runs on a tap, when the tile is fully built, although this is captured in the base
              // initialiser. Without a Navigator above the tile the tap does nothing. Other stages
              // get an empty function, which leaves them without a tap action.
              if (Navigator* nav = Navigator::of(this)) nav->open(new ReferralScreen);
            })
                                                          : std::function<void()>(),
            parent),
      key_(asText(json::at(stage, "key"))),
      chip_(std::move(chip)) {
  setObjectName(QStringLiteral("lifecycleTile_") + key_);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(8, 10, 8, 10);
  col->setSpacing(5);
  count_ = new PuLabel(
      crm_lux::lxCount(crm_lux::lxN(json::at(stage, "count"))), [](const Pu& pu) { return pu.num(22); }, 1,
      Qt::AlignHCenter);
  // A large number must not widen its column, so the label takes the width it is given.
  count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  count_->setObjectName(QStringLiteral("stageCount"));
  col->addWidget(count_);
  bar_ = new LifecycleBar(share);
  col->addWidget(bar_);
  auto* label = new PuLabel(
      asText(json::at(stage, "label")), [](const Pu& pu) { return pu.h(13.5, {.w = 700}); }, 2,
      Qt::AlignHCenter);
  label->setObjectName(QStringLiteral("stageLabel"));
  col->addWidget(label);
  auto* desc = new PuLabel(
      asText(json::at(stage, "desc")), [](const Pu& pu) { return pu.small(); }, 0, Qt::AlignHCenter);
  desc->setObjectName(QStringLiteral("stageDesc"));
  col->addWidget(desc);
  // The member is read here because the parameter has been moved into it. The card passes no chip
  // for the first stage or after a stage with a count of 0.
  if (chip_) {
    auto* badge = new PuBadge(*chip_, PuTone::neutral);
    badge->setObjectName(QStringLiteral("stageChip"));
    col->addWidget(badge, 0, Qt::AlignHCenter);
  }
  // A ready text and not a list; when it is empty no label is added, so no blank line remains.
  const QString flows = asText(json::at(stage, "flows"));
  if (!flows.isEmpty()) {
    auto* f = new PuLabel(
        flows,
        [](const Pu& pu) {
          return PuTextStyle{pu.accent(), 11.5, 600, 1.35};
        },
        0, Qt::AlignHCenter);
    f->setObjectName(QStringLiteral("stageFlows"));
    col->addWidget(f);
  }
  col->addStretch(1);
}

QPainterPath LifecycleTile::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
  return path;
}

void LifecycleTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Only the tap effect is painted here; the labels and the bar are child widgets that draw
  // themselves.
  paintInkNow(p);
}

// ---- card -------------------------------------------------------------------------------------------

double LifecycleCard::barShare(qint64 count, qint64 largest) {
  // With a largest count of 200, 50 gives 0.25, while 3 gives 0.015 and is raised to 0.12. A count
  // of 0 also ends at 0.12, so each stage shows at least a short piece of bar.
  const double m = double(std::max<qint64>(1, largest));
  const double s = double(count) / m;
  return std::clamp(std::isfinite(s) ? s : 0.0, kMinShare, 1.0);
}

std::optional<QString> LifecycleCard::stepChip(qint64 count, qint64 previous) {
  // Without readers in the stage before there is nothing to divide by. Otherwise 30 after 120
  // gives 25 %, and 150 after 120 gives 125 %, as the result is not capped.
  if (previous <= 0) return std::nullopt;
  return QStringLiteral("আগের ধাপের ") + puPct(Json(double(count) * 100.0 / double(previous)));
}

LifecycleCard::LifecycleCard(const Json& lifecycle, QWidget* parent)
    : PuCard(new QWidget, {16, 16, 16, 12}, {0, 0, 0, 12}, {}, QColor(), 14, parent) {
  setObjectName(QStringLiteral("LifecycleCard"));
  auto* col = new QVBoxLayout(child());
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(
      new PuCardHead(QStringLiteral("পাঠকের যাত্রাপথ"),
                     QStringLiteral("দ্য ১-পেজ মার্কেটিং প্ল্যানের তিন পর্ব — প্রতিটা ধাপে কোন অটোমেশন কাজ করছে")));
  auto* phases = new MailColumns(
      {new LifecyclePhase(QStringLiteral("আগে · আগন্তুক")),
       new LifecyclePhase(QStringLiteral("মাঝে · লিড → পাঠক")),
       new LifecyclePhase(QStringLiteral("পরে · ক্রেতা → ভক্ত → প্রচারক"))},
      [](int) { return 3; }, {1, 2, 3}, 0);
  phases->setObjectName(QStringLiteral("lifecyclePhases"));
  col->addWidget(phases);
  const QList<Json> stages = mapsOf(lifecycle);
  // The maximum has to be known before the first tile is made, hence a pass of its own. Starting
  // at 1 keeps the divisor above zero when all counts are 0 or the list is empty.
  qint64 largest = 1;
  for (const Json& s : stages) largest = std::max(largest, crm_lux::lxN(json::at(s, "count")));
  QList<QWidget*> cells;
  for (int i = 0; i < stages.size(); ++i) {
    // The first stage has none before it, and the test on i also keeps stages[i - 1] from being
    // read at index -1.
    const qint64 count = crm_lux::lxN(json::at(stages[i], "count"));
    const std::optional<QString> chip =
        i == 0 ? std::nullopt : stepChip(count, crm_lux::lxN(json::at(stages[i - 1], "count")));
    auto* tile = new LifecycleTile(stages[i], barShare(count, largest), chip);
    tiles_ << tile;
    cells << tile;
  }
  // The card's own width decides, not the tiles' width inside its padding and rim.
  const QMargins m = layout()->contentsMargins();
  // The grid reports its inner width, so the margins are added back before columnsFor compares
  // with kWideFrom. With margins of 32 px in sum, an inner width of 688 counts as 720 and gives
  // six columns, while 687 gives three. The sum is taken once here, so margins changed later would
  // not be noticed.
  const int around = m.left() + m.right();
  grid_ = new MailColumns(
      cells, [around](int inner) { return columnsFor(inner + around); }, {}, 0);
  grid_->setObjectName(QStringLiteral("lifecycleTiles"));
  col->addWidget(grid_);
}

int LifecycleCard::columnCount() const { return grid_->columnCount(); }
