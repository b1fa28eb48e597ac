/*
 * Runs a page with two swipeable tabs, a period's figures and the work checklist for the same
 * period, and moves both between weeks, months and years. _reload fetches the two replies
 * together; they settle the period's first and last day, the report and the checklist data, and
 * showTabs then rebuilds both tabs from those members. Steps that would replace edited data go
 * through _guard first, except the retry and pull reloads, which skip the question. The widgets
 * hold no state of record: buildFrame can throw them all away and rebuild them from the members.
 * After a wait, a coroutine checks its PageGuard before it touches a member again.
 */
#include "work_report_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "screens/reports/work_checklist_form.h"
#include "screens/reports/work_report_pdf.h"
#include "screens/reports/work_report_stats.h"
#include "screens/reports/work_report_widgets.h"
#include "services/reply_message.h"
#include "services/work_report_api.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {

// Bangladesh time is UTC+6 all year: local days and stamps are computed in UTC.
constexpr qint64 kDhakaOffsetSecs = 6 * 3600;

// Milliseconds since the epoch of local midnight starting the day.
qint64 workReportDayStartMs(const QDate& d) {
  // Dhaka midnight falls six hours before UTC midnight: for 2025-03-03 the result is 2025-03-02
  // 18:00 UTC in milliseconds.
  return QDateTime(d, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kDhakaOffsetSecs * 1000;
}

}  // namespace

WorkReportScreen::WorkReportScreen()
    : colors_(ThemeNotifier::isDarkMode.value()), form_(new WorkChecklistForm(this)) {
  setObjectName(QStringLiteral("WorkReportScreen"));
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(0);
  // The frame comes before the first load, because _reload calls showTabs at once and that fills
  // the two hosts made here.
  buildFrame();
  followTheme(this, colors_, [this]() { buildFrame(); });
  _reload();
}

WorkReportScreen::~WorkReportScreen() = default;

// ---- dates ----

QDate WorkReportScreen::today() {
  // Shifting the instant by six hours and then reading it as UTC gives the Dhaka calendar day
  // whatever the device's time zone: 19:00 UTC on 2 March is already 3 March.
  return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC).addSecs(kDhakaOffsetSecs).date();
}

QString WorkReportScreen::nowStamp() {
  return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC)
      .addSecs(kDhakaOffsetSecs)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDate> WorkReportScreen::_parseYmd(const QString& text) {
  const QStringList parts = text.split(u'-');
  if (parts.size() < 3) return std::nullopt;
  // A part that is no whole number counts as 0, and a year of 0 rejects the whole text.
  const auto part = [](const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
  };
  const int y = part(parts[0]);
  if (y == 0) return std::nullopt;
  // QDate refuses 30 February; the calendar carries the overflow into the next month (and year).
  const QDate d = QDate(y, 1, 1).addMonths(part(parts[1]) - 1).addDays(part(parts[2]) - 1);
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString WorkReportScreen::_dateParam() const {
  // Without an anchor the date goes out empty, and _reload takes the anchor from the "from" of the
  // reply. With one, the form follows the period: "2025-03" for a month, "2025" for a year, a full
  // day for a week.
  if (!_anchor) return {};
  const QDate& a = *_anchor;
  if (_period == QLatin1String("month"))
    return QString::number(a.year()) + QStringLiteral("-%1").arg(a.month(), 2, 10, QLatin1Char('0'));
  if (_period == QLatin1String("year")) return QString::number(a.year());
  return ymdPlainYear(a);
}

// The next period opens once its first day has begun in Dhaka. With a week anchored at 2025-03-03
// the next start is 2025-03-10, so the arrow stays off until just after 2025-03-09 18:00 UTC.
// Months and years are measured from their first day, wherever in them the anchor lies.
bool WorkReportScreen::_canGoNext() const {
  if (!_anchor) return false;
  const QDate& a = *_anchor;
  QDate next;
  if (_period == QLatin1String("month"))
    next = QDate(a.year(), a.month(), 1).addMonths(1);
  else if (_period == QLatin1String("year"))
    next = QDate(a.year() + 1, 1, 1);
  else
    next = a.addDays(7);
  return next.isValid() && workReportDayStartMs(next) < Clock::nowMs();
}

QString WorkReportScreen::_rangeLabel() const {
  // _from is empty until a reply has brought the bounds, and again after a change of period.
  if (_from.isEmpty()) return QStringLiteral("...");
  if (_period == QLatin1String("year")) return toBn(_from.left(4));
  if (_period == QLatin1String("month")) {
    const auto d = _parseYmd(_from);
    // An unreadable date is shown as it came rather than hidden.
    if (!d) return _from;
    return bnMonthName(d->month()) + u' ' + toBn(QString::number(d->year()));
  }
  return bnDate(_from) + QStringLiteral(" – ") + bnDate(_to);
}

// ---- loading ----

QCoro::Task<> WorkReportScreen::_reload(qint64 userId) {
  // The guard is tied to _loadSeq as well as to the page; once it no longer holds, both replies
  // are dropped before any member is written.
  const PageGuard guard = PageGuard::newLoad(this, _loadSeq);
  _loadingReport = true;
  _loadingChecklist = true;
  _reportError.clear();
  _checklistError.clear();
  showTabs();
  // Taken once, so that both requests ask for the same period and day.
  const QString period = _period;
  const QString date = _dateParam();
  // Both requests leave at once; the tasks start running when made.
  QCoro::Task<ApiReply> reportTask = WorkReportApi::getReport(period, date);
  QCoro::Task<ApiReply> checklistTask = WorkReportApi::getChecklist(period, date, userId);
  const ApiReply report = co_await std::move(reportTask);
  const ApiReply checklist = co_await std::move(checklistTask);
  if (!guard) co_return;

  // Either reply can supply the bounds, so a failed report still leaves a correct range label when
  // the checklist arrived. If both fail, the earlier bounds and anchor stay.
  const ApiReply* bounds = report.success() ? &report : checklist.success() ? &checklist : nullptr;
  if (bounds) {
    _from = asText((*bounds)["from"]);
    _to = asText((*bounds)["to"]);
    // The anchor moves to the period's first day as the reply gives it, and _shift and _canGoNext
    // count from there.
    if (const auto a = _parseYmd(_from)) _anchor = a;
  }
  if (report.success()) {
    _report = report.data;
  } else {
    // The old report must go: _autoMap would otherwise put another period's figures into the PDF
    // or the saved checklist.
    _report.reset();
    _reportError = messageOr(report, kReportFailed);
  }
  _loadingReport = false;
  if (checklist.success())
    _applyChecklist(checklist);
  else
    _checklistError = messageOr(checklist, kChecklistFailed);
  _loadingChecklist = false;
  syncFrame();
  showTabs();
}

void WorkReportScreen::_applyChecklist(const ApiReply& reply) {
  // Replaces the whole checklist state with that of one reply. A saved checklist is merged in;
  // otherwise the form starts from what carryTargets takes from the previous one, or from an empty
  // value when there is none. _isMine has to be set before the review date is filled in, since a
  // colleague's missing date stays missing.
  _myUserId = wholeNumberOf(json::at(reply["me"], "user_id"));
  _isMine = isTrue(reply["is_mine"]);
  _targetUserId = wholeNumberOf(reply["target_user_id"]);
  _saved = isTrue(reply["saved"]);
  _fillerName = asText(reply["filler_name"]);
  _updatedAt = asText(reply["updated_at"]);
  _people = objectsOf(reply["list"]);
  const Json& data = reply["data"];
  const Json& previous = reply["previous"];
  if (_saved && data.is_object())
    _data = mergeChecklist(data);
  else
    _data = carryTargets(previous.is_object() ? previous : Json());
  // Today's date stands in for a missing review date; that is no edit of the user's.
  if (_isMine && asText(json::at(_data, "review_date")).isEmpty())
    _data["review_date"] = json::str(ymdPlainYear(today()));
  // Cleared last, so neither the merge nor the date filled in above counts as an edit that _guard
  // would ask about.
  _dirty = false;
  ++_formGen;
}

Json WorkReportScreen::_autoMap() const {
  // A colleague's checklist shows the figures stored with it, while the user's own takes them from
  // the loaded report. With no report the result is an empty object, which _save has to keep from
  // replacing stored figures.
  const Json& stored = json::at(_data, "auto");
  if (!_isMine && stored.is_object()) return stored;
  if (!_report) return Json::object();
  const Json& now = asMap(json::at(*_report, "now"));
  Json out = Json::object();
  for (const char* key :
       {"stories_approved", "stories_new", "reviewed_stories", "new_users", "active_readers"})
    out[key] = json::at(now, key);
  const Json& readers = json::at(*_report, "readers");
  // This figure sits under "readers", not "now", and is renamed on the way: a "regular" of 5
  // becomes "regular_readers" 5, and a missing "readers" object gives null.
  out["regular_readers"] = readers.is_object() ? json::at(readers, "regular") : Json();
  return out;
}

// ---- saving and leaving ----

QCoro::Task<bool> WorkReportScreen::_save() {
  // A second call during a running save reports false, so choosing to save in _guard's question
  // then also keeps the user where they are.
  if (_saving) co_return false;
  const PageGuard guard(this);
  _saving = true;
  syncButtons();
  // Without this period's report the figures stored at the last save stay: an empty set would
  // overwrite what the owner saw then.
  if (_report || !json::at(_data, "auto").is_object()) _data["auto"] = _autoMap();
  const ApiReply r = co_await WorkReportApi::saveChecklist(_data, _dateParam(), _period);
  // The page may have been closed during the request; from here on its members and buttons may be
  // gone.
  if (!guard.alive()) co_return false;
  _saving = false;
  syncButtons();
  if (r.success()) {
    _dirty = false;
    _saved = true;
    _updatedAt = nowStamp();
    // The status line follows the save at once, beside the snack bar that tells of it.
    form_->_redraw();
    pages::_toast(this, kSaved, {.whileOpen = false});
    co_return true;
  }
  pages::_toast(this, messageOr(r, kSaveFailed), {.whileOpen = false});
  co_return false;
}

QCoro::Task<bool> WorkReportScreen::_guard() {
  // True means the caller may go on. A checklist without edits, or one that belongs to a
  // colleague, passes without a question.
  if (!_dirty || !_isMine) co_return true;
  // The question is modal; anything that slips past it while it is up stays where it is.
  if (guarding_) co_return false;
  guarding_ = true;
  const PageGuard guard(this);
  // The order is fixed by the indexes tested below: 0 stays, 1 discards, 2 saves. Closing the
  // question without an answer counts as staying.
  const QStringList answers{kStay, kDiscard, kSave};
  const std::optional<int> choice = co_await askChoice(this, kGuardTitle, kGuardBody, answers);
  if (!guard.alive()) co_return false;
  guarding_ = false;
  if (!choice || *choice == 0) co_return false;
  // Discarding leaves _dirty and _data as they are; the next checklist that loads replaces both.
  if (*choice == 1) co_return true;
  // A failed save gives false, so the edits are not lost by leaving or reloading.
  co_return co_await _save();
}

QCoro::Task<bool> WorkReportScreen::confirmLeave() { co_return co_await _guard(); }

void WorkReportScreen::_mark() {
  // Only the first edit after a load or a save redraws the form's status; later ones return here.
  if (_dirty) return;
  _dirty = true;
  syncButtons();
  form_->_redraw();
}

// ---- period ----

QCoro::Task<> WorkReportScreen::_setPeriod(QString period) {
  // Tapping the current chip neither asks nor reloads. The period arrives by value because the
  // coroutine still needs it after the question, when a reference from the click could be dead.
  if (period == _period) co_return;
  const PageGuard guard(this);
  const bool ok = co_await _guard();
  if (!guard.alive() || !ok) co_return;
  _period = period;
  // The old anchor and bounds belong to the other period; with them cleared the request carries no
  // date, the label reads "..." and the next arrow is off until the reply.
  _anchor.reset();
  _from.clear();
  _to.clear();
  syncFrame();
  co_await _reload(0);
}

QCoro::Task<> WorkReportScreen::_shift(int step) {
  // Before any reply has set an anchor, steps count from today in Dhaka.
  const QDate base = _anchor.value_or(today());
  const PageGuard guard(this);
  const bool ok = co_await _guard();
  if (!guard.alive() || !ok) co_return;
  // Months and years go to their first day before or while stepping, so a day such as the 31st
  // cannot be cut short in a shorter month. Month 2025-01 with step -1 gives 2024-12-01; week
  // 2025-03-03 with step 1 gives 2025-03-10.
  if (_period == QLatin1String("month"))
    _anchor = QDate(base.year(), base.month(), 1).addMonths(step);
  else if (_period == QLatin1String("year"))
    _anchor = QDate(base.year() + step, 1, 1);
  else
    _anchor = base.addDays(7 * step);
  // Updates the next arrow for the new anchor; the label keeps the old days, since _from changes
  // only with the reply.
  syncFrame();
  co_await _reload(0);
}

QCoro::Task<> WorkReportScreen::_refresh() {
  const PageGuard guard(this);
  const bool ok = co_await _guard();
  if (!guard.alive() || !ok) co_return;
  // A colleague's checklist is asked for again by its user id; 0 goes out when the checklist is
  // the user's own.
  co_await _reload(_isMine ? 0 : _targetUserId);
}

QCoro::Task<> WorkReportScreen::_pdf() {
  if (_pdfBusy) co_return;
  const PageGuard guard(this);
  _pdfBusy = true;
  syncButtons();
  // "আমি" only for the user's own checklist: a colleague's names its filler, or nobody ("—").
  const QString name = _fillerName.isEmpty() && _isMine ? QStringLiteral("আমি") : _fillerName;
  // _data goes in as it stands, unsaved edits included. The exporter takes its arguments by value,
  // so edits made while it runs do not reach the PDF.
  const std::optional<QString> error =
      co_await WorkReportPdf::exportAndShare(this, _autoMap(), _data, name, _from, _period, _to);
  if (!guard.alive()) co_return;
  _pdfBusy = false;
  syncButtons();
  if (error) pages::_toast(this, *error, {.whileOpen = false});
}

// ---- building blocks ----

QWidget* WorkReportScreen::_statusPill(const QString& text, const QColor& colour) const {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("statusPill"));
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(fonts::textPx(13, 700));
  // HexArgb keeps the alpha in the colour name; the plain name would drop it and turn the pale
  // background solid.
  l->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:10px;padding:9px 12px}")
                       .arg(colour.name(QColor::HexArgb), withAlphaPct(colour, 13).name(QColor::HexArgb)));
  return l;
}

QWidget* WorkReportScreen::_errorBox(const AppColors& c, const QString& message) {
  // The retry reloads both tabs, not just the failed one, and stays with the same person's
  // checklist.
  return workReportErrorBox(c, message, [this]() { _reload(_isMine ? 0 : _targetUserId); });
}

QWidget* WorkReportScreen::_bottomBar(const AppColors& c) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("bottomBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  // The #bottomBar selector keeps the background and top line off the buttons inside the bar.
  bar->setStyleSheet(QStringLiteral("#bottomBar{background:%1;border-top:1px solid %2}")
                         .arg(c.card().name(QColor::HexArgb), c.border().name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 10, 16, 12);
  row->setSpacing(10);
  saveButton_ = nullptr;
  if (_isMine) {
    saveButton_ = new WorkReportBusyButton(kSave, kSaving, QStringLiteral("save"), true, c);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton_, &QAbstractButton::clicked, this, [this]() { _save(); });
    row->addWidget(saveButton_, 1);
  }
  pdfButton_ = new WorkReportBusyButton(kPdf, kPdfBusy, QStringLiteral("picture_as_pdf"), false, c);
  pdfButton_->setObjectName(QStringLiteral("pdfButton"));
  connect(pdfButton_, &QAbstractButton::clicked, this, [this]() { _pdf(); });
  row->addWidget(pdfButton_, 1);
  // The bar may be rebuilt while a save or an export is running, so the new buttons take over the
  // busy state at once.
  syncButtons();
  return bar;
}

QWidget* WorkReportScreen::_statsTab(const AppColors& c) {
  // Cleared first, so statsList() gives null while the tab shows the loading or error box.
  statsList_ = nullptr;
  if (_loadingReport) return workReportLoadingBox(c);
  if (!_reportError.isEmpty()) return _errorBox(c, _reportError);
  // The content below dereferences _report, so a missing one is caught here even when no error
  // text was set.
  if (!_report) return _errorBox(c, kReportFailed);
  QWidget* body = work_report_stats::content(c, *_report, _period, this);
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("statsList"));
  list->setIndicatorColour(c.gold());
  // A pull reloads both without asking about the checklist.
  list->setOnRefresh([this]() { return _reload(_isMine ? 0 : _targetUserId); });
  list->addWidget(body);
  statsList_ = list;
  return list;
}

ScrollList* WorkReportScreen::statsList() const { return statsList_; }

QWidget* WorkReportScreen::_checklistTab(const AppColors& c) {
  // While loading or after a failure the form and its bottom bar are not built, so there is no
  // save or PDF button to press.
  if (_loadingChecklist) return workReportLoadingBox(c);
  if (!_checklistError.isEmpty()) return _errorBox(c, _checklistError);
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("checklistForm"));
  auto* lay = new QVBoxLayout(tab);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(form_->build(c), 1);
  lay->addWidget(_bottomBar(c));
  return tab;
}

// ---- frame ----

WorkReportTabBar* WorkReportScreen::tabBar() const { return tabBar_; }
SwipePager* WorkReportScreen::pager() const { return pager_; }
WorkReportIconButton* WorkReportScreen::backArrow() const { return prev_; }
WorkReportIconButton* WorkReportScreen::nextArrow() const { return next_; }
QLabel* WorkReportScreen::rangeLabel() const { return range_; }
WorkReportBusyButton* WorkReportScreen::saveButton() const { return saveButton_; }
WorkReportBusyButton* WorkReportScreen::pdfButton() const { return pdfButton_; }

WorkReportPeriodChip* WorkReportScreen::chip(const QString& period) const {
  return chips_ ? chips_->chip(period) : nullptr;
}

void WorkReportScreen::buildFrame() {
  // Also runs on a theme change, so the open tab is remembered and set again once the new pager
  // has its pages. Edits survive because _data and form_ live outside the frame.
  const int tab = pager_ ? pager_->currentIndex() : 0;
  clearLayout(outer_);
  saveButton_ = pdfButton_ = nullptr;
  statsContent_ = checklistContent_ = nullptr;
  const AppColors& c = colors_;

  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  frame_ = new QWidget;
  frame_->setMaximumWidth(kMaxWidth);
  // The side stretches have factor 0, so the frame takes the full width up to kMaxWidth and only
  // the space beyond that is split between the sides.
  centre->addStretch(0);
  centre->addWidget(frame_, 1);
  centre->addStretch(0);
  outer_->addLayout(centre, 1);
  auto* col = new QVBoxLayout(frame_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // App bar: back, title, refresh; the tabs under it.
  const WorkReportBar appBar = workReportBar(this, c, kTitle);
  QHBoxLayout* bar = appBar.row;
  appBar.back->setToolTip(QStringLiteral("ফিরে যান"));
  back_ = appBar.back;
  WorkReportIconButton* refresh = workReportRefresh(c, this, [this]() { _refresh(); });
  refresh_ = refresh;
  bar->addWidget(refresh);
  col->addLayout(bar);
  tabBar_ = new WorkReportTabBar({kStatsTab, kChecklistTab}, c);
  tabBar_->setObjectName(QStringLiteral("tabBar"));
  col->addWidget(tabBar_);

  // Period chips.
  chips_ =
      new WorkReportPeriodChipRow({{"week", "সাপ্তাহিক"}, {"month", "মাসিক"}, {"year", "বার্ষিক"}}, _period, c,
                                  QMargins(16, 12, 16, 4), [this](const QString& key) { _setPeriod(key); });
  col->addWidget(chips_);

  // Range bar: back, the period's days, forward.
  auto* range = new QHBoxLayout;
  range->setContentsMargins(12, 4, 12, 6);
  range->setSpacing(6);
  prev_ = new WorkReportIconButton(QStringLiteral("chevron_left"), c);
  prev_->setObjectName(QStringLiteral("prevPeriod"));
  connect(prev_, &QAbstractButton::clicked, this, [this]() { _shift(-1); });
  next_ = new WorkReportIconButton(QStringLiteral("chevron_right"), c);
  next_->setObjectName(QStringLiteral("nextPeriod"));
  connect(next_, &QAbstractButton::clicked, this, [this]() { _shift(1); });
  range_ = new QLabel;
  range_->setObjectName(QStringLiteral("rangeLabel"));
  range_->setTextFormat(Qt::PlainText);
  range_->setFont(fonts::textPx(14.5, 700));
  range_->setAlignment(Qt::AlignCenter);
  range_->setMinimumHeight(40);
  range_->setStyleSheet(
      QStringLiteral("QLabel{color:%1;background:%2;border:1px solid %3;border-radius:12px;padding:0 10px}")
          .arg(c.text().name(QColor::HexArgb), c.card().name(QColor::HexArgb),
               (c.isDark ? argb(0x22FFFFFF) : argb(0x1A000000)).name(QColor::HexArgb)));
  range->addWidget(prev_);
  range->addWidget(range_, 1);
  range->addWidget(next_);
  col->addLayout(range);

  // The two tabs, which swipe.
  pager_ = new SwipePager;
  pager_->setObjectName(QStringLiteral("tabPager"));
  statsHost_ = new QWidget;
  checklistHost_ = new QWidget;
  for (QWidget* host : {statsHost_.data(), checklistHost_.data()}) {
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    pager_->addPage(host);
  }
  col->addWidget(pager_, 1);
  // A tap moves only the pager; the tab bar follows from the pager's position, so taps and swipes
  // drive the marker the same way.
  connect(tabBar_, &WorkReportTabBar::tapped, pager_, [this](int i) { pager_->animateTo(i); });
  connect(pager_, &SwipePager::positionChanged, tabBar_, [this](double p) { tabBar_->setPosition(p); });
  pager_->setCurrentIndex(tab);
  tabBar_->setPosition(tab);

  syncFrame();
  showTabs();
  update();
}

void WorkReportScreen::syncFrame() {
  // Reads _period, _from, _to and _anchor, so callers set these before the call.
  if (chips_) chips_->setCurrent(_period);
  if (range_) range_->setText(_rangeLabel());
  if (next_) {
    next_->setEnabled(_canGoNext());
    next_->update();
  }
}

void WorkReportScreen::syncButtons() {
  if (saveButton_) saveButton_->setBusy(_saving);
  if (pdfButton_) pdfButton_->setBusy(_pdfBusy);
}

void WorkReportScreen::showStats() {
  if (!statsHost_) return;
  retireWidget(statsContent_);
  statsContent_ = _statsTab(colors_);
  statsHost_->layout()->addWidget(statsContent_);
}

void WorkReportScreen::showChecklist() {
  if (!checklistHost_) return;
  retireWidget(checklistContent_);
  // The old buttons belong to the content being retired. _checklistTab sets the pointers again
  // only if it builds the bar, and syncButtons skips those left null.
  saveButton_ = pdfButton_ = nullptr;
  checklistContent_ = _checklistTab(colors_);
  checklistHost_->layout()->addWidget(checklistContent_);
}

void WorkReportScreen::showTabs() {
  showStats();
  showChecklist();
}

void WorkReportScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}
