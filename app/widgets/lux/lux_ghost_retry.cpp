/*
 * Builds a centred column from the message and its button: equal stretches above and below hold
 * the pair in the middle of whatever height the box is given.
 */
#include "widgets/lux/lux_ghost_retry.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

QWidget* luxGhostRetry(const LuxColors& colors, const QString& message, const QString& name,
                       std::function<void()> onRetry) {
  // Made without a parent, so the caller must place it in a layout or otherwise own it; the label
  // and button then go with it.
  auto* box = new QWidget;
  box->setObjectName(name + QStringLiteral("Error"));
  auto* l = new QVBoxLayout(box);
  l->addStretch(1);
  QLabel* text = colourLabel(message, luxTextFont(14, 500), colors.textSoft(), true);
  text->setAlignment(Qt::AlignHCenter);
  text->setObjectName(name + QStringLiteral("ErrorText"));
  l->addWidget(text);
  LuxGhostButtonOptions retry;
  retry.icon = QStringLiteral("refresh");
  retry.onTap = std::move(onRetry);
  auto* button = new LuxGhostButton(colors, QStringLiteral("আবার চেষ্টা"), retry);
  button->setObjectName(name + QStringLiteral("Retry"));
  l->addWidget(button, 0, Qt::AlignHCenter);
  l->addStretch(1);
  return box;
}
