/*
 * Builds the bottom sheet that shows a book's sample text between a draggable handle and a buy
 * button. openBookPreview creates the sheet, starts the request and shows the sheet without
 * waiting for the answer; the reply then reaches setReply, which stores a sample or a failure text
 * and builds the body again. build throws away the whole body and makes it anew from the stored
 * state, so that state must be set before it runs. The sheet's height is a fraction kept in a
 * dynamic property, which dragging the handle changes.
 */
#include "screens/story/book_preview_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/layouts.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "screens/story/story_detail_screen.h"
#include "services/book_api.h"
#include "services/reading_api.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/story_list/vl_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/sheet_surface.h"

namespace {

// The sample as one paragraph of plain text, its first cluster enlarged (text formats, no markup).
class PreviewText : public QWidget {
 public:
  PreviewText(const QString& text, const LuxColors& colors) : text_(text), colors_(colors) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  bool hasHeightForWidth() const override { return true; }
  // Runs the same layout as painting does, so the reported height fits the drawn lines. The width
  // is kept at 1 or more, and the height is rounded up so that a fraction of a pixel is not cut
  // off the last line.
  int heightForWidth(int w) const override { return int(std::ceil(layOut(std::max(1, w)).second)); }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colors_.text());
    auto [layout, h] = layOut(width());
    layout->draw(&p, QPointF(0, 0));
  }

 private:
  QFont base() const {
    QFont f(fonts::kText);
    f.setPixelSize(16);
    return f;
  }
  // Returns the finished layout and its total height; the shared pointer keeps the layout alive
  // for the caller to draw. The first line takes max(29.6, 36) = 36 and each later one 29.6, so
  // three lines give 95.2 and heightForWidth answers 96.
  std::pair<std::shared_ptr<QTextLayout>, double> layOut(int width) const {
    auto layout = std::make_shared<QTextLayout>(text_, base());
    const QString cap = BookPreviewSheet::dropCap(text_);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange big;
    big.start = 0;
    // Format ranges count UTF-16 units, as QString::size() does, so a cluster of several units is
    // enlarged whole.
    big.length = int(cap.size());
    QFont bf = base();
    bf.setPixelSize(30);
    bf.setWeight(QFont::Bold);
    big.format.setFont(bf);
    big.format.setForeground(colors_.accentText());
    formats << big;
    QTextLayout::FormatRange rest;
    // Starts where the enlarged range ends, so the two never overlap; the length is 0 when the
    // text is a single cluster.
    rest.start = int(cap.size());
    rest.length = int(text_.size() - cap.size());
    rest.format.setForeground(colors_.text());
    formats << rest;
    layout->setFormats(formats);
    QTextOption o;
    o.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(o);
    layout->beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      // The width must be set before the height is read, because setting it is what breaks the
      // text into this line.
      line.setLineWidth(width);
      // Lines 1.85 apart; the first one tall enough for the enlarged letter.
      const double box = first ? std::max(16 * 1.85, 30 * 1.2) : 16 * 1.85;
      line.setPosition(QPointF(0, y + (box - line.height()) / 2));
      y += box;
      first = false;
    }
    layout->endLayout();
    return {layout, y};
  }
  QString text_;
  LuxColors colors_;
};

// A box of the sheet: the kit's tint box, see-through around its corners.
LuxTintBox* previewTintBox(const QColor& fill, const QColor& border, double radius) {
  auto* box = new LuxTintBox(fill, border, radius);
  box->setAttribute(Qt::WA_TranslucentBackground);
  return box;
}

// The footer's flat accent button; without an action it is drawn disabled.
class PreviewBuyButton : public LuxInk {
 public:
  // active_ is taken from onTap in the initialiser list, before the body moves the function away;
  // read after the move, it could be false for a button that has an action.
  PreviewBuyButton(const LuxColors& colors, const QString& label, std::function<void()> onTap)
      : colors_(colors), label_(label), active_(bool(onTap)) {
    setTap(std::move(onTap));
    setFixedHeight(50);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  const QString& label() const { return label_; }

 protected:
  // Same rectangle and radius as the painted button, so the ink follows its rounded corners.
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 16); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(active_ ? 1.0 : 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.accent());
    p.drawRoundedRect(QRectF(rect()), 16, 16);
    p.setPen(Qt::white);
    p.setFont(luxTextFont(15, 700));
    p.drawText(rect(), Qt::AlignCenter, label_);
  }

 private:
  LuxColors colors_;
  QString label_;
  bool active_;
};

class PreviewSurface : public QWidget {
 public:
  explicit PreviewSurface(const QColor& fill) : fill_(fill) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetTop(this, fill_, 26); }

 private:
  QColor fill_;
};

}  // namespace

// Cuts at a grapheme boundary and not after one QChar, so a Bengali letter keeps its vowel sign:
// "কি বই" gives "কি", which is two units.
QString BookPreviewSheet::dropCap(const QString& text) {
  if (text.isEmpty()) return {};
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = f.toNextBoundary();
  // toNextBoundary() gives -1 when it finds no boundary; one unit is taken then, so text that is
  // not empty never yields an empty cap.
  return text.left(end > 0 ? end : 1);
}

BookPreviewSheet::BookPreviewSheet(StoryDetailScreen* page, const LuxColors& colors)
    : page_(page), colors_(colors) {
  setObjectName(QStringLiteral("bookPreviewSheet"));
  setAttribute(Qt::WA_TranslucentBackground);
  setProperty("sheetFraction", kOpenFraction);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new PreviewSurface(colors.surface());
  outer->addWidget(surface);
  bodyLayout_ = new QVBoxLayout(surface);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(0);
  build();
}

double BookPreviewSheet::fraction() const { return property("sheetFraction").toDouble(); }

// Keeps the value between kMinFraction and kMaxFraction, then has the overlay host lay out again.
// With no host the value is just stored.
void BookPreviewSheet::setFraction(double f) {
  setProperty("sheetFraction", std::clamp(f, kMinFraction, kMaxFraction));
  if (OverlayHost* host = OverlayHost::of(this)) host->relayout();
}

QString BookPreviewSheet::heading() const {
  const QString title = page_ ? page_->state()->text("story_title") : QString();
  return label_.isEmpty() ? title : title + QStringLiteral(" — ") + label_;
}

// Tests the same _canBuyAlone() condition as the button's action in build, so a price appears on
// an active button and the other text on a disabled one. Change both together.
QString BookPreviewSheet::buyLabel() const {
  const StoryDetailState* st = page_ ? page_->state() : nullptr;
  if (st && st->_canBuyAlone())
    return QStringLiteral("৳") + vlBn(st->_price()) + QStringLiteral(" টাকায় সম্পূর্ণ বই কিনুন");
  return QStringLiteral("দাম শীঘ্রই আসছে");
}

void BookPreviewSheet::setReply(const ApiReply& reply) {
  waiting_ = false;
  label_ = episodeLabel(reply.data);
  const QString text = asText(reply["preview"]);
  // A successful reply with an empty preview counts as a failure too, so the sheet shows a message
  // and not an empty box.
  if (reply.success() && !text.isEmpty()) {
    const Json& cut = reply["is_cut"];
    // Only the JSON value true marks a cut sample.
    sample_ = text + (isTrue(cut) ? QStringLiteral(" ...") : QString());
    fail_.clear();
  } else {
    // build looks at sample_ before fail_, so an old sample left here would hide the failure text.
    sample_.clear();
    fail_ = reply.message().isEmpty() ? kNoSample : reply.message();
  }
  build();
}

void BookPreviewSheet::build() {
  clearLayout(bodyLayout_);
  auto* handleBox = new QWidget;
  handleBox->setObjectName(QStringLiteral("sheetHandle"));
  handleBox->setFixedHeight(24);
  handleBox->setCursor(Qt::SizeVerCursor);
  auto* hl = new QHBoxLayout(handleBox);
  // The margins of 10 above and below leave 4 of the 24 pixels, exactly the bar's height; the rest
  // of the box widens the area that can be grabbed.
  hl->setContentsMargins(0, 10, 0, 10);
  auto* bar = previewTintBox(colors_.border(), colors_.border(), 2);
  bar->setFixedSize(40, 4);
  hl->addWidget(bar, 0, Qt::AlignCenter);
  // The sheet handles the handle's mouse events in eventFilter, which compares the sender with
  // handle_; both must be set again for the new widget at every build.
  handleBox->installEventFilter(this);
  handle_ = handleBox;
  bodyLayout_->addWidget(handleBox);

  auto* header = new QWidget;
  auto* hr = new QHBoxLayout(header);
  hr->setContentsMargins(20, 12, 12, 10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* pill = colourLabel(QStringLiteral("নমুনা পাঠ"), luxTextFont(11, 700), colors_.accentText());
  // Adds to the label's existing style sheet, since setting a new one would drop what colourLabel
  // put there. Alpha 41 of 255 is about 16 percent.
  pill->setStyleSheet(pill->styleSheet() +
                      QStringLiteral("; background: rgba(%1,%2,%3,%4); border-radius: 6px; padding: 2px 8px")
                          .arg(colors_.accent().red())
                          .arg(colors_.accent().green())
                          .arg(colors_.accent().blue())
                          .arg(41));
  texts->addWidget(pill, 0, Qt::AlignLeft);
  auto* h = colourLabel(heading(), luxTextFont(16, 700), colors_.text(), true);
  h->setObjectName(QStringLiteral("previewHeading"));
  // Room for two lines and 2 spare pixels: a line spacing of 20.5 gives 43. A longer heading is
  // cut off there.
  h->setMaximumHeight(int(QFontMetricsF(h->font()).lineSpacing() * 2 + 2));
  headingLabel_ = h;
  texts->addWidget(h);
  hr->addLayout(texts, 1);
  auto* close = new VlCircleIconButton(
      colors_, QStringLiteral("close"), [this]() { OverlayHost::close(this); }, nullptr,
      QStringLiteral("বন্ধ করুন"));
  close->setObjectName(QStringLiteral("closeButton"));
  hr->addWidget(close, 0, Qt::AlignTop);
  bodyLayout_->addWidget(header);
  auto* hair = previewTintBox(colors_.border(), colors_.border(), 0);
  hair->setFixedHeight(1);
  bodyLayout_->addWidget(hair);

  // One of three middle parts is built: waiting, sample or failure. Each is added with stretch 1,
  // so it takes the spare height and the footer stays at the bottom.
  if (waiting_) {
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    auto* spin = colourLabel(QString(), luxTextFont(12), colors_.accent());
    spin->setObjectName(QStringLiteral("previewSpinner"));
    bl->addStretch(1);
    bl->addWidget(new Icon(QStringLiteral("hourglass_top"), 30, colors_.accent()), 0, Qt::AlignCenter);
    bl->addWidget(spin);
    bl->addStretch(1);
    bodyLayout_->addWidget(box, 1);
  } else if (!sample_.isEmpty()) {
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(20, 18, 20, 20);
    cl->setSpacing(16);
    auto* sampleBox = previewTintBox(withAlphaPct(colors_.accent(), colors_.isDark ? 6 : 7),
                                     withAlphaPct(colors_.accent(), 20), 18);
    auto* sl = new QVBoxLayout(sampleBox);
    sl->setContentsMargins(18, 18, 18, 18);
    auto* text = new PreviewText(sample_, colors_);
    text->setObjectName(QStringLiteral("previewText"));
    sl->addWidget(text);
    cl->addWidget(sampleBox);
    auto* end = previewTintBox(withAlphaPct(colors_.accent(), 14), withAlphaPct(colors_.accent(), 35), 14);
    auto* el = new QVBoxLayout(end);
    el->setContentsMargins(14, 14, 14, 14);
    el->setSpacing(3);
    el->addWidget(
        colourLabel(QStringLiteral("নমুনা পৃষ্ঠা শেষ হয়েছে"), luxTextFont(13.5, 700), colors_.accentText()));
    el->addWidget(colourLabel(QStringLiteral("সম্পূর্ণ গল্পটি উপভোগ করতে বইটি কিনুন"), luxTextFont(12),
                              colors_.textMuted(), true));
    cl->addWidget(end);
    // Takes up the spare height under a short sample, so the boxes keep their own heights at the
    // top.
    cl->addStretch(1);
    auto* scroll = seeThroughScroll(luxScrollBarCss(colors_));
    scroll->setWidget(content);
    // Must come after setWidget(), which turns the background fill on for the widget it receives.
    content->setAutoFillBackground(false);
    bodyLayout_->addWidget(scroll, 1);
  } else {
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(30, 30, 30, 30);
    auto* msg = colourLabel(fail_, luxTextFont(13.5), colors_.textMuted(), true);
    msg->setObjectName(QStringLiteral("previewFailure"));
    msg->setAlignment(Qt::AlignCenter);
    bl->addStretch(1);
    bl->addWidget(msg);
    bl->addStretch(1);
    bodyLayout_->addWidget(box, 1);
  }

  auto* footHair = previewTintBox(colors_.border(), colors_.border(), 0);
  footHair->setFixedHeight(1);
  bodyLayout_->addWidget(footHair);
  auto* foot = new QWidget;
  auto* fl = new QVBoxLayout(foot);
  fl->setContentsMargins(20, 12, 20, 12 + StoryDetailScreen::kBottomInset);
  // Stays empty when the book cannot be bought alone, and the button then draws itself disabled.
  std::function<void()> onBuy;
  if (page_ && page_->state()->_canBuyAlone()) {
    // The guarded pointer turns null if the page is destroyed, so it is tested after the sheet has
    // been told to close.
    QPointer<StoryDetailScreen> page = page_;
    onBuy = [this, page]() {
      OverlayHost::close(this);
      if (page) page->_buyOrSubscribe();
    };
  }
  auto* buy = new PreviewBuyButton(colors_, buyLabel(), onBuy);
  buy->setObjectName(QStringLiteral("previewBuy"));
  buy_ = buy;
  fl->addWidget(buy);
  bodyLayout_->addWidget(foot);
  // A rebuild of the open sheet shows its new parts at once.
  for (int i = 0; i < bodyLayout_->count(); ++i)
    if (QWidget* w = bodyLayout_->itemAt(i)->widget()) w->show();
  // Lays the new parts out now and not at the next layout event.
  bodyLayout_->activate();
}

bool BookPreviewSheet::eventFilter(QObject* o, QEvent* e) {
  if (o != handle_) return QWidget::eventFilter(o, e);
  // The drag is measured against the height of the widget two levels up, or against 1000 when
  // there is none.
  auto* host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
  const double full = host ? host->height() : 1000;
  if (e->type() == QEvent::MouseButtonPress) {
    dragging_ = true;
    // Global coordinates are needed because the handle moves with the sheet's edge; a local
    // position would shift under a pointer at rest.
    dragStartY_ = static_cast<QMouseEvent*>(e)->globalPosition().y();
    dragStartFraction_ = fraction();
    return true;
  }
  if (e->type() == QEvent::MouseMove && dragging_) {
    const double dy = static_cast<QMouseEvent*>(e)->globalPosition().y() - dragStartY_;
    // Works from the values at the press, so rounding and clamping do not add up over many moves.
    // With a height of 800, dragging down 80 from 0.6 asks for 0.5.
    setFraction(dragStartFraction_ - dy / std::max(1.0, full));
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease && dragging_) {
    dragging_ = false;
    // Worked out again without the clamp, since fraction() never falls below kMinFraction. With a
    // height of 800 the pointer must go more than 96 pixels past the lowest stop to close the
    // sheet.
    const double dy = static_cast<QMouseEvent*>(e)->globalPosition().y() - dragStartY_;
    // Dragged well below the lowest stop: the sheet closes.
    if (dragStartFraction_ - dy / std::max(1.0, full) < kMinFraction - 0.12) OverlayHost::close(this);
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// Finishes when showSheet does. The page must not be null, as its story id is read at once.
QCoro::Task<> openBookPreview(StoryDetailScreen* page) {
  // The colours of this moment: a later switch of the look does not recolour the sheet.
  const LuxColors colors(ThemeNotifier::isDarkMode.value());
  QPointer<StoryDetailScreen> owner(page);
  auto* sheet = new BookPreviewSheet(page, colors);
  QPointer<BookPreviewSheet> guard(sheet);
  // The id and the guard are passed as arguments, not captured: arguments are copied into the
  // coroutine's frame, while the lambda object is gone after this statement. The task is not
  // awaited, so the sheet opens while the request runs.
  [](qint64 id, QPointer<BookPreviewSheet> target) -> QCoro::Task<> {
    const ApiReply r = co_await BookApi::preview(id);
    // The sheet may have been destroyed before the reply came; the reply is then dropped.
    if (target) target->setReply(r);
  }(page->storyId(), guard);
  co_await showSheet(page, sheet);
}
