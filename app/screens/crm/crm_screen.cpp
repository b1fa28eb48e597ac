/*
 * Runs the CRM page: header buttons, a period bar and a set of tabs that share one period. Only
 * the shown tab is built; enterTab() clears the one being left and builds the next from the
 * current dates. The period's report is fetched by _load(), kept in the page state and spread by
 * reportChanged() to the PDF button and the report parts of the summary and readers tabs, while
 * the other tabs are given just the dates. A period change first goes through periodChanged(),
 * which updates the bar and the shown tab, and then through _load().
 */
#include "crm_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/page_routes.h"
#include "core/ui/scroll_list.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_live.h"
#include "screens/crm/crm_pdf.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_overview.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_returns.h"
#include "screens/crm/crm_segments_plus.h"
#include "screens/crm/crm_segments_screen.h"
#include "screens/crm/crm_stories.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/crm/crm_thin_panels.h"
#include "screens/crm/crm_v2_widgets.h"
#include "services/crm_api.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"
#include "core/ui/toast.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

const QString kRangeHelp = QStringLiteral("তারিখের পরিসর বাছুন");
const QString kRangeConfirm = QStringLiteral("দেখুন");

// The chip row: sideways by the wheel when the chips do not fit.
class CrmChipScroller : public QScrollArea {
 public:
  // The scroll bars are hidden but still exist: the horizontal one holds the range and position
  // that wheelEvent() works with.
  CrmChipScroller() {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
  }

 protected:
  // The stronger axis wins, so an ordinary vertical wheel also moves the chips sideways. One usual
  // wheel notch is 120 units, which gives a move of 60 pixels.
  void wheelEvent(QWheelEvent* e) override {
    QScrollBar* bar = horizontalScrollBar();
    const QPoint d = e->angleDelta();
    const int step = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    // A maximum of 0 means that the chips fit. Ignoring the event then passes it to the parent, so
    // the wheel is not swallowed over the chip row.
    if (bar->maximum() <= 0 || step == 0) {
      e->ignore();
      return;
    }
    // Turning the wheel up gives a positive step and moves back towards the first chip. The scroll
    // bar clamps the value at both ends, so no range check is needed.
    bar->setValue(bar->value() - step / 2);
    e->accept();
  }
};

// The communication sheet's ground: the page background with rounded top corners and a thin gold
// top edge.
class CrmSheetFrame : public PaintedWidget {
 public:
  CrmSheetFrame() { setObjectName(QStringLiteral("crmCommSheet")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The look is read at each paint, so the sheet takes on a changed theme with its next repaint.
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    constexpr double kRadius = 22;
    QPainterPath shape;
    // The outline runs from the bottom left over the top to the bottom right. The top corners are
    // curves of radius 22, while the bottom corners stay square.
    shape.moveTo(r.left(), r.bottom());
    shape.lineTo(r.left(), r.top() + kRadius);
    shape.quadTo(r.topLeft(), QPointF(r.left() + kRadius, r.top()));
    shape.lineTo(r.right() - kRadius, r.top());
    shape.quadTo(r.topRight(), QPointF(r.right(), r.top() + kRadius));
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    p.fillPath(shape, lux.bg());
    // A separate open path, so the gold line follows the top and its corners but not the sides or
    // the bottom. The half-pixel inset centres the one-pixel pen inside the widget, where it is
    // not cut off or smeared over two pixels.
    QPainterPath edge;
    edge.moveTo(r.left() + 0.5, r.top() + kRadius);
    edge.quadTo(QPointF(r.left() + 0.5, r.top() + 0.5), QPointF(r.left() + kRadius, r.top() + 0.5));
    edge.lineTo(r.right() - kRadius, r.top() + 0.5);
    edge.quadTo(QPointF(r.right() - 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.top() + kRadius));
    p.setPen(QPen(withAlphaPct(lux.gold(), 55), 1));
    p.drawPath(edge);
  }
};

// A slot holds at most one view, so its first layout item is the tab's content. A missing slot,
// one without a layout and an empty one give null, which callers must expect.
QWidget* slotView(QWidget* slot) {
  QLayout* lay = slot ? slot->layout() : nullptr;
  if (!lay || lay->count() == 0) return nullptr;
  return lay->itemAt(0)->widget();
}

}  // namespace

// The order is part of the contract: _rangeBar() creates the chips in it, and periodChanged()
// finds the chip for a key by the same index.
const QStringList& CrmScreen::presetKeys() {
  static const QStringList keys{QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("month"),
                                QStringLiteral("lastmonth"), QStringLiteral("year")};
  return keys;
}

// A key that is not a preset, "custom" included, gets the label of the custom chip.
QString CrmScreen::presetLabel(const QString& key) {
  if (key == QLatin1String("7d")) return QStringLiteral("শেষ ৭ দিন");
  if (key == QLatin1String("30d")) return QStringLiteral("শেষ ৩০ দিন");
  if (key == QLatin1String("month")) return QStringLiteral("এই মাস");
  if (key == QLatin1String("lastmonth")) return QStringLiteral("গত মাস");
  if (key == QLatin1String("year")) return QStringLiteral("এই বছর");
  return kCustomLabel;
}

// The order of the steps matters: the tab controller and the dates must exist before the period
// bar and the shell, which read them, and the slots must be filled in before the first tab is
// entered.
CrmScreen::CrmScreen(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("CrmScreen"));
  s_._tabs = new ConsoleTabController(kTabCount, kSummary, this);
  // Sets the dates without loading, since the chips, slots and shell are not there yet. The one
  // load at the end of the constructor covers it.
  _applyPreset(QStringLiteral("7d"), false);

  actions_ = _header();
  // The list goes by tab index, so a title's position must agree with the tab constants that
  // buildTab() switches on.
  const QList<CommTab> tabs{
      {QStringLiteral("লাইভ"), QString(), Lux::now().green()},
      {QStringLiteral("সারসংক্ষেপ"), QStringLiteral("dashboard")},
      {QStringLiteral("বৃদ্ধি"), QStringLiteral("trending_up")},
      {QStringLiteral("গল্প"), QStringLiteral("menu_book")},
      {QStringLiteral("ক্যাটাগরি"), QStringLiteral("category")},
      {QStringLiteral("পাঠক"), QStringLiteral("people")},
      {QStringLiteral("কার্ট ও বিক্রি"), QStringLiteral("shopping_bag")},
  };
  // The slots start empty; enterTab() puts a view in when its tab is shown. That keeps unseen tabs
  // from loading anything.
  for (int i = 0; i < kTabCount; ++i) {
    QBoxLayout* lay = nullptr;
    auto* slot = layoutBox(&lay, true, 0);
    slots_ << slot;
  }
  QList<QWidget*> actionWidgets;
  for (CommIconBtn* b : actions_) actionWidgets << b;
  shell_ = new CommShell(kTitle, kSubtitle, QString(), s_._tabs, tabs, slots_, actionWidgets,
                         Lux::now().green(), this);
  shell_->setTitleSize(23);
  shell_->setBand(_rangeBar());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(shell_);

  connect(s_._tabs, &ConsoleTabController::indexChanged, this, [this](int i) { enterTab(i); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { lookChanged(); });
  // The connection above reports later changes only, so the starting tab has to be entered by
  // hand.
  enterTab(s_._tabs->index());
  _load();
}

CrmScreen::~CrmScreen() = default;

// ---- header and period bar ----

QList<CommIconBtn*> CrmScreen::_header() {
  QList<CommIconBtn*> out;
  auto* hub = new CommIconBtn(QStringLiteral("hub"), QStringLiteral("নোটিফিকেশন ও মার্কেটিং লিড"),
                              [this]() { _openComm(); });
  hub->setObjectName(QStringLiteral("crmHub"));
  out << hub;
  auto* guide = new CommIconBtn(QStringLiteral("menu_book"),
                                QStringLiteral("সম্পূর্ণ গাইড — কোন অংশ কীভাবে কাজ করে"), [this]() {
                                  if (Navigator* nav = Navigator::of(this)) nav->open(new CrmGuideScreen());
                                });
  guide->setObjectName(QStringLiteral("crmGuide"));
  out << guide;
  // Asked once, while the header is built in the constructor. A change of rights during the page's
  // life does not add or remove the button.
  if (crm::_isAdmin()) {
    auto* segments =
        new CommIconBtn(QStringLiteral("mark_email_read"), QStringLiteral("পাঠক সেগমেন্ট ও ইমেইল"), [this]() {
          if (Navigator* nav = Navigator::of(this)) nav->open(new CrmSegmentsScreen());
        });
    segments->setObjectName(QStringLiteral("crmSegments"));
    out << segments;
  }
  // Created without an action: syncPdf() gives it one whenever no report is loading.
  pdf_ = new CommIconBtn(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF ডাউনলোড"), {});
  pdf_->setObjectName(QStringLiteral("crmPdf"));
  out << pdf_;
  return out;
}

QWidget* CrmScreen::_rangeBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("crmRangeBar"));
  bar->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(bar);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  QBoxLayout* row = nullptr;
  auto* strip = layoutBox(&row, false, 0);
  for (const QString& key : presetKeys()) {
    auto* chip =
        new crm_lux::LuxChip(presetLabel(key), s_._preset == key, [this, key]() { _applyPreset(key); });
    rangeChips_ << chip;
    row->addWidget(chip);
  }
  // The chip is not lit by the tap itself. It lights up through periodChanged() once dates have
  // been picked, so a cancelled picker leaves the old chip selected.
  auto* custom = new crm_lux::LuxChip(
      kCustomLabel, s_._preset == QLatin1String("custom"), [this]() { _pickRange(); }, QColor(),
      QStringLiteral("date_range"));
  // Must stay last: periodChanged() takes an index past the presets to be this chip.
  rangeChips_ << custom;
  row->addWidget(custom);
  row->addStretch(1);
  auto* scroller = new CrmChipScroller;
  scroller->setWidget(strip);
  strip->setAutoFillBackground(false);
  // Measured after the chips are in the strip. Before that the size hint would be that of an empty
  // row, and the chips would be cut off.
  scroller->setFixedHeight(strip->sizeHint().height());
  col->addWidget(scroller);

  auto* line = new QHBoxLayout;
  line->setContentsMargins(2, 0, 0, 0);
  line->setSpacing(6);
  line->addWidget(new CommIcon(QStringLiteral("calendar_today"), 13, [](const Lux& l) { return l.gold(); }),
                  0, Qt::AlignVCenter);
  periodLine_ = new CommText(
      periodLine(), luxFont(11), [](const Lux& l) { return l.muted(); }, 0, 1);
  periodLine_->setObjectName(QStringLiteral("crmPeriodLine"));
  line->addWidget(periodLine_, 1, Qt::AlignVCenter);
  col->addLayout(line);
  return bar;
}

QList<crm_lux::LuxChip*> CrmScreen::rangeChips() const {
  QList<crm_lux::LuxChip*> out;
  for (const auto& c : rangeChips_) out << c.data();
  return out;
}

QString CrmScreen::periodLine() const {
  return bnLongDate(fromText()) + QStringLiteral(" — ") + bnLongDate(toText()) + QStringLiteral("  ·  ") +
         toBn(crmDayCount(s_._from, s_._to)) + QStringLiteral(" দিন  ·  তুলনা আগের সমান সময়ের সাথে");
}

// ---- period ----

void CrmScreen::_applyPreset(const QString& key, bool reload) {
  // The dates are worked out from today at each call, so tapping the same preset on a later day
  // moves the period along.
  const CrmPeriod p = crmPresetPeriod(key, crmToday());
  s_._from = p.from;
  s_._to = p.to;
  s_._preset = key;
  // Comes before the load, so the chips, the date line and the shown tab move to the new period at
  // once and do not wait for the report.
  periodChanged();
  if (reload) _load();
}

QCoro::Task<> CrmScreen::_pickRange() {
  // The page can be destroyed while the picker is open, so the pointer is checked after the wait,
  // before a member is touched.
  QPointer<CrmScreen> self(this);
  const auto picked = co_await pickDateRange(this, {s_._from, s_._to}, QDate(2024, 1, 1), crmToday(),
                                             kRangeHelp, kRangeConfirm);
  // A cancelled picker returns nothing, and the preset and dates stay as they were.
  if (!self || !picked) co_return;
  s_._preset = QStringLiteral("custom");
  s_._from = picked->start;
  s_._to = picked->end;
  periodChanged();
  co_await _load();
}

// Brings the chips, the date line and the shown tab in line with the dates in the state. Other
// tabs need no word, because they are built from the current dates when they are entered.
void CrmScreen::periodChanged() {
  const QStringList& keys = presetKeys();
  for (int i = 0; i < rangeChips_.size(); ++i)
    if (rangeChips_[i])
      rangeChips_[i]->setSelected(i < keys.size() ? s_._preset == keys[i]
                                                  : s_._preset == QLatin1String("custom"));
  if (periodLine_) periodLine_->setText(periodLine());
  // The shown tab's panels load the new period under what they hold.
  QWidget* view = shownTab_ >= 0 ? tabView(shownTab_) : nullptr;
  // While the page is being constructed there is no view to update yet.
  if (!view) return;
  const QString from = fromText();
  const QString to = toText();
  // These two panels sit somewhere inside a tab's view, so they are searched for among its
  // children. The types below are the view itself, which findChildren() would not return, hence
  // the casts.
  for (auto* p : view->findChildren<crm::CrmSegmentsPlus*>()) p->setPeriod(from, to);
  for (auto* p : view->findChildren<crm::CrmOverviewPlus*>()) p->setPeriod(from, to);
  if (auto* p = qobject_cast<crm::CrmLiveTab*>(view)) p->setPeriod(from, to);
  if (auto* p = qobject_cast<crm::CrmGrowthPlus*>(view)) p->setPeriod(from, to);
  if (auto* p = qobject_cast<crm::CrmCartTab*>(view)) p->setPeriod(from, to);
  if (auto* p = qobject_cast<crm::CrmStoriesPlus*>(view)) p->setPeriod(from, to);
  if (auto* p = qobject_cast<crm::CrmCategoriesPlus*>(view)) p->setPeriod(from, to);
}

// ---- the report ----

namespace {
// A coroutine of its own, so the pointer lives in its frame and not in a lambda a rebuilt tab frees.
QCoro::Task<> crmLoadVia(QPointer<CrmScreen> screen) {
  if (screen) co_await screen->_load();
}
}  // namespace

// The returned function holds the page weakly, so a widget may keep it longer than the page lives.
// Calling it then does nothing.
std::function<QCoro::Task<>()> CrmScreen::reloader() {
  QPointer<CrmScreen> self(this);
  return [self]() { return crmLoadVia(self); };
}

// Fetches the report for the current dates. The held report is not cleared first, so the tabs keep
// something to show during the wait and after a failure.
QCoro::Task<> CrmScreen::_load() {
  const PageGuard guard = newLoad();
  s_._loading = true;
  // Announces the loading state before the wait: the PDF button loses its action, and a page
  // without a report shows the pulse.
  reportChanged();
  const ApiReply reply = co_await CrmApi::getReport(fromText(), toText());
  // Only the newest load is applied: a quick second period must not be overwritten by the first.
  if (!guard) co_return;
  // Reached by the newest load only. An overtaken load leaves the flag set, because the newer one
  // is still running and will clear it.
  s_._loading = false;
  if (reply.success()) {
    s_._data = reply.data;
    // The serial is how reportChanged() tells a new report from the one already drawn. Without the
    // step both count as the state "report", and the old figures would stay on screen.
    ++reportSerial_;
    s_._error.reset();
  } else {
    const QString message = reply.message();
    // A failure without a message still needs a text, since _stateWrap() shows this one above the
    // retry button.
    s_._error = message.isEmpty() ? kFailedText : message;
    // The tabs keep the old period's figures: say so, or they pass for the new period's.
    if (!s_._data.empty()) pages::_toast(this, *s_._error, {.whileOpen = false});
  }
  reportChanged();
}

// Must run after each change of the loading or PDF-busy flag, as the button does not follow them
// by itself. During a load the action is taken away, so no export starts while the report is on
// its way.
void CrmScreen::syncPdf() {
  if (!pdf_) return;
  if (s_._loading)
    pdf_->setOnTap({});
  else
    pdf_->setOnTap([this]() { _exportPdf(); });
  pdf_->setBusy(s_._pdfBusy);
  pdf_->update();
}

QCoro::Task<> CrmScreen::_exportPdf() {
  // The button keeps its action while a file is being made, so this test is what stops a second
  // tap from starting another export.
  if (s_._pdfBusy) co_return;
  const PageGuard guard(this);
  s_._pdfBusy = true;
  syncPdf();
  // The dates are turned into text before the wait, so a period chosen during the export does not
  // change what is being exported.
  const QString from = _ymd(s_._from);
  const QString to = _ymd(s_._to);
  const std::optional<QString> error = co_await CrmPdf::exportReport(this, from, to);
  if (!guard.open()) co_return;
  s_._pdfBusy = false;
  syncPdf();
  if (error) pages::_toast(this, *error, {.whileOpen = false});
}

// Chooses between a placeholder and the real content. A held report wins over both loading and
// failure: after a failed reload the old figures stay. An empty report that came back without an
// error also goes to the content.
QWidget* CrmScreen::_stateWrap(const Lux& lux, const std::function<QWidget*()>& content) {
  if (s_._data.empty() && (s_._loading || s_._error)) {
    QBoxLayout* col = nullptr;
    auto* box = layoutBox(&col, true, 12, QMargins(24, 24, 24, 24));
    // Loading is tested before failure because a retry does not clear the old error until it
    // succeeds. In the other order the failure view would stay up during the retry.
    if (s_._loading) {
      box->setObjectName(QStringLiteral("crmReportLoading"));
      col->addWidget(new crm_lux::LuxPulse(lux.gold(), 12), 0, Qt::AlignHCenter);
      return box;
    }
    box->setObjectName(QStringLiteral("crmReportFailure"));
    col->addWidget(new CommIcon(QStringLiteral("cloud_off"), 30, [](const Lux& l) { return l.gold(); }), 0,
                   Qt::AlignHCenter);
    // The error is present here: the outer condition requires loading or an error, and loading has
    // returned above.
    auto* text = crm::crmSmall(*s_._error, lux);
    text->setObjectName(QStringLiteral("crmReportError"));
    text->setAlignment(Qt::AlignHCenter);
    col->addWidget(text);
    QPointer<CrmScreen> self(this);
    auto* retry = new crm_lux::LuxButton(
        kRetryText, QStringLiteral("refresh"),
        [self]() {
          if (self) self->_load();
        },
        false);
    retry->setObjectName(QStringLiteral("crmReportRetry"));
    col->addWidget(retry, 0, Qt::AlignHCenter);
    return box;
  }
  return content();
}

// Brings everything drawn from the report up to date. It may be called at any time, as holders
// that already show the right thing are left alone.
void CrmScreen::reportChanged() {
  syncPdf();
  // What the wrappers show: the loading or failure view, or the content of one report.
  const QString shown = !s_._data.empty()
                            ? QStringLiteral("report")
                            : (s_._loading ? QStringLiteral("loading") : QStringLiteral("failed"));
  // Each holder carries two properties: the kind of view it shows and the serial of its report. A
  // holder without them matches no state and is therefore filled.
  const auto refill = [&](QWidget* holder, const std::function<QWidget*()>& content,
                          const std::function<bool()>& inPlace = {}) {
    // A holder is part of its tab's view, so it can be missing while another tab is shown.
    if (!holder) return;
    const bool same = holder->property("crmShown").toString() == shown;
    // The same state drawn already (a reload over a held report): the content stays as it is.
    if (same && holder->property("crmSerial") == reportSerial_) return;
    // A new report over one shown: content that can take it where it stands does.
    if (!(same && !s_._data.empty() && inPlace && inPlace())) {
      // The old view is removed first; otherwise the new one would be placed under it in the same
      // layout.
      clearLayout(holder->layout());
      holder->layout()->addWidget(_stateWrap(Lux::now(), content));
    }
    // Noted after the drawing, also when the content was updated in place, so the next call
    // compares with what is really on screen.
    holder->setProperty("crmShown", shown);
    holder->setProperty("crmSerial", reportSerial_);
  };
  refill(summaryReport_, [this]() { return _basicNumbers(Lux::now()); });
  refill(
      readersReport_, [this]() { return readerLists(Lux::now()); }, [this]() { return keepReaderLists(); });
}

// ---- tabs ----

QWidget* CrmScreen::tabView(int index) const { return slotView(slots_.value(index)); }

// The summary and readers tabs are made by methods of this page, which owns their report. The
// others are separate widgets that get the dates as they stand now. An unknown index gives null,
// and its slot stays empty.
QWidget* CrmScreen::buildTab(int index) {
  const Lux lux = Lux::now();
  switch (index) {
    case kSummary:
      return _overviewTab(lux);
    case kLive:
      return new crm::CrmLiveTab(fromText(), toText());
    case kGrowth:
      return new crm::CrmGrowthPlus(fromText(), toText());
    case kReaders:
      return _readersTab(lux);
    case kCart:
      return new crm::CrmCartTab(fromText(), toText());
    case kStories:
      return new crm::CrmStoriesPlus(fromText(), toText());
    case kCategories:
      return new crm::CrmCategoriesPlus(fromText(), toText());
    default:
      return nullptr;
  }
}

// Swaps the view: the old tab is cleared before the new one is built, so two tabs do not hold
// widgets at the same time. The index is stored before building, so later period and look changes
// address the new tab.
void CrmScreen::enterTab(int index) {
  // Entering the shown tab again must not rebuild it, or its choices and scroll position would be
  // lost.
  if (index == shownTab_) return;
  if (shownTab_ >= 0) retireTab(shownTab_);
  shownTab_ = index;
  QWidget* slot = slots_.value(index);
  if (!slot) return;
  QWidget* view = buildTab(index);
  if (!view) return;
  slot->layout()->addWidget(view);
  // A report holder that came with the new view has no mark yet, so this call fills it from the
  // held report without a new request.
  reportChanged();
}

void CrmScreen::retireTab(int index) {
  QWidget* slot = slots_.value(index);
  if (!slot) return;
  clearLayout(slot->layout());
  // A left tab is built anew when it is entered again.
  metricChips_.clear();
}

void CrmScreen::lookChanged() {
  // The shown tab stays with its choices and its place: every loader in it draws its held reply
  // again in the new look (no new request), and what this page drew from the report is drawn again.
  if (auto* list = qobject_cast<ScrollList*>(tabView(shownTab_))) {
    // Applies only to tabs whose view is a scroll list itself. Its indicator was given fixed
    // colours, which have to be set again for the new look.
    const Lux lux = Lux::now();
    list->setIndicatorColour(lux.gold());
    list->setIndicatorBackground(lux.panel());
  }
  // Without its mark a holder no longer matches the current state. That forces a full redraw of
  // the same report, where refill() would otherwise skip it or try to update it in place.
  for (QWidget* holder : {summaryReport_.data(), readersReport_.data()})
    if (holder) holder->setProperty("crmShown", QVariant());
  reportChanged();
}

// ---- hand-overs ----

void CrmScreen::_openReader(qint64 id) {
  // An id of zero or below stands for no known reader, so the tap leads nowhere instead of opening
  // an empty profile.
  if (id <= 0) return;
  if (Navigator* nav = Navigator::of(this)) nav->open(new CrmReaderProfileScreen(id, fromText(), toText()));
}

void CrmScreen::_openStory(qint64 id, const QString& title) {
  if (id <= 0) return;
  if (Navigator* nav = Navigator::of(this))
    nav->open(new CrmStoryDetailScreen(id, fromText(), toText(), title));
}

// Puts the sheet together and shows it last, when its cards are in place. The cards do not open
// their consoles inside the sheet: they close it and pass control to a page route.
void CrmScreen::_openComm() {
  const Lux lux = Lux::now();
  auto* sheet = new CrmSheetFrame;
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(18, 20, 18, 22);
  col->setSpacing(12);
  auto* title = new crm_lux::LuxGoldText(QStringLiteral("পাঠকের সাথে যোগাযোগ"), 17);
  col->addWidget(title, 0, Qt::AlignHCenter);
  auto* line = new CommText(
      QStringLiteral("পাঠক CRM-এর দল ধরেই সব যায় — নোটিফিকেশন আর ইমেইল যার যার সেকশনে।"), lux.small().font(),
      [](const Lux& l) { return l.small().color; }, lux.small().height);
  line->setAlignment(Qt::AlignHCenter);
  col->addWidget(line);
  QPointer<CrmScreen> self(this);
  QPointer<QWidget> sheetPtr(sheet);
  // Makes a tap action for a given route. The sheet is closed before the page opens, so it does
  // not stay behind on top of it. Both pointers are weak, because the sheet or the page may be
  // gone by the time of the tap.
  const auto handOver = [self, sheetPtr](PageRoute route) {
    return [self, sheetPtr, route]() {
      if (sheetPtr) OverlayHost::close(sheetPtr);
      if (self) PageRoutes::open(self, route);
    };
  };
  // The notification card depends on the permission at the moment of opening, so it is asked anew
  // for each sheet. The email card below is added in either case.
  if (commCanPush()) {
    auto* push =
        new CommLinkCard(QStringLiteral("notifications_active"), QStringLiteral("নোটিফিকেশন"),
                         QStringLiteral("স্বয়ংক্রিয় নোটিফিকেশন, পাঠক-যাত্রার প্রথম ধাপ, নিজে লিখে পাঠানো, লগ।"),
                         lux.amber(), QStringLiteral("খুলুন"), handOver(PageRoute::pushConsole));
    push->setObjectName(QStringLiteral("crmPushCard"));
    col->addWidget(push);
  }
  auto* mail = new CommLinkCard(
      QStringLiteral("mark_email_unread"), QStringLiteral("মার্কেটিং লিড — ইমেইল"),
      QStringLiteral("১৮টা লিড-নার্সারিং অটোমেশন, ইমেইল-ক্যাম্পেইন (A/B, সময় ঠিক করা), ফলাফল ও পাঠকের যাত্রাপথ।"),
      lux.blue(), QStringLiteral("খুলুন"), handOver(PageRoute::mailConsole));
  mail->setObjectName(QStringLiteral("crmMailCard"));
  col->addWidget(mail);
  showSheet(this, sheet);
}
