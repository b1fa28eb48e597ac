/*
 * Shows what the staff of one role did in a day, month or year, with role tabs, a name search,
 * period chips, a date navigator and a PDF export. Each control changes one piece of state and
 * calls _load, which puts up the loading box, asks the server, stores the reply and builds the
 * body again. The frame around the body is built by buildFrame at the start and at a theme change,
 * and syncFrame brings its widgets in line with the state in between. The date in a reply becomes
 * the page's date, so the label, the arrows and the next request start from it. Which cards are
 * open is kept in _expanded, outside the widgets, because the body is replaced at each load.
 */
#include "staff_work_report_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/dates.h"
#include "core/clock.h"
#include "core/ui/search_pause.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/reports/staff_work_pdf.h"
#include "screens/reports/work_checklist_widgets.h"
#include "screens/reports/work_report_widgets.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"

// _roleIndex points into this list, into kRoleLabels and at the tab of the same position, so the
// three must keep one order.
const QStringList StaffWorkReportScreen::kRoles = {
    QStringLiteral("reviewer"),     QStringLiteral("editor"),    QStringLiteral("content_manager"),
    QStringLiteral("social_media"), QStringLiteral("moderator"), QStringLiteral("sub_admin")};
const QStringList StaffWorkReportScreen::kRoleLabels = {QStringLiteral("🔍 রিভিউয়ার"),
                                                        QStringLiteral("🧑‍💻 এডিটর"),
                                                        QStringLiteral("📋 কন্টেন্ট ম্যানেজার"),
                                                        QStringLiteral("📣 সোশ্যাল মিডিয়া"),
                                                        QStringLiteral("🛡️ মডারেটর"),
                                                        QStringLiteral("🔑 সাব-অ্যাডমিন")};

namespace {

// 21600 seconds. Bangladesh keeps no summer time, so a fixed offset is enough.
constexpr qint64 kStaffReportDhakaOffsetSecs = 6 * 3600;

// A button laid out by its own layout: its size is that of its content (a wrapped title and
// subtitle), not of a button text.
class StaffReportHeader : public QPushButton {
 public:
  QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
  QSize minimumSizeHint() const override {
    return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
  }
  // A wrapped title needs more height at a narrower width. The column around the header asks these
  // two, so the header grows with its text instead of cutting it.
  bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
  int heightForWidth(int w) const override {
    return layout() ? layout()->totalHeightForWidth(w) : QPushButton::heightForWidth(w);
  }
};

// An expandable row: a header with a title, an optional subtitle and trailing text, and an arrow;
// the content is made when it first opens.
class StaffReportExpandTile : public QWidget {
 public:
  // dense is the small form used for series rows inside a person's card. content is called when
  // the tile first opens, possibly long after construction, so whatever it captures must still be
  // valid then. onToggle is called for clicks but not for the opening state set here.
  StaffReportExpandTile(const AppColors& c, QString title, QString subtitle, QString trailing,
                        QColor titleColour, QColor subColour, bool dense, bool open,
                        std::function<QList<QWidget*>()> content, std::function<void(bool)> onToggle)
      : colors_(c), content_(std::move(content)), onToggle_(std::move(onToggle)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new StaffReportHeader;
    header_->setObjectName(QStringLiteral("tileHeader"));
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;text-align:left}"));
    auto* h = new QHBoxLayout(header_);
    h->setContentsMargins(dense ? 4 : 14, dense ? 4 : 10, dense ? 4 : 10, dense ? 4 : 10);
    h->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* t = colourLabel(title, fonts::textPx(dense ? 12.5 : 15, dense ? 600 : 700), titleColour, true);
    t->setObjectName(QStringLiteral("tileTitle"));
    // The labels and the arrow let the mouse through, so a press anywhere on the header reaches
    // the button itself.
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
      QLabel* s = colourLabel(subtitle, fonts::textPx(dense ? 11 : 12.5, 500), subColour, true);
      s->setObjectName(QStringLiteral("tileSubtitle"));
      s->setAttribute(Qt::WA_TransparentForMouseEvents);
      texts->addWidget(s);
    }
    h->addLayout(texts, 1);
    if (!trailing.isEmpty()) {
      QLabel* tr = colourLabel(trailing, fonts::textPx(12, 700), c.gold());
      tr->setObjectName(QStringLiteral("tileTrailing"));
      tr->setAttribute(Qt::WA_TransparentForMouseEvents);
      h->addWidget(tr);
    }
    arrow_ = new Icon(QStringLiteral("expand_more"), dense ? 20 : 24, c.textMuted());
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(arrow_);
    col->addWidget(header_);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("tileBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(dense ? 4 : 14, 0, dense ? 4 : 14, dense ? 6 : 12);
    bodyLayout_->setSpacing(8);
    col->addWidget(body_);
    // The state is switched first, so onToggle receives the new one.
    QObject::connect(header_, &QPushButton::clicked, this, [this]() {
      setOpen(!open_);
      if (onToggle_) onToggle_(open_);
    });
    // Comes last because setOpen uses the arrow and the body. A tile restored as open makes its
    // content right here.
    setOpen(open);
  }
  bool isOpen() const { return open_; }
  QPushButton* header() const { return header_; }
  // Content is made at the first opening and kept; closing hides it, and opening again shows the
  // same widgets.
  void setOpen(bool open) {
    open_ = open;
    arrow_->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    if (open && !built_) {
      built_ = true;
      for (QWidget* w : content_()) bodyLayout_->addWidget(w);
    }
    // isHidden looks at the body's own flag, whereas isVisible would also be false just because
    // the tile is not on screen yet. The body is already in the tile's layout by now, so showing
    // it cannot open a separate window.
    if (!open)
      body_->setVisible(false);
    else if (body_->isHidden())
      body_->setVisible(true);
  }

 private:
  AppColors colors_;
  std::function<QList<QWidget*>()> content_;
  std::function<void(bool)> onToggle_;
  QPushButton* header_;
  Icon* arrow_;
  QWidget* body_;
  QVBoxLayout* bodyLayout_;
  bool open_ = false;
  // Stays true once set, which keeps content_ from being called a second time.
  bool built_ = false;
};

}  // namespace

// The outer layout and the search pause must exist before buildFrame, which fills the one and
// connects handlers that use the other. The first load comes after the frame, so that its loading
// state has widgets to appear in.
StaffWorkReportScreen::StaffWorkReportScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("StaffWorkReportScreen"));
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(0);
  // Runs when typing has paused. The trimmed text is compared with the search in force, so adding
  // a space after a name, or changing it and changing it back, loads nothing.
  searchPause_ = new SearchPause(kSearchPauseMs, this, [this]() {
    const QString typed = searchField_ ? searchField_->text().trimmed() : QString();
    if (typed == _search) return;
    _search = typed;
    _load();
  });
  buildFrame();
  followTheme(this, colors_, [this]() { buildFrame(); });
  _load();
}

StaffWorkReportScreen::~StaffWorkReportScreen() = default;

QString StaffWorkReportScreen::_role() const { return kRoles.value(_roleIndex, kRoles[0]); }

// The calendar day in Bangladesh, whatever the device's time zone: at 19:00 UTC on 7 March it is
// already 8 March there.
QDate StaffWorkReportScreen::today() {
  return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC).addSecs(kStaffReportDhakaOffsetSecs).date();
}

bool StaffWorkReportScreen::searchPending() const { return searchPause_->isPending(); }

// ---- dates ----

QString StaffWorkReportScreen::_dateParam() const {
  // Before a reply has supplied a date the request goes out with an empty one.
  if (!_date) return {};
  const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
  const QString y = QString::number(_date->year());
  // The length of the text follows the period: "2025-03" for a month, "2025" for a year,
  // "2025-03-07" for a day.
  if (_period == QLatin1String("month")) return y + u'-' + two(_date->month());
  if (_period == QLatin1String("year")) return y;
  return y + u'-' + two(_date->month()) + u'-' + two(_date->day());
}

// Reads all three forms, since a missing part, or one that is not a number, counts as 1: "2025-03"
// gives 1 March 2025. "2025-02-30" counts 29 days on from 1 February and gives 2 March. Year 0
// does not exist for QDate, so it ends in today's date.
QDate StaffWorkReportScreen::_parse(const QString& text) {
  const QStringList parts = text.split(u'-');
  const auto part = [&](int i) {
    if (i >= parts.size()) return 1;
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    return ok ? v : 1;
  };
  // Overflowing months and days roll on as the calendar does.
  const QDate d = QDate(part(0), 1, 1).addMonths(part(1) - 1).addDays(part(2) - 1);
  return d.isValid() ? d : today();
}

// Shows dots until a date is known.
QString StaffWorkReportScreen::_label() const {
  if (!_date) return QStringLiteral("...");
  const QString year = toBn(_date->year());
  if (_period == QLatin1String("month")) return bnMonthName(_date->month()) + u' ' + year;
  if (_period == QLatin1String("year")) return year;
  return bnDayMonthYear(_date->day(), _date->month(), _date->year());
}

// The date is kept, so 7 March 2025 switched to month is asked for as "2025-03". Choosing the
// current period again loads nothing.
void StaffWorkReportScreen::_setPeriod(const QString& period) {
  if (period == _period) return;
  _period = period;
  _load();
}

// Months are stepped from the 1st because addMonths shortens a day that does not fit: 31 January
// would become 28 February and stay on the 28th after that. Years start from 1 January, so 29
// February cannot produce an invalid date in a common year. Without a known date the step starts
// from today.
void StaffWorkReportScreen::_shift(int delta) {
  const QDate base = _date.value_or(today());
  if (_period == QLatin1String("month"))
    _date = QDate(base.year(), base.month(), 1).addMonths(delta);
  else if (_period == QLatin1String("year"))
    _date = QDate(base.year() + delta, 1, 1);
  else
    _date = base.addDays(delta);
  _load();
}

// The page may be closed while the picker is open, so the guard is tested before any member is
// touched. Cancelling the picker changes nothing.
QCoro::Task<> StaffWorkReportScreen::_pickDay() {
  const PageGuard guard(this);
  const QDate now = today();
  // The upper end moves with the current year: during 2025 it is 31 December 2026.
  const QDate first(2024, 1, 1), last(now.year() + 1, 12, 31);
  // A date shifted outside the picker's range opens on the nearest end of it.
  const QDate initial = std::clamp(_date.value_or(now), first, last);
  const std::optional<QDate> picked = co_await pickDate(this, initial, first, last);
  if (!guard.open() || !picked) co_return;
  _date = *picked;
  // What was picked is a single day, so the period is set to match before the request is formed.
  _period = QStringLiteral("day");
  _load();
}

// Each change of the text starts the wait again, so the request goes out once the typing stops.
void StaffWorkReportScreen::_onSearch(const QString&) { searchPause_->restart(); }

// Drops the pending search, the text and the filter before loading. A tap on the current tab does
// nothing, so it keeps the search.
void StaffWorkReportScreen::_setRole(int index) {
  if (index == _roleIndex || index < 0 || index >= kRoles.size()) return;
  _roleIndex = index;
  // A name typed under one role is never applied to the next.
  searchPause_->stop();
  if (searchField_) {
    // Clearing the field would emit textChanged, whose handler starts the search pause that was
    // stopped just above.
    const QSignalBlocker block(searchField_);
    searchField_->clear();
  }
  // The blocked signal would normally hide this button, so it is hidden by hand.
  if (clear_) clear_->hide();
  _search.clear();
  if (tabBar_) tabBar_->setPosition(index);
  _load();
}

// ---- loading ----

QCoro::Task<> StaffWorkReportScreen::_load() {
  // The guard is tied to the page and to _loadSeq and is tested again after the wait. Tabs, chips
  // and search stay usable during a load, so a second one can begin before the first has answered.
  const PageGuard guard = PageGuard::newLoad(this, _loadSeq);
  _loading = true;
  _error = false;
  _errorText.clear();
  // Called here to disable the arrows and the PDF button, and again after the reply to enable them
  // and show the new date.
  syncFrame();
  showBody();
  const ApiReply r = co_await WorkflowApi::getStaffWorkReport(_role(), _search, _period, _dateParam());
  if (!guard) co_return;
  _loading = false;
  if (r.success()) {
    // The reply's date replaces the one asked for, which also gives the first load its date. After
    // a failure _date stays as it was, so a retry asks for the same period.
    _date = _parse(asText(r["date"]));
    _people.clear();
    for (const Json& p : asList(r["people"])) _people << p;
    _noTracking = isTrue(r["no_tracking"]);
  } else {
    _error = true;
    const QString m = r.message();
    _errorText = m.isEmpty() ? kFailed : m;
  }
  syncFrame();
  showBody();
}

// ---- texts ----

QString StaffWorkReportScreen::_seriesLabel(const QString& label) const {
  // Shares the PDF's wording, as _count does, so the page and the document name and count things
  // alike.
  return StaffWorkPdf::_seriesLabel(_period, label);
}

QString StaffWorkReportScreen::_count(const Json& stories, const Json& episodes) {
  return StaffWorkPdf::_count(stories, episodes);
}

QCoro::Task<> StaffWorkReportScreen::_exportPdf() {
  if (_exporting) co_return;
  const PageGuard guard(this);
  // Set before the wait, so a second click during the export returns at the check above. syncFrame
  // then puts the spinner in the button's place.
  _exporting = true;
  syncFrame();
  // The role and the search are not passed on: the export covers all the roles, whichever tab is
  // open. Only the date, its label and the period are taken from the page.
  const std::optional<QString> error =
      co_await StaffWorkPdf::exportPdf(this, _dateParam(), _label(), _period);
  // If the page is gone there is no flag to reset and nowhere to show a message.
  if (!guard.alive()) co_return;
  _exporting = false;
  syncFrame();
  if (error) pages::_toast(this, *error, {.whileOpen = false});
}

// ---- body ----

QString StaffWorkReportScreen::expansionTail() const {
  // Ties an open card to the role, period and date it was opened under. The key
  // "p_12_editor_day_2025-03-07" is not found after a step to the next day, so the card starts
  // closed there and is open again on the way back.
  return u'_' + _role() + u'_' + _period + u'_' + _dateParam();
}

// The fixed first column lines up the texts of successive rows. Callers pass 78 for a time alone
// and 138 for a date with a time.
QWidget* StaffWorkReportScreen::itemRow(const QString& time, const QString& text, int column) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("workItem"));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  QLabel* t = colourLabel(time, fonts::textPx(11.5, 600), colors_.gold());
  t->setObjectName(QStringLiteral("itemTime"));
  t->setFixedWidth(column);
  h->addWidget(t, 0, Qt::AlignTop);
  QLabel* x = colourLabel(text, fonts::textPx(12.5, 500), colors_.text(), true);
  x->setObjectName(QStringLiteral("itemText"));
  h->addWidget(x, 1);
  return w;
}

// An entry without items becomes a plain row, as there is nothing to open; one with items becomes
// an expandable tile.
QWidget* StaffWorkReportScreen::_seriesRow(const QString& action, const Json& entry) {
  const AppColors& c = colors_;
  const QString label = asText(json::at(entry, "label"));
  const QString count = _count(json::at(entry, "stories"), json::at(entry, "episodes"));
  const Json& items = asList(json::at(entry, "items"));
  if (items.empty()) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("seriesRow"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(4, 4, 4, 4);
    QLabel* l = colourLabel(_seriesLabel(label), fonts::textPx(12.5, 600), c.text());
    // The same object names as in the tile, so a lookup by name works on both kinds of row.
    l->setObjectName(QStringLiteral("tileTitle"));
    h->addWidget(l, 1);
    QLabel* n = colourLabel(count, fonts::textPx(12, 700), c.gold());
    n->setObjectName(QStringLiteral("tileTrailing"));
    h->addWidget(n);
    return w;
  }
  const bool month = _period == QLatin1String("month");
  QString subtitle;
  // In a month an entry stands for a day, and its times can be read without opening it. The first
  // eight are listed and the rest counted: eleven items give eight times and "+3".
  if (month) {
    QStringList times;
    for (size_t i = 0; i < items.size() && i < 8; ++i)
      times << StaffWorkPdf::_bnTime(asText(json::at(items[i], "time")));
    subtitle = QStringLiteral("🕒 ") + times.join(QStringLiteral(" · "));
    if (items.size() > 8)
      subtitle += QStringLiteral(" · +") + toBn(qint64(items.size() - 8)) + QStringLiteral(" আরও");
  }
  const QString key = QStringLiteral("sr_") + action + u'_' + label + expansionTail();
  // items is a reference, while the tile may be opened long after this call has returned, so the
  // closure gets its own copy.
  const Json copy = items;
  auto* tile = new StaffReportExpandTile(
      c, _seriesLabel(label), subtitle, count, c.text(), c.textMuted(), true, _expanded.value(key, false),
      [this, copy, month]() {
        QList<QWidget*> out;
        for (const Json& it : copy) {
          const QString time = StaffWorkPdf::_bnTime(asText(json::at(it, "time")));
          if (month)
            out << itemRow(time, StaffWorkPdf::_itemText(it), 78);
          else
            out << itemRow(
                StaffWorkPdf::_dayLabel(asText(json::at(it, "date"))) + QStringLiteral(", ") + time,
                StaffWorkPdf::_itemText(it), 138);
        }
        return out;
      },
      [this, key](bool open) { _expanded[key] = open; });
  tile->setObjectName(QStringLiteral("seriesRow"));
  return tile;
}

// Shows the label and the total, then the items attached directly to the metric, then its series.
// With fewer than one story the figure gives way to kNothing in a muted colour.
QWidget* StaffWorkReportScreen::_metricBlock(const Json& metric) {
  const AppColors& c = colors_;
  auto* box = new LuxTintBox(QColor(Qt::transparent), c.border(), 10);
  box->setObjectName(QStringLiteral("metricBlock"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(12, 10, 12, 10);
  col->setSpacing(5);
  QLabel* l = colourLabel(asText(json::at(metric, "label")), fonts::textPx(11.5, 500), c.textMuted(), true);
  l->setObjectName(QStringLiteral("metricLabel"));
  col->addWidget(l);
  const bool none = asInt(json::at(metric, "stories")) < 1;
  QLabel* f = none ? colourLabel(kNothing, fonts::textPx(13, 500), c.textMuted())
                   : colourLabel(_count(json::at(metric, "stories"), json::at(metric, "episodes")),
                                 fonts::textPx(14.5, 700), c.gold());
  f->setObjectName(QStringLiteral("metricFigure"));
  col->addWidget(f);
  for (const Json& it : asList(json::at(metric, "items")))
    col->addWidget(
        itemRow(StaffWorkPdf::_bnTime(asText(json::at(it, "time"))), StaffWorkPdf::_itemText(it), 78));
  // Handed to the series rows as part of the key under which their open state is kept.
  const QString action = asText(json::at(metric, "action"));
  for (const Json& e : asList(json::at(metric, "series"))) col->addWidget(_seriesRow(action, e));
  return box;
}

// A person without activity is drawn in muted colours but can still be opened. The metric blocks
// are not made until then, which keeps a long list of closed cards light.
QWidget* StaffWorkReportScreen::_personCard(const Json& person) {
  const AppColors& c = colors_;
  const qint64 activity = asInt(json::at(person, "activity"));
  const bool idle = activity < 1;
  const QString key = QStringLiteral("p_") + asText(json::at(person, "user_id")) + expansionTail();
  // Held by value because the content function below uses it whenever the card is first opened.
  const Json metrics = asList(json::at(person, "metrics"));
  auto* tile = new StaffReportExpandTile(
      c, asText(json::at(person, "name")),
      idle ? kIdle : QStringLiteral("মোট কাজ: ") + toBn(activity) + QStringLiteral(" বার"), QString(),
      idle ? c.textMuted() : c.text(), idle ? c.textMuted() : c.gold(), false, _expanded.value(key, false),
      [this, metrics, c]() {
        QList<QWidget*> out;
        if (metrics.empty()) {
          QLabel* l = colourLabel(kNoMetrics, fonts::textPx(12.5, 500), c.textMuted());
          l->setObjectName(QStringLiteral("noMetrics"));
          out << l;
        }
        for (const Json& m : metrics) out << _metricBlock(m);
        return out;
      },
      [this, key](bool open) { _expanded[key] = open; });
  auto* card = new LuxTintBox(c.card(), c.border(), 14);
  card->setObjectName(QStringLiteral("personCard"));
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(tile);
  return card;
}

// Loading is tested before error, so a retry shows the loading box. The colours are read while the
// widgets are made, which is why a theme change needs a new body.
QWidget* StaffWorkReportScreen::_body() {
  const AppColors& c = colors_;
  if (_loading) return workReportLoadingBox(c);
  if (_error) return workReportErrorBox(c, _errorText, [this]() { _load(); });
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(14, 10, 14, 20);
  col->setSpacing(10);
  // The notice stands above the list and does not replace it: the people are still shown.
  if (_noTracking) {
    auto* info = new LuxTintBox(withAlphaPct(QColor(0x4A, 0x8F, 0xD6), 13), QColor(), 12);
    info->setObjectName(QStringLiteral("noTrackingBox"));
    auto* il = new QVBoxLayout(info);
    il->setContentsMargins(12, 10, 12, 10);
    il->addWidget(colourLabel(kNoTracking, fonts::textPx(12.5, 500), c.text(), true));
    col->addWidget(info);
  }
  for (const Json& p : _people) col->addWidget(_personCard(p));
  // With a search in force the message quotes the name looked for; otherwise it says that the role
  // has nobody.
  if (_people.isEmpty()) {
    QLabel* none =
        colourLabel(_search.isEmpty() ? kNobody : u'"' + _search + QStringLiteral("\" নামে কেউ পাওয়া যায়নি"),
                    fonts::textPx(13.5, 500), c.textMuted(), true);
    none->setObjectName(QStringLiteral("nobody"));
    none->setAlignment(Qt::AlignCenter);
    col->addSpacing(30);
    col->addWidget(none);
  }
  QLabel* foot = colourLabel(
      QStringLiteral(
          "ℹ️ \"গল্প\" মানে কতগুলো আলাদা গল্পে কাজ "
          "হয়েছে, "
          "\"পর্ব\" "
          "মানে "
          "কতগুলো পর্ব। একই পর্বে বারবার কাজ "
          "হলেও একবারই গোনা হয়। সময় বাংলাদেশ সময়ে।"),
      fonts::textPx(11, 400), c.textMuted(), true);
  foot->setObjectName(QStringLiteral("footnote"));
  col->addSpacing(6);
  col->addWidget(foot);
  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("staffList"));
  list->setIndicatorColour(c.gold());
  // Passes the load's task back to the list, so the list can wait for the end of the refresh.
  list->setOnRefresh([this]() { return _load(); });
  list->addWidget(content);
  return list;
}

// The load that leads here may have been started from inside the old body, by its retry button or
// by pulling the list, so that widget is handed to retireWidget and not deleted on the spot.
void StaffWorkReportScreen::showBody() {
  if (!bodyHost_) return;
  retireWidget(body_);
  body_ = _body();
  bodyHost_->layout()->addWidget(body_);
}

// ---- frame ----

WorkReportTabBar* StaffWorkReportScreen::tabBar() const { return tabBar_; }
QLineEdit* StaffWorkReportScreen::searchField() const { return searchField_; }
QLabel* StaffWorkReportScreen::dateLabel() const { return dateLabel_; }
WorkReportIconButton* StaffWorkReportScreen::prevButton() const { return prev_; }
WorkReportIconButton* StaffWorkReportScreen::pdfButton() const { return pdf_; }
WorkReportIconButton* StaffWorkReportScreen::nextButton() const { return next_; }
QWidget* StaffWorkReportScreen::refreshButton() const { return refresh_; }

WorkReportPeriodChip* StaffWorkReportScreen::chip(const QString& period) const {
  return chips_ ? chips_->chip(period) : nullptr;
}

// Makes the whole frame anew in the current colours. The typed text lives in the old field and is
// read before the layout is cleared; role, period, date and open cards are members and need no
// saving.
void StaffWorkReportScreen::buildFrame() {
  const QString typed = searchField_ ? searchField_->text() : QString();
  clearLayout(outer_);
  // The old body belonged to the frame just cleared. Without the reset, showBody would pass that
  // widget to retireWidget.
  body_ = nullptr;
  const AppColors& c = colors_;
  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QWidget;
  // On a wider window the layout centres the frame at this width.
  frame->setMaximumWidth(kMaxWidth);
  centre->addWidget(frame, 1);
  outer_->addLayout(centre, 1);
  auto* col = new QVBoxLayout(frame);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  const WorkReportBar appBar = workReportBar(this, c, kTitle);
  QHBoxLayout* bar = appBar.row;
  showBackOnlyWhenItCanPop(appBar.back, this);
  pdf_ = new WorkReportIconButton(QStringLiteral("picture_as_pdf"), c);
  pdf_->setObjectName(QStringLiteral("pdfButton"));
  pdf_->setToolTip(QStringLiteral("PDF ডাউনলোড (সব রোল)"));
  connect(pdf_, &QAbstractButton::clicked, this, [this]() { _exportPdf(); });
  bar->addWidget(pdf_);
  // Takes the place of the PDF button during an export; syncFrame shows one or the other.
  auto* spin = new QWidget;
  spin->setObjectName(QStringLiteral("pdfSpinner"));
  spin->setFixedSize(40, 40);
  auto* sl0 = new QVBoxLayout(spin);
  sl0->setContentsMargins(10, 10, 10, 10);
  auto* arc = new BusyArc(c.gold(), 2, 20);
  arc->setFixedSize(20, 20);
  sl0->addWidget(arc);
  pdfSpin_ = spin;
  bar->addWidget(spin);
  refresh_ = workReportRefresh(c, this, [this]() { _load(); });
  bar->addWidget(refresh_);
  col->addLayout(bar);

  // The six role tabs scroll sideways on a narrow window.
  auto* tabScroll = seeThroughScroll();
  tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabScroll->setFixedHeight(46);
  tabBar_ = new WorkReportTabBar(kRoleLabels, c);
  tabBar_->setObjectName(QStringLiteral("roleTabs"));
  // 900 pixels, or 150 for each of the six tabs. A narrower window scrolls; a seventh role would
  // need the factor raised.
  tabBar_->setMinimumWidth(6 * 150);
  tabBar_->setPosition(_roleIndex);
  connect(tabBar_, &WorkReportTabBar::tapped, this, [this](int i) { _setRole(i); });
  tabScroll->setWidget(tabBar_);
  // setWidget turns the fill on: the default window colour would cover the page's ground.
  tabBar_->setAutoFillBackground(false);
  col->addWidget(tabScroll);

  // Search.
  auto* searchBox = new LuxTintBox(c.card(), c.border(), 12);
  auto* sl = new QHBoxLayout(searchBox);
  sl->setContentsMargins(12, 4, 6, 4);
  sl->setSpacing(8);
  sl->addWidget(new Icon(QStringLiteral("search"), 20, c.textMuted()));
  // The kept text is set in the constructor, before textChanged is connected, so rebuilding the
  // frame does not start a search.
  searchField_ = new QLineEdit(typed);
  searchField_->setObjectName(QStringLiteral("searchField"));
  searchField_->setPlaceholderText(kSearchHint);
  searchField_->setFrame(false);
  searchField_->setFont(fonts::textPx(14, 500));
  // HexArgb writes the alpha into the style sheet, which the plain form of the name would lose.
  searchField_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:%1}")
                                  .arg(c.text().name(QColor::HexArgb)));
  sl->addWidget(searchField_, 1);
  auto* clear = new WorkReportIconButton(QStringLiteral("close"), c);
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setFixedSize(32, 32);
  clear->setVisible(!typed.isEmpty());
  clear_ = clear;
  sl->addWidget(clear);
  connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (clear_) clear_->setVisible(!t.isEmpty());
    _onSearch(t);
  });
  // Loads at once without the pause. The pending pause is stopped and the signal blocked for the
  // same reason as in _setRole: otherwise a search would be started again behind this load.
  connect(clear, &QAbstractButton::clicked, this, [this]() {
    searchPause_->stop();
    {
      const QSignalBlocker block(searchField_);
      searchField_->clear();
    }
    clear_->hide();
    _search.clear();
    _load();
  });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(14, 10, 14, 4);
  searchRow->addWidget(searchBox);
  col->addLayout(searchRow);

  // Period chips.
  chips_ =
      new WorkReportPeriodChipRow({{"day", "দৈনিক"}, {"month", "মাসিক"}, {"year", "বার্ষিক"}}, _period, c,
                                  QMargins(14, 6, 14, 4), [this](const QString& key) { _setPeriod(key); });
  col->addWidget(chips_);

  // Date navigator.
  auto* nav = new QHBoxLayout;
  nav->setContentsMargins(10, 4, 10, 6);
  prev_ = new WorkReportIconButton(QStringLiteral("chevron_left"), c);
  prev_->setObjectName(QStringLiteral("prevDate"));
  connect(prev_, &QAbstractButton::clicked, this, [this]() { _shift(-1); });
  next_ = new WorkReportIconButton(QStringLiteral("chevron_right"), c);
  next_->setObjectName(QStringLiteral("nextDate"));
  connect(next_, &QAbstractButton::clicked, this, [this]() { _shift(1); });
  auto* box = new QPushButton;
  box->setObjectName(QStringLiteral("dateBox"));
  box->setMinimumHeight(40);
  box->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:12px}")
                         .arg(c.card().name(QColor::HexArgb), c.border().name(QColor::HexArgb)));
  auto* bl = new QHBoxLayout(box);
  bl->setContentsMargins(10, 0, 10, 0);
  bl->addStretch(1);
  auto* cal = new Icon(QStringLiteral("calendar_today"), 18, c.gold());
  cal->setObjectName(QStringLiteral("dateIcon"));
  cal->setAttribute(Qt::WA_TransparentForMouseEvents);
  bl->addWidget(cal);
  dateLabel_ = colourLabel(QString(), fonts::textPx(14.5, 700), c.text());
  dateLabel_->setObjectName(QStringLiteral("dateLabel"));
  dateLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  bl->addWidget(dateLabel_);
  bl->addStretch(1);
  // The picker chooses a day, so in the other periods a click does nothing; syncFrame takes away
  // the hand cursor and the icon to match.
  connect(box, &QPushButton::clicked, this, [this]() {
    if (_period == QLatin1String("day")) _pickDay();
  });
  dateBox_ = box;
  nav->addWidget(prev_);
  nav->addWidget(box, 1);
  nav->addWidget(next_);
  col->addLayout(nav);

  bodyHost_ = new QWidget;
  auto* hl = new QVBoxLayout(bodyHost_);
  hl->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bodyHost_, 1);
  // The new widgets carry no state yet: this fills in the date and sets what is shown and enabled,
  // even in the middle of a load or an export.
  syncFrame();
  showBody();
  update();
}

void StaffWorkReportScreen::syncFrame() {
  if (chips_) chips_->setCurrent(_period);
  if (dateLabel_) dateLabel_->setText(_label());
  const bool day = _period == QLatin1String("day");
  if (dateBox_) {
    dateBox_->setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The icon is not kept as a member and is found by its object name, so the name here must
    // match the one given in buildFrame.
    if (QWidget* icon = dateBox_->findChild<QWidget*>(QStringLiteral("dateIcon"))) icon->setVisible(day);
  }
  if (pdf_) {
    // An export hides the button in favour of the spinner, while a load just disables it, because
    // the date it would export may be about to change.
    pdf_->setVisible(!_exporting);
    pdf_->setEnabled(!_loading);
  }
  if (pdfSpin_) pdfSpin_->setVisible(_exporting);
  // Disabled during a load, so that a step starts from the date the server answered with.
  if (prev_) prev_->setEnabled(!_loading);
  if (next_) next_->setEnabled(!_loading);
}

// Fills the page's ground, which the see-through tab strip and the gaps between the cards let
// show.
void StaffWorkReportScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}
