#pragma once
// The marketing console's campaign list: the one-off campaigns by status with their delivery
// figures and the actions each status allows. With a preset audience it opens the campaign editor
// for it once, after its first successful load; `onChanged` runs after the editor stored a campaign.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/scroll_list.h"

class ScrollList;

class CampaignsTab : public QWidget {
  Q_OBJECT
 public:
  CampaignsTab(QString presetAud, QString presetLabel, std::function<void()> onChanged,
               QWidget* parent = nullptr);
  const QString& presetAudience() const { return presetAud_; }
  const QString& presetLabel() const { return presetLabel_; }

  const Json& campaigns() const { return list_; }
  const QString& filter() const { return filter_; }
  void setFilter(const QString& key);
  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  qint64 runEmails() const { return runEmails_; }
  bool presetOpened() const { return presetOpened_; }
  // While held, the preset campaign's editor that a first load calls for waits; let go, it opens.
  // The console holds it until its automation page is pushed, so that the editor lies on top.
  void holdPreset(bool held);
  ScrollList* scrollList() const { return scroll_; }

  // queued and sending are "live"; every other status is its own group.
  static QString _group(const QString& status);
  // The text of the information note for a per-run figure.
  static QString noteText(qint64 runEmails);
  // The failed count's red.
  static QColor failedColour(bool dark);

  QCoro::Task<> _load();
  // A new campaign (an empty record) gets the presets; a stored one none.
  QCoro::Task<> _edit(Json record);
  QCoro::Task<> _cancel(Json record);
  QCoro::Task<> _delete(Json record);
  QCoro::Task<> _log(Json record);

 private:
  void rebuild();
  QWidget* content();
  QWidget* _row(const Json& c);
  void openPresetSoon();

  QString presetAud_, presetLabel_;
  std::function<void()> onChanged_;
  Json list_ = Json::array();
  QString filter_;
  bool loading_ = true;
  std::optional<QString> error_;
  qint64 runEmails_ = 40;
  bool presetOpened_ = false;
  bool presetHeld_ = false;
  bool presetDue_ = false;  // called for while held
  int loadSeq_ = 0;
  InFlight writes_;  // campaigns whose stop or delete is asked or out
  QPointer<ScrollList> scroll_;
};
