/*
 * Builds the shared pieces of the kit's pages: back button, header, title bar, tinted box, inset
 * holder, search field and error view. Apart from the painting code, these are free functions that
 * return a new widget or layout without a parent, so the caller must place it somewhere that owns
 * it. The header and the title bar both get their button from luxBackButton, which keeps the
 * going-back rule in one place. Inner widgets carry object names so that they can be found again
 * later, and luxSearchClearAction relies on exactly that.
 */
#include "lux_page_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

LuxIconButton* luxBackButton(const LuxColors& colors, QWidget* page, const LuxBackOptions& options) {
  LuxIconButtonOptions o;
  o.tooltip = options.tooltip;
  o.size = 42;
  // The tap handler can outlive the page, so it holds a QPointer, which turns null when the page
  // is destroyed; a raw pointer would dangle.
  QPointer<QWidget> owner(page);
  auto* back = new LuxIconButton(
      colors, options.icon,
      [owner]() {
        // Whether the page can go back is asked at the tap and not when the button is built,
        // because the stack may have changed since. A null owner ends the test before the
        // navigator is touched.
        if (owner && Navigator::canGoBackFrom(owner)) Navigator::of(owner)->maybePop();
      },
      o);
  back->setObjectName(options.name);
  // Without a page there is nothing to watch, so the button keeps its default visibility and a tap
  // on it does nothing.
  if (page && options.onlyWhenItCanPop) showBackOnlyWhenItCanPop(back, page);
  return back;
}

LuxIconButton* luxBackButton(const LuxColors& colors, QWidget* page, const QString& icon) {
  // Only the icon is set; tooltip, name and onlyWhenItCanPop keep the defaults of LuxBackOptions.
  return luxBackButton(colors, page, LuxBackOptions{.icon = icon});
}

LuxPageHeader luxPageHeader(const LuxColors& c, QWidget* page, const QString& title,
                            const QString& subtitle) {
  LuxPageHeader h;
  h.widget = new QWidget;
  auto* row = new QHBoxLayout(h.widget);
  row->setContentsMargins(16, 12, 16, 8);
  row->setSpacing(12);
  auto* back = luxBackButton(c, page, QStringLiteral("arrow_back"));
  row->addWidget(back);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  h.title = colourLabel(title, luxSerif(c.text(), 21).font(), c.text());
  h.title->setObjectName(QStringLiteral("title"));
  titles->addWidget(h.title);
  h.subtitle = colourLabel(subtitle, luxTextFont(12.5), c.textMuted(), true);
  h.subtitle->setObjectName(QStringLiteral("subtitle"));
  titles->addWidget(h.subtitle);
  row->addLayout(titles, 1);
  return h;
}

QHBoxLayout* luxTitleBar(const LuxColors& colors, QWidget* page, const QString& title) {
  auto* top = new QHBoxLayout;
  top->setContentsMargins(16, 8, 16, 6);
  top->setSpacing(12);
  top->addWidget(luxBackButton(colors, page));
  // Stretch 1 gives the title all spare width, so controls a page appends later end up at the
  // right edge.
  top->addWidget(colourLabel(title, luxSerif(colors.text(), 20, {.weight = 800}).font(), colors.text()), 1);
  return top;
}

LuxTintBox::LuxTintBox(const QColor& fill, const QColor& border, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void paintTintBox(QPainter& p, const QRect& rect, const QColor& fill, const QColor& border, double radius) {
  p.setRenderHint(QPainter::Antialiasing);
  // An invalid border colour means no edge, so the pen has to be switched off; QPainter would
  // otherwise stroke the shape with the pen it already has.
  p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
  p.setBrush(fill);
  // A one-pixel pen is centred on its path. For a box 100 wide the path runs from 0.5 to 99.5, so
  // the stroke covers pixel columns 0 and 99 fully instead of smearing over two.
  p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void LuxTintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTintBox(p, rect(), fill_, border_, radius_);
}

QWidget* luxInset(QWidget* w, int left, int top, int right, int bottom) {
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(left, top, right, bottom);
  // The layout reparents w to the holder, so from here on deleting the holder deletes w too.
  l->addWidget(w);
  return holder;
}

QWidget* luxSideInset(QWidget* w, int top, int bottom) { return luxInset(w, 16, top, 16, bottom); }

namespace {
QIcon luxSearchGlyph(const LuxColors& colors, const QString& name) {
  QPixmap pm(18, 18);
  // A new QPixmap has undefined content, so it must be cleared before the icon is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  drawIcon(p, QRectF(0, 0, 18, 18), name, colors.textMuted(), 18);
  return QIcon(pm);
}
}  // namespace

QLineEdit* luxSearchField(const LuxColors& colors, const QString& hint, const QString& text, bool clearable) {
  auto* field = new QLineEdit;
  field->setPlaceholderText(hint);
  field->setFont(luxTextFont(13.5));
  field->setMinimumHeight(46);
  // The text goes in before the clear action is connected, so no textChanged reaches it; its first
  // visibility is set by hand below.
  field->setText(text);
  const QString fill =
      colors.isDark ? withAlphaPct(Qt::white, 6).name(QColor::HexArgb) : QStringLiteral("#ffffff");
  // Colours that may be translucent are written as HexArgb (#AARRGGBB), because the plain name()
  // drops the alpha.
  field->setStyleSheet(
      QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:16px;padding:0 8px;color:%3}"
                     "QLineEdit:focus{border:1.4px solid %4}")
          .arg(fill, colors.border().name(QColor::HexArgb), colors.text().name(),
               withAlphaPct(colors.accent(), 60).name(QColor::HexArgb)));
  QPalette palette = field->palette();
  // The style sheet colours only the typed text; the hint takes its colour from the palette.
  palette.setColor(QPalette::PlaceholderText, colors.textMuted());
  field->setPalette(palette);
  field->addAction(luxSearchGlyph(colors, QStringLiteral("search")), QLineEdit::LeadingPosition);
  if (clearable) {
    QAction* clear =
        field->addAction(luxSearchGlyph(colors, QStringLiteral("close")), QLineEdit::TrailingPosition);
    // luxSearchClearAction looks the action up by this name, so the two must change together.
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setToolTip(QStringLiteral("মুছুন"));
    clear->setVisible(!text.isEmpty());
    // textChanged also fires for setText, so the cross follows changes made by code. Passing the
    // action as context ends the connection when it is deleted. This only shows and hides it;
    // emptying the field on a click is left to the caller.
    QObject::connect(field, &QLineEdit::textChanged, clear,
                     [clear](const QString& now) { clear->setVisible(!now.isEmpty()); });
  }
  return field;
}

QAction* luxSearchClearAction(QLineEdit* field) {
  // QLineEdit::addAction makes the action a child of the field, which is why findChild reaches it.
  // The result is null for a null field and for one built without clearable.
  return field ? field->findChild<QAction*>(QStringLiteral("clearSearch")) : nullptr;
}

QWidget* luxErrorRetry(const LuxColors& colors, const QString& message, std::function<void()> onRetry) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("errorView"));
  auto* l = new QVBoxLayout(box);
  l->setAlignment(Qt::AlignCenter);
  l->setSpacing(16);
  QLabel* msg = colourLabel(message, luxTextFont(13.5, 400), colors.textSoft(), true);
  msg->setObjectName(QStringLiteral("errorText"));
  msg->setAlignment(Qt::AlignCenter);
  l->addWidget(msg);
  LuxGradientButtonOptions o;
  o.height = 46;
  o.onTap = std::move(onRetry);
  auto* retry = new LuxGradientButton(colors, QStringLiteral("আবার চেষ্টা করুন"), o);
  retry->setObjectName(QStringLiteral("retryButton"));
  retry->setFixedWidth(200);
  l->addWidget(retry, 0, Qt::AlignCenter);
  return box;
}
