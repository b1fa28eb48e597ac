/*
 * Lets a member find a story by typing, attach a line and an optional name, send it, and correct
 * lines that still wait. buildUi() makes the widgets anew, and fillResults(), fillOwn() and
 * syncSubmit() bring them in step with the state members, so a change of state is followed by a
 * call of the matching one. Typing goes through a pause into the search, and a tap on a result
 * sets chosen_, which _handleSubmit() requires. Sending or correcting a line ends in
 * _loadMyQuotes() when the service accepts it. After a service call answers, a guard is tested
 * before the page is touched.
 */
#include "submit_quote_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/search_pause.h"
#include "core/ui/max_width_column.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "services/api_service.h"
#include "widgets/colour_label.h"
#include "widgets/community/quote_reactions_bar.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"
#include "core/json_fields.h"

namespace {

// Written as 0xAARRGGBB, here fully opaque; the paler box fills and borders are made from these
// with withAlphaPct(). Amber marks a waiting line, green a shown one and also the tick of a chosen
// story.
constexpr quint32 kQuoteBlue = 0xFF2F7BE6;
constexpr quint32 kQuoteAmber = 0xFFE59A0B;
constexpr quint32 kQuoteGreen = 0xFF1FA67A;

// The type name becomes the style selector, so it must be the exact Qt class of the field. Card
// and border colours are written with their alpha (HexArgb), while plain name() drops it for the
// text and the focus border.
QString quoteFieldCss(const AppColors& c, const char* type) {
  return QStringLiteral(
             "%1{color:%2;background:%3;border:1px solid %4;border-radius:10px;padding:8px 10px;}"
             "%1:focus{border:1px solid %5;}")
      .arg(QString::fromLatin1(type), c.text().name(), c.card().name(QColor::HexArgb),
           c.border().name(QColor::HexArgb), argb(plain_page::kGold).name());
}

// A search result: the title over the author; a tap chooses it.
class QuoteResultRow : public TapWidget {
 public:
  // The row keeps no story of its own: whatever the tap needs must be held by onTap. The title
  // also serves as the accessible name, since the row itself is a bare widget without text.
  QuoteResultRow(const AppColors& c, const Json& story, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("storyResult"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 6, 12, 6);
    v->setSpacing(0);
    QLabel* title = luxLabel(asText(json::at(story, "story_title")), 13, 600, c.text());
    title->setObjectName(QStringLiteral("resultTitle"));
    v->addWidget(title);
    v->addWidget(luxLabel(asText(json::at(story, "author_name")), 11, 400, c.textMuted()));
    setAccessibleName(title->text());
  }
};

// A rounded chip of text on its colour at 15 %.
class QuoteChip : public QLabel {
 public:
  // Plain text format keeps Qt from reading markup in the text, which for a shown line contains a
  // date from the reply. The background needs HexArgb: without the alpha it would be the same
  // solid colour as the letters.
  QuoteChip(const QString& text, const QColor& colour) : QLabel(text) {
    setObjectName(QStringLiteral("statusChip"));
    setTextFormat(Qt::PlainText);
    setFont(luxTextFont(10.5, 700));
    setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:8px;padding:2px 8px;")
                      .arg(colour.name(), withAlphaPct(colour, 15).name(QColor::HexArgb)));
  }
};

// Makes a borderless button that looks like coloured text; name becomes the object name, and the
// caller connects the click.
QPushButton* quoteTextButton(const QString& text, const QColor& colour, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(12.5, 700));
  b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:4px 6px}")
                       .arg(colour.name()));
  return b;
}

}  // namespace

// The pause object is made before buildUi() because _onStorySearchChanged() uses it without a null
// test. The own lines are asked for last, when the list that shows their spinner already exists.
SubmitQuoteScreen::SubmitQuoteScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("SubmitQuoteScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Runs when typing has rested for kSearchPauseMs. It hides the old results while the request is
  // out, since fillResults() shows nothing as long as searching_ is set.
  searchPause_ = new SearchPause(kSearchPauseMs, this, [this]() {
    // Only the newest search is applied, whatever order the answers come in.
    const PageGuard guard = PageGuard::newLoad(this, searchSeq_);
    // Taken as a copy, because pendingSearch_ may change with further typing while this request is
    // under way.
    const QString text = pendingSearch_;
    searching_ = true;
    if (spinner_) spinner_->show();
    fillResults();
    // The coroutine captures nothing and gets the page, guard and keyword as parameters.
    // Parameters are copied into the coroutine's frame, whereas captures would vanish with this
    // temporary lambda at the first suspension.
    [](SubmitQuoteScreen* page, PageGuard g, QString keyword) -> QCoro::Task<> {
      const ApiReply r = co_await ApiService::searchStories(keyword);
      if (!g) co_return;
      page->searching_ = false;
      if (page->spinner_) page->spinner_->hide();
      if (r.success()) {
        page->results_.clear();
        for (const Json& s : asList(r["stories"]))
          if (s.is_object()) page->results_ << s;
      }
      page->fillResults();
    }(this, guard, text);
  });
  // Colours are baked into style sheets and drawn icons, so a theme change rebuilds the page
  // rather than recolouring it.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    colors_ = AppColors(on);
    buildUi();
  });
  buildUi();
  _loadMyQuotes();
}

// Both counters move on and the pause is stopped, so that neither a late answer nor a waiting
// search acts on a page that is going away.
SubmitQuoteScreen::~SubmitQuoteScreen() {
  ++loadSeq_;
  ++searchSeq_;
  searchPause_->stop();
}

// Spaces alone count as nothing typed, and a field not built yet counts as empty. The story search
// text is left out on purpose of the test in confirmLeave().
bool SubmitQuoteScreen::hasTypedLine() const {
  return (lineField_ && !editorText(lineField_).trimmed().isEmpty()) ||
         (nameField_ && !nameField_->text().trimmed().isEmpty());
}

QCoro::Task<bool> SubmitQuoteScreen::confirmLeave() {
  // A line written but not sent is not dropped without asking; a search alone is nothing to lose.
  if (!hasTypedLine()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

// An empty text shows nothing, so a reply that brings no message passes silently.
void SubmitQuoteScreen::snack(const QString& text, qint64 ms) {
  if (text.isEmpty()) return;
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

// The match is exact: a line with any other status text is treated as shown, which gives it the
// green chip and takes away its fix button.
bool SubmitQuoteScreen::isPending(const Json& line) {
  return asText(json::at(line, "status")) == QLatin1String("pending");
}

QString SubmitQuoteScreen::statusText(const Json& line) {
  if (isPending(line)) return kPending;
  return QStringLiteral("দেখানো হয়েছে (") + asText(json::at(line, "shown_date")) + u')';
}

// Can run again at any time on a theme change. Typed text is carried over by hand, while the
// choice, the search, the sending state and both lists are redrawn from the members.
void SubmitQuoteScreen::buildUi() {
  // The three texts are read before clearLayout() takes the old fields away. On the first run the
  // pointers are null and the texts start empty.
  const QString story = storyField_ ? storyField_->text() : QString();
  const QString line = lineField_ ? editorText(lineField_) : QString();
  const QString name = nameField_ ? nameField_->text() : QString();
  // The cast holds because the constructor installs a QVBoxLayout on the page before the first
  // call.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  fillGround(this, colors_.bg());

  QLabel* title = luxLabel(kTitle, 16, 700, argb(plain_page::kGold));
  title->setObjectName(QStringLiteral("pageTitle"));
  lay->addWidget(new plain_page::TitleBar(colors_, title));

  QScrollArea* scroll = plain_page::pageScroll(colors_);
  scroll->setObjectName(QStringLiteral("quoteScroll"));
  auto* holder = new QWidget;
  holder->setAutoFillBackground(false);
  auto* column = new QWidget;
  centredRow(column, kMaxWidth, {16, 16, 16, 16}, {}, holder);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);

  auto* note = new plain_page::OutlinedBox(colors_, withAlphaPct(argb(kQuoteBlue), 30), 10);
  note->setObjectName(QStringLiteral("quoteNote"));
  note->setFill(withAlphaPct(argb(kQuoteBlue), 10));
  auto* nl = new QVBoxLayout(note);
  nl->setContentsMargins(12, 10, 12, 10);
  nl->addWidget(luxLabel(kNote, 11.5, 500, argb(kQuoteBlue), {.wrap = true}));
  col->addWidget(note);
  col->addSpacing(8);
  col->addWidget(luxLabel(kNewLine, 15, 700, argb(plain_page::kGold)));
  col->addWidget(luxLabel(kFromStory, 12.5, 600, colors_.text()));

  // The old text goes in through the constructor, before textChanged is connected. Setting it
  // afterwards would count as typing, which drops the chosen story and starts a new search.
  auto* field = new QLineEdit(story);
  field->setObjectName(QStringLiteral("storySearch"));
  field->setPlaceholderText(kStoryHint);
  field->setFont(luxTextFont(13.5));
  field->setStyleSheet(quoteFieldCss(colors_, "QLineEdit"));
  {
    QPixmap glass(18, 18);
    glass.fill(Qt::transparent);
    QPainter p(&glass);
    drawIcon(p, QRectF(0, 0, 18, 18), QStringLiteral("search"), colors_.textMuted(), 18);
    // The painter must be finished before the pixmap is copied into the icon; the tick and the pen
    // further down follow the same order.
    p.end();
    field->addAction(QIcon(glass), QLineEdit::LeadingPosition);
    QPixmap tick(18, 18);
    tick.fill(Qt::transparent);
    QPainter t(&tick);
    drawIcon(t, QRectF(0, 0, 18, 18), QStringLiteral("check_circle"), argb(kQuoteGreen), 18);
    t.end();
    QAction* check = field->addAction(QIcon(tick), QLineEdit::TrailingPosition);
    check->setObjectName(QStringLiteral("chosenCheck"));
    // Visibility comes from chosen_, so a story chosen before a rebuild still has its tick
    // afterwards.
    check->setVisible(chosen_.has_value());
    check_ = check;
  }
  connect(field, &QLineEdit::textChanged, this, &SubmitQuoteScreen::_onStorySearchChanged);
  storyField_ = field;
  col->addWidget(field);

  auto* spin = shortBusyArc(argb(plain_page::kGold), 18, 2);
  spin->setObjectName(QStringLiteral("searchSpinner"));
  // A rebuild in the middle of a search keeps the arc turning, because the new widget takes its
  // state from searching_.
  spin->setVisible(searching_);
  spinner_ = spin;
  col->addWidget(spin, 0, Qt::AlignLeft);

  auto* box = new plain_page::OutlinedBox(colors_, colors_.border(), 10);
  box->setObjectName(QStringLiteral("resultsBox"));
  auto* bl = new QVBoxLayout(box);
  // One pixel of margin leaves room for the box's outline, which the scroll area would otherwise
  // cover.
  bl->setContentsMargins(1, 1, 1, 1);
  auto* inner = new QScrollArea;
  inner->setFrameShape(QFrame::NoFrame);
  inner->setWidgetResizable(true);
  inner->setMaximumHeight(kResultsMax);
  inner->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
  inner->verticalScrollBar()->setStyleSheet(luxScrollBarCss(withAlphaPct(colors_.textMuted(), 45)));
  QBoxLayout* rl = nullptr;
  // layoutBox() returns the container and hands its layout back through rl. The margins of 4 above
  // and below are the 8 with which fillResults() starts its height sum, so change both together.
  auto* rows = layoutBox(&rl, true, 0, QMargins(0, 4, 0, 4));
  inner->setWidget(rows);
  inner->viewport()->setAutoFillBackground(false);
  rows->setAutoFillBackground(false);
  bl->addWidget(inner);
  resultsBox_ = box;
  resultsList_ = rl;
  col->addWidget(box);

  col->addSpacing(4);
  col->addWidget(luxLabel(kLineLabel, 12.5, 600, colors_.text()));
  auto* lineEdit = new QPlainTextEdit(line);
  lineEdit->setObjectName(QStringLiteral("lineField"));
  lineEdit->setPlaceholderText(kLineHint);
  lineEdit->setFont(luxTextFont(13.5));
  lineEdit->setStyleSheet(quoteFieldCss(colors_, "QPlainTextEdit"));
  // Room for three lines of text plus 26 pixels: with a line spacing of 20 the field is 3 * 20 +
  // 26 = 86 pixels high. Longer text scrolls inside it. The edit dialog uses the same formula.
  lineEdit->setFixedHeight(int(3 * QFontMetrics(luxTextFont(13.5)).lineSpacing() + 26));
  lineField_ = lineEdit;
  col->addWidget(lineEdit);

  col->addSpacing(4);
  col->addWidget(luxLabel(kNameLabel, 12.5, 600, colors_.text(), {.wrap = true}));
  auto* nameEdit = new QLineEdit(name);
  nameEdit->setObjectName(QStringLiteral("nameField"));
  nameEdit->setPlaceholderText(kNameHint);
  nameEdit->setFont(luxTextFont(13.5));
  nameEdit->setStyleSheet(quoteFieldCss(colors_, "QLineEdit"));
  nameField_ = nameEdit;
  col->addWidget(nameEdit);

  col->addSpacing(8);
  auto* submit = new QPushButton;
  submit->setObjectName(QStringLiteral("submitButton"));
  submit->setCursor(Qt::PointingHandCursor);
  submit->setFixedHeight(46);
  submit->setFont(luxTextFont(14.5, 700));
  submit->setStyleSheet(
      QStringLiteral("QPushButton{background:%1;color:#1A1A1A;border:none;border-radius:12px}"
                     "QPushButton:disabled{background:%2}")
          .arg(argb(plain_page::kGold).name(),
               withAlphaPct(argb(plain_page::kGold), 70).name(QColor::HexArgb)));
  // A layout inside the button centres the arc on it; syncSubmit() empties the button's text while
  // the arc shows, so the two never overlap.
  auto* sl = new QHBoxLayout(submit);
  sl->setContentsMargins(0, 0, 0, 0);
  auto* busy = shortBusyArc(QColor::fromRgba(0xFF1A1A1A), 18, 2);
  busy->setObjectName(QStringLiteral("submitSpinner"));
  sl->addWidget(busy, 0, Qt::AlignCenter);
  connect(submit, &QPushButton::clicked, this, [this]() { _handleSubmit(); });
  submit_ = submit;
  col->addWidget(submit);
  // Called once submit_ is set, so that a button rebuilt during a sending starts disabled and with
  // its arc showing.
  syncSubmit();

  col->addSpacing(16);
  col->addWidget(luxLabel(kMine, 15, 700, argb(plain_page::kGold)));
  auto* own = new QWidget;
  own->setObjectName(QStringLiteral("ownLines"));
  auto* ol = new QVBoxLayout(own);
  ol->setContentsMargins(0, 0, 0, 0);
  ol->setSpacing(10);
  ownList_ = ol;
  col->addWidget(own);
  col->addStretch(1);

  scroll->setWidget(holder);
  // The scroll area paints its content's background: the page colour shows through instead.
  scroll->viewport()->setAutoFillBackground(false);
  holder->setAutoFillBackground(false);
  lay->addWidget(scroll, 1);
  // These two come last because they fill the boxes made above; with the pointers unset they would
  // return without doing anything.
  fillResults();
  fillOwn();
}

// Brings the button in line with submitting_; call it after each change of that flag. The arc is
// looked up by its object name, so the name given in buildUi() must stay the same.
void SubmitQuoteScreen::syncSubmit() {
  if (!submit_) return;
  submit_->setEnabled(!submitting_);
  submit_->setText(submitting_ ? QString() : kSubmit);
  if (auto* busy = submit_->findChild<QWidget*>(QStringLiteral("submitSpinner")))
    busy->setVisible(submitting_);
}

// Rebuilds the result rows from results_. The box is hidden during a search, with no results, and
// once a story is chosen, so a change to any of these three needs a call here.
void SubmitQuoteScreen::fillResults() {
  if (!resultsList_ || !resultsBox_) return;
  clearLayout(resultsList_);
  const bool show = !searching_ && !results_.isEmpty() && !chosen_;
  resultsBox_->setVisible(show);
  if (!show) return;
  QPointer<SubmitQuoteScreen> self(this);
  // Starts from the list's top and bottom margins, 4 each. Three rows of 46 pixels give 8 + 138 =
  // 146; five give 238, which is cut to 200.
  int height = 8;
  for (const Json& s : results_) {
    // The row holds its own copy of the story, since results_ can be replaced or emptied while the
    // row still exists.
    auto* row = new QuoteResultRow(colors_, s, [self, s]() {
      if (self) self->_choose(s);
    });
    height += row->sizeHint().height();
    resultsList_->addWidget(row);
  }
  // As tall as the rows, at most 200: more rows scroll inside the box.
  if (auto* inner = resultsBox_->findChild<QScrollArea*>())
    inner->setFixedHeight(std::min(kResultsMax, height));
}

// The story comes by value because results_.clear() and fillResults() remove the list entry and
// the row it came from while this method is still running.
void SubmitQuoteScreen::_choose(Json story) {
  chosen_ = story;
  results_.clear();
  if (storyField_) {
    // Without the blocker, setText() would run _onStorySearchChanged(), which drops the choice
    // just made and starts a search for its title.
    const QSignalBlocker quiet(storyField_);
    storyField_->setText(asText(json::at(story, "story_title")));
  }
  if (check_) check_->setVisible(true);
  fillResults();
}

// Any edit of the text undoes the choice, so a story can't be sent under a title that has since
// been altered. The member has to tap a result again.
void SubmitQuoteScreen::_onStorySearchChanged(const QString& text) {
  chosen_.reset();
  if (check_) check_->setVisible(false);
  searchPause_->stop();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    // Nothing to look for: the results go at once and an answer still on its way is dropped.
    ++searchSeq_;
    // The dropped answer stops at its guard and never gets to reset the flag and the arc, so that
    // is done here.
    searching_ = false;
    if (spinner_) spinner_->hide();
    results_.clear();
    fillResults();
    return;
  }
  pendingSearch_ = trimmed;
  // Each keystroke starts the wait afresh: two letters typed 100 ms apart lead to one search, 400
  // ms after the second, with the text as it then stands.
  searchPause_->restart();
  fillResults();
}

// Runs at opening and after an accepted submission or correction. The list gives way to a spinner
// meanwhile, and a failed reply leaves own_ as it was before.
QCoro::Task<> SubmitQuoteScreen::_loadMyQuotes() {
  const PageGuard guard = newLoad();
  loading_ = true;
  fillOwn();
  const ApiReply r = co_await ApiService::getMyQuotes();
  if (!guard) co_return;
  loading_ = false;
  if (r.success()) {
    own_ = objectsOf(r["quotes"]);
  }
  fillOwn();
}

QCoro::Task<> SubmitQuoteScreen::_handleSubmit() {
  // A second call while one submission is out ends here; the disabled button alone would not stop
  // a direct call of this method.
  if (submitting_) co_return;
  if (!chosen_) {
    snack(kPickStory);
    co_return;
  }
  const QString line = lineField_ ? editorText(lineField_).trimmed() : QString();
  if (line.isEmpty()) {
    snack(kWriteLine);
    co_return;
  }
  const QString name = nameField_ ? nameField_->text().trimmed() : QString();
  // The id, line and name are read before the wait, because the fields stay usable and chosen_ may
  // change while the request is out.
  const qint64 storyId = wholeNumberOf(json::at(*chosen_, "id"));
  submitting_ = true;
  syncSubmit();
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::submitDailyQuote(storyId, line, name);
  if (!guard) co_return;
  submitting_ = false;
  syncSubmit();
  snack(r.message(), Messenger::kDefaultMs);
  // After a refusal the story, line and name stay in place, so the member can correct them and
  // send again.
  if (!r.success()) co_return;
  chosen_.reset();
  results_.clear();
  if (storyField_) {
    // Clearing with signals on would run _onStorySearchChanged(); the steps below reset the search
    // themselves, in one go with the rest of the form.
    const QSignalBlocker quiet(storyField_);
    storyField_->clear();
  }
  // A search still waiting or under way is called off too, or its results would open under the
  // form that was just emptied.
  searchPause_->stop();
  ++searchSeq_;
  searching_ = false;
  if (spinner_) spinner_->hide();
  if (check_) check_->setVisible(false);
  if (lineField_) lineField_->clear();
  if (nameField_) nameField_->clear();
  fillResults();
  co_await _loadMyQuotes();
}

// Loading is tested first, so a reload shows the spinner even when earlier lines are at hand; the
// empty text appears only once loading is over.
void SubmitQuoteScreen::fillOwn() {
  if (!ownList_) return;
  clearLayout(ownList_);
  if (loading_) {
    auto* spin = shortBusyArc(argb(plain_page::kGold), 26, 2.5);
    spin->setObjectName(QStringLiteral("ownSpinner"));
    ownList_->addWidget(spin, 0, Qt::AlignHCenter);
    return;
  }
  if (own_.isEmpty()) {
    QLabel* none = luxLabel(kNoneYet, 12.5, 400, colors_.textMuted());
    none->setObjectName(QStringLiteral("noneYet"));
    ownList_->addWidget(none);
    return;
  }
  for (const Json& q : own_) ownList_->addWidget(ownCard(q));
}

// A pending line gets the amber chip and the fix button; any other gets the green chip and, if the
// reply holds a reactions object, its reactions.
QWidget* SubmitQuoteScreen::ownCard(const Json& line) {
  auto* card = new plain_page::OutlinedBox(colors_, colors_.border(), 12);
  card->setObjectName(QStringLiteral("ownLine"));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(12, 12, 12, 12);
  v->setSpacing(6);
  auto* top = new QHBoxLayout;
  QLabel* story =
      luxLabel(asText(json::at(line, "story_title")), 12.5, 600, argb(plain_page::kGold), {.wrap = true});
  story->setObjectName(QStringLiteral("ownStory"));
  // The title takes the spare width and may wrap, while the chip keeps its own width at the top
  // edge.
  top->addWidget(story, 1);
  const bool pending = isPending(line);
  top->addWidget(new QuoteChip(statusText(line), argb(pending ? kQuoteAmber : kQuoteGreen)), 0, Qt::AlignTop);
  v->addLayout(top);
  QFont italic = luxTextFont(13);
  italic.setItalic(true);
  QLabel* text =
      colourLabel(u'"' + asText(json::at(line, "quote_text")) + u'"', italic, colors_.text(), true);
  text->setObjectName(QStringLiteral("ownText"));
  v->addWidget(text);
  QLabel* by =
      luxLabel(QStringLiteral("— ") + asText(json::at(line, "display_name")), 11, 400, colors_.textMuted());
  by->setObjectName(QStringLiteral("ownName"));
  v->addWidget(by);
  const Json& reactions = json::at(line, "reactions");
  if (!pending && reactions.is_object())
    v->addWidget(new QuoteReactionsStatic(reactions, colors_.text(), colors_.textMuted()));
  if (pending) {
    QPushButton* fix = quoteTextButton(kFix, argb(plain_page::kGold), "fixButton");
    QPixmap pen(16, 16);
    pen.fill(Qt::transparent);
    QPainter p(&pen);
    drawIcon(p, QRectF(0, 0, 16, 16), QStringLiteral("edit"), argb(plain_page::kGold), 16);
    p.end();
    fix->setIcon(QIcon(pen));
    QPointer<SubmitQuoteScreen> self(this);
    // The line is copied into the handler, because a reload replaces own_, the list this reference
    // comes from.
    connect(fix, &QPushButton::clicked, this, [self, line]() {
      if (self) self->_openEditDialog(line);
    });
    v->addWidget(fix, 0, Qt::AlignLeft);
  }
  return card;
}

// Asks for the corrected text in a dialog, sends it and reloads the list. The ticket is held until
// the coroutine ends, so a second tap on the same line does nothing while its dialog or request is
// open, yet another line can still be edited.
QCoro::Task<> SubmitQuoteScreen::_openEditDialog(Json line) {
  const InFlight::Ticket ticket = editing_.take(wholeNumberOf(json::at(line, "id")));
  if (!ticket) co_return;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("editDialog"));
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(20, 18, 20, 14);
  l->setSpacing(10);
  l->addWidget(luxLabel(kEditTitle, 15, 700, argb(plain_page::kGold)));
  auto* text = new QPlainTextEdit(asText(json::at(line, "quote_text")));
  text->setObjectName(QStringLiteral("editLine"));
  text->setPlaceholderText(QStringLiteral("লাইন"));
  text->setFont(luxTextFont(13.5));
  text->setStyleSheet(quoteFieldCss(colors_, "QPlainTextEdit"));
  text->setFixedHeight(int(3 * QFontMetrics(luxTextFont(13.5)).lineSpacing() + 26));
  l->addWidget(text);
  auto* name = new QLineEdit(asText(json::at(line, "display_name")));
  name->setObjectName(QStringLiteral("editName"));
  name->setPlaceholderText(QStringLiteral("নাম (ঐচ্ছিক)"));
  name->setFont(luxTextFont(13.5));
  name->setStyleSheet(quoteFieldCss(colors_, "QLineEdit"));
  l->addWidget(name);
  l->addWidget(luxLabel(kEditNote, 10.5, 400, colors_.textMuted(), {.wrap = true}));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* cancel = quoteTextButton(kCancel, colors_.textMuted(), "editCancel");
  QPushButton* save = quoteTextButton(kSave, argb(plain_page::kGold), "editSave");
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  l->addLayout(buttons);
  // Shared by the save handler and this coroutine, so the typed text can be read after the dialog
  // has closed without touching its fields.
  auto typed = std::make_shared<std::pair<QString, QString>>();
  connect(cancel, &QPushButton::clicked, box, [box]() { OverlayHost::close(box, false); });
  // The text is stored before close(), as the waiting coroutine reads typed once the dialog has
  // given its answer.
  connect(save, &QPushButton::clicked, box, [box, text, name, typed]() {
    *typed = {editorText(text).trimmed(), name->text().trimmed()};
    OverlayHost::close(box, true);
  });
  const PageGuard guard(this);
  const QVariant answer = co_await showAppDialog(this, box);
  // Cancel answers false, and an empty QVariant also converts to false, so nothing is sent unless
  // the save button answered true.
  if (!guard || !answer.toBool()) co_return;
  // No check here: an empty line goes as it is and the service decides.
  const ApiReply r =
      co_await ApiService::editDailyQuote(wholeNumberOf(json::at(line, "id")), typed->first, typed->second);
  // Tested a second time because the page may also have gone while the service was answering.
  if (!guard) co_return;
  snack(r.message(), Messenger::kDefaultMs);
  if (r.success()) co_await _loadMyQuotes();
}
