#pragma once
// The manual sends with their delivery and opens, the older system's sends folded away, and the way
// to the log of automatic notifications. A failed reload keeps the lists on screen.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QVBoxLayout;

class _NotifyHistoryTab : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kNothing = QStringLiteral("এখনো কিছু পাঠানো হয়নি");
  explicit _NotifyHistoryTab(QWidget* parent = nullptr);

  QCoro::Task<> reload();
  // The card of one campaign (an entry that is not an object: of an empty one).
  QWidget* _camp(const Json& campaign);

  struct StatusLook {
    QString text;
    QColor color;
  };
  static StatusLook statusLook(const QString& status);
  // "খুলেছেন" of a campaign: "০" below 1, else the count and, with a send, " (NN%)".
  static QString opensText(const Json& campaign);
  void setUnfolded(bool unfolded);

  bool isLoading() const { return loading_; }
  bool hasLoaded() const { return started_; }
  bool isUnfolded() const { return unfolded_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<Json>& campaigns() const { return campaigns_; }
  const QList<Json>& old() const { return old_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* content();

  bool loading_ = true;
  bool started_ = false;
  bool unfolded_ = false;
  std::optional<QString> error_;
  QList<Json> campaigns_;
  QList<Json> old_;
  QVBoxLayout* lay_;
  QPointer<QWidget> body_;
  int loadSeq_ = 0;
};
