/*
 * Stacks dialogs, sheets and drawers as layers over a column and hands each result back to the
 * coroutine that opened it. present() puts the content in a scrim, records a layer and suspends; a
 * button, a press beside the content, Escape or closeAll() leads to closeLayer(), which stores the
 * result in the shared state and resumes the waiter. An empty QVariant means dismissed, and the
 * question and picker functions turn it into false or nullopt. Events reach the host through a
 * filter on the column and the scrims, and layout() places the layers again when sizes change.
 */
#include "overlay.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/bn_text.h"
#include "core/ui/dialog_buttons.h"
#include "theme/app_theme.h"

namespace {
// A QPointer, so root() reads null once the host is destroyed instead of dangling.
QPointer<OverlayHost>& overlaySlot() {
  static QPointer<OverlayHost> h;
  return h;
}

class Scrim : public QWidget {
 public:
  // The scrim must be able to take focus: present() focuses it so that Escape arrives where the
  // host's event filter looks for it.
  explicit Scrim(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Content may ask for its own barrier ("barrierColor").
    QColor barrier = QColor::fromRgba(0x8A000000);
    // Read on each paint. A child without the property yields an invalid variant and keeps the
    // default; with several such children the last one wins.
    for (QObject* o : children())
      if (const QVariant v = o->property("barrierColor"); v.canConvert<QColor>()) barrier = v.value<QColor>();
    p.fillRect(rect(), barrier);
  }
};
}  // namespace

OverlayHost::OverlayHost(QWidget* column) : QWidget(column), column_(column) {
  // The host is not in the column's layout, so it watches the column's resizes and copies its size
  // in layout().
  column_->installEventFilter(this);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

OverlayHost* OverlayHost::root() { return overlaySlot(); }
void OverlayHost::setRoot(OverlayHost* h) { overlaySlot() = h; }

// Walks up from w and takes the nearest host, either an ancestor itself or a direct child of one.
// A widget inside an overlay therefore finds the host it is shown on, and a dialog opened from it
// stacks above.
OverlayHost* OverlayHost::of(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* h = qobject_cast<OverlayHost*>(const_cast<QWidget*>(p))) return h;
    if (auto* h = p->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return h;
  }
  return root();
}

QWidget* OverlayHost::topContent() const { return layers_.empty() ? nullptr : layers_.back().content.data(); }

// A QCoro task starts at once, so the overlay is on screen before the caller awaits it. The state
// is shared by the layer and the awaiter, which lets the result outlive the layer's removal.
QCoro::Task<QVariant> OverlayHost::present(QWidget* content, Kind kind, bool dismissible) {
  auto* scrim = new Scrim(this);
  scrim->installEventFilter(this);
  // The scrim now owns the content, and close() relies on this exact nesting of host, scrim and
  // content.
  content->setParent(scrim);
  auto st = std::make_shared<State>();
  layers_.push_back({scrim, content, kind, dismissible, st});
  show();
  raise();
  layout();
  scrim->show();
  content->show();
  scrim->setFocus();
  co_return co_await Awaiter{st};
}

// Climbs from the given widget until it meets one whose grandparent is a host and which is a
// layer's content. Once closed, the layer is gone from the list, so a second call for the same
// content does not resume the waiter again.
bool OverlayHost::close(const QWidget* content, const QVariant& result) {
  for (const QWidget* p = content; p; p = p->parentWidget()) {
    auto* host = qobject_cast<OverlayHost*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
    if (!host) continue;
    for (size_t i = 0; i < host->layers_.size(); ++i) {
      if (host->layers_[i].content == p) {
        host->closeLayer(i, result);
        return true;
      }
    }
  }
  return false;
}

void OverlayHost::dismissTop() {
  // The empty result is what awaiting code reads as dismissed. A layer that is not dismissible
  // stays, and the ones below it are not tried.
  if (!layers_.empty() && layers_.back().dismissible) closeLayer(layers_.size() - 1, {});
}

void OverlayHost::closeAll() {
  // Top first. An awaiter resumed here may open another overlay; that one closes too, within a bound.
  for (int i = 0; i < 64 && !layers_.empty(); ++i) closeLayer(layers_.size() - 1, {});
}

void OverlayHost::closeLayer(size_t i, const QVariant& result) {
  // A copy, because the erase destroys the entry and the resumed awaiter may change layers_
  // further.
  Layer l = layers_[i];
  layers_.erase(layers_.begin() + long(i));
  if (l.scrim) {
    l.scrim->hide();
    // Deleted from the event loop, since the call often comes from a click handler of a button
    // inside this very scrim.
    l.scrim->deleteLater();
  }
  if (layers_.empty()) hide();
  if (!l.st->done) {
    l.st->done = true;
    l.st->result = result;
    // Runs the awaiting code right here, so it comes last, after the list and the visibility are
    // settled. The handle is cleared first so that it cannot be resumed twice.
    if (auto h = std::exchange(l.st->waiter, {})) h.resume();
  }
}

void OverlayHost::layout() {
  setGeometry(0, 0, column_->width(), column_->height());
  for (auto& l : layers_) {
    if (!l.scrim || !l.content) continue;
    l.scrim->setGeometry(rect());
    QSize hint = l.content->sizeHint().expandedTo(l.content->minimumSizeHint());
    if (l.kind == Kind::Dialog) {
      // Between 280 and 560 wide as the hint asks, but leaving 24 on each side of the host: a hint
      // of 600 in a host 400 wide gives 560, then 352. The content's own minimum and maximum
      // width, applied next, can override this.
      int w = std::min(width() - 48, std::max(280, std::min(560, hint.width())));
      // The height is asked for the width the box really gets: a box narrower than asked wraps more
      // lines than a height for the wider one holds.
      w = std::min(std::max(w, l.content->minimumWidth()), l.content->maximumWidth());
      const int h = std::min(height() - 48,
                             l.content->hasHeightForWidth() ? l.content->heightForWidth(w) : hint.height());
      l.content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    } else if (l.kind == Kind::Drawer) {
      // 85% of the width up to 304: a column of 320 gives 272, one of 400 would give 340 and is
      // cut to 304.
      const int w = std::min(304, int(width() * 0.85));
      l.content->setGeometry(0, 0, w, height());
    } else {
      const QVariant widest = l.content->property("sheetMaxWidth");
      const int w = std::min(width(), widest.isValid() ? widest.toInt() : 640);
      const QVariant fraction = l.content->property("sheetFraction");
      const QVariant most = l.content->property("sheetMaxFraction");
      const double cap = most.isValid() ? std::clamp(most.toDouble(), 0.0, 1.0) : 0.9;
      // A set fraction decides the height alone, whatever the content needs. Otherwise the content
      // decides up to the cap: in a host 800 high with the default 0.9, a content of 500 stays 500
      // and one of 1000 gets 720.
      const int h = fraction.isValid() ? int(height() * std::clamp(fraction.toDouble(), 0.0, 1.0))
                                       : std::min(int(height() * cap), l.content->hasHeightForWidth()
                                                                           ? l.content->heightForWidth(w)
                                                                           : hint.height());
      l.content->setGeometry((width() - w) / 2, height() - h, w, h);
    }
  }
}

// Sees the events of the column and of each scrim. Presses and Escape count only on the top scrim,
// so lower layers cannot be closed past the one above them.
bool OverlayHost::eventFilter(QObject* o, QEvent* e) {
  if (o == column_ && e->type() == QEvent::Resize) {
    layout();
  } else if (e->type() == QEvent::MouseButtonPress && !layers_.empty() && o == layers_.back().scrim) {
    auto* me = static_cast<QMouseEvent*>(e);
    const auto& l = layers_.back();
    // A press that a child ignores travels up to the scrim too, so the position is checked to keep
    // presses inside the content from closing it.
    if (l.content && !l.content->geometry().contains(me->position().toPoint())) {
      dismissTop();
      // The press is taken even when the layer is not dismissible. The reference l may be dead
      // after dismissTop(), so nothing may read it here.
      return true;
    }
  } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
             !layers_.empty() && o == layers_.back().scrim) {
    dismissTop();
    return true;
  } else if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) {
    // Covers content whose size hint changed while open. The event is not consumed and goes on to
    // its receiver.
    layout();
  }
  return QWidget::eventFilter(o, e);
}

namespace {
// Presents content on the overlay host of context; without one (a widget not in a window) the
// content is dropped and the answer is nothing.
QCoro::Task<QVariant> presentOnHost(const QWidget* context, QWidget* content, OverlayHost::Kind kind,
                                    bool dismissible) {
  auto* host = OverlayHost::of(context);
  if (!host) {
    content->deleteLater();
    co_return QVariant();
  }
  co_return co_await host->present(content, kind, dismissible);
}
}  // namespace

QCoro::Task<QVariant> showAppDialog(const QWidget* context, QWidget* content, bool dismissible) {
  co_return co_await presentOnHost(context, content, OverlayHost::Kind::Dialog, dismissible);
}

QCoro::Task<QVariant> showSheet(const QWidget* context, QWidget* content, bool dismissible) {
  co_return co_await presentOnHost(context, content, OverlayHost::Kind::Sheet, dismissible);
}

QCoro::Task<QVariant> showDrawer(const QWidget* context, QWidget* content) {
  co_return co_await presentOnHost(context, content, OverlayHost::Kind::Drawer, true);
}

namespace {
// A plain card in the palette of the current mode.
QWidget* makeCard(QVBoxLayout*& lay) {
  const AppColors c = AppColors::current();
  // Created without a parent; present() gives it one, or presentOnHost() deletes it when there is
  // no host.
  auto* card = new QWidget;
  // The background rule selects by this name, so the widgets inside the card do not get the
  // background and rounded corners too.
  card->setObjectName(QStringLiteral("dialogCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#dialogCard { background: %1; border-radius: 16px; }"
                                     "QLabel { color: %2; }")
                          .arg(c.card().name(QColor::HexArgb), c.text().name(QColor::HexArgb)));
  lay = new QVBoxLayout(card);
  lay->setContentsMargins(24, 22, 24, 16);
  lay->setSpacing(14);
  return card;
}
QColor dangerColour(bool dark) { return QColor::fromRgba(dark ? 0xFFFF6B6B : 0xFFD32F2F); }
QPushButton* textButton(const QString& text, const QColor& color) {
  auto* b = new QPushButton(text);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 14px; font-weight: 600; }")
          .arg(color.name(QColor::HexArgb)));
  return b;
}
// The question's title, large and bold, over its text.
void addQuestion(QVBoxLayout* lay, const QString& title, const QString& body) {
  auto* t = new QLabel(title);
  // Without this QLabel guesses the format, and a title containing markup would be rendered
  // instead of shown as typed.
  t->setTextFormat(Qt::PlainText);
  t->setWordWrap(true);
  t->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
  auto* b = new QLabel(body);
  b->setTextFormat(Qt::PlainText);
  b->setWordWrap(true);
  lay->addWidget(t);
  lay->addWidget(b);
}
}  // namespace

const LeaveUnsavedTexts& leaveUnsavedTexts() {
  static const LeaveUnsavedTexts texts{QStringLiteral("সংরক্ষণ না করে বের হবেন?"),
                                       QStringLiteral("বদলানো লেখা হারিয়ে যাবে।"), QStringLiteral("বের হই"),
                                       QStringLiteral("না")};
  return texts;
}

QCoro::Task<bool> askLeaveUnsaved(const QWidget* context) {
  // A reference to a static, so the strings stay valid while the dialog is awaited.
  const LeaveUnsavedTexts& t = leaveUnsavedTexts();
  co_return co_await askConfirm(context, t.title, t.body, t.leave, t.stay, /*danger=*/true);
}

// The reference parameters are read before the first co_await. Reading one after it could touch a
// caller's temporary that is already gone if the task was not awaited in the same expression.
QCoro::Task<bool> askConfirm(const QWidget* context, const QString& title, const QString& body,
                             const QString& confirmText, const QString& cancelText, bool danger,
                             QColor confirmColour) {
  const AppColors c = AppColors::current();
  QVBoxLayout* lay = nullptr;
  QWidget* card = makeCard(lay);
  addQuestion(lay, title, body);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = textButton(cancelText, c.textMuted());
  // A valid colour from the caller wins over danger, and danger over the default gold.
  if (!confirmColour.isValid()) confirmColour = danger ? dangerColour(c.isDark) : c.gold();
  auto* ok = textButton(confirmText, confirmColour);
  ok->setObjectName(QStringLiteral("confirmButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  const QVariant r = co_await showWithButtons(
      context, card, lay, row, cancel, ok, []() { return QVariant(true); }, false);
  // A dismissed dialog gives an empty variant, which converts to false, so dismissing counts as
  // not confirming.
  co_return r.toBool();
}

QCoro::Task<std::optional<int>> askChoice(const QWidget* context, const QString& title, const QString& body,
                                          const QStringList& answers) {
  const AppColors c = AppColors::current();
  QVBoxLayout* lay = nullptr;
  QWidget* card = makeCard(lay);
  addQuestion(lay, title, body);
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (qsizetype i = 0; i < answers.size(); ++i) {
    auto* button = textButton(answers[i], i + 1 == answers.size() ? c.gold() : c.textMuted());
    button->setObjectName(QStringLiteral("choice%1").arg(i));
    row->addWidget(button);
    // The card is the connection's context, so the handler goes away with it. The index is cast to
    // int, the type read back below.
    QObject::connect(button, &QPushButton::clicked, card, [card, i]() { OverlayHost::close(card, int(i)); });
  }
  lay->addLayout(row);
  const QVariant r = co_await showAppDialog(context, card);
  // Tests validity and not the value, because index 0 is a real answer.
  if (!r.isValid()) co_return std::nullopt;
  co_return r.toInt();
}

namespace {
// The pickers' foot: "বাতিল" and "ঠিক আছে" at the end of a row; ok closes the card with what
// `value` reads from the picker.
QCoro::Task<QVariant> showPicker(const QWidget* context, QWidget* card, QVBoxLayout* lay,
                                 std::function<QVariant()> value) {
  const AppColors c = AppColors::current();
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = textButton(QStringLiteral("বাতিল"), c.textMuted());
  auto* ok = textButton(QStringLiteral("ঠিক আছে"), c.gold());
  co_return co_await showWithButtons(context, card, lay, row, cancel, ok, std::move(value));
}
}  // namespace

// first must not be after last, as std::clamp requires. An invalid initial date sorts before valid
// ones and so becomes first.
QCoro::Task<std::optional<QDate>> pickDate(const QWidget* context, QDate initial, QDate first, QDate last) {
  QVBoxLayout* lay = nullptr;
  QWidget* card = makeCard(lay);
  auto* cal = new QCalendarWidget;
  cal->setObjectName(QStringLiteral("datePicker"));
  cal->setDateRange(first, last);
  // With bounds of 5 to 20 March, an initial 3 March opens on 5 March.
  cal->setSelectedDate(std::clamp(initial, first, last));
  cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  lay->addWidget(cal);
  const QVariant r =
      co_await showPicker(context, card, lay, [cal]() { return QVariant(cal->selectedDate()); });
  if (!r.isValid()) co_return std::nullopt;
  const QDate d = r.toDate();
  // Checked again on the way out, so the promise of the bounds does not rest on the widget alone.
  if (!d.isValid() || d < first || d > last) co_return std::nullopt;
  co_return d;
}

QCoro::Task<std::optional<QTime>> pickTime(const QWidget* context, QTime initial) {
  QVBoxLayout* lay = nullptr;
  QWidget* card = makeCard(lay);
  // An invalid initial time starts the editor at 09:00.
  auto* edit = new QTimeEdit(initial.isValid() ? initial : QTime(9, 0));
  edit->setObjectName(QStringLiteral("timePicker"));
  edit->setDisplayFormat(QStringLiteral("hh:mm"));
  lay->addWidget(edit);
  const QVariant r = co_await showPicker(context, card, lay, [edit]() { return QVariant(edit->time()); });
  if (!r.isValid()) co_return std::nullopt;
  co_return r.toTime();
}

QCoro::Task<std::optional<DateRange>> pickDateRange(const QWidget* context, DateRange initial, QDate first,
                                                    QDate last, const QString& help,
                                                    const QString& confirmText) {
  // Rejected before any widget is built; the clamps below need ordered bounds.
  if (!first.isValid() || !last.isValid() || last < first) co_return std::nullopt;
  const AppColors c = AppColors::current();
  QVBoxLayout* lay = nullptr;
  QWidget* card = makeCard(lay);
  auto* title = new QLabel(help);
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
  lay->addWidget(title);
  // The chosen days live with the card; a day button opens the one-day picker within its bounds.
  auto range = std::make_shared<DateRange>();
  range->start = std::clamp(initial.start.isValid() ? initial.start : last, first, last);
  // The start is the lower bound here, which keeps the range ordered: an initial 20 May to 10 May
  // becomes 20 May to 20 May. A missing end falls back to the start.
  range->end = std::clamp(initial.end.isValid() ? initial.end : range->start, range->start, last);
  const auto dayText = [](const QDate& d) { return bnLongDate(d.toString(QStringLiteral("yyyy-MM-dd"))); };
  const auto dayRow = [&](const QString& label, const QString& name) {
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(label);
    l->setTextFormat(Qt::PlainText);
    row->addWidget(l);
    row->addStretch();
    // The text stays empty until show() fills it in from the range.
    auto* b = textButton(QString(), c.gold());
    b->setObjectName(name);
    row->addWidget(b);
    lay->addLayout(row);
    return b;
  };
  QPushButton* startButton = dayRow(QStringLiteral("শুরু"), QStringLiteral("rangeStart"));
  QPushButton* endButton = dayRow(QStringLiteral("শেষ"), QStringLiteral("rangeEnd"));
  // Captures by value, because copies of it live on in the click handlers and in the pickers'
  // coroutines.
  const auto show = [range, startButton, endButton, dayText]() {
    startButton->setText(dayText(range->start));
    endButton->setText(dayText(range->end));
  };
  show();
  QObject::connect(startButton, &QPushButton::clicked, card, [=]() -> void {
    QPointer<QWidget> alive(card);
    // The coroutine lambda captures nothing and takes all it needs as parameters: those are copied
    // into its frame, while captures would sit in a temporary closure that is gone after the first
    // suspension. Its task is dropped, and it runs on by itself.
    [](QPointer<QWidget> alive, std::shared_ptr<DateRange> range, QDate first, QDate last,
       std::function<void()> show) -> QCoro::Task<> {
      const auto d = co_await pickDate(alive, range->start, first, last);
      // The card may have been closed while the picker was open, and show() would then touch
      // deleted buttons. An empty d means the picker was dismissed and the day stays.
      if (!alive || !d) co_return;
      range->start = *d;
      // A start after the end carries the end along.
      if (range->end < *d) range->end = *d;
      show();
    }(alive, range, first, last, show);
  });
  QObject::connect(endButton, &QPushButton::clicked, card, [=]() -> void {
    QPointer<QWidget> alive(card);
    [](QPointer<QWidget> alive, std::shared_ptr<DateRange> range, QDate last,
       std::function<void()> show) -> QCoro::Task<> {
      // The current start is the lower bound, so the end cannot be picked before it and the start
      // never has to move.
      const auto d = co_await pickDate(alive, range->end, range->start, last);
      if (!alive || !d) co_return;
      range->end = *d;
      show();
    }(alive, range, last, show);
  });
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = textButton(QStringLiteral("বাতিল"), c.textMuted());
  cancel->setObjectName(QStringLiteral("rangeCancel"));
  auto* ok = textButton(confirmText, c.gold());
  ok->setObjectName(QStringLiteral("rangeConfirm"));
  const QVariant r =
      co_await showWithButtons(context, card, lay, row, cancel, ok, []() { return QVariant(true); });
  if (!r.isValid()) co_return std::nullopt;
  // Last check of the order and the bounds before the range leaves; a range that fails is reported
  // like a dismissal.
  if (!range->start.isValid() || range->start < first || range->end > last || range->end < range->start)
    co_return std::nullopt;
  co_return *range;
}
