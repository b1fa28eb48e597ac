#pragma once
// The readers of one lifecycle group over a period, or of the group's readers carrying a tag:
// search, tag chips, copying addresses and the CSV (admins), a campaign tag for everyone listed,
// and the hand-over of the group or tag to the push and e-mail consoles.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/gold_tap.h"

class ScrollOffsetStore;

namespace crm {
class _V2Loader;
// The CSV of readers: the header line and one line per reader, LF line ends. A name, e-mail or tag
// cell that a spreadsheet would run as a formula gets a leading "'" inside its quotes.
QString crmReadersCsv(const QList<Json>& readers);
}  // namespace crm

struct _CrmSegmentListScreenState {
  QString _query;
  int _shown = 50;
  QString _tag;
  int _reload = 0;
};

class CrmSegmentListScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("পাঠকের তালিকা");

  CrmSegmentListScreen(QString segment, QString from, QString to, QString tag, QWidget* parent = nullptr);
  const QString& segment() const { return segment_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const QString& tag() const { return tag_; }
  const _CrmSegmentListScreenState& state() const { return s_; }
  crm::_V2Loader* loader() const { return loader_; }
  QWidget* tagDialog() const { return dialog_; }

  void setTag(const QString& tag);
  void setQuery(const QString& query);
  void showMore();
  void _copyEmails(const QList<Json>& readers);
  void _shareCsv(const QList<Json>& readers, const QString& name);
  QCoro::Task<> _bulkTag(QList<Json> readers);
  // The matching readers of the held reply.
  QList<Json> matching() const;

 private:
  void makeLoader();
  QList<QWidget*> sections(const Json& reply);
  void fillRows();

  QString segment_, from_, to_, tag_;
  _CrmSegmentListScreenState s_;
  crm::_V2Loader* loader_ = nullptr;
  ScrollOffsetStore* offsets_;
  QPointer<QWidget> rows_;
  // Copy, CSV and campaign tag: they work on the matching readers, so they follow the search.
  QList<std::pair<QPointer<crm_lux::LuxTapWidget>, std::function<void()>>> onMatches_;
  QPointer<QWidget> dialog_;
  InFlight tagging_;  // a bulk tag runs its requests one after the other
};
