/*
 * Builds the form for correcting one episode's subtitle and text, and sends both to the service.
 * The constructor keeps the received values as a baseline; change detection, the fold-out original
 * and the text chosen for sending all work from it. Leaving asks a question only when the fields
 * differ from that baseline. Saving is a coroutine that blocks a second run with a flag and checks
 * a page guard after the wait, before it touches the page again.
 */
#include "screens/formats/edit_episode_content_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/css_colour.h"
#include "core/ui/editor_text.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "services/api_service.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "core/ui/toast.h"
#include "widgets/workflow/workflow_widgets.h"
#include "widgets/colour_label.h"

namespace {
const QString kShowOriginal = QStringLiteral("লাইন নম্বরসহ মূল লেখা দেখুন ▼");
const QString kHideOriginal = QStringLiteral("লাইন নম্বরসহ মূল লেখা লুকান ▲");
constexpr int kOriginalHeight = 170;

}  // namespace

EditEpisodeContentScreen::EditEpisodeContentScreen(Json episode, QWidget* parent) : Page(parent) {
  // "episode_id" wins, and "id" counts only when the first is null: with 12 and 7 the id is 12,
  // with null and 7 it is 7.
  const Json& idValue =
      json::at(episode, "episode_id").is_null() ? json::at(episode, "id") : json::at(episode, "episode_id");
  episodeId_ = asInt(idValue);
  // Both values stay untrimmed, because hasChanges() compares the fields with them as they were
  // loaded.
  initialSubtitle_ = asText(json::at(episode, "episode_subtitle"));
  initialText_ = asText(json::at(episode, "content"));
  const QString storyTitle = asText(json::at(episode, "story_title")).trimmed();

  // The colours are read once and baked into the style sheets below; isDark_ is kept so that
  // paintEvent() fills a background of the same look.
  const LuxColors c = LuxColors::current();
  isDark_ = c.isDark;
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(20, 16, 20, 20);
  lay->setSpacing(12);

  // Header: back, the page's title and the story it belongs to.
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  auto* back = new LuxIconButton(c, QStringLiteral("arrow_back"), [this]() { goBack(); });
  back->setObjectName(QStringLiteral("backButton"));
  back_ = back;
  head->addWidget(back, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  title_ = plainLabel(QStringLiteral("পর্বের লেখা ঠিক করুন"));
  title_->setFont(luxSerif(c.text(), 20, {.weight = 800}).font());
  title_->setStyleSheet(QStringLiteral("color: %1;").arg(cssHexArgb(c.text())));
  titles->addWidget(title_);
  storyTitle_ = plainLabel(storyTitle);
  storyTitle_->setFont(luxTextFont(13, 500));
  storyTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(cssHexArgb(c.textMuted())));
  // A hidden label takes no room in the layout, so without a story title the heading stands alone.
  storyTitle_->setVisible(!storyTitle.isEmpty());
  titles->addWidget(storyTitle_);
  head->addLayout(titles, 1);
  lay->addLayout(head);

  // Bare declarations without a selector, so the line edit and the text editor can each wrap them
  // in their own rule.
  const QString fieldCss =
      QStringLiteral(
          "background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 8px 12px;"
          "selection-background-color: %4;")
          .arg(cssHexArgb(c.surface()), cssHexArgb(c.text()), cssHexArgb(c.border2()),
               cssHexArgb(withAlphaPct(c.accent(), 35)));
  const QString focusCss = QStringLiteral("border: 1.5px solid %1;").arg(cssHexArgb(c.accent()));

  subtitle_ = new QLineEdit(initialSubtitle_);
  subtitle_->setObjectName(QStringLiteral("subtitleField"));
  subtitle_->setPlaceholderText(QStringLiteral("শিরোনাম"));
  subtitle_->setFont(luxTextFont(15, 600));
  subtitle_->setStyleSheet(QStringLiteral("QLineEdit { %1 } QLineEdit:focus { %2 }").arg(fieldCss, focusCss));
  lay->addWidget(subtitle_);

  // The unedited text with line numbers, folded away until asked for.
  toggle_ = new QPushButton(kShowOriginal);
  toggle_->setObjectName(QStringLiteral("originalToggle"));
  toggle_->setFlat(true);
  toggle_->setCursor(Qt::PointingHandCursor);
  toggle_->setFont(luxTextFont(13.5, 600));
  toggle_->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 0; text-align: left; }")
          .arg(cssHexArgb(c.accentText())));
  connect(toggle_, &QPushButton::clicked, this, [this]() { toggleOriginal(); });
  lay->addWidget(toggle_, 0, Qt::AlignLeft);
  // The box gets the loaded text, not the editor's document, so it keeps showing the original
  // while the user types.
  original_ = new NumberedStoryBox(c, initialText_, kOriginalHeight);
  // Hidden explicitly so that the starting state matches the "show" caption: toggleOriginal() and
  // originalShown() read this flag.
  original_->hide();
  lay->addWidget(original_);

  auto* caption = plainLabel(QStringLiteral("✏️ এখানে এডিট করুন"));
  caption->setFont(luxTextFont(13.5, 700));
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssHexArgb(c.textSoft())));
  lay->addWidget(caption);

  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("textField"));
  text_->setPlainText(initialText_);
  text_->setPlaceholderText(QStringLiteral("গল্পের লেখা..."));
  text_->setFont(luxTextFont(15));
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { %1 } QPlainTextEdit:focus { %2 }").arg(fieldCss, focusCss) +
      luxScrollBarCss(c));
  // Only the editor has a stretch factor, so it takes the height left over by the other rows.
  lay->addWidget(text_, 1);

  // The task is dropped on purpose: the coroutine runs on by itself and reports through the
  // button's busy state and the snack.
  save_ = new LuxGradientButton(c, QStringLiteral("সংরক্ষণ করুন"),
                                {.icon = QStringLiteral("save"), .onTap = [this]() { (void)save(); }});
  save_->setObjectName(QStringLiteral("saveButton"));
  lay->addWidget(save_);
}

// The subtitle is compared exactly, so "A" turned into "A " counts as a change although save()
// trims it.
bool EditEpisodeContentScreen::hasChanges() const {
  return subtitle_->text() != initialSubtitle_ || editorChanged(text_, initialText_);
}

// Asks for the box's own hidden flag; isVisible() would also be false whenever the page itself is
// not shown.
bool EditEpisodeContentScreen::originalShown() const { return !original_->isHidden(); }

void EditEpisodeContentScreen::toggleOriginal() {
  const bool show = original_->isHidden();
  original_->setVisible(show);
  toggle_->setText(show ? kHideOriginal : kShowOriginal);
}

void EditEpisodeContentScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

void EditEpisodeContentScreen::goBack() {
  if (Navigator* nav = Navigator::of(this)) (void)nav->maybePop();
}

// True means the page may close; otherwise the user's answer decides.
QCoro::Task<bool> EditEpisodeContentScreen::confirmLeave() {
  if (!hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

QCoro::Task<> EditEpisodeContentScreen::save() {
  // One save at a time: a second tap while the first runs is ignored.
  if (saving_) co_return;
  // Trimmed before the test, so text of spaces alone is refused before any request and before the
  // busy state is set. The subtitle has no such test and may be empty.
  const QString text = editorTextToSend(text_, initialText_).trimmed();
  if (text.isEmpty()) {
    snack(QStringLiteral("পর্বের লেখা দিন"));
    co_return;
  }
  // Set before the wait: the event loop keeps running during the request, so another tap can enter
  // save() again.
  saving_ = true;
  save_->setBusy(true);
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const ApiReply reply =
      co_await ApiService::editEpisodeContent(episodeId_, subtitle_->text().trimmed(), text);
  // Left while saving (popped, awaiting deletion): the answer belongs to nobody now.
  if (!guard.open()) co_return;
  // Released on failure as well, so the page stays open with the user's text and can be saved
  // again.
  saving_ = false;
  save_->setBusy(false);
  QString message = reply.message();
  // The service's own message comes first; the fallback covers only a failure without one, and a
  // success without one shows nothing.
  if (message.isEmpty() && !reply.success()) message = QStringLiteral("সংরক্ষণ করা যায়নি।");
  if (!message.isEmpty()) snack(message);
  if (!reply.success()) co_return;
  // pop() acts on the top page, so it is called only while this page is the top one; otherwise it
  // would close whatever lies above.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
}

void EditEpisodeContentScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), LuxColors(isDark_).bg());
}
