#pragma once
// The marketing console's sending settings: the mail channel's state, then the service's settings
// in three fixed groups by key (a key the service does not define is left out), the sender badges,
// the guide card and one save for every loaded value. The service sends each setting's definition
// and value and checks what is saved; the tab keeps no bounds of its own. Loads when first shown;
// replies are applied in the order they come; a failed reload keeps the rows and their edits.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_widgets.h"

class PuButton;
class QVBoxLayout;
class ScrollList;

class _SettingsTab : public QWidget {
  Q_OBJECT
 public:
  struct Group {
    QString title;
    QString subtitle;
    QStringList keys;
  };
  // The three cards in screen order.
  static const QList<Group>& groups();

  explicit _SettingsTab(QWidget* parent = nullptr);

  QCoro::Task<> _load();
  QCoro::Task<> _save();
  // What a row reports: stored under its key (on/off as 1 or 0); the save button wakes.
  void setValue(const QString& key, const Json& value);

  // The sender badges' texts for a mail record: sender, host:port only with `config_found` exactly
  // true, the last hour's count.
  static QStringList badgeTexts(const Json& mail);

  const Json& definitions() const { return defs_; }
  const Json& mailHealth() const { return mail_; }
  const Json& values() const { return values_; }
  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  bool isDirty() const { return dirty_; }
  const std::optional<QString>& errorText() const { return error_; }
  PuButton* saveButton() const { return save_; }
  ScrollList* list() const { return list_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  void fillSave();
  QWidget* content();

  Json defs_ = Json::array();
  Json mail_ = Json::object();
  Json values_ = Json::object();
  bool loading_ = true;
  bool started_ = false;
  bool dirty_ = false;
  bool saving_ = false;
  std::optional<QString> error_;
  QVBoxLayout* lay_;
  QPointer<ScrollList> list_;
  QPointer<QWidget> saveHolder_;
  QPointer<PuButton> save_;
};
