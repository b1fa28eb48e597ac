/*
 * Holds a story's server-side lock for as long as a page works on it, and shows the dialog that
 * names whoever else has the story. A page creates a session and awaits acquire(); success starts
 * a timer whose beats renew the lock, until release() or a refused heartbeat clears held_ and
 * stops it. Requests run as coroutines that share ownership of the session, so a reply can still
 * arrive after the page has dropped it. The page itself is watched only through a QPointer.
 */
#include "story_lock_helper.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "services/workflow_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"

// The constructor is private, so make_shared could not reach it. The session must live in a
// shared_ptr, because acquire() and beat() call shared_from_this().
std::shared_ptr<StoryLockSession> StoryLockSession::create(qint64 storyId, QString kind, QObject* page,
                                                           OnLost onLost) {
  return std::shared_ptr<StoryLockSession>(
      new StoryLockSession(storyId, std::move(kind), page, std::move(onLost)));
}

// Only builds the session; the caller still has to await acquire(). The action holds the page
// weakly, so the dialog is skipped once the page is gone.
std::shared_ptr<StoryLockSession> StoryLockSession::forEditing(qint64 storyId, QWidget* page) {
  QPointer<QWidget> self(page);
  return create(storyId, kEdit, page, [self](const QString& holder) {
    if (self) showStoryLockedDialog(self, kEdit, holder, true);
  });
}

StoryLockSession::StoryLockSession(qint64 storyId, QString kind, QObject* page, OnLost onLost)
    : storyId_(storyId),
      kind_(std::move(kind)),
      page_(page),
      onLost_(std::move(onLost)),
      timer_(std::make_unique<ClockTimer>()) {
  // Capturing the bare this is enough here: the session owns the timer, so the connection ends
  // with it.
  QObject::connect(timer_.get(), &ClockTimer::timeout, timer_.get(), [this]() { beat(); });
}

// Defined here because unique_ptr needs the complete ClockTimer, which the header only declares.
// It sends nothing to the service, so handing the lock back takes a call to release().
StoryLockSession::~StoryLockSession() = default;

qint64 StoryLockSession::storyIdOf(const Json& record) {
  return parseWholeNumber(json::at(record, "story_id")).value_or(0);
}

bool StoryLockSession::beating() const { return timer_->isActive(); }

void StoryLockSession::post(const QString& action) {
  // Not awaited: the task finishes on its own and its answer is dropped.
  WorkflowApi::storyLock(action, kind_, storyId_);
}

QCoro::Task<bool> StoryLockSession::acquire() {
  // Keeps the session alive across the wait, even if the page drops its own pointer meanwhile.
  auto self = shared_from_this();
  acquiring_ = true;
  releasedWhileAcquiring_ = false;
  const ApiReply r = co_await WorkflowApi::storyLock(QStringLiteral("acquire"), kind_, storyId_);
  acquiring_ = false;
  if (r.success()) {
    if (releasedWhileAcquiring_) {
      // The work closed while the lock was being taken: hand it straight back.
      post(QStringLiteral("release"));
      co_return true;
    }
    held_ = true;
    // Stopping first lets a repeated acquire() begin a full new heartbeat period.
    timer_->stop();
    timer_->start(kHeartbeatMs, true);
    co_return true;
  }
  const Json& locked = r["locked"];
  if (isTrue(locked)) {
    lockedBy_ = asText(r["locked_by"]);
    co_return false;
  }
  // No answer we can read: the work goes on without a lock.
  co_return true;
}

// While acquire() is still waiting, held_ is false, so this only leaves a mark and acquire() posts
// the release when its answer comes. Otherwise held_ is cleared before posting, which makes a
// second call do nothing.
void StoryLockSession::release() {
  timer_->stop();
  if (acquiring_) releasedWhileAcquiring_ = true;
  if (!held_) return;
  held_ = false;
  post(QStringLiteral("release"));
}

void StoryLockSession::beat() {
  if (!held_) return;
  beatOnce(shared_from_this());
}

// Static, with the session passed by value, so that the coroutine's own frame keeps it alive until
// the reply is handled.
QCoro::Task<> StoryLockSession::beatOnce(std::shared_ptr<StoryLockSession> self) {
  const ApiReply r =
      co_await WorkflowApi::storyLock(QStringLiteral("heartbeat"), self->kind_, self->storyId_);
  const Json& locked = r["locked"];
  // Only a failed reply that says "locked" ends the session. A heartbeat that merely got no usable
  // answer leaves held_ set and the timer running, so the next beat tries again.
  if (!isTrue(locked) || r.success()) co_return;
  // Cleared before the page is told, so a release() made from the on-lost action posts nothing for
  // a story someone else now has.
  self->held_ = false;
  self->timer_->stop();
  if (self->page_ && self->onLost_) self->onLost_(asText(r["locked_by"]));
}

// ---- the dialog ----

namespace {
const QColor kLockInk = QColor::fromRgba(0xFF1A1408);

// A disc with an icon on a fainter halo: the halo fills all 64 pixels, and the disc, inset by 8 on
// each side, is 48 across.
class LockBadge : public QWidget {
 public:
  LockBadge(const QString& icon, const QColor& gold, const QColor& ink)
      : icon_(icon), gold_(gold), ink_(ink) {
    setFixedSize(64, 64);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(gold_, 18));
    p.drawEllipse(rect());
    p.setBrush(gold_);
    p.drawEllipse(QRectF(rect()).adjusted(8, 8, -8, -8));
    drawIcon(p, QRectF(rect()), icon_, ink_, 26);
  }

 private:
  QString icon_;
  QColor gold_;
  QColor ink_;
};

}  // namespace

// Any kind other than kEdit is worded as a review. A blank holder falls back to a general "another
// editor" or "another reviewer", so the sentence always has a subject.
QCoro::Task<> showStoryLockedDialog(const QWidget* context, QString kind, QString holder, bool lost) {
  const bool edit = kind == StoryLockSession::kEdit;
  const QString work = edit ? QStringLiteral("এডিট") : QStringLiteral("রিভিউ");
  QString who = holder.trimmed();
  if (who.isEmpty()) who = edit ? QStringLiteral("অন্য একজন এডিটর") : QStringLiteral("অন্য একজন রিভিউয়ার");
  const QString title =
      lost ? QStringLiteral("গল্পটি অন্যজন নিয়ে নিয়েছেন") : QStringLiteral("এই গল্পে এখন অন্যজন কাজ করছেন");
  const QString text =
      lost ? QStringLiteral("আপনি অনেকক্ষণ নিষ্ক্রিয় ছিলেন, তাই ") + who + QStringLiteral(" গল্পটি ") + work +
                 QStringLiteral(" করা শুরু করেছেন। আপনি এখান থেকে বেরিয়ে অন্য গল্প বেছে নিন।")
           : who + QStringLiteral(" এই গল্পটি এই মুহূর্তে ") + work +
                 QStringLiteral(
                     " করছেন।\n\nএকই গল্পে দুজন একসাথে কাজ করলে লেখা এলোমেলো হয়ে যেতে পারে। তাই "
                     "অনুগ্রহ করে তালিকা থেকে অন্য একটি গল্প বেছে নিন।");

  const AppColors c = AppColors::current();
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("storyLockedDialog"));
  card->setAttribute(Qt::WA_StyledBackground);
  // The selector names the card alone; a bare background rule would spread to the labels and
  // button inside it.
  card->setStyleSheet(QStringLiteral("#storyLockedDialog { background: %1; border-radius: 18px; }")
                          .arg(c.card().name(QColor::HexArgb)));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(24, 24, 24, 20);
  lay->setSpacing(12);
  // The dark look's gold is light: dark ink on it, white on the light look's deep gold.
  const QColor onGold = c.isDark ? kLockInk : QColor(Qt::white);
  auto* badge =
      new LockBadge(edit ? QStringLiteral("edit_note") : QStringLiteral("lock_clock"), c.gold(), onGold);
  badge->setObjectName(QStringLiteral("lockBadge"));
  lay->addWidget(badge, 0, Qt::AlignHCenter);
  lay->addWidget(colourLabel(title, luxTextFont(18, 700), c.text(),
                             {.wrap = true, .name = "lockTitle", .align = Qt::AlignHCenter}));
  lay->addWidget(colourLabel(text, luxTextFont(14), c.text(),
                             {.wrap = true, .name = "lockText", .align = Qt::AlignHCenter}));
  // The hint that the story opens again once the other person leaves is given only on a refusal at
  // opening.
  if (!lost)
    lay->addWidget(colourLabel(QStringLiteral("✨ উনি কাজ শেষ করে বেরিয়ে গেলেই গল্পটি আবার সবার জন্য খুলে যাবে।"),
                               luxTextFont(12.5), c.textMuted(),
                               {.wrap = true, .name = "lockHint", .align = Qt::AlignHCenter}));
  auto* ok = new QPushButton(QStringLiteral("ঠিক আছে, অন্য গল্প দেখি"));
  ok->setObjectName(QStringLiteral("lockOkButton"));
  ok->setCursor(Qt::PointingHandCursor);
  ok->setFixedHeight(46);
  ok->setFont(luxTextFont(14.5, 700));
  ok->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; }")
          .arg(c.gold().name(QColor::HexArgb), kLockInk.name(QColor::HexArgb)));
  lay->addSpacing(4);
  lay->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, card, [card]() { OverlayHost::close(card, true); });
  co_await showAppDialog(context, card, false);
}
