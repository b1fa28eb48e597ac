#pragma once
// The marketing console's audience tab: who an e-mail can reach — reachable readers, opt-outs and
// the sunset rule, the reader CRM's lifecycle groups with the automation serving each, and the CRM
// tags. A group or a tag starts a new campaign for it; the opt-out card opens the opt-out list.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"

class PuChip;
class PuHBar;
class QVBoxLayout;
class ScrollList;

class _AudienceTab : public QWidget {
  Q_OBJECT
 public:
  explicit _AudienceTab(QWidget* parent = nullptr);

  QCoro::Task<> _load();
  // A new campaign for the audience, in the campaign editor.
  void _mail(const QString& spec, const QString& label);

  // The count of the first `segments` entry whose spec is exactly "all"; 0 without one.
  static qint64 reachable(const Json& data);
  // "মোট অ্যাকাউন্টের N%" when there is at least one account.
  static std::optional<QString> reachLine(const Json& data);
  static QString sunsetLine(const Json& data);
  // The automation that serves a lifecycle group; empty for any other spec.
  static QString servedBy(const QString& spec);

  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const Json& data() const { return data_; }
  ScrollList* list() const { return list_; }
  QList<PuHBar*> groupBars() const;
  QList<PuChip*> tagChips() const;

 private:
  void rebuild();
  QWidget* content();

  bool loading_ = true;
  std::optional<QString> error_;
  Json data_ = Json::object();
  QVBoxLayout* lay_;
  QPointer<ScrollList> list_;
};
