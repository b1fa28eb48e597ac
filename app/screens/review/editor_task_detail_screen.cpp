/*
 * Shows an editing task with its message, figures and numbered text, and offers two ways to edit
 * it. build() lays the page out from task_ and runs again when the theme changes or the width
 * crosses kWideFrom. Each dock button starts a coroutine that opens an editor page above this one
 * and waits for its result. A result of true closes this page with true as well, so the answer
 * travels on to whoever opened it; after anything else the page stays.
 */
#include "screens/review/editor_task_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "screens/review/editor_edit_screen.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/story_lock_helper.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/workflow/workflow_widgets.h"

EditorTaskDetailScreen::EditorTaskDetailScreen(Json task, QWidget* parent)
    : Page(parent), task_(asMap(std::move(task))), colors_(RvColors::current()) {
  setObjectName(QStringLiteral("EditorTaskDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  followTheme(this, colors_, [this]() { build(); });
}

// A whole number sent with the task wins; the words of the content are counted only when it is
// absent or not a whole number.
qint64 EditorTaskDetailScreen::wordCount() const {
  if (const auto n = parseWholeNumber(json::at(task_, "word_count"))) return *n;
  return countWords(asText(json::at(task_, "content")));
}

// Splits with storyLines, so the figure follows that function's idea of a line.
int EditorTaskDetailScreen::lineCount() const {
  return int(storyLines(asText(json::at(task_, "content"))).size());
}

void EditorTaskDetailScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // The width class is compared with the one last built, so resizing within the same class keeps
  // the widgets and their scroll positions.
  if (built_ && (e->size().width() >= kWideFrom) != wide_) build();
}

QCoro::Task<> EditorTaskDetailScreen::_textEdit() {
  // The wait lasts as long as the editor page is open, and this page may be gone by its end; the
  // guard tells.
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant r = co_await nav->push(new EditorEditScreen(task_));
  // The type is checked first because toBool() would also turn other values, such as a non-empty
  // string, into true. Leaving the editor without finishing gives no bool. The guard comes before
  // the last test, and being on top makes sure that pop closes this page.
  if (r.typeId() == QMetaType::Bool && r.toBool() && guard.open() && nav->top() == this) nav->pop(true);
}

QCoro::Task<> EditorTaskDetailScreen::_formatEdit() {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const int storyId = int(StoryLockSession::storyIdOf(task_));
  // Stays unset when the task has no whole-number episode id, so that absence is passed on as such
  // and not as 0.
  std::optional<int> episodeId;
  if (const auto n = parseWholeNumber(json::at(task_, "episode_id"))) episodeId = int(*n);
  const QVariant start =
      QVariant::fromValue(BookFormatStart{storyId, episodeId, asText(json::at(task_, "editor_message"))});
  const QVariant r = co_await PageRoutes::push(nav, PageRoute::bookFormatEditor, start);
  if (r.typeId() == QMetaType::Bool && r.toBool() && guard.open() && nav->top() == this) nav->pop(true);
}

QWidget* EditorTaskDetailScreen::storyCard() {
  return editorStoryCard(colors_, task_, wordCount(), lineCount());
}

void EditorTaskDetailScreen::build() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The pointers to the old box and buttons need no clearing: both layouts below assign all three
  // again before build() returns.
  clearLayout(lay);
  wide_ = width() >= kWideFrom;
  built_ = true;

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 12, {16, 14, 16, 16});
  auto* header = new RvHeaderRow(colors_, asText(json::at(task_, "story_title")),
                                 QStringLiteral("এডিটের কাজ"), [this]() {
                                   if (Navigator* nav = Navigator::of(this)) nav->maybePop();
                                 });
  header->setObjectName(QStringLiteral("header"));
  // Width limits differ by layout: 1100 for everything when wide; when narrow, 920 for header and
  // body and 760 for the dock.
  col->addWidget(editorCentred(header, wide_ ? 1100 : 920));

  const QString content = asText(json::at(task_, "content"));
  auto* banner = new RvBanner(colors_, QStringLiteral("Reviewer-এর বার্তা"),
                              asText(json::at(task_, "editor_message")), rvhue::amber, QStringLiteral("📩"));
  banner->setObjectName(QStringLiteral("messageBanner"));

  if (wide_) {
    QBoxLayout* bl = nullptr;
    auto* body = layoutBox(&bl, true, 12);
    bl->addWidget(storyCard());
    bl->addWidget(editorBannerScroll(banner, 160));
    bl->addWidget(colourLabel(QStringLiteral("লেখা (লাইন নম্বরসহ) — বক্সের ভেতরেই স্ক্রল করুন "
                                             "↕️"),
                              luxTextFont(13, 700), colors_.textSoft()));
    box_ = new RvNumberedStoryBox(colors_, content, 0);
    box_->setObjectName(QStringLiteral("storyBox"));
    // The page itself does not scroll here. The box takes the height left by the card, the message
    // and the caption, and its text scrolls inside.
    bl->addWidget(box_, 1);
    col->addWidget(editorCentred(body, 1100), 1);
  } else {
    // In the narrow layout card, message and text scroll together, so the text box is given 480
    // instead of the remaining height. The dock is added outside this area and stays in view.
    auto* scroll = rvScrollArea(colors_, QStringLiteral("detailScroll"));
    QBoxLayout* il = nullptr;
    auto* inner = layoutBox(&il, true, 12, {0, 0, 0, 8});
    il->addWidget(new LuxRise(storyCard(), 0));
    il->addWidget(new LuxRise(banner, 1));
    auto* textCard = new RvBox(rvGlass(colors_));
    auto* tl = new QVBoxLayout(textCard);
    tl->setContentsMargins(14, 14, 14, 12);
    tl->setSpacing(10);
    tl->addWidget(new RvCardHead(colors_, QStringLiteral("লেখা (লাইন নম্বরসহ)")));
    box_ = new RvNumberedStoryBox(colors_, content, 480);
    box_->setObjectName(QStringLiteral("storyBox"));
    tl->addWidget(box_);
    tl->addWidget(colourLabel(
        QStringLiteral("বক্সের ভেতরেই স্ক্রল করুন ↕️"),
        luxTextFont(12, 600), colors_.textMuted()));
    il->addWidget(new LuxRise(textCard, 2));
    il->addStretch(1);
    scroll->setWidget(editorCentred(inner, 920));
    col->addWidget(scroll, 1);
  }

  // The dock: the two ways to edit, side by side.
  auto* dock = new RvBox(rvDockDecoration(colors_));
  dock->setObjectName(QStringLiteral("dock"));
  auto* dl = new QHBoxLayout(dock);
  dl->setContentsMargins(10, 10, 10, 10);
  dl->setSpacing(10);
  // The task returned by _textEdit() is dropped on purpose: a QCoro coroutine starts at once and
  // runs to its end without a handle. The same holds for the second button.
  textEdit_ = new RvDockButton(colors_, QStringLiteral("শুধু লেখা এডিট"), QStringLiteral("✏️"), RvTone::sky,
                               [this]() { _textEdit(); });
  textEdit_->setObjectName(QStringLiteral("textEditButton"));
  formatEdit_ = new RvDockButton(colors_, QStringLiteral("এডিট + সাজসজ্জা"), QStringLiteral("✨"), RvTone::gold,
                                 [this]() { _formatEdit(); });
  formatEdit_->setObjectName(QStringLiteral("formatEditButton"));
  dl->addWidget(textEdit_, 1);
  dl->addWidget(formatEdit_, 1);
  col->addWidget(editorCentred(dock, wide_ ? 1100 : 760));
  lay->addWidget(new LuxAmbient(colors_, page));
}
