#pragma once
// The staff activity report of the administrators: for one staff role at a time, every member with
// what each did in a day, month or year — the kinds of work with their distinct stories and
// episodes, each piece of work with its time, and a day-by-day or month-by-month breakdown.
#include <QDate>
#include <QHash>
#include <QPointer>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class SearchPause;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class WorkReportTabBar;
class WorkReportPeriodChip;
class WorkReportPeriodChipRow;
class WorkReportIconButton;

class StaffWorkReportScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("📊 কর্মীদের কাজের রিপোর্ট");
  static inline const QString kSearchHint = QStringLiteral("কর্মীর নাম খুঁজুন...");
  static inline const QString kFailed = QStringLiteral("রিপোর্ট আনা যায়নি।");
  static inline const QString kNoTracking = QStringLiteral(
      "ℹ️ মডারেটরের কাজের আলাদা ট্র্যাকিং "
      "এখনো "
      "চালু "
      "হয়নি "
      "— "
      "তাই "
      "শুধু "
      "সদস্যদের "
      "তালিকা "
      "দেখানো "
      "হচ্ছে।");
  static inline const QString kNobody = QStringLiteral("এই রোলে কেউ নেই");
  static inline const QString kIdle = QStringLiteral("এই সময়ে কোনো কাজ নেই");
  static inline const QString kNoMetrics = QStringLiteral("কোনো কাজের হিসাব নেই");
  static inline const QString kNothing = QStringLiteral("কিছু নেই");
  static constexpr int kMaxWidth = 920;
  static constexpr int kSearchPauseMs = 400;
  // The role keys in tab order, and their tab labels.
  static const QStringList kRoles;
  static const QStringList kRoleLabels;

  StaffWorkReportScreen();
  ~StaffWorkReportScreen() override;

  // ---- state ----
  int _roleIndex = 0;
  QString _period = QStringLiteral("day");
  std::optional<QDate> _date;
  QString _search;  // the applied name filter
  bool _loading = true;
  bool _error = false;
  QString _errorText;
  QList<Json> _people;
  bool _noTracking = false;
  int _loadSeq = 0;
  bool _exporting = false;
  QHash<QString, bool> _expanded;

  QString _role() const;
  QCoro::Task<> _load();
  QString _dateParam() const;
  static QDate _parse(const QString& text);
  QString _label() const;
  void _setPeriod(const QString& period);
  void _shift(int delta);
  QCoro::Task<> _pickDay();
  void _onSearch(const QString& text);
  // All six roles as a PDF, one export at a time.
  QCoro::Task<> _exportPdf();
  // A settled tab: the search goes (typed or pending) and the new role loads.
  void _setRole(int index);

  // Text of the cards.
  QString _seriesLabel(const QString& label) const;
  // "৩ টি গল্প · ৫ টি পর্ব"; without episodes only the stories.
  static QString _count(const Json& stories, const Json& episodes);
  static QDate today();

  // Widgets tests reach.
  QLineEdit* searchField() const;
  QWidget* clearButton() const { return clear_; }
  WorkReportTabBar* tabBar() const;
  WorkReportPeriodChip* chip(const QString& period) const;
  WorkReportIconButton* prevButton() const;
  WorkReportIconButton* nextButton() const;
  QWidget* dateBox() const { return dateBox_; }
  QLabel* dateLabel() const;
  QWidget* body() const { return body_; }
  QWidget* refreshButton() const;
  WorkReportIconButton* pdfButton() const;
  QWidget* pdfSpinner() const { return pdfSpin_; }
  bool searchPending() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void buildFrame();
  void syncFrame();
  void showBody();
  QWidget* _body();
  QWidget* _personCard(const Json& person);
  QWidget* _metricBlock(const Json& metric);
  QWidget* _seriesRow(const QString& action, const Json& entry);
  QWidget* itemRow(const QString& time, const QString& text, int column);
  QString expansionTail() const;

  AppColors colors_;
  SearchPause* searchPause_ = nullptr;
  QVBoxLayout* outer_ = nullptr;
  QPointer<QLineEdit> searchField_;
  QPointer<QWidget> clear_;
  QPointer<WorkReportTabBar> tabBar_;
  QPointer<WorkReportPeriodChipRow> chips_;
  QPointer<WorkReportIconButton> prev_, next_;
  QPointer<WorkReportIconButton> refresh_;
  QPointer<WorkReportIconButton> pdf_;
  QPointer<QWidget> pdfSpin_;
  QPointer<QWidget> dateBox_;
  QPointer<QLabel> dateLabel_;
  QPointer<QWidget> bodyHost_;
  QPointer<QWidget> body_;
};
