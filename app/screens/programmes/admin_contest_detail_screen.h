#pragma once
// The standings of one writer contest for staff: a summary, then one tile per writer (open from the
// start, folding from its head) with the confirmed sales of the entered stories, the income, the sales
// awaiting verification and the stories; a writer can be removed from the contest after a question.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/ui/page.h"
#include "screens/programmes/contest_records.h"
#include "theme/app_theme.h"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

class AdminContestDetailScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static constexpr quint32 kGold = 0xFFD4AF37;

  explicit AdminContestDetailScreen(qint64 contestId);
  const qint64 contestId;

  QCoro::Task<> _load();
  QCoro::Task<> _remove(ContestStanding row);

  bool loading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<ContestStanding>& standings() const { return rows_; }
  QString titleText() const;
  QAbstractButton* refreshButton() const { return refresh_; }
  QWidget* body() const { return body_; }

 private:
  void buildFrame();
  void rebuild();
  QWidget* standingTile(const ContestStanding& row);

  AppColors colors_;
  bool loading_ = true;
  InFlight removing_;  // writers whose removal is asked or out
  std::optional<QString> error_;
  ContestRecord contest_;
  QList<ContestStanding> rows_;
  QString note_;
  QLabel* title_ = nullptr;
  QAbstractButton* refresh_ = nullptr;
  QVBoxLayout* bodySlot_ = nullptr;
  QPointer<QWidget> body_;
  QWidget* column_ = nullptr;
  QSet<qint64> folded_;  // the writers whose tiles the admin folded
};
