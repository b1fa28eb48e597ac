/*
 * Builds the whole content of a payment page inside the page's existing vertical layout and
 * returns guarded pointers to the pieces that change later. The caller keeps the TxID edit and
 * passes in the callbacks for going back, choosing a method and editing the TxID; nothing is
 * remembered here between calls. A rebuild is simply another call with new texts and the same
 * edit, after which the newly returned pointers replace the earlier ones.
 */
#include "screens/purchase/payment_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/ui/layouts.h"
#include "core/ui/scroll_list.h"
#include "screens/purchase/purchase_widgets.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux_pay/lux_pay.h"

namespace purchase {

QString payeeNumber() { return QString::fromUtf8(BuildSettings::payeeNumber); }

PaymentParts buildPaymentPage(QWidget* page, const LuxColors& colors, const PaymentTexts& texts,
                              bool showsBkash, bool nagadEnabled, QLineEdit* txid,
                              std::function<void(const QString&)> onMethod, std::function<void()> onBack,
                              std::function<void()> onTxidEdited) {
  // The cast is unchecked, so the page must already have a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(page->layout());
  // Has to come before clearLayout: after an earlier build the edit sits deep inside the widgets
  // about to go and would be deleted with them, typed text included.
  txid->setParent(page);
  txid->hide();
  clearLayout(lay);
  PaymentParts parts;
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(topBar(colors, texts.pageTitle, std::move(onBack), safePaymentMark(colors)));

  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("paymentList"));
  parts.hero = new LuxPayHero(colors, texts.covers, texts.amount, texts.heroTitle, texts.heroSubtitle);

  QBoxLayout* tr = nullptr;
  auto* tiles = layoutBox(&tr, false, 8);
  parts.bkash = new LuxMethodTile(colors, kBkashLabel, texts.bkashNote, luxpay::kBkash, showsBkash, true,
                                  [onMethod]() { onMethod(kBkash); });
  parts.bkash->setObjectName(QStringLiteral("bkashTile"));
  // The tiles get showsBkash and its negation, so one of the two starts as the chosen method.
  parts.nagad = new LuxMethodTile(colors, kNagadLabel, kNagadNote, luxpay::kNagad, !showsBkash, nagadEnabled,
                                  [onMethod]() { onMethod(kNagad); });
  parts.nagad->setObjectName(QStringLiteral("nagadTile"));
  tr->addWidget(parts.bkash, 1);
  tr->addWidget(parts.nagad, 1);
  parts.methodStep = new LuxPayStep(colors, 1, kMethodStep, texts.methodHint, tiles, false);

  parts.number = new LuxPayNumber(colors, payeeNumber(), texts.amount, showsBkash ? kBkashLabel : kNagadLabel,
                                  showsBkash ? luxpay::kBkash : luxpay::kNagad);
  auto* sendStep = new LuxPayStep(colors, 2, texts.sendStep, QString(), parts.number, false);

  QBoxLayout* tb = nullptr;
  auto* txidBox = layoutBox(&tb, true, 10);
  // Undoes the hide() above; an explicitly hidden widget stays invisible even when its new parents
  // are shown.
  txid->show();
  auto* field = new LuxTxidField(colors, txid, [onTxidEdited](const QString&) {
    if (onTxidEdited) onTxidEdited();
  });
  tb->addWidget(field);
  parts.note = new LuxPayNote(colors, texts.note);
  tb->addWidget(parts.note);
  auto* txidStep = new LuxPayStep(colors, 3, kTxidStep, texts.txidHint, txidBox, true);

  const QList<QWidget*> entries = {parts.hero, parts.methodStep, sendStep, txidStep};
  for (int i = 0; i < entries.size(); ++i) {
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* hl = new QVBoxLayout(holder);
    // The gaps between entries come from these top margins, as the bottom one is 0: the hero gets
    // 4 above and 6 at the sides, the steps 14 and 18.
    hl->setContentsMargins(i == 0 ? 6 : 18, i == 0 ? 4 : 14, i == 0 ? 6 : 18, 0);
    hl->addWidget(new LuxRise(entries[i], i));
    list->addWidget(column(holder));
  }
  auto* end = new QWidget;
  end->setFixedHeight(24);
  list->addWidget(end);
  col->addWidget(list, 1);

  auto* barBox = new QWidget;
  barBox->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(barBox);
  bl->setContentsMargins(14, 6, 14, 14);
  // Starts with false and no callback; the page reaches the bar through parts.bar.
  parts.bar = new LuxPayBar(colors, texts.amount, kPayLabel, false, {});
  bl->addWidget(parts.bar);
  col->addWidget(column(barBox));
  lay->addWidget(new LuxAmbient(colors, body));
  return parts;
}

}  // namespace purchase
