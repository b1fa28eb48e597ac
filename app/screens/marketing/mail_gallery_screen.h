#pragma once
// The e-mail template gallery.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class MailGalleryScreen : public PlaceholderPage {
 public:
  MailGalleryScreen() : PlaceholderPage(QStringLiteral("MailGalleryScreen")) {}
};
