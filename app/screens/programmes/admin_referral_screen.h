#pragma once
// The staff page of the writer referral programme: the rate per referral and the rules writers
// see, the programme's totals, and the writers with credits, searched by name or e-mail. A row
// opens that writer's credits; the floating button records new ones.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class ScrollList;

class AdminReferralScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 900;
  static constexpr int kRulesMax = 5000;
  static inline const QString kTitle = QStringLiteral("🤝 লেখক রেফারেল");
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি।");
  static inline const QString kSaveFailed = QStringLiteral("সংরক্ষণ করা যায়নি।");

  AdminReferralScreen();

  // The referrer list, then the rules, one after the other; only the newest load is applied.
  QCoro::Task<> _load();
  // The rate and rules dialogs; each sends once after its dialog closes with "সংরক্ষণ".
  QCoro::Task<> _editDefault();
  QCoro::Task<> _editRules();
  QCoro::Task<> _add();
  // Opens a referrer's page; its closing always reloads.
  QCoro::Task<> _open(Json referrer);

  bool isLoading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  double rate() const { return rate_; }
  const QString& rules() const { return rules_; }
  qint64 totalCount() const { return totalCount_; }
  double totalAmount() const { return totalAmount_; }
  const QList<Json>& referrers() const { return referrers_; }
  QLineEdit* searchField() const { return search_; }
  QWidget* addButton() const { return addButton_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildUi();
  void refreshCards();
  void refreshResults();
  QWidget* rateCard();
  QWidget* rulesCard();
  QWidget* _stat(const QString& label, const QString& value, const QColor& colour, const char* name);
  QWidget* referrerRow(const Json& r);
  void _snack(const QString& text);
  void placeAddButton();

  bool loading_ = true;
  InFlight settings_;  // the default rate and the rules: asked or out
  std::optional<QString> error_;
  QList<Json> referrers_;
  double rate_ = 0;
  QString rules_;
  qint64 totalCount_ = 0;
  double totalAmount_ = 0;

  ScrollList* list_ = nullptr;
  QVBoxLayout* cards_ = nullptr;
  QVBoxLayout* results_ = nullptr;
  QPointer<QLineEdit> search_;
  QWidget* clear_ = nullptr;
  QWidget* addButton_ = nullptr;
  QPointer<QWidget> column_;  // holds the list; it ends above the floating button where they meet
};
