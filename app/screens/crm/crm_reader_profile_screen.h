#pragma once
// One reader's CRM profile over a period: identity with engagement, badges and tags, the actions
// (mail, tags, the contact block, export), figures, rhythm, the contact panel, favourite
// categories, what to recommend, purchases, cart history, reading history and the timeline.
#include <QPointer>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/palette.h"

class ScrollOffsetStore;

namespace crm {
class _V2Loader;

// The favourite hour as the fact pill reads it ("প্রিয় সময়: রাত ১২টা"), or the unknown text.
QString crmFavouriteHour(const Json& hour);
// The last reading as the fact pill reads it.
QString crmDaysSince(const Json& daysSince);
// The engagement colour: green from 70, amber from 40, red below.
QColor crmEngagementColor(qint64 score, const crm_lux::Lux& lux);
// The mail link of a plain single address ("mailto:" with the encoded subject), or an empty URL for
// anything that could smuggle recipients or headers in, or a masked address.
QUrl crmMailLink(const QString& address);
// The plain-text summary the export shares.
QString crmReaderExport(const Json& reply);
}  // namespace crm

struct _CrmReaderProfileScreenState {
  int _reloadKey = 0;
  int _tlShown = 25;
  bool _showAllHistory = false;
};

class CrmReaderProfileScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("পাঠকের প্রোফাইল");
  static inline const QString kRefused = QStringLiteral("হয়নি");

  CrmReaderProfileScreen(qint64 userId, QString from, QString to, QWidget* parent = nullptr);
  qint64 userId() const { return userId_; }
  const QString& from() const { return from_; }
  const QString& to() const { return to_; }
  const _CrmReaderProfileScreenState& state() const { return s_; }
  crm::_V2Loader* loader() const { return loader_; }

  // Adds or removes one tag; a success loads the profile anew from the top.
  QCoro::Task<> _tag(QString tag, bool remove = false);
  // Asks for a tag and adds it.
  QCoro::Task<> _addTag();
  // The contact panel.
  QWidget* _commsPanel(const crm_lux::Lux& lux, const Json& messages, bool emailOptout, const Json& returns,
                       const QString& name, bool noContact);
  // The dialog of _addTag while it is open (tests type into it).
  QWidget* tagDialog() const { return tagDialog_; }

 private:
  void makeLoader();
  // The profile's cards from the top; a card without anything to show is left out.
  QList<QWidget*> sections(const crm_lux::Lux& lux, const Json& reply);
  QWidget* identity(const crm_lux::Lux& lux, const Json& reply);
  QWidget* nextActionCard(const crm_lux::Lux& lux, const Json& insights);  // null without a next action
  QWidget* figuresCard(const crm_lux::Lux& lux, const Json& reply, const Json& insights);
  QWidget* rhythmCard(const crm_lux::Lux& lux, const Json& insights);
  QWidget* favouritesCard(const crm_lux::Lux& lux, const Json& reply);
  QWidget* recommendationsCard(const crm_lux::Lux& lux, const Json& insights);  // null without any
  QWidget* purchasesCard(const crm_lux::Lux& lux, const Json& reply);
  QWidget* cartCard(const crm_lux::Lux& lux, const Json& reply);
  QWidget* historyCard(const crm_lux::Lux& lux, const Json& reply);
  QWidget* timelineCard(const crm_lux::Lux& lux, const Json& reply);
  // Opens a story's CRM page over this profile's period.
  std::function<void()> storyOpener(qint64 id, const QString& title);
  QWidget* _tlRow(const crm_lux::Lux& lux, const Json& entry, bool first, bool last);
  void exportSummary(const Json& reply);

  qint64 userId_;
  QString from_, to_;
  _CrmReaderProfileScreenState s_;
  crm::_V2Loader* loader_ = nullptr;
  ScrollOffsetStore* offsets_;
  QPointer<QWidget> tagDialog_;
  InFlight tagging_;  // tags whose adding or removal is out
};
