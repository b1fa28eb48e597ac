/*
 * Turns one story record into a read-only card. The static methods choose and word what is shown
 * from the Json alone, and the constructor lays their results out in a single pass: a change
 * banner if there is a note, then a body with the id, a two-column grid, the referral code and the
 * longer texts. The record is not kept, so a changed record needs a new card. Blank fields mostly
 * drop out, but the sub-genre and price cells are added for every story.
 */
#include "widgets/studio/story_info_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "widgets/colour_label.h"
#include "widgets/line_clamped_text.h"
#include "widgets/review/rv_time.h"
#include "widgets/review/rv_widgets.h"

namespace {
// Serves as the blank test for most fields: a value made of spaces alone counts as missing.
QString storyInfoTrimmed(const Json& ep, const char* key) { return asText(json::at(ep, key)).trimmed(); }

// The layout must stay a QVBoxLayout, because the constructor casts box->layout() back to that
// type with static_cast before adding its labels.
RvBox* storyInfoInset(const RvColors& c, int pad, std::optional<QColor> border = {}) {
  auto* box = new RvBox(rvInset(c, {.border = border}));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(pad, pad, pad, pad);
  l->setSpacing(5);
  return box;
}

bool storyInfoSingleSale(const Json& ep) { return truthy(json::at(ep, "is_single_sale")); }
}  // namespace

// An empty title is also the signal that no banner is wanted, so the note is tested first. The
// first ten characters of the stamp are the day of an ISO time; a shorter stamp leaves the title
// without brackets.
QString StoryInfoCard::changeTitle(const Json& ep) {
  if (storyInfoTrimmed(ep, "writer_change_note").isEmpty()) return {};
  QString title = QStringLiteral("লেখক সম্প্রতি গল্পের তথ্য বদলেছেন");
  const QString at = asText(json::at(ep, "writer_changed_at"));
  if (at.size() >= 10) title += QStringLiteral(" (") + at.left(10) + u')';
  return title;
}

QString StoryInfoCard::idText(const Json& ep) {
  return QStringLiteral("ID: #") + toBn(asText(json::at(ep, "story_id")));
}

// The order of insertion is the order on screen, since the constructor places cells by index. Type
// and genre are tested trimmed but shown as stored, while the sub-genre is shown trimmed.
QList<StoryInfoCard::Cell> StoryInfoCard::cells(const Json& ep) {
  QList<Cell> out;
  if (const QString type = storyInfoTrimmed(ep, "story_type"); !type.isEmpty())
    out << Cell{QStringLiteral("ধরন"), asText(json::at(ep, "story_type")), Tone::accent};
  if (const QString genre = storyInfoTrimmed(ep, "genre"); !genre.isEmpty())
    out << Cell{QStringLiteral("জেনরা"), asText(json::at(ep, "genre")), Tone::accent};
  // A missing sub-genre is stated in the muted tone instead of being left out, so the reviewer
  // sees that the writer gave none.
  if (const QString sub = storyInfoTrimmed(ep, "sub_genre"); !sub.isEmpty())
    out << Cell{QStringLiteral("সাব-জেনরা"), sub, Tone::accent};
  else
    out << Cell{QStringLiteral("সাব-জেনরা"), QStringLiteral("দেওয়া হয়নি"), Tone::muted};
  // Several flags share one cell, joined by a dot; a story with none of them gets no such cell.
  QStringList flags;
  if (truthy(json::at(ep, "is_serial"))) flags << QStringLiteral("ধারাবাহিক");
  if (truthy(json::at(ep, "is_series"))) flags << QStringLiteral("সিরিজের অংশ");
  if (truthy(json::at(ep, "is_complete"))) flags << QStringLiteral("পূর্ণাঙ্গ");
  if (!flags.isEmpty()) out << Cell{QStringLiteral("বৈশিষ্ট্য"), flags.join(QStringLiteral(" · ")), Tone::main};
  // This text ends up in the box's "value" property, while the visible badge is built again in the
  // constructor. Both must use the same type, price and single-sale flag, or the two would
  // disagree.
  const QString type = asText(json::at(ep, "pricing_type"));
  const qint64 price = wholeNumberOf(json::at(ep, "book_price"));
  out << Cell{QStringLiteral("মূল্য"), RvPriceBadge::look(type, price, storyInfoSingleSale(ep)).text,
              Tone::badge};
  if (const QString author = storyInfoTrimmed(ep, "author_name"); !author.isEmpty())
    out << Cell{QStringLiteral("লেখক"), asText(json::at(ep, "author_name")), Tone::main};
  // Sixteen characters reach the minutes of an ISO stamp, so a shorter submission time is not
  // shown. The day the story was created then stands in under a label that promises no time, and
  // if that is under ten characters too, the cell is left out.
  const QString submitted = asText(json::at(ep, "submitted_at"));
  const QString created = asText(json::at(ep, "story_created_at"));
  if (submitted.size() > 15)
    out << Cell{QStringLiteral("জমার তারিখ ও সময়"), rvBdDateTime(submitted), Tone::main};
  else if (created.size() > 9)
    out << Cell{QStringLiteral("জমার তারিখ"), toBn(created.left(10)), Tone::main};
  if (const QString edited = asText(json::at(ep, "writer_edited_at")); edited.size() > 15)
    out << Cell{QStringLiteral("লেখকের শেষ সংশোধন"), rvBdDateTime(edited), Tone::main};
  return out;
}

// A single sale shows its core idea even when blank, with a placeholder; for other stories a blank
// idea adds no box.
QList<StoryInfoCard::TextBox> StoryInfoCard::textBoxes(const Json& ep) {
  QList<TextBox> out;
  const QString idea = asText(json::at(ep, "core_idea"));
  if (storyInfoSingleSale(ep) || !idea.trimmed().isEmpty())
    out << TextBox{QStringLiteral("মূলভাব"), idea.trimmed().isEmpty() ? QStringLiteral("লেখা নেই") : idea};
  out << TextBox{QStringLiteral("লেখক পরিচিতি"), asText(json::at(ep, "author_bio"))};
  out << TextBox{QStringLiteral("সারসংক্ষেপ"), asText(json::at(ep, "summary"))};
  // Biography and summary were added unchecked, so blank ones are removed here. The core idea's
  // placeholder is not blank and therefore stays.
  out.removeIf([](const TextBox& b) { return b.text.trimmed().isEmpty(); });
  return out;
}

StoryInfoCard::StoryInfoCard(const RvColors& c, const Json& ep, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("storyInfoCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);

  if (const QString title = changeTitle(ep); !title.isEmpty()) {
    auto* banner = new RvBanner(c, title, storyInfoTrimmed(ep, "writer_change_note"), rvhue::orange,
                                QStringLiteral("🔔"));
    banner->setObjectName(QStringLiteral("storyInfoChange"));
    col->addWidget(banner);
  }

  auto* card = new RvBox(rvGlass(c));
  card->setObjectName(QStringLiteral("storyInfoBody"));
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(15, 15, 15, 15);
  cl->setSpacing(10);
  auto* id = colourLabel(idText(ep), luxTextFont(11.5, 600), c.textMuted());
  id->setObjectName(QStringLiteral("storyInfoId"));
  cl->addWidget(new RvCardHead(c, QStringLiteral("গল্পের বিস্তারিত তথ্য"), QStringLiteral("📖"), id));

  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // Cells run left to right in two columns of equal stretch: index 5 goes to row 2, column 1.
  const QList<Cell> cellList = cells(ep);
  for (int i = 0; i < cellList.size(); ++i) {
    const Cell& cell = cellList[i];
    RvBox* box = storyInfoInset(c, 10);
    box->setObjectName(QStringLiteral("storyInfoCell"));
    box->setProperty("label", cell.label);
    box->setProperty("value", cell.value);
    auto* bl = static_cast<QVBoxLayout*>(box->layout());
    bl->addWidget(colourLabel(cell.label, luxTextFont(10.5, 600), c.textMuted()));
    if (cell.tone == Tone::badge) {
      const QString type = asText(json::at(ep, "pricing_type"));
      bl->addWidget(
          new RvPriceBadge(type, wholeNumberOf(json::at(ep, "book_price")), storyInfoSingleSale(ep)), 0,
          Qt::AlignLeft);
    } else {
      const QColor ink = cell.tone == Tone::accent  ? c.accentText()
                         : cell.tone == Tone::muted ? c.textMuted()
                                                    : c.text();
      bl->addWidget(new LineClampedText(cell.value, luxTextFont(12.5, 700), ink, 2));
    }
    // Boxes in one grid row get the same height, so the stretch keeps the shorter one's text at
    // its top.
    bl->addStretch(1);
    grid->addWidget(box, i / 2, i % 2);
  }
  cl->addLayout(grid);

  if (const QString code = storyInfoTrimmed(ep, "referral"); !code.isEmpty()) {
    RvBox* box = storyInfoInset(c, 11, withAlphaPct(c.accent(), 30));
    box->setObjectName(QStringLiteral("storyInfoReferral"));
    auto* bl = static_cast<QVBoxLayout*>(box->layout());
    bl->addWidget(colourLabel(QStringLiteral("লেখক রেফারেল কোড"), luxTextFont(10.5, 600), c.textMuted()));
    QFont f = luxTextFont(13, 800);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    QLabel* value = colourLabel(code, f, c.accentText(),
                                {.wrap = true, .name = "storyInfoReferralCode", .selectable = true});
    value->setCursor(Qt::IBeamCursor);
    bl->addWidget(value);
    cl->addWidget(box);
  }

  for (const TextBox& t : textBoxes(ep)) {
    RvBox* box = storyInfoInset(c, 11);
    box->setObjectName(QStringLiteral("storyInfoText"));
    box->setProperty("label", t.label);
    auto* bl = static_cast<QVBoxLayout*>(box->layout());
    bl->addWidget(colourLabel(t.label, luxTextFont(10.5, 600), c.textMuted()));
    QLabel* text = luxLabel(t.text, 12.5, 400, c.text(),
                            {.wrap = true, .name = "storyInfoTextBody", .selectable = true});
    text->setCursor(Qt::IBeamCursor);
    bl->addWidget(text);
    cl->addWidget(box);
  }
  col->addWidget(card);
}
