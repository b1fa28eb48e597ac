// Steps 2 to 4 of the submission wizard: the story's title, cover and summary; its type,
// categories, tags, series, price and exclusivity; and its whole text, typed or from a Word file.
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <memory>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/curves.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/story_submission_widgets.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/mail_console/pu_widgets.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/gradient_badge.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/studio/taxonomy_picker.h"
#include "core/ui/tap_widget.h"

namespace {
// Lays the items side by side with the same stretch of 1, so they share the width evenly however
// long their texts are. The tiles of steps 3 and 4 rely on this to line up; an empty list gives an
// empty box.
QWidget* rowOf(const QList<QWidget*>& items, int gap) {
  auto* w = clearBox();
  auto* lay = new QHBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(gap);
  for (QWidget* item : items) lay->addWidget(item, 1);
  return w;
}

// The accepted cover, drawn from its bytes with rounded corners over a violet glow and a drop
// shadow, floating as the kit's float does; a tap picks another. It moves itself in its own paint:
// a moving effect inside the shadowed section card would turn about the card's picture instead.
class CoverPicture : public TapWidget {
 public:
  // Both values go straight to StudioFloat::transformAt in paintEvent. A larger tilt or lift needs
  // more spare room around the picture, which the fixed size in the constructor sets.
  static constexpr double kTilt = -0.035;
  static constexpr double kLift = 6;
  // Decodes the bytes once, so painting doesn't decode again. Bytes that don't decode leave image_
  // null; the shadows are then painted without a picture and the tap still works.
  CoverPicture(const QByteArray& bytes, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    image_.loadFromData(bytes);
    // The picture takes 132 × 198; the extra 16 and 24 are room for its shadows and its floating
    // move. paintEvent puts the box at (8, 10), which leaves 8 px on either side, 10 above and 14
    // below.
    setFixedSize(132 + 16, 198 + 24);
    setCursor(Qt::PointingHandCursor);
    rise_ = new AnimDriver(this, 4000, AnimDriver::Mode::Reverse);
    rise_->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = curves::apply(curves::easeInOut(), rise_->value());
    // Set before anything is drawn, so that glow, shadow, clip and picture all move as one piece.
    // The box below is therefore given in resting coordinates.
    p.setTransform(StudioFloat::transformAt(s, QSizeF(size()), kTilt, kLift));
    const QRectF box(8, 10, 132, 198);
    p.setPen(Qt::NoPen);
    // Five faint layers, the widest first, build a soft edge: where they overlap the colour adds
    // up, and outwards it thins. The widest glow reaches 5 px to each side and 6 + 5 = 11 px below
    // the box, so at rest it ends at y = 219, inside the 222 px height.
    for (int i = 5; i >= 1; --i) {
      p.setBrush(QColor(0x8B, 0x7C, 0xFF, 10));
      p.drawRoundedRect(box.translated(0, 6).adjusted(-i, -i / 2.0, i, i), 14 + i, 14 + i);
      p.setBrush(QColor(0, 0, 0, 9));
      p.drawRoundedRect(box.translated(0, 3).adjusted(-i / 2.0, 0, i / 2.0, i / 2.0), 14, 14);
    }
    // The clip is laid in the moved coordinates, so the rounded corners tilt with the picture. The
    // image is stretched to the box without a look at its own proportions; a 2:3 cover fits
    // exactly, since 132:198 is 2:3.
    QPainterPath clip;
    clip.addRoundedRect(box, 14, 14);
    p.setClipPath(clip);
    if (!image_.isNull()) p.drawImage(box, image_);
  }

 private:
  QImage image_;
  AnimDriver* rise_;
};

}  // namespace

// ---- step 2 ---------------------------------------------------------------------------------------------

QWidget* StorySubmissionScreen::_reqChip(const QString& label) {
  // A chip doesn't test its own rule. All of them take the same answer, whether the form holds a
  // cover, and so turn green together; coverWas_ lets them run the change of colour just when that
  // answer differs from the one shown before.
  return new SubmissionReqChip(colors_, label, form_->coverBytes.has_value(), coverWas_);
}

// Builds one of two widgets by whether the form holds cover bytes: the floating picture or a
// dashed box inviting a pick. Both open the same picker and both carry the name coverBox, so a
// lookup by that name finds the part in either state.
QWidget* StorySubmissionScreen::_coverBox() {
  QWidget* box;
  if (form_->coverBytes) {
    auto* picture = new CoverPicture(*form_->coverBytes, [this]() { form_->_pickCoverImage(); });
    picture->setObjectName(QStringLiteral("coverPicture"));
    picture->setProperty("floating", true);
    box = picture;
  } else {
    auto* inside = clearBox();
    auto* il = new QVBoxLayout(inside);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(6);
    il->addStretch(1);
    il->addWidget(new StudioGradientBadge(QStringLiteral("add_photo_alternate"), 46, 0.5), 0,
                  Qt::AlignHCenter);
    auto* give = studio::textLabel(QStringLiteral("কভার দিন"), 13, 800, colors_.text(), 0, false);
    give->setAlignment(Qt::AlignHCenter);
    il->addWidget(give);
    auto* tap = studio::textLabel(QStringLiteral("ট্যাপ করুন"), 10.5, 500, colors_.textMuted(), 0, false);
    tap->setAlignment(Qt::AlignHCenter);
    il->addWidget(tap);
    il->addStretch(1);
    // The dashed box has the size at which CoverPicture draws its image, not that widget's larger
    // outer size, as it casts no shadow and doesn't float.
    box = new StudioDashedBox(colors_, inside, 16, {0, 0, 0, 0}, [this]() { form_->_pickCoverImage(); });
    box->setFixedSize(132, 198);
  }
  box->setObjectName(QStringLiteral("coverBox"));
  return box;
}

// Puts the step together from the form as it stands. The heading, the chips, the hint and the
// cover box are settled by the cover's presence at this moment, so a newly picked cover needs the
// step to be built again; the summary counter follows its text without that.
QWidget* StorySubmissionScreen::_step2() {
  QList<QWidget*> items;
  items << new StudioPaneTitle(colors_, QStringLiteral("গল্পের "), QStringLiteral("পরিচয়"),
                               QStringLiteral("একটা সুন্দর নাম, চোখ-টানা কভার আর ছোট্ট সারসংক্ষেপ।"));
  // The field gets the address of the form's own text and works on it directly, so nothing has to
  // be copied back when the step is left. The form must outlive the field.
  auto* title = _field(&form_->title, QStringLiteral("যেমন: অরণ্যের নিস্তব্ধ প্রহর"),
                       {.font = luxSerif(colors_.text(), 18).font()});
  title->setObjectName(QStringLiteral("titleField"));
  items << new StudioSection(colors_, QStringLiteral("গল্পের নাম *"), QStringLiteral("📖"), title);

  const bool has = form_->coverBytes.has_value();
  auto* rules = clearBox();
  auto* rl = new QVBoxLayout(rules);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(7);
  auto* heading = studio::textLabel(has ? QStringLiteral("কভার ঠিক আছে ✓") : QStringLiteral("কভারের নিয়ম"),
                                    13.5, 800, has ? colors_.green() : colors_.text(), 0, false);
  heading->setObjectName(QStringLiteral("coverHeading"));
  rl->addWidget(heading);
  // The labels are plain char literals in UTF-8, hence the fromUtf8 below. Aligning the chips left
  // keeps them at their own width; without it the column would offer them its full width.
  for (const char* label : {"২:৩ পোর্ট্রেট", "ঠিক ১০২৪×১৫৩৬", "সর্বোচ্চ ২ MB", "JPG / PNG / WEBP"}) {
    QWidget* chip = _reqChip(QString::fromUtf8(label));
    chip->setObjectName(QStringLiteral("reqChip"));
    rl->addWidget(chip, 0, Qt::AlignLeft);
  }
  if (has)
    rl->addWidget(
        studio::textLabel(QStringLiteral("বদলাতে ছবিতে ট্যাপ করুন"), 10.5, 500, colors_.textMuted(), 0, false));
  // Takes up the height left beside the taller picture, so heading and chips stay together at the
  // top instead of spreading out.
  rl->addStretch(1);
  auto* coverRow = clearBox();
  auto* cr = new QHBoxLayout(coverRow);
  cr->setContentsMargins(0, 0, 0, 0);
  cr->setSpacing(14);
  cr->addWidget(_coverBox(), 0, Qt::AlignTop);
  cr->addWidget(rules, 1);
  auto* lock = studioNote(
      colors_, QStringLiteral("জমা দেওয়ার পর কভার আর নিজে বদলানো যাবে না — তাই এখনই ঠিক কভারটি দিন।"),
      QStringLiteral("🔒"), colors_.amber());
  items << new StudioSection(colors_, QStringLiteral("গল্পের কভার *"), QStringLiteral("🖼️"),
                             columnOf({coverRow, lock}, 12, true));

  auto* summary = _field(&form_->summary, QStringLiteral("পাঠককে টানতে গল্পের মূল কাহিনী সংক্ষেপে লিখুন…"),
                         {.maxLength = submission::kSummaryMax, .maxLines = 4});
  summary->setObjectName(QStringLiteral("summaryField"));
  // Counts QString units (UTF-16), not the characters a reader sees: a Bengali consonant with a
  // vowel sign, such as "কি", counts as 2. The field and the counter share kSummaryMax, so the
  // figure shown and the limit can't drift apart.
  QLabel* counter = _counterText([this]() { return int(form_->summary.size()); }, submission::kSummaryMax);
  counter->setObjectName(QStringLiteral("summaryCounter"));
  items << new StudioSection(colors_, QStringLiteral("গল্পের সারসংক্ষেপ"), QStringLiteral("✨"), summary,
                             counter);
  return columnOf(items, 0, true);
}

// ---- step 3 ---------------------------------------------------------------------------------------------

QWidget* StorySubmissionScreen::_typeTile(const QString& type, const QString& emoji, const QString& caption) {
  // The type's value serves as the label too. Passing both the present and the former choice gives
  // each tile its own move: from short story to novel, the first tile fades out (was chosen, isn't
  // now), the second fades in, and poetry, false both times, stands still.
  auto* tile = new SubmissionTile(colors_, emoji, type, caption, form_->storyType == type, typeWas_ == type,
                                  {}, [this, type]() { form_->_setType(type); });
  tile->setObjectName(QStringLiteral("typeTile"));
  tile->setProperty("value", type);
  return tile;
}

// Works like _typeTile, with pricingWas_ as the former choice, but writes the choice into the form
// itself and then reports it through changed(). The value is captured by copy because the tap
// comes long after this call has returned.
QWidget* StorySubmissionScreen::_priceTile(const QString& value, const QString& emoji,
                                           const QString& caption) {
  // Price tiles fill with the full gradient when chosen, which also makes them lower than type
  // tiles (84 against 100 px before the room for the glow). A chosenEmojiScale of 1 keeps the
  // emoji at its size during the change.
  SubmissionTile::Look look{
      .gradientFill = true, .emojiSize = 20, .labelSize = 13.5, .captionSize = 10.5, .chosenEmojiScale = 1};
  auto* tile = new SubmissionTile(colors_, emoji, value, caption, form_->pricing == value,
                                  pricingWas_ == value, look, [this, value]() {
                                    // Neither the price nor the core idea is cleared: each serves its own
                                    // case.
                                    form_->pricing = value;
                                    // Choosing a price adds or removes the part from _priceExtra,
                                    // which _step3 decides while it builds; redoing counters and
                                    // previews through refresh() would not bring that part in.
                                    changed();
                                  });
  tile->setObjectName(QStringLiteral("priceTile"));
  tile->setProperty("value", value);
  return tile;
}

// The text takes all the stretch and so pushes the counter to the right edge. The row becomes the
// counter's parent, so a counter can serve in one row at a time.
QWidget* StorySubmissionScreen::_label(QLabel* counter) {
  auto* row = clearBox();
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(studio::textLabel(QStringLiteral("গল্পের মূলভাব *"), 12.5, 800, colors_.text(), 0, false), 1);
  lay->addWidget(counter);
  return row;
}

// Returns null unless single sale is chosen, and the caller must test for it. A public-domain
// story asks for the price itself; a writer's own story asks for the core idea. The two fields are
// bound to different texts of the form, so filling one leaves the other as it was.
QWidget* StorySubmissionScreen::_priceExtra() {
  if (!form_->singleSale()) return nullptr;
  if (form_->pd) {
    auto* note =
        studioNote(colors_,
                   QStringLiteral("চিরায়ত গল্প রিভিউ ছাড়াই সরাসরি প্রকাশ হয়, তাই দাম এখনই দিন (৳৫ – ৳১০০)। পরে "
                                  "\"গল্পের মূল্য\" থেকে বদলানো যাবে।"),
                   QStringLiteral("৳"));
    auto* price =
        _field(&form_->price, QStringLiteral("বইয়ের দাম (টাকা) *"), {.prefixIcon = QStringLiteral("sell")});
    price->setObjectName(QStringLiteral("priceField"));
    // _field returns a plain QWidget, so the cast is needed to reach the line edit. The hint
    // chooses the on-screen keyboard; it doesn't hold back other signs typed on a hardware
    // keyboard, nor does it apply the range named in the note.
    if (auto* f = qobject_cast<StudioInputField*>(price)) f->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    return columnOf({note, price}, 10, true);
  }
  auto* note =
      studioNote(colors_, QStringLiteral("গল্পের মূলভাব দেখে আমরা এর একক মূল্য ঠিক করব, তাই এটা লেখা বাধ্যতামূলক।"),
                 QStringLiteral("💡"));
  // No maximum is passed, so this counter shows a plain count and has no amber warning, unlike the
  // summary's.
  QLabel* counter = _counterText([this]() { return int(form_->coreIdea.size()); });
  counter->setObjectName(QStringLiteral("coreIdeaCounter"));
  auto* idea =
      _field(&form_->coreIdea, QStringLiteral("গল্পটা আসলে কী নিয়ে — কয়েক লাইনে লিখুন…"), {.maxLines = 4});
  idea->setObjectName(QStringLiteral("coreIdeaField"));
  return columnOf({note, _label(counter), idea}, 10, true);
}

// For a public-domain story a note takes the place of the question, and form_->exclusive is
// neither read nor changed here. Otherwise the section holds a chooser and a trailing mark that
// follow the form without a rebuild of the step.
QWidget* StorySubmissionScreen::_exclusivity() {
  if (form_->pd) {
    auto* note =
        studioNote(colors_,
                   QStringLiteral("পাবলিক ডোমেইনের লেখা যে কেউ প্রকাশ করতে পারে, তাই এটি \"ভেলুমান এক্সক্লুসিভ\" "
                                  "হবে না — এই বাছাই লাগবে না।"),
                   QStringLiteral("📜"));
    note->setObjectName(QStringLiteral("pdExclusiveNote"));
    return note;
  }
  // The trailing mark and the chooser change in place, so the chooser's own move is seen.
  auto* trailing = clearBox();
  auto* tl = new QHBoxLayout(trailing);
  tl->setContentsMargins(0, 0, 0, 0);
  // Empties the trailing layout and puts in the mark that fits the form now. It serves the first
  // build, when the loop finds nothing, as well as later answers. The copy kept by the chooser's
  // callback holds the bare layout pointer, which is valid because chooser and layout sit in the
  // same section.
  const auto mark = [this, tl]() {
    // takeAt hands over the layout item but not its widget, so the two are released separately.
    // deleteLater waits for the event loop; without hide() the old mark would stay visible beside
    // the new one until then.
    while (QLayoutItem* item = tl->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    QWidget* m;
    if (form_->exclusive) {
      m = new Icon(QStringLiteral("check_circle"), 20, colors_.green());
      m->setObjectName(QStringLiteral("exclusiveTick"));
    } else {
      m = new SubmissionPill(QStringLiteral("বেছে নিন"), 10.5, Qt::white, colors_.pink());
      m->setObjectName(QStringLiteral("exclusivePill"));
    }
    tl->addWidget(m);
  };
  mark();
  auto* question = studio::textLabel(QStringLiteral("গল্পটি কি শুধু ভেলুমানেই থাকবে, নাকি অন্য জায়গাতেও দেবেন?"),
                                     12.5, 500, colors_.textSoft(), 1.5);
  // The answer must be stored first: mark() reads it to choose between tick and pill, and the
  // refresher below compares the chooser with it.
  auto* chooser = new ExclusiveChoice(colors_, form_->exclusive, [this, mark](bool yes) {
    form_->exclusive = yes;
    mark();
    refresh();
  });
  chooser->setObjectName(QStringLiteral("exclusiveChoice"));
  // The chooser shows the value it reports only once it is told.
  onRefresh(chooser, [this, chooser]() {
    if (chooser->value() != form_->exclusive) chooser->setValue(form_->exclusive);
  });
  return new StudioSection(colors_, QStringLiteral("ভেলুমান এক্সক্লুসিভ? *"), QStringLiteral("💎"),
                           columnOf({question, chooser}, 10, true), trailing);
}

// Builds the sections from top to bottom out of the form's present values and compares them with
// the values remembered from the last build, so that the pieces which changed are the ones that
// move. Type and price shape the step itself, while categories, tags, series and exclusivity are
// taken in place with refresh().
QWidget* StorySubmissionScreen::_step3() {
  QList<QWidget*> items;
  items << new StudioPaneTitle(colors_, QStringLiteral("ধরন ও "), QStringLiteral("মূল্য"),
                               QStringLiteral("বইটি কোন তাকে থাকবে, আর পাঠক কীভাবে পড়বেন।"));
  QList<QWidget*> typeItems{
      rowOf({_typeTile(submission::kShortStory, QStringLiteral("📖"), QStringLiteral("এক বসায় পড়া")),
             _typeTile(submission::kNovel, QStringLiteral("📚"), QStringLiteral("বড় কাহিনী")),
             _typeTile(submission::kPoetry, QStringLiteral("🪶"), QStringLiteral("ছন্দ ও ছড়া"))},
            8)};
  // This line is part of the step just while poetry is the chosen type, so a change of type needs
  // a new build for it to come or go.
  if (form_->storyType == submission::kPoetry) {
    auto* line = studio::textLabel(
        QStringLiteral("🪶 কবিতা হোম পেজের কবিতা সেকশনে "
                       "দেখাবে"),
        11, 500, colors_.textMuted(), 0, true);
    line->setObjectName(QStringLiteral("poetryLine"));
    typeItems << line;
  }
  items << new StudioSection(colors_, QStringLiteral("লেখার ধরন"), QStringLiteral("🧭"),
                             columnOf(typeItems, 10, true));

  // Each field reports a new list, which the form keeps and hands back to it.
  auto catHolder = std::make_shared<QPointer<CategoryPickerField>>();
  // The callback needs the field, but the field's address is known only after its constructor,
  // which takes the callback, has returned. The shared holder bridges this: it is empty at first
  // and filled right after. It holds a QPointer, so it neither keeps the field alive nor dangles
  // once the field is deleted.
  auto* catField = new CategoryPickerField(
      form_->categoryIds,
      [this, catHolder](QList<qint64> ids) {
        // The form is updated first, then the field, then whatever depends on the form. Handing
        // the list back is what makes the field show the new selection.
        form_->categoryIds = ids;
        if (*catHolder) (*catHolder)->setSelectedIds(ids);
        refresh();
      },
      colors_);
  *catHolder = catField;
  catField->setObjectName(QStringLiteral("categoryField"));
  QList<QWidget*> catItems{catField};
  if (form_->pd) {
    auto* line = studio::textLabel(QStringLiteral("চিরায়ত বই আপনা-আপনি \"চিরায়ত সাহিত্য\" ক্যাটাগরিতেও দেখাবে"),
                                   11, 500, colors_.textMuted(), 1.4);
    line->setObjectName(QStringLiteral("pdCategoryLine"));
    catItems << line;
  }
  auto* catMax = studio::textLabel(QStringLiteral("সর্বোচ্চ ৩টা"), 10.5, 700, colors_.textMuted(), 0, false);
  items << new StudioSection(colors_, QStringLiteral("ক্যাটাগরি *"), QStringLiteral("🏷️"),
                             columnOf(catItems, 8, true), catMax);

  auto* tagCounter = studio::textLabel(QString(), 10.5, 700, colors_.textMuted(), 0, false);
  tagCounter->setObjectName(QStringLiteral("tagCounter"));
  // Writes the number of tags before a fixed " / ১০"; that ten is text and limits nothing here. It
  // runs once now, as the label starts empty, and again on every refresh, which the tag field's
  // callback asks for after storing a new list.
  const auto countTags = [this, tagCounter]() {
    tagCounter->setText(luxBn(int(form_->tags.size())) + QStringLiteral(" / ১০"));
  };
  countTags();
  onRefresh(tagCounter, countTags);
  // Same arrangement as for the categories: an empty shared holder goes into the callback and gets
  // the field once it exists.
  auto tagHolder = std::make_shared<QPointer<TagInputField>>();
  auto* tagField = new TagInputField(
      form_->tags,
      [this, tagHolder](QStringList tags) {
        form_->tags = tags;
        if (*tagHolder) (*tagHolder)->setTags(tags);
        refresh();
      },
      colors_);
  *tagHolder = tagField;
  tagField->setObjectName(QStringLiteral("tagField"));
  items << new StudioSection(colors_, QStringLiteral("ট্যাগ (ঐচ্ছিক)"), QStringLiteral("#️⃣"), tagField,
                             tagCounter);

  auto* seriesInner = clearBox();
  auto* sl = new QHBoxLayout(seriesInner);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(12);
  auto* square = new LuxTintBox(withAlphaPct(colors_.accent(), 16), QColor(), 12);
  square->setFixedSize(40, 40);
  auto* sq = new QVBoxLayout(square);
  sq->setContentsMargins(0, 0, 0, 0);
  sq->addWidget(studio::textLabel(QStringLiteral("🔗"), 17, 400, colors_.text(), 0, false), 0,
                Qt::AlignCenter);
  sl->addWidget(square);
  // Made without a parent; addLayout below gives the layout and its labels to the row's box. Left
  // out of a layout, they would have no owner.
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(studio::textLabel(QStringLiteral("সিরিজের অংশ"), 14, 800, colors_.text(), 0, false));
  texts->addWidget(studio::textLabel(QStringLiteral("কোনো চলমান বই-সিরিজের অন্তর্ভুক্ত হলে চালু করুন"), 10.8, 500,
                                     colors_.textMuted(), 1.35));
  sl->addLayout(texts, 1);
  // refresh() is enough here, since nothing else built in this step reads isSeries.
  auto* toggle = new PuSwitch(form_->isSeries, [this](bool on) {
    form_->isSeries = on;
    refresh();
  });
  toggle->setObjectName(QStringLiteral("seriesSwitch"));
  sl->addWidget(toggle);
  items << new LuxGlass(colors_, seriesInner,
                        {.padding = {14, 12, 14, 12}, .margin = QMargins(0, 0, 0, 12), .shadow = true});

  QList<QWidget*> priceItems{
      rowOf({_priceTile(submission::kFree, QStringLiteral("🎁"), QStringLiteral("সবাই বিনা মূল্যে পড়বেন")),
             _priceTile(submission::kSingleSale, QStringLiteral("💎"), QStringLiteral("পাঠক কিনে পড়বেন"))},
            8)};
  // The price or core-idea part grows in when single sale is chosen and shrinks away when it is left.
  const bool wasSingle = pricingWas_ == submission::kSingleSale;
  // From free to single sale the part is wrapped so that it grows in. If single sale was chosen
  // already, for example when just the type changed, it is placed as it is, or it would grow again
  // on each build. The name goes on the part itself, so it is found in both cases.
  if (QWidget* extra = _priceExtra()) {
    extra->setObjectName(QStringLiteral("priceExtra"));
    priceItems << (wasSingle ? extra : new SubmissionGrow(extra));
  } else if (wasSingle && !priceExtraWas_.isNull()) {
    // The real fields went with the former step, so a picture of them does the shrinking. When no
    // picture was kept the part is simply absent, and from free to free neither branch applies.
    auto* going = new SubmissionGrow(priceExtraWas_);
    going->setObjectName(QStringLiteral("priceExtraGoing"));
    priceItems << going;
  }
  // Used once and then cleared, so a later build can't play the same departure again. The
  // shrinking widget has its own copy of the pixmap and isn't affected.
  priceExtraWas_ = QPixmap();
  items << new StudioSection(colors_, QStringLiteral("মূল্য নির্ধারণ"), QStringLiteral("💠"),
                             columnOf(priceItems, 12, true));
  items << _exclusivity();
  return columnOf(items, 0, true);
}

// ---- step 4 ---------------------------------------------------------------------------------------------

QWidget* StorySubmissionScreen::_counters(const QList<QPair<QString, QString>>& figures) {
  // Makes one tile per figure, in the order given, and stores the raw value and caption as
  // properties, so they can be read back without knowing how the tile draws them. Both the file
  // and the typing body use it.
  QList<QWidget*> tiles;
  for (const auto& [value, caption] : figures) {
    auto* c = studioCounter(colors_, value, caption);
    c->setObjectName(QStringLiteral("counterTile"));
    c->setProperty("value", value);
    c->setProperty("caption", caption);
    tiles << c;
  }
  return rowOf(tiles, 8);
}

QWidget* StorySubmissionScreen::_readerPage(const QString& title, const QString& text) {
  auto* page = new SubmissionReaderPage(title, text);
  page->setObjectName(QStringLiteral("readerPage"));
  return page;
}

QWidget* StorySubmissionScreen::_fileBody() {
  // Needs a title as well as text that isn't just white space; if either is missing, the body
  // falls through to the box for picking a file.
  const bool loaded = !form_->docTitle.isEmpty() && !form_->text.trimmed().isEmpty();
  QList<QWidget*> items;
  // Tested before the loaded state, so that while another file is being read the wait card
  // replaces the text taken earlier rather than standing beside it.
  if (form_->reading) {
    auto* inner = clearBox();
    auto* il = new QVBoxLayout(inner);
    il->setSpacing(12);
    il->addWidget(new BusyArc(colors_.accent(), 2.6, 28), 0, Qt::AlignHCenter);
    il->addWidget(
        studio::textLabel(QStringLiteral("ফাইল থেকে লেখা নেওয়া হচ্ছে…"), 13, 700, colors_.text(), 0, false), 0,
        Qt::AlignHCenter);
    il->addWidget(new StudioWaitBar(colors_), 0, Qt::AlignHCenter);
    auto* card = new LuxGlass(colors_, inner, {.padding = {16, 22, 16, 22}, .shadow = true});
    card->setObjectName(QStringLiteral("readingCard"));
    items << card;
    return columnOf(items, 0, true);
  }
  if (loaded) {
    auto* inner = clearBox();
    auto* il = new QVBoxLayout(inner);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // In object mode the coordinates are fractions of the shape painted, so 0,0 to 1,1 runs from
    // the top left corner to the bottom right one, whatever the badge's size.
    QLinearGradient blue(0, 0, 1, 1);
    blue.setCoordinateMode(QGradient::ObjectMode);
    blue.setColorAt(0, argb(0xFF4F8BFF));
    blue.setColorAt(1, argb(0xFF2F5BD8));
    auto* badge = new LuxGlass(
        colors_, studio::textLabel(QStringLiteral("DOCX"), 11, 800, Qt::white, 0, false),
        {.padding = {0, 0, 0, 0}, .radius = 10, .gradient = blue, .borderColor = QColor(Qt::transparent)});
    badge->setFixedSize(44, 54);
    // The badge has a fixed size but its label would keep to its own. Letting the label expand
    // makes it fill the badge, and only then does centring its text centre it in the badge.
    badge->child()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (auto* l = qobject_cast<QLabel*>(badge->child())) l->setAlignment(Qt::AlignCenter);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = studio::textLabel(form_->docTitle, 16, 700, colors_.text(), 1.3);
    title->setFont(luxSerif(colors_.text(), 16).font());
    // Room for two lines: 16 × 1.3 × 2 = 41.6, cut to 41, plus 6 px to spare gives 47. A longer
    // title is cut off there, so the card keeps its height.
    title->setMaximumHeight(int(16 * 1.3 * 2) + 6);
    title->setObjectName(QStringLiteral("docTitle"));
    texts->addWidget(title);
    auto* taken = new QHBoxLayout;
    taken->setSpacing(4);
    taken->addWidget(new Icon(QStringLiteral("check_circle"), 15, colors_.green()));
    taken->addWidget(
        studio::textLabel(QStringLiteral("লেখা নেওয়া হয়েছে"), 11.5, 700, colors_.green(), 0, false), 1);
    texts->addLayout(taken);
    row->addLayout(texts, 1);
    auto* change = new LuxGhostButton(colors_, QStringLiteral("বদলান"),
                                      {.onTap = [this]() { form_->_pickDocx(); }, .height = 36});
    change->setFixedSize(86, 36);
    change->setObjectName(QStringLiteral("changeDocx"));
    row->addWidget(change);
    il->addLayout(row);
    il->addWidget(new LuxProgressBar(colors_, 1, 4, colors_.green()));
    // Words and paragraphs are the figures stored with the document, not counted again here. The
    // page estimate uses the same pagesOf as the typing body, so equal word counts give equal
    // pages in both modes.
    il->addWidget(
        _counters({{luxBnComma(form_->docWords), QStringLiteral("শব্দ")},
                   {luxBnComma(form_->docParagraphs), QStringLiteral("অনুচ্ছেদ")},
                   {luxBn(StorySubmissionForm::pagesOf(form_->docWords)), QStringLiteral("≈ পৃষ্ঠা")}}));
    auto* card = new LuxGlass(
        colors_, inner,
        {.padding = {14, 14, 14, 14}, .borderColor = withAlphaPct(colors_.green(), 55), .shadow = true});
    card->setObjectName(QStringLiteral("loadedCard"));
    items << card;
    items << clearGap(16);
    auto* eye = new QHBoxLayout;
    auto* eyeRow = clearBox();
    eyeRow->setLayout(eye);
    eye->setContentsMargins(0, 0, 0, 0);
    eye->setSpacing(6);
    eye->addWidget(new Icon(QStringLiteral("visibility"), 16, colors_.textMuted()));
    eye->addWidget(studio::textLabel(QStringLiteral("পাঠক যেমন দেখবেন (শুরুর অংশ)"), 12, 700,
                                     colors_.textMuted(), 0, false),
                   1);
    items << eyeRow;
    const QString t = form_->text.trimmed();
    // A text of up to 520 QString units is shown whole; one of 521 gives its first 520 and an
    // ellipsis. The cut goes by length and not by word, and it touches the preview alone:
    // form_->text stays complete.
    const QString preview = t.size() <= 520 ? t : t.left(520) + QStringLiteral("…");
    items << _readerPage(form_->docTitle, preview);
    items << studio::textLabel(QStringLiteral("লেখা ঠিক না দেখালে Word-এ ঠিক করে ফাইলটি আবার দিন।"), 11, 500,
                               colors_.textMuted(), 1.4);
    return columnOf(items, 8, true);
  }
  auto* inside = clearBox();
  auto* il = new QVBoxLayout(inside);
  il->setSpacing(8);
  auto* badge = new StudioFloat(new StudioGradientBadge(QStringLiteral("upload_file"), 56, 0.5), 0, 5);
  // Fixes the float at the size its layout asks for, so the column can centre it as a unit of
  // known size.
  badge->setFixedSize(badge->layout()->sizeHint());
  il->addWidget(badge, 0, Qt::AlignHCenter);
  auto* line = studio::textLabel(QStringLiteral("গল্পের Word (.docx) ফাইল বেছে নিন"), 14.5, 800,
                                 colors_.text(), 0, false);
  line->setAlignment(Qt::AlignHCenter);
  il->addWidget(line);
  auto* hint = studio::textLabel(QStringLiteral("ফাইলের নামই গল্পের নাম হবে · সর্বোচ্চ ১০ MB"), 11.5, 500,
                                 colors_.textMuted(), 0, false);
  hint->setAlignment(Qt::AlignHCenter);
  il->addWidget(hint);
  // The whole box is the tap target, and it leads to the same _pickDocx as the change button on
  // the loaded card.
  auto* box = new StudioDashedBox(colors_, inside, 20, {16, 22, 16, 22}, [this]() { form_->_pickDocx(); });
  box->setObjectName(QStringLiteral("pickDocx"));
  items << box;
  return columnOf(items, 0, true);
}

// Binds the field to form_->text, the very text the file body previews, so both modes work on one
// text and no second copy has to be kept in step.
QWidget* StorySubmissionScreen::_typingBody() {
  auto* area = _field(&form_->text, QStringLiteral("গল্পের সম্পূর্ণ লেখা এখানে লিখুন… *"),
                      {.maxLines = 16, .minLines = 10, .fontSize = 14.5, .lineHeight = 1.8});
  area->setObjectName(QStringLiteral("textField"));
  auto* card = new LuxGlass(colors_, area, {.padding = {10, 10, 10, 10}, .shadow = true});
  auto* figures = clearBox();
  auto* fl = new QVBoxLayout(figures);
  fl->setContentsMargins(0, 0, 0, 0);
  // The figures follow every keystroke: the row is made anew.
  const auto fill = [this, fl]() {
    while (QLayoutItem* item = fl->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    // Counted once per run over the whole text, and both estimates are taken from that number, so
    // the three tiles can't disagree.
    const qint64 words = countWords(form_->text);
    fl->addWidget(_counters({{luxBnComma(words), QStringLiteral("শব্দ")},
                             {luxBn(StorySubmissionForm::minutesOf(words)), QStringLiteral("মিনিটে পড়া")},
                             {luxBn(StorySubmissionForm::pagesOf(words)), QStringLiteral("≈ পৃষ্ঠা")}}));
  };
  // Run once by hand so that the figures are there for text already in the form; the registration
  // below takes care of later changes.
  fill();
  onRefresh(figures, fill);
  return columnOf({card, clearGap(10), figures}, 0, true);
}

// Offers the two ways to give the text and builds the body of the chosen one alone, so the other
// mode's widgets don't exist meanwhile.
QWidget* StorySubmissionScreen::_step4() {
  QList<QWidget*> items;
  items << new StudioPaneTitle(colors_, QStringLiteral("গল্পের "), QStringLiteral("লেখা"),
                               QStringLiteral("পুরো গল্প একসাথে — Word ফাইল দিন অথবা এখানেই লিখুন।"));
  // Index 0 means the file and 1 means typing in three places: the order of the labels, the
  // starting index and the callback. A change to one of them must be made in all.
  auto* modes = new StudioSegmented(
      colors_, {QStringLiteral("📎 ফাইল আপলোড"), QStringLiteral("✍️ সরাসরি লিখুন")},
      form_->_fileMode ? 0 : 1,
      [this](int i) {
        form_->_fileMode = i == 0;
        // Switching needs the other body, which is chosen while the step is built, so this goes
        // through changed() and not refresh().
        changed();
      },
      44);
  modes->setObjectName(QStringLiteral("textModes"));
  items << modes << clearGap(12);
  items << studioNote(
      colors_,
      QStringLiteral("আলাদা পর্ব নেই — পাঠক শুরু থেকে শেষ এক টানে পড়বেন, আর যেখানে থামবেন পরের বার সেখান থেকেই "
                     "শুরু হবে।"),
      QStringLiteral("📚"));
  items << clearGap(12);
  items << (form_->_fileMode ? _fileBody() : _typingBody());
  return columnOf(items, 0, true);
}
