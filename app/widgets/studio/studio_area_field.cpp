/*
 * Wraps a QTextEdit in a widget that paints the input frame itself and takes its height from the
 * text. Typing goes through edited(), which refits the height and then reports the text; setText()
 * holds setting_ up so that its own changes are not reported, and refits once at the end. A resize
 * of the inner editor refits as well, because a new width wraps the text differently.
 */
#include "widgets/studio/studio_area_field.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/editor_text.h"
#include "core/ui/text_limit.h"

namespace {
// Line height belongs to the text blocks, not to the editor, so it is merged into the whole
// document. A factor of 1.5 becomes 150 percent.
void areaLineHeight(QTextEdit* edit, double factor) {
  QTextCursor c(edit->document());
  c.select(QTextCursor::Document);
  QTextBlockFormat f;
  f.setLineHeight(factor * 100, QTextBlockFormat::ProportionalHeight);
  c.mergeBlockFormat(f);
}
}  // namespace

// A maxLines below minLines is raised to it, because fit() passes both to std::clamp, which needs
// its bounds in order.
SubmissionAreaField::SubmissionAreaField(StudioInput decoration, int minLines, int maxLines, double fontSize,
                                         double lineHeight, std::optional<int> maxLength, QWidget* parent)
    : QWidget(parent),
      deco_(std::move(decoration)),
      edit_(new QTextEdit(this)),
      minLines_(minLines),
      maxLines_(std::max(minLines, maxLines)),
      lineHeight_(lineHeight) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(int(deco_.inset) - 4, 6, 6, 6);
  lay->addWidget(edit_);
  edit_->setAcceptRichText(false);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setFont(luxTextFont(fontSize, 500));
  edit_->setPlaceholderText(deco_.hint);
  edit_->setTabChangesFocus(false);
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Text, deco_.textColor);
  pal.setColor(QPalette::PlaceholderText, deco_.hintColor);
  pal.setColor(QPalette::Base, Qt::transparent);
  edit_->setPalette(pal);
  edit_->setStyleSheet(QStringLiteral("QTextEdit{background:transparent;border:none}"));
  edit_->viewport()->setAutoFillBackground(false);
  edit_->verticalScrollBar()->setStyleSheet(luxScrollBarCss(withAlphaPct(deco_.hintColor, 60)));
  edit_->installEventFilter(this);
  areaLineHeight(edit_, lineHeight_);
  if (maxLength) limit_ = TextLimit::attach(edit_, *maxLength);
  connect(edit_, &QTextEdit::textChanged, this, &SubmissionAreaField::edited);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fit();
}

QString SubmissionAreaField::text() const { return editorText(edit_); }

void SubmissionAreaField::setText(const QString& text) {
  // Setting the same text again is skipped, which keeps the cursor and the undo history where they
  // are.
  if (text == this->text()) return;
  setting_ = true;
  // A text given from outside is shown whole; the maximum refuses only what is typed.
  if (limit_)
    limit_->load(text);
  else
    edit_->setPlainText(text);
  // Replaced text does not bring the line height along, so it is applied again, still under
  // setting_ because formatting may signal a change too.
  areaLineHeight(edit_, lineHeight_);
  setting_ = false;
  fit();
}

void SubmissionAreaField::edited() {
  if (setting_) return;
  fit();
  if (onChanged) onChanged(text());
}

// With a font 20 high and a factor of 1.5 a line is 30; a document 95 high needs 4 lines if the
// bounds allow. The height is then 120, plus 12 for the layout margins and twice the document
// margin.
void SubmissionAreaField::fit() {
  const double line = QFontMetricsF(edit_->font()).height() * lineHeight_;
  // The wrapping width has to be set before the document's size is read.
  edit_->document()->setTextWidth(std::max(40, edit_->viewport()->width()));
  const double docH = edit_->document()->size().height();
  const int lines = std::clamp(int(std::ceil(docH / std::max(1.0, line))), minLines_, maxLines_);
  const int h = int(std::ceil(lines * line)) + 12 + 2 * int(edit_->document()->documentMargin());
  // Changing the height resizes the editor, which calls fit() again through the event filter; this
  // test ends that round.
  if (height() != h) setFixedHeight(h);
}

QSize SubmissionAreaField::sizeHint() const { return {240, height()}; }

bool SubmissionAreaField::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_) {
    // The focus outline is painted by this widget, not by the editor that gets the focus, so it
    // must be told to repaint.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
    if (e->type() == QEvent::Resize) fit();
  }
  return QWidget::eventFilter(o, e);
}

void SubmissionAreaField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const double w = focused ? 1.4 : 1.0;
  p.setPen(QPen(focused ? deco_.focusOutline : deco_.outline, w));
  p.setBrush(deco_.fill);
  p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), deco_.radius, deco_.radius);
}
