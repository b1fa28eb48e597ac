/*
 * Fills two console tabs with one loader each and hands it their period and choices. The
 * constructors store from_ and to_ first, because tabLoader reads them back from the tab, and the
 * loader calls content() to turn a reply into widgets. A new period goes through setArgs, which
 * loads again only when an argument differs, while update edits state_ and has the view rebuilt
 * from what the loader holds.
 */
#include "crm_thin_panels.h"

#include <QPointer>

#include "core/ui/scroll_list.h"

namespace crm {

namespace {
// One page-form loader filling its tab, drawn by the tab's own content operation.
template <typename Tab>
_V2Loader* tabLoader(Tab* tab, const QString& action) {
  QPointer<Tab> self(tab);
  return fillWith(
      tab, new _V2Loader(
               action, tab->from(), tab->to(), Json::object(),
               [self](const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload) -> QWidget* {
                 // The builder holds the tab weakly: with the tab gone it returns null, and the
                 // loader shows an empty widget in that case.
                 return self ? self->content(lux, reply, std::move(reload)) : nullptr;
               },
               false));
}
}  // namespace

CrmGrowthPlus::CrmGrowthPlus(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmGrowthPlus"));
  // A redraw for a choice keeps the list where it was.
  offsets_ = new ScrollOffsetStore(this);
  loader_ = tabLoader(this, QStringLiteral("growth"));
}

void CrmGrowthPlus::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("growth"), from_, to_, Json::object());
}

void CrmGrowthPlus::update(const std::function<void(_CrmGrowthPlusState&)>& change) {
  change(state_);
  loader_->rebuild();
}

CrmCartTab::CrmCartTab(QString from, QString to, QWidget* parent)
    : QWidget(parent), from_(std::move(from)), to_(std::move(to)) {
  setObjectName(QStringLiteral("crmCartTab"));
  offsets_ = new ScrollOffsetStore(this);
  loader_ = tabLoader(this, QStringLiteral("cart"));
}

void CrmCartTab::setPeriod(QString from, QString to) {
  from_ = std::move(from);
  to_ = std::move(to);
  loader_->setArgs(QStringLiteral("cart"), from_, to_, Json::object());
}

void CrmCartTab::update(const std::function<void(_CrmCartTabState&)>& change) {
  change(state_);
  loader_->rebuild();
}

}  // namespace crm
