/*
 * Builds a page head as a loose row of back button and text column and returns its parts; the row
 * has no parent, so the page must add it to its own layout, which then takes over the widgets.
 */
#include "widgets/studio/studio_page_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/navigator.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"

StudioPageHeader studioPageHeader(const LuxColors& colors, QWidget* page, const QString& title,
                                  double titlePx) {
  StudioPageHeader h;
  h.row = new QHBoxLayout;
  h.row->setSpacing(12);
  h.back = studioBackButton(colors, page);
  showBackOnlyWhenItCanPop(h.back, page);
  h.row->addWidget(h.back, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  h.title = new StudioFoil(title, titlePx, colors);
  texts->addWidget(h.title);
  h.subtitle = studio::textLabel(QString(), 12, 600, colors.textMuted(), 0, false);
  texts->addWidget(h.subtitle);
  h.row->addLayout(texts, 1);
  return h;
}
