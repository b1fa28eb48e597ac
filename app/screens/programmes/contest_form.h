#pragma once
// The sheet in which staff create or edit a writer contest: name, start and end (a date, then a
// time, read as Bangladesh wall-clock time and sent without any zone), three prizes, stories per
// writer and late joining. It closes with true after a successful save.
#include <QDate>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/programmes/contest_records.h"
#include "theme/app_theme.h"

class ProgrammeSwitch;
class QLabel;
class QLineEdit;
class QPushButton;

// A wall-clock moment without zone: a day and a time of day.
struct ContestMoment {
  QDate date;
  QTime time;
};

class ContestForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 600;
  explicit ContestForm(std::optional<ContestRecord> record, QWidget* parent = nullptr);

  // "yyyy-MM-dd HH:mm" of a moment, seconds never written.
  static QString _fmt(const ContestMoment& m);
  // A record's stamp ("2027-03-05 09:05:00", a "T" for the blank accepted); nullopt when unreadable.
  static std::optional<ContestMoment> parseMoment(const QString& text);
  // The stories number the form sends: an optional sign and ASCII digits, else 10.
  static qint64 storiesOf(const QString& text);

  QCoro::Task<> _pick(bool end);
  QCoro::Task<> _save();

  // Tests: the day the pickers count from (the device's today unless set).
  void setToday(QDate today) { today_ = today; }
  const std::optional<ContestMoment>& start() const { return start_; }
  const std::optional<ContestMoment>& end() const { return end_; }
  bool saving() const { return saving_; }
  QLineEdit* field(const QString& name) const;
  ProgrammeSwitch* lateSwitch() const { return late_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* timeRowText(bool end) const { return end ? endText_ : startText_; }

 private:
  QWidget* timeRow(bool end);
  // A labelled line field (the label floats on the rim once it holds text); the line edit is named.
  QWidget* dec(const QString& name, const QString& label, const QString& text);
  void showMoments();
  void setSaving(bool on);
  void toast(const QString& text);

  AppColors colors_;
  std::optional<ContestRecord> record_;
  std::optional<ContestMoment> start_, end_;
  bool saving_ = false;
  QDate today_;
  ProgrammeSwitch* late_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* startText_ = nullptr;
  QLabel* endText_ = nullptr;
};
