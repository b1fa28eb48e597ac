#pragma once
// The checklist tab's form: the header card (title, note, whose checklist, status, review date), the
// nine collapsible sections (work_checklist_sections.h) and the pieces they are made of. Every edit
// goes straight into the page's `_data` and marks it unsaved; the lines computed from the typed
// figures follow at each keystroke while the text fields themselves are left alone. The page owns
// one form for its life; the form keeps which sections are open and the fields of the drawing shown.
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/work_checklist_model.h"
#include "theme/app_theme.h"

class QScrollArea;
class QWidget;
class WorkReportScreen;
class ChecklistSection;
class ChecklistPersonSelector;
class ChecklistDateLine;
class _Tri;
class _Txt;

class WorkChecklistForm : public QObject {
  Q_OBJECT
 public:
  static inline const QString kFormTitleTail = QStringLiteral(" কাজের হিসাব ও অপচয় শনাক্তকরণ ফরম");
  static inline const QString kFormNote = QStringLiteral(
      "অ্যাডমিন ও সাব-অ্যাডমিন প্রত্যেকে নিজের চেকলিস্ট পূরণ করবেন। ৩ ও ৫ নম্বর সেকশনের \"বাস্তব ফল\" "
      "অ্যাপের ডেটা থেকে নিজে নিজে বসে — অনুমান করে লিখতে হয় না।");
  static inline const QString kWhose = QStringLiteral("কার চেকলিস্ট:  ");
  static inline const QString kMine = QStringLiteral("আমার চেকলিস্ট");
  static inline const QString kNoData = QStringLiteral("ডেটা নেই");
  static inline const QString kActualLabel = QStringLiteral("বাস্তব ফল (অ্যাপ থেকে স্বয়ংক্রিয়)");
  static inline const QString kDeleteRow = QStringLiteral("এই সারি মুছুন");
  static inline const QString kAddStory = QStringLiteral("আরও একটি গল্প যোগ করুন");
  static inline const QString kAddTask = QStringLiteral("আরও একটি কাজ যোগ করুন");
  static constexpr int kMaxRows = 10;
  static inline const QColor kBlue = QColor(0x4A, 0x8F, 0xD6);
  static inline const QColor kAmber = QColor(0xD9, 0x9A, 0x1D);
  static inline const QColor kGreen = QColor(0x2E, 0x9E, 0x5B);
  static inline const QColor kRed = QColor(0xD6, 0x45, 0x45);
  static inline const QColor kDiffGreen = QColor(0x2E, 0x7D, 0x32);
  static inline const QColor kDiffRed = QColor(0xC6, 0x28, 0x28);

  explicit WorkChecklistForm(WorkReportScreen* page);
  WorkReportScreen& page() const { return *page_; }
  // The checklist the form edits (the page's) and whether it is the own one (editable).
  Json& data() const;
  bool isMine() const;

  // The form in its scroll area, drawn from the checklist; the page puts its bottom bar under it.
  QScrollArea* build(const AppColors& c);

  // The status line's text and colour for the state.
  std::pair<QString, QColor> _statusText() const;
  // Every derived line (differences, totals, the status line) follows the checklist again; the text
  // fields stay as they are.
  void _redraw();
  // The person selector's choice: asks the page's guard, then loads that person's checklist (0 the own).
  QCoro::Task<> _choosePerson(qint64 userId);
  QCoro::Task<> _openPeople();
  QCoro::Task<> _pickReviewDate();

  // ---- the pieces the sections are made of ----
  // A collapsible section card; its open state is kept by title. The children are made when it
  // first opens.
  ChecklistSection* _sec(const AppColors& c, const QString& title, bool startsOpen,
                         std::function<QList<QWidget*>()> children);
  // A row card: the title in bold (none when empty) above the children.
  QWidget* _rowCard(const AppColors& c, const QString& title, const QList<QWidget*>& children);
  // A text field keyed by the page's `_formGen` and its name ("s8.total"); each change is stored
  // through onChange, the form redrawn and the checklist marked.
  _Txt* _txt(const AppColors& c, const QString& name, const QString& label, const QString& value,
             std::function<void(const QString&)> onChange, int lines = 1, const QString& suffix = {});
  _Tri* _tri(const AppColors& c, const QString& label, std::optional<bool> value,
             std::function<void(std::optional<bool>)> onChange);
  // A line on a light gold tint: the label, the value in large bold gold, and the difference.
  QWidget* _autoLine(const AppColors& c, const QString& label, const QString& value, const QString& diff,
                     std::optional<QColor> diffCol = std::nullopt);
  QWidget* _pair(QWidget* left, QWidget* right);
  QWidget* _rowButton(const AppColors& c, const QString& icon, const QString& text, bool alignRight,
                      std::function<void()> action);
  // A region made again from the checklist at every redraw (nothing shown while build gives null).
  QWidget* _derived(std::function<QWidget*()> build);
  const PeriodWords& _pw() const;

  // Writable places of the checklist: a list grown to hold index i (new rows blank), a container
  // made where a stored value of another kind stood.
  Json& _list(const char* key);
  Json& _obj(const char* key);
  Json& _row(const char* section, qsizetype i);
  std::function<void(const QString&)> _set(const char* section, qsizetype i, const char* key);
  // A row added or removed draws the form again where the reader was.
  void _addRow(const char* section, Json blank);
  void _removeRow(const char* section, qsizetype i);

  // The form's widgets that tests reach: a text field by its name in the current generation, and
  // a section card by its title.
  _Txt* field(const QString& name) const;
  ChecklistSection* section(const QString& title) const;
  ChecklistPersonSelector* personSelector() const;
  ChecklistDateLine* dateLine() const;
  QScrollArea* checklistScroll() const;

 signals:
  void formRedrawn();

 private:
  QWidget* _header(const AppColors& c);

  WorkReportScreen* page_;
  QMap<QString, bool> _openSections;
  // The form's text fields by "generation|name"; entries of older generations are dropped.
  QHash<QString, QPointer<_Txt>> fields_;
  QPointer<ChecklistPersonSelector> person_;
  QPointer<ChecklistDateLine> dateLine_;
  QPointer<QScrollArea> formScroll_;
  int formScrollKeep_ = -1;
};
