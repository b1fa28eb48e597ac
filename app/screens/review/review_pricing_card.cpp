// The approvers' pricing card of the review workspace: free or single sale for the whole story,
// the price assistant that reads Q and the story type's policy, the rules that guard saving and
// approving, and the save.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/editor_text.h"
#include "screens/review/pricing_policy_widgets.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/story_lock_helper.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {
constexpr double kPricingMinQ = 5.5;
const QColor kPricingDeepOrange = QColor::fromRgba(0xFFFF5722);
const QColor kPricingBlueGrey = QColor::fromRgba(0xFF607D8B);
const QColor kPricingCardRed = QColor::fromRgba(0xFFF44336);
const QColor kPricingOrange = QColor::fromRgba(0xFFFF9800);

// The selected card's mark: a small gold disc with a white tick.
class PricingCheckMark : public QWidget {
 public:
  static constexpr int kSize = 18;
  PricingCheckMark() {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(rvGoldGrad(disc));
    p.drawEllipse(disc);
    const QPointF c = disc.center();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{c + QPointF(-4, 0.2), c + QPointF(-1.2, 3), c + QPointF(4, -2.8)});
  }
};

// One pricing mode to choose: its title and line; the selected one tinted with a 2-pixel accent
// border and a gold check, the change of look easing over 180 ms.
class PricingModeCard : public QWidget {
 public:
  PricingModeCard(const RvColors& c, const QString& title, const QColor& titleInk, const QString& text,
                  bool selected, bool wasSelected, std::function<void()> onTap)
      : colors_(c), selected_(selected), onTap_(std::move(onTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", selected);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* t = colourLabel(title, luxTextFont(13.5, 800), titleInk, true);
    t->setObjectName(QStringLiteral("modeTitle"));
    head->addWidget(t, 1);
    if (selected) {
      auto* mark = new PricingCheckMark;
      mark->setObjectName(QStringLiteral("modeCheck"));
      head->addWidget(mark, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    col->addWidget(colourLabel(text, luxTextFont(11.5), c.textMuted(), true));
    look_ = new AnimDriver(this, 180, AnimDriver::Mode::Once);
    from_ = wasSelected ? 1.0 : 0.0;
    if (wasSelected != selected) look_->start();
  }
  // How far the look is towards selected (0..1).
  double shown() const {
    const double to = selected_ ? 1.0 : 0.0;
    if (!look_->isRunning()) return to;
    return from_ + (to - from_) * look_->value();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = shown();
    const double width = 1.0 + t;
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, withAlphaPct(colors_.accent(), int(4 + 10 * t)));
    QColor border = colors_.accent();
    border.setAlphaF(0.25 + 0.75 * t);
    p.setPen(QPen(border, width));
    p.drawPath(path);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->pos()) && onTap_) onTap_();
  }

 private:
  RvColors colors_;
  bool selected_;
  std::function<void()> onTap_;
  AnimDriver* look_;
  double from_ = 0;
};

QString pricingChipCss(const RvColors& c, bool selected, bool star) {
  const QColor fill = selected ? c.accent() : withAlphaPct(c.accent(), 8);
  const QColor ink = selected ? QColor(Qt::white) : c.text();
  const QColor border = selected || star ? c.accent() : withAlphaPct(c.accent(), 30);
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: %4px solid %3; border-radius: 14px; "
             "padding: 5px 12px; font-weight: 700; }")
      .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb), border.name(QColor::HexArgb),
           star && !selected ? QStringLiteral("2") : QStringLiteral("1"));
}

QWidget* pricingNote(const QString& title, const QString& text, const QColor& colour) {
  auto* note = new InternalNote(title, text, colour);
  note->setObjectName(QStringLiteral("statusNote"));
  note->setProperty("title", title);
  return note;
}

}  // namespace

qint64 ReviewDetailScreen::enteredPrice() const {
  return parseExactWholeNumber(priceField_->text().trimmed()).value_or(0);
}

bool ReviewDetailScreen::matchesTier() const {
  const auto tier = _tier();
  if (!tier) return false;
  const qint64 price = enteredPrice();
  return (tier->price && price == *tier->price) || (tier->alt && price == *tier->alt);
}

std::optional<QString> ReviewDetailScreen::_pricingError() const {
  if (_pricingType != rv::kModeSingle) return std::nullopt;
  const qint64 price = enteredPrice();
  if (price < 1) return QStringLiteral("একক বিক্রয়ের মূল্য আগে বেছে নিন।");
  const auto policy = _policy();
  if (!policy) return std::nullopt;
  if (price < policy->min || price > policy->max)
    return QStringLiteral("দাম ৳") + toBn(policy->min) + QStringLiteral(" থেকে ৳") + toBn(policy->max) +
           QStringLiteral(" এর মধ্যে হতে হবে।");
  const auto q = _q();
  // A Q below 5.5 refuses a single sale whether or not a tier covers it.
  if (q && *q < kPricingMinQ)
    return QStringLiteral(
        "Q ৫.৫০-এর নিচে — একক বিক্রি হিসেবে অনুমোদন করা যাবে না। ফ্রি করুন বা সংশোধনের "
        "জন্য ফেরত পাঠান।");
  const auto tier = q ? policy->tierFor(*q) : std::nullopt;
  if (!tier) return std::nullopt;
  const bool matches = matchesTier();
  if (!matches && editorText(reasonField_).trimmed().size() < 3)
    return QStringLiteral("প্রাথমিক মূল্যের চেয়ে আলাদা দাম — কারণ লিখুন।");
  if (tier->price && price < *tier->price && !matches) {
    const qsizetype at = policy->allowed.indexOf(*tier->price);
    if (at > 0) {
      const qint64 step = policy->allowed[at - 1];
      if (price < step)
        return QStringLiteral("প্রাথমিক মূল্য থেকে সর্বোচ্চ এক ধাপ (৳") + toBn(step) +
               QStringLiteral(" পর্যন্ত) কমানো যাবে।");
    }
  }
  return std::nullopt;
}

QString ReviewDetailScreen::_reasonToSend() const {
  if (_pricingType != rv::kModeSingle || matchesTier()) return {};
  return editorText(reasonField_).trimmed();
}

void ReviewDetailScreen::_applyMode(const QString& mode, qint64 price) {
  _ep["pricing_type"] = json::of(mode == rv::kModeFree ? rv::kModeFree : rv::kModePaid);
  _ep["is_single_sale"] = mode == rv::kModeSingle ? 1 : 0;
  _ep["book_price"] = mode == rv::kModeSingle ? price : 0;
}

void ReviewDetailScreen::_selectMode(const QString& mode) {
  _pricingType = mode;
  // The evaluation card names the preliminary price only for a single sale: the whole content.
  build();
}

QCoro::Task<ApiReply> ReviewDetailScreen::_savePricing() {
  const qint64 price = _pricingType == rv::kModeSingle ? enteredPrice() : 0;
  const qint64 storyId = StoryLockSession::storyIdOf(_ep);
  const QString mode = _pricingType;
  const QString reason = _reasonToSend();
  co_return co_await WorkflowApi::setStoryPricing(price, mode, storyId, reason);
}

QCoro::Task<> ReviewDetailScreen::_handleSavePricing() {
  if (_busy) co_return;
  if (const auto error = _pricingError()) {
    _toast(*error);
    co_return;
  }
  const PageGuard guard(this);
  const QString mode = _pricingType;
  const qint64 price = enteredPrice();
  setBusy(true);
  build();
  const ApiReply r = co_await _savePricing();
  if (!guard.open()) co_return;
  setBusy(false);
  const QString message = r.message();
  if (r.success()) {
    _applyMode(mode, price);
    _changed = true;
    _toast(message);
  } else {
    // A refusal without a message still says something went wrong.
    _toast(message.isEmpty() ? QStringLiteral("সমস্যা হয়েছে") : message);
  }
  build();
}

void ReviewDetailScreen::onPriceEdited(const QString& text) {
  const QString ascii = asciiDigits(text);
  if (ascii != text) {
    priceField_->setText(ascii);
    priceField_->setCursorPosition(int(ascii.size()));
  }
  refreshPricing();
}

QList<QWidget*> ReviewDetailScreen::_priceAssistant() {
  QList<QWidget*> out;
  const auto policy = _policy();
  if (!policy) {
    out << pricingNote(QStringLiteral("দামের কাঠামো আনা যায়নি"),
                       QStringLiteral("গল্পটা আবার খুলুন। ততক্ষণ পর্যন্ত মূল্য বেছে নেওয়া যাবে না।"),
                       kPricingDeepOrange);
    return out;
  }
  const auto q = _q();
  const auto tier = q ? policy->tierFor(*q) : std::nullopt;
  if (!q) {
    out << pricingNote(QStringLiteral("মূল্যায়ন সারাংশ আসেনি"),
                       QStringLiteral("Q না থাকায় প্রাথমিক মূল্য দেখানো যাচ্ছে না। নিচের অনুমোদিত দাম থেকে বেছে "
                                      "নিন।"),
                       kPricingBlueGrey);
  } else if (*q < kPricingMinQ) {
    out << pricingNote(QStringLiteral("Q ৫.৫০-এর নিচে (") + fmtScore(*q) + u')',
                       QStringLiteral("পেইড দামের জন্য উপযুক্ত নয়। ফ্রি করুন বা সংশোধনের জন্য ফেরত পাঠান। একক "
                                      "বিক্রি হিসেবে অনুমোদন করা যাবে না।"),
                       kPricingCardRed);
  } else if (tier && !tier->price) {
    out << pricingNote(
        QStringLiteral("Q ") + fmtScore(*q) + QStringLiteral(" — ") + tier->name.value_or(QString()),
        QStringLiteral("সাধারণত পেইড নয়। একক বিক্রি রাখতে চাইলে নিচে কারণ লিখতে হবে।"), kPricingOrange);
  } else if (tier) {
    auto* line = colourLabel(
        QStringLiteral("Q ") + fmtScore(*q) + QStringLiteral("  →  Preliminary Price ") + tier->priceText(),
        luxTextFont(13, 800), colors_.accentText(), true);
    line->setObjectName(QStringLiteral("statusLine"));
    line->setContentsMargins(12, 9, 12, 9);
    line->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(withAlphaPct(colors_.accent(), 12).name(QColor::HexArgb),
                 withAlphaPct(colors_.accent(), 45).name(QColor::HexArgb)));
    out << line;
  }
  out << new PriceLadder(colors_, *policy, q);
  auto* heading = colourLabel(QStringLiteral("চূড়ান্ত দাম (") + policy->typeLabel + u')', luxTextFont(13, 800),
                              colors_.text());
  heading->setObjectName(QStringLiteral("finalPriceHeading"));
  out << heading;

  const qint64 entered = enteredPrice();
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("priceChips"));
  chips->setAttribute(Qt::WA_TranslucentBackground);
  auto* cl = new QHBoxLayout(chips);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(8);
  for (const qint64 price : policy->allowed) {
    const bool star = tier && tier->price && *tier->price == price;
    auto* chip =
        new QPushButton(QStringLiteral("৳") + toBn(price) + (star ? QStringLiteral(" ★") : QString()));
    chip->setObjectName(QStringLiteral("priceChip"));
    chip->setProperty("price", price);
    chip->setProperty("selected", price == entered);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(pricingChipCss(colors_, price == entered, star));
    connect(chip, &QPushButton::clicked, this, [this, price] {
      priceField_->setText(QString::number(price));
      refreshPricing();
    });
    cl->addWidget(chip);
  }
  cl->addStretch(1);
  out << chips;
  out << colourLabel(QStringLiteral("অথবা যেকোনো দাম লিখুন (৳") + toBn(policy->min) + QStringLiteral(" – ৳") +
                         toBn(policy->max) + QStringLiteral("), যেমন ৩৫ বা ৫৫"),
                     luxTextFont(12), colors_.textMuted(), true);

  auto* field = new QWidget;
  field->setObjectName(QStringLiteral("priceFieldRow"));
  auto* fl = new QHBoxLayout(field);
  fl->setContentsMargins(12, 0, 12, 0);
  fl->setSpacing(2);
  field->setStyleSheet(
      QStringLiteral("#priceFieldRow { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(withAlphaPct(colors_.text(), 4).name(QColor::HexArgb),
               withAlphaPct(colors_.accent(), 35).name(QColor::HexArgb)));
  fl->addWidget(colourLabel(QStringLiteral("৳ "), luxTextFont(15, 800), colors_.text()));
  priceField_->setParent(field);
  priceField_->setPlaceholderText(QStringLiteral("দাম (টাকা)"));
  priceField_->setFont(luxTextFont(15, 700));
  priceField_->setFrame(false);
  priceField_->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: %1; padding: 8px 0; }")
          .arg(colors_.text().name()));
  fl->addWidget(priceField_, 1);
  priceField_->show();
  out << field;

  if (tier && tier->price)
    out << colourLabel(QStringLiteral("★ = প্রাথমিক মূল্য"), luxTextFont(11.5), colors_.textMuted());

  const bool reasonShown =
      q && *q >= kPricingMinQ && tier && entered >= 1 && (!tier->price || !matchesTier());
  if (reasonShown) {
    auto* warn = colourLabel(QStringLiteral("প্রাথমিক মূল্যের চেয়ে আলাদা — কারণ লেখা বাধ্যতামূলক (প্রাথমিক মূল্য "
                                            "থেকে সর্বোচ্চ এক ধাপ কমানো যায়)"),
                             luxTextFont(12, 700), rvInk(kPricingOrange), true);
    warn->setObjectName(QStringLiteral("reasonWarning"));
    out << warn;
    reasonField_->setParent(nullptr);
    reasonField_->setPlaceholderText(QStringLiteral("যেমন: গল্পটি অসম্পূর্ণ / পাঠক-মূল্য সীমিত"));
    reasonField_->setFixedHeight(QFontMetrics(luxTextFont(13)).lineSpacing() * 2 + 18);
    reasonField_->setFont(luxTextFont(13));
    reasonField_->setStyleSheet(
        QStringLiteral(
            "QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; "
            "padding: 4px 6px; }")
            .arg(withAlphaPct(colors_.text(), 4).name(QColor::HexArgb), colors_.text().name(),
                 withAlphaPct(kPricingOrange, 55).name(QColor::HexArgb)));
    out << reasonField_;
    reasonField_->show();
  }
  return out;
}

QWidget* ReviewDetailScreen::_pricingCard() {
  auto* card = new RvBox(rvGlass(colors_));
  card->setObjectName(QStringLiteral("pricingCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(10);
  col->addWidget(
      colourLabel(QStringLiteral("💰 গল্পের ধরন ও মূল্য নির্ধারণ"), luxTextFont(15, 800), colors_.text()));
  col->addWidget(
      colourLabel(QStringLiteral("এটা পুরো গল্পের জন্য প্রযোজ্য।"), luxTextFont(12), colors_.textMuted()));

  if (rv::flag(json::at(_ep, "is_single_sale")) || _pricingType == rv::kModeSingle) {
    auto* idea = new RvBox(rvInset(colors_));
    idea->setObjectName(QStringLiteral("coreIdeaBox"));
    auto* il = new QVBoxLayout(idea);
    il->setContentsMargins(12, 10, 12, 10);
    il->setSpacing(6);
    il->addWidget(colourLabel(
        QStringLiteral("🏷️ লেখক \"একক বিক্রি\" চেয়েছেন — "
                       "গল্পের "
                       "মূলভাব:"),
        luxTextFont(12, 700), colors_.textSoft(), true));
    const QString core = asText(json::at(_ep, "core_idea"));
    auto* text = colourLabel(core.trimmed().isEmpty() ? QStringLiteral("(মূলভাব দেওয়া হয়নি)") : core,
                             luxTextFont(13), colors_.text(), true);
    text->setObjectName(QStringLiteral("coreIdeaText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    il->addWidget(text);
    col->addWidget(idea);
  }

  const QString was = shownMode_.isEmpty() ? _pricingType : shownMode_;
  shownMode_ = _pricingType;
  auto* modes = new QHBoxLayout;
  modes->setSpacing(10);
  const QColor green = QColor::fromRgba(colors_.isDark ? 0xFF34D399 : 0xFF059669);
  auto* free = new PricingModeCard(colors_, QStringLiteral("🆓 ফ্রি"), green, QStringLiteral("সবাই পড়তে পারবে"),
                                   _pricingType == rv::kModeFree, was == rv::kModeFree,
                                   [this] { _selectMode(rv::kModeFree); });
  free->setObjectName(QStringLiteral("modeFree"));
  auto* single = new PricingModeCard(colors_, QStringLiteral("👑 পেইড (একক বিক্রি)"), colors_.accentText(),
                                     QStringLiteral("একক মূল্য নির্ধারণ করুন"), _pricingType == rv::kModeSingle,
                                     was == rv::kModeSingle, [this] { _selectMode(rv::kModeSingle); });
  single->setObjectName(QStringLiteral("modeSingle"));
  modes->addWidget(free, 1);
  modes->addWidget(single, 1);
  col->addLayout(modes);

  if (_pricingType == rv::kModeSingle)
    for (QWidget* w : _priceAssistant()) col->addWidget(w);

  auto* foot = new QHBoxLayout;
  foot->setSpacing(10);
  const QString explain =
      _pricingType == rv::kModeFree ? QStringLiteral("সবাই পড়তে পারবে।")
      : _pricingType == rv::kModePaid
          ? QStringLiteral(
                "সাবস্ক্রিপশন আর নেই — পেইড বইয়ের দাম দিতে হবে। \"👑 পেইড (একক বিক্রি)\" বেছে দাম দিন।")
          : QStringLiteral("পাঠক এই দামে বইটি কিনে পড়বেন। দাম বসবে উপরের মূল্য সহায়ক দেখে।");
  auto* ex = colourLabel(explain, luxTextFont(11.5), colors_.textMuted(), true);
  ex->setObjectName(QStringLiteral("pricingExplain"));
  foot->addWidget(ex, 1);
  std::function<void()> save;
  if (!_busy) save = [this] { _handleSavePricing(); };
  auto* button = new RvSmallGoldButton(QStringLiteral("সংরক্ষণ করুন"), save, true, colors_);
  button->setObjectName(QStringLiteral("savePricingButton"));
  foot->addWidget(button, 0, Qt::AlignVCenter);
  col->addLayout(foot);
  pricingCard_ = card;
  return card;
}
