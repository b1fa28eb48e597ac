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
  bar_ = new QFrame(this);
  bar_->setObjectName(QStringLiteral("snackBar"));
  bar_->setStyleSheet(QStringLiteral("#snackBar { background: #323232; border-radius: 4px; }"));
  auto* lay = new QHBoxLayout(bar_);
  lay->setContentsMargins(16, 14, 16, 14);
  label_ = new QLabel(bar_);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
  lay->addWidget(label_);
  timer_ = new ClockTimer(this);
  connect(timer_, &ClockTimer::timeout, this, &Messenger::hideCurrent);
  column_->installEventFilter(this);
  QWidget::hide();
}

Messenger::~Messenger() {
  if (messengerSlot() == this) messengerSlot() = nullptr;
}

Messenger* Messenger::root() { return messengerSlot(); }
void Messenger::setRoot(Messenger* m) { messengerSlot() = m; }

Messenger* Messenger::of(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* m = p->findChild<Messenger*>(QString(), Qt::FindDirectChildrenOnly)) return m;
  return root();
}

void Messenger::show(const QString& text, qint64 durationMs) {
  label_->setText(text);
  durationMs_ = durationMs;
  ++shownCount_;
  place();
  QWidget::show();
  raise();
  timer_->start(durationMs, false);
}

void Messenger::hideCurrent() {
  timer_->stop();
  QWidget::hide();
}

bool Messenger::isShowing() const { return isVisibleTo(column_); }

QString Messenger::currentText() const { return isShowing() ? label_->text() : QString(); }

bool Messenger::eventFilter(QObject* o, QEvent* e) {
  // Placed when shown: laying out a hidden bar's text would load its face before the first frame.
  if (o == column_ && e->type() == QEvent::Resize && isShowing()) place();
  return QWidget::eventFilter(o, e);
}

void Messenger::place() {
  const int w = column_->width();
  bar_->setFixedWidth(std::max(0, w));
  bar_->setMinimumHeight(0);
  const int h = bar_->layout()->hasHeightForWidth() ? bar_->layout()->totalHeightForWidth(w)
                                                    : bar_->sizeHint().height();
  setGeometry(0, column_->height() - h, w, h);
  bar_->setGeometry(0, 0, w, h);
}
