/*
 * Assembles list, dialog, button and state widgets from parts that callers hand in, so colours,
 * fonts and ready child widgets come from outside while layout and painting happen here.
 * consoleState asks consoleBodyFor which body is due and runs only the matching builder;
 * consoleErrorBlock sends its column through consoleCentred. Both dialog coroutines await a
 * QVariant from showAppDialog and use its type to decide whether an answer counts. Colours are
 * functions of the dark flag: the painted widgets call them on each paint, while consoleList
 * pushes them into the list again when the mode changes.
 */
#include "console_feedback.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/toast.h"
#include "theme/app_theme.h"
#include "widgets/gold/backdrops.h"

void consoleToast(const QWidget* context, const QString& text, int seconds, bool floating) {
  if (text.isEmpty()) return;
  // Negative seconds count as 0. The widening to qint64 comes before the multiplication, so
  // 3000000 seconds gives 3000000000 ms, which would not fit a 32-bit int.
  pages::_toast(context, text,
                {.whileOpen = false,
                 .waitTurn = true,
                 .ms = qint64(std::max(0, seconds)) * 1000,
                 .floating = floating});
}

QWidget* consoleCentred(QWidget* w) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(w);
  row->addStretch(1);
  lay->addLayout(row);
  lay->addStretch(1);
  return box;
}

QWidget* consoleErrorBlock(QWidget* icon, QWidget* text, QWidget* button) {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("consoleError"));
  block->setAttribute(Qt::WA_TranslucentBackground);
  block->setMaximumWidth(420);
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(12);
  col->addWidget(icon, 0, Qt::AlignHCenter);
  // Added without an alignment, unlike the icon and the button, so the text gets the full width of
  // the column.
  col->addWidget(text);
  col->addWidget(button, 0, Qt::AlignHCenter);
  return consoleCentred(block);
}

QWidget* consoleState(bool empty, const std::optional<QString>& error, bool loading,
                      const std::function<QWidget*()>& content, const std::function<QWidget*()>& spinner,
                      const std::function<QWidget*(const QString& error)>& errorBlock) {
  switch (consoleBodyFor(empty, error, loading)) {
    case ConsoleBody::spinner:
      return spinner();
    case ConsoleBody::error:
      return errorBlock(error.value_or(QString()));
    case ConsoleBody::content:
      break;
  }
  // An unset content function gives a blank widget. The spinner and error builders have no such
  // fallback and must be set whenever their state can occur.
  return content ? content() : new QWidget;
}

ScrollList* consoleList(const QList<QWidget*>& children, ScrollList::RefreshFn refresh, QMargins padding,
                        bool stagger, ConsoleListLook look) {
  auto* list = new ScrollList;
  list->setFrameShape(QFrame::NoFrame);
  list->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("consoleListColumn"));
  column->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(padding);
  col->setSpacing(0);
  // Counts only the children really added, so a null entry leaves no gap in the stagger: A, null,
  // B enter with indexes 0 and 1.
  int i = 0;
  for (QWidget* child : children) {
    if (!child) continue;
    col->addWidget(stagger ? new crm_lux::LuxReveal(child, i) : child);
    ++i;
  }
  list->addWidget(column);
  if (refresh) list->setOnRefresh(std::move(refresh));
  auto colour = [list, look](bool dark) {
    if (look.indicator) list->setIndicatorColour(look.indicator(dark));
    if (look.disc) list->setIndicatorBackground(look.disc(dark));
  };
  colour(ThemeNotifier::isDarkMode.value());
  ThemeNotifier::isDarkMode.listen(list, colour);
  return list;
}

ConsoleDialogCard::ConsoleDialogCard(ConsoleDialogLook look, QWidget* parent)
    : PaintedWidget(parent), look_(std::move(look)) {
  setObjectName(QStringLiteral("consoleDialog"));
  setMaximumWidth(440);
}

void ConsoleDialogCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = isDark();
  // Without a rim function the width is 0, which drops the inset and also keeps the code below
  // from calling an empty function.
  const double rim = look_.rim ? look_.rimWidth : 0;
  // A pen is centred on its path, so the box shrinks by half the rim on each side: a rim of 2
  // insets by 1 and stays inside the widget.
  const QRectF box = QRectF(rect()).adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
  const double r = std::clamp(look_.radius, 0.0, std::min(box.width(), box.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  p.fillPath(path, look_.fill ? look_.fill(dark) : colors().card());
  if (rim > 0) {
    p.setPen(QPen(look_.rim(dark), rim));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
}

ConsoleTextButton::ConsoleTextButton(const QString& text, const QFont& font,
                                     std::function<QColor(bool)> colour, std::function<void()> onTap,
                                     QWidget* parent)
    : TapOn<PaintedWidget>(parent), text_(text), font_(font), colour_(std::move(colour)) {
  setOnTap(std::move(onTap));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ConsoleTextButton::sizeHint() const {
  return {int(std::ceil(QFontMetricsF(font_).horizontalAdvance(text_))) + 28, 40};
}

void ConsoleTextButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ConsoleTextButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void ConsoleTextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor c = colour();
  if (hovered_) {
    QPainterPath wash;
    wash.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(wash, withAlphaPct(c, 8));
  }
  p.setFont(font_);
  p.setPen(c);
  p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

QCoro::Task<bool> consoleAsk(const QWidget* context, ConsoleDialogCard* card) {
  const QVariant r = co_await showAppDialog(context, card);
  // toBool would also turn other types, such as the number 1, into true; the type check lets only
  // a real bool confirm.
  co_return r.typeId() == QMetaType::Bool&& r.toBool();
}

QCoro::Task<std::optional<QString>> consoleAskNumber(const QWidget* context, ConsoleNumberDialog parts) {
  ConsoleDialogCard* card = parts.card;
  // The card must come without a layout, since a widget takes only one. Adding the parts makes
  // them children of the card.
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(22, 20, 22, 16);
  col->setSpacing(10);
  col->addWidget(parts.title);
  col->addWidget(parts.field);
  col->addWidget(parts.rangeLine);
  auto typed = parts.typed;
  QWidget* ok = parts.makeButton([card, typed]() { OverlayHost::close(card, typed ? typed() : QString()); });
  ok->setObjectName(QStringLiteral("numberOk"));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  col->addSpacing(4);
  col->addLayout(row);
  auto shown = showAppDialog(context, card);
  // Runs before the await; after it, the focus would move only once the dialog had closed.
  if (parts.editor) parts.editor->setFocus(Qt::OtherFocusReason);
  const QVariant r = co_await std::move(shown);
  // An empty string is still a QString, so pressing the button on an empty field returns "" and
  // not nullopt.
  if (r.typeId() != QMetaType::QString) co_return std::nullopt;
  co_return r.toString();
}
