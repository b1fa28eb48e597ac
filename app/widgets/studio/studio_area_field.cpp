#include "widgets/studio/studio_area_field.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/comm/comm_kit.h"

namespace {
void areaLineHeight(QTextEdit* edit, double factor) {
  QTextCursor c(edit->document());
  c.select(QTextCursor::Document);
  QTextBlockFormat f;
  f.setLineHeight(factor * 100, QTextBlockFormat::ProportionalHeight);
  c.mergeBlockFormat(f);
}
}  // namespace

SubmissionAreaField::SubmissionAreaField(StudioInput decoration, int minLines, int maxLines, double fontSize,
                                         double lineHeight, std::optional<int> maxLength, QWidget* parent)
    : QWidget(parent),
      deco_(std::move(decoration)),
      edit_(new QTextEdit(this)),
      minLines_(minLines),
      maxLines_(std::max(minLines, maxLines)),
      lineHeight_(lineHeight),
      max_(maxLength) {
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
  connect(edit_, &QTextEdit::textChanged, this, &SubmissionAreaField::edited);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fit();
}

void SubmissionAreaField::setText(const QString& text) {
  if (text == edit_->toPlainText()) return;
  setting_ = true;
  edit_->setPlainText(text);
  areaLineHeight(edit_, lineHeight_);
  setting_ = false;
  fit();
}

void SubmissionAreaField::edited() {
  if (setting_) return;
  QString t = edit_->toPlainText();
  if (max_ && commGraphemes(t) > *max_) {
    // The letter that passed the limit is taken back; the caret stays at the end of what is kept.
    t = commFirstGraphemes(t, *max_);
    setting_ = true;
    const int at = std::min<int>(edit_->textCursor().position(), int(t.size()));
    edit_->setPlainText(t);
    areaLineHeight(edit_, lineHeight_);
    QTextCursor c = edit_->textCursor();
    c.setPosition(at);
    edit_->setTextCursor(c);
    setting_ = false;
  }
  fit();
  if (onChanged) onChanged(t);
}

void SubmissionAreaField::fit() {
  const double line = QFontMetricsF(edit_->font()).height() * lineHeight_;
  edit_->document()->setTextWidth(std::max(40, edit_->viewport()->width()));
  const double docH = edit_->document()->size().height();
  const int lines = std::clamp(int(std::ceil(docH / std::max(1.0, line))), minLines_, maxLines_);
  const int h = int(std::ceil(lines * line)) + 12 + 2 * int(edit_->document()->documentMargin());
  if (height() != h) setFixedHeight(h);
}

QSize SubmissionAreaField::sizeHint() const { return {240, height()}; }

bool SubmissionAreaField::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_) {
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
