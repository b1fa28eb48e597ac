#pragma once
// The staff page of the writer sales contest: the programme's switch, the rules writers read, and
// every contest with its participants and their chosen stories. Contests are created and edited in
// the contest form, deleted after a question, and their standings open on a page of their own; the
// list reloads after each.
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/ui/page.h"
#include "screens/programmes/contest_records.h"
#include "theme/app_theme.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ProgrammeSwitch;
class ScrollList;

class AdminWriterContestScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 900;
  static constexpr int kRulesMax = 8000;
  static constexpr quint32 kGold = 0xFFD4AF37;
  static inline const QString kTitle = QStringLiteral("🏆 লেখক প্রতিযোগিতা");

  AdminWriterContestScreen();

  // `keepTypedRules`: a reload after a delete, a save in the form or the standings keeps rules
  // typed but not yet saved; the opening load, refresh and retry show what the service holds.
  QCoro::Task<> _load(bool keepTypedRules = false);
  QCoro::Task<> _setEnabled(bool on);
  QCoro::Task<> _saveRules();
  // Opens the contest form (a new contest without a record); reloads when it answers true.
  QCoro::Task<> _openEdit(std::optional<ContestRecord> record = std::nullopt);
  QCoro::Task<> _delete(ContestRecord record);
  // Opens the standings of a contest; the list reloads whenever that page closes.
  QCoro::Task<> _openStandings(qint64 id);

  bool loading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  bool enabled() const { return enabled_; }
  bool switchBusy() const { return switchBusy_; }
  bool rulesBusy() const { return rulesBusy_; }
  const QList<ContestRecord>& contests() const { return contests_; }
  QString rulesText() const;
  QPlainTextEdit* rulesField() const { return rules_; }
  QAbstractButton* refreshButton() const { return refresh_; }
  QPushButton* newButton() const { return new_; }
  // What the body shows now (spinner, error or the list's content).
  QWidget* body() const { return body_; }

 private:
  void buildChrome();
  void rebuild();
  QWidget* switchCard();
  QWidget* rulesCard();
  QWidget* _contestCard(const ContestRecord& c);
  void updateSwitch();
  void updateRulesButton();
  void limitRules();
  void updateRulesCounter();
  void _toast(const QString& text);

  AppColors colors_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool enabled_ = false;
  bool switchBusy_ = false;
  bool rulesBusy_ = false;
  InFlight deleting_;  // contests whose delete is asked or out
  QString rulesText_;
  QString rulesStored_;  // the rules as the service last held them
  QList<ContestRecord> contests_;

  QVBoxLayout* chromeSlot_ = nullptr;
  QWidget* chrome_ = nullptr;
  QAbstractButton* refresh_ = nullptr;
  QVBoxLayout* bodySlot_ = nullptr;
  QWidget* body_ = nullptr;
  QPlainTextEdit* rules_ = nullptr;
  QLabel* rulesCounter_ = nullptr;
  QPushButton* new_ = nullptr;
  QWidget* column_ = nullptr;  // holds the list; it ends above the floating button where they meet
  QWidget* switchCard_ = nullptr;
  QLabel* switchTitle_ = nullptr;
  QLabel* switchHint_ = nullptr;
  ProgrammeSwitch* switch_ = nullptr;
  QWidget* switchArc_ = nullptr;
  QPushButton* rulesSave_ = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};
