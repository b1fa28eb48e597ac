#pragma once
// The common frame of both payment pages: top bar, four rising entries (hero, the method step,
// the payee step, the TxID step with its note) over the kit's ambient background, and the pay bar.
#include <QPointer>
#include <QString>
#include <functional>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux_pay/lux_pay.h"

class QLineEdit;
class QWidget;

namespace purchase {

inline const QString kBkash = QStringLiteral("bkash");
inline const QString kNagad = QStringLiteral("nagad");
inline const QString kBkashLabel = QStringLiteral("বিকাশ");
inline const QString kNagadLabel = QStringLiteral("নগদ");
inline const QString kPayLabel = QStringLiteral("জমা দিন ও পড়া শুরু করুন");
inline const QString kNeedTxid = QStringLiteral("TxID দিন");
inline const QString kTxidStep = QStringLiteral("TxID (লেনদেন নম্বর) দিন");
inline const QString kMethodStep = QStringLiteral("পেমেন্ট মাধ্যম বেছে নিন");
inline const QString kNagadNote = QStringLiteral("৳৫০ বা বেশি হলে");

// The payee number of the build.
QString payeeNumber();

struct PaymentTexts {
  QString pageTitle;
  QList<Json> covers;
  qint64 amount = 0;
  QString heroTitle;
  QString heroSubtitle;
  QString methodHint;  // "" = none
  QString bkashNote;
  QString sendStep;
  QString txidHint;
  QString note;
};

struct PaymentParts {
  QPointer<LuxPayHero> hero;
  QPointer<LuxPayStep> methodStep;
  QPointer<LuxMethodTile> bkash, nagad;
  QPointer<LuxPayNumber> number;
  QPointer<LuxPayNote> note;
  QPointer<LuxPayBar> bar;
};

// What both payment pages change in place once built, and their accessors for it.
class PaymentView {
 public:
  LuxPayHero* hero() const { return parts_.hero; }
  LuxPayStep* methodStep() const { return parts_.methodStep; }
  LuxMethodTile* bkashTile() const { return parts_.bkash; }
  LuxMethodTile* nagadTile() const { return parts_.nagad; }
  LuxPayNumber* payNumber() const { return parts_.number; }
  LuxPayNote* payNote() const { return parts_.note; }
  LuxPayBar* payBar() const { return parts_.bar; }

 protected:
  PaymentParts parts_;
};

// Fills page (whose layout is emptied first) and answers the parts the page changes in place.
// The TxID edit belongs to the page and is taken out of the old build before it goes.
PaymentParts buildPaymentPage(QWidget* page, const LuxColors& colors, const PaymentTexts& texts,
                              bool showsBkash, bool nagadEnabled, QLineEdit* txid,
                              std::function<void(const QString&)> onMethod, std::function<void()> onBack,
                              std::function<void()> onTxidEdited);

}  // namespace purchase
