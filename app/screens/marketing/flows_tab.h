#pragma once
// The marketing console's automation list: the flows the service runs, by group, filtered by
// on/off, each switched in place (at once, undone when the service refuses) or opened.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"

class ScrollList;

class FlowsTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kNote = QStringLiteral(
      "আগের \"সাপ্তাহিক ক্যাম্পেইন পরিকল্পনা\"-র প্লেবুকগুলো এখন নিজে থেকে চলে (সাবস্ক্রিপশন বন্ধ বলে ট্রায়াল/রিনিউয়াল "
      "বাদ), "
      "সাথে নতুন ৭টা। প্রতিটা কার্ডে লেখা থাকে কোন প্লেবুক থেকে এসেছে। কার্ডে চাপলে ধাপ, লেখা ও ফল।");

  explicit FlowsTab(QWidget* parent = nullptr);

  const Json& groups() const { return groups_; }
  const Json& flows() const { return flows_; }
  const QString& filter() const { return filter_; }
  void setFilter(const QString& key);
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  ScrollList* list() const { return list_; }
  // Flows whose `enabled` is exactly true.
  int onCount() const;

  // "একটা ইমেইল" below 2, else "৫ ইমেইলের ধারা".
  static QString emailsText(const Json& emails);

  QCoro::Task<> _load();
  QCoro::Task<> _toggle(QString kind, QString label, bool on);
  QCoro::Task<> _open(QString kind);

 private:
  void rebuild();
  QWidget* content();
  QWidget* _card(const Json& flow, const QString& groupKey);
  void _setOn(const QString& kind, bool on);

  Json groups_ = Json::array();
  Json flows_ = Json::array();
  QString filter_ = QStringLiteral("all");
  bool loading_ = true;
  std::optional<QString> error_;
  QPointer<ScrollList> list_;
};
