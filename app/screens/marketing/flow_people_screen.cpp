/*
 * Shows who is inside one automation and lets the reader narrow the list by status. _load()
 * fetches every row in one reply and stores it in rows_; filtering and counting then happen on
 * that copy, so a chip press only sets filter_ and redraws without a new request. rebuild() is the
 * single drawing step: it makes the whole content anew from rows_, filter_, loading_, loaded_ and
 * error_, so whoever changes one of these must call it afterwards.
 */
#include "screens/marketing/flow_people_screen.h"

#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/flow_layout.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/weak_reload.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_feedback.h"

namespace {

struct PeopleChipText {
  const char* key;
  const char* label;
};
// The chips appear in this order. The empty key stands for no filter, which shownRows() and
// countOf() both rely on. Rows with the status "skip" have no chip of their own and show only
// under the last one.
const PeopleChipText kPeopleChips[] = {
    {"active", "চলছে"}, {"goal", "লক্ষ্য পূরণ"}, {"done", "শেষ"}, {"exit", "থামানো"}, {"", "সব"}};

}  // namespace

// A status that is not listed here is shown as its raw word in the neutral tone, so a new one
// stays visible instead of vanishing.
FlowPersonStatus flowPersonStatus(const QString& status) {
  if (status == u"active") return {QStringLiteral("চলছে"), PuTone::primary};
  if (status == u"done") return {QStringLiteral("সব ধাপ শেষ"), PuTone::neutral};
  if (status == u"goal") return {QStringLiteral("লক্ষ্য পূরণ"), PuTone::good};
  if (status == u"exit") return {QStringLiteral("থামানো"), PuTone::warn};
  if (status == u"skip") return {QStringLiteral("সীমার জন্য বাদ"), PuTone::neutral};
  return {status, PuTone::neutral};
}

FlowPeopleScreen::FlowPeopleScreen(QString kind, QString label, QStringList stepLabels)
    : PuPage(QStringLiteral("কারা আছেন"), label, new QWidget),
      kind_(std::move(kind)),
      stepLabels_(std::move(stepLabels)) {
  setObjectName(QStringLiteral("FlowPeopleScreen"));
  // rebuild() hands body()->layout() to puSwapList, so the layout has to be in place before the
  // first call.
  auto* lay = new QVBoxLayout(body());
  lay->setContentsMargins(0, 0, 0, 0);
  rebuild();
  _load();
}

void FlowPeopleScreen::setFilter(const QString& key) {
  filter_ = key;
  rebuild();
}

QList<Json> FlowPeopleScreen::shownRows() const {
  QList<Json> out;
  for (const Json& r : rows_)
    if (filter_.isEmpty() || asText(json::at(r, "status")) == filter_) out << r;
  return out;
}

// Counts over all rows, not the filtered ones, so the chip numbers stay put while the filter
// changes. With five rows of which three are active, "active" gives 3 and the empty key gives 5.
qint64 FlowPeopleScreen::countOf(const QString& key) const {
  if (key.isEmpty()) return rows_.size();
  return std::count_if(rows_.begin(), rows_.end(),
                       [&](const Json& r) { return asText(json::at(r, "status")) == key; });
}

// The row's step is a zero-based index into stepLabels_. With three labels, step 2 names the last
// one and step 3 gives an empty line; the range test also comes before the narrowing to int.
QString FlowPeopleScreen::nextLine(const Json& row) const {
  if (asText(json::at(row, "status")) != u"active") return {};
  const qint64 i = crm_lux::lxN(json::at(row, "step"));
  if (i < 0 || i >= stepLabels_.size() || stepLabels_[int(i)].isEmpty()) return {};
  return QStringLiteral("পরের ধাপ: ") + stepLabels_[int(i)] + QStringLiteral(" · ") +
         puWhen(json::at(row, "next_at"));
}

QList<_PersonRow*> FlowPeopleScreen::personRows() const {
  if (!list_) return {};
  QList<_PersonRow*> out = list_->content()->findChildren<_PersonRow*>();
  // findChildren promises no on-screen order, so the rows are sorted by their height in the
  // window, top first.
  std::sort(out.begin(), out.end(), [](_PersonRow* a, _PersonRow* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return out;
}

void FlowPeopleScreen::rebuild() {
  QPointer<FlowPeopleScreen> self(this);
  // The builder below refills this list. Clearing it first means no chips of the replaced content
  // remain in it when the builder is not run.
  chips_.clear();
  QWidget* content = puState(
      rows_.isEmpty(), loaded_ ? std::nullopt : error_, loading_ && !loaded_,
      [&]() -> QWidget* {
        auto* chipsRow = new QWidget;
        auto* cl = new FlowLayout(chipsRow, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        cl->setContentsMargins(0, 0, 0, 8);
        for (const PeopleChipText& c : kPeopleChips) {
          const QString key = QString::fromLatin1(c.key);
          auto* chip = new PuChip(
              QString::fromUtf8(c.label), filter_ == key,
              [self, key]() {
                if (self) self->setFilter(key);
              },
              countOf(key));
          chip->setObjectName(QStringLiteral("peopleChip_") + key);
          chips_ << chip;
          cl->addWidget(chip);
        }
        auto* column = new QWidget;
        auto* col = new QVBoxLayout(column);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        const QList<Json> shown = shownRows();
        // Here rows exist but none pass the filter. The chips stay above the empty note, so
        // another status can still be picked.
        if (shown.isEmpty()) {
          auto* empty = new PuEmpty(QStringLiteral("কেউ নেই"), QStringLiteral("group"));
          empty->setObjectName(QStringLiteral("peopleEmpty"));
          col->addWidget(empty);
        }
        for (int i = 0; i < shown.size(); ++i) {
          const Json& r = shown[i];
          const FlowPersonStatus st = flowPersonStatus(asText(json::at(r, "status")));
          auto* badge = new PuBadge(st.word, st.tone);
          badge->setObjectName(QStringLiteral("peopleStatus"));
          QString sub =
              asText(json::at(r, "email")) + QStringLiteral(" · ঢুকেছেন ") + puWhen(json::at(r, "entered_at"));
          PuLabel* next = nullptr;
          if (const QString line = nextLine(r); !line.isEmpty()) {
            next = new PuLabel(
                line, [](const Pu& pu) { return pu.body(pu.accent(), 12); }, 1);
            next->setObjectName(QStringLiteral("peopleNext"));
          }
          col->addWidget(
              new _PersonRow(r, sub, i == shown.size() - 1, badge, {.keepEmptyName = true, .below = next}));
        }
        auto* card = new PuCard(column, {16, 6, 16, 6});
        card->setObjectName(QStringLiteral("peopleCard"));
        auto* box = new QWidget;
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(0);
        bl->addWidget(chipsRow);
        bl->addWidget(card);
        return box;
      },
      [self]() {
        if (self) self->_load();
      });
  puSwapList(body()->layout(), list_, content, QStringLiteral("peopleList"),
             weakReload(this, &FlowPeopleScreen::_load));
}

QCoro::Task<> FlowPeopleScreen::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  if (!loaded_) {
    loading_ = true;
    rebuild();
  }
  const ApiReply reply = co_await MailApi::flowPeople(kind_);
  // Tested right after the await and before any member is touched: a reply the guard no longer
  // accepts must not write to the page.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    QList<Json> rows;
    for (const Json& r : asList(reply["rows"])) rows << r;
    rows_ = rows;
    loaded_ = true;
    error_.reset();
  } else if (loaded_) {
    // A failed reload keeps the list: empty counts would read as "nobody is inside".
    puToast(this, reply["message"]);
  } else {
    error_ = reply.message().isEmpty() ? QStringLiteral("লোড হয়নি") : reply.message();
  }
  rebuild();
}
