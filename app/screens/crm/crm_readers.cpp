// The readers tab: the search, the lifecycle groups while nothing is searched, the readers who read
// most in the period (filtered by the search) and those who stopped reading.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "core/bn_text.h"
#include "core/ui/idle_slices.h"
#include "core/ui/kept_column.h"
#include "core/ui/layouts.h"
#include "core/ui/scroll_list.h"
#include "crm_readers.h"
#include "crm_screen.h"
#include "crm_segments_plus.h"
#include "crm_v2_widgets.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"
#include "core/json_fields.h"

using crm_lux::Lux;
using crm_lux::lxN;

namespace crm {

// Both the typed text and the reader's fields are compared in lower case. Typing "  Rahim "
// searches for "rahim", and typing only spaces gives an empty query, which the tab treats as no
// search.
QString crmQuery(const QString& typed) { return typed.trimmed().toLower(); }

// Expects a query already put through crmQuery, since only the entry's side is lower-cased here;
// "Rahim" with a capital would match nobody. An empty query matches every entry. filterReaders
// does its own matching through topHayOf, so a change to the searched fields belongs in both
// places.
bool crmReaderMatches(const Json& entry, const QString& query) {
  if (asText(json::at(entry, "name")).toLower().contains(query)) return true;
  return asText(json::at(entry, "email")).toLower().contains(query);
}

// The position counts from 0 among the rows shown. Anything outside 0 to 2, including -1 for a row
// filtered out, falls to the theme's gold.
QColor crmRankColor(int position, const Lux& lux) {
  switch (position) {
    case 0:
      return QColor::fromRgba(0xFFE9C766);
    case 1:
      return QColor::fromRgba(0xFFC9CED6);
    case 2:
      return QColor::fromRgba(0xFFCD8A55);
    default:
      return lux.gold();
  }
}

QString crmReaderSubtitle(const Json& entry) {
  return asText(json::at(entry, "email")) + QStringLiteral(" · ") + toBn(lxN(json::at(entry, "stories"))) +
         QStringLiteral("টি গল্প · ") + toBn(lxN(json::at(entry, "completions"))) +
         QStringLiteral(" অংশ শেষ · শেষ পড়া ") + bnLongDate(json::at(entry, "last_read"));
}

QString crmLapsedSubtitle(const Json& entry) {
  return asText(json::at(entry, "email")) + QStringLiteral(" · শেষ পড়া ") +
         bnLongDate(json::at(entry, "last_read"));
}

}  // namespace crm

using namespace crm;

namespace {
// A list item with the tab's spacing at its sides.
QWidget* padded(QWidget* w, int top, int bottom) {
  // Adding the widget to the cell's layout makes the cell its parent, so it is destroyed together
  // with the cell.
  auto* cell = new QWidget;
  auto* lay = new QVBoxLayout(cell);
  lay->setContentsMargins(14, top, 14, bottom);
  lay->setSpacing(0);
  lay->addWidget(w);
  return cell;
}
}  // namespace

QString CrmScreen::query() const { return crmQuery(s_._query); }

void CrmScreen::setQuery(const QString& query) {
  // The raw text is compared and stored, so the field can be refilled exactly as typed; query()
  // normalises it on each call. Handing back the stored text redraws nothing.
  if (query == s_._query) return;
  s_._query = query;
  redrawReaders();
}

QWidget* CrmScreen::_readersTab(const Lux& lux) {
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("crmReadersList"));
  // readerLists builds its columns against this list, so the tab has to be made before the lists
  // are.
  readersList_ = list;
  list->setFrameShape(QFrame::NoFrame);
  list->setIndicatorColour(lux.gold());
  list->setIndicatorBackground(lux.panel());
  list->setOnRefresh(reloader());

  // The callback holds a weak pointer, so a call arriving after the screen is gone does nothing.
  QPointer<CrmScreen> self(this);
  auto* search =
      new crm_lux::LuxSearch(QStringLiteral("পাঠকের নাম বা ইমেইল খুঁজুন…"), [self](const QString& text) {
        if (self) self->setQuery(text);
      });
  search->setObjectName(QStringLiteral("crmReaderSearch"));
  // The search lives as long as the console: a rebuilt tab shows what was typed.
  search->field()->setText(s_._query);
  list->addWidget(padded(search, 4, 10));

  auto* groups = new QWidget;
  auto* groupsLay = new QVBoxLayout(groups);
  groupsLay->setContentsMargins(0, 0, 0, 0);
  auto* panel = new CrmSegmentsPlus(fromText(), toText());
  groupsLay->addWidget(panel);
  // Set only after the panel has a parent: showing a widget without one would open it as a window
  // of its own.
  panel->setVisible(query().isEmpty());
  readersGroups_ = panel;
  list->addWidget(padded(groups, 0, 0));

  auto* report = new QWidget;
  report->setObjectName(QStringLiteral("crmReadersReport"));
  auto* reportLay = new QVBoxLayout(report);
  reportLay->setContentsMargins(0, 0, 0, 0);
  readersReport_ = report;
  list->addWidget(padded(report, 0, 36));
  return list;
}

void CrmScreen::redrawReaders() {
  // The groups panel keeps its loaded groups while a search hides it.
  if (readersGroups_) readersGroups_->setVisible(query().isEmpty());
  // With the lists in place a keystroke only lets existing rows in or out. Without them the
  // "crmShown" mark is removed and the report is asked to update.
  if (!readersReport_) return;
  if (topColumn_) {
    filterReaders();
    return;
  }
  readersReport_->setProperty("crmShown", QVariant());
  reportChanged();
}

// One pass decides which rows are in and ranks those anew. If rows 1 and 4 of five match, the
// ranks become -1, 0, -1, -1, 1, so row 1 takes the first-place colour and row 4 the second.
void CrmScreen::filterReaders() {
  if (!topColumn_) return;
  const Lux lux = Lux::now();
  const QString q = query();
  int shown = 0;
  for (int i = 0; i < topColumn_->count() && i < topHay_.size(); ++i) {
    KeptColumn::Item* item = topColumn_->item(i);
    const bool in = q.isEmpty() || topHayOf(i).contains(q);
    topColumn_->setIn(item, in);
    topRank_[i] = in ? shown++ : -1;
    // Only a row that has its widget is recoloured here; one made later reads its colour from
    // topRank_ in makeTopRow.
    if (auto* row = qobject_cast<crm_lux::LuxPersonRow*>(KeptColumn::widgetOf(item)); row && in)
      row->avatar()->setColor(crmRankColor(topRank_[i], lux));
  }
  // The cast is unchecked, so topTitle_ may hold nothing but a LuxTitle; the same goes for
  // topEmpty_ and LuxEmpty below.
  if (auto* title = static_cast<crm_lux::LuxTitle*>(topTitle_.data()))
    title->setDesc(toBn(qint64(shown)) + QStringLiteral(" জন · এই সময়ে"));
  const QString emptyText = shown > 0 ? QString()
                            : q.isEmpty() ? QStringLiteral("এই সময়ে কেউ পড়েননি")
                                          : QStringLiteral("কাউকে পাওয়া যায়নি");
  auto* empty = static_cast<crm_lux::LuxEmpty*>(topEmpty_.data());
  // A message whose wording still fits stays as it is between keystrokes. Otherwise it is retired,
  // and the pointer is cleared so that the next block can make a new one if one is needed.
  if (empty && empty->text() != emptyText) {
    retireWidget(empty);
    empty = nullptr;
  }
  if (!empty && !emptyText.isEmpty() && topBox_) {
    empty = new crm_lux::LuxEmpty(emptyText);
    empty->setObjectName(QStringLiteral("crmTopEmpty"));
    // Index 1 lies between the title and the rows, which relies on readerLists adding the title
    // first.
    static_cast<QVBoxLayout*>(topBox_->layout())->insertWidget(1, empty);
    topEmpty_ = empty;
  }
  // The lapsed readers are not searched; their whole panel is hidden while a query is set.
  if (lapsedPanel_) lapsedPanel_->setVisible(q.isEmpty());
  // Told once after the loop, when every row's state is settled.
  topColumn_->changed();
}

namespace {

QString readerKey(const Json& e) { return asText(json::at(e, "id")); }

// The number comes from "lapsed_count", not from the length of the list. keepReaderLists compares
// this same text to see whether the title still holds.
QString lapsedTitleText(const Json& data) {
  return QStringLiteral("পড়া ছেড়ে দিয়েছেন — ") + toBn(lxN(json::at(data, "lapsed_count"))) +
         QStringLiteral(" জন");
}

}  // namespace

// topRows_, topHay_ and topRank_ run parallel by index and must be replaced together. An empty
// string in topHay_ means that row's text has not been read yet.
void CrmScreen::takeTopRows() {
  topRows_ = objectsOf(json::at(s_._data, "readers"));
  topHay_ = QStringList(topRows_.size());
  hayRead_ = 0;
  // Made once and restarted for each new set of rows, since it works on the members as they are.
  // For 600 rows the calls stop at 250, 500 and 600, the last returning false. A search need not
  // wait for it: topHayOf reads a missing text on demand.
  if (!hayAhead_)
    hayAhead_ = new IdleSlices(this, [this]() {
      // A slice a turn: thousands of rows read in one would hold a frame.
      for (const int end = std::min(hayRead_ + 250, int(topHay_.size())); hayRead_ < end; ++hayRead_)
        topHayOf(hayRead_);
      return hayRead_ < topHay_.size();
    });
  hayAhead_->start();
  topRank_ = QVector<int>(topRows_.size(), -1);
}

const QString& CrmScreen::topHayOf(int i) {
  QString& hay = topHay_[i];
  // Never empty once read (the line between name and e-mail).
  if (hay.isEmpty()) {
    const Json& raw = topRows_.at(i);
    // The line break also keeps a query from matching across the two fields: with the name "ana"
    // and the e-mail "bob@…", "nab" finds nothing.
    hay = asText(json::at(raw, "name")).toLower() + u'\n' + asText(json::at(raw, "email")).toLower();
  }
  return hay;
}

namespace {

crm_lux::LuxPersonRow* personRow(CrmScreen* screen, const Json& e, const QString& subtitle,
                                 const QColor& color, const QColor& trailingColor) {
  QPointer<CrmScreen> self(screen);
  // The tap keeps the id by value, so it doesn't depend on the row lists, which a reload replaces.
  const qint64 id = lxN(json::at(e, "id"));
  return new crm_lux::LuxPersonRow(
      json::at(e, "name"), subtitle, crm_lux::lxDur(double(lxN(json::at(e, "secs")))),
      [self, id]() {
        if (self) self->_openReader(id);
      },
      color, trailingColor);
}

}  // namespace

QWidget* CrmScreen::makeTopRow(int i) {
  // The column's factory has to return a widget even for an index past the end, as when the sample
  // row is asked for from an empty list.
  if (i >= topRows_.size()) return new QWidget;
  const Json& e = topRows_[i];
  // A row made while its rank is still -1 gets the first-place colour for the time being;
  // filterReaders corrects it once the row is let in.
  auto* row = personRow(this, e, crmReaderSubtitle(e),
                        crmRankColor(std::max(0, topRank_.value(i)), Lux::now()), Lux::now().green());
  row->setObjectName(QStringLiteral("crmTopReader"));
  return row;
}

QWidget* CrmScreen::makeLapsedRow(int i) {
  if (i >= lapsedRows_.size()) return new QWidget;
  const Json& e = lapsedRows_[i];
  auto* row = personRow(this, e, crmLapsedSubtitle(e), QColor::fromRgba(kCrmOrange), QColor());
  row->setObjectName(QStringLiteral("crmLapsedReader"));
  return row;
}

int CrmScreen::topRowHeight(int width) {
  return topSample_.heightFor(
      width, [this]() { return makeTopRow(0); }, this);
}

int CrmScreen::lapsedRowHeight(int width) {
  const auto make = [this]() {
    QWidget* row = makeLapsedRow(0);
    // The sample takes another name, so a lookup of "crmLapsedReader" doesn't find it among the
    // real rows.
    row->setObjectName(QStringLiteral("crmLapsedSample"));
    return row;
  };
  return lapsedSample_.heightFor(width, make, lapsedColumn_ ? lapsedColumn_->parentWidget() : nullptr);
}

// Updates the standing lists in place and returns true. Each false return comes before any member
// is touched, so readerLists can then build from a consistent state.
bool CrmScreen::keepReaderLists() {
  if (!topColumn_ || !readersReport_ || !readersReport_->isAncestorOf(topColumn_)) return false;
  const QList<Json> lapsed = objectsOf(json::at(s_._data, "lapsed"));
  // The lapsed panel comes or goes, or its title changes: the lists are made anew.
  if (asList(json::at(s_._data, "lapsed")).empty() != !lapsedColumn_) return false;
  // The title carries the count, so going from 40 to 41 lapsed readers is enough to have the lists
  // made anew.
  if (lapsedColumn_ && lapsedTitle_ != lapsedTitleText(s_._data)) return false;
  QPointer<CrmScreen> self(this);
  const auto key = [](const Json& e) { return readerKey(e); };
  // The old rows are moved out before takeTopRows overwrites them, because the column needs both
  // sets, matched by reader id.
  QList<Json> was = std::move(topRows_);
  takeTopRows();
  topColumn_->keepEqualRows(
      was, topRows_, key, [self](int i) { return self ? self->makeTopRow(i) : new QWidget; },
      [self](int width) { return self ? self->topRowHeight(width) : 0; });
  if (lapsedColumn_) {
    was = std::exchange(lapsedRows_, lapsed);
    lapsedColumn_->keepEqualRows(
        was, lapsedRows_, key, [self](int i) { return self ? self->makeLapsedRow(i) : new QWidget; },
        [self](int width) { return self ? self->lapsedRowHeight(width) : 0; });
    lapsedColumn_->changed();
  }
  // takeTopRows has reset every rank to -1, so the current query is applied again to the new rows.
  filterReaders();
  return true;
}

QWidget* CrmScreen::readerLists(const Lux& lux) {
  takeTopRows();
  lapsedRows_ = objectsOf(json::at(s_._data, "lapsed"));
  QPointer<CrmScreen> self(this);

  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("crmReaderLists"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* top = new QWidget;
  topBox_ = top;
  auto* topCol = new QVBoxLayout(top);
  topCol->setContentsMargins(0, 0, 0, 0);
  topCol->setSpacing(2);
  auto* topTitle = new crm_lux::LuxTitle(QStringLiteral("সবচেয়ে বেশি পড়েছেন"), QString());
  topTitle->setObjectName(QStringLiteral("crmTopTitle"));
  topTitle_ = topTitle;
  topCol->addWidget(topTitle);
  // Forgets the message of the former box, so that filterReaders puts a new one into this box.
  topEmpty_ = nullptr;
  // Only the rows near the viewport are made; the others take the room of one measured row.
  auto* column = new KeptColumn(readersList_);
  column->setObjectName(QStringLiteral("crmTopRows"));
  topColumn_ = column;
  topSample_.drop();
  // The factories capture the index, not the entry, so they read whatever topRows_ holds when a
  // row is made.
  for (int i = 0; i < topRows_.size(); ++i)
    column->append([self, i]() { return self ? self->makeTopRow(i) : new QWidget; },
                   [self](int width) { return self ? self->topRowHeight(width) : 0; });
  topCol->addWidget(column);
  // Each key lets rows in and out: a picture of the panel would draw all of them again.
  auto* topPanel = new crm_lux::LuxPanel(top);
  topPanel->setObjectName(QStringLiteral("crmTopPanel"));
  topPanel->setKeepsPicture(false);
  col->addWidget(new crm_lux::LuxReveal(topPanel, 0));

  // Cleared before the test below, so that without lapsed readers the other methods see no panel
  // and skip it.
  lapsedPanel_ = nullptr;
  lapsedColumn_ = nullptr;
  lapsedSample_.drop();
  if (!asList(json::at(s_._data, "lapsed")).empty()) {
    const QColor orange = QColor::fromRgba(kCrmOrange);
    auto* gone = new QWidget;
    auto* goneCol = new QVBoxLayout(gone);
    goneCol->setContentsMargins(0, 0, 0, 0);
    goneCol->setSpacing(2);
    lapsedTitle_ = lapsedTitleText(s_._data);
    auto* title = new crm_lux::LuxTitle(lapsedTitle_, QStringLiteral("আগের সময়ে পড়তেন, এই সময়ে পড়েননি"),
                                        nullptr, orange);
    title->setObjectName(QStringLiteral("crmLapsedTitle"));
    goneCol->addWidget(title);
    // Made as they come near the viewport, as the top rows are; one measured row stands for all.
    auto* goneColumn = new KeptColumn(readersList_);
    goneColumn->setObjectName(QStringLiteral("crmLapsedRows"));
    lapsedColumn_ = goneColumn;
    for (int i = 0; i < lapsedRows_.size(); ++i)
      goneColumn->append([self, i]() { return self ? self->makeLapsedRow(i) : new QWidget; },
                         [self](int width) { return self ? self->lapsedRowHeight(width) : 0; });
    goneCol->addWidget(goneColumn);
    auto* panel = new crm_lux::LuxPanel(gone, crm_lux::LuxPanel::usualPadding(), orange);
    panel->setObjectName(QStringLiteral("crmLapsedPanel"));
    panel->setKeepsPicture(false);
    auto* reveal = new crm_lux::LuxReveal(panel, 1);
    // The outer reveal is kept rather than the panel, so a search hides the whole item.
    lapsedPanel_ = reveal;
    col->addWidget(reveal);
  }
  Q_UNUSED(lux);
  // Runs last, once the members it uses are set: it fills in the ranks, the title's count and the
  // empty message, and hides the lapsed panel if a search is already typed.
  filterReaders();
  return box;
}
