#pragma once
// The festival list of an automation rule of type "events": one tile per festival with the next
// one marked, and the dialog that adds, changes or deletes one. Changes go to the page's unsaved
// rule values; the page sends them with its rules.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/console/console_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

class PuTextController;
class ScrollList;
class QVBoxLayout;

// The date as tiles and the dialog show it: "১৪ এপ্রিল ২০২৫" (no year when shorter than four).
QString festivalDateText(const QString& date);
// "YYYY-MM-DD" of the device's local date now.
QString festivalToday();

class FestivalCard : public PuCard {
  Q_OBJECT
 public:
  // The list as the rule values hold it (anything but a list is empty); onChanged hears the new
  // list after every change, already sorted by date.
  FestivalCard(const QString& name, const Json& list,
               std::function<void(const QString& name, const Json& list)> onChanged,
               QWidget* parent = nullptr);

  const Json& list() const { return list_; }
  // The index of the next festival (first whose date is not before today), -1 when none.
  static int nextIndex(const Json& list, const QString& today);
  QList<QWidget*> tiles() const;

  QCoro::Task<> edit(int index);  // -1 adds

 private:
  void rebuild();

  QString name_;
  Json list_;
  std::function<void(const QString&, const Json&)> onChanged_;
  QVBoxLayout* body_;
};

class _EventDialog : public ConsoleDialogCard {
  Q_OBJECT
 public:
  static inline const QDate kFirst = QDate(2025, 1, 1);
  static inline const QDate kLast = QDate(2035, 1, 1);
  static constexpr int kWidest = 420;

  _EventDialog(const Json& entry, bool editing, QWidget* parent = nullptr);
  // Nothing (cancelled), {"_delete": true}, or the new entry.
  static QCoro::Task<std::optional<Json>> ask(const QWidget* context, const Json& entry, bool editing);
  // Where the picker opens: the held date, today when it does not read, clamped into the range.
  static QDate pickerStart(const QString& date, QDate today);

  const QString& _date() const { return date_; }
  QCoro::Task<> pickDay();
  void ok();
  ScrollList* scroller() const { return scroll_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 private:
  void fillDate();

  QString date_;
  PuTextController* name_;
  PuTextController* theme_;
  PuTextController* offer_;
  QVBoxLayout* dateSlot_;
  ScrollList* scroll_;
  QWidget* content_;
};
