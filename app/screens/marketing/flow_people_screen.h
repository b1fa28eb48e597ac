#pragma once
// Who is inside one automation and where each stands, filtered by status on the page; a reader
// row opens the reader's CRM profile. A failed reload keeps the rows it had and says why.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_frame.h"
#include "widgets/mail_console/pu_widgets.h"

class ScrollList;
class _PersonRow;

struct FlowPersonStatus {
  QString word;
  PuTone tone;
};
FlowPersonStatus flowPersonStatus(const QString& status);

class FlowPeopleScreen : public PuPage {
  Q_OBJECT
 public:
  FlowPeopleScreen(QString kind, QString label, QStringList stepLabels);

  QCoro::Task<> _load();
  bool isLoading() const { return loading_; }
  const QList<Json>& rows() const { return rows_; }
  const QString& filter() const { return filter_; }
  void setFilter(const QString& key);
  // The rows that pass the filter, in reply order.
  QList<Json> shownRows() const;
  qint64 countOf(const QString& key) const;
  // "পরের ধাপ: …" for an active row whose step names a label, else empty.
  QString nextLine(const Json& row) const;
  QList<PuChip*> chips() const { return chips_; }
  QList<_PersonRow*> personRows() const;
  ScrollList* list() const { return list_; }

 private:
  void rebuild();

  QString kind_;
  QStringList stepLabels_;
  bool loading_ = true;
  bool loaded_ = false;
  std::optional<QString> error_;
  QList<Json> rows_;
  QString filter_ = QStringLiteral("active");
  QList<PuChip*> chips_;
  QPointer<ScrollList> list_;
  QPointer<QWidget> shown_;
};
