/*
 * Builds the pricing card from a snapshot of the state: the choice of free or single sale and, for
 * a single sale, a column of status note, ladder, price chips, typed price and sometimes a reason.
 * Nothing here changes the state; taps go out through PricingActions, and a new look comes from
 * building the card again with a new state. The price and reason inputs are borrowed from the
 * workspace and moved into the card being built, so both must be set before a single-sale card is
 * asked for.
 */
#include "screens/review/review_pricing_card.h"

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
#include "core/ui/paint.h"
#include "screens/review/pricing_policy_widgets.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_eased_choice.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/tap_widget.h"

namespace {
// The assistant's notes by state: deep orange without a policy, blue grey without a Q, red below
// the lowest Q, orange for a tier without a price. Orange also marks the reason that has to be
// written.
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
    // The half-pixel inset keeps the smoothed edge inside the widget: the 18-pixel square holds a
    // 17-pixel disc centred on (9, 9).
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(rvGoldGrad(disc));
    p.drawEllipse(disc);
    const QPointF c = disc.center();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The points are offsets from the centre, so the tick runs from (5, 9.2) down to (7.8, 12) and
    // up to (13, 6.2).
    p.drawPolyline(QPolygonF{c + QPointF(-4, 0.2), c + QPointF(-1.2, 3), c + QPointF(4, -2.8)});
  }
};

// One pricing mode to choose: its title and line; the selected one tinted with a 2-pixel accent
// border and a gold check, the change of look easing over 180 ms.
class PricingModeCard : public TapWidget {
 public:
  // The two flags give the easing its end and its start. When they are equal there is no change of
  // look to play, so a card rebuilt for another reason stays still.
  PricingModeCard(const RvColors& c, const QString& title, const QColor& titleInk, const QString& text,
                  bool selected, bool wasSelected, std::function<void()> onTap)
      : colors_(c), look_(this, 180, selected, wasSelected) {
    setOnTap(std::move(onTap));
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
    // The check is a child widget made for the selected card alone, so it is there at once while
    // the border and tint are still easing.
    if (selected) {
      auto* mark = new PricingCheckMark;
      mark->setObjectName(QStringLiteral("modeCheck"));
      head->addWidget(mark, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    col->addWidget(colourLabel(text, luxTextFont(11.5), c.textMuted(), true));
  }
  // How far the look is towards selected (0..1).
  double shown() const { return look_.shown(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = shown();
    // The border grows from 1 to 2 pixels and the box is inset by half of it, which keeps the
    // stroke within the widget: halfway, at t = 0.5, the pen is 1.5 wide and the inset 0.75.
    const double width = 1.0 + t;
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    // The tint goes from 4 to 14 percent and the cast drops the fraction, so t = 0.55 gives 9. The
    // border starts at a quarter of its strength, which leaves an unselected card a faint frame.
    p.fillPath(path, withAlphaPct(colors_.accent(), int(4 + 10 * t)));
    QColor border = colors_.accent();
    border.setAlphaF(0.25 + 0.75 * t);
    p.setPen(QPen(border, width));
    p.drawPath(path);
  }

 private:
  RvColors colors_;
  RvEasedFlag look_;
};

// Gives a chip one of three looks: solid accent with white ink when selected, a 2-pixel accent
// outline when starred, a thin pale outline otherwise. Selection wins over the star, so a starred
// chip that is chosen has the 1-pixel border. Colours are written with their alpha first
// (HexArgb), because the plain form would lose the see-through fills.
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

// The assistant's four notes share one object name; the title kept as a property is what tells
// them apart from outside.
QWidget* pricingNote(const QString& title, const QString& text, const QColor& colour) {
  auto* note = new InternalNote(title, text, colour);
  note->setObjectName(QStringLiteral("statusNote"));
  note->setProperty("title", title);
  return note;
}

}  // namespace

namespace review_detail {

namespace {
// Returns the assistant's widgets in the order they are shown, without laying them out;
// pricingCard puts them in its column.
QList<QWidget*> priceAssistant(const RvColors& colors, const PricingState& s, const PricingActions& actions) {
  QList<QWidget*> out;
  const auto& policy = s.policy;
  // Without a policy there are no allowed prices and no limits to show, so the note stands alone
  // and the workspace's inputs are left untouched.
  if (!policy) {
    out << pricingNote(QStringLiteral("দামের কাঠামো আনা যায়নি"),
                       QStringLiteral("গল্পটা আবার খুলুন। ততক্ষণ পর্যন্ত মূল্য বেছে নেওয়া যাবে না।"),
                       kPricingDeepOrange);
    return out;
  }
  const auto& q = s.q;
  // The tier is empty when there is no Q. A Q for which the policy gives no tier also leaves it
  // empty, and then the chain below adds no note at all.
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
        luxTextFont(13, 800), colors.accentText(), true);
    line->setObjectName(QStringLiteral("statusLine"));
    line->setContentsMargins(12, 9, 12, 9);
    line->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(withAlphaPct(colors.accent(), 12).name(QColor::HexArgb),
                 withAlphaPct(colors.accent(), 45).name(QColor::HexArgb)));
    out << line;
  }
  // From here the column no longer depends on the note above, so a story whose summary has not
  // come can still be given a price from the chips or the field.
  out << new PriceLadder(colors, *policy, q);
  auto* heading = colourLabel(QStringLiteral("চূড়ান্ত দাম (") + policy->typeLabel + u')', luxTextFont(13, 800),
                              colors.text());
  heading->setObjectName(QStringLiteral("finalPriceHeading"));
  out << heading;

  const qint64 entered = s.entered;
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("priceChips"));
  chips->setAttribute(Qt::WA_TranslucentBackground);
  auto* cl = new QHBoxLayout(chips);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(8);
  for (const qint64 price : policy->allowed) {
    // The star marks the tier's own price, not its alternative. The tests run from left to right,
    // so the price is read only after both the tier and its price are known to exist.
    const bool star = tier && tier->price && *tier->price == price;
    auto* chip =
        new QPushButton(QStringLiteral("৳") + toBn(price) + (star ? QStringLiteral(" ★") : QString()));
    chip->setObjectName(QStringLiteral("priceChip"));
    chip->setProperty("price", price);
    chip->setProperty("selected", price == entered);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(pricingChipCss(colors, price == entered, star));
    // The callback and the price are copied into the lambda, since the actions passed in by
    // reference may be gone when the chip is clicked. An empty pickPrice would throw at that
    // click.
    QObject::connect(chip, &QPushButton::clicked, chip, [pick = actions.pickPrice, price] { pick(price); });
    cl->addWidget(chip);
  }
  cl->addStretch(1);
  out << chips;
  out << colourLabel(QStringLiteral("অথবা যেকোনো দাম লিখুন (৳") + toBn(policy->min) + QStringLiteral(" – ৳") +
                         toBn(policy->max) + QStringLiteral("), যেমন ৩৫ বা ৫৫"),
                     luxTextFont(12), colors.textMuted(), true);

  auto* field = new QWidget;
  field->setObjectName(QStringLiteral("priceFieldRow"));
  auto* fl = new QHBoxLayout(field);
  fl->setContentsMargins(12, 0, 12, 0);
  fl->setSpacing(2);
  // The rule names this row by its object name; without the selector the border and fill would
  // also reach the label and the input inside it.
  field->setStyleSheet(
      QStringLiteral("#priceFieldRow { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(withAlphaPct(colors.text(), 4).name(QColor::HexArgb),
               withAlphaPct(colors.accent(), 35).name(QColor::HexArgb)));
  fl->addWidget(colourLabel(QStringLiteral("৳ "), luxTextFont(15, 800), colors.text()));
  // The workspace's own line edit moves into this row, which takes it out of the card that held it
  // and keeps what was typed. Qt deletes children with their parent, so it has to leave an old
  // card before that card is destroyed.
  s.priceField->setParent(field);
  s.priceField->setPlaceholderText(QStringLiteral("দাম (টাকা)"));
  s.priceField->setFont(luxTextFont(15, 700));
  s.priceField->setFrame(false);
  s.priceField->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: %1; padding: 8px 0; }")
          .arg(colors.text().name()));
  fl->addWidget(s.priceField, 1);
  // Qt hides a widget when its parent changes, so without this call the moved field would stay
  // invisible.
  s.priceField->show();
  out << field;

  if (tier && tier->price)
    out << colourLabel(QStringLiteral("★ = প্রাথমিক মূল্য"), luxTextFont(11.5), colors.textMuted());

  // A reason is asked once a price of at least 1 is entered and it is off the tier, or the tier
  // has no price. With a tier price of 50, entering 50 asks for none, an unmatched 35 asks for
  // one, and an empty field read as 0 asks for none yet. Below the lowest Q the field stays away,
  // since a reason does not open a single sale there.
  const bool reasonShown =
      q && *q >= kPricingMinQ && tier && entered >= 1 && (!tier->price || !s.matchesTier);
  if (reasonShown) {
    auto* warn = colourLabel(QStringLiteral("প্রাথমিক মূল্যের চেয়ে আলাদা — কারণ লেখা বাধ্যতামূলক (প্রাথমিক মূল্য "
                                            "থেকে সর্বোচ্চ এক ধাপ কমানো যায়)"),
                             luxTextFont(12, 700), rvInk(kPricingOrange), true);
    warn->setObjectName(QStringLiteral("reasonWarning"));
    out << warn;
    // Takes the box out of the card that held it; its text stays, and pricingCard's column becomes
    // its new home.
    s.reasonField->setParent(nullptr);
    s.reasonField->setPlaceholderText(QStringLiteral("যেমন: গল্পটি অসম্পূর্ণ / পাঠক-মূল্য সীমিত"));
    // Room for two lines and 18 pixels around them: a line spacing of 20 gives 58.
    s.reasonField->setFixedHeight(QFontMetrics(luxTextFont(13)).lineSpacing() * 2 + 18);
    s.reasonField->setFont(luxTextFont(13));
    s.reasonField->setStyleSheet(
        QStringLiteral(
            "QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; "
            "padding: 4px 6px; }")
            .arg(withAlphaPct(colors.text(), 4).name(QColor::HexArgb), colors.text().name(),
                 withAlphaPct(kPricingOrange, 55).name(QColor::HexArgb)));
    out << s.reasonField;
    s.reasonField->show();
  }
  return out;
}
}  // namespace

QWidget* pricingCard(const RvColors& colors, const PricingState& s, const PricingActions& actions) {
  auto* card = new RvBox(rvGlass(colors));
  card->setObjectName(QStringLiteral("pricingCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(10);
  col->addWidget(
      colourLabel(QStringLiteral("💰 গল্পের ধরন ও মূল্য নির্ধারণ"), luxTextFont(15, 800), colors.text()));
  col->addWidget(
      colourLabel(QStringLiteral("এটা পুরো গল্পের জন্য প্রযোজ্য।"), luxTextFont(12), colors.textMuted()));

  // Either sign is enough: the story's single-sale flag, or the mode chosen now. The idea
  // therefore appears as soon as single sale is tapped, before anything is saved.
  if (rv::flag(json::at(s.ep, "is_single_sale")) || s.mode == rv::kModeSingle) {
    auto* idea = new RvBox(rvInset(colors));
    idea->setObjectName(QStringLiteral("coreIdeaBox"));
    auto* il = new QVBoxLayout(idea);
    il->setContentsMargins(12, 10, 12, 10);
    il->setSpacing(6);
    il->addWidget(colourLabel(
        QStringLiteral("🏷️ লেখক \"একক বিক্রি\" চেয়েছেন — "
                       "গল্পের "
                       "মূলভাব:"),
        luxTextFont(12, 700), colors.textSoft(), true));
    const QString core = asText(json::at(s.ep, "core_idea"));
    // An idea of spaces alone gets the placeholder; a real one is shown as it was written,
    // untrimmed.
    auto* text = colourLabel(core.trimmed().isEmpty() ? QStringLiteral("(মূলভাব দেওয়া হয়নি)") : core,
                             luxTextFont(13), colors.text(), true);
    text->setObjectName(QStringLiteral("coreIdeaText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    il->addWidget(text);
    col->addWidget(idea);
  }

  const QString& was = s.wasMode;
  auto* modes = new QHBoxLayout;
  modes->setSpacing(10);
  const QColor green = QColor::fromRgba(colors.isDark ? 0xFF34D399 : 0xFF059669);
  // Each card is told its state now and its state before. Going from free to single gives this one
  // (false, true), so it eases out, and the other (true, false), so it eases in.
  auto* free = new PricingModeCard(colors, QStringLiteral("🆓 ফ্রি"), green, QStringLiteral("সবাই পড়তে পারবে"),
                                   s.mode == rv::kModeFree, was == rv::kModeFree,
                                   [select = actions.selectMode] { select(rv::kModeFree); });
  free->setObjectName(QStringLiteral("modeFree"));
  auto* single =
      new PricingModeCard(colors, QStringLiteral("👑 পেইড (একক বিক্রি)"), colors.accentText(),
                          QStringLiteral("একক মূল্য নির্ধারণ করুন"), s.mode == rv::kModeSingle,
                          was == rv::kModeSingle, [select = actions.selectMode] { select(rv::kModeSingle); });
  single->setObjectName(QStringLiteral("modeSingle"));
  modes->addWidget(free, 1);
  modes->addWidget(single, 1);
  col->addLayout(modes);

  // The assistant's widgets have no parent until they are added here. In the other modes it is not
  // called, so the price and reason inputs are not moved into this card.
  if (s.mode == rv::kModeSingle)
    for (QWidget* w : priceAssistant(colors, s, actions)) col->addWidget(w);

  auto* foot = new QHBoxLayout;
  foot->setSpacing(10);
  // The paid mode has no card of its own: with it neither card above is selected, and this line
  // tells the approver to choose single sale instead.
  const QString explain =
      s.mode == rv::kModeFree ? QStringLiteral("সবাই পড়তে পারবে।")
      : s.mode == rv::kModePaid
          ? QStringLiteral(
                "সাবস্ক্রিপশন আর নেই — পেইড বইয়ের দাম দিতে হবে। \"👑 পেইড (একক বিক্রি)\" বেছে দাম দিন।")
          : QStringLiteral("পাঠক এই দামে বইটি কিনে পড়বেন। দাম বসবে উপরের মূল্য সহায়ক দেখে।");
  auto* ex = colourLabel(explain, luxTextFont(11.5), colors.textMuted(), true);
  ex->setObjectName(QStringLiteral("pricingExplain"));
  foot->addWidget(ex, 1);
  // While a save is running the button gets an empty callback, so a second tap on this card cannot
  // start another save.
  std::function<void()> save;
  if (!s.busy) save = actions.save;
  auto* button = new RvSmallGoldButton(QStringLiteral("সংরক্ষণ করুন"), save, true, colors);
  button->setObjectName(QStringLiteral("savePricingButton"));
  foot->addWidget(button, 0, Qt::AlignVCenter);
  col->addLayout(foot);
  return card;
}

}  // namespace review_detail
