#pragma once
// The reader CRM console: the period with its presets and a picked range, the period's report, the
// header's actions, the communication sheet and seven tabs over the period. A tab is built when it
// is entered and taken down when it is left; the summary and readers tabs draw from the report.
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/dates.h"
#include "core/json.h"
#include "core/ui/kept_column.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/palette.h"

class CommIconBtn;
class IdleSlices;
class CommShell;
class ConsoleTabController;
class CommText;
class QVBoxLayout;

namespace crm_lux {
class LuxChip;
}

struct _CrmScreenState {
  ConsoleTabController* _tabs = nullptr;
  QDate _from;
  QDate _to;
  QString _preset = QStringLiteral("7d");
  QString _metric = QStringLiteral("seconds");  // the summary's trend measure
  bool _loading = true;
  std::optional<QString> _error;
  Json _data = Json::object();  // the last report whose `success` was exactly true
  QString _query;               // the readers tab's search, as typed
  bool _pdfBusy = false;
};

class CrmScreen : public Page {
  Q_OBJECT
 public:
  enum Tab { kLive = 0, kSummary, kGrowth, kStories, kCategories, kReaders, kCart, kTabCount };
  static inline const QString kTitle = QStringLiteral("পাঠক CRM");
  static inline const QString kSubtitle = QStringLiteral("ভেলুমানের পাঠক-অভিজ্ঞতার পূর্ণ চিত্র");
  static inline const QString kFailedText = QStringLiteral("লোড করা যায়নি");
  static inline const QString kRetryText = QStringLiteral("আবার চেষ্টা");
  static inline const QString kCustomLabel = QStringLiteral("নিজের তারিখ");
  // The preset keys in the order of their chips.
  static const QStringList& presetKeys();
  static QString presetLabel(const QString& key);

  explicit CrmScreen(QWidget* parent = nullptr);
  ~CrmScreen() override;

  const _CrmScreenState& state() const { return s_; }
  QString fromText() const { return _ymd(s_._from); }
  QString toText() const { return _ymd(s_._to); }

  // The report of the period; completes once its reply is applied (or dropped for a newer load).
  QCoro::Task<> _load();
  // _load for a pull or a retry, safe to keep after the page is gone.
  std::function<QCoro::Task<>()> reloader();
  void _applyPreset(const QString& key, bool reload = true);
  // Asks for a range; a picked one becomes the period "custom" and loads.
  QCoro::Task<> _pickRange();
  // The sheet that hands over to the push and e-mail consoles.
  void _openComm();
  void _openReader(qint64 id);
  void _openStory(qint64 id, const QString& title);
  // The PDF action: one export at a time; a failure shows in the snack bar while the page lives.
  QCoro::Task<> _exportPdf();
  void setMetric(const QString& metric);
  void setQuery(const QString& query);
  // The query as the lists use it: trimmed and lower-cased.
  QString query() const;

  CommShell* shell() const { return shell_; }
  ConsoleTabController* tabs() const { return s_._tabs; }
  // The built view of a tab, null for a tab not shown.
  QWidget* tabView(int index) const;
  // The header's actions in their order (hub, guide, segments for admins, PDF).
  const QList<CommIconBtn*>& actions() const { return actions_; }
  CommIconBtn* pdfButton() const { return pdf_; }
  // The preset chips in order, then the custom range chip.
  QList<crm_lux::LuxChip*> rangeChips() const;
  // The line under the chips.
  QString periodLine() const;

 private:
  QList<CommIconBtn*> _header();
  QWidget* _rangeBar();
  QWidget* buildTab(int index);
  void enterTab(int index);
  void retireTab(int index);
  void periodChanged();
  // Draws what depends on the report again: the PDF action and the report sections of the tabs.
  void reportChanged();
  void syncPdf();
  void lookChanged();

  // The tabs of the report (crm_summary.cpp and crm_readers.cpp).
  QWidget* _overviewTab(const crm_lux::Lux& lux);
  QWidget* _basicNumbers(const crm_lux::Lux& lux);
  QWidget* _readersTab(const crm_lux::Lux& lux);
  QWidget* readerLists(const crm_lux::Lux& lux);
  // A new report over the lists shown: the rows that came back equal keep their widgets, the others
  // are made when they come near. Answers false, doing nothing, where the lists must be made anew.
  bool keepReaderLists();
  void takeTopRows();
  QWidget* makeTopRow(int index);
  int topRowHeight(int width);
  QWidget* makeLapsedRow(int index);
  int lapsedRowHeight(int width);
  QWidget* trendChart(const crm_lux::Lux& lux);
  void redrawReaders();
  // Lets in the readers the search finds, in place: no row is made anew or deleted.
  void filterReaders();
  // Wraps report content in the report's loading and failure views.
  QWidget* _stateWrap(const crm_lux::Lux& lux, const std::function<QWidget*()>& content);

  _CrmScreenState s_;
  CommShell* shell_ = nullptr;
  QList<QWidget*> slots_;  // one holder per tab
  QList<CommIconBtn*> actions_;
  CommIconBtn* pdf_ = nullptr;
  QList<QPointer<crm_lux::LuxChip>> rangeChips_;
  CommText* periodLine_ = nullptr;
  // Report regions of the shown tab, rebuilt when the report changes.
  QPointer<QWidget> summaryReport_;
  QPointer<QWidget> readersReport_;
  QPointer<QWidget> readersGroups_;
  // The readers tab's lists of the report shown: rows made as they come near the viewport, kept
  // until the next report.
  QPointer<ScrollList> readersList_;
  QPointer<KeptColumn> topColumn_;
  QPointer<QWidget> topTitle_;  // a crm_lux::LuxTitle
  QPointer<QWidget> topBox_;
  QPointer<QWidget> topEmpty_;
  QPointer<QWidget> lapsedPanel_;
  QList<Json> topRows_;
  // Each row's searched text, lower-cased once per report (empty: not read yet): read between
  // frames after the report's own turn, or by a key that comes sooner.
  QStringList topHay_;
  int hayRead_ = 0;
  IdleSlices* hayAhead_ = nullptr;
  const QString& topHayOf(int i);
  QVector<int> topRank_;  // each row's place among those shown (-1: left out)
  KeptColumn::Sample topSample_;
  QPointer<KeptColumn> lapsedColumn_;
  QList<Json> lapsedRows_;
  QString lapsedTitle_;
  KeptColumn::Sample lapsedSample_;
  QPointer<QWidget> chartHolder_;
  QList<QPointer<crm_lux::LuxChip>> metricChips_;
  int shownTab_ = -1;
  int reportSerial_ = 0;  // counts the reports taken
};
