#pragma once
// What readers do right now, from the "live" action: the console's live tab (readers active now,
// today's figures, events, the stories read most and the feed, refreshed every 45 s while it
// lives) and the one-line strip at the top of the summary (every 60 s, no period).
#include <QColor>
#include <QString>
#include <functional>

#include "core/json.h"
#include "screens/crm/crm_v2_widgets.h"

namespace crm {

inline constexpr qint64 kLiveTabEveryMs = 45'000;
inline constexpr qint64 kLiveStripEveryMs = 60'000;

// Icon, colour and verb of a feed event; unknown events are a muted dot without a verb.
struct CrmLiveVerb {
  QString icon;
  QColor color;
  QString verb;
};
CrmLiveVerb crmLiveVerb(const QString& event, const crm_lux::Lux& lux);
// "এই মুহূর্তে শান্ত" below one active reader, else "এই মুহূর্তে N জন ভেলুমানে".
QString crmLiveHeading(qint64 active15);
// The time of a feed entry: the elapsed time when it reads, else the date.
QString crmFeedWhen(const Json& at);
// The feed row's text as it is drawn: name, verb, and the quoted title when there is one.
QString crmFeedText(const Json& entry);

class CrmLiveTab : public QWidget {
  Q_OBJECT
 public:
  CrmLiveTab(QString from, QString to, QWidget* parent = nullptr);
  void setPeriod(QString from, QString to);
  _V2Loader* loader() const { return loader_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }

 private:
  QWidget* content(const crm_lux::Lux& lux, const Json& reply, _V2Loader::Reload reload);
  QWidget* _liveRow(const crm_lux::Lux& lux, const Json& entry, int index);

  QString from_;
  QString to_;
  _V2Loader* loader_;
};

class CrmLiveStrip : public QWidget {
  Q_OBJECT
 public:
  explicit CrmLiveStrip(std::function<void()> onTap, QWidget* parent = nullptr);
  _V2Loader* loader() const { return loader_; }

 private:
  QWidget* content(const crm_lux::Lux& lux, const Json& reply);

  std::function<void()> onTap_;
  _V2Loader* loader_;
};

}  // namespace crm
