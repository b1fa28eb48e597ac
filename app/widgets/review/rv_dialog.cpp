/*
 * Builds the question card, shows it and turns the result into a yes or no. The palette is read
 * once, when the question is asked. The two buttons are not added to the row here but passed with
 * it to showWithButtons, and the coroutine resumes with that call's value.
 */
#include "widgets/review/rv_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/dialog_buttons.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/review/review_ui.h"

namespace {
QPushButton* rvDialogButton(const QString& text, const QColor& ink, const QColor& fill,
                            const QColor& border) {
  auto* b = new QPushButton(text);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(13.5, 700));
  b->setMinimumHeight(40);
  // The names carry alpha because the cancel button's fill is transparent; without it that fill
  // would turn solid black.
  b->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px;"
                     " padding: 6px 16px; }")
          .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  return b;
}
}  // namespace

QCoro::Task<bool> rvAskConfirm(const QWidget* context, QString title, QString body, QString confirmText,
                               QString cancelText, std::optional<QColor> confirmColour) {
  const RvColors c = RvColors::current();
  auto* card = new RvBox(rvDialogShape(c));
  card->setObjectName(QStringLiteral("rvDialog"));
  card->setMaximumWidth(440);
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(22, 20, 22, 18);
  lay->setSpacing(10);
  auto* t = colourLabel(title, luxSerif(c.text(), 18, {.weight = 800}).font(), c.text(), true);
  t->setObjectName(QStringLiteral("dialogTitle"));
  lay->addWidget(t);
  auto* b = colourLabel(body, luxTextFont(14), c.textSoft(), true);
  b->setObjectName(QStringLiteral("dialogBody"));
  lay->addWidget(b);
  lay->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addStretch(1);
  auto* cancel = rvDialogButton(cancelText, c.textSoft(), Qt::transparent, c.border2());
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // darker(135) divides the brightness by 1.35, taking emerald's strongest channel from 211 to
  // about 156 under the white label.
  const QColor fill = confirmColour.value_or(rvhue::emerald.darker(135));
  auto* ok = rvDialogButton(confirmText, Qt::white, fill, fill);
  ok->setObjectName(QStringLiteral("confirmButton"));
  const QVariant r = co_await showWithButtons(
      context, card, lay, row, cancel, ok, []() { return QVariant(true); }, false);
  // The type is checked first because toBool alone would also accept a non-zero number or some
  // texts as a yes.
  co_return r.typeId() == QMetaType::Bool&& r.toBool();
}
