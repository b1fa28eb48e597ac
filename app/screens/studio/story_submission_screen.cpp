/*
 * Draws the four-step story wizard and leaves its rules to the StorySubmissionForm it owns. The
 * constructor lends the form its hooks before build() makes the frame, which is a header, a
 * scrolling column with one step in it and a floating button bar. Two paths bring a change to the
 * screen. What the form reports through onChanged goes to changed(), which discards the widgets of
 * the step and makes new ones from the form's state. Typing writes straight into the form's
 * strings and then runs refresh(), which updates labels in place and leaves the edited field
 * alone. A pointer to a widget of the step is therefore good only until the next rebuildStep().
 */
#include "screens/studio/story_submission_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/text_limit.h"
#include "screens/studio/story_submission_widgets.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/people/pd_author_picker.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/studio/studio_kit.h"
#include "widgets/studio/studio_success.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/gradient_badge.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/toast.h"
#include "core/ui/holders.h"

// A plain cover of one colour over the entering step.
class StepVeil : public QWidget {
 public:
  using QWidget::QWidget;
  // Its alpha carries the progress of the entrance: placeEntrance() writes it and veilOpacity()
  // reads it back.
  QColor colour;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

StorySubmissionScreen::StorySubmissionScreen(bool fromFile, std::optional<Json> author)
    : form_(new StorySubmissionForm(fromFile, std::move(author), this)),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("StorySubmissionScreen"));
  entrance_ = new AnimDriver(this, 320, AnimDriver::Mode::Once);
  // Resting at 1 means "fully entered", so the first step appears in place with no slide and no
  // veil.
  entrance_->setValue(1);
  scrollAnim_ = new AnimDriver(this, 280, AnimDriver::Mode::Once);
  // Runs from scrollFrom_ down to 0. Started at 400, an eased t of 0.75 puts the scroll bar at
  // 100.
  scrollAnim_->onTick([this]() {
    if (!scroll_) return;
    const double t = curves::apply(curves::easeOut(), scrollAnim_->value());
    scroll_->verticalScrollBar()->setValue(int(std::lround(scrollFrom_ * (1 - t))));
  });
  entrance_->onTick([this]() { placeEntrance(); });
  entrance_->onFinished([this]() { placeEntrance(); });

  // The form may ask this after a wait, when the page could be gone. The guarded pointer is tested
  // first, so the answer is then false and the page is not touched.
  QPointer<StorySubmissionScreen> self(this);
  form_->isShown = [self]() { return self && PageGuard(self.data()).open(); };
  form_->onChanged = [this]() { changed(); };
  form_->onStepShown = [this](int) { scrollToTop(); };
  form_->onToast = [this](const QString& text) { toast(text); };
  form_->onAlert = [this](QString title, QString message) { return showAlert(title, message); };
  // colors_ is read when the hook runs, not when it is set, so the dialog gets the colours in
  // force at that moment.
  form_->onExclusiveRequired = [this]() { return showExclusiveRequiredDialog(this, colors_); };
  form_->onSuccess = [this](bool published) { return showSuccess(published); };
  // Pops only while this page is on top. Otherwise the pop would close whatever page or dialog
  // lies above it.
  form_->onDone = [this]() {
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
  };

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  // A theme change makes the whole frame anew. The typed text and the current step survive because
  // they live in form_, outside the widgets.
  followTheme(this, colors_, [this]() { build(); });
}

LuxGradientButton* StorySubmissionScreen::mainButton() const { return main_; }
LuxGhostButton* StorySubmissionScreen::backButton() const { return prev_; }
StudioStepDots* StorySubmissionScreen::stepDots() const { return dots_; }
QLabel* StorySubmissionScreen::stepLine() const { return stepLine_; }
QLabel* StorySubmissionScreen::percentLabel() const { return pct_; }
LuxRing* StorySubmissionScreen::ring() const { return ring_; }

// Names what the column shows: "0-1" is the first step for a public-domain author, "2-0" the third
// step under the writer's own name. changed() slides the step in when this differs from shownKey_,
// so switching pd counts as a new screen even though the step number stays the same.
QString StorySubmissionScreen::stepKey() const {
  return QString::number(form_->step) + QLatin1Char('-') +
         (form_->pd ? QLatin1String("1") : QLatin1String("0"));
}

// The veil keeps its last colour after it is hidden, so its visibility has to be tested before the
// alpha means anything.
double StorySubmissionScreen::veilOpacity() const {
  return veil_ && veil_->isVisible() ? veil_->colour.alphaF() : 0;
}

double StorySubmissionScreen::stepEntrance() const {
  return curves::apply(curves::easeOutCubic(), entrance_->value());
}

// Answers true without asking when there is nothing to lose. Otherwise the user's reply decides.
QCoro::Task<bool> StorySubmissionScreen::confirmLeave() {
  if (!form_->hasInput()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

// ---- frame ---------------------------------------------------------------------------------------------

void StorySubmissionScreen::build() {
  // The old frame leaves the layout at once but is destroyed only later from the event loop, so
  // for a short time both frames exist.
  if (root_) {
    layout()->removeWidget(root_);
    root_->deleteLater();
  }
  // Both pointers lead into the old frame. If they were kept, rebuildStep() would try to remove
  // the old step from the new column, and placeEntrance() would go on using a veil that lies over
  // the old one.
  step_ = nullptr;
  veil_ = nullptr;
  shownKey_.clear();
  auto* page = clearBox();
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(_header());
  scroll_ = seeThroughScroll();
  scroll_->setObjectName(QStringLiteral("stepScroll"));
  scroll_->verticalScrollBar()->setStyleSheet(luxScrollBarCss(colors_));
  auto* holder = clearBox();
  holder_ = holder;
  holder->installEventFilter(this);
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, 0);
  column_ = clearBox();
  column_->setMaximumWidth(kMaxWidth);
  columnLay_ = new QVBoxLayout(column_);
  // The 110 at the foot leaves room for the floating bar, so the last field can be scrolled clear
  // of it. placeEntrance() sets these margins again and repeats the 8 and the 110, so change them
  // in both places.
  columnLay_->setContentsMargins(16, 8, 16, 110);
  columnLay_->setSpacing(0);
  // Steps are inserted at index 0, above this stretch, which keeps a short step at the top of the
  // column.
  columnLay_->addStretch(1);
  // Centred by stretches rather than by an alignment: an aligned item is asked its height for the
  // holder's whole width, and cards whose text wraps narrower were cut short at the bottom.
  hl->addStretch(1);
  hl->addWidget(column_);
  hl->addStretch(1);
  scroll_->setWidget(holder);
  col->addWidget(scroll_, 1);
  bar_ = static_cast<StudioBottomBar*>(_navButtons());
  bar_->setParent(page);
  // The bar floats over the page's foot: placed again whenever the page changes size.
  page->installEventFilter(this);
  root_ = new LuxAmbient(colors_, page);
  layout()->addWidget(root_);
  // rebuildStep() needs the scroll area and the column made above. refresh() has to follow it,
  // because the header labels and the main button are created without text and get it there.
  rebuildStep(false);
  refresh();
  bar_->place(0, kMaxWidth);
}

bool StorySubmissionScreen::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Resize) {
    // The senders are compared with the current bar and holder, so a late resize from a frame that
    // build() has already replaced is ignored.
    if (bar_ && o == bar_->parentWidget()) {
      bar_->place(0, kMaxWidth);
      // The 32 is the header's side margins of 16 each: a page 360 wide gives the header 328,
      // unless kMaxWidth is smaller. The outer max keeps the width from going negative while the
      // page is narrower than the margins.
      if (headerInner_)
        headerInner_->setFixedWidth(std::max(0, std::min(bar_->parentWidget()->width() - 32, kMaxWidth)));
    }
    // The column takes the whole width up to its maximum, centred.
    if (o == holder_ && column_) column_->setFixedWidth(std::min(holder_->width(), kMaxWidth));
  }
  return Page::eventFilter(o, e);
}

void StorySubmissionScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  if (bar_) bar_->place(0, kMaxWidth);
}

// Keeps pointers to the line, ring, percentage and dots, so that refresh() can update them while
// the header itself stays through every change of step.
QWidget* StorySubmissionScreen::_header() {
  auto* head = clearBox();
  head->setObjectName(QStringLiteral("wizardHeader"));
  auto* outer = new QHBoxLayout(head);
  outer->setContentsMargins(16, 10, 16, 6);
  auto* inner = clearBox();
  headerInner_ = inner;
  auto* lay = new QVBoxLayout(inner);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* back = new LuxIconButton(colors_, QStringLiteral("chevron_left"),
                                 [this]() {
                                   // Only the page on top may react, so a tap cannot close
                                   // something lying over it. The task of maybePop() is not
                                   // awaited here and runs on by itself.
                                   if (Navigator* nav = Navigator::of(this); nav && nav->top() == this)
                                     (void)nav->maybePop();
                                 },
                                 {.tooltip = QStringLiteral("ফিরে যান"), .size = 42});
  back->setObjectName(QStringLiteral("backButton"));
  showBackOnlyWhenItCanPop(back, this);
  row->addWidget(back);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  stepLine_ = studio::textLabel(QString(), 11.5, 700, colors_.textMuted(), 0, false);
  stepLine_->setObjectName(QStringLiteral("stepLine"));
  texts->addWidget(stepLine_);
  const LuxTextStyle serif = luxSerif(colors_.text(), 19);
  // One line, cut with an ellipsis when the header is narrow.
  auto* title = new ElidedLine(QStringLiteral("নতুন গল্প জমা দিন"), serif.font(), colors_.text());
  title->setObjectName(QStringLiteral("wizardTitle"));
  texts->addWidget(title);
  row->addLayout(texts, 1);
  auto* pill = new LuxTintBox(colors_.surface2(), colors_.border(), 19);
  auto* pl = new QHBoxLayout(pill);
  pl->setContentsMargins(6, 5, 12, 5);
  pl->setSpacing(6);
  ring_ = new LuxRing(colors_, form_->_filledPct() / 100.0, 26, 3.2);
  pl->addWidget(ring_);
  pct_ = studio::textLabel(QString(), 13, 800, colors_.accentText(), 0, false);
  pct_->setObjectName(QStringLiteral("percent"));
  pl->addWidget(pct_);
  row->addWidget(pill);
  lay->addLayout(row);
  // A tap only asks the form for the move, as _tapStep() may have to wait for a step's check. The
  // dots follow form_->step in refresh().
  dots_ = new StudioStepDots(colors_, form_->step, submission::stepNames(),
                             [this](int i) { form_->_tapStep(i); });
  lay->addWidget(dots_);
  outer->addWidget(inner, 1, Qt::AlignHCenter);
  return head;
}

// The result must stay a StudioBottomBar, because build() casts it back to that type without a
// check. The main button has the only stretch, so it takes the full width on the first step, where
// refresh() hides the other one.
QWidget* StorySubmissionScreen::_navButtons() {
  auto* row = clearBox();
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(8);
  prev_ = new LuxGhostButton(
      colors_, QStringLiteral("আগের ধাপ"),
      {.icon = QStringLiteral("arrow_back"), .onTap = [this]() { form_->back(); }, .height = 50});
  prev_->setObjectName(QStringLiteral("prevStep"));
  prev_->setFixedSize(118, 50);
  lay->addWidget(prev_);
  // The task is started and not awaited. Whatever comes of it reaches the page through the form's
  // hooks.
  main_ = new LuxGradientButton(colors_, QString(),
                                {.onTap = [this]() { form_->_next(); }, .height = 50, .fontSize = 15});
  main_->setObjectName(QStringLiteral("nextStep"));
  lay->addWidget(main_, 1);
  return new StudioBottomBar(colors_, row);
}

// Swaps the step's widgets for new ones. Without animation the scroll position is kept, so a
// redraw in place does not move the reader. With animation it is left alone here, and the move to
// the top comes from the onStepShown hook.
void StorySubmissionScreen::rebuildStep(bool animate) {
  // Read before the old step goes, since a column that has become shorter could pull the scroll
  // bar back.
  const int keep = scroll_->verticalScrollBar()->value();
  if (step_) {
    // A picture of the price part that goes, for it to shrink away in the new step.
    QWidget* extra = step_->findChild<QWidget*>(QStringLiteral("priceExtra"));
    // form_->step is already the new step here. The picture is therefore taken only when the price
    // part was showing and the wizard is still on the third step; in other cases an empty pixmap
    // is stored.
    priceExtraWas_ = extra && extra->isVisible() && form_->step == 2 ? extra->grab() : QPixmap();
    columnLay_->removeWidget(step_);
    // Hidden at once, because the widget lives on as a child of the column until the event loop
    // deletes it. An immediate delete would not do: a tap on a widget inside the step can lead
    // here, and that widget is then still running its handler.
    step_->hide();
    step_->deleteLater();
  }
  // Must come before _stepBody(), which registers the new step's refreshers through onRefresh().
  // The old ones write to labels that are about to be deleted.
  refreshers_.clear();
  step_ = _stepBody();
  step_->setObjectName(QStringLiteral("stepContent"));
  columnLay_->insertWidget(0, step_);
  shownKey_ = stepKey();
  // These four are stored after _stepBody(), so while a step is being built they still hold the
  // values of the previous drawing and can be compared with the form's present ones. Stored
  // earlier, they would never differ.
  coverWas_ = form_->coverBytes.has_value();
  typeWas_ = form_->storyType;
  pricingWas_ = form_->pricing;
  exclusiveWas_ = form_->exclusive;
  if (animate && !AnimDriver::animationsDisabled()) {
    entrance_->start();
  } else {
    // A redraw in place during a slide ends the slide, so the new widgets stand at their final
    // position.
    entrance_->stop();
    entrance_->setValue(1);
    scroll_->verticalScrollBar()->setValue(keep);
  }
  placeEntrance();
}

// The entering step slides in from the right by the column's margins and shows through a veil of
// the page colour that clears. Widgets inside carry shadow effects of their own, which a moving
// effect around the whole step would break.
void StorySubmissionScreen::placeEntrance() {
  if (!columnLay_) return;
  const double t = stepEntrance();
  // The left margin grows by what the right one loses. With a column 632 wide and t at 0.75, dx is
  // 0.25 * 0.06 * 600 = 9, which gives margins of 25 and 7. At t = 1 both are back at 16.
  const int dx = int(std::lround((1 - t) * 0.06 * std::max(0, column_->width() - 32)));
  columnLay_->setContentsMargins(16 + dx, 8, 16 - dx, 110);
  // Made on first use and kept until build() drops it. It lets mouse events through, so the fields
  // under it can be used during the entrance.
  if (!veil_) {
    veil_ = new StepVeil(column_);
    veil_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  veil_->colour = withAlphaPct(colors_.bg(), 100 * (1 - t));
  veil_->setVisible(t < 1 && step_);
  // The veil is in no layout, so its size is set by hand on each tick. It also has to be raised,
  // because each rebuild adds a newer sibling that would be stacked above it.
  if (step_ && t < 1) {
    veil_->setGeometry(QRect(0, 0, column_->width(), column_->height()));
    veil_->raise();
    veil_->update();
  }
}

// Only the first step has two forms. Any step number beyond 2 falls to the last step.
QWidget* StorySubmissionScreen::_stepBody() {
  switch (form_->step) {
    case 0:
      return form_->pd ? _step1Pd() : _step1();
    case 1:
      return _step2();
    case 2:
      return _step3();
    default:
      return _step4();
  }
}

// The keys are compared before rebuildStep() stores the new one. refresh() comes after it, so that
// the refreshers it runs are those of the new step.
void StorySubmissionScreen::changed() {
  if (!scroll_) return;
  // A new step or author mode slides in; anything else the form changed is drawn anew in place.
  rebuildStep(stepKey() != shownKey_);
  refresh();
}

// Brings the header, the bar and the registered parts of the step in line with the form without
// making the step anew. Fields call it on each keystroke, and for that reason it must not lead to
// rebuildStep(): the field being typed in would lose its focus and caret.
void StorySubmissionScreen::refresh() {
  const int pct = form_->_filledPct();
  if (ring_) ring_->setValue(pct / 100.0);
  if (pct_) pct_->setText(luxBn(pct) + QLatin1Char('%'));
  // The total is written into the text as ৪, so it has to be changed together with kSteps. value()
  // gives an empty name for a step out of range.
  if (stepLine_)
    stepLine_->setText(QStringLiteral("ধাপ ") + luxBn(form_->step + 1) + QStringLiteral(" / ৪ · ") +
                       submission::stepNames().value(form_->step));
  if (dots_ && dots_->current() != form_->step) dots_->setCurrent(form_->step);
  const bool last = form_->step >= submission::kSteps - 1;
  if (main_) {
    main_->setLabel(last ? QStringLiteral("✨ জমা দিন") : QStringLiteral("পরের ধাপ  →"));
    main_->setBusy(form_->submitting);
  }
  if (prev_) prev_->setVisible(form_->step > 0);
  for (auto& [owner, fn] : refreshers_)
    if (owner) fn();
}

// owner is the widget that fn writes to, and refresh() skips an entry whose owner is null. The
// list is emptied at each rebuild, so call this while a step is being built. fn is not run here: a
// caller that needs a first filling does it itself.
void StorySubmissionScreen::onRefresh(QWidget* owner, std::function<void()> fn) {
  refreshers_.emplace_back(owner, std::move(fn));
}

// Jumps straight to 0 when the page is not visible or animations are off. Otherwise scrollAnim_
// starts from the position stored in scrollFrom_.
void StorySubmissionScreen::scrollToTop() {
  if (!scroll_) return;
  scrollFrom_ = scroll_->verticalScrollBar()->value();
  if (scrollFrom_ == 0) return;
  if (!isVisible() || AnimDriver::animationsDisabled()) {
    scroll_->verticalScrollBar()->setValue(0);
    return;
  }
  scrollAnim_->start();
}

void StorySubmissionScreen::toast(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false, .replace = true});
}

// The strings are taken by value so that the coroutine holds its own copies while the dialog is
// open. There is one answer, so the result is dropped and the task just ends with the dialog.
QCoro::Task<> StorySubmissionScreen::showAlert(QString title, QString message) {
  const QStringList answers{QStringLiteral("ঠিক আছে")};
  co_await askChoice(this, title, message, answers);
}

namespace {
// What a success dialog says (made apart from the coroutine that shows it).
struct SuccessText {
  QString badge, title, button, icon;
  QList<StudioSpan> body;
  QStringList steps;
  // Goes with steps: 1 of three for a story waiting for review, 2 of two for one already
  // published.
  int current = 1;
};

// authorName appears only in the published text and primaryCat only in the other, so the author's
// name may be empty for a story that goes to review.
SuccessText successText(bool published, const QString& storyTitle, const QString& authorName,
                        const QString& primaryCat, const QColor& accent) {
  const QString quoted = QStringLiteral("“") + storyTitle + QStringLiteral("”");
  SuccessText t;
  if (published) {
    t.badge = QStringLiteral("প্রকাশিত");
    t.title = QStringLiteral("চিরায়ত গল্পটি প্রকাশিত হয়েছে");
    t.body = {StudioSpan(quoted, 800, accent),
              StudioSpan(QStringLiteral(" — ") + authorName +
                         QStringLiteral(
                             "\nপাবলিক ডোমেইনের গল্প রিভিউয়ারের কাছে যায় না, পাঠকেরা এখনই পড়তে পারবেন। চাইলে "
                             "\"বইয়ের সাজসজ্জা\" থেকে প্রথম পাতা, শিরোনাম, রং ইত্যাদি সাজিয়ে নিন।"))};
    t.steps = {QStringLiteral("জমা হয়েছে"), QStringLiteral("প্রকাশিত")};
    t.current = 2;
    t.button = QStringLiteral("ঠিক আছে");
    t.icon = QStringLiteral("menu_book");
    return t;
  }
  t.badge = QStringLiteral("পর্যালোচনায় যুক্ত হয়েছে");
  t.title = QStringLiteral("অভিনন্দন! গল্প জমা হয়েছে");
  t.body = {StudioSpan(QStringLiteral("আপনার ")), StudioSpan(quoted, 800, accent),
            StudioSpan(QStringLiteral(" (") + primaryCat +
                       QStringLiteral(
                           ") গল্পটি ভেলুমান সম্পাদকীয় প্যানেলে পৌঁছেছে। পর্যালোচনা শেষ হলেই আপনাকে জানানো হবে।"))};
  t.steps = {QStringLiteral("জমা হয়েছে"), QStringLiteral("পর্যালোচনা"), QStringLiteral("প্রকাশ")};
  t.current = 1;
  t.button = QStringLiteral("লেখক ড্যাশবোর্ডে ফিরে যান");
  t.icon = QStringLiteral("check");
  return t;
}
}  // namespace

QCoro::Task<> StorySubmissionScreen::showSuccess(bool published) {
  const QString name = form_->chosenAuthor ? asText(json::at(*form_->chosenAuthor, "name")) : QString();
  const SuccessText t =
      successText(published, form_->title.trimmed(), name, form_->_primaryCat(), colors_.accentText());
  co_await showStudioSuccess(this, t.badge, t.body, t.steps, t.current, t.title, t.button, t.icon);
}

// ---- fields ----------------------------------------------------------------------------------------------

QString StorySubmissionScreen::counterString(int count, std::optional<int> max) {
  if (!max) return luxBn(count) + QStringLiteral(" অক্ষর");
  return luxBn(count) + QStringLiteral(" / ") + luxBn(*max);
}

// Warns above nine tenths of the limit: with 500, a count of 450 is still plain and 451 turns
// amber. Without a limit it never warns.
bool StorySubmissionScreen::counterWarns(int count, std::optional<int> max) {
  return max && count > 0.9 * *max;
}

QLabel* StorySubmissionScreen::_counterText(const std::function<int()>& count, std::optional<int> max) {
  auto* label = studio::textLabel(QString(), 10.5, 700, colors_.textMuted(), 0, false);
  label->setObjectName(QStringLiteral("counter"));
  // Takes its own copy of count, because the lambda stays in refreshers_ long after the reference
  // parameter has ended.
  const auto update = [this, label, count, max]() {
    const int n = count();
    studio::setLabelText(label, counterString(n, max),
                         counterWarns(n, max) ? colors_.amber() : colors_.textMuted());
  };
  update();
  onRefresh(label, update);
  return label;
}

// target points at a string inside the form and is written on each edit, so it must outlive the
// field. The field is filled from it once. A later change made by the form shows only after a
// rebuild.
QWidget* StorySubmissionScreen::_field(QString* target, const QString& hint, FieldOptions o) {
  StudioInputOptions io;
  if (o.maxLength) io.counter = QString();
  io.prefix = o.prefixIcon;
  StudioInput deco = studioInput(colors_, hint, io);
  if (o.maxLines <= 1) {
    auto* field = new StudioInputField(deco);
    QLineEdit* edit = field->edit();
    if (o.font) edit->setFont(*o.font);
    // Applied after o.font, on top of the font the field then has. In the reverse order setFont()
    // would wipe the spacing out.
    if (o.letterSpacing != 0) {
      QFont f = edit->font();
      f.setLetterSpacing(QFont::AbsoluteSpacing, o.letterSpacing);
      edit->setFont(f);
    }
    if (o.ink) {
      QPalette pal = edit->palette();
      pal.setColor(QPalette::Text, *o.ink);
      edit->setPalette(pal);
    }
    edit->setText(*target);
    if (o.maxLength) TextLimit::attach(edit, *o.maxLength);
    // textEdited fires for the user's edits only, so the setText() above does not come back as a
    // change.
    connect(edit, &QLineEdit::textEdited, this, [this, target](const QString& typed) {
      *target = typed;
      refresh();
    });
    return field;
  }
  // A minLines of 0 or less falls back to maxLines, which makes the area start at its full height.
  auto* area = new SubmissionAreaField(deco, o.minLines > 0 ? o.minLines : o.maxLines, o.maxLines, o.fontSize,
                                       o.lineHeight, o.maxLength);
  if (o.font) area->edit()->setFont(*o.font);
  // Filled before onChanged is set, so the first text cannot set off a refresh while the step is
  // still being built.
  area->setText(*target);
  area->onChanged = [this, target](const QString& t) {
    *target = t;
    refresh();
  };
  return area;
}

// ---- step 1 ---------------------------------------------------------------------------------------------

QWidget* StorySubmissionScreen::_whoTabs() {
  auto* tabs = new StudioSegmented(
      colors_, {QStringLiteral("✍️ আমার নামে"), QStringLiteral("📜 পাবলিক ডোমেইন লেখক")},
      form_->pd ? 1 : 0, [this](int i) { form_->setPd(i == 1); }, 44);
  tabs->setObjectName(QStringLiteral("whoTabs"));
  return columnOf({tabs, clearGap(14)}, 0, true);
}

QWidget* StorySubmissionScreen::_previewCard() {
  auto* inner = clearBox();
  auto* lay = new QVBoxLayout(inner);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(10);
  auto* live = new QHBoxLayout;
  live->setSpacing(6);
  live->addWidget(new LuxLiveDot(colors_.green(), 7));
  live->addWidget(
      studio::textLabel(QStringLiteral("পাঠক যেভাবে দেখবেন"), 11, 700, colors_.textMuted(), 0, false), 1);
  lay->addLayout(live);
  // The avatar, name and bio follow each keystroke: the row is made anew on every change.
  auto* rowHost = clearBox();
  auto* rowLay = new QHBoxLayout(rowHost);
  rowLay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(rowHost);
  // Runs once now and again on each refresh. The fields being typed in are outside this row, so
  // replacing it does not disturb them.
  const auto fill = [this, rowHost, rowLay]() {
    // takeAt() hands over the layout item, which has to be deleted here. Its widget is a separate
    // object and is hidden at once, so that the old row does not show beside the new one until it
    // is destroyed.
    while (QLayoutItem* item = rowLay->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    // Trimmed, so that a name of spaces alone still shows the placeholder.
    const QString name = form_->authorName.trimmed();
    const QString bio = form_->authorBio.trimmed();
    auto* row = clearBox();
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(14);
    auto* avatar = studioInitialAvatar(colors_, name);
    avatar->setObjectName(QStringLiteral("previewAvatar"));
    rl->addWidget(new StudioSpinRing(colors_, 62, avatar));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* nameLabel = studio::textLabel(name.isEmpty() ? QStringLiteral("আপনার লেখক-নাম") : name, 18, 700,
                                        name.isEmpty() ? colors_.textMuted() : colors_.text(), 0, false);
    nameLabel->setFont(luxSerif(colors_.text(), 18).font());
    nameLabel->setObjectName(QStringLiteral("previewName"));
    texts->addWidget(nameLabel);
    auto* bioLabel =
        studio::textLabel(bio.isEmpty() ? QStringLiteral("এখানে আপনার ছোট্ট পরিচিতি দেখাবে…") : bio, 11.8, 400,
                          colors_.textSoft(), 1.4);
    bioLabel->setObjectName(QStringLiteral("previewBio"));
    // Room for two lines: 11.8 * 1.4 * 2 is 33.04, cut to 33, plus 4 gives 37 pixels. A longer bio
    // is cut off in the preview only.
    bioLabel->setMaximumHeight(int(11.8 * 1.4 * 2) + 4);
    texts->addWidget(bioLabel);
    rl->addLayout(texts, 1);
    rowLay->addWidget(row);
    Q_UNUSED(rowHost);
  };
  fill();
  // The owner is rowHost and not the row, because each filling replaces the row while the host
  // lasts as long as the step.
  onRefresh(rowHost, fill);
  QLinearGradient soft(0, 0, 1, 1);
  // In object mode the coordinates run from 0 to 1 across the card, so the colours go from corner
  // to corner at any size.
  soft.setCoordinateMode(QGradient::ObjectMode);
  soft.setColorAt(0, withAlphaPct(colors_.accent(), 14));
  soft.setColorAt(1, withAlphaPct(colors_.pink(), 8));
  auto* card = new LuxGlass(colors_, inner,
                            {.padding = {16, 14, 16, 16}, .margin = QMargins(0, 0, 0, 12), .gradient = soft});
  card->setObjectName(QStringLiteral("previewCard"));
  return card;
}

QWidget* StorySubmissionScreen::_step1() {
  QList<QWidget*> items;
  items << new StudioPaneTitle(
      colors_, QStringLiteral("লেখক "), QStringLiteral("পরিচিতি"),
      QStringLiteral("পাঠকেরা গল্পের পাতায় \"লেখক\" হিসেবে এই নাম আর পরিচিতিই দেখবেন।"));
  if (form_->_canPd() && !form_->_isCurator()) items << _whoTabs();
  items << _previewCard();

  QWidget* saved = nullptr;
  if (form_->_hasSavedIdentity()) {
    saved = new SubmissionPill(QStringLiteral("🔖 সংরক্ষিত তথ্য"), 10.5, Qt::white, std::nullopt,
                               [this]() { form_->_useSavedIdentity(false); });
    saved->setObjectName(QStringLiteral("savedIdentity"));
  }
  auto* name = _field(&form_->authorName, QStringLiteral("যেমন: নীলাঞ্জনা সেন"));
  name->setObjectName(QStringLiteral("authorNameField"));
  auto* nameNote = studio::textLabel(
      QStringLiteral("যেকোনো নাম দিতে পারেন (বাংলা/ইংরেজি) — একাউন্টের নামের সাথে এর সম্পর্ক নেই।"), 11, 500,
      colors_.textMuted(), 1.45);
  items << new StudioSection(colors_, QStringLiteral("লেখকের নাম *"), QStringLiteral("✍️"),
                             columnOf({name, nameNote}, 8, true), saved);

  QFont mono(QStringLiteral("monospace"));
  // The hint lets Qt choose another fixed-width font where no family of that name is found.
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(15);
  mono.setWeight(QFont::ExtraBold);
  auto* referral = _field(&form_->referral, QStringLiteral("VLM-XXX-0000-000"),
                          {.prefixIcon = QStringLiteral("qr_code"),
                           .font = mono,
                           .ink = colors_.accentText(),
                           .letterSpacing = 1.6});
  referral->setObjectName(QStringLiteral("referralField"));
  auto* strip = new LuxTintBox(withAlphaPct(colors_.amber(), 12), withAlphaPct(colors_.amber(), 35), 12);
  auto* sl = new QHBoxLayout(strip);
  sl->setContentsMargins(10, 8, 10, 8);
  sl->setSpacing(8);
  sl->addWidget(new Icon(QStringLiteral("warning_amber"), 16, colors_.amber()));
  sl->addWidget(studio::textLabel(QStringLiteral("রেফারেল কোড ছাড়া গল্প জমা দেওয়া যাবে না"), 11.5, 700,
                                  colors_.amber(), 1.4),
                1);
  items << new StudioSection(colors_, QStringLiteral("রেফারেল কোড *"), QStringLiteral("🎟️"),
                             columnOf({referral, strip}, 8, true));

  auto* bio = _field(&form_->authorBio, QStringLiteral("আপনার সম্পর্কে দুই-এক লাইনে লিখুন…"), {.maxLines = 4});
  bio->setObjectName(QStringLiteral("authorBioField"));
  // size() counts UTF-16 units and not the letters a reader sees: গল্প counts as 4, as the joining
  // sign is a unit of its own.
  items << new StudioSection(colors_, QStringLiteral("লেখক পরিচিতি"), QStringLiteral("📝"), bio,
                             _counterText([this]() { return int(form_->authorBio.size()); }));
  return columnOf(items, 0, true);
}

QWidget* StorySubmissionScreen::_step1Pd() {
  QList<QWidget*> items;
  items << new StudioPaneTitle(
      colors_, QStringLiteral("চিরায়ত "), QStringLiteral("লেখক"),
      QStringLiteral("গল্পটা বাছাই করা লেখকের নামেই জমা হবে — রেফারেল কোড লাগবে না।"));
  // An author given to the page is fixed, so neither these tabs nor the change button further down
  // is offered for one.
  if (form_->_canPd() && !form_->_isCurator() && !form_->author) items << _whoTabs();
  items << studioNote(colors_,
                      QStringLiteral("যেমন রবীন্দ্রনাথ ঠাকুর, কাজী নজরুল ইসলাম বা বঙ্কিমচন্দ্র চট্টোপাধ্যায়ের "
                                     "মতো চিরায়ত লেখকের লেখা। পাঠকের কাছে অন্য সব গল্পের মতোই দেখাবে।"),
                      QStringLiteral("📜"));
  items << clearGap(12);
  if (!form_->chosenAuthor) {
    auto* inside = clearBox();
    auto* il = new QVBoxLayout(inside);
    il->setSpacing(8);
    il->addWidget(new StudioGradientBadge(QStringLiteral("person_search"), 54, 0.48), 0, Qt::AlignHCenter);
    auto* line = studio::textLabel(QStringLiteral("লেখক খুঁজে বাছাই করুন"), 14.5, 800, colors_.text(), 0, false);
    line->setAlignment(Qt::AlignHCenter);
    il->addWidget(line);
    auto* hint = studio::textLabel(QStringLiteral("নাম লিখে খুঁজুন, না থাকলে নতুন লেখক যোগ করুন"), 11.5, 500,
                                   colors_.textMuted(), 1.4);
    hint->setAlignment(Qt::AlignHCenter);
    il->addWidget(hint);
    auto* box = new StudioDashedBox(colors_, inside, 20, {16, 22, 16, 22}, [this]() { _choosePd(); });
    box->setObjectName(QStringLiteral("choosePd"));
    items << box;
    return columnOf(items, 0, true);
  }
  // The reference is used only while the card is built. The tap handler captures just the page,
  // because a later choice can replace the author it refers to.
  const Json& a = *form_->chosenAuthor;
  auto* inner = clearBox();
  auto* lay = new QVBoxLayout(inner);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  row->addWidget(new StudioSpinRing(colors_, 62, pdAvatar(a, 56)));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* name = studio::textLabel(asText(json::at(a, "name")), 17, 700, colors_.text(), 0, false);
  name->setFont(luxSerif(colors_.text(), 17).font());
  name->setObjectName(QStringLiteral("pdName"));
  texts->addWidget(name);
  const QString life = asText(json::at(a, "lifespan")).trimmed();
  // A blank lifespan adds no label, so there is no empty line under the name.
  if (!life.isEmpty()) texts->addWidget(studio::textLabel(life, 11.5, 600, colors_.textMuted(), 0, false));
  row->addLayout(texts, 1);
  if (!form_->author) {
    auto* change = new SubmissionPill(QStringLiteral("বদলান"), 12, colors_.accentText(), Qt::transparent,
                                      [this]() { _choosePd(); });
    change->setObjectName(QStringLiteral("changePd"));
    row->addWidget(change);
  }
  lay->addLayout(row);
  const QString bio = asText(json::at(a, "bio")).trimmed();
  auto* bioLabel = studio::textLabel(
      bio.isEmpty()
          ? QStringLiteral(
                "এই লেখকের পরিচিতি এখনো লেখা হয়নি — \"পাবলিক ডোমেইন লেখক\" পাতা থেকে যোগ করতে পারবেন।")
          : bio,
      12, 400, colors_.textSoft(), 1.5);
  // Five lines at most: 12 * 1.5 * 5 + 4 makes 94 pixels, and a longer bio is cut there.
  bioLabel->setMaximumHeight(int(12 * 1.5 * 5) + 4);
  lay->addWidget(bioLabel);
  lay->addWidget(studio::textLabel(QStringLiteral("✓ লেখকের নাম ও পরিচিতি গল্পে নিজে থেকেই বসে যাবে"), 11.5,
                                   700, colors_.green(), 0, true));
  auto* card = new LuxGlass(colors_, inner, {.padding = {16, 14, 16, 16}, .shadow = true});
  card->setObjectName(QStringLiteral("pdCard"));
  items << card;
  return columnOf(items, 0, true);
}

QCoro::Task<> StorySubmissionScreen::_choosePd() {
  // Made before the wait, because the page can be closed while the picker is open. After the wait
  // the guard is asked before form_ is touched. Closing the picker without a choice leaves the
  // earlier author as it was.
  const PageGuard guard(this);
  const std::optional<Json> picked = co_await pickPdAuthor(this);
  if (!guard.open() || !picked) co_return;
  form_->choose(*picked);
}
