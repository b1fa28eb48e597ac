/*
 * Builds a header row holding just the back button; it has no parent until the caller adds it to a
 * layout.
 */
#include "widgets/lux/lux_back_row.h"

#include <QHBoxLayout>

#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"

QHBoxLayout* luxBackRow(const LuxColors& colors, QWidget* page) {
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 10, 16, 8);
  header->setSpacing(12);
  header->addWidget(luxBackButton(colors, page));
  return header;
}
