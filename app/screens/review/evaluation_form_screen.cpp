/*
 * Lets a reviewer score a story on five criteria, add reasons and a note, and send the result to
 * the content manager. The input widgets are made once in the constructor and belong to the page;
 * build() moves them into a fresh layout on each theme change, so nothing typed is lost. Scores
 * live in _scores and the paid answer in _paid, while length, reasons and note are read from their
 * fields when needed. Leaving compares all this with the values at opening, and a successful
 * submit closes the page with true.
 */
#include "screens/review/evaluation_form_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/css_colour.h"
#include "core/ui/follow_theme.h"
#include "core/ui/max_width_column.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/paint.h"
#include "screens/review/pricing_policy_widgets.h"
#include "services/workflow_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"
#include "widgets/review/review_ui.h"
#include "widgets/workflow/workflow_widgets.h"

namespace {

// The widget's class name is the selector, which keeps the border and padding off other kinds of
// widgets inside the field. The four values go in with one arg() call, so none of them is searched
// for placeholders again.
QString evalFieldCss(const LuxColors& c, const char* widget) {
  return QStringLiteral(
             "%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 10px; padding: 6px 10px; "
             "}")
      .arg(QString::fromLatin1(widget), cssHexArgb(c.surface()), cssHexArgb(c.text()),
           cssHexArgb(c.border()));
}

QPlainTextEdit* evalArea(const LuxColors& c, const QString& hint, int lines) {
  auto* f = new QPlainTextEdit;
  f->setPlaceholderText(hint);
  f->setFont(luxTextFont(13.5));
  f->setStyleSheet(evalFieldCss(c, "QPlainTextEdit"));
  // The 22 covers what surrounds the text: padding 6 + 6, border 1 + 1 and the document's default
  // margin of 4 + 4. Two lines with a spacing of 20 thus give 2 * 20 + 22 = 62. The font must be
  // set before it is measured.
  f->setFixedHeight(int(QFontMetrics(f->font()).lineSpacing() * lines + 22));
  return f;
}
}  // namespace

EvaluationFormScreen::EvaluationFormScreen(Json episode, bool mandatory, QWidget* parent)
    : Page(parent),
      episode(asMap(std::move(episode))),
      mandatory(mandatory),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("EvaluationFormScreen"));
  // The constructor's parameter has the same name and was moved from above, so the episode has to
  // be read through the member.
  const Json& ep = this->episode;
  _paid = asText(json::at(ep, "pricing_type")) == QStringLiteral("পেইড");
  // What the reviewer fills in is made once and moved into each build (a theme change), so the
  // texts, carets and focus stay.
  for (int i = 0; i < 5; ++i) {
    auto* reason = evalArea(colors_, QStringLiteral("সংক্ষিপ্ত কারণ (ঐচ্ছিক)"), 2);
    reason->setObjectName(QStringLiteral("reasonField"));
    reason->setParent(this);
    reason->hide();
    _reasons << reason;
  }
  QString note;
  // An evaluation id means the episode was evaluated before, and the form opens with those
  // answers. Scores of 0 or less are left unset, so _submit() will ask for them.
  if (const Json& id = json::at(ep, "evaluation_id"); !id.is_null()) {
    const auto& criteria = qualityCriteria();
    for (size_t i = 0; i < criteria.size(); ++i)
      if (const auto v = numOf(json::at(ep, criteria[i].key)); v && *v > 0) _scores[i] = *v;
    // The fifth score falls back to "overall_quality" when its own key holds no usable number.
    if (!_scores[4])
      if (const auto q = numOf(json::at(ep, "overall_quality")); q && *q > 0) _scores[4] = *q;
    // The earlier answer replaces the one derived from the pricing type above.
    _paid = textForm(json::at(ep, "eval_paid_content")) == QStringLiteral("1");
    note = asText(json::at(ep, "eval_reviewer_note"));
  }
  const Json& words = json::at(ep, "word_count");
  // A stored count is taken as it is, even 0; only a missing one is replaced by counting the words
  // of the content.
  const QString length =
      words.is_null() ? QString::number(countWords(asText(json::at(ep, "content")))) : textForm(words);

  _lengthController = new QLineEdit(length, this);
  _lengthController->setObjectName(QStringLiteral("lengthField"));
  _lengthController->setFont(luxTextFont(13.5));
  _lengthController->setInputMethodHints(Qt::ImhDigitsOnly);
  yes_ = _yesNo(QStringLiteral("হ্যাঁ"), _paid);
  yes_->setObjectName(QStringLiteral("paidYes"));
  no_ = _yesNo(QStringLiteral("না"), !_paid);
  no_->setObjectName(QStringLiteral("paidNo"));
  connect(yes_, &QPushButton::clicked, this, [this] {
    _paid = true;
    restyleYesNo();
  });
  connect(no_, &QPushButton::clicked, this, [this] {
    _paid = false;
    restyleYesNo();
  });
  _noteController = evalArea(
      colors_,
      QStringLiteral("যেমন: প্লট ভালো, pacing সন্তোষজনক, ending satisfactory। পেইড প্রকাশনার জন্য উপযুক্ত।"), 4);
  _noteController->setObjectName(QStringLiteral("noteField"));
  _noteController->setPlainText(note);
  submit_ = new QPushButton(QStringLiteral("📤 Content Manager-কে পাঠান"));
  submit_->setObjectName(QStringLiteral("submitButton"));
  submit_->setCursor(Qt::PointingHandCursor);
  submit_->setFont(luxTextFont(14.5, 800));
  submit_->setMinimumHeight(50);
  // The ring is a child of the button and lies over its centre. _submit() finds it by its object
  // name, so a rename has to be made there too.
  auto* ring = shortBusyArc(Qt::white, 20, 2.4, submit_);
  ring->setObjectName(QStringLiteral("submitRing"));
  ring->hide();
  auto* rl = new QHBoxLayout(submit_);
  rl->addWidget(ring, 0, Qt::AlignCenter);
  connect(submit_, &QPushButton::clicked, this, [this] { _submit(); });
  // All inputs start as hidden children of the page. build() relies on that: it leaves those
  // parented to the page alone and only fetches back the ones sitting in an old layout.
  for (QWidget* w : kept()) {
    w->setParent(this);
    w->hide();
  }

  // Taken after the prefilling, so a reopened evaluation does not count as changed. The reasons
  // need no such copy, as they open empty.
  openedScores_ = _scores;
  openedPaid_ = _paid;
  openedLength_ = _lengthController->text();
  openedNote_ = editorText(_noteController);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  followTheme(this, colors_, [this]() { build(); });
}

QList<QWidget*> EvaluationFormScreen::kept() const {
  QList<QWidget*> out;
  for (QPlainTextEdit* r : _reasons) out << r;
  out << _lengthController << yes_ << no_ << _noteController << submit_;
  return out;
}

void EvaluationFormScreen::build() {
  // A rebuild opens where the reviewer was, with the inputs moved in.
  const int offset = scroll_ ? scroll_->verticalScrollBar()->value() : -1;
  // The inputs must be taken out before clearLayout() retires the old page, since Qt deletes
  // children along with their parent. Focus is noted first because hiding a widget and giving it a
  // new parent both drop it.
  for (QWidget* w : kept()) {
    if (w->parentWidget() == this) continue;
    keepFocus(w);
    w->hide();
    w->setParent(this);
  }
  clearLayout(layout());
  // These point into the page just cleared. With summary_ null, refreshSummary() appends a card to
  // the new layout instead of looking for the old one to replace.
  inputs_.clear();
  summary_ = nullptr;
  const Json& ep = this->episode;

  QBoxLayout* pl = nullptr;
  auto* page = layoutBox(&pl, true, 6, {0, 12, 0, 0});
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(16, 0, 16, 0);
  bar->setSpacing(10);
  bar->addWidget(luxBackButton(colors_, this));
  auto* title =
      colourLabel(QStringLiteral("Content Evaluation Summary"), luxTextFont(16, 800), colors_.accentText());
  title->setObjectName(QStringLiteral("title"));
  bar->addWidget(title, 1);
  pl->addLayout(bar);

  auto* scroll = rvScrollArea(colors_, QStringLiteral("formScroll"));
  scroll_ = scroll;
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  QBoxLayout* col = nullptr;
  auto* inner = layoutBox(&col, true, 0);
  centredRow(inner, kMaxWidth, QMargins(16, 8, 16, 28), {}, holder, kSidesShareRoom);

  // The banner: required or optional.
  const QColor tint = QColor::fromRgba(mandatory ? 0xFFFF5722 : 0xFF607D8B);
  // `mandatory` changes only the colour and wording of this banner; _submit() makes the same
  // checks either way.
  auto* bannerBox = new LuxTintBox(withAlphaPct(tint, 10), withAlphaPct(tint, 50), 12);
  bannerBox->setObjectName(QStringLiteral("banner"));
  auto* bl = new QVBoxLayout(bannerBox);
  bl->setContentsMargins(12, 10, 12, 10);
  banner_ = colourLabel(
      mandatory
          ? QStringLiteral("⚠️ এটা পেইড গল্পের প্রথমবারের "
                           "সামারি "
                           "— "
                           "বাধ্যতামূলক। "
                           "একই "
                           "গল্পের বাকি পর্বে আর দিতে "
                           "হবে না, সেগুলো সরাসরি Content Manager-এর কাছে যাবে।")
          : QStringLiteral(
                "ℹ️ এই সামারি ঐচ্ছিক — না দিলেও চলবে "
                "(ফিরে "
                "গিয়ে "
                "\"এখনই "
                "পাঠিয়ে দিন\" বাছতে পারেন)।"),
      luxTextFont(13, 600), colors_.text(), true);
  banner_->setObjectName(QStringLiteral("bannerText"));
  bl->addWidget(banner_);
  col->addWidget(bannerBox);

  col->addWidget(_label(QStringLiteral("Story (অটো)")));
  col->addWidget(_fixed(asText(json::at(ep, "story_title")) + QStringLiteral(" — ") +
                        asText(json::at(ep, "episode_title"))));
  col->addWidget(_label(QStringLiteral("Genre (অটো)")));
  col->addWidget(_fixed(asText(json::at(ep, "genre"))));
  col->addSpacing(14);
  col->addWidget(colourLabel(QStringLiteral("প্রতিটি মানদণ্ডে ১ থেকে ১০ নম্বর বেছে নিন (চাইলে আধা নম্বরও)।"),
                             luxTextFont(13, 600), colors_.textSoft(), true));
  col->addSpacing(10);
  scoresHost_ = new QWidget;
  scoresHost_->setAttribute(Qt::WA_TranslucentBackground);
  auto* sl = new QVBoxLayout(scoresHost_);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(14);
  col->addWidget(scoresHost_);
  const auto& criteria = qualityCriteria();
  for (int i = 0; i < 5; ++i) {
    _reasons[i]->setStyleSheet(evalFieldCss(colors_, "QPlainTextEdit"));
    auto* input = new CriterionScoreInput(
        colors_, criteria[size_t(i)], _scores[size_t(i)], [this, i](double v) { setScore(i, v); },
        _reasons[i]);
    // Needed because the field was hidden when it was parked on the page, and a new parent does
    // not show it again. The other kept inputs are shown below for the same reason.
    _reasons[i]->show();
    inputs_ << input;
    sl->addWidget(input);
  }
  // Comes after the loop so that the summary is appended below the five inputs in the same layout.
  refreshSummary();

  col->addWidget(_label(QStringLiteral("Length (শব্দসংখ্যা — অটো বসেছে, দরকারে বদলান)")));
  auto* lengthRow = new QHBoxLayout;
  _lengthController->setStyleSheet(evalFieldCss(colors_, "QLineEdit"));
  // Bengali digits are taken as typed and shown as the ASCII digits sent, as in the price field.
  connect(_lengthController, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited comes only from the user's typing, so the setText() here does not call this
    // handler again. setText() moves the cursor to the end, which is why its place is saved and
    // put back; otherwise a digit typed in the middle would throw the caret to the end.
    const QString ascii = asciiDigits(text);
    if (ascii == text) return;
    const int at = _lengthController->cursorPosition();
    _lengthController->setText(ascii);
    _lengthController->setCursorPosition(at);
  });
  lengthRow->addWidget(_lengthController, 1);
  _lengthController->show();
  lengthRow->addWidget(colourLabel(QStringLiteral("শব্দ"), luxTextFont(13, 600), colors_.textMuted()));
  col->addLayout(lengthRow);
  col->addWidget(_label(QStringLiteral("Review Status (স্থির)")));
  col->addWidget(_fixed(QStringLiteral("Approved")));
  col->addWidget(_label(QStringLiteral("Paid Content?")));
  auto* yesNo = new QHBoxLayout;
  yesNo->setSpacing(10);
  // Called on each build because the colours are written into the style sheets and would stay
  // those of the old theme.
  restyleYesNo();
  yesNo->addWidget(yes_, 1);
  yesNo->addWidget(no_, 1);
  yes_->show();
  no_->show();
  col->addLayout(yesNo);
  col->addWidget(_label(QStringLiteral("Reviewer Note (নিজের ভাষায় লিখুন)")));
  _noteController->setStyleSheet(evalFieldCss(colors_, "QPlainTextEdit"));
  col->addWidget(_noteController);
  _noteController->show();
  col->addSpacing(18);
  submit_->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 24px; }")
          .arg(cssHexArgb(colors_.accent())));
  col->addWidget(submit_);
  submit_->show();
  col->addStretch(1);
  scroll->setWidget(holder);
  pl->addWidget(scroll, 1);
  layout()->addWidget(new LuxAmbient(colors_, page));
  // On the first build there was no scroll area and offset is -1, so the form opens at the top.
  if (offset >= 0) holdScrollPlace(scroll, offset);
}

QLabel* EvaluationFormScreen::_label(const QString& text) {
  auto* l = colourLabel(text, luxTextFont(12, 600), colors_.textMuted(), true);
  l->setContentsMargins(0, 14, 0, 6);
  return l;
}

QWidget* EvaluationFormScreen::_fixed(const QString& text) {
  auto* box = new LuxTintBox(colors_.surface(), colors_.border(), 8);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(12, 10, 12, 10);
  auto* t = colourLabel(text, luxTextFont(13.5), colors_.text(), true);
  t->setObjectName(QStringLiteral("fixedText"));
  l->addWidget(t);
  return box;
}

QPushButton* EvaluationFormScreen::_yesNo(const QString& label, bool selected) {
  auto* b = new QPushButton(label);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(luxTextFont(14, 700));
  b->setMinimumHeight(44);
  b->setProperty("selected", selected);
  return b;
}

void EvaluationFormScreen::restyleYesNo() {
  for (QPushButton* b : {yes_, no_}) {
    // One comparison serves both buttons: with _paid false, yes_ gives true == false, so off, and
    // no_ gives false == false, so on. Exactly one is selected at any time.
    const bool on = (b == yes_) == _paid;
    b->setProperty("selected", on);
    const QColor accent = colors_.accent();
    b->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(cssHexArgb(on ? colors_.accentText() : colors_.textMuted()),
                 cssHexArgb(on ? withAlphaPct(accent, 18) : colors_.surface()),
                 cssHexArgb(on ? accent : colors_.border())));
  }
}

void EvaluationFormScreen::refreshSummary() {
  auto* summary = new QSummaryCard(colors_, _scores, PricePolicy::fromMap(json::at(episode, "price_policy")));
  summary->setObjectName(QStringLiteral("qSummary"));
  if (summary_) {
    // replaceWidget() hands back the old layout item, which the caller must delete. The old card
    // itself is not deleted by that and is retired separately. Replacing in place keeps the
    // summary's position.
    delete scoresHost_->layout()->replaceWidget(summary_, summary);
    retireWidget(summary_);
  } else {
    scoresHost_->layout()->addWidget(summary);
  }
  summary_ = summary;
}

void EvaluationFormScreen::setScore(int i, double value) {
  // Stored first, since the summary is worked out from _scores.
  _scores[size_t(i)] = value;
  // The inputs show the new score in place: the tapped button keeps the focus and the form its
  // place; only the summary of Q is drawn anew.
  if (auto* input = qobject_cast<CriterionScoreInput*>(inputs_.value(i).data())) input->setScore(value);
  refreshSummary();
}

QWidget* EvaluationFormScreen::criterionInput(int i) const { return inputs_.value(i); }

// Puts the reasons, one per line, above the reviewer's note. A score of 7.5 with the reason "slow
// start" becomes "<label> 7.5: slow start", then a blank line and the note. A reason without a
// score is left out, and with no reasons the note stands alone.
QString EvaluationFormScreen::composedNote() const {
  QStringList lines;
  const auto& criteria = qualityCriteria();
  for (size_t i = 0; i < criteria.size(); ++i) {
    const QString reason = editorText(_reasons[int(i)]).trimmed();
    if (reason.isEmpty() || !_scores[i]) continue;
    lines << criteria[i].label + QStringLiteral(" ") + fmtScore(*_scores[i], 1) + QStringLiteral(": ") +
                 reason;
  }
  const QString note = editorText(_noteController).trimmed();
  if (lines.isEmpty()) return note;
  return lines.join(u'\n') + QStringLiteral("\n\n") + note;
}

// Values are compared, not edits counted, so a score changed and set back is no change. For a
// reason any text at all counts, even blanks, although composedNote() would drop those.
bool EvaluationFormScreen::hasChanges() const {
  if (_scores != openedScores_ || _paid != openedPaid_) return true;
  if (_lengthController->text() != openedLength_ || editorText(_noteController) != openedNote_) return true;
  return std::any_of(_reasons.begin(), _reasons.end(),
                     [](const QPlainTextEdit* r) { return !editorText(r).isEmpty(); });
}

QCoro::Task<bool> EvaluationFormScreen::confirmLeave() {
  // Five scores, their reasons and a note are not dropped without asking.
  if (!hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

void EvaluationFormScreen::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

QCoro::Task<> EvaluationFormScreen::_submit() {
  if (_submitting) co_return;
  for (const auto& s : _scores)
    if (!s) {
      snack(QStringLiteral("পাঁচটি মানদণ্ডের সবগুলোতে নম্বর বেছে নিন"), 4000);
      co_return;
    }
  // The note is required for itself: reasons given at the scores do not stand in for it.
  if (editorText(_noteController).trimmed().isEmpty()) {
    snack(QStringLiteral("Reviewer Note লিখুন"), 4000);
    co_return;
  }
  ReviewEvaluation e;
  // The indices follow the order of qualityCriteria(), which the constructor and build() use as
  // well. Reordering the criteria without changing these lines would send scores under the wrong
  // names.
  e.writtenQuality = _scores[0];
  e.storyPlot = _scores[1];
  e.originality = _scores[2];
  e.readerEngagement = _scores[3];
  e.readingExperience = _scores[4];
  // Text that is not a whole number, an empty field included, is sent as 0 and does not stop the
  // submit.
  e.lengthWords = parseExactWholeNumber(asciiDigits(_lengthController->text()).trimmed()).value_or(0);
  e.paidContent = _paid;
  e.reviewerNote = composedNote();
  // Set before the wait, so a second call returns at the top while the reply is outstanding.
  _submitting = true;
  submit_->setText(QString());
  submit_->setEnabled(false);
  submit_->findChild<QWidget*>(QStringLiteral("submitRing"))->show();
  const PageGuard guard(this);
  const ApiReply r = co_await WorkflowApi::sendToContentManager(asInt(json::at(episode, "episode_id")), e);
  // The page may have been closed during the request, so the button and ring are touched only if
  // it is still open.
  if (!guard.open()) co_return;
  _submitting = false;
  submit_->findChild<QWidget*>(QStringLiteral("submitRing"))->hide();
  submit_->setText(QStringLiteral("📤 Content Manager-কে পাঠান"));
  submit_->setEnabled(true);
  snack(asText(r["message"]), Messenger::kDefaultMs);
  // After a failure the form stays as it was filled in, with the button usable for another try.
  if (!r.success()) co_return;
  Navigator* nav = Navigator::of(this);
  // Pops only while this page is on top; if another was opened over it during the request, pop()
  // would close that one instead.
  if (nav && nav->top() == this) nav->pop(QVariant(true));
}
