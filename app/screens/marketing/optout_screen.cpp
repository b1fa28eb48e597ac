/*
 * Draws the opt-outs as one scrolling page, rebuilt whole from rows_ and the loading, loaded and
 * error fields. The constructor draws the first state and then starts _load(), which hands the
 * reply to mailApplyRows and calls rebuild() when that returns true. The retry callback and the
 * pull on the list both lead back to _load(), so requests can overlap, and loadSeq_ lets only the
 * newest one write its reply.
 */
#include "screens/marketing/optout_screen.h"

#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "widgets/mail_console/pu_feedback.h"

namespace {

// The pointer is taken by value, so the coroutine holds its own copy. If the page is gone when the
// pull starts, the copy is null and the task ends at once.
QCoro::Task<> optoutReload(QPointer<OptoutScreen> self) {
  if (self) co_await self->_load();
}

}  // namespace

OptoutScreen::OptoutScreen() : PuPage(QStringLiteral("যাঁরা ইমেইল বন্ধ করেছেন"), QString(), new QWidget) {
  setObjectName(QStringLiteral("OptoutScreen"));
  auto* lay = new QVBoxLayout(body());
  lay->setContentsMargins(0, 0, 0, 0);
  // loading_ starts as true, so this first draw already shows the loading state and _load() skips
  // its own redraw.
  rebuild();
  _load();
}

QString OptoutScreen::lineOf(const Json& row) {
  QString line = asText(json::at(row, "email")) + QStringLiteral(" · ") + puWhen(json::at(row, "created_at"));
  const Json& source = json::at(row, "source");
  // The type test comes first, so a missing or null source adds nothing to the line.
  if (source.is_string() && asText(source) == u"one_click") line += QStringLiteral(" · ইনবক্স থেকে এক চাপে");
  return line;
}

// findChildren follows the object tree, which need not match the order on screen, so the rows are
// sorted by their y position in the window. Without a list the result is empty.
QList<_PersonRow*> OptoutScreen::personRows() const {
  if (!list_) return {};
  QList<_PersonRow*> out = list_->content()->findChildren<_PersonRow*>();
  std::sort(out.begin(), out.end(), [](_PersonRow* a, _PersonRow* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return out;
}

QCoro::Task<> OptoutScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  // True only on a retry after the first load failed: the error gives way to the loading state.
  // Once rows have been loaded they stay visible during a refresh.
  if (!loaded_ && !loading_) {
    loading_ = true;
    rebuild();
  }
  const ApiReply reply = co_await MailApi::optouts();
  // The page may have been closed, or a newer load begun, during the wait, so no member is touched
  // before this test.
  if (!guard) co_return;
  loading_ = false;
  // A failed refresh keeps the list: an empty one would read as "nobody opted out".
  if (mailApplyRows(this, reply, "rows", rows_, loaded_, error_)) rebuild();
}

void OptoutScreen::rebuild() {
  QPointer<OptoutScreen> self(this);
  QWidget* state = puState(
      !loaded_, error_, loading_,
      [this]() -> QWidget* {
        QBoxLayout* col = nullptr;
        QWidget* box = layoutBox(&col, true, 0);
        auto* note = new PuNote(
            QStringLiteral(
                "এঁরা ইমেইলের নিচের লিংকে বা মেইল-অ্যাপের Unsubscribe বোতামে চেপে ইমেইল বন্ধ করেছেন। কোনো "
                "ইমেইল (অটোমেশন বা ক্যাম্পেইন) যায় না — নোটিফিকেশন আগের মতো পান।"),
            QStringLiteral("info"), PuTone::primary);
        note->setObjectName(QStringLiteral("optoutNote"));
        col->addWidget(note);
        auto* rows = new QWidget;
        auto* rl = new QVBoxLayout(rows);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(0);
        if (rows_.isEmpty()) {
          auto* empty =
              new PuEmpty(QStringLiteral("কেউ ইমেইল বন্ধ করেননি"), QStringLiteral("favorite_border"));
          empty->setObjectName(QStringLiteral("optoutEmpty"));
          rl->addWidget(empty);
        }
        for (int i = 0; i < rows_.size(); ++i) {
          const Json r = asMap(rows_[i]);
          rl->addWidget(new _PersonRow(r, lineOf(r), i + 1 == rows_.size()));
        }
        auto* card = new PuCard(rows, {16, 6, 16, 6});
        card->setObjectName(QStringLiteral("optoutCard"));
        col->addWidget(card);
        return box;
      },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(body()->layout(), list_, state, QStringLiteral("optoutList"),
             [self]() { return optoutReload(self); });
}
