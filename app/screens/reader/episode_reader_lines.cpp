// The reader's selection tools and highlights: save a line, highlight, clear, propose, copy.
#include <QClipboard>
#include <QGuiApplication>

#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"
#include "episode_reader_screen.h"
#include "reader_selection_bar.h"
#include "reader_widgets.h"
#include "services/quote_api.h"
#include "services/reply_message.h"
#include "widgets/add_quote_sheet.h"
#include "core/ui/toast.h"

namespace {
constexpr int kSelectionBarGap = 8;
constexpr int kSelectionBarInset = 6;

}  // namespace

void EpisodeReaderScreen::snack(const QString& text, qint64 ms) {
  pages::_toast(this, text, {.whileOpen = false, .ms = ms});
}

qint64 EpisodeReaderScreen::selectionEpisode() const {
  const ReaderSelection& sel = sheet_->selection();
  if (sel.empty() || sel.part >= int(book_.parts().size())) return 0;
  return book_.parts()[size_t(sel.part)].id.toLongLong();
}

QCoro::Task<> EpisodeReaderScreen::fetchHighlights(int part) {
  if (part < 0 || part >= int(book_.parts().size())) co_return;
  const PageGuard guard(this);
  const BookPart& p = book_.parts()[size_t(part)];
  const QString id = p.id;
  highlightsAsked_.insert(id);
  highlights_.beginFetch(id);
  const ApiReply r = co_await QuoteApi::getHighlights(id.toLongLong());
  // A new book (or the same one again) started its own requests.
  if (!guard || !highlightsAsked_.contains(id)) co_return;
  if (!r.success()) {
    // Unreachable: asked again the next time the part shows. The page reads on without them.
    if (r.message() == ApiReply::offlineMessage()) highlightsAsked_.remove(id);
    co_return;
  }
  const auto at = std::find_if(book_.parts().begin(), book_.parts().end(),
                               [&id](const BookPart& b) { return b.id == id; });
  if (at == book_.parts().end()) co_return;
  highlights_.take(id, at->content, r["highlights"]);
  sheet_->update();
}

void EpisodeReaderScreen::selectionChanged() {
  // While a drag goes on the bar waits for it to end.
  if (!sheet_->hasSelection() || sheet_->selecting())
    selectionBar_->hide();
  else if (selectionBar_->isVisible())
    placeSelectionBar();
}

void EpisodeReaderScreen::showSelectionBar() {
  const ReaderSelection& sel = sheet_->selection();
  if (sel.empty()) return;
  selectionBar_->setClearable(highlights_.touches(book_.parts()[size_t(sel.part)].id, sel.start, sel.end));
  placeSelectionBar();
  selectionBar_->show();
  selectionBar_->raise();
}

void EpisodeReaderScreen::placeSelectionBar() {
  const QRect sel = sheet_->selectionRect();
  if (sel.isEmpty()) return;
  const QRect sheet = sheet_->geometry();
  selectionBar_->fitTo(sheet.width() - 2 * kSelectionBarInset);
  const QSize size = selectionBar_->sizeHint();
  const QRect on = sel.translated(sheet.topLeft());
  const int x = std::clamp(
      on.center().x() - size.width() / 2, sheet.left() + kSelectionBarInset,
      std::max(sheet.left() + kSelectionBarInset, sheet.right() - kSelectionBarInset - size.width()));
  // Above the passage where there is room, else below it.
  int y = on.top() - kSelectionBarGap - size.height();
  if (y < sheet.top() + kSelectionBarInset) y = on.bottom() + kSelectionBarGap;
  y = std::clamp(y, sheet.top(), std::max(sheet.top(), sheet.bottom() - size.height()));
  selectionBar_->setGeometry(QRect(QPoint(x, y), size));
}

void EpisodeReaderScreen::copySelection(bool say) {
  const QString text = sheet_->selectedText();
  if (text.isEmpty()) return;
  QGuiApplication::clipboard()->setText(text);
  if (say) snack(kCopied, kCopiedSnackMs);
}

QCoro::Task<> EpisodeReaderScreen::saveSelection() {
  const qint64 episode = selectionEpisode();
  // One write at a time: taps while it runs do nothing.
  if (episode <= 0 || savingLine_) co_return;
  const PageGuard guard(this);
  const QString text = sheet_->selectedText();
  const ReaderSelection saved = sheet_->selection();
  savingLine_ = true;
  const ApiReply r = co_await QuoteApi::saveLine(episode, text);
  if (!guard) co_return;
  savingLine_ = false;
  if (!r.success()) {
    // The selection stays, so the reader can try again.
    snack(messageOr(r, kSaveFailed));
    co_return;
  }
  snack(messageOr(r, kSaved));
  if (sheet_->selection() == saved) sheet_->clearSelection();
}

QCoro::Task<> EpisodeReaderScreen::highlightSelection(QString colour) {
  const qint64 episode = selectionEpisode();
  if (episode <= 0) co_return;
  const PageGuard guard(this);
  const ReaderSelection sel = sheet_->selection();
  const QString partId = book_.parts()[size_t(sel.part)].id;
  const QString text = sheet_->selectedText();
  // On the page at once; the selection gives way so the colour shows.
  const std::optional<ReaderHighlight> replaced = highlights_.apply(partId, sel.start, sel.end, text, colour);
  sheet_->clearSelection();
  sheet_->update();
  const ApiReply r = co_await QuoteApi::applyHighlight(episode, text, colour);
  if (!guard || r.success()) co_return;
  highlights_.undoApply(partId, text, colour, replaced);
  sheet_->update();
  // Nothing lost: the passage is selected again where it still shows and nothing else is.
  if (!sheet_->hasSelection() && sheet_->select(sel.start, sel.end) && sheet_->selection() == sel)
    showSelectionBar();
  snack(messageOr(r, kApplyFailed));
}

QCoro::Task<> EpisodeReaderScreen::clearSelectionHighlight() {
  const qint64 episode = selectionEpisode();
  if (episode <= 0) co_return;
  const PageGuard guard(this);
  const ReaderSelection sel = sheet_->selection();
  const QString partId = book_.parts()[size_t(sel.part)].id;
  const QList<ReaderHighlight> removed = highlights_.clear(partId, sel.start, sel.end);
  if (removed.isEmpty()) co_return;
  sheet_->clearSelection();
  sheet_->update();
  // One action per highlight the passage touched, each by its own text.
  QList<ReaderHighlight> kept;
  QString failure;
  for (const ReaderHighlight& h : removed) {
    const ApiReply r = co_await QuoteApi::clearHighlight(episode, h.text);
    if (!guard) co_return;
    if (r.success()) continue;
    kept << h;
    if (failure.isEmpty()) failure = messageOr(r, kClearFailed);
  }
  if (kept.isEmpty()) co_return;
  highlights_.undoClear(partId, kept);
  sheet_->update();
  if (!sheet_->hasSelection() && sheet_->select(sel.start, sel.end) && sheet_->selection() == sel)
    showSelectionBar();
  snack(failure);
}

QCoro::Task<> EpisodeReaderScreen::proposeSelection() {
  const QString text = sheet_->selectedText();
  if (text.isEmpty() || !storyId_) co_return;
  const PageGuard guard(this);
  const ReaderSelection sel = sheet_->selection();
  const bool added =
      co_await showAddQuoteSheet(this, asText(json::at(story_, "author_name")), text, *storyId_, bookTitle_);
  if (!guard) co_return;
  if (added && sheet_->selection() == sel) sheet_->clearSelection();
}
