/*
 * Shows a fixed catalogue of questions and answers as a searchable page of sections that open and
 * close. Opening the page, a new search text and a changed look all lead to rebuild(), which
 * filters the catalogue into positions, makes fresh section widgets from them and swaps the new
 * list in as the page body. Two things outlive a rebuild: the search field, and the map of
 * sections toggled by hand, which the sections fill through their callbacks. A section copies its
 * texts when constructed but makes its answer cards only when it is first open.
 */
#include "crm_guide_screen.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/icon.h"
#include "core/ui/scroll_list.h"
#include "core/ui/tap_widget.h"
#include "screens/crm/crm_parts.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

// A round badge holding an icon: the header card's gold disc, or a section's faint disc in a ring.
class GuideBadge : public PaintedWidget {
 public:
  GuideBadge(QString icon, int size, bool solid) : icon_(std::move(icon)), size_(size), solid_(solid) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the ring: half of its 1.2 pen, 0.6, falls outside the ellipse and
    // would be clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor gold = lux.gold();
    if (solid_) {
      QLinearGradient g(box.topLeft(), box.bottomRight());
      const QList<QColor> stops = crm_lux::LuxGoldText::goldStops(lux.isDark);
      // Spreads the stops evenly over the gradient: three of them land at 0, 0.5 and 1. A single
      // stop goes to 0, which avoids dividing by zero.
      for (int i = 0; i < stops.size(); ++i)
        g.setColorAt(stops.size() > 1 ? double(i) / (stops.size() - 1) : 0, stops[i]);
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawEllipse(box);
      drawIcon(p, box, icon_, lux.onGold(), size_ * 0.5);
      return;
    }
    QColor fill = gold;
    fill.setAlphaF(0.14);
    QColor ring = gold;
    ring.setAlphaF(0.55);
    p.setBrush(fill);
    p.setPen(QPen(ring, 1.2));
    p.drawEllipse(box);
    drawIcon(p, box, icon_, lux.goldText(), size_ * 0.5);
  }

 private:
  QString icon_;
  int size_;
  bool solid_;
};

// The section's expansion arrow: gold and pointing up when open, muted and down when closed.
class GuideArrow : public PaintedWidget {
 public:
  // Points at the owning section's expanded flag, so the arrow has no state of its own to keep in
  // step. Whoever changes the flag must call update() on the arrow.
  explicit GuideArrow(const bool* open) : open_(open) {
    setFixedSize(28, 28);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  // Shared by the painting and by CrmGuideSection::arrowColor(), so the reported colour is the
  // painted one.
  static QColor colorFor(bool open) {
    const Lux lux = Lux::now();
    return open ? lux.gold() : lux.muted();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, QRectF(rect()), *open_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
             colorFor(*open_), 24);
  }

 private:
  const bool* open_;
};

// The header row of a section: a tap anywhere on it toggles the section.
class GuideHeaderRow : public TapWidget {
 public:
  explicit GuideHeaderRow(std::function<void()> onTap) : TapWidget(std::move(onTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
  }
};

// One question and its answer on a tinted card with a thin gold border.
class GuideItemCard : public QWidget {
 public:
  GuideItemCard() { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Lux lux = Lux::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // fromRgba keeps the alpha in the top byte: 0x0D is 13 of 255, about 5% white on dark, and
    // 0x0F is 15 of 255, about 6%, on light.
    QColor fill = lux.isDark ? QColor::fromRgba(0x0DFFFFFF) : QColor::fromRgba(0x0F8A6A00);
    QColor border = lux.gold();
    border.setAlphaF(0.22);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

// The label is rich text only for the sake of colour and line height, so the answer is escaped and
// characters such as < and & show as written. The ink colour is fixed in the markup here, so a new
// look needs a new label.
QLabel* guideAnswerLabel(const QString& answer) {
  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("guideAnswer"));
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setFont(luxFont(12.4));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Both values go into one arg() call, which replaces the markers in a single pass; a "%1" inside
  // an answer therefore stays as it is.
  label->setText(QStringLiteral("<div style='color:%1;line-height:165%'>%2</div>")
                     .arg(Lux::now().ink().name(), answer.toHtmlEscaped()));
  // Keeps the unescaped answer readable from the widget, since text() returns the markup.
  label->setProperty("plain", answer);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

// ---- section ----

CrmGuideSection::CrmGuideSection(const crm::_Sec& sec, const QList<int>& items, bool expanded,
                                 std::function<void(bool)> onToggle, QWidget* parent)
    : QWidget(parent),
      title_(sec.title),
      count_(int(items.size())),
      expanded_(expanded),
      onToggle_(std::move(onToggle)) {
  setObjectName(QStringLiteral("guideSection"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Goes through setExpanded, so a tap and a call from code take the same path and both report to
  // onToggle_.
  auto* head = new GuideHeaderRow([this]() { setExpanded(!expanded_); });
  head->setObjectName(QStringLiteral("guideSectionHeader"));
  header_ = head;
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(new GuideBadge(sec.icon, 36, false), 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* title = new CommText(
      sec.title, luxFont(14, 700), [](const Lux& l) { return l.goldText(); }, 1.35);
  title->setObjectName(QStringLiteral("guideSectionTitle"));
  words->addWidget(title);
  auto* count = crm::crmSmall(countText());
  count->setObjectName(QStringLiteral("guideSectionCount"));
  words->addWidget(count);
  row->addLayout(words, 1);
  arrow_ = new GuideArrow(&expanded_);
  row->addWidget(arrow_, 0, Qt::AlignVCenter);
  col->addWidget(head);

  // The positions come from the filter and must be valid in sec.items. Copying the texts lets
  // buildBody() run later without the catalogue, and questions() answer while the section is
  // closed.
  for (int i : items) {
    questions_ << sec.items.at(i).question;
    answerTexts_ << sec.items.at(i).answer;
  }
  // Must be set before buildBody(), which appends the body to this column.
  column_ = col;
  if (expanded_) buildBody();

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(new crm_lux::LuxPanel(inner, QMargins(), QColor(), {}, 20, false, QMargins(0, 0, 0, 14)));
}

// Counts the items handed in, not the whole section: a search that keeps 2 of 7 shows 2.
QString CrmGuideSection::countText() const { return QString::number(count_) + CrmGuideScreen::kItemsWord; }

// Must run once per section, as a second run would add another body and double answers_. The
// constructor calls it for a section that starts open, setExpanded() only while body_ is null.
void CrmGuideSection::buildBody() {
  // Built on first opening: a closed section costs its header only.
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("guideSectionBody"));
  body_->setAttribute(Qt::WA_TranslucentBackground);
  auto* list = new QVBoxLayout(body_);
  list->setContentsMargins(16, 0, 16, 14);
  list->setSpacing(10);
  for (int i = 0; i < questions_.size(); ++i) {
    auto* card = new GuideItemCard;
    card->setObjectName(QStringLiteral("guideItem"));
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(6);
    auto* q = new CommText(
        questions_.at(i), luxFont(13, 800), [](const Lux& l) { return l.goldText(); }, 1.4);
    q->setObjectName(QStringLiteral("guideQuestion"));
    c->addWidget(q);
    QLabel* a = guideAnswerLabel(answerTexts_.at(i));
    c->addWidget(a);
    list->addWidget(card);
    answers_ << a;
  }
  column_->addWidget(body_);
}

// An unchanged state returns early, so onToggle_ hears of real changes only. The flag is set
// before arrow_->update() because the arrow reads it when painting. Closing merely hides the body,
// so reopening costs no new cards.
void CrmGuideSection::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  if (!body_) buildBody();
  body_->setVisible(expanded_);
  arrow_->update();
  if (onToggle_) onToggle_(expanded_);
}

QColor CrmGuideSection::arrowColor() const { return GuideArrow::colorFor(expanded_); }

QStringList CrmGuideSection::questions() const { return questions_; }

// ---- page ----

CrmGuideScreen::CrmGuideScreen(QString topic) : LuxPage(kTitle), topic_(std::move(topic)) {
  setObjectName(QStringLiteral("CrmGuideScreen"));
  rebuild();
}

// Works on its arguments alone. Positions refer to the full catalogue: if section 1 of three loses
// all its items, the result holds sections 0 and 2.
QList<CrmGuideScreen::Shown> CrmGuideScreen::_filter(const QList<crm::_Sec>& catalogue, const QString& search,
                                                     const QString& topic) {
  const QString q = search.trimmed().toLower();
  QList<Shown> out;
  for (int s = 0; s < catalogue.size(); ++s) {
    const crm::_Sec& sec = catalogue.at(s);
    Shown shown;
    shown.section = s;
    const bool titleHit = !q.isEmpty() && sec.title.toLower().contains(q);
    for (int i = 0; i < sec.items.size(); ++i) {
      const crm::_GuideItem& item = sec.items.at(i);
      // Question and answer are joined by a space, so a query may run across the two: "b c" finds
      // the question "a b" with the answer "c d".
      if (q.isEmpty() || titleHit || (item.question + u' ' + item.answer).toLower().contains(q))
        shown.items << i;
    }
    if (shown.items.isEmpty()) continue;
    // The topic is compared with case, unlike the query, and an empty topic is ruled out first
    // because every title contains the empty string.
    shown.expanded = !q.isEmpty() || (!topic.isEmpty() && sec.title.contains(topic));
    out << shown;
  }
  return out;
}

// Compares the raw text, so adding a trailing space does rebuild, but the trimmed key stays the
// same and hand-made openings survive.
void CrmGuideScreen::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  rebuild();
}

QList<CrmGuideSection*> CrmGuideScreen::sections() const {
  QList<CrmGuideSection*> out;
  for (const auto& s : sections_)
    if (s) out << s.data();
  return out;
}

// Repainting would not be enough, as the answer labels carry their colour in their markup.
void CrmGuideScreen::lookChanged() { rebuild(); }

// The query is trimmed and lower-cased just as in rebuild(), whose clean-up compares the end of
// this key; the two must change together. Title "A" with search " Mail " gives "A", a newline and
// "mail".
QString CrmGuideScreen::openKey(const QString& title) const {
  return title + QChar(u'\n') + search_.trimmed().toLower();
}

QWidget* CrmGuideScreen::headerCard() {
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  auto* badge = new GuideBadge(QStringLiteral("menu_book"), 50, true);
  badge->setObjectName(QStringLiteral("guideBadge"));
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(6);
  auto* heading = new crm_lux::LuxGoldText(kHeading, 17);
  heading->setObjectName(QStringLiteral("guideHeading"));
  words->addWidget(heading);
  auto* intro = crm::crmSmall(kIntro);
  intro->setObjectName(QStringLiteral("guideIntro"));
  words->addWidget(intro);
  row->addLayout(words, 1);
  auto* panel = new crm_lux::LuxPanel(inner, QMargins(16, 16, 16, 16), QColor(), {}, 24, true);
  auto* shimmer = new crm_lux::LuxShimmer(panel, 24);
  shimmer->setObjectName(QStringLiteral("guideHeader"));
  return shimmer;
}

// Focus is read first, because detaching the field below takes it away. This can run inside the
// field's own change callback, so the field must not be destroyed here.
void CrmGuideScreen::rebuild() {
  // The search field lives on across rebuilds, so typing keeps its focus and caret.
  const bool focused = field_ && field_->field()->hasFocus();
  if (!field_) {
    QPointer<CrmGuideScreen> self(this);
    field_ = new crm_lux::LuxSearch(kHint, [self](const QString& t) {
      if (self) self->setSearch(t);
    });
    field_->setObjectName(QStringLiteral("guideSearch"));
  }
  // Takes the field out of the old list, which would otherwise delete it along with its other
  // children.
  field_->setParent(nullptr);

  // Hand-made openings belong to one query; a new one starts from the filter's state.
  const QString key = search_.trimmed().toLower();
  // The newline in the comparison makes the whole query match: "mail" does not keep a key that
  // ends in "e-mail".
  for (auto it = toggled_.begin(); it != toggled_.end();) {
    if (!it.key().endsWith(QChar(u'\n') + key))
      it = toggled_.erase(it);
    else
      ++it;
  }

  auto* searchBox = new QWidget;
  searchBox->setAttribute(Qt::WA_TranslucentBackground);
  auto* searchLay = new QVBoxLayout(searchBox);
  searchLay->setContentsMargins(0, 0, 0, 14);
  searchLay->addWidget(field_);
  QList<QWidget*> children{headerCard(), searchBox};
  sections_.clear();
  empty_ = nullptr;
  const QList<crm::_Sec>& catalogue = crm::crmGuideCatalogue();
  const QList<Shown> shown = _filter(catalogue, search_, topic_);
  if (shown.isEmpty()) {
    auto* empty = new crm_lux::LuxEmpty(kNothing);
    empty->setObjectName(QStringLiteral("guideEmpty"));
    empty_ = empty;
    children << empty;
  }
  QPointer<CrmGuideScreen> self(this);
  int index = 0;
  for (const Shown& s : shown) {
    const crm::_Sec& sec = catalogue.at(s.section);
    const QString k = openKey(sec.title);
    // A choice made by hand wins over the filter: a topic section the user closed stays closed
    // when the look changes.
    const bool open = toggled_.contains(k) ? toggled_.value(k) : s.expanded;
    auto* section = new CrmGuideSection(sec, s.items, open, [self, k](bool now) {
      if (self) self->toggled_.insert(k, now);
    });
    sections_ << section;
    children << new crm_lux::LuxReveal(section, index++);
  }
  ScrollList* list =
      consoleList(children, {}, QMargins(14, 8, 14, 40), false,
                  {[](bool dark) { return Lux(dark).gold(); }, [](bool dark) { return Lux(dark).panel(); }});
  list->setObjectName(QStringLiteral("guideList"));
  // The old list goes at the next turn of the event loop; until then it must not show under the new.
  if (QWidget* old = body()) old->hide();
  setBody(list);
  // Possible only now that the field sits in the new body; done only if it had focus, so a rebuild
  // never grabs it.
  if (focused) field_->field()->setFocus();
}
