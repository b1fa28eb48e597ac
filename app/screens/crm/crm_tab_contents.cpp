// The growth and carts-and-sales contents. For now each is a pullable list with a short note in
// the tab's place; the held reply and the tab's choices are what the full contents draw from.
#include "core/ui/scroll_list.h"
#include "crm_thin_panels.h"
#include "widgets/gold/widgets.h"

namespace crm {

namespace {
const QString kTabSoon = QStringLiteral("এই অংশটি শিগগিরই আসছে।");
}

QWidget* crmSoonView(const crm_lux::Lux& lux) {
  return _list(lux, {}, {new crm_lux::LuxPanel(new crm_lux::LuxEmpty(kTabSoon))});
}

QWidget* CrmGrowthPlus::content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  Q_UNUSED(reply);
  return _list(lux, std::move(reload), {new crm_lux::LuxPanel(new crm_lux::LuxEmpty(kTabSoon))});
}

QWidget* CrmCartTab::content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  Q_UNUSED(reply);
  return _list(lux, std::move(reload), {new crm_lux::LuxPanel(new crm_lux::LuxEmpty(kTabSoon))});
}

}  // namespace crm
