#pragma once
// The e-mail lists for marketing: readers, writers and staff (or the staff of one role), each
// saved as a text, Word, Excel or CSV file where the user chooses, or copied as one comma-separated
// text. One operation at a time on the whole page.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class QScrollArea;
class QVBoxLayout;

struct _EmailExportScreenState {
  bool loading = true;
  std::optional<QString> error;
  Json counts = Json::object();
  QString role;  // of the staff; empty for all staff
  QString busy;  // "group|format", "group|copy", or empty when idle
};

class EmailExportScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 860;
  static inline const QString kTitle = QStringLiteral("📧 ইমেইল ডাউনলোড");
  static inline const QString kEmpty = QStringLiteral("এই গ্রুপে এখনো কোনো ইমেইল নেই।");

  struct Group {
    QString key;
    QString title;
    QString desc;
    QString word;  // in the file name
  };
  static const QList<Group>& groups();
  // Role key and chip text; the first is all staff.
  static const QList<std::pair<QString, QString>>& staffRoles();

  EmailExportScreen();

  const _EmailExportScreenState& state() const { return s_; }
  void selectRole(const QString& role);

  QCoro::Task<> _loadCounts();
  // The count shown on a group's card; text that is not a whole number counts as 0.
  qint64 _count(const QString& group) const;
  // The rows of a group, or nothing after a refusal (told in a toast).
  QCoro::Task<std::optional<Json>> _fetch(QString group);
  QCoro::Task<> _download(QString group, QString format);
  QCoro::Task<> _copy(QString group);
  // "Vellumo_Emails_<word>_<yyyy-MM-dd>" by the device's calendar.
  QString _fileBase(const QString& group) const;
  // Said while the page stands on its navigator; the downloads say theirs through it.
  void toast(const QString& text);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  QWidget* body();
  QWidget* _groupCard(const Group& group);
  void setBusy(const QString& key);

  LuxColors colors_;
  _EmailExportScreenState s_;
  QVBoxLayout* bodyHost_ = nullptr;
  QWidget* refresh_ = nullptr;
  QPointer<QScrollArea> scroll_;
};
