/*
 * Shows a story's first episode together with the editor for its summary, side by side on a wide
 * page and stacked on a narrow one. buildUi() lays the page out anew when the theme changes or the
 * width crosses kWideFrom, carrying the single editor over and making a new story slot.
 * fillStory() then fills the slot from loading_, error_ and content_, so a rebuild needs no new
 * request. _load() fetches the episode, changes those three fields and calls fillStory() after
 * each change.
 */
#include "social_write_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/max_width_column.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/plain/plain_page_parts.h"
#include "widgets/workflow/workflow_widgets.h"

// The story block's place: its one child takes the width and, when the block fills the left part
// of the wide layout, the height it was given clamped to 220..2000 less 4.
class SwsStorySlot : public QWidget {
 public:
  static constexpr int kLeast = 220;
  static constexpr int kMost = 2000;
  explicit SwsStorySlot(bool fill) : fill_(fill) {
    setObjectName(QStringLiteral("storySlot"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Stops the layout from squeezing the slot below the height that childHeight() assumes at
    // least.
    if (fill_) setMinimumHeight(kLeast);
  }
  bool fills() const { return fill_; }
  // When filling, a height of 500 gives 496, 100 gives 216 and 3000 gives 1996; otherwise the
  // child gets the slot's exact height.
  int childHeight() const { return fill_ ? std::clamp(height(), kLeast, kMost) - 4 : height(); }
  void setChild(QWidget* w) {
    if (child_) retireWidget(child_);
    child_ = w;
    w->setParent(this);
    // Placed before it is shown, so the child does not appear at its default size first. The
    // show() is needed because a child added to a visible parent stays hidden.
    place();
    w->show();
  }
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  void place() {
    if (!child_) return;
    const int h = std::max(0, childHeight());
    // The fixed height has to change first: setGeometry() keeps within a widget's minimum and
    // maximum, so the height fixed last time would otherwise win.
    if (auto* box = qobject_cast<NumberedStoryBox*>(child_.data())) box->setFixedHeight(h);
    child_->setGeometry(0, 0, width(), h);
  }
  bool fill_;
  QPointer<QWidget> child_;
};

SocialWriteScreen::SocialWriteScreen(Json item)
    : item_(std::move(item)), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("SocialWriteScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Made once, before the first buildUi(), which gives it a parent and a place; later layouts
  // reuse it.
  box_ = new SocialSummaryBox(wholeNumberOf(json::at(item_, "story_id")), true, false, false);
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    colors_ = AppColors(on);
    buildUi();
  });
  // The slot has to exist before _load(), whose first step is to show the spinner in it.
  buildUi();
  _load();
}

SocialWriteScreen::~SocialWriteScreen() { ++loadSeq_; }

SocialSummaryBox* SocialWriteScreen::summaryBox() const { return box_; }

NumberedStoryBox* SocialWriteScreen::storyBox() const {
  // Null while the slot holds the spinner or the error, since the cast accepts nothing but a story
  // box.
  return slot_ ? qobject_cast<NumberedStoryBox*>(slot_->child()) : nullptr;
}

void SocialWriteScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // Rebuilds only when the width crosses kWideFrom, not on each step of a resize. built_ holds
  // back resize events that come before the first layout.
  if (built_ && (width() >= kWideFrom) != wide_) buildUi();
}

QWidget* SocialWriteScreen::metaLine() {
  QLabel* meta = colourLabel(QStringLiteral("লেখক: ") + asText(json::at(item_, "author_name")) +
                                 QStringLiteral(" · ") + asText(json::at(item_, "genre")),
                             luxTextFont(13), colors_.textMuted(), true);
  meta->setObjectName(QStringLiteral("metaLine"));
  return meta;
}

QWidget* SocialWriteScreen::hintLine() {
  QLabel* hint = colourLabel(QStringLiteral("গল্পের প্রথম পর্ব (পড়ে সারাংশ লিখুন) — বক্সের ভেতরেই স্ক্রল করুন "
                                            "↕️"),
                             luxTextFont(11.5), colors_.textMuted(), true);
  hint->setObjectName(QStringLiteral("hintLine"));
  return hint;
}

void SocialWriteScreen::buildUi() {
  built_ = true;
  wide_ = width() >= kWideFrom;
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The editor keeps what was typed: it moves to the new layout instead of being made again.
  if (box_) {
    // This must come before clearLayout(): the editor still sits inside the old scroll area and
    // would go with it, along with the typed text.
    box_->hide();
    box_->setParent(this);
  }
  clearLayout(lay);
  fillGround(this, colors_.bg());

  QLabel* title = colourLabel(asText(json::at(item_, "story_title")), luxTextFont(17, 700), colors_.gold());
  title->setObjectName(QStringLiteral("pageTitle"));
  lay->addWidget(new plain_page::TitleBar(colors_, title));

  const QString barCss = luxScrollBarCss(withAlphaPct(colors_.textMuted(), 45));
  const QColor bg = colors_.bg();
  auto makeScroll = [&barCss, &bg](const char* name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyleSheet(barCss);
    // The viewport paints the page colour itself, and the holder widgets below leave their
    // background unfilled so that it shows through.
    QPalette vp = scroll->viewport()->palette();
    vp.setColor(QPalette::Window, bg);
    vp.setColor(QPalette::Base, bg);
    scroll->viewport()->setPalette(vp);
    scroll->viewport()->setAutoFillBackground(true);
    return scroll;
  };
  if (box_) box_->setTall(wide_);
  if (wide_) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 16);
    row->setSpacing(kGap);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(metaLine());
    left->addWidget(hintLine());
    slot_ = new SwsStorySlot(true);
    // The stretch gives the slot all the height left under the two text lines, which is what its
    // fill mode passes on to the story.
    left->addWidget(slot_, 1);
    row->addLayout(left, 1);
    QScrollArea* side = makeScroll("sideScroll");
    side->setFixedWidth(kSideWidth);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    if (box_) hl->addWidget(box_);
    hl->addStretch(1);
    side->setWidget(holder);
    row->addWidget(side);
    lay->addLayout(row, 1);
  } else {
    QScrollArea* scroll = makeScroll("pageScroll");
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("writeColumn"));
    centredRow(column, kNarrowMaxWidth, {16, 8, 16, 16}, Qt::AlignTop, holder);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(metaLine());
    col->addWidget(hintLine());
    slot_ = new SwsStorySlot(false);
    // Inside a scrolling page there is no leftover height to fill, so the story gets a set one and
    // scrolls within its own box.
    slot_->setFixedHeight(kNarrowStoryHeight);
    col->addWidget(slot_);
    col->addSpacing(10);
    if (box_) col->addWidget(box_);
    col->addStretch(1);
    scroll->setWidget(holder);
    lay->addWidget(scroll, 1);
  }
  if (box_) box_->show();
  fillStory();
}

void SocialWriteScreen::fillStory() {
  if (!slot_) return;
  // Loading wins over an error and an error over the text. An empty error_ therefore means
  // success, and a failed load must always leave some text in it.
  if (loading_) {
    slot_->setChild(plain_page::goldSpinner());
  } else if (!error_.isEmpty()) {
    QPointer<SocialWriteScreen> self(this);
    QWidget* err = plain_page::messageWithRetry(colors_, error_, QStringLiteral("আবার চেষ্টা করুন"), [self]() {
      if (self) self->_load();
    });
    err->setObjectName(QStringLiteral("storyError"));
    slot_->setChild(err);
  } else {
    // The slot may not have its final size yet; place() sets the height again in setChild() and at
    // each resize.
    auto* story = new NumberedStoryBox(colors_, content_, std::max(0, slot_->childHeight()));
    story->setObjectName(QStringLiteral("storyBox"));
    slot_->setChild(story);
  }
}

QCoro::Task<> SocialWriteScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  // An old error has to go before the request, or fillStory() would show it instead of the text
  // after a successful retry.
  error_.clear();
  fillStory();
  const qint64 episodeId = wholeNumberOf(json::at(item_, "first_episode_id"));
  // With no first episode there is nothing to ask for, so the load ends here with its own message
  // and sends no request.
  if (episodeId == 0) {
    loading_ = false;
    error_ = kNoEpisode;
    fillStory();
    co_return;
  }
  const ApiReply reply = co_await WorkflowApi::getReviewEpisode(episodeId);
  // When the guard no longer holds, the reply is dropped before any field is touched.
  if (!guard) co_return;
  loading_ = false;
  if (reply.success()) {
    content_ = asText(json::at(reply["episode"], "content"));
  } else {
    const QString message = reply.message();
    // The fallback keeps error_ from being empty, which fillStory() would take for a loaded story.
    error_ = message.isEmpty() ? kLoadFailed : message;
  }
  fillStory();
}
