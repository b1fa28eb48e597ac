/*
 * Sets up the header arrow on the flat icon button and, for pages, ties its tap to the navigator.
 */
#include "back_arrow.h"

#include <QAbstractButton>

#include "core/ui/navigator.h"

BackArrowButton::BackArrowButton(const QColor& colour, QWidget* parent)
    : FlatIconButton(QStringLiteral("arrow_back"), FlatIconLook{.ink = colour}, parent) {
  setFocusPolicy(Qt::TabFocus);
  setObjectName(QStringLiteral("backArrow"));
}

BackArrowButton* pageBackArrow(const QColor& colour, QWidget* page, QWidget* parent) {
  auto* back = new BackArrowButton(colour, parent);
  back->setObjectName(QStringLiteral("backButton"));
  back->setToolTip(QStringLiteral("ফিরে যান"));
  // With page as context the handler goes when the page does; the navigator is looked up at each
  // tap.
  QObject::connect(back, &QAbstractButton::clicked, page, [page]() {
    if (Navigator* nav = Navigator::of(page)) nav->maybePop();
  });
  return back;
}
