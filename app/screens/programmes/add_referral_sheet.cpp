#include "add_referral_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/overlay.h"
#include "screens/shell/placeholder_page.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"

QCoro::Task<bool> showAddReferralSheet(const QWidget* context, double rate, std::optional<Json> writer) {
  Q_UNUSED(rate);
  Q_UNUSED(writer);
  const AppColors c = AppColors::current();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("addReferralSheet"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(24, 28, 24, 32);
  QLabel* note = colourLabel(PlaceholderPage::kNote, luxTextFont(15, 500), c.textMuted(), true);
  note->setAlignment(Qt::AlignCenter);
  l->addWidget(note);
  co_await showSheet(context, box);
  co_return false;
}
