/*
 * Builds the category field and the tag field from small painted chips, bars and discs. Each field
 * redraws its children from the list it holds, but an edit only goes out through onChanged_: the
 * display changes when the form calls setSelectedIds or setTags. Category names come from the
 * cache first and then from a fetch, and a tap opens a sheet whose confirmed ids are handed on.
 * Typed text goes either to _add, which cleans, cuts and checks each piece, or through a pause to
 * a suggestion query. Each coroutine tests its PageGuard after co_await, before it touches a
 * member.
 */
#include "taxonomy_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "core/ui/search_pause.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "widgets/icons/category_icons.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"

namespace {
// The round add button of the empty category field.
class PickerGradientDisc : public QWidget {
 public:
  // The fixed square size is what makes the ellipse drawn over rect() a circle.
  PickerGradientDisc() { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(studio::gradient(rect()));
    p.drawEllipse(QRectF(rect()));
    drawIcon(p, QRectF(rect()), QStringLiteral("add"), Qt::white, 22);
  }
};

// Three short bars, one per slot: gradient for the chosen ones, muted for the free ones.
class PickerSlotBars : public QWidget {
 public:
  PickerSlotBars(int filled, const LuxColors& colors) : filled_(filled), colors_(colors) {
    // Three 18-pixel bars and two 4-pixel gaps give 62; the last bar starts at 2 * 22 = 44 and
    // ends exactly there. The 3 is written out, so a change of kMaxCategories must be made here
    // too.
    setFixedSize(3 * 18 + 8, 6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < taxonomy::kMaxCategories; ++i) {
      const QRectF r(i * 22, 0, 18, 6);
      // The gradient is taken over the single bar, so each chosen bar runs through all its
      // colours.
      if (i < filled_)
        p.setBrush(studio::gradient(r));
      else
        p.setBrush(withAlphaPct(colors_.textMuted(), 25));
      p.drawRoundedRect(r, 3, 3);
    }
  }

 private:
  int filled_;
  LuxColors colors_;
};

// A chosen category's chip: the primary filled with the gradient, the others outlined.
class PickerCategoryChip : public QWidget {
 public:
  // Without a category (its id is not in the known list) the chip still takes its place in the
  // row, with a blank square for the badge.
  PickerCategoryChip(const QString& text, bool primary, const std::optional<TaxCategory>& cat,
                     const LuxColors& colors)
      : text_(text), primary_(primary), colors_(colors) {
    setObjectName(QStringLiteral("categoryChip"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 12, 4);
    l->setSpacing(6);
    if (cat) {
      l->addWidget(new CategoryIconBadge(cat->name, cat->icon, argb(cat->colors[0]), 24, false));
    } else {
      // As wide as the badge, so the label does not shift when a later rebuild finds the category.
      auto* empty = new QWidget;
      empty->setFixedSize(24, 24);
      l->addWidget(empty);
    }
    auto* label = colourLabel(text, luxTextFont(12.5, primary ? 800 : 600),
                              primary ? QColor(Qt::white) : colors.text());
    l->addWidget(label);
    // The soft shadow is painted inside the chip's own margin: a shadow effect here would nest the
    // badge's own effect, which Qt cannot paint.
    if (primary) l->setContentsMargins(9, 5, 15, 7);
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (primary_) {
      // These insets (3 left, 1 top, 3 right, 3 bottom) equal the extra margins the constructor
      // gives the primary chip: 9, 5, 15, 7 against 6, 4, 12, 4. Change both together, or the
      // content sits off-centre in the pill and the shadow loses its room.
      r = QRectF(rect()).adjusted(3, 1, -3, -3);
      // Painted before the pill, so that the fill covers the middle of the shadow.
      paintBoxShadows(p, r, r.height() / 2,
                      {BoxShadow{withAlphaPct(colors_.accent(), 35), QPointF(0, 2), 6, -2}});
      p.setPen(Qt::NoPen);
      p.setBrush(studio::gradient(r));
    } else {
      // The half-pixel inset of r puts the centre line of this 1-pixel pen in the middle of the
      // edge pixels, so the outline is neither clipped nor smeared over two rows.
      p.setPen(QPen(withAlphaPct(colors_.accent(), 40), 1));
      p.setBrush(colors_.isDark ? argb(0x12FFFFFF) : argb(0xFFFFFFFF));
    }
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }

 private:
  QString text_;
  bool primary_;
  LuxColors colors_;
};

// A tag or suggestion chip: "#" in the accent, the tag, and for held tags a close mark.
class PickerTagChip : public QWidget {
 public:
  // A held tag reacts only on its close mark, a suggestion on its whole surface; the hand cursor
  // is set on the matching part.
  PickerTagChip(const QString& lead, const QString& text, const LuxColors& colors, bool suggestion)
      : colors_(colors), suggestion_(suggestion) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 3, suggestion ? 10 : 4, 3);
    l->setSpacing(2);
    l->addWidget(colourLabel(lead, luxTextFont(12.5, 800), colors.accentText()));
    l->addWidget(colourLabel(text, luxTextFont(12.5, 600), suggestion ? colors.textSoft() : colors.text()));
    if (!suggestion) {
      close_ = new Icon(QStringLiteral("close"), 14, colors.textMuted());
      close_->setFixedSize(20, 20);
      close_->setCursor(Qt::PointingHandCursor);
      l->addWidget(close_);
    } else {
      setCursor(Qt::PointingHandCursor);
    }
  }
  // Stays null on a suggestion chip. rebuildChips attaches the removal handler to it.
  Icon* close_ = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(colors_.accent(), suggestion_ ? 30 : 40), 1));
    p.setBrush(withAlphaPct(colors_.accent(), suggestion_ ? 6 : 12));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }

 private:
  LuxColors colors_;
  bool suggestion_;
};

// Runs fn on a left click released inside w.
class PickerClickFilter : public QObject {
 public:
  // The filter is a child of the widget it watches, so it needs no other owner and goes away with
  // it.
  PickerClickFilter(QWidget* w, std::function<void()> fn) : QObject(w), fn_(std::move(fn)) {
    w->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      auto* w = static_cast<QWidget*>(o);
      // Qt sends the release to the widget that took the press, even when the pointer has left it,
      // so dragging off before letting go cancels the click.
      if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
        auto fn = fn_;  // the handler may delete this filter with its widget
        fn();
        // No member is read after fn() because the filter may be gone by now. Returning true also
        // keeps Qt from passing the event on to a widget that the handler may have deleted.
        return true;
      }
    }
    return false;
  }

 private:
  std::function<void()> fn_;
};
}  // namespace

// ---- category field ---------------------------------------------------------------------------------

CategoryPickerField::CategoryPickerField(QList<qint64> selectedIds,
                                         std::function<void(QList<qint64>)> onChanged,
                                         const LuxColors& colors, QWidget* parent)
    : TapWidget([this]() { _open(); }, parent),
      selected_(std::move(selectedIds)),
      onChanged_(std::move(onChanged)),
      colors_(colors),
      known_(TaxonomyApi::cache.value_or(QList<TaxCategory>())),
      box_(new StudioGlassBox(studioGlass(colors))) {
  setObjectName(QStringLiteral("CategoryPickerField"));
  setCursor(Qt::PointingHandCursor);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(box_);
  // rebuild fetches this layout through box_->layout(), so it has to exist before the first call.
  new QVBoxLayout(box_);
  rebuild();
  // The first rebuild shows what the cache holds; this one fetches the list and rebuilds when it
  // arrives.
  refresh();
}

QCoro::Task<> CategoryPickerField::refresh() {
  const PageGuard guard(this);
  QList<TaxCategory> list = co_await TaxonomyApi::categories();
  if (!guard) co_return;
  known_ = std::move(list);
  rebuild();
}

// Does not call onChanged_, so a form can call it from inside its own onChanged handler without a
// loop.
void CategoryPickerField::setSelectedIds(QList<qint64> ids) {
  selected_ = std::move(ids);
  rebuild();
}

std::optional<TaxCategory> CategoryPickerField::_byId(qint64 id) const {
  for (const TaxCategory& c : known_)
    if (c.id == id) return c;
  return std::nullopt;
}

// Filters only what the sheet offers. _byId searches the whole known list, so a chosen category
// that is inactive or automatic still shows its name.
QList<TaxCategory> CategoryPickerField::offered() const {
  QList<TaxCategory> out;
  for (const TaxCategory& c : known_)
    if (c.autoKind.isEmpty() && c.active) out << c;
  return out;
}

// Position 0 is the primary category and gets the star. An id that is not known yet shows "…"
// until refresh brings its name.
QWidget* CategoryPickerField::_chip(int position) {
  const qint64 id = selected_.value(position);
  const auto cat = _byId(id);
  const QString name = cat ? cat->name : QStringLiteral("…");
  const bool primary = position == 0;
  return new PickerCategoryChip(primary ? QStringLiteral("★ ") + name : name, primary, cat, colors_);
}

QStringList CategoryPickerField::chipTexts() const {
  QStringList out;
  // The cast relies on the object name, which the PickerCategoryChip constructor sets; no other
  // widget in the box may use it.
  for (QWidget* w : box_->findChildren<QWidget*>(QStringLiteral("categoryChip")))
    out << static_cast<PickerCategoryChip*>(w)->text();
  return out;
}

void CategoryPickerField::rebuild() {
  box_->setGlass(studioGlass(colors_, {.borderOpacity = selected_.isEmpty() ? 0.35 : 0.28, .radius = 18}));
  QLayout* old = box_->layout();
  // takeAt hands over the layout item but leaves its widget alive as a child of the box, so both
  // have to be released here.
  while (QLayoutItem* it = old->takeAt(0)) {
    // deleteLater waits for the event loop, so a rebuild started from an event handler does not
    // destroy a widget still handling that event.
    if (QWidget* w = it->widget()) w->deleteLater();
    if (QLayout* l = it->layout()) {
      while (QLayoutItem* inner = l->takeAt(0)) {
        if (QWidget* w = inner->widget()) w->deleteLater();
        delete inner;
      }
    }
    delete it;
  }
  auto* lay = static_cast<QVBoxLayout*>(old);
  lay->setContentsMargins(14, 12, 14, 12);
  lay->setSpacing(10);
  auto* row = new QWidget;
  auto* r = new QHBoxLayout(row);
  r->setContentsMargins(0, 0, 0, 0);
  r->setSpacing(12);
  // With nothing chosen the box holds just the invitation row, and the method ends before the
  // counter and chips.
  if (selected_.isEmpty()) {
    r->addWidget(new PickerGradientDisc);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(colourLabel(QStringLiteral("ক্যাটাগরি বাছুন"), luxTextFont(14, 800), colors_.text()));
    QLabel* sub = colourLabel(QStringLiteral("ট্যাপ করে তালিকা থেকে সর্বোচ্চ 3টা বাছুন — প্রথমটা প্রধান ★"),
                              luxTextFont(11.5, 500), colors_.textMuted());
    sub->setWordWrap(true);
    col->addWidget(sub);
    r->addLayout(col, 1);
    r->addWidget(new Icon(QStringLiteral("chevron_right"), 22, colors_.textMuted()));
    lay->addWidget(row);
    return;
  }
  // The bars are capped at the number of slots, while the text beside them shows the real count.
  // The "/3" there is written out and has to follow kMaxCategories.
  r->addWidget(
      new PickerSlotBars(int(std::min<qsizetype>(selected_.size(), taxonomy::kMaxCategories)), colors_));
  r->addWidget(colourLabel(QStringLiteral("%1/3 বাছাই").arg(selected_.size()), luxTextFont(12.5, 700),
                           colors_.textSoft()));
  r->addStretch(1);
  auto* pill = new StudioGlassBox(studioGlass(colors_, {.borderOpacity = 0.4, .radius = 14}));
  auto* pl = new QHBoxLayout(pill);
  pl->setContentsMargins(10, 4, 12, 4);
  pl->setSpacing(4);
  pl->addWidget(new Icon(QStringLiteral("tune"), 16, colors_.accentText()));
  pl->addWidget(colourLabel(QStringLiteral("বদলান"), luxTextFont(12, 700), colors_.accentText()));
  r->addWidget(pill);
  lay->addWidget(row);
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 8, 8);
  // Chips follow the order of selected_, which also decides the primary one.
  for (int i = 0; i < selected_.size(); ++i) flow->addWidget(_chip(i));
  lay->addWidget(chips);
}

QCoro::Task<> CategoryPickerField::_open() {
  // A second tap while the sheet is opening or open would otherwise stack another sheet on it.
  if (opening_) co_return;
  opening_ = true;
  const PageGuard guard(this);
  auto* sheet = new CategorySheet(offered(), selected_, colors_);
  const QVariant result = co_await showSheet(this, sheet);
  if (!guard) co_return;
  // Cleared only after the guard check, since the field may have gone while the sheet was open,
  // and before the dismissal check, so that a dismissed sheet can be opened again.
  opening_ = false;
  if (!result.isValid()) co_return;  // dismissed: the choice stays
  // A confirmed empty list is still a valid result, so it passes the check above and clears the
  // choice in the form.
  QList<qint64> ids;
  for (const QVariant& v : result.toList()) ids << v.toLongLong();
  if (onChanged_) onChanged_(ids);
}

// ---- tag field --------------------------------------------------------------------------------------

TagInputField::TagInputField(QStringList tags, std::function<void(QStringList)> onChanged,
                             const LuxColors& colors, QWidget* parent)
    : QWidget(parent),
      tags_(std::move(tags)),
      onChanged_(std::move(onChanged)),
      colors_(colors),
      box_(new StudioGlassBox(studioGlass(colors, {.borderOpacity = 0.3, .radius = 18}))),
      chips_(new QWidget),
      field_(
          new StudioInputField(studioInput(colors, taxonomy::kTagHint, {.prefixText = QStringLiteral("#")}))),
      suggestRow_(new QWidget),
      suggestChips_(new QWidget) {
  setObjectName(QStringLiteral("TagInputField"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(8);
  auto* bl = new QVBoxLayout(box_);
  bl->setContentsMargins(12, 10, 12, 6);
  bl->setSpacing(6);
  // rebuildChips and rebuildSuggestions cast these containers' layouts to FlowLayout, so both must
  // be installed before the first rebuild.
  new FlowLayout(chips_, 6, 6);
  bl->addWidget(chips_);
  // The surrounding glass box already draws the frame and fill.
  field_->setBare(true);
  bl->addWidget(field_);
  lay->addWidget(box_);
  auto* sl = new QVBoxLayout(suggestRow_);
  sl->setContentsMargins(2, 0, 2, 0);
  sl->setSpacing(6);
  sl->addWidget(colourLabel(QStringLiteral("আগে ব্যবহৃত ট্যাগ — চাপলে যোগ হয়"), luxTextFont(11.5, 600),
                            colors.textMuted()));
  new FlowLayout(suggestChips_, 6, 6);
  sl->addWidget(suggestChips_);
  lay->addWidget(suggestRow_);
  QLineEdit* edit = field_->edit();
  connect(edit, &QLineEdit::returnPressed, this, [this]() { _add(field_->edit()->text()); });
  // textEdited fires for the user's typing but not for clear() or setText(), so emptying the field
  // in _add does not lead back here.
  connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) { onEdited(t); });
  pause_ = new SearchPause(taxonomy::kSuggestPauseMs, this, [this]() {
    // The number rises when a query is sent, not when a key is pressed, so an answer that arrives
    // during a later pause is still applied.
    const quint64 seq = ++sent_;
    ask(pending_, seq);
  });
  rebuildChips();
  rebuildSuggestions();
  // An empty query, so suggestions can appear before anything is typed.
  _fetch(QString());
}

// Stops a waiting query while the members its callback uses still exist.
TagInputField::~TagInputField() { pause_->stop(); }

QLineEdit* TagInputField::input() const { return field_->edit(); }

// Suggestions are rebuilt as well because they leave out held tags: adding one hides its
// suggestion and removing it can bring it back.
void TagInputField::setTags(QStringList tags) {
  tags_ = std::move(tags);
  rebuildChips();
  rebuildSuggestions();
}

void TagInputField::onEdited(const QString& text) {
  // A comma, Latin or Arabic (U+060C), commits the whole text at once. After "noir," the piece
  // behind the comma is empty and _add drops it as too short; pasting "noir,old town" adds both.
  if (text.contains(QLatin1Char(',')) || text.contains(QChar(0x060C))) {
    _add(text);
    return;
  }
  _fetch(text.trimmed());
}

QString TagInputField::_clean(const QString& piece) {
  QString s = piece;
  // Must come before the white-space step, which then merges the new spaces: "#old##town" becomes
  // " old  town" and ends as "old town".
  s.replace(QLatin1Char('#'), QLatin1Char(' '));
  // The option makes \s match Unicode spaces too, such as the no-break space. Being static, the
  // pattern is compiled once.
  static const QRegularExpression ws(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  s.replace(ws, QStringLiteral(" "));
  return s.trimmed();
}

QString TagInputField::cutTag(const QString& tag) {
  if (tag.size() <= taxonomy::kMaxTag) return tag;
  int cut = taxonomy::kMaxTag;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, tag);
  // With a limit of 30, a grapheme covering units 28 to 31 makes position 30 no boundary, so the
  // cut moves back to 28. If the first grapheme alone is longer than 30, the previous boundary is
  // 0, which would leave nothing, so only a surrogate pair is kept whole.
  finder.setPosition(cut);
  if (!finder.isAtBoundary()) {
    const qsizetype prev = finder.toPreviousBoundary();
    if (prev > 0) {
      cut = int(prev);
    } else if (tag.at(cut - 1).isHighSurrogate()) {
      // One grapheme longer than the limit: at least keep every character whole.
      --cut;
    }
  }
  // The cut can fall just behind a space, so the result may be shorter than the cut position.
  return tag.left(cut).trimmed();
}

void TagInputField::_add(const QString& text) {
  // Works on a copy, and held looks at that copy, so a repeat within the same text is dropped too.
  // With "Noir" held, "noir, #Old  town,x" skips "noir" as held and "x" as too short, and hands on
  // "Noir", "Old town".
  QStringList list = tags_;
  const auto held = [&list](const QString& t) {
    const QString lower = t.toLower();
    for (const QString& h : list)
      if (h.toLower() == lower) return true;
    return false;
  };
  static const QRegularExpression commas(QStringLiteral("[,\\x{060C}]"));
  for (const QString& raw : text.split(commas)) {
    const QString piece = _clean(raw);
    if (piece.size() < taxonomy::kMinTag) continue;
    if (held(piece)) continue;
    // Tested after the length and duplicate checks, so a piece that would be skipped anyway does
    // not raise the message. Pieces accepted before the limit are kept.
    if (list.size() >= taxonomy::kMaxTags) {
      pages::_toast(this, taxonomy::kTooManyTags, {.whileOpen = false});
      break;
    }
    // The cut form is checked again: a cut can leave a short piece or one equal to a held tag.
    const QString cut = cutTag(piece);
    if (cut.size() < taxonomy::kMinTag || held(cut)) continue;
    list.append(cut);
  }
  field_->edit()->clear();
  if (onChanged_) onChanged_(list);
  // The field is empty now, so the suggestions go back to those for an empty query.
  _fetch(QString());
}

void TagInputField::removeTag(const QString& tag) {
  QStringList list = tags_;
  list.removeAt(list.indexOf(tag));
  if (onChanged_) onChanged_(list);
}

void TagInputField::_fetch(const QString& query) {
  // Each call starts the pause again and replaces the waiting text: typing "no", "noi", "noir"
  // with less than 300 ms between keys sends only "noir".
  pause_->stop();
  pending_ = query;
  pause_->restart();
}

// The query is taken by value because pending_ can change while the coroutine waits. If query 5
// has gone out when the answer to 4 arrives, 4 differs from sent_ and the answer is dropped.
QCoro::Task<> TagInputField::ask(QString query, quint64 seq) {
  const PageGuard guard(this);
  QStringList answer = co_await TaxonomyApi::suggestTags(query);
  // Only the answer to the newest query counts: an older one arriving late would replace it.
  if (!guard || seq != sent_) co_return;
  suggestions_ = std::move(answer);
  rebuildSuggestions();
}

QStringList TagInputField::visibleSuggestions() const {
  QStringList out;
  for (const QString& s : suggestions_) {
    bool taken = false;
    for (const QString& t : tags_) taken = taken || t.toLower() == s.toLower();
    if (taken) continue;
    out << s;
    // The cap counts what is left after held tags are skipped, so a thirteenth suggestion moves up
    // when one of the first twelve is held.
    if (out.size() == taxonomy::kMaxSuggestions) break;
  }
  return out;
}

// These three return null for an index out of range, and also once the widget is deleted, because
// the lists hold QPointers.
QWidget* TagInputField::tagChip(int i) const { return tagChips_.value(i); }
QWidget* TagInputField::tagCloseMark(int i) const { return closeMarks_.value(i); }
QWidget* TagInputField::suggestionChip(int i) const { return suggestionChips_.value(i); }

void TagInputField::rebuildChips() {
  auto* flow = static_cast<FlowLayout*>(chips_->layout());
  flow->clearItems();
  tagChips_.clear();
  closeMarks_.clear();
  for (const QString& t : tags_) {
    auto* chip = new PickerTagChip(QStringLiteral("#"), t, colors_, false);
    // The handler keeps its own copy of the tag text rather than an index, which would go stale
    // when the list changes.
    new PickerClickFilter(chip->close_, [this, t]() { removeTag(t); });
    flow->addWidget(chip);
    tagChips_ << chip;
    closeMarks_ << chip->close_;
  }
  chips_->setVisible(!tags_.isEmpty());
  StudioInput deco = field_->decoration();
  // At ten tags only the hint changes; the field still takes text, and _add enforces the limit.
  deco.hint = tags_.size() >= taxonomy::kMaxTags ? taxonomy::kTagHintFull : taxonomy::kTagHint;
  field_->setDecoration(deco);
  updateGeometry();
}

void TagInputField::rebuildSuggestions() {
  auto* flow = static_cast<FlowLayout*>(suggestChips_->layout());
  flow->clearItems();
  suggestionChips_.clear();
  const QStringList shown = visibleSuggestions();
  for (const QString& s : shown) {
    auto* chip = new PickerTagChip(QStringLiteral("+ "), s, colors_, true);
    // Goes through _add like typed text, so the same limits and duplicate check apply, and
    // whatever was typed so far is cleared.
    new PickerClickFilter(chip, [this, s]() { _add(s); });
    flow->addWidget(chip);
    suggestionChips_ << chip;
  }
  // Hides the heading together with the chips, so no caption stands over an empty row.
  suggestRow_->setVisible(!shown.isEmpty());
  updateGeometry();
}
