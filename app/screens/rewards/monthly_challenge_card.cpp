/*
 * Loads the reader's challenge the first time the card is shown, turns the reply into display
 * strings and rebuilds the card from them. Control runs from showEvent through _load to build,
 * which asks viewOf for the texts and numbers and puts labels, a segment bar and wrapping chips
 * into the column. Everything hangs on info_: while it is empty the column has no widgets or
 * margins and paintEvent draws nothing. The chips and segments are painted by hand, so their
 * geometry is computed here rather than by a layout.
 */
#include "monthly_challenge_card.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "services/challenge_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"

// ---- chips ----------------------------------------------------------------------------------------

StatsChipFlow::StatsChipFlow(QList<Chip> chips, QWidget* parent) : QWidget(parent), chips_(std::move(chips)) {
  // The chips are painted and not child labels, so their texts are joined here for assistive
  // tools, which would otherwise find an empty widget.
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QStringList all;
  for (const Chip& c : chips_) all << c.text;
  setAccessibleName(all.join(QStringLiteral(" | ")));
}

// Lays the chips left to right and wraps them. Measuring and painting both go through here, so the
// height asked for matches what is drawn. At width 240, chips of 100, 120 and 90 land at x 0 and
// 106, and the third wraps, as 232 + 90 passes 240.
QList<QRectF> StatsChipFlow::chipRects(int width) const {
  const QFontMetricsF fm(luxTextFont(kFont, 600));
  const double h = fm.height() + 2 * kPadY;
  QList<QRectF> out;
  double x = 0, y = 0;
  for (const Chip& c : chips_) {
    // The extra 2 covers the pixel paintEvent loses to its half-pixel inset, so a chip that fits
    // is not elided. The cap at the row width makes an overlong chip shrink and elide instead of
    // running out of the widget.
    const double w =
        std::min<double>(std::ceil(fm.horizontalAdvance(c.text)) + 2 * kPadX + 2, std::max(width, 1));
    // Wrapping only when x is above 0 keeps a chip as wide as the row from leaving an empty row
    // above it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += h + kGap;
    }
    out << QRectF(x, y, w, h);
    x += w + kGap;
  }
  return out;
}

// The last chip always lies in the lowest row, so its bottom edge is the height of the whole flow;
// no chips give 0.
int StatsChipFlow::heightForWidth(int width) const {
  const QList<QRectF> r = chipRects(width);
  return r.isEmpty() ? 0 : int(std::ceil(r.last().bottom()));
}

QSize StatsChipFlow::sizeHint() const { return QSize(300, heightForWidth(300)); }
QSize StatsChipFlow::minimumSizeHint() const { return QSize(60, heightForWidth(60)); }

void StatsChipFlow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = luxTextFont(kFont, 600);
  const QFontMetricsF fm(f);
  p.setFont(f);
  const QList<QRectF> rects = chipRects(width());
  for (int i = 0; i < chips_.size() && i < rects.size(); ++i) {
    const QRectF r = rects[i].adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(chips_[i].border.isValid() ? QPen(chips_[i].border, 1) : Qt::NoPen);
    p.setBrush(chips_[i].fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(chips_[i].ink);
    p.drawText(r.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(chips_[i].text, Qt::ElideRight, r.width() - 2 * kPadX));
  }
}

// ---- segments -------------------------------------------------------------------------------------

ChallengeSegments::ChallengeSegments(qint64 target, qint64 done, bool dark, QWidget* parent)
    : QWidget(parent), target_(target), done_(done), dark_(dark) {
  setObjectName(QStringLiteral("challengeSegments"));
  setFixedHeight(int(kHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Targets of 1 to 60 get one segment each, 61 and above share a single bar, and a target below 1
// draws nothing, which also keeps paintEvent from dividing by zero.
qint64 ChallengeSegments::segmentCount() const {
  return target_ < 1 ? 0 : (target_ > kMaxSegments ? 1 : target_);
}

void ChallengeSegments::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor off = dark_ ? withAlphaPct(Qt::white, 8) : withAlphaPct(Qt::black, 8);
  const QColor on = argb(MonthlyChallengeCard::kViolet);
  const qint64 n = segmentCount();
  if (n == 0) return;
  const double r = kHeight / 2;
  if (target_ > kMaxSegments) {
    const QRectF all(0, 0, width(), kHeight);
    p.setBrush(off);
    p.drawRoundedRect(all, r, r);
    const double f = std::clamp(double(done_) / double(target_), 0.0, 1.0);
    if (f > 0) {
      p.setBrush(on);
      // The fill is never narrower than the bar is high, so its round ends keep their shape: 1 of
      // 100 on a 300 wide bar would be 3 pixels and is drawn as 9.
      p.drawRoundedRect(QRectF(0, 0, std::max(kHeight, f * width()), kHeight), r, r);
    }
    return;
  }
  // The gaps come off first and the rest is shared out: 300 wide with 3 segments gives (300 - 12)
  // / 3 = 96, at x 0, 102 and 204. Many segments in a narrow widget can make this negative, hence
  // the floor of 0 below.
  const double w = (width() - kGap * double(n - 1)) / double(n);
  for (qint64 i = 0; i < n; ++i) {
    p.setBrush(isSegmentOn(i) ? on : off);
    p.drawRoundedRect(QRectF(double(i) * (w + kGap), 0, std::max(0.0, w), kHeight), r, r);
  }
}

// ---- card -----------------------------------------------------------------------------------------

namespace {

// Null and anything that does not parse as a whole number give the fallback, so a malformed field
// cannot stop the card from being built.
qint64 challengeInt(const Json& v, qint64 fallback) {
  if (v.is_null()) return fallback;
  const std::optional<qint64> n = parseWholeNumber(v);
  return n ? *n : fallback;
}

}  // namespace

MonthlyChallengeCard::View MonthlyChallengeCard::viewOf(const Json& info) {
  View v;
  v.target = challengeInt(json::at(info, "target"), 3);
  v.done = challengeInt(json::at(info, "done"), 0);
  v.daysLeft = challengeInt(json::at(info, "days_left"), 0);
  const Json& completed = json::at(info, "completed");
  // Either the reply's own flag or the count is enough to win. The message below relies on this:
  // when not won, done is below target, so the number of stories left is above zero.
  v.won = isTrue(completed) || v.done >= v.target;
  v.sign = v.won ? QStringLiteral("🏆") : QStringLiteral("🎯");
  v.title = asText(json::at(info, "month_name")) + QStringLiteral(" মাসের পড়ার চ্যালেঞ্জ");
  v.goal = QStringLiteral("এই মাসে ") + toBn(v.target) + QStringLiteral("টা গল্প পুরো শেষ করুন");
  // Capped at the target, so 5 finished out of 3 reads 3/3.
  v.count = toBn(std::min(v.done, v.target)) + u'/' + toBn(v.target);
  if (v.won)
    v.message = QStringLiteral("🎉 চ্যালেঞ্জ জয়! অভিনন্দন — এই মাসের লক্ষ্য পূরণ হয়েছে।");
  else if (v.done != 0)
    v.message = QStringLiteral("আর ") + toBn(v.target - v.done) +
                QStringLiteral("টা গল্প বাকি · মাস শেষ হতে ") + toBn(v.daysLeft) + QStringLiteral(" দিন");
  else
    v.message =
        QStringLiteral("একটা গল্পের সব পর্ব পড়ে শেষ করলেই প্রথম ধাপ পূরণ, সাথে সার্টিফিকেট। মাস শেষ হতে আর ") +
        toBn(v.daysLeft) + QStringLiteral(" দিন।");
  for (const Json& s : asList(json::at(info, "stories")))
    if (s.is_object()) v.stories << QStringLiteral("✅ ") + asText(json::at(s, "title"));
  return v;
}

MonthlyChallengeCard::MonthlyChallengeCard(const AppColors& colors, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setObjectName(QStringLiteral("challengeCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(10);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MonthlyChallengeCard::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget is shown again after each hide, so the flag limits this path to one request. It is
  // set before _load starts.
  if (started_) return;
  started_ = true;
  _load();
}

QCoro::Task<> MonthlyChallengeCard::_load() {
  const PageGuard guard(this);
  const ApiReply r = co_await ChallengeApi::get();
  // The card may be destroyed while the request is pending; no member may be touched after the
  // await until the guard has been checked.
  if (!guard) co_return;
  // Set on failure too: it means an answer came, while info_ tells whether there is something to
  // show.
  loaded_ = true;
  if (r.success())
    info_ = r.data;
  else
    info_.reset();
  build();
}

void MonthlyChallengeCard::build() {
  // Old widgets go first, so build can run again after another _load without doubling the content.
  clearLayout(body_);
  if (!info_) {
    body_->setContentsMargins(0, 0, 0, 0);
    updateGeometry();
    update();
    return;
  }
  const View v = viewOf(*info_);
  const QColor gold = colors_.gold();
  // The bottom margin is 14 of padding plus a 14 strip left clear below the box; paintEvent
  // shortens the box by the same strip, so change both together.
  body_->setContentsMargins(16, 14, 16, 14 + 14);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(colourLabel(v.sign, luxTextFont(24), colors_.text()), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title = colourLabel(v.title, luxTextFont(14.5, 800), gold, true);
  title->setObjectName(QStringLiteral("challengeTitle"));
  titles->addWidget(title);
  QLabel* goal = colourLabel(v.goal, luxTextFont(12), colors_.textMuted(), true);
  goal->setObjectName(QStringLiteral("challengeGoal"));
  titles->addWidget(goal);
  head->addLayout(titles, 1);
  QLabel* count = colourLabel(v.count, luxTextFont(22, 800), gold);
  count->setObjectName(QStringLiteral("challengeCount"));
  head->addWidget(count, 0, Qt::AlignTop);
  body_->addLayout(head);
  body_->addWidget(new ChallengeSegments(v.target, v.done, colors_.isDark));
  QLabel* message = colourLabel(v.message, luxTextFont(12.5, 600), colors_.text(), true);
  message->setObjectName(QStringLiteral("challengeMessage"));
  body_->addWidget(message);
  if (!v.stories.isEmpty()) {
    QList<StatsChipFlow::Chip> chips;
    for (const QString& s : v.stories)
      chips << StatsChipFlow::Chip{s, colors_.textMuted(), colors_.card(), colors_.border()};
    auto* flow = new StatsChipFlow(chips);
    flow->setObjectName(QStringLiteral("challengeStories"));
    body_->addWidget(flow);
  }
  updateGeometry();
  update();
}

void MonthlyChallengeCard::paintEvent(QPaintEvent*) {
  if (!info_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -14.5);
  const QColor violet = argb(kViolet);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, withAlphaPct(violet, colors_.isDark ? 22 : 14));
  g.setColorAt(1, withAlphaPct(violet, 4));
  p.setPen(QPen(withAlphaPct(violet, 55), 1));
  // The opaque pass comes first because the violet gradient is translucent and would otherwise let
  // the page show through.
  p.setBrush(colors_.card());
  p.drawRoundedRect(box, 16, 16);
  p.setBrush(g);
  p.drawRoundedRect(box, 16, 16);
}
