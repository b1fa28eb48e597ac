/*
 * Lists audiobook sales by status, with totals above and buttons that confirm or revoke a sale.
 * The members hold the state and build() draws the whole panel from them; _load() calls it twice,
 * first for the spinner and then for the reply. A button leads to _set(), which sends the change,
 * waits for a full reload and then calls onChanged_. A guard drops outdated replies, and a ticket
 * stops a second change to a sale still in progress.
 */
#include "audio_sales_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "services/audiobook_api.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_text_button.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {

// One spelling serves the first chip, the request, the label and the choice of empty view.
const QString kPendingKey = QStringLiteral("pending_review");

// A rounded pill of text in a colour on that colour at 14 %, border at 45 %.
class SalePill : public QWidget {
 public:
  SalePill(const QString& text, const QColor& colour) : text_(text), colour_(colour) {
    setObjectName(QStringLiteral("salePill"));
    setAccessibleName(text);
    // Has to be the font that paintEvent() sets, or the text no longer fits. It gets 9 pixels at
    // each side and 3 above and below, rounded up: a text 40.2 wide gives 58.2 and so 59.
    const QFontMetricsF fm(luxTextFont(10.5, 700));
    setFixedSize(int(std::ceil(fm.horizontalAdvance(text) + 18)), int(std::ceil(fm.height() + 6)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the one-pixel border falls on whole pixels and is not cut
    // at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(colour_, 45), 1));
    p.setBrush(withAlphaPct(colour_, 14));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(luxTextFont(10.5, 700));
    p.setPen(colour_);
    p.drawText(box, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor colour_;
};

}  // namespace

AudioSalesPanel::AudioSalesPanel(const LuxColors& colors, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), c_(colors), onChanged_(std::move(onChanged)), body_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("audioSalesPanel"));
  setAttribute(Qt::WA_TranslucentBackground);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(10);
  build();
}

// Moves the load count on, so a load still waiting no longer holds the latest one.
AudioSalesPanel::~AudioSalesPanel() { ++loadSeq_; }

void AudioSalesPanel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  // Set before the load, so only the first show fetches.
  started_ = true;
  _load();
}

qint64 AudioSalesPanel::wholeOf(const Json& v) {
  // A JSON number with a whole value counts as that number; 1500.0 is 1500, not 0.
  if (v.is_number_integer()) return v.is_number_unsigned() ? asInt(v) : v.get<qint64>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Fractions, infinities, NaN and sizes from 9e15 up give 0, so 1500.5 is 0. The limit lies
    // just under 2 to the power of 53, up to which a double holds each whole number exactly, and
    // keeps the cast within qint64.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9e15) return qint64(d);
    return 0;
  }
  return wholeNumberOf(v);
}

QString AudioSalesPanel::statusLabel(const QString& status) {
  if (status == kPendingKey) return QStringLiteral("যাচাই বাকি");
  if (status == QLatin1String("verified")) return QStringLiteral("নিশ্চিত");
  if (status == QLatin1String("revoked")) return QStringLiteral("বাতিল");
  if (status == QLatin1String("all")) return QStringLiteral("সব");
  // An unknown status gives no label; saleCard() then shows the status as it came.
  return {};
}

void AudioSalesPanel::toast(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

void AudioSalesPanel::pick(const QString& status) {
  // Picking the selected status again is allowed and fetches afresh.
  status_ = status;
  _load();
}

QCoro::Task<> AudioSalesPanel::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // Shows the new chip as selected and the spinner in place of the cards, under the totals of the
  // last reply.
  build();
  Json params = Json::object();
  // The key for all statuses belongs to the chips and is not sent as a status.
  params["status"] = json::of(status_ == QLatin1String("all") ? QString() : status_);
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("sales"), std::move(params));
  // A newer load owns loading_ and the list from its start, so an older one leaves both alone.
  if (!guard) co_return;
  loading_ = false;
  // Taken before success is checked, so cards of the former status do not remain under the new
  // chip when a load fails.
  sales_ = objectsOf(r["sales"]);
  totalCount_ = wholeOf(r["total_count"]);
  totalTaka_ = wholeOf(r["total_taka"]);
  build();
  if (!r.success()) {
    const QString m = r.message();
    toast(m.isEmpty() ? kLoadFailed : m);
  }
}

// The status is taken by value because the coroutine runs on after the click handler has returned;
// a reference to the handler's temporary would be dead after the first wait.
QCoro::Task<> AudioSalesPanel::_set(qint64 purchaseId, QString status) {
  // One change per sale until the reload shows it: the buttons stay until then.
  const InFlight::Ticket ticket = setting_.take(purchaseId);
  // A second tap on the same sale gets no ticket and sends nothing. The ticket lives as long as
  // this coroutine, so it covers the reload below too; other sales have their own.
  if (!ticket) co_return;
  const PageGuard guard(this);
  Json params = Json::object();
  params["purchase_id"] = purchaseId;
  params["status"] = json::of(status);
  const ApiReply r = co_await AudiobookApi::admin(QStringLiteral("sale_set"), std::move(params));
  if (!guard.alive()) co_return;
  if (r.success()) {
    toast(status == QLatin1String("verified") ? QStringLiteral("নিশ্চিত করা হয়েছে")
                                              : QStringLiteral("বাতিল — অ্যাক্সেস বন্ধ"));
  } else {
    const QString m = r.message();
    toast(m.isEmpty() ? kSetFailed : m);
  }
  // Runs after a failure as well, so the cards show what the server holds. The sale is not altered
  // locally: a confirmed one leaves the pending list only through this reply.
  co_await _load();
  if (!guard.alive()) co_return;
  // Comes after the reload and also after a failed change, so the owner cannot take the call as
  // proof of success.
  if (onChanged_) onChanged_();
}

QWidget* AudioSalesPanel::_pill(const QString& label, const QColor& colour) {
  return new SalePill(label, colour);
}

// Redraws everything from the members and ends early while loading or without sales. Head and
// chips are added before both exits, so another status can be picked during a load.
void AudioSalesPanel::build() {
  clearLayout(body_);
  // Totals.
  QBoxLayout* hl = nullptr;
  auto* head = layoutBox(&hl, true, 6);
  auto* title = new QHBoxLayout;
  title->setSpacing(8);
  title->addWidget(new Icon(QStringLiteral("headphones"), 22, c_.accentText()));
  title->addWidget(namedLabel(audioLabel(QStringLiteral("অডিও বুকের টাকা — আলাদা খাতা"),
                                         luxSerif(c_.text(), 16).font(), c_.text(), true),
                              "ledgerTitle"),
                   1);
  hl->addLayout(title);
  hl->addWidget(colourLabel(QStringLiteral("এই টাকা পুরোটা কোম্পানির; কোনো লেখকের ভাগ নেই।"), luxTextFont(12),
                            c_.textMuted(), true));
  auto* totals = new QHBoxLayout;
  auto column = [this](const QString& caption, const QString& value, const QColor& colour, const char* name) {
    auto* v = new QVBoxLayout;
    v->setSpacing(0);
    v->addWidget(colourLabel(caption, luxTextFont(11.5), c_.textMuted()));
    v->addWidget(namedLabel(colourLabel(value, luxTextFont(20, 800), colour), name));
    return v;
  };
  totals->addLayout(
      column(QStringLiteral("মোট বিক্রি"), luxBn(totalCount_) + QStringLiteral("টি"), c_.text(), "totalCount"),
      1);
  totals->addLayout(
      column(QStringLiteral("মোট টাকা"), QStringLiteral("৳") + luxBn(totalTaka_), c_.green(), "totalTaka"),
      1);
  hl->addLayout(totals);
  LuxGlassOptions o;
  o.padding = QMargins(16, 14, 16, 14);
  auto* headCard = new LuxGlass(c_, head, o);
  headCard->setObjectName(QStringLiteral("ledgerHead"));
  body_->addWidget(headCard);

  // Status chips.
  auto* chipsBox = new QWidget;
  chipsBox->setObjectName(QStringLiteral("statusChips"));
  auto* chips = new FlowLayout(chipsBox, 8, 8, Qt::AlignLeft | Qt::AlignVCenter);
  for (const QString& s :
       {kPendingKey, QStringLiteral("verified"), QStringLiteral("revoked"), QStringLiteral("all")}) {
    auto* chip = new LuxChip(c_, statusLabel(s), s == status_, [this, s]() { pick(s); });
    chip->setObjectName(QStringLiteral("statusChip"));
    // The chips share one object name; this property tells them apart.
    chip->setProperty("status", s);
    chips->addWidget(chip);
  }
  body_->addWidget(chipsBox);

  // Tested before the empty list, or a load with no sales held would read as no result.
  if (loading_) {
    auto* arc = new BusyArc(c_.accent(), 3, 30);
    arc->setObjectName(QStringLiteral("ledgerSpinner"));
    body_->addWidget(arc, 0, Qt::AlignHCenter);
    return;
  }
  if (sales_.isEmpty()) {
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(box);
    // An empty pending list means the work is done and gets the cheerful text; under another
    // status it is just a search without a result.
    const bool pending = status_ == kPendingKey;
    QLabel* e = namedLabel(
        colourLabel(pending ? QStringLiteral("🎉") : QStringLiteral("🔍"), luxTextFont(30), c_.text()),
        "emptyEmoji");
    e->setAlignment(Qt::AlignCenter);
    l->addWidget(e);
    QLabel* t = namedLabel(
        colourLabel(pending ? QStringLiteral("যাচাই বাকি কিছু নেই") : QStringLiteral("কিছু পাওয়া যায়নি"),
                    luxSerif(c_.textSoft(), 15).font(), c_.textSoft()),
        "emptyText");
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    LuxGlassOptions eo;
    eo.padding = QMargins(20, 24, 20, 24);
    auto* card = new LuxGlass(c_, box, eo);
    card->setObjectName(QStringLiteral("ledgerEmpty"));
    body_->addWidget(card);
    return;
  }
  for (const Json& s : sales_) body_->addWidget(saleCard(s));
}

QWidget* AudioSalesPanel::saleCard(const Json& sale) {
  const qint64 id = wholeOf(json::at(sale, "id"));
  const QString status = asText(json::at(sale, "status"));
  QBoxLayout* col = nullptr;
  auto* in = layoutBox(&col, true, 4);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  top->addWidget(new Icon(QStringLiteral("headphones"), 18, c_.accentText()));
  top->addWidget(
      namedLabel(audioLabel(asText(json::at(sale, "story_title")), luxTextFont(14, 800), c_.text(), true),
                 "saleTitle"),
      1);
  const Json& price = json::at(sale, "price");
  // A null price is shown as 0. Others are shown as text and not put through wholeOf(), which
  // would turn a fraction into 0.
  top->addWidget(namedLabel(
      colourLabel(QStringLiteral("৳") + luxBn(price.is_null() ? QStringLiteral("0") : textForm(price)),
                  luxTextFont(14, 800), c_.green()),
      "salePrice"));
  col->addLayout(top);
  // Only nagad is told apart; any other value gets the second name.
  const QString method = asText(json::at(sale, "method")) == QLatin1String("nagad") ? QStringLiteral("নগদ")
                                                                                    : QStringLiteral("বিকাশ");
  col->addWidget(namedLabel(audioLabel(asText(json::at(sale, "buyer")) + QStringLiteral(" · ") + method +
                                           QStringLiteral(" · TxID: ") + asText(json::at(sale, "txid")),
                                       luxTextFont(12), c_.textSoft(), true),
                            "saleLine"));
  col->addWidget(namedLabel(
      colourLabel(luxBn(asText(json::at(sale, "created_at"))), luxTextFont(11), c_.textMuted()), "saleTime"));
  auto* bottom = new QHBoxLayout;
  // A status that is neither verified nor revoked takes the third colour, so an unknown one is
  // coloured like a pending sale.
  QColor colour;
  if (status == QLatin1String("verified"))
    colour = argb(c_.isDark ? 0xFF34D399 : 0xFF12A26B);
  else if (status == QLatin1String("revoked"))
    colour = argb(c_.isDark ? 0xFFFF6B9A : 0xFFF0457E);
  else
    colour = argb(c_.isDark ? 0xFFFFC75F : 0xFFE59A0B);
  const QString label = statusLabel(status);
  bottom->addWidget(_pill(label.isEmpty() ? status : label, colour));
  bottom->addStretch(1);
  // Only real changes are offered: a verified sale can be revoked, a revoked one confirmed, and a
  // pending one has both buttons.
  if (status != QLatin1String("revoked")) {
    QPushButton* b = luxTextButton(QStringLiteral("বাতিল"), luxTextFont(13, 600),
                                   argb(c_.isDark ? 0xFFFF6B9A : 0xFFF0457E), QStringLiteral("saleRevoke"));
    // The handler copies id because sale refers into sales_, which the next load replaces.
    connect(b, &QPushButton::clicked, this, [this, id]() { _set(id, QStringLiteral("revoked")); });
    bottom->addWidget(b);
  }
  if (status != QLatin1String("verified")) {
    QPushButton* b = luxTextButton(QStringLiteral("নিশ্চিত"), luxTextFont(13, 800),
                                   argb(c_.isDark ? 0xFF34D399 : 0xFF12A26B), QStringLiteral("saleConfirm"));
    connect(b, &QPushButton::clicked, this, [this, id]() { _set(id, QStringLiteral("verified")); });
    bottom->addWidget(b);
  }
  col->addLayout(bottom);
  LuxGlassOptions o;
  o.padding = QMargins(14, 12, 14, 10);
  auto* card = new LuxGlass(c_, in, o);
  card->setObjectName(QStringLiteral("saleCard"));
  // Ties the card to its sale, since the cards share one object name.
  card->setProperty("saleId", id);
  return card;
}
