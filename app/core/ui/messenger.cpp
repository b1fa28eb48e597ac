/*
 * Shows short messages in a bar at the foot of a column, one at a time. show() either queues a
 * message or hands it to present(), which fills and places the bar and starts the timer. When the
 * timer ends, hideCurrent() hides the bar and presents the first one waiting. A filter on the
 * column places a showing bar again after a resize.
 */
#include "messenger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "core/clock.h"

namespace {
QPointer<Messenger>& messengerSlot() {
  static QPointer<Messenger> m;
  return m;
}
}  // namespace

Messenger::Messenger(QWidget* column) : QWidget(column), column_(column) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  timer_ = new ClockTimer(this);
  connect(timer_, &ClockTimer::timeout, this, &Messenger::hideCurrent);
  column_->installEventFilter(this);
  // An explicit hide keeps this child from appearing together with the column; it stays hidden
  // until present() shows it.
  QWidget::hide();
}

Messenger::~Messenger() {
  // Cleared before the base destructors run, so root() cannot return a half-destroyed messenger. A
  // different registered root is left alone.
  if (messengerSlot() == this) messengerSlot() = nullptr;
}

Messenger* Messenger::root() { return messengerSlot(); }
void Messenger::setRoot(Messenger* m) { messengerSlot() = m; }

Messenger* Messenger::of(const QWidget* w) {
  // A messenger is a child of its column, not an ancestor of the page's widgets, so each
  // ancestor's direct children are searched. The nearest one wins.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* m = p->findChild<Messenger*>(QString(), Qt::FindDirectChildrenOnly)) return m;
  return root();
}

void Messenger::show(const QString& text, qint64 durationMs, SnackOptions options) {
  if (options.waitTurn && isShowing() && label_ != nullptr) {
    const QString& last = waiting_.empty() ? label_->text() : waiting_.back().text;
    // Only the end of the line is compared: with A showing and B waiting, another A is queued, but
    // another B is dropped.
    if (text == last || int(waiting_.size()) >= kMaxWaiting) return;
    waiting_.push_back({text, durationMs, options.floating});
    return;
  }
  // The queue is kept when a message cuts in, and goes on after it.
  present(text, durationMs, options.floating);
}

void Messenger::ensureBar() {
  if (bar_ != nullptr) return;
  bar_ = new QFrame(this);
  bar_->setObjectName(QStringLiteral("snackBar"));
  bar_->setStyleSheet(floating_ ? QStringLiteral("#snackBar { background: #323232; border-radius: 8px; }")
                                : QStringLiteral("#snackBar { background: #323232; border-radius: 4px; }"));
  auto* lay = new QHBoxLayout(bar_);
  lay->setContentsMargins(16, 14, 16, 14);
  label_ = new QLabel(bar_);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
  lay->addWidget(label_);
}

void Messenger::present(const QString& text, qint64 durationMs, bool floating) {
  ensureBar();
  label_->setText(text);
  durationMs_ = durationMs;
  // ensureBar() styles a new bar by the old floating_, so this check also corrects the first bar.
  if (floating != floating_) {
    floating_ = floating;
    bar_->setStyleSheet(floating ? QStringLiteral("#snackBar { background: #323232; border-radius: 8px; }")
                                 : QStringLiteral("#snackBar { background: #323232; border-radius: 4px; }"));
  }
  ++shownCount_;
  place();
  QWidget::show();
  raise();
  timer_->start(durationMs, false);
}

void Messenger::hideCurrent() {
  timer_->stop();
  QWidget::hide();
  if (waiting_.empty()) return;
  // Copied, because pop_front() destroys the entry.
  const Waiting next = waiting_.front();
  waiting_.pop_front();
  present(next.text, next.durationMs, next.floating);
}

// Asks about visibility relative to the column, so a bar still counts as showing while the column
// itself is hidden.
bool Messenger::isShowing() const { return isVisibleTo(column_); }

QString Messenger::currentText() const {
  return isShowing() && label_ != nullptr ? label_->text() : QString();
}

bool Messenger::eventFilter(QObject* o, QEvent* e) {
  // Placed when shown: laying out a hidden bar's text would load its face before the first frame.
  if (o == column_ && e->type() == QEvent::Resize && isShowing() && bar_ != nullptr) place();
  return QWidget::eventFilter(o, e);
}

void Messenger::place() {
  // A floating bar keeps this much of the page free at its sides and below it.
  const int inset = floating_ ? 12 : 0;
  const int w = std::max(0, column_->width() - 2 * inset);
  bar_->setFixedWidth(w);
  bar_->setMinimumHeight(0);
  // The label wraps, so the height depends on the width and is worked out after it. In a column of
  // 400 by 800, a floating bar 48 high is 376 wide and starts at y = 800 - 48 - 12 = 740.
  const int h = bar_->layout()->hasHeightForWidth() ? bar_->layout()->totalHeightForWidth(w)
                                                    : bar_->sizeHint().height();
  setGeometry(inset, column_->height() - h - inset, w, h);
  bar_->setGeometry(0, 0, w, h);
}
