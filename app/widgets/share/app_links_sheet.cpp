/*
 * A bottom sheet that offers a link for sharing, as selectable text with one button that copies
 * the link and one that shares the longer text. The free functions at the end turn their inputs
 * into a ShareContent and hand a new sheet to showSheet; the sheet keeps that content and both
 * buttons read from it. Messages pass through tell(), which stays silent once the sheet is closed.
 * Colours are set in one place, run at construction and again on a theme change. A left-button
 * drag moves the sheet down and, on release, either closes it or puts it back.
 */
#include "app_links_sheet.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ui/paint_fx.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/share_fallback.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"
#include "core/ui/sheet_surface.h"

namespace {

const QString kCopied = QStringLiteral("লিংক কপি হয়েছে — এখন ফেসবুকে পেস্ট করুন");
const QString kShareFailed = QStringLiteral("শেয়ার খোলেনি — লেখাসহ লিংক কপি হয়েছে");

// Sizes and colours of the sheet, by mode where they differ.
struct SheetStyle {
  static constexpr int kPadH = 20;
  static constexpr int kPadTop = 22;
  static constexpr int kPadBottom = 22;
  static constexpr int kTitleSize = 16;
  static constexpr int kHintSize = 12;
  static constexpr int kLinkSize = 13;
  static constexpr int kBoxRadius = 12;
  static constexpr int kButtonHeight = 46;
  static constexpr double kButtonRadius = 12;
  static constexpr int kButtonText = 14;
  static constexpr double kIconSize = 18;
  // Opaque ARGB values that stay the same in both modes, so the filled button needs no update on a
  // theme change; the outlined one gets its gold through setGold().
  static constexpr quint32 kFill = 0xFFD4AF37;
  static constexpr quint32 kOnFill = 0xFF1A1400;
  // A drag further down than this closes the sheet.
  static constexpr int kDragCloseMin = 80;
};

QFont sheetFont(int pixelSize, int weight) {
  QFont f(fonts::kText);
  f.setPixelSize(pixelSize);
  f.setWeight(QFont::Weight(weight));
  return f;
}

// One of the two equal buttons: outlined gold, or filled gold with dark text.
class SheetButton : public QAbstractButton {
 public:
  SheetButton(const QString& text, const QString& icon, bool filled, QWidget* parent = nullptr)
      : QAbstractButton(parent), icon_(icon), filled_(filled) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(SheetStyle::kButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(sheetFont(SheetStyle::kButtonText, 600));
  }
  // Only the outlined look reads this colour. It is an invalid QColor until the first call, which
  // applyColors() makes from the sheet's constructor, before anything is painted.
  void setGold(const QColor& gold) {
    gold_ = gold;
    update();
  }
  QSize sizeHint() const override {
    // Text, icon, the 8 px gap that paintEvent() also uses, and 32 px of side room: a 100 px label
    // asks for 100 + 18 + 8 + 32 = 158.
    const int w = fontMetrics().horizontalAdvance(text()) + int(SheetStyle::kIconSize) + 8 + 32;
    return {w, SheetStyle::kButtonHeight};
  }
  // No minimum width, so a narrow sheet can squeeze both buttons; paintEvent() then shortens the
  // label.
  QSize minimumSizeHint() const override { return {0, SheetStyle::kButtonHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.2 px pen, so that the outline's outer edge is not cut off by the widget's
    // bounds.
    const QRectF r = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    QColor fg;
    if (filled_) {
      QColor fill = argb(SheetStyle::kFill);
      if (isDown()) fill = fill.darker(110);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      fg = argb(SheetStyle::kOnFill);
    } else {
      p.setPen(QPen(gold_, 1.2));
      p.setBrush(isDown() ? withAlphaPct(gold_, 12) : QColor(Qt::transparent));
      fg = gold_;
    }
    p.drawRoundedRect(r, SheetStyle::kButtonRadius, SheetStyle::kButtonRadius);

    const QFontMetricsF fm(font());
    const double textW = fm.horizontalAdvance(text());
    const double gap = 8;
    const double total = SheetStyle::kIconSize + gap + textW;
    // Centres icon and text as one group, but never starts left of 8 px. With a 100 px label the
    // group is 126 wide: a 200 px button starts it at 37, while a 120 px one would give -3 and
    // uses 8.
    const double x = std::max(8.0, (width() - total) / 2);
    const QRectF iconRect(x, (height() - SheetStyle::kIconSize) / 2, SheetStyle::kIconSize,
                          SheetStyle::kIconSize);
    drawIcon(p, iconRect, icon_, fg, SheetStyle::kIconSize);
    p.setPen(fg);
    p.setFont(font());
    // What remains right of the icon, less 4 px. In the 120 px case that is 120 - 26 - 8 - 4 = 82,
    // so the 100 px label is elided. The lower bound keeps the width from going negative.
    const QRectF textRect(iconRect.right() + gap, 0, std::max(0.0, width() - iconRect.right() - gap - 4),
                          height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(text(), Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
      p.setPen(QPen(withAlphaPct(fg, 50), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(3, 3, -3, -3), SheetStyle::kButtonRadius - 3,
                        SheetStyle::kButtonRadius - 3);
    }
  }

 private:
  QString icon_;
  bool filled_;
  QColor gold_;
};

// The link as selectable plain text that wraps anywhere (a link has no blanks to break at) and
// is as tall as its lines.
class LinkText : public QTextEdit {
 public:
  explicit LinkText(const QString& link, QWidget* parent = nullptr) : QTextEdit(parent) {
    setObjectName(QStringLiteral("shareLink"));
    setReadOnly(true);
    setAcceptRichText(false);
    setPlainText(link);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    // The widget grows to the height of its text, so nothing needs scrolling; a vertical bar would
    // also take width and change the wrapping.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(sheetFont(SheetStyle::kLinkSize, 500));
    // The padding comes from the margins of the box's layout, and heightForWidth() can take the
    // document's height as it is.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
  }
  bool hasHeightForWidth() const override { return true; }
  // Measures a copy, because setting the width on the live document would lay out the shown text
  // anew. The width is kept at 1 or more, since Qt reads -1 as no wrapping, and the height is
  // rounded up so the last line is not clipped. The clone has no parent and must be deleted here.
  int heightForWidth(int w) const override {
    QTextDocument* d = document()->clone();
    d->setTextWidth(std::max(1, w));
    const int h = int(std::ceil(d->size().height()));
    delete d;
    return h;
  }
  QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 200)}; }
  QSize minimumSizeHint() const override { return {40, fontMetrics().height()}; }
};

QLabel* sheetLabel(const QString& text, const QFont& font, const QString& name) {
  QLabel* l = plainLabel(text);
  l->setObjectName(name);
  l->setFont(font);
  return l;
}

}  // namespace

// The labels and the link are read from content_, not from the moved-from parameter. Children are
// created without a parent and get one when the layout takes them. applyColors() has to come last,
// as it touches nearly all of them.
AppLinksSheet::AppLinksSheet(ShareContent content, QWidget* parent)
    : PaintedWidget(parent), content_(std::move(content)) {
  setObjectName(QStringLiteral("appLinksSheet"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(SheetStyle::kPadH, SheetStyle::kPadTop, SheetStyle::kPadH, SheetStyle::kPadBottom);
  lay->setSpacing(0);

  title_ = sheetLabel(content_.title, sheetFont(SheetStyle::kTitleSize, 700), QStringLiteral("shareTitle"));
  hint_ = sheetLabel(content_.hint, sheetFont(SheetStyle::kHintSize, 400), QStringLiteral("shareHint"));
  lay->addWidget(title_);
  lay->addSpacing(6);
  lay->addWidget(hint_);
  lay->addSpacing(14);

  box_ = new QFrame;
  // The style sheet in applyColors() selects the box by this name; change both together.
  box_->setObjectName(QStringLiteral("shareLinkBox"));
  auto* boxLay = new QVBoxLayout(box_);
  boxLay->setContentsMargins(12, 10, 12, 10);
  link_ = new LinkText(content_.link);
  boxLay->addWidget(link_);
  lay->addWidget(box_);
  lay->addSpacing(16);

  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  copy_ = new SheetButton(QStringLiteral("লিংক কপি"), QStringLiteral("content_copy"), false);
  copy_->setObjectName(QStringLiteral("shareCopyButton"));
  share_ = new SheetButton(QStringLiteral("শেয়ার করুন"), QStringLiteral("share"), true);
  share_->setObjectName(QStringLiteral("shareButton"));
  row->addWidget(copy_, 1);
  row->addWidget(share_, 1);
  lay->addLayout(row);

  connect(copy_, &QAbstractButton::clicked, this, [this]() { copyLink(); });
  // The returned task is dropped, so the coroutine can still be running when the sheet is gone;
  // shareText() is written for that.
  connect(share_, &QAbstractButton::clicked, this, [this]() { shareText(); });
  applyColors();
}

void AppLinksSheet::applyColors() {
  const AppColors c = colors();
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, c.gold());
  title_->setPalette(tp);
  QPalette hp = hint_->palette();
  hp.setColor(QPalette::WindowText, c.textMuted());
  hint_->setPalette(hp);
  // The id selector keeps the border and background off the link inside. HexArgb writes the alpha
  // too, without which the 40 % border would turn opaque.
  box_->setStyleSheet(
      QStringLiteral("#shareLinkBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
          .arg(c.bg().name(QColor::HexArgb), withAlphaPct(c.gold(), 40).name(QColor::HexArgb))
          .arg(SheetStyle::kBoxRadius));
  QPalette lp = link_->palette();
  // A text edit draws with the Text role, unlike the labels above, which take WindowText. The
  // transparent Base lets the box's background show through.
  lp.setColor(QPalette::Text, c.text());
  lp.setColor(QPalette::Base, Qt::transparent);
  lp.setColor(QPalette::Highlight, withAlphaPct(c.gold(), 35));
  lp.setColor(QPalette::HighlightedText, c.text());
  link_->setPalette(lp);
  // The cast holds because the constructor makes copy_ a SheetButton; it has to change if that
  // does.
  static_cast<SheetButton*>(copy_)->setGold(c.gold());
  update();
}

void AppLinksSheet::themeChanged() { applyColors(); }

void AppLinksSheet::paintEvent(QPaintEvent*) {
  // Rounded top corners only; the bottom edge meets the foot of the window.
  paintSheetTop(this, colors().card(), kTopRadius, 1);
}

// Asks whether the sheet or a parent below the window has been hidden, so a minimised window still
// counts as open.
bool AppLinksSheet::isOpen() const {
  // A closed overlay hides its layer at once and deletes it later.
  return isVisibleTo(window());
}

void AppLinksSheet::tell(const QString& text) {
  if (!isOpen()) return;
  pages::_toast(this, text, {.whileOpen = false, .ms = kMessageMs});
}

void AppLinksSheet::copyLink() {
  QGuiApplication::clipboard()->setText(content_.link);
  tell(kCopied);
}

// Text, title and the guarded pointer are copied into the coroutine's own frame before it can
// suspend. The sheet may be deleted during the wait: the QPointer then turns null and the message
// is dropped. Nothing after the co_await may use a member.
QCoro::Task<> AppLinksSheet::shareText() {
  const QString text = content_.text;
  const QString subject = content_.title;
  const QPointer<AppLinksSheet> self(this);
  const std::function<void(const QString&)> say = [self](const QString& told) {
    if (self) self->tell(told);  // only while the sheet is still open
  };
  co_await shareTextOrCopy(this, text, subject, kShareFailed, kMessageMs, say);
}

void AppLinksSheet::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // Global coordinates, because the sheet moves under the pointer and local ones would shift
    // along with it.
    dragStart_ = e->globalPosition();
    dragOffset_ = 0;
    restPos_ = pos();
  }
  PaintedWidget::mousePressEvent(e);
}

void AppLinksSheet::mouseMoveEvent(QMouseEvent* e) {
  if (dragStart_) {
    // Only downward movement counts. Pressed at y 500, a move to 560 gives 60, and one to 480
    // gives 0, which leaves the sheet at its resting place.
    dragOffset_ = std::max(0, int(e->globalPosition().y() - dragStart_->y()));
    move(restPos_.x(), restPos_.y() + dragOffset_);
  }
  PaintedWidget::mouseMoveEvent(e);
}

void AppLinksSheet::mouseReleaseEvent(QMouseEvent* e) {
  if (dragStart_ && e->button() == Qt::LeftButton) {
    dragStart_.reset();
    // A quarter of the height, but at least 80 px: a 240 px sheet closes from 80, a 400 px one
    // from 100. A shorter drag returns to restPos_.
    const int closeAt = std::max(SheetStyle::kDragCloseMin, height() / 4);
    if (dragOffset_ >= closeAt) {
      OverlayHost::close(this);
      return;
    }
    move(restPos_);
    dragOffset_ = 0;
  }
  PaintedWidget::mouseReleaseEvent(e);
}

// ---- The share operations ----

void showShareSheet(QWidget* context, const QString& hint, const QString& link, const QString& shareText,
                    const QString& title) {
  // The fields are filled by position and in another order than this function's parameters. All
  // four are strings, so a swap would compile without complaint.
  auto* sheet = new AppLinksSheet(ShareContent{title, hint, link, shareText});
  // The sheet's task is left to finish on its own; nothing waits for its result.
  showSheet(context, sheet);
}

void shareAuthorPage(QWidget* context, const QString& name, bool isOwn, const Json& userId) {
  // The wording and the link are made by AppLinks; only the order of the fields changes on the way
  // to showShareSheet().
  const ShareContent c = AppLinks::authorShare(name, isOwn, userId);
  showShareSheet(context, c.hint, c.link, c.text, c.title);
}

void shareAppPage(QWidget* context) {
  const ShareContent c = AppLinks::appShare();
  showShareSheet(context, c.hint, c.link, c.text, c.title);
}
