/*
 * Turns a story's selling terms into a small form: two choice chips, an explanation and, where
 * they apply, a price line, a change note and the core-idea field. The constructor draws
 * everything once from the chosen mode, the saved mode and the price. A click on a chip changes
 * nothing in the editor itself; it only passes the chip's mode to the host's callback. The static
 * text functions decide which optional lines exist, because an empty text means that no label is
 * made.
 */
#include "story_pricing_editor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "screens/studio/story_dropdown.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/bn_text.h"

// The single-sale mode is not looked for in "pricing_type"; it is derived from two fields. "পেইড"
// with a set "is_single_sale" gives "একক বিক্রি", and "পেইড" without it stays "পেইড". A set flag
// on a story of another type is ignored.
QString pricingModeOf(const std::optional<Json>& story) {
  if (!story) return pricing_mode::kFree;
  if (asText(json::at(*story, "pricing_type")) == pricing_mode::kPaid)
    return truthy(json::at(*story, "is_single_sale")) ? pricing_mode::kSingle : pricing_mode::kPaid;
  return pricing_mode::kFree;
}

StoryPricingEditor::StoryPricingEditor(const LuxColors& colors, const QString& mode, const QString& savedMode,
                                       qint64 price, std::function<void(const QString&)> onChanged,
                                       SubmissionAreaField* coreIdea, QWidget* parent)
    : QWidget(parent), colors_(colors), mode_(mode), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("pricingEditor"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // _chip() compares with mode_, which the initialiser list has already set. There is no chip for
  // the older paid kind, so in that mode neither chip is marked.
  row->addWidget(_chip(pricing_mode::kFree));
  row->addWidget(_chip(pricing_mode::kSingle));
  col->addLayout(row);

  explanation_ = studio::textLabel(explanation(mode), 12.5, 500, colors.textMuted(), 1.45);
  explanation_->setObjectName(QStringLiteral("pricingExplanation"));
  col->addWidget(explanation_);

  // With an empty line price_ stays null, so priceLabel() can return null. The same holds for
  // change_ below.
  if (const QString line = priceLine(mode, savedMode, price); !line.isEmpty()) {
    price_ = studio::textLabel(line, 13, 700, colors.accentText(), 1.4);
    price_->setObjectName(QStringLiteral("pricingPriceLine"));
    col->addWidget(price_);
  }
  if (const QString note = changeNote(mode, savedMode); !note.isEmpty()) {
    const QColor blue = QColor::fromRgba(colors.isDark ? 0xFF7CC4FF : 0xFF2563EB);
    auto* box = new LuxTintBox(withAlphaPct(blue, 12), withAlphaPct(blue, 35), 12);
    box->setObjectName(QStringLiteral("pricingChangeNote"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 10, 12, 10);
    change_ = studio::textLabel(note, 12.5, 600, colors.text(), 1.45);
    bl->addWidget(change_);
    col->addWidget(box);
  }
  if (mode == pricing_mode::kSingle && coreIdea) {
    showsCoreIdea_ = true;
    auto* label = studio::textLabel(QStringLiteral("গল্পের মূলভাব *"), 13, 800, colors.accentText(), 0, false);
    label->setObjectName(QStringLiteral("coreIdeaLabel"));
    col->addWidget(label);
    // Adding the field to the layout makes it a child of this editor, which would then delete it
    // along with itself; hence the host must take it back first.
    col->addWidget(coreIdea);
    // makeCoreIdeaField() hid the field explicitly, and it stays hidden until shown here.
    coreIdea->show();
  }
}

SubmissionAreaField* StoryPricingEditor::makeCoreIdeaField(const LuxColors& colors, QWidget* parent) {
  auto* field = new SubmissionAreaField(
      studioInput(colors, QStringLiteral("গল্পের মূল ভাবনা/বিষয় লিখুন (একক বিক্রির জন্য আবশ্যক)")), 3, 5, 14, 1.55);
  field->setObjectName(QStringLiteral("coreIdeaField"));
  field->setParent(parent);
  field->hide();
  return field;
}

QString StoryPricingEditor::explanation(const QString& mode) {
  if (mode == pricing_mode::kFree) return QStringLiteral("সব পাঠক বিনামূল্যে পড়তে পারবেন।");
  if (mode == pricing_mode::kPaid)
    return QStringLiteral("সাবস্ক্রিপশন আর নেই — \"একক বিক্রি\" বেছে নিন, তাহলে দাম বসিয়ে বিক্রি হবে।");
  return QStringLiteral(
      "গল্পটা আলাদা বই হিসেবে নির্দিষ্ট দামে বিক্রি হবে। দাম ঠিক করবেন আমাদের Content Manager — মূলভাব দেখে।");
}

// The saved mode decides whether there is a price to speak of, the chosen mode only the wording.
// With a saved single sale at 50, choosing "ফ্রি" warns that this price will lapse.
QString StoryPricingEditor::priceLine(const QString& mode, const QString& savedMode, qint64 price) {
  if (savedMode != pricing_mode::kSingle || price <= 0) return {};
  const QString amount = toBn(QString::number(price));
  if (mode == pricing_mode::kSingle) return QStringLiteral("বর্তমান নির্ধারিত দাম: ৳") + amount;
  return QStringLiteral("বর্তমান একক-বিক্রির দাম ৳") + amount + QStringLiteral(" — ধরন বদলালে এটা বাতিল হবে।");
}

// Going back to the saved mode makes the note disappear. From "ফ্রি" to "একক বিক্রি" it reads
// "ফ্রি → একক বিক্রি" inside the brackets.
QString StoryPricingEditor::changeNote(const QString& mode, const QString& savedMode) {
  if (mode == savedMode) return {};
  return QStringLiteral("মূল্যের ধরন বদলাচ্ছেন (") + savedMode + QStringLiteral(" → ") + mode +
         QStringLiteral(")। সেভ করলে কর্মীরা এই পরিবর্তনের নোট দেখতে পাবেন।");
}

QWidget* StoryPricingEditor::_chip(const QString& label) {
  auto* chip = new StoryChoiceChip(colors_, label, label == mode_);
  chip->setObjectName(QStringLiteral("pricingChip"));
  connect(chip, &QAbstractButton::clicked, this, [this, label] {
    if (onChanged_) onChanged_(label);
  });
  chips_ << chip;
  return chip;
}

// 0 is the free chip and 1 the single-sale chip; any other index gives null.
QWidget* StoryPricingEditor::chip(int i) const { return chips_.value(i); }
