#include "back_arrow.h"

BackArrowButton::BackArrowButton(const QColor& colour, QWidget* parent)
    : FlatIconButton(QStringLiteral("arrow_back"), FlatIconLook{.ink = colour}, parent) {
  setFocusPolicy(Qt::TabFocus);
  setObjectName(QStringLiteral("backArrow"));
}
