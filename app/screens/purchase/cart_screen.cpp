/*
 * Shows the cart's books with a summary and a pay bar, or an invitation to find books when it is
 * empty. build() makes the whole page anew from CartService, and a listener calls it when the
 * items change, so a card only asks the service to remove its book and leaves the redrawing to
 * that listener. _sync() checks the cart against purchases and prices, on opening and on a pull of
 * the list. _checkout() goes through login and the payment page. Both the loading line and the pay
 * bar follow loading_, which syncLoading() applies after each change and each rebuild.
 */
#include "core/ui/page_routes.h"
#include "screens/purchase/cart_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/purchase/cart_checkout_screen.h"
#include "screens/purchase/purchase_widgets.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_pill_label.h"
#include "widgets/lux_pay/lux_pay.h"
#include "core/ui/toast.h"

namespace {

// Text filled with the accent gradient.
class CartGradientText : public QWidget {
 public:
  // The size is fixed here from the text and font, and there is no setter, so another text needs a
  // new widget.
  CartGradientText(const QString& text, const QFont& font, const LuxColors& colors)
      : text_(text), font_(font), colors_(colors) {
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF fm(font);
    // Rounded up so that a fraction of a pixel does not cut the last glyph: an advance of 57.3
    // gives 58 + 4 = 62 pixels.
    setFixedSize(int(std::ceil(fm.horizontalAdvance(text))) + 4, int(std::ceil(fm.height())));
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the widget's own box, so a short price runs through the same colours as a
    // long one.
    drawGradientText(p, rect(), Qt::AlignLeft | Qt::AlignVCenter, text_, font_, colors_.grad(rect()));
  }

 private:
  QString text_;
  QFont font_;
  LuxColors colors_;
};

}  // namespace

CartScreen::CartScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("CartScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Loaded before the first build() reads the items, and before the listener is set, so a change
  // made by the load itself does not build the page twice.
  CartService::load();
  build();
  CartService::items.listen(this, [this](const QList<CartItem>&) { build(); });
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    build();
  });
  // Once the page is in its navigator: a sync with nothing to wait for ends at once.
  QMetaObject::invokeMethod(
      this, [this]() { _sync(); }, Qt::QueuedConnection);
}

CartScreen::~CartScreen() { ++loadSeq_; }

// Searches by the object name that _itemCard() gives a card; null when the page has no card for
// that book.
QWidget* CartScreen::itemCard(qint64 id) const {
  return findChild<QWidget*>(QStringLiteral("cart_") + QString::number(id));
}

QWidget* CartScreen::loadingLine() const { return line_; }

// Either wait can change the items and so rebuild the page through the listener. That does no harm
// to the loading state, because loading_ is a member and build() applies it to the new line and
// bar.
QCoro::Task<> CartScreen::_sync() {
  const PageGuard guard(this);
  loading_ = true;
  syncLoading();
  // Purchases come first, so books dropped as bought are gone before the prices are refreshed.
  co_await CartService::syncWithPurchases();
  const int changed = co_await CartService::refreshPrices();
  // One check is enough for both waits, as nothing between them touches the page.
  if (!guard.open()) co_return;
  loading_ = false;
  syncLoading();
  // Reported only after the sync, so the count and total are the corrected ones; a pull of the
  // list reports again.
  CrmTracker::cartView(CartService::count(), CartService::total());
  // Books dropped by the purchase sync are not counted here.
  if (changed > 0)
    pages::_toast(
        this, luxBn(qint64(changed)) + QStringLiteral("টি বইয়ের দাম/অবস্থা বদলেছে — কার্ট হালনাগাদ করা হয়েছে"),
        {.whileOpen = false});
}

// Each wait can outlast the page, so the guard is asked after the login and again after the
// payment page, before this page is used further.
QCoro::Task<> CartScreen::_checkout() {
  const PageGuard guard(this);
  LoginGateTexts texts;
  texts.reason = kLoginReason;
  const bool in = co_await LoginGate::require(this, texts);
  if (!in || !guard.open()) co_return;
  QPointer<Navigator> nav = Navigator::of(this);
  if (!nav) co_return;
  // The checkout page gives true only for an accepted order. Leaving it without a result yields an
  // empty value, which toBool() turns into false, so no success is shown.
  const QVariant result = co_await nav->push(new CartCheckoutScreen);
  if (!result.toBool() || !guard.open()) co_return;
  co_await luxPaySuccess(this);
}

// The pay bar has no action while the cart is being synced, so a checkout cannot start from prices
// still being refreshed. An empty cart has no bar, hence the test.
void CartScreen::syncLoading() {
  if (line_) line_->setVisible(loading_);
  if (bar_) {
    if (loading_)
      bar_->setOnPay({});
    else
      bar_->setOnPay([this]() { _checkout(); });
  }
}

void CartScreen::build() {
  clearLayout(layout());
  // These members refer to the widgets just cleared, so they are reset before anything else. bar_
  // must stay null for an empty cart, since no new bar is made then and syncLoading() would
  // otherwise use the old one.
  shown_.clear();
  list_ = nullptr;
  empty_ = nullptr;
  bar_ = nullptr;
  // One snapshot serves the pill, the choice between list and empty page, and the cards, so these
  // agree with each other.
  const QList<CartItem> items = CartService::items.value();

  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  countPill_ = items.isEmpty() ? QString() : luxBn(qint64(items.size())) + QStringLiteral("টি বই");
  QWidget* pill = nullptr;
  if (!items.isEmpty()) {
    // The pill of the top bar, filled with the accent gradient.
    const LuxColors colors = colors_;
    // The fill holds its own copy of the colours, so painting the pill does not reach back into
    // the page.
    pill = new LuxPillLabel(countPill_,
                            {.font = luxTextFont(12, 700),
                             .padding = QMargins(10, 4, 10, 4),
                             .fill = [colors](const QRectF& box) { return QBrush(colors.grad(box)); }});
    pill->setObjectName(QStringLiteral("countPill"));
  }
  col->addWidget(purchase::topBar(
      colors_, QStringLiteral("আমার কার্ট"),
      [this]() {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
      },
      pill));
  line_ = new PurchaseLoadingLine(colors_.accent());
  line_->setObjectName(QStringLiteral("loadingLine"));
  col->addWidget(line_);

  auto* list = new ScrollList;
  list->setObjectName(QStringLiteral("cartList"));
  list->setIndicatorColour(colors_.accent());
  // A pull runs the same sync as opening the page, and its task is handed to the list.
  list->setOnRefresh([this]() { return _sync(); });
  list_ = list;
  if (items.isEmpty()) {
    empty_ = _empty();
    list->addWidget(purchase::column(empty_), true);
  } else {
    for (int i = 0; i < items.size(); ++i) {
      auto* holder = new QWidget;
      holder->setAttribute(Qt::WA_TranslucentBackground);
      auto* hl = new QVBoxLayout(holder);
      // The first card has 8 pixels above it; between two cards the margins add up to 5 + 5 = 10.
      hl->setContentsMargins(16, i == 0 ? 8 : 5, 16, 5);
      hl->addWidget(new LuxRise(_itemCard(items[i], i), i));
      list->addWidget(purchase::column(holder));
    }
    QBoxLayout* hr = nullptr;
    auto* hint = layoutBox(&hr, false, 6, QMargins(20, 6, 20, 4));
    // With the matching stretch at the end of the row, this keeps the icon and the words centred.
    hr->addStretch(1);
    hr->addWidget(new Icon(QStringLiteral("swipe_left"), 16, colors_.textMuted()));
    hr->addWidget(
        colourLabel(QStringLiteral("সরাতে বাঁ দিকে টানুন বা ✕ চাপুন"), luxTextFont(12), colors_.textMuted()));
    hr->addStretch(1);
    list->addWidget(purchase::column(hint));
    auto* sum = new QWidget;
    sum->setAttribute(Qt::WA_TranslucentBackground);
    auto* sl = new QVBoxLayout(sum);
    sl->setContentsMargins(16, 8, 16, 20);
    sl->addWidget(_summaryCard());
    list->addWidget(purchase::column(sum));
  }
  col->addWidget(list, 1);

  // The bar goes below the list and not into it, so it stays in view while the cards scroll.
  if (!items.isEmpty()) {
    auto* barBox = new QWidget;
    barBox->setAttribute(Qt::WA_TranslucentBackground);
    auto* bl = new QVBoxLayout(barBox);
    bl->setContentsMargins(14, 6, 14, 14);
    // Made without an action; the syncLoading() at the end of build() gives it one unless a sync
    // is running.
    bar_ = new LuxPayBar(colors_, CartService::total(), QStringLiteral("একসাথে কিনুন"), false, {});
    bar_->setObjectName(QStringLiteral("checkoutBar"));
    bl->addWidget(bar_);
    col->addWidget(purchase::column(barBox));
  }
  layout()->addWidget(new LuxAmbient(colors_, body));
  // The line and the bar are new and know nothing of a sync under way, so loading_ is applied to
  // them here.
  syncLoading();
}

// Builds one book's card from the inside out: cover, texts and close button in a row, the row in a
// glass panel that opens the book when tapped, and the panel in a swipe holder that removes it.
QWidget* CartScreen::_itemCard(const Json& item, int index) {
  Q_UNUSED(index);
  const qint64 id = wholeNumberOf(json::at(item, "id"));
  // Records the ids in the order the cards are built; build() empties the list beforehand, so it
  // matches the page.
  shown_ << id;
  QBoxLayout* row = nullptr;
  auto* content = layoutBox(&row, false, 12);
  LuxCoverOptions co;
  co.width = 58;
  co.height = 84;
  co.radius = 9;
  co.cacheWidth = 160;
  auto* cover = new LuxCover(item, co);
  cover->setFixedSize(58, 84);
  row->addWidget(cover);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* title = colourLabel(asText(json::at(item, "story_title")), luxSerif(colors_.text(), 15.5).font(),
                            colors_.text(), true);
  title->setObjectName(QStringLiteral("itemTitle"));
  // Room for two lines and 2 pixels more: a line spacing of 20.5 gives 20.5 * 2 + 2 = 43.
  title->setMaximumHeight(int(QFontMetricsF(title->font()).lineSpacing() * 2 + 2));
  texts->addWidget(title);
  auto* author = colourLabel(asText(json::at(item, "author_name")), luxTextFont(12.5), colors_.textMuted());
  // The name's own width is ignored, so a long one takes the room the row leaves and does not
  // widen the card.
  author->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(author);
  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(8);
  chipRow->addWidget(new LuxTag(QStringLiteral("ই-বুক · সঙ্গে সঙ্গে"), withAlphaPct(colors_.teal(), 14),
                                colors_.teal(), QStringLiteral("bolt")));
  chipRow->addStretch(1);
  auto* price = new CartGradientText(QStringLiteral("৳") + luxBn(wholeNumberOf(json::at(item, "book_price"))),
                                     luxSerif(colors_.text(), 18, {.weight = 800}).font(), colors_);
  price->setObjectName(QStringLiteral("itemPrice"));
  chipRow->addWidget(price);
  texts->addLayout(chipRow);
  row->addLayout(texts, 1);
  LuxIconButtonOptions xo;
  xo.tooltip = QStringLiteral("সরিয়ে দিন");
  xo.size = 34;
  // The action keeps only the id, not the card or the item: removing the book changes the items,
  // which rebuilds the page, this button included.
  auto* close = new LuxIconButton(
      colors_, QStringLiteral("close"), [id]() { CartService::remove(Json(id)); }, xo);
  close->setObjectName(QStringLiteral("removeButton"));
  row->addWidget(close, 0, Qt::AlignTop);

  LuxGlassOptions go;
  go.padding = QMargins(12, 12, 12, 12);
  go.radius = 20;
  go.onTap = [this, id]() { PageRoutes::open(this, PageRoute::storyDetail, QVariant::fromValue(id)); };
  auto* glass = new LuxGlass(colors_, content, go);
  // Swiping does the same removal as the close button, so both end in the same rebuild.
  auto* swipe = new SwipeToRemove(glass, [id]() { CartService::remove(Json(id)); });
  // Identified by its id, so a removed card leaves the list at once.
  swipe->setObjectName(QStringLiteral("cart_") + QString::number(id));
  return swipe;
}

// The count and total are read from CartService once, as the card is made. It does not update
// itself and relies on build() to replace it when the cart changes.
QWidget* CartScreen::_summaryCard() {
  QBoxLayout* col = nullptr;
  auto* content = layoutBox(&col, true, 10);
  const QList<std::tuple<QString, QString, QString>> rows = {
      {QStringLiteral("menu_book"), QStringLiteral("বইয়ের সংখ্যা"),
       luxBn(CartService::count()) + QStringLiteral("টি")},
      {QStringLiteral("bolt"), QStringLiteral("ডেলিভারি"), QStringLiteral("সাথে সাথে (ই-বুক)")},
      {QStringLiteral("payments"), QStringLiteral("পেমেন্ট"), QStringLiteral("এক পেমেন্ট · একটাই TxID")}};
  for (const auto& [icon, label, value] : rows) {
    auto* r = new QHBoxLayout;
    r->setSpacing(10);
    r->addWidget(new Icon(icon, 18, colors_.accentText()));
    // The label takes the spare width, which pushes the value to the right edge.
    r->addWidget(colourLabel(label, luxTextFont(13), colors_.textSoft()), 1);
    auto* v = colourLabel(value, luxTextFont(13, 700), colors_.text());
    v->setObjectName(QStringLiteral("summaryValue"));
    r->addWidget(v);
    col->addLayout(r);
  }
  auto* hair = new QWidget;
  hair->setFixedHeight(1);
  // A plain widget does not paint its own background unless told to; with this and the Window
  // colour below, it becomes a one-pixel line.
  hair->setAutoFillBackground(true);
  QPalette hp = hair->palette();
  hp.setColor(QPalette::Window, colors_.border());
  hair->setPalette(hp);
  col->addWidget(hair);
  auto* tr = new QHBoxLayout;
  tr->addWidget(colourLabel(QStringLiteral("মোট"), luxTextFont(15, 700), colors_.text()), 1);
  auto* total = new CartGradientText(QStringLiteral("৳") + luxBn(CartService::total()),
                                     luxSerif(colors_.text(), 26, {.weight = 800}).font(), colors_);
  total->setObjectName(QStringLiteral("summaryTotal"));
  tr->addWidget(total);
  col->addLayout(tr);
  LuxGlassOptions go;
  go.padding = QMargins(16, 16, 16, 16);
  go.radius = 20;
  return new LuxGlass(colors_, content, go);
}

// Shown in the list's place for cards when the cart has no items; the summary and the pay bar are
// left out then.
QWidget* CartScreen::_empty() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("cartEmpty"));
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(32, 48, 32, 32);
  col->setSpacing(12);
  // Together with the stretch at the end, this centres the contents in whatever height the page
  // gives them.
  col->addStretch(1);
  auto* badge = new QWidget;
  badge->setFixedSize(92, 92);
  badge->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(badge);
  bl->setContentsMargins(0, 0, 0, 0);
  auto* disc = new QLabel;
  disc->setFixedSize(92, 92);
  // A radius of 46 is half of 92, so the square label becomes a circle. The colour is written with
  // its alpha, because the plain name() would drop it and paint the disc solid.
  disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 46px;")
                          .arg(withAlphaPct(colors_.accent(), 14).name(QColor::HexArgb)));
  auto* dl = new QVBoxLayout(disc);
  dl->addWidget(new Icon(QStringLiteral("shopping_bag"), 40, colors_.accent()), 0, Qt::AlignCenter);
  bl->addWidget(disc);
  col->addWidget(new LuxRing(colors_, 0.72, 124, 6, badge), 0, Qt::AlignHCenter);
  col->addSpacing(6);
  col->addWidget(colourLabel(QStringLiteral("কার্ট খালি"),
                             luxSerif(colors_.text(), 22, {.weight = 800}).font(), colors_.text()),
                 0, Qt::AlignHCenter);
  auto* text =
      colourLabel(QStringLiteral("পছন্দের পেইড বই কার্টে রাখুন — পরে এক পেমেন্টেই সব একসাথে কিনতে পারবেন।"),
                  luxTextFont(13.5), colors_.textSoft(), true);
  text->setAlignment(Qt::AlignHCenter);
  col->addWidget(text);
  col->addSpacing(8);
  LuxGradientButtonOptions o;
  o.icon = QStringLiteral("search");
  o.height = 50;
  o.onTap = [this]() {
    // Finding books means going back to the page that opened the cart. The pop happens only while
    // the cart is on top, so a page above it is not closed instead.
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop();
  };
  auto* find = new LuxGradientButton(colors_, QStringLiteral("বই খুঁজুন"), o);
  find->setObjectName(QStringLiteral("findBooks"));
  find->setFixedWidth(200);
  col->addWidget(find, 0, Qt::AlignHCenter);
  col->addStretch(1);
  return w;
}
