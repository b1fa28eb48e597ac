#pragma once
// The staff work report of a week, month or year: the platform's figures of the period and the
// signed-in admin's (or a viewed colleague's) work checklist, loaded together; the period chips
// and arrows, saving the checklist, the unsaved-changes question, and the checklist PDF.
//
// The page is the state its two tabs read: the statistics tab reads the report fields, the
// checklist tab's form edits `_data` in place and calls `_mark`; `_formGen` rises whenever a loaded
// checklist replaces `_data`, so the form knows to build its fields afresh.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "services/api_reply.h"
#include "services/work_checklist_model.h"
#include "theme/app_theme.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class SwipePager;
class WorkReportTabBar;
class WorkReportPeriodChip;
class WorkReportPeriodChipRow;
class WorkReportIconButton;
class WorkReportBusyButton;
class QScrollArea;
class WorkChecklistForm;

class WorkReportScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("📋 কাজের রিপোর্ট");
  static inline const QString kStatsTab = QStringLiteral("📈 পরিসংখ্যান");
  static inline const QString kChecklistTab = QStringLiteral("✅ চেকলিস্ট");
  static inline const QString kReportFailed = QStringLiteral("রিপোর্ট আনা যায়নি।");
  static inline const QString kChecklistFailed = QStringLiteral("চেকলিস্ট আনা যায়নি।");
  static inline const QString kSaved = QStringLiteral("চেকলিস্ট সংরক্ষিত হয়েছে ✅");
  static inline const QString kSaveFailed = QStringLiteral("সংরক্ষণ করা যায়নি।");
  static inline const QString kSave = QStringLiteral("সংরক্ষণ করুন");
  static inline const QString kSaving = QStringLiteral("সংরক্ষণ হচ্ছে...");
  static inline const QString kPdf = QStringLiteral("PDF ডাউনলোড");
  static inline const QString kPdfBusy = QStringLiteral("PDF হচ্ছে...");
  static inline const QString kGuardTitle = QStringLiteral("সংরক্ষণ না করা পরিবর্তন আছে");
  static inline const QString kGuardBody = QStringLiteral("চেকলিস্টে করা পরিবর্তন সংরক্ষণ করে যাবেন?");
  static inline const QString kStay = QStringLiteral("থাকুন");
  static inline const QString kDiscard = QStringLiteral("বাদ দিন");
  static constexpr int kMaxWidth = 920;

  WorkReportScreen();
  ~WorkReportScreen() override;

  // ---- state ----
  QString _period = QStringLiteral("week");  // "week", "month" or "year"
  std::optional<QDate> _anchor;              // a day inside the shown period
  QString _from, _to;                        // the period's first and last day as the service sent them
  int _loadSeq = 0;
  bool _loadingReport = true;
  QString _reportError;
  std::optional<Json> _report;
  bool _loadingChecklist = true;
  QString _checklistError;
  WorkChecklist _data = emptyChecklist();
  bool _isMine = true;
  qint64 _targetUserId = 0;
  qint64 _myUserId = 0;
  QString _fillerName;
  bool _saved = false;
  QString _updatedAt;
  QList<Json> _people;
  bool _dirty = false;
  bool _saving = false;
  bool _pdfBusy = false;
  int _formGen = 0;

  // ---- operations ----
  // Loads the report and the checklist of the shown period together; userId 0 asks for the own
  // checklist. Only the newest load is applied.
  QCoro::Task<> _reload(qint64 userId = 0);
  // Takes a successful checklist reply into the state.
  void _applyChecklist(const ApiReply& reply);
  // Stores the own checklist; true on success.
  QCoro::Task<bool> _save();
  // Whether the current checklist may be left: asks (stay, discard, save) when it has unsaved edits.
  QCoro::Task<bool> _guard();
  // The checklist's figures of the period: a viewed colleague's stored ones, else from the report.
  Json _autoMap() const;
  QString _dateParam() const;
  // "2025-02-30" → 2 March 2025 (the calendar carries over); nothing for a year 0 or fewer parts.
  static std::optional<QDate> _parseYmd(const QString& text);
  bool _canGoNext() const;
  QString _rangeLabel() const;
  // A full-width rounded line of bold text in the colour, on the colour at 13 %.
  QWidget* _statusPill(const QString& text, const QColor& colour) const;
  // The centred message with the outlined retry button (reloads both, without asking).
  QWidget* _errorBox(const AppColors& c, const QString& message);
  // The save (own checklist only) and PDF buttons, placed under the checklist.
  QWidget* _bottomBar(const AppColors& c);
  // Marks the checklist as edited (the first edit only changes anything).
  void _mark();

  // ---- the checklist tab (its form: work_checklist_form.h) ----
  WorkChecklistForm* form() const { return form_; }

  // ---- the statistics tab (its cards: work_report_stats.h) ----
  // The statistics list while a report is shown (tests pull it).
  class ScrollList* statsList() const;

 public:
  QCoro::Task<> _pdf();
  QCoro::Task<> _setPeriod(QString period);
  QCoro::Task<> _shift(int step);
  QCoro::Task<> _refresh();

  // Today and now in Bangladesh time.
  static QDate today();
  static QString nowStamp();

  // The back question of the navigator.
  QCoro::Task<bool> confirmLeave() override;

  // Widgets tests and the tabs reach.
  WorkReportTabBar* tabBar() const;
  SwipePager* pager() const;
  WorkReportIconButton* backArrow() const;
  WorkReportIconButton* nextArrow() const;
  QLabel* rangeLabel() const;
  WorkReportPeriodChip* chip(const QString& period) const;
  QWidget* refreshButton() const { return refresh_; }
  QWidget* backButton() const { return back_; }
  // The tabs' current content (spinner, error box or the tab itself).
  QWidget* statsContent() const { return statsContent_; }
  QWidget* checklistContent() const { return checklistContent_; }
  // The bottom bar's buttons while the checklist tab shows them (no save button for a colleague's).
  WorkReportBusyButton* saveButton() const;
  WorkReportBusyButton* pdfButton() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  friend class WorkChecklistForm;
  // The tab contents for the state: a spinner while loading, the error box, else the content.
  QWidget* _statsTab(const AppColors& c);
  QWidget* _checklistTab(const AppColors& c);
  void buildFrame();
  void syncFrame();
  void syncButtons();
  void showStats();
  void showChecklist();
  void showTabs();

  AppColors colors_;
  WorkChecklistForm* form_;
  bool guarding_ = false;
  QVBoxLayout* outer_ = nullptr;
  QWidget* frame_ = nullptr;
  QPointer<QWidget> back_;
  QPointer<QWidget> refresh_;
  QPointer<WorkReportTabBar> tabBar_;
  QPointer<WorkReportPeriodChipRow> chips_;
  QPointer<WorkReportIconButton> prev_, next_;
  QPointer<QLabel> range_;
  QPointer<SwipePager> pager_;
  QPointer<QWidget> statsHost_, checklistHost_;
  QPointer<QWidget> statsContent_, checklistContent_;
  QPointer<WorkReportBusyButton> saveButton_, pdfButton_;
  QPointer<class ScrollList> statsList_;
};
