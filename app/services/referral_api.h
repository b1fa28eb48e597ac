#pragma once
// The referral programme: the writer's own report (get_my_referrals.php) and the staff actions on
// referral_admin.php. Staff record every referral by hand; writers only read. It keeps nothing:
// every call posts and answers the reply, a reply that is JSON but no object as
// "সার্ভার থেকে সঠিক উত্তর আসেনি।", any other failure as the failure reply. Never throws.
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ReferralApi {
 public:
  ReferralApi() = delete;

  // The report of a period ("week", "month", "year" or "all") around a day (YYYY-MM-DD); `date`
  // is sent only when not empty, and the service then takes today.
  static QCoro::Task<ApiReply> myReferrals(QString period, QString date);

  // ---- staff ----
  static QCoro::Task<ApiReply> getRules();
  static QCoro::Task<ApiReply> setRules(QString text);
  // The rate per referral, as the text the staff member typed.
  static QCoro::Task<ApiReply> setDefault(QString amount);
  static QCoro::Task<ApiReply> referrers(QString search);
  static QCoro::Task<ApiReply> searchWriters(QString q);
  static QCoro::Task<ApiReply> getWriter(qint64 referrerId);

  struct AddArgs {
    qint64 referrerId = 0;
    QStringList names;
    qint64 peopleCount = 0;
    QString amount;  // per person, as typed
    QString date;
    QString note;
  };
  // Answers `skipped`: the names that were recorded already and were not added again.
  static QCoro::Task<ApiReply> add(AddArgs args);

  struct UpdateArgs {
    qint64 id = 0;
    QString referredName;  // names, one per line
    qint64 peopleCount = 0;
    QString amount;  // the entry's total, as typed
    QString date;
    QString note;
  };
  static QCoro::Task<ApiReply> update(UpdateArgs args);
  // The action "delete" (the word is taken in C++).
  static QCoro::Task<ApiReply> deleteEntry(qint64 id);

  // `token` followed by the fields, in their order, to the script.
  static QCoro::Task<ApiReply> _post(QString script, Json fields);
};
