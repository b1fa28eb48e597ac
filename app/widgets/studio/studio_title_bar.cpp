/*
 * Builds the bar as one widget without a parent, which the caller has to place, with the back
 * button first and the caption and title stacked beside it.
 */
#include "widgets/studio/studio_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"

QWidget* studioTitleBar(const LuxColors& colors, QWidget* page, const StudioTitleBarText& text) {
  auto* bar = new QWidget;
  bar->setObjectName(text.name);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 10, 16, 8);
  row->setSpacing(12);
  row->addWidget(luxBackButton(colors, page));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(colourLabel(text.caption, luxTextFont(11.5, 600), colors.textMuted()));
  auto* title = audioLabel(text.title, luxSerif(colors.text(), text.titlePx, {.weight = 800}).font(),
                           colors.text(), true);
  title->setObjectName(text.titleName);
  texts->addWidget(title);
  // The stretch gives the text column the width the back button leaves, which bounds the room the
  // title has before it is cut.
  row->addLayout(texts, 1);
  return bar;
}
