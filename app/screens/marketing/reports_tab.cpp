/*
 * Switches one area below a picker between the e-mail log and the list of automations. setMode()
 * changes mode_, and showMode() removes the old body and builds the new one. The automations are
 * fetched by _loadFlows() whichever mode is showing and kept in flows_, so rebuildFlows() can draw
 * them without a new request. body_ holds whatever stands under the picker, while log_ and list_
 * tell which kind it is.
 */
#include "screens/marketing/reports_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/flow_row.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

_ReportsTab::_ReportsTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reportsTab"));
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  lay_->setSpacing(0);
  QPointer<_ReportsTab> self(this);
  seg_ = new PuSeg({kLog, kFlows}, {QStringLiteral("ইমেইলের লগ"), QStringLiteral("অটোমেশন অনুযায়ী")}, mode_,
                   [self](const QVariant& v) {
                     if (self) self->setMode(v.toString());
                   });
  seg_->setObjectName(QStringLiteral("reportsMode"));
  auto* segRow = new QWidget;
  auto* sl = new QHBoxLayout(segRow);
  sl->setContentsMargins(16, 14, 16, 4);
  sl->addWidget(seg_);
  sl->addStretch(1);
  lay_->addWidget(segRow);
  // The log is drawn first and the automations are requested right after, so they may already be
  // there when the reader switches.
  showMode();
  _loadFlows();
}

// Sorted by height in the window, because the object tree gives no promise about the order on
// screen.
QList<FlowRow*> _ReportsTab::flowRows() const {
  if (!list_) return {};
  QList<FlowRow*> out = list_->content()->findChildren<FlowRow*>();
  std::sort(out.begin(), out.end(), [](FlowRow* a, FlowRow* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return out;
}

// Any other text is ignored. The picker is set even when the mode is unchanged, but the body is
// then left alone, so the log keeps its filters and search.
void _ReportsTab::setMode(const QString& mode) {
  if (mode != kLog && mode != kFlows) return;
  seg_->setCurrent(mode);
  if (mode == mode_) return;
  mode_ = mode;
  showMode();
}

void _ReportsTab::showMode() {
  if (body_) retireWidget(body_);
  // All three are cleared before either body is built, so the accessor of the mode not chosen
  // returns null and rebuildFlows() does not take a retired list for the current one.
  body_ = nullptr;
  log_ = nullptr;
  list_ = nullptr;
  if (mode_ == kLog) {
    // Anew each time: it loads again with every filter and the search at their start.
    auto* log = new MailLogBody({}, 0, 0);
    log_ = log;
    body_ = log;
    lay_->addWidget(log, 1);
    return;
  }
  rebuildFlows();
}

QCoro::Task<> _ReportsTab::_loadFlows() {
  // Overlapping pulls: only the newest reply is applied.
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  if (!loaded_ && !loading_) {
    loading_ = true;
    if (mode_ == kFlows) rebuildFlows();
  }
  const ApiReply reply = co_await MailApi::flows();
  if (!guard) co_return;
  // The reply is stored in both modes, because mailApplyRows stands before the mode test in the
  // condition below. With the two swapped, a reply arriving while the log is open would be lost.
  loading_ = false;
  // The rows on screen stay: an empty card would read as "no automation sent anything".
  if (mailApplyRows(this, reply, "flows", flows_, loaded_, error_) && mode_ == kFlows) rebuildFlows();
}

void _ReportsTab::rebuildFlows() {
  QPointer<_ReportsTab> self(this);
  QWidget* state = puState(
      !loaded_, error_, loading_,
      [this]() -> QWidget* {
        QBoxLayout* col = nullptr;
        QWidget* box = layoutBox(&col, true, 0);
        col->addWidget(new PuCardHead(QStringLiteral("শেষ ৩০ দিন"), QStringLiteral("যাত্রার প্রথম ইমেইলসহ")));
        for (int i = 0; i < flows_.size(); ++i)
          col->addWidget(new FlowRow(flows_[i], i + 1 == flows_.size()));
        auto* card = new PuCard(box, {16, 14, 16, 6});
        card->setObjectName(QStringLiteral("reportsFlowsCard"));
        return card;
      },
      [self]() {
        if (self) self->_loadFlows();
      });
  // The returned widget becomes body_, which lets the next change of mode remove it.
  body_ = puSwapList(lay_, list_, state, QStringLiteral("reportsFlowsList"),
                     weakReload(this, &_ReportsTab::_loadFlows), 1);
}
