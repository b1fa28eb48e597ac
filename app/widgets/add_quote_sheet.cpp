/*
 * Lets the user trim a story's passage, choose whose name goes with it and submit it as a quote.
 * showAddQuoteSheet opens an AddQuoteSheet and waits for the value it closes with, which is true
 * only after an accepted submission. The chosen nameMode_ decides which tile is gold, whether the
 * name field shows and what is submitted, while busy_ holds off a second submission. When content
 * changes, fitLineField sizes the passage field and refit asks the overlay to lay the sheet out
 * again.
 */
#include "add_quote_sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/quote_api.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/toast.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/tap_widget.h"
#include "core/ui/sheet_surface.h"

namespace {

const QColor kModeGold = argb(0xFFD4AF37);
const QColor kOnGold = argb(0xFF1A1408);

// Writes a colour for a style sheet with its alpha from 0 to 255. QColor::name() would drop the
// alpha, and a faint border such as 0x14000000 would turn solid black; here it becomes
// rgba(0,0,0,20).
QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The passage field: the usual text menu without Copy and Cut (select all and paste stay).
class QuoteLineEdit : public QTextEdit {
 public:
  // Pasted text comes in plain, so no foreign fonts or colours enter the passage.
  QuoteLineEdit() { setAcceptRichText(false); }

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu(e->pos());
    // The actions are found by object name because their labels change with the language.
    // actions() returns a list of its own, so removing from the menu inside the loop does not
    // disturb the iteration.
    for (QAction* a : menu->actions()) {
      const QString name = a->objectName();
      if (name == QLatin1String("edit-copy") || name == QLatin1String("edit-cut")) menu->removeAction(a);
    }
    // The caller owns the standard menu, and popup() returns at once, so the menu has to delete
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
  }
};

// One name mode: a radio mark, the title and, when there is one, the subtitle; gold when chosen.
class ModeTile : public TapWidget {
 public:
  // The chosen state is fixed at construction: colours and mark are picked here once, and a change
  // of mode builds new tiles.
  ModeTile(const AppColors& c, bool selected, const QString& title, const QString& subtitle,
           std::function<void()> onTap)
      : fill_(selected ? withAlphaPct(kModeGold, 12) : c.card()), edge_(selected ? kModeGold : c.border()) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", selected);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* mark =
        new Icon(selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                 20, selected ? kModeGold : c.textMuted());
    mark->setObjectName(QStringLiteral("modeMark"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* t = colourLabel(title, luxTextFont(13.5, 700), c.text(), true);
    t->setObjectName(QStringLiteral("modeTitle"));
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
      QLabel* s = colourLabel(subtitle, luxTextFont(11.5), c.textMuted(), true);
      s->setObjectName(QStringLiteral("modeSubtitle"));
      texts->addWidget(s);
    }
    row->addLayout(texts, 1);
  }
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge_, 1.2));
    p.setBrush(fill_);
    // The 1.2 pen is centred on the outline, so an inset of half its width keeps the stroke inside
    // the widget: on a tile 100 wide the path runs from 0.6 to 99.4 and the stroke from 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
  }

 private:
  QColor fill_;
  QColor edge_;
};

}  // namespace

QCoro::Task<bool> showAddQuoteSheet(const QWidget* page, QString author, QString passage, qint64 storyId,
                                    QString storyTitle) {
  // The constructor wants title, author and passage in that order, unlike this function's own
  // parameters. All three are strings, so a mix-up would compile.
  auto* sheet = new AddQuoteSheet(storyId, std::move(storyTitle), std::move(author), std::move(passage));
  const QVariant result = co_await showSheet(page, sheet);
  // Only a real bool of true counts. A sheet that closes with an empty or other value gives false.
  co_return result.typeId() == QMetaType::Bool&& result.toBool();
}

AddQuoteSheet::AddQuoteSheet(qint64 storyId, QString title, QString author, QString text, QWidget* parent)
    : QWidget(parent),
      storyId_(storyId),
      author_(std::move(author)),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("addQuoteSheet"));
  setAttribute(Qt::WA_TranslucentBackground);
  setProperty("sheetMaxWidth", kMaxWidth);
  const LuxColors lux(colors_.isDark);

  // The handle stands on the sheet's rounded top; below it everything scrolls on the sheet's colour
  // (a see-through viewport would leave its pixels unpainted).
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 10, 0, 0);
  outer->setSpacing(6);
  outer->addWidget(luxSheetHandle(lux, nullptr, QSizeF(kHandleWidth, kHandleHeight)));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("addQuoteScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(luxScrollBarCss(lux));
  QPalette fill = scroll->palette();
  fill.setColor(QPalette::Window, colors_.bg());
  fill.setColor(QPalette::Base, colors_.bg());
  scroll->setPalette(fill);
  scroll->setBackgroundRole(QPalette::Window);
  scroll->viewport()->setPalette(fill);
  scroll->viewport()->setBackgroundRole(QPalette::Window);
  scroll->viewport()->setAutoFillBackground(true);
  outer->addWidget(scroll);

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("addQuoteBody"));
  body_->setPalette(fill);
  body_->setBackgroundRole(QPalette::Window);
  body_->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(16, 4, 16, 16);
  col->setSpacing(0);

  QLabel* head = colourLabel(kTitle, luxTextFont(16, 700), colors_.gold(), true);
  head->setObjectName(QStringLiteral("sheetTitle"));
  col->addWidget(head);
  col->addSpacing(4);
  QLabel* story = colourLabel(QStringLiteral("গল্প: ") + title, luxTextFont(12), colors_.textMuted(), true);
  story->setObjectName(QStringLiteral("storyLine"));
  col->addWidget(story);
  col->addSpacing(12);

  text_ = new QuoteLineEdit;
  text_->setObjectName(QStringLiteral("quoteLine"));
  QFont italic = luxTextFont(14.5);
  italic.setItalic(true);
  text_->setFont(italic);
  text_->setStyleSheet(
      QStringLiteral("QTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:6px 8px}")
          .arg(rgba(lux.surface2()), rgba(colors_.text()), rgba(colors_.border())));
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setPlainText(text.trimmed());
  {
    // Line height 1.5 on the passage; blocks typed later inherit it.
    QTextCursor all(text_->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(f);
  }
  col->addWidget(text_);
  col->addSpacing(6);
  count_ = colourLabel(wordCountLine(editorText(text_)), luxTextFont(11), colors_.textMuted(), true);
  count_->setObjectName(QStringLiteral("wordCount"));
  col->addWidget(count_);
  // Connected only after the passage is set and count_ exists: setPlainText emits textChanged, and
  // the handler writes to count_.
  connect(text_, &QTextEdit::textChanged, this, [this]() {
    count_->setText(wordCountLine(editorText(text_)));
    fitLineField();
  });
  col->addSpacing(14);

  QLabel* whose = colourLabel(kWhoseName, luxTextFont(13, 700), colors_.text());
  col->addWidget(whose);
  col->addSpacing(8);
  auto* modesBox = new QWidget;
  modesBox->setAttribute(Qt::WA_TranslucentBackground);
  modes_ = new QVBoxLayout(modesBox);
  modes_->setContentsMargins(0, 0, 0, 0);
  modes_->setSpacing(8);
  col->addWidget(modesBox);

  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("customName"));
  name_->setPlaceholderText(kNameHint);
  name_->setFont(luxTextFont(13.5));
  name_->setMinimumHeight(44);
  name_->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:0 10px}")
          .arg(rgba(lux.surface2()), rgba(colors_.text()), rgba(colors_.border())));
  QPalette pal = name_->palette();
  pal.setColor(QPalette::PlaceholderText, colors_.textMuted());
  name_->setPalette(pal);
  col->addSpacing(8);
  col->addWidget(name_);
  col->addSpacing(16);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  decline_ = new QPushButton(kDecline);
  decline_->setObjectName(QStringLiteral("declineButton"));
  decline_->setCursor(Qt::PointingHandCursor);
  decline_->setFont(luxTextFont(13.5, 600));
  decline_->setMinimumHeight(48);
  decline_->setStyleSheet(
      QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:12px;"
                     "padding:0 8px}QPushButton:disabled{color:%3}")
          .arg(rgba(colors_.text()), rgba(lux.border2()), rgba(colors_.textMuted())));
  // The false given here is what showAddQuoteSheet returns to its caller.
  connect(decline_, &QPushButton::clicked, this, [this]() { OverlayHost::close(this, false); });
  submit_ = new QPushButton(kSubmit);
  submit_->setObjectName(QStringLiteral("submitButton"));
  submit_->setCursor(Qt::PointingHandCursor);
  submit_->setFont(luxTextFont(13.5, 700));
  submit_->setMinimumHeight(48);
  submit_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:12px;"
                                        "padding:0 8px}QPushButton:disabled{background:%3}")
                             .arg(rgba(kModeGold), rgba(kOnGold), rgba(withAlphaPct(kModeGold, 55))));
  // The task is not awaited. A QCoro task starts at once and runs on after its handle is dropped,
  // so _submit itself has to cope with the sheet closing in the meantime.
  connect(submit_, &QPushButton::clicked, this, [this]() { _submit(); });
  spinner_ = shortBusyArc(kOnGold, 18, 2.2);
  spinner_->setObjectName(QStringLiteral("submitSpinner"));
  spinner_->hide();
  // The spinner lies inside the button, over the place of its text; showBusy empties the text
  // while the spinner is visible.
  auto* inButton = new QHBoxLayout(submit_);
  inButton->setContentsMargins(0, 0, 0, 0);
  inButton->addWidget(spinner_, 0, Qt::AlignCenter);
  buttons->addWidget(decline_, 1);
  buttons->addWidget(submit_, 2);
  col->addLayout(buttons);

  scroll->setWidget(body_);
  // The filters and the first fill come last because they need the finished widgets: fillModes
  // uses modes_ and name_, and fitLineField uses text_.
  body_->installEventFilter(this);
  text_->installEventFilter(this);
  fillModes();
  fitLineField();
}

// Gathers many requests into one: the first queues a relayout, and further ones are dropped until
// it has run. Queuing also keeps the relayout out of the event handler that asked for it. With
// `this` as the context object, Qt discards the call if the sheet is destroyed first.
void AddQuoteSheet::refit() {
  if (refitQueued_) return;
  refitQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this]() {
        // Cleared before the relayout, so that a change caused by the relayout itself can queue
        // another pass.
        refitQueued_ = false;
        if (OverlayHost* h = OverlayHost::of(this)) h->relayout();
      },
      Qt::QueuedConnection);
}

void AddQuoteSheet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  refit();
}

bool AddQuoteSheet::eventFilter(QObject* watched, QEvent* e) {
  // The body's height follows wrapped texts, the passage field and the custom name field.
  if (watched == body_ && e->type() == QEvent::LayoutRequest) refit();
  // A new width wraps the passage differently, so the line count and with it the height must be
  // worked out again. The event is only watched here and still goes on to the field.
  if (watched == text_ && e->type() == QEvent::Resize) fitLineField();
  return QWidget::eventFilter(watched, e);
}

// Only for the tile's label; _submit does not send this text. Without a session user, or with a
// null name, a general "my name" wording stands in.
QString AddQuoteSheet::_myName() {
  if (!sessionUser) return QStringLiteral("আমার নাম");
  const Json& name = json::at(sessionUser->data, "name");
  if (name.is_null()) return QStringLiteral("আমার নাম");
  return asText(name);
}

QString AddQuoteSheet::wordCountLine(const QString& text) {
  return QStringLiteral("দরকার হলে এখানেই কেটে ছোট করে নিতে পারেন (") + toBn(countWords(text)) +
         QStringLiteral(" শব্দ)");
}

QWidget* AddQuoteSheet::_modeTile(const AppColors& colors, const QString& key, const QString& title,
                                  const QString& subtitle) {
  // The tap handler holds a guarded pointer, so a tap that arrives after the sheet is gone does
  // nothing.
  QPointer<AddQuoteSheet> me(this);
  auto* tile = new ModeTile(colors, nameMode_ == key, title, subtitle, [me, key]() {
    if (me) me->setNameMode(key);
  });
  // tile() finds the widget by this name, so the prefix must stay the same in both places.
  tile->setObjectName(QStringLiteral("mode_") + key);
  return tile;
}

void AddQuoteSheet::setNameMode(const QString& key) {
  if (key == nameMode_) return;
  // The key may belong to the tap handler of a tile that fillModes is about to clear away, so it
  // is copied first and not read afterwards.
  nameMode_ = key;
  fillModes();
  // The custom name field has just appeared or gone, which changes the height the sheet needs.
  refit();
}

// Rebuilds all the tiles, since a tile cannot change its chosen state, and then shows the name
// field in custom mode only. An author of nothing but spaces counts as missing and gets the
// general label.
void AddQuoteSheet::fillModes() {
  clearLayout(modes_);
  const QString author = author_.trimmed();
  modes_->addWidget(
      _modeTile(colors_, kAuthorMode,
                author.isEmpty() ? QStringLiteral("গল্পের লেখকের নামে") : QStringLiteral("লেখক: ") + author,
                QStringLiteral("গল্পের নাম ও লেখকের নাম অটো বসবে")));
  modes_->addWidget(_modeTile(colors_, kSelfMode, QStringLiteral("আমার নামে: ") + _myName(), QString()));
  modes_->addWidget(_modeTile(colors_, kCustomMode, QStringLiteral("অন্য নাম দিন"),
                              QStringLiteral("যেমন: গল্পের কোনো চরিত্রের নাম")));
  name_->setVisible(nameMode_ == kCustomMode);
}

// Gives null for a key that has no tile; tileTitle turns that into an empty string.
QWidget* AddQuoteSheet::tile(const QString& key) const {
  return body_->findChild<QWidget*>(QStringLiteral("mode_") + key);
}

QString AddQuoteSheet::tileTitle(const QString& key) const {
  QWidget* t = tile(key);
  auto* label = t ? t->findChild<QLabel*>(QStringLiteral("modeTitle")) : nullptr;
  return label ? label->text() : QString();
}

void AddQuoteSheet::fitLineField() {
  // Two to five lines of the passage are in view; more scroll inside the field.
  QTextDocument* doc = text_->document();
  const double docHeight = doc->documentLayout()->documentSize().height();
  int lines = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
  const double margins = 2 * doc->documentMargin();
  // The average line height comes from the laid-out document. Before there is a usable height, the
  // font's line spacing times 1.5 stands in, matching the 150 percent set on the passage.
  const double perLine = lines > 0 && docHeight > margins ? (docHeight - margins) / lines
                                                          : QFontMetricsF(text_->font()).lineSpacing() * 1.5;
  const int shown = std::clamp(lines, 2, 5);
  // For example, 6 lines in a document 158 high with margins of 8 give 25 a line; 5 are shown, so
  // the field is 125 + 8 + 14 = 147 high. A single line still gets room for two: 50 + 8 + 14 = 72.
  const int h = int(std::ceil(shown * perLine + margins)) + 14;  // padding 6 and border 1, twice
  // A changed height causes a resize, which eventFilter answers by calling this method again.
  // Setting it only when it differs ends that round.
  if (text_->minimumHeight() != h || text_->maximumHeight() != h) text_->setFixedHeight(h);
}

// Carries busy_ over to the buttons and the spinner, so it must be called after each change of the
// flag.
void AddQuoteSheet::showBusy() {
  decline_->setEnabled(!busy_);
  submit_->setEnabled(!busy_);
  submit_->setText(busy_ ? QString() : kSubmit);
  spinner_->setVisible(busy_);
}

// Looks at the parent's own hidden flag, so a window hidden further up does not count as a closed
// sheet.
bool AddQuoteSheet::stillOpen() const { return parentWidget() && !parentWidget()->isHidden(); }

void AddQuoteSheet::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

// Checks the input in order (empty, too long, custom name missing), and each refusal shows a
// message and leaves the sheet open. Only then does it lock the buttons and send the quote.
QCoro::Task<> AddQuoteSheet::_submit() {
  if (busy_) co_return;
  const QString line = editorText(text_).trimmed();
  if (line.isEmpty()) {
    snack(kEmpty, Messenger::kDefaultMs);
    co_return;
  }
  // size() counts UTF-16 units, not visible letters: a Bengali consonant with a vowel sign is
  // already 2. Exactly kMaxUnits still passes.
  if (line.size() > kMaxUnits) {
    snack(kTooLong, Messenger::kDefaultMs);
    co_return;
  }
  const QString name = name_->text().trimmed();
  // The name is sent in every mode together with nameMode_, but only custom mode insists on one.
  if (nameMode_ == kCustomMode && name.isEmpty()) {
    snack(kNoName, Messenger::kDefaultMs);
    co_return;
  }
  // Set before the first co_await, so that a second call during the request returns at the top.
  busy_ = true;
  showBusy();
  const PageGuard guard(this);
  const ApiReply reply = co_await QuoteApi::submitQuote(name, nameMode_, storyId_, line);
  // A sheet closed meanwhile has answered false already: nothing more is shown.
  if (!guard || !stillOpen()) co_return;
  busy_ = false;
  showBusy();
  if (reply.success()) {
    // The messenger is looked up while the sheet is still in place, because the lookup starts from
    // the sheet. The guarded pointer covers a messenger that goes away during the close.
    QPointer<Messenger> m = Messenger::of(this);
    OverlayHost::close(this, true);
    if (m) m->show(kDone, kDoneSnackMs);
    co_return;
  }
  const QString message = reply.message();
  // After a failure the sheet stays open with its text and enabled buttons, so the user can try
  // again.
  snack(message.isEmpty() ? kFailed : message, Messenger::kDefaultMs);
}

// Adds the fixed part above the scroll area (top margin 10, spacing 6 and the handle, which must
// stay the first layout item) to the full height of the body. The body is asked directly because a
// scroll area's own hint does not follow the whole height of its content.
int AddQuoteSheet::heightForWidth(int width) const {
  const QMargins m = layout()->contentsMargins();
  const int top = m.top() + layout()->spacing() + layout()->itemAt(0)->sizeHint().height();
  const int body = body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
  return top + std::max(body, body_->minimumSizeHint().height());
}

QSize AddQuoteSheet::sizeHint() const { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

void AddQuoteSheet::paintEvent(QPaintEvent*) { paintSheetTop(this, colors_.bg(), kTopRadius); }
