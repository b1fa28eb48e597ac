// The view of a console tab whose content has not arrived yet: a pullable list with a short note.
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

}  // namespace crm
