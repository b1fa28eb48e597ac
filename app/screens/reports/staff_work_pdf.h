#pragma once
// The staff activity report of all six staff roles for one day, month or year as a shared A4 PDF:
// the six role reports fetched one after another, a title with the head counts, a summary table,
// each role's people, kinds of work, items and series in blocks of at most 30 lines, a closing note.
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QWidget;

class StaffWorkPdf {
 public:
  static constexpr int kLinesPerBlock = 30;
  static inline const QString kFailed = QStringLiteral("রিপোর্ট আনা যায়নি।");
  static const QStringList kRoles;
  static const QStringList kRoleLabels;

  // One printable line of a role: 0 person, 1 kind of work, 2 its item, 3 series entry, 4 its item.
  struct _Line {
    int level;
    QString left;
    QString right;
  };

  // Fetches, builds and shares; nothing on success (or when the page went meanwhile), else the text
  // to show. Never throws.
  static QCoro::Task<std::optional<QString>> exportPdf(QWidget* context, QString date, QString label,
                                                       QString period);
  static QList<QWidget*> build(const QMap<QString, QList<Json>>& peopleByRole, const QString& label,
                               const QSet<QString>& untracked, const QString& period);
  static QList<_Line> lines(const QList<Json>& people, const QString& period);
  static QList<QWidget*> _chunk(const QString& header, const QList<_Line>& lines, bool empty, bool untracked);
  static QWidget* _item(const QString& left, const QString& right, int indent, int leftWidth);
  // "Vellumo_Staff_Work_month_2025-03": the date kept to digits and "-".
  static QString fileName(const QString& period, const QString& date);

  static QString _itemText(const Json& item);
  static QString _dayLabel(const QString& date);
  static QString _seriesLabel(const QString& period, const QString& label);
  static QString _bnTime(const QString& time);
  static QString _count(const Json& stories, const Json& episodes);
};
