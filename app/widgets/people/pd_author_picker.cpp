/*
 * Runs the author search sheet and passes the choice back as text. The constructor and each typing
 * pause start _load(), which calls rebuild() once for the spinner and once for the result. A
 * tapped row and a newly created author both end in pick(), which closes the overlay with the
 * serialised record. pickPdAuthor() waits for that close and parses the text again, so the two
 * have to agree on the format.
 */
#include "pd_author_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/sheet_surface.h"
#include "services/pd_author_api.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/pd_author_parts.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"

PdPickerSheet::PdPickerSheet(QWidget* parent) : QWidget(parent), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("PdPickerSheet"));
  setProperty("sheetFraction", 0.78);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(16, 6, 16, 12);
  lay->setSpacing(10);
  lay->addWidget(luxSheetHandle(colors_));
  auto* head = new QHBoxLayout;
  head->addWidget(studio::textLabel(QStringLiteral("লেখক বাছাই করুন"), 18, 800, colors_.text(), 0, false), 1);
  auto* add = new LuxGhostButton(colors_, QStringLiteral("নতুন লেখক"),
                                 {.icon = QStringLiteral("person_add"),
                                  .onTap = [this]() { _newAuthor(); },
                                  .height = 36,
                                  .colour = colors_.accentText()});
  add->setObjectName(QStringLiteral("newAuthor"));
  head->addWidget(add);
  lay->addLayout(head);
  search_ = new StudioInputField(
      studioInput(colors_, QStringLiteral("নাম লিখে খুঁজুন..."), {.prefix = QStringLiteral("search")}));
  search_->setObjectName(QStringLiteral("pdSearch"));
  lay->addWidget(search_);
  // The text is read when the callback runs and not when it is set up, so the search uses what the
  // field holds at that moment.
  onTypingPause(search_->edit(), kSearchPauseMs, this,
                [this]() { _load(search_->edit()->text().trimmed()); });
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  // The thin bar of the app's lists instead of the platform's boxed one.
  scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical{background:transparent;width:8px;margin:0}"
      "QScrollBar::handle:vertical{background:rgba(128,128,150,0.45);border-radius:3px;min-height:32px;"
      "margin:2px 2px}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none;background:none}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
  // The list stands on the sheet's own colour, never on the page under the sheet.
  QPalette pal = scroll->viewport()->palette();
  pal.setColor(QPalette::Window, colors_.bg());
  scroll->viewport()->setPalette(pal);
  scroll->viewport()->setAutoFillBackground(true);
  body_ = new QWidget;
  // QScrollArea makes its widget fill its own background, so the body needs the sheet's colour as
  // well as the viewport.
  body_->setPalette(pal);
  body_->setAutoFillBackground(true);
  bodyLay_ = new QVBoxLayout(body_);
  bodyLay_->setContentsMargins(0, 0, 0, 0);
  bodyLay_->setSpacing(8);
  scroll->setWidget(body_);
  lay->addWidget(scroll, 1);
  // loading_ starts out true, so this first build shows the spinner; the load after it goes out
  // with an empty query.
  rebuild();
  _load(QString());
}

// Null for an index out of range, which includes every index while the spinner or the empty text
// stands in the list.
QWidget* PdPickerSheet::rowWidget(int i) const { return rowWidgets_.value(i); }

// The query is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's temporary would dangle after the wait.
QCoro::Task<> PdPickerSheet::_load(QString query) {
  // The guard is tested before anything is written after the wait, so a load whose guard no longer
  // holds leaves rows_ and loading_ untouched.
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  rebuild();
  const ApiReply reply = co_await PdAuthorApi::list(query, 0);
  if (!guard) co_return;
  loading_ = false;
  rows_.clear();
  // A failure looks like an empty result; the sheet says nothing more.
  if (reply.success())
    for (const Json& a : asList(reply["authors"]))
      if (a.is_object()) rows_ << a;
  rebuild();
}

void PdPickerSheet::pick(const Json& record) {
  OverlayHost::close(this, QString::fromUtf8(json::dump(record)));
}

// Opens the editor as a page and ends the sheet with the record it returns, so a new author needs
// no second tap. Without a navigator, an editor or a usable result the sheet is not closed.
QCoro::Task<> PdPickerSheet::_newAuthor() {
  // The sheet and the overlay host can both be destroyed while the editor is open, so each is held
  // through a QPointer and tested after the wait.
  QPointer<PdPickerSheet> self(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  QWidget* editor = PageRoutes::make(PageRoute::newPdAuthor);
  if (!editor) co_return;
  // The overlays stand above the pages: the sheet steps aside while the editor is open.
  QPointer<OverlayHost> host = OverlayHost::of(this);
  if (host) host->hide();
  const QVariant made = co_await nav->push(editor);
  // The host comes back before the result is looked at, so leaving the editor without a record
  // returns to the sheet. With a count of zero there is nothing to bring back.
  if (host && host->count() > 0) host->show();
  if (!self || made.typeId() != QMetaType::QString) co_return;
  const std::optional<Json> record = json::parse(made.toString().toUtf8());
  if (record && record->is_object()) pick(*record);
}

// Clears the list and fills it for one of three states: loading, empty or rows. takeAt() gives up
// the layout item but not its widget, so the two are removed separately; spacing and stretch items
// have no widget and only the item is deleted.
void PdPickerSheet::rebuild() {
  while (QLayoutItem* item = bodyLay_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  rowWidgets_.clear();
  if (loading_) {
    auto* spin = new BusyArc(colors_.accent(), 3, 30);
    spin->setObjectName(QStringLiteral("pdLoading"));
    bodyLay_->addSpacing(24);
    bodyLay_->addWidget(spin, 0, Qt::AlignHCenter);
    bodyLay_->addStretch(1);
    return;
  }
  if (rows_.isEmpty()) {
    auto* empty = studio::textLabel(QStringLiteral("কোনো লেখক পাওয়া যায়নি — \"নতুন লেখক\" চাপুন"), 13, 500,
                                    colors_.textMuted(), 1.5);
    empty->setObjectName(QStringLiteral("pdEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    bodyLay_->addSpacing(24);
    bodyLay_->addWidget(empty);
    bodyLay_->addStretch(1);
    return;
  }
  for (const Json& record : rows_) {
    // Each action keeps its own copy of the record and so does not depend on rows_, which a load
    // clears and refills.
    auto* row = new PdTapCard(studioGlass(colors_, {.radius = 16}), [this, record]() { pick(record); });
    row->setObjectName(QStringLiteral("pdRow"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(12, 10, 12, 10);
    rl->setSpacing(12);
    rl->addWidget(pdAvatar(record, 42));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(
        studio::textLabel(asText(json::at(record, "name")).trimmed(), 14.5, 800, colors_.text(), 0, false));
    // The life span is optional and the count is not, so a record without a life span shows the
    // count alone, with no separator in front.
    QStringList meta;
    const QString life = pdauthor::lifespanOf(record);
    if (!life.isEmpty()) meta << life;
    meta << pdauthor::storiesText(record);
    auto* sub = studio::textLabel(meta.join(QStringLiteral(" • ")), 11.5, 500, colors_.textMuted(), 0, false);
    sub->setObjectName(QStringLiteral("pdRowMeta"));
    col->addWidget(sub);
    rl->addLayout(col, 1);
    rl->addWidget(new Icon(QStringLiteral("chevron_right"), 20, colors_.textMuted()));
    bodyLay_->addWidget(row);
    rowWidgets_ << row;
  }
  // The stretch takes up the spare height, so a short list stays at the top with its rows close
  // together.
  bodyLay_->addStretch(1);
}

void PdPickerSheet::paintEvent(QPaintEvent*) { paintSheetFace(this, colors_.bg(), 28); }

QCoro::Task<std::optional<Json>> pickPdAuthor(const QWidget* context) {
  auto* sheet = new PdPickerSheet;
  const QVariant result = co_await showSheet(context, sheet);
  // A result that is not a string means that no record was picked. Text that does not parse to a
  // JSON object is answered the same way, so a caller that gets a value can rely on it being an
  // object.
  if (result.typeId() != QMetaType::QString) co_return std::nullopt;
  std::optional<Json> record = json::parse(result.toString().toUtf8());
  if (!record || !record->is_object()) co_return std::nullopt;
  co_return record;
}
