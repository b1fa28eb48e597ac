/*
 * Lets an editor correct one episode's text, then saves it and reports the work as done. The text
 * lives in a QTextDocument owned by the page, while build() throws away and remakes all widgets
 * around it whenever the width class, the theme, the saving state or the shown original changes.
 * State that must survive a rebuild therefore sits in members, and widget pointers hold only until
 * the next build(). _complete() drives the saving flow: ask, lock, save, report, then close with
 * true.
 */
#include "screens/review/editor_edit_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/follow_theme.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/review/editor_task_parts.h"
#include "services/api_service.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_dialog.h"
#include "widgets/review/rv_widgets.h"
#include "core/ui/toast.h"

namespace {
const QString kEditShowOriginal = QStringLiteral("লাইন নম্বরসহ মূল লেখা দেখুন ▼");
const QString kEditHideOriginal = QStringLiteral("লাইন নম্বরসহ মূল লেখা লুকান ▲");

// The saving bar of the dock: the emerald gradient with a small white ring.
class EditSavingBar : public QWidget {
 public:
  EditSavingBar() {
    setObjectName(QStringLiteral("savingBar"));
    setFixedHeight(48);
    auto* l = new QHBoxLayout(this);
    l->addStretch(1);
    l->addWidget(shortBusyArc(Qt::white, 22, 2.5));
    l->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(path, rvEmeraldGrad(rect()));
  }
};

}  // namespace

EditorEditScreen::EditorEditScreen(Json task, QWidget* parent)
    : Page(parent), task_(asMap(std::move(task))), colors_(RvColors::current()) {
  setObjectName(QStringLiteral("EditorEditScreen"));
  content_ = asText(json::at(task_, "content"));
  // QPlainTextEdit accepts only a document laid out by QPlainTextDocumentLayout, so the layout is
  // set before any field gets the document. The page is its parent, so deleting a field leaves it
  // alive.
  doc_ = new QTextDocument(this);
  doc_->setDocumentLayout(new QPlainTextDocumentLayout(doc_));
  doc_->setPlainText(content_);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  // Widgets receive their colours when they are made, so a new look needs a full rebuild.
  followTheme(this, colors_, [this]() { build(); });
}

EditorEditScreen::~EditorEditScreen() = default;

// The baseline is the text the page was opened with; content_ is not changed after the
// constructor.
bool EditorEditScreen::hasChanges() const { return editorChanged(doc_, content_); }

void EditorEditScreen::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

void EditorEditScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // Rebuilds only when the width crosses kWideFrom: 990 to 1010 does, 1010 to 1300 does not.
  if (built_ && (e->size().width() >= kWideFrom) != wide_) build();
}

// True lets the page close. Without changes the question is skipped.
QCoro::Task<bool> EditorEditScreen::confirmLeave() {
  // Corrections are not dropped without asking.
  if (!hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

QCoro::Task<> EditorEditScreen::_complete() {
  // A second call during a save ends here; the flag is tested again after the dialog, since
  // another call may have started saving meanwhile.
  if (saving_) co_return;
  // Trimming comes before the check, so a text of nothing but spaces or line breaks counts as
  // empty and is refused before any dialog or request.
  const QString text = editorTextToSend(doc_, content_).trimmed();
  if (text.isEmpty()) {
    snack(QStringLiteral("লেখা ফাঁকা রাখা যাবে না"), 4000);
    co_return;
  }
  // The page can be closed during any of the waits below. Each one is followed by a check of the
  // guard before members are touched again.
  const PageGuard guard(this);
  const bool yes = co_await rvAskConfirm(
      this, QStringLiteral("এডিট কমপ্লিট করবেন?"),
      QStringLiteral(
          "আপনার এডিট শেষ হয়েছে তো? \"হ্যাঁ\" দিলে লেখাটা সংরক্ষণ হয়ে সঙ্গে সঙ্গে Reviewer-এর কাছে চলে যাবে, আর "
          "আপনি এটা আর বদলাতে পারবেন না।"),
      QStringLiteral("হ্যাঁ, কমপ্লিট করুন"), QStringLiteral("না, আবার দেখি"));
  // The guard is tested before saving_, as the member may be read only while the page is open.
  if (!yes || !guard.open() || saving_) co_return;
  saving_ = true;
  // Rebuilding with the flag set makes the field read-only and swaps the button for the saving
  // bar, so the text cannot change while it is being sent.
  build();
  const qint64 episodeId = asInt(json::at(task_, "episode_id"));
  const ApiReply saved =
      co_await ApiService::editEpisodeContent(episodeId, asText(json::at(task_, "episode_subtitle")), text);
  if (!guard.open()) co_return;
  // The work is reported as done only after the text was stored. On failure the page unlocks with
  // the document untouched, so the editor can try again.
  if (!saved.success()) {
    saving_ = false;
    build();
    const QString message = saved.message();
    snack(message.isEmpty() ? QStringLiteral("সংরক্ষণ করা যায়নি।") : message);
    co_return;
  }
  // A failure here also leaves the page open and unlocked, with the text already stored;
  // completing again sends both requests once more.
  const ApiReply done = co_await WorkflowApi::editorDone(episodeId);
  if (!guard.open()) co_return;
  saving_ = false;
  build();
  // Shown for success and failure alike, which is why it stands before the success check.
  if (!done.message().isEmpty()) snack(done.message());
  if (!done.success()) co_return;
  // Closes only while this page is on top, so that a page opened above it is not popped in its
  // place. The true tells the opener that the task is finished.
  if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
}

QWidget* EditorEditScreen::completeDock() {
  auto* dock = new RvBox(rvDockDecoration(colors_));
  dock->setObjectName(QStringLiteral("completeDock"));
  auto* dl = new QHBoxLayout(dock);
  dl->setContentsMargins(10, 10, 10, 10);
  // Both are cleared first, so after each build exactly one of them is set, depending on saving_.
  complete_ = nullptr;
  savingBar_ = nullptr;
  if (saving_) {
    savingBar_ = new EditSavingBar;
    dl->addWidget(savingBar_);
  } else {
    complete_ = new RvDockButton(colors_, QStringLiteral("এডিট কমপ্লিট"), QStringLiteral("✅"), RvTone::emerald,
                                 [this]() { _complete(); });
    complete_->setObjectName(QStringLiteral("completeButton"));
    dl->addWidget(complete_);
  }
  return dock;
}

void EditorEditScreen::build() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // Focus and cursor belong to the field about to go, so they are read here and given to the new
  // field at the end.
  const bool hadFocus = field_ && field_->hasFocus();
  const int cursorAt = field_ ? field_->textCursor().position() : 0;
  // The field's view of the document goes with the old layout; the document stays with the page.
  if (field_) field_->setDocument(nullptr);
  // Not every layout makes a toggle or an original box, so the old pointers have to be cleared
  // here or they would point at removed widgets.
  field_ = nullptr;
  toggle_ = nullptr;
  original_ = nullptr;
  clearLayout(lay);
  wide_ = width() >= kWideFrom;
  built_ = true;

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 12, {16, 14, 16, 16});
  auto* header = new RvHeaderRow(colors_, QStringLiteral("এডিট করছেন"),
                                 asText(json::at(task_, "story_title")), [this]() {
                                   if (Navigator* nav = Navigator::of(this)) nav->maybePop();
                                 });
  header->setObjectName(QStringLiteral("header"));
  col->addWidget(header);

  const QString message = asText(json::at(task_, "editor_message"));
  auto* banner =
      new RvBanner(colors_, QStringLiteral("Reviewer-এর বার্তা"), message, rvhue::amber, QStringLiteral("📩"));
  banner->setObjectName(QStringLiteral("messageBanner"));

  field_ = new QPlainTextEdit;
  field_->setObjectName(QStringLiteral("editorField"));
  field_->setDocument(doc_);
  field_->setPlaceholderText(QStringLiteral("গল্পের লেখা..."));
  field_->setFont(luxTextFont(15));
  field_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The lock during a save comes from this line, applied by the rebuild that _complete() triggers.
  field_->setReadOnly(saving_);
  const QColor paper = RvNumberedStoryBox::paper(colors_.isDark);
  // The ink is the same dark colour in both looks; only the paper depends on isDark. Translucent
  // colours are written with HexArgb because plain name() would drop their alpha.
  field_->setStyleSheet(
      QStringLiteral(
          "QPlainTextEdit { background: %1; color: #2B2418; border: 1px solid %2; border-radius: 14px;"
          " padding: 8px 10px; selection-background-color: %3; }"
          " QPlainTextEdit:focus { border: 1.5px solid %4; }")
          .arg(paper.name(), withAlphaPct(argb(0xFF2B2418), 16).name(QColor::HexArgb),
               withAlphaPct(rvhue::violet, 35).name(QColor::HexArgb), rvhue::violet.name()) +
      luxScrollBarCss(withAlphaPct(argb(0xFF2B2418), 35)));
  QPalette pal = field_->palette();
  pal.setColor(QPalette::PlaceholderText, withAlphaPct(argb(0xFF2B2418), 45));
  field_->setPalette(pal);
  auto* editCaption = colourLabel(QStringLiteral("✏️ এখানে এডিট করুন"),
                                  luxTextFont(13.5, 700), colors_.textSoft());

  if (wide_) {
    auto* split = new QHBoxLayout;
    split->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(editorBannerScroll(banner, 200));
    left->addWidget(colourLabel(QStringLiteral("মূল লেখা (লাইন নম্বরসহ) — দেখে দেখে ডানে ঠিক করুন"),
                                luxTextFont(13, 700), colors_.textSoft(), true));
    // Shows content_, not the document, so the original stays as loaded while the editor types.
    // The stretch lets it fill the column.
    original_ = new RvNumberedStoryBox(colors_, content_, 0);
    original_->setObjectName(QStringLiteral("originalBox"));
    left->addWidget(original_, 1);
    split->addLayout(left, 1);
    auto* hairline = new QWidget;
    hairline->setFixedWidth(1);
    hairline->setAttribute(Qt::WA_StyledBackground);
    hairline->setStyleSheet(QStringLiteral("background: %1;").arg(colors_.border().name(QColor::HexArgb)));
    split->addWidget(hairline);
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addWidget(editCaption);
    right->addWidget(field_, 1);
    right->addWidget(completeDock());
    split->addLayout(right, 1);
    col->addLayout(split, 1);
  } else {
    QBoxLayout* ol = nullptr;
    auto* one = layoutBox(&ol, true, 10);
    ol->addWidget(editorBannerScroll(banner, 150));
    toggle_ = new QPushButton(showOriginal_ ? kEditHideOriginal : kEditShowOriginal);
    toggle_->setObjectName(QStringLiteral("originalToggle"));
    toggle_->setFlat(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setFont(luxTextFont(13.5, 700));
    toggle_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 0; text-align: left; }")
            .arg(colors_.accentText().name()));
    connect(toggle_, &QPushButton::clicked, this, [this]() {
      // The choice is kept in a member, so it also survives a trip through the wide layout, which
      // has no toggle.
      showOriginal_ = !showOriginal_;
      build();
    });
    ol->addWidget(toggle_, 0, Qt::AlignLeft);
    if (showOriginal_) {
      original_ = new RvNumberedStoryBox(colors_, content_, 170);
      original_->setObjectName(QStringLiteral("originalBox"));
      ol->addWidget(original_);
    }
    ol->addWidget(editCaption);
    ol->addWidget(field_, 1);
    ol->addWidget(completeDock());
    col->addWidget(editorCentred(one, 1000), 1);
  }
  lay->addWidget(new LuxAmbient(colors_, page));
  // characterCount() includes the final paragraph mark, so the last valid position is one less. An
  // empty document counts 1, giving the range 0 to 0. Only the position is restored, not a
  // selection.
  QTextCursor cur(doc_);
  cur.setPosition(std::clamp(cursorAt, 0, doc_->characterCount() - 1));
  field_->setTextCursor(cur);
  if (hadFocus) field_->setFocus();
}
