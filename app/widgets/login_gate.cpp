/*
 * Invites guests to sign in, either with a sheet over the current page or with a view that fills a
 * page. LoginGate::require() checks the session, awaits the sheet and checks again; the sheet's
 * two account buttons close it and then open a route on the navigator found when it was built.
 * GuestLockView opens the same routes from its own place in the widget tree. The small painted
 * widgets at the top serve both and take their colours at construction, so GuestLockPage builds a
 * new view when the mode changes.
 */
#include "login_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/css_colour.h"
#include "core/ui/box_paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/ink_surface.h"
#include "widgets/story_list/vl_ui.h"

namespace {
constexpr quint32 kGold = 0xFFD4AF37;

// Colours of the sheet and the lock (the base palette holds the same values).
struct GateColours {
  bool dark;
  QColor bg, title, muted, goldText, outlinedFill, handle;
  // Copies the colours out of the palette once; a widget holding the result does not follow a
  // later mode change.
  static GateColours of(bool dark) {
    const AppColors c(dark);
    return {dark, c.bg(), c.text(), c.textMuted(), c.gold(), c.card(), c.border()};
  }
};

// A gold-tinted disc with an icon in gold.
class GateDisc : public QWidget {
 public:
  // The fixed size leaves no room for a shadow, so the glow is a graphics effect, given half the
  // diameter as its corner radius to match the round disc.
  GateDisc(int diameter, const QString& icon, double iconSize, double fillPct, bool outlined, bool glow)
      : diameter_(diameter), icon_(icon), iconSize_(iconSize), fillPct_(fillPct), outlined_(outlined) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    // The glow spills around the disc, outside the widget.
    if (glow)
      setGraphicsEffect(new LuxShadowEffect({BoxShadow{withAlphaPct(argb(kGold), 25), {0, 6}, 24, -4}},
                                            diameter / 2.0, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, 0, diameter_, diameter_);
    p.setPen(QPen(withAlphaPct(argb(kGold), 35), 1.2));
    p.setBrush(withAlphaPct(argb(kGold), fillPct_));
    // Inset by half the 1.2 pen so the rim is not cut at the widget's edge: at a diameter of 92
    // the ellipse runs from 0.6 to 91.4, and its stroke from 0 to 92.
    p.drawEllipse(disc.adjusted(0.6, 0.6, -0.6, -0.6));
    drawIcon(p, disc, icon_, argb(kGold), iconSize_, outlined_);
  }

 private:
  int diameter_;
  QString icon_;
  double iconSize_, fillPct_;
  bool outlined_;
};

// The book pill: “title” — author on one line, cut with an ellipsis.
class GatePill : public QWidget {
 public:
  GatePill(const QString& text, const QColor& goldText) : text_(text), colour_(goldText) {
    setObjectName(QStringLiteral("gatePill"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Maximum lets the pill shrink below its hint but not grow past it, so a short title gets a
    // short pill and a long one is cut, down to the minimum width of 60.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setMinimumWidth(60);
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override {
    const QFontMetricsF m(font());
    // The 28 is the 14 px that paintEvent leaves at each side. Rounding up keeps a fraction from
    // forcing an ellipsis: an advance of 150.3 gives 179, which leaves 151 for the text.
    return QSize(int(std::ceil(m.horizontalAdvance(text_) + 28)), int(std::ceil(m.height() + 12)));
  }
  // Cuts the text to the same inner width that paintEvent draws into; at the minimum width of 60
  // that is 32 px. The floor of 0 keeps the width from going negative.
  QString shownText() const {
    return QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, std::max(0, width() - 28));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(argb(kGold), 30), 1));
    p.setBrush(withAlphaPct(argb(kGold), 15));
    // A radius of half the height makes both ends full half circles at whatever height the font
    // gives.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(font());
    p.setPen(colour_);
    p.drawText(QRectF(rect()).adjusted(14, 0, -14, 0), Qt::AlignCenter, shownText());
  }

 private:
  QString text_;
  QColor colour_;
};

// Outlined button: gold rim at 40 %, label in the gold text colour.
class GateOutlinedButton : public InkSurface {
 public:
  GateOutlinedButton(const QString& label, int height, double fontSize, const GateColours& c,
                     std::function<void()> onTap)
      : label_(label), fontSize_(fontSize), c_(c) {
    // sizeHint() reads this height back through height(), so it has to be set here and not left to
    // the layout.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
  }
  QSize sizeHint() const override {
    // Asks for 32 px beyond the label while paintEvent insets by 24; the spare 8 cover the
    // fraction that int() drops. An advance of 100.7 gives 132, leaving 108 for the label.
    return QSize(int(QFontMetricsF(luxTextFont(fontSize_, 700)).horizontalAdvance(label_) + 32), height());
  }

 protected:
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 14); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlphaPct(argb(kGold), 40), 1.2));
    p.setBrush(c_.outlinedFill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 14, 14);
    // The ink goes over the fill, which would hide it otherwise, and under the label, which stays
    // readable during a press.
    paintInk(p, c_.goldText);
    const QFont f = luxTextFont(fontSize_, 700);
    p.setFont(f);
    p.setPen(c_.goldText);
    const QRectF box = QRectF(rect()).adjusted(12, 0, -12, 0);
    p.drawText(box, Qt::AlignCenter, QFontMetricsF(f).elidedText(label_, Qt::ElideRight, box.width()));
  }

 private:
  QString label_;
  double fontSize_;
  GateColours c_;
};

// A plain tappable text.
class GateTextButton : public InkSurface {
 public:
  GateTextButton(const QString& label, const QColor& colour, std::function<void()> onTap)
      : label_(label), colour_(colour) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Fixed both ways, so the hint is the button's size. The hint measures with the font that
    // paintEvent uses; change the two together or the label may no longer fit.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
  }
  QSize sizeHint() const override {
    return QSize(int(QFontMetricsF(luxTextFont(12.5, 500)).horizontalAdvance(label_) + 28), 38);
  }

 protected:
  QPainterPath inkShape() const override { return boxOutline(QRectF(rect()), 10); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintInk(p, colour_);
    p.setFont(luxTextFont(12.5, 500));
    p.setPen(colour_);
    p.drawText(rect(), Qt::AlignCenter, label_);
  }

 private:
  QString label_;
  QColor colour_;
};

// The login sheet: rounded top, gold edge; a drag downwards closes it.
class LoginSheet : public QWidget {
 public:
  // Builds the column from top to bottom with explicit gaps, as the layout's own spacing is 0. The
  // pill brings its own gap, so a sheet without a book title has no hole there.
  LoginSheet(const LoginGateTexts& t, QPointer<Navigator> nav)
      : nav_(std::move(nav)), c_(GateColours::of(ThemeNotifier::isDarkMode.value())) {
    setObjectName(QStringLiteral("loginSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(22, 10, 22, 16);
    lay->setSpacing(0);

    auto* handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssHexArgb(c_.handle)));
    lay->addWidget(handle, 0, Qt::AlignHCenter);
    lay->addSpacing(14);
    lay->addWidget(new GateDisc(92, QStringLiteral("menu_book"), 44, 10, true, true), 0, Qt::AlignHCenter);
    lay->addSpacing(8);

    // The title decides whether there is a pill: title A with author B reads “A” — B, title A
    // alone reads “A”, and an author without a title is not shown.
    if (!t.bookTitle.isEmpty()) {
      QString pill = QStringLiteral("“") + t.bookTitle + QStringLiteral("”");
      if (!t.author.isEmpty()) pill += QStringLiteral(" — ") + t.author;
      auto* p = new GatePill(pill, c_.goldText);
      // The pill measures, cuts and paints with its widget font, so this font also sets its size.
      p->setFont(luxTextFont(11.5, 700));
      lay->addWidget(p, 0, Qt::AlignHCenter);
      lay->addSpacing(12);
    }

    auto* title = luxLabel(QStringLiteral("গল্প আর রোমাঞ্চে ভরপুর এক জগতে প্রবেশ করুন..."), 19, 700, c_.title,
                           {.wrap = true, .align = Qt::AlignCenter});
    title->setObjectName(QStringLiteral("gateTitle"));
    lay->addWidget(title);
    lay->addSpacing(8);
    auto* reason = luxLabel(t.reason.value_or(QStringLiteral(
                                "আপনার পছন্দের বই যেকোনো সময়, যেকোনো জায়গা থেকে পড়তে এবং অগ্রগতি সংরক্ষণ "
                                "করতে লগইন করুন বা নতুন অ্যাকাউন্ট তৈরি করুন।")),
                            12.5, 400, c_.muted, {.wrap = true, .align = Qt::AlignCenter});
    reason->setObjectName(QStringLiteral("gateReason"));
    lay->addWidget(reason);
    lay->addSpacing(22);

    auto* login = new VlGoldButton(
        QStringLiteral("আপনার অ্যাকাউন্টে লগইন করুন"), [this]() { closeThenOpen(false); }, 52);
    login->setObjectName(QStringLiteral("gateLogin"));
    lay->addWidget(login);
    lay->addSpacing(12);
    auto* signUp = new GateOutlinedButton(QStringLiteral("নতুন অ্যাকাউন্ট তৈরি করুন"), 50, 14.5, c_,
                                          [this]() { closeThenOpen(true); });
    signUp->setObjectName(QStringLiteral("gateSignUp"));
    lay->addWidget(signUp);
    lay->addSpacing(6);
    auto* later = new GateTextButton(QStringLiteral("এখন নয়, ব্রাউজিং চালিয়ে যান"), c_.muted,
                                     [this]() { OverlayHost::close(this); });
    later->setObjectName(QStringLiteral("gateLater"));
    lay->addWidget(later, 0, Qt::AlignHCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
    const double k = 28;
    const QPainterPath path = sheetTopPath(r, k);
    p.fillPath(path, c_.bg);
    p.setPen(QPen(withAlphaPct(argb(kGold), 35), 1));
    p.drawPath(path);
  }
  // Starts a drag with the left button and notes the pointer's height and the sheet's resting
  // place. Positions are global because the sheet moves under the pointer: local ones would shift
  // with each move.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragFrom_ = e->globalPosition().y();
    baseY_ = y();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    // The floor of 0 stops the sheet from rising above its resting place: 30 px up leaves it at
    // baseY_, 30 px down puts it at baseY_ + 30.
    move(x(), baseY_ + int(std::max(0.0, e->globalPosition().y() - dragFrom_)));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    dragging_ = false;
    const double dy = e->globalPosition().y() - dragFrom_;
    // Closes past a quarter of the height, but at 120 px at the latest: a sheet 400 high needs
    // more than 100 px, one 600 high more than 120 instead of 150. A shorter drag springs back to
    // baseY_.
    if (dy > std::min(120.0, height() * 0.25)) {
      OverlayHost::close(this);
      return;
    }
    move(x(), baseY_);
  }

 private:
  // The sheet closes first (the caller's require() answers), then the sign-in page opens on the
  // navigator of the page that asked.
  void closeThenOpen(bool signUp) {
    // Copied to a local before the close, so the lines after it read no member of a sheet that may
    // be gone. If the asking page's navigator is null or has been destroyed, the root one takes
    // over; with neither, the sheet just closes.
    QPointer<Navigator> nav = nav_ ? nav_ : QPointer<Navigator>(Navigator::root());
    OverlayHost::close(this);
    if (nav) PageRoutes::open(nav, signUp ? PageRoute::signUp : PageRoute::signIn);
  }

  QPointer<Navigator> nav_;
  GateColours c_;
  bool dragging_ = false;
  double dragFrom_ = 0;
  // The sheet's y at the press; it has a meaning only while dragging_ is set.
  int baseY_ = 0;
};
}  // namespace

// The texts come by value, so the coroutine's frame owns them and a caller may pass temporaries.
// The session is asked anew after the wait because the sheet itself returns no answer.
QCoro::Task<bool> LoginGate::require(const QWidget* context, LoginGateTexts texts) {
  if (isSignedIn()) co_return true;
  co_await show(context, std::move(texts));
  co_return isSignedIn();
}

QCoro::Task<> LoginGate::show(const QWidget* context, LoginGateTexts texts) {
  // Looked up from the asking page before the sheet exists, so the sign-in page lands on that
  // page's navigator. The QPointer turns null should the navigator be destroyed while the sheet is
  // open.
  QPointer<Navigator> nav(Navigator::of(context));
  co_await showSheet(context, new LoginSheet(texts, nav));
}

// ---------------------------------------------------------------------------------------------

GuestLockView::GuestLockView(const QString& icon, const QString& title, const QString& message,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("guestLock"));
  setAttribute(Qt::WA_TranslucentBackground);
  const GateColours c = GateColours::of(ThemeNotifier::isDarkMode.value());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The body fills the viewport, so the stretches above and below the column can centre it; when
  // the content is taller than the viewport, it scrolls instead.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);

  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* centre = new QHBoxLayout(body);
  centre->setContentsMargins(28, 24, 28, 24);
  auto* colBox = new QWidget;
  // Keeps the lines and buttons from growing too wide on a large window; the spacers beside the
  // column take up the rest.
  colBox->setMaximumWidth(420);
  auto* col = new QVBoxLayout(colBox);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addStretch(1);
  col->addWidget(new GateDisc(88, icon, 40, 12, false, false), 0, Qt::AlignHCenter);
  col->addSpacing(18);
  auto* t = luxLabel(title, 18, 700, c.title, {.wrap = true, .align = Qt::AlignCenter});
  t->setObjectName(QStringLiteral("lockTitle"));
  col->addWidget(t);
  col->addSpacing(8);
  auto* m = luxLabel(message, 13, 400, c.muted, {.wrap = true, .align = Qt::AlignCenter});
  m->setObjectName(QStringLiteral("lockMessage"));
  col->addWidget(m);
  col->addSpacing(24);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  QPointer<GuestLockView> self(this);
  // Both buttons hold a copy of this. The view itself is passed as the place to open from, and the
  // guard turns a tap into nothing once the view is destroyed.
  auto open = [self](bool signUp) {
    if (!self) return;
    PageRoutes::open(self, signUp ? PageRoute::signUp : PageRoute::signIn);
  };
  auto* login = new VlGoldButton(
      QStringLiteral("লগইন করুন"), [open]() { open(false); }, 46);
  login->setObjectName(QStringLiteral("lockLogin"));
  auto* signUp = new GateOutlinedButton(QStringLiteral("সাইনআপ"), 46, 14.5, c, [open]() { open(true); });
  signUp->setObjectName(QStringLiteral("lockSignUp"));
  // Equal stretch gives both buttons the same width whatever their labels.
  row->addWidget(login, 1);
  row->addWidget(signUp, 1);
  col->addLayout(row);
  col->addStretch(1);
  centre->addStretch(0);
  centre->addWidget(colBox, 1);
  centre->addStretch(0);
  scroll->setWidget(body);
  body->setAutoFillBackground(false);  // setWidget turns it on; the page paints behind
}

GuestLockPage::GuestLockPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("guestLockPage"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // Needs the layout set above, since rebuild() puts the view into layout().
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { rebuild(); });
}

// Swaps in a view with the current mode's colours; the first call, from the constructor, has none
// to remove. The old view leaves the layout at once, but is deleted from the event loop, so any of
// its code still running can finish first.
void GuestLockPage::rebuild() {
  if (view_) {
    layout()->removeWidget(view_);
    view_->deleteLater();
  }
  view_ = new GuestLockView(
      QStringLiteral("menu_book"), QStringLiteral("আপনার লাইব্রেরি"),
      QStringLiteral("কেনা বই, ডাউনলোড, পরে পড়ব আর উইশলিস্ট — সব এখানে জমা থাকবে। দেখতে লগইন করুন।"));
  layout()->addWidget(view_);
  // The page paints the background behind the transparent view, so it has to be redrawn in the new
  // mode too.
  update();
}

void GuestLockPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The palette is read at each paint, so the background needs no stored colour.
  p.fillRect(rect(), AppColors::current().bg());
}
