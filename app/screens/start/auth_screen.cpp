/*
 * Lays out and runs the sign-in page: a scrolling column over a painted backdrop, with a Google
 * button and a folded email form. The constructor builds all widgets, then applyTheme() colours
 * them, again at each change of dark mode. Both sign-in paths are coroutines of one shape: mark
 * busy, await the reply, check that the page is still open, then show a toast and either go home
 * or stay. The busy flags keep each path from running twice at once. Unfolding the form makes the
 * content grow, which eventFilter() answers by scrolling the form into view.
 */
#include "auth_screen.h"
#include "core/ui/css_colour.h"
#include "core/ui/layouts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "auth_widgets.h"
#include "build_settings.h"
#include "core/clock.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/page_guard.h"
#include "platform/platform.h"
#include "services/api_service.h"
#include "services/google_auth_service.h"
#include "services/session.h"
#include "shell_hooks.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"

namespace {
constexpr int kMaxAuthColumn = 460;
constexpr int kSidePad = 22;
// Room beside the column's content for the Google bar's glow: a widget's effect is cut at its
// parent's sides, so the column reaches this far past the content on each side.
constexpr int kGlowRoom = 22;

QLabel* authCentredLabel(const QString& text) {
  QLabel* l = plainLabel(text);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

// The backdrop comes first because the logo and the Google button are handed a pointer to it.
// applyTheme() comes after all the building, since it uses the labels, fields and icons without
// null checks.
AuthScreen::AuthScreen(bool isSignUp, QWidget* parent) : Page(parent), isSignUp(isSignUp) {
  setObjectName(QStringLiteral("authScreen"));
  backdrop_ = new auth::Backdrop(this);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);

  // A centred column of at most kMaxAuthColumn: the side stretches take what the column cannot.
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("authContent"));
  content_->setAttribute(Qt::WA_TranslucentBackground);
  auto* centre = new QHBoxLayout(content_);
  // The side margin works out as 22 - 22 = 0: the glow room takes up the whole side pad, and each
  // part of the column adds 22 back as its own margin.
  centre->setContentsMargins(kSidePad - kGlowRoom, 12, kSidePad - kGlowRoom, 18);
  centre->setSpacing(0);
  auto* column = new QWidget;
  column->setAttribute(Qt::WA_TranslucentBackground);
  column->setMaximumWidth(kMaxAuthColumn + 2 * kGlowRoom);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  centre->addStretch(1);
  // The large stretch gives the column nearly all the width until its maximum of 460 + 2 * 22 =
  // 504. With 1000 px to share it stops at 504 and the two side stretches take 248 each.
  centre->addWidget(column, 1000);
  centre->addStretch(1);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Header: back button and the centred account label.
  auto* head = new QHBoxLayout;
  head->setContentsMargins(kGlowRoom, 0, kGlowRoom, 0);
  back_ = new auth::BackButton;
  back_->setObjectName(QStringLiteral("authBack"));
  back_->setOnTap([this]() { _back(); });
  header_ = authCentredLabel(QStringLiteral("ভেলুমান অ্যাকাউন্ট"));
  header_->setWordWrap(false);
  QFont hf = luxTextFont(11.5, 700);
  hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
  header_->setFont(hf);
  head->addWidget(back_);
  head->addWidget(header_, 1);
  // An empty space as wide as the back button balances it, so the label is centred on the column
  // and not on what the button leaves. The width is read once, here, so the button needs its final
  // size when constructed.
  head->addSpacing(back_->width());
  col->addLayout(head);
  // This stretch and the one after the middle part share spare height equally, which centres the
  // middle part and keeps the legal line at the bottom.
  col->addStretch(1);
  col->addSpacing(8);
  col->addWidget(buildMiddle());
  col->addSpacing(20);
  col->addStretch(1);

  legal_ = new QLabel;
  legal_->setObjectName(QStringLiteral("authLegal"));
  legal_->setTextFormat(Qt::RichText);
  legal_->setWordWrap(true);
  legal_->setAlignment(Qt::AlignCenter);
  // QLabel emits linkActivated only while it doesn't open links itself; turning this on would
  // bypass _open().
  legal_->setOpenExternalLinks(false);
  legal_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  legal_->setFont(luxTextFont(11.5, 400));
  connect(legal_, &QLabel::linkActivated, this, [](const QString& url) { _open(url); });
  legal_->setContentsMargins(kGlowRoom, 0, kGlowRoom, 0);
  col->addWidget(legal_);

  // Installed before the scroll area's own filter, so that one (which updates the scroll range on
  // a resize) runs first: filters run newest first.
  content_->installEventFilter(this);
  scroll_->setWidget(content_);
  content_->setAutoFillBackground(false);  // setWidget turns it on; the backdrop shows through
  applyTheme();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { applyTheme(); });
}

AuthScreen::~AuthScreen() = default;

// Builds the part between header and legal line, and fills title_, subtitle_, google_, shield_ and
// shieldText_; buildEmailSection() fills the form's members. The side margins keep the content
// clear of the glow room.
QWidget* AuthScreen::buildMiddle() {
  QBoxLayout* lay = nullptr;
  auto* box = layoutBox(&lay, true, 0, QMargins(kGlowRoom, 0, kGlowRoom, 0));

  lay->addWidget(new auth::Logo(backdrop_), 0, Qt::AlignHCenter);  // its glow room is the gap

  // The family has to be registered before a font names it, or the title falls back to
  // fonts::kText.
  registerLuxSerif();
  title_ = authCentredLabel(isSignUp ? QStringLiteral("ভেলুমানে আপনার যাত্রা শুরু হোক")
                                     : QStringLiteral("ভেলুমানে আবার স্বাগতম"));
  title_->setObjectName(QStringLiteral("authTitle"));
  QFont tf;
  tf.setFamilies({kLuxSerifFamily, fonts::kText});
  tf.setPixelSize(25);
  tf.setWeight(QFont::ExtraBold);
  title_->setFont(tf);
  lay->addWidget(title_);
  lay->addSpacing(10);

  subtitle_ = authCentredLabel(QStringLiteral(
      "আপনার গুগল অ্যাকাউন্ট দিয়ে নিরাপদে প্রবেশ করুন। অ্যাকাউন্ট আগে থেকে না থাকলে প্রথমবার প্রবেশেই নতুন "
      "অ্যাকাউন্ট তৈরি হয়ে যাবে।"));
  subtitle_->setFont(luxTextFont(14, 400));
  lay->addWidget(subtitle_);
  lay->addSpacing(26);

  google_ = new auth::GoogleButton(backdrop_);
  google_->setObjectName(QStringLiteral("authGoogle"));
  google_->setOnTap([this]() {
    if (!_googleBusy) _google();
  });
  lay->addWidget(google_);
  lay->addSpacing(14);

  auto* shieldRow = new QHBoxLayout;
  shieldRow->setSpacing(6);
  shield_ = new Icon(QStringLiteral("verified_user"), 16);
  shieldText_ = authCentredLabel(QStringLiteral("গুগলের সুরক্ষায় প্রবেশ — আপনার গুগল পাসওয়ার্ড আমরা কখনো দেখি না"));
  shieldText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  shieldText_->setFont(luxTextFont(11.5, 400));
  shieldRow->addStretch();
  shieldRow->addWidget(shield_, 0, Qt::AlignVCenter);
  shieldRow->addWidget(shieldText_, 0);
  shieldRow->addStretch();
  lay->addLayout(shieldRow);
  lay->addSpacing(22);

  lay->addWidget(buildEmailSection());
  return box;
}

// Builds the divider, the toggle and the form card. The card goes into fold_, which _toggleEmail()
// opens and closes, so the fields exist, and can be themed, even while the form is hidden.
QWidget* AuthScreen::buildEmailSection() {
  QBoxLayout* lay = nullptr;
  auto* box = layoutBox(&lay, true, 0);
  lay->addWidget(new auth::OrDivider);
  lay->addSpacing(6);

  toggle_ =
      new auth::TextButton(QStringLiteral("mail_outline"), QStringLiteral("ইমেইল ও পাসওয়ার্ড দিয়ে প্রবেশ"));
  toggle_->setObjectName(QStringLiteral("authEmailToggle"));
  toggle_->setOnTap([this]() { _toggleEmail(); });
  lay->addWidget(toggle_, 0, Qt::AlignHCenter);
  lay->addSpacing(8);

  // The form: one rounded card.
  card_ = new QWidget;
  card_->setObjectName(QStringLiteral("authCard"));
  card_->setAttribute(Qt::WA_StyledBackground);
  auto* form = new QVBoxLayout(card_);
  form->setContentsMargins(16, 16, 16, 14);
  form->setSpacing(12);

  _email = new QLineEdit;
  _email->setObjectName(QStringLiteral("authEmail"));
  _email->setPlaceholderText(QStringLiteral("ইমেইল"));
  _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  _email->setFont(luxTextFont(15, 400));
  emailIcon_ = _email->addAction(QIcon(), QLineEdit::LeadingPosition);
  // "next": Enter moves on to the password.
  connect(_email, &QLineEdit::returnPressed, this, [this]() { _password->setFocus(Qt::TabFocusReason); });

  _password = new QLineEdit;
  _password->setObjectName(QStringLiteral("authPassword"));
  _password->setPlaceholderText(QStringLiteral("পাসওয়ার্ড"));
  _password->setEchoMode(QLineEdit::Password);
  _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  _password->setFont(luxTextFont(15, 400));
  lockIcon_ = _password->addAction(QIcon(), QLineEdit::LeadingPosition);
  eye_ = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
  eye_->setObjectName(QStringLiteral("authEye"));
  connect(eye_, &QAction::triggered, this, [this]() { _toggleObscure(); });
  // "done": Enter signs in, unless a sign-in is running.
  connect(_password, &QLineEdit::returnPressed, this, [this]() {
    if (!_emailBusy) _emailLogin();
  });

  signIn_ = new auth::SignInButton;
  signIn_->setObjectName(QStringLiteral("authSignIn"));
  signIn_->setOnTap([this]() {
    if (!_emailBusy) _emailLogin();
  });

  note_ = authCentredLabel(
      QStringLiteral("শুধু আগে থেকে থাকা অ্যাকাউন্টের জন্য। নতুন অ্যাকাউন্ট খুলতে ওপরের গুগল বোতাম ব্যবহার করুন।"));
  note_->setFont(luxTextFont(11.5, 400));

  form->addWidget(_email);
  form->addWidget(_password);
  form->addSpacing(2);
  form->addWidget(signIn_);
  form->addWidget(note_);

  fold_ = new auth::Fold(card_);
  fold_->setObjectName(QStringLiteral("authFold"));
  lay->addWidget(fold_);
  return box;
}

// Sets every colour that depends on the theme. Icons and the legal text are made anew, not just
// restyled, because their colours are fixed into the pixmaps and the HTML.
void AuthScreen::applyTheme() {
  const bool dark = ThemeNotifier::isDarkMode.value();
  const auth::Palette pal = auth::Palette::of(dark);
  const QString textCss = QStringLiteral("color: %1; background: transparent;");
  header_->setStyleSheet(textCss.arg(cssHexArgb(pal.accent)));
  title_->setStyleSheet(textCss.arg(cssHexArgb(pal.text)));
  subtitle_->setStyleSheet(textCss.arg(cssHexArgb(pal.muted)));
  shieldText_->setStyleSheet(textCss.arg(cssHexArgb(pal.muted)));
  note_->setStyleSheet(textCss.arg(cssHexArgb(pal.muted)));
  shield_->setColor(argb(dark ? 0xFF7FE0B0 : 0xFF1F9D6A));
  toggle_->setColour(pal.accent);

  // The #authCard selector confines border and background to the card; without it the fields and
  // the note inside would inherit them.
  card_->setStyleSheet(
      QStringLiteral("#authCard { background: %1; border: 1px solid %2; border-radius: 20px; }")
          .arg(cssHexArgb(pal.emailCard), cssHexArgb(withAlphaPct(argb(auth::kPlum), dark ? 35 : 14))));
  const QString edit =
      QStringLiteral(
          "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
          " padding: 11px 10px; selection-background-color: %4; lineedit-password-character: 8226; }"
          "QLineEdit:focus { border: 1.5px solid %4; }")
          .arg(cssHexArgb(pal.inputFill), cssHexArgb(pal.text),
               cssHexArgb(withAlphaPct(argb(auth::kPlum), dark ? 40 : 22)), cssHexArgb(argb(auth::kCoral)));
  _email->setStyleSheet(edit);
  _password->setStyleSheet(edit);
  QPalette ep = _email->palette();
  ep.setColor(QPalette::PlaceholderText, withAlphaPct(pal.muted, 85));
  _email->setPalette(ep);
  _password->setPalette(ep);
  emailIcon_->setIcon(auth::fontIcon(QStringLiteral("alternate_email"), pal.accent));
  lockIcon_->setIcon(auth::fontIcon(QStringLiteral("lock_outline"), pal.accent));
  // Follows _obscure, so a change of theme keeps the eye in step with the field's current state.
  eye_->setIcon(
      auth::fontIcon(_obscure ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), pal.accent));

  scroll_->verticalScrollBar()->setStyleSheet(luxScrollBarCss(withAlphaPct(pal.muted, dark ? 40 : 45)));
  legal_->setStyleSheet(textCss.arg(cssHexArgb(pal.muted)));
  legal_->setText(
      QStringLiteral("প্রবেশ করার মাধ্যমে আপনি ভেলুমান-এর ") +
      _link(dark, QStringLiteral("ব্যবহারের শর্তাবলী"), QString::fromUtf8(BuildSettings::termsUrl)) +
      QStringLiteral(" ও ") +
      _link(dark, QStringLiteral("গোপনীয়তা নীতি"), QString::fromUtf8(BuildSettings::privacyUrl)) +
      QStringLiteral("-তে সম্মতি দিচ্ছেন।"));
  update();
}

// Both url and label are escaped because they go into rich text: an & in the address becomes &amp;
// in the href, and QLabel turns it back before reporting the link. The colour is written without
// alpha.
QString AuthScreen::_link(bool dark, const QString& label, const QString& url) {
  const QColor accent = auth::Palette::of(dark).accent;
  return QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: underline;\">%3</a>")
      .arg(url.toHtmlEscaped(), accent.name(QColor::HexRgb), label.toHtmlEscaped());
}

// Ignores a malformed address and one without a scheme: "terms" alone parses as a valid relative
// URL but stops at the second test. With no launcher on the platform nothing happens.
void AuthScreen::_open(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.scheme().isEmpty()) return;
  if (auto launcher = Platform::urlLauncher()) launcher->launch(u);  // a failed launch is ignored
}

void AuthScreen::resizeEvent(QResizeEvent* e) {
  // Backdrop and scroll area overlap at full size and belong to no layout, so their geometry is
  // set by hand here.
  backdrop_->setGeometry(rect());
  scroll_->setGeometry(rect());
  backdrop_->lower();
  // The shield line keeps its natural width when it fits and wraps beside the icon when not.
  const int column = std::min(kMaxAuthColumn, e->size().width() - 2 * kSidePad);
  const int natural =
      int(std::ceil(QFontMetricsF(shieldText_->font()).horizontalAdvance(shieldText_->text()))) + 2;
  // 16 is the icon and 6 the row spacing, so a 356 column leaves 334 for the text; a longer line
  // wraps there. The floor of 80 keeps the width positive on a very narrow page. The 2 added to
  // the natural width is slack against rounding, which could otherwise wrap a line that fits.
  shieldText_->setFixedWidth(std::max(80, std::min(natural, column - 16 - 6)));
  Page::resizeEvent(e);
}

void AuthScreen::paintBeyondSides(QPainter& p, const QRectF& page) const { backdrop_->paintScene(p, page); }

bool AuthScreen::isOpen() const { return PageGuard::standsInNavigator(this); }

// followForm_ is set before the fold starts, so that the first resize it causes is already
// followed. Closing clears it, and the view isn't pulled towards a card that is folding away.
void AuthScreen::_toggleEmail() {
  _showEmail = !_showEmail;
  toggle_->setIcon(_showEmail ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("mail_outline"));
  followForm_ = _showEmail;
  fold_->setOpen(_showEmail);
}

bool AuthScreen::eventFilter(QObject* o, QEvent* e) {
  // While the form unfolds the column grows: keep the form, and so its sign-in button, in view.
  if (o == content_ && e->type() == QEvent::Resize && followForm_) {
    scroll_->ensureWidgetVisible(card_, 0, 16);
    // The first resize with the fold at rest ends the following; after that, resizing the window
    // leaves the reader's scroll position alone.
    if (!fold_->isMoving()) followForm_ = false;
  }
  // The event is only observed here and still goes on to the base class.
  return Page::eventFilter(o, e);
}

void AuthScreen::_toggleObscure() {
  _obscure = !_obscure;
  _password->setEchoMode(_obscure ? QLineEdit::Password : QLineEdit::Normal);
  eye_->setIcon(auth::fontIcon(_obscure ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                               auth::Palette::of(ThemeNotifier::isDarkMode.value()).accent));
}

// Falls back to an empty Page when the hook is unset or returns null, so replaceAll() always
// receives a page.
QWidget* AuthScreen::makeHome() {
  if (ShellHooks::makeMainNavigation) {
    if (QWidget* w = ShellHooks::makeMainNavigation()) return w;
  }
  return new Page;
}

// Replaces the whole stack, this page included, so the sign-in paths call it last and return
// straight after.
void AuthScreen::_goHome() {
  if (Navigator* nav = Navigator::of(this)) nav->replaceAll(makeHome());
}

// Pops only when this page is on top and another lies beneath. Otherwise, as when the page is the
// first on the stack, it goes to the home page instead of leaving the navigator empty.
void AuthScreen::_back() {
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  if (nav->canPop() && nav->top() == this)
    nav->pop();
  else
    nav->replaceAll(makeHome());
}

// Does nothing without a messenger or for a session that will be kept. The 4000 ms delay equals
// the time given to the welcome toast. The callback holds the messenger alone and no `this`,
// because _goHome() has replaced the page by then.
void AuthScreen::_tellIfForThisRunOnly(Messenger* m) {
  if (!m || !sessionForThisRunOnly) return;
  // After the welcome has had its time; the messenger may outlive this page, the page not.
  Clock::callLater(4000, m, [m]() { m->show(kForThisRunOnlyText, kForThisRunOnlyMs); });
}

QCoro::Task<> AuthScreen::_emailLogin() {
  if (_emailBusy) co_return;
  // Copied into the coroutine before the await, so later edits to the fields don't affect the
  // request. Only the email is trimmed: spaces at the ends of a password may belong to it.
  const QString email = _email->text().trimmed();
  const QString password = _password->text();
  if (email.isEmpty() || password.isEmpty()) {
    pages::_toast(this, QStringLiteral("ইমেইল ও পাসওয়ার্ড দিন"), {.whileOpen = false, .ms = 4000});
    co_return;
  }
  // Takes the focus away only if it lies inside this page, so another window part keeps its own.
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  _emailBusy = true;
  signIn_->setBusy(true);
  // Must be made before the await: the page may be closed while the request runs, and no member
  // may be touched after resuming until open() has said yes.
  const PageGuard guard(this);
  const ApiReply reply = co_await ApiService::login(email, password);
  if (!guard.open()) co_return;  // closed meanwhile: drop the reply
  _emailBusy = false;
  signIn_->setBusy(false);
  if (reply.success()) {
    // A desktop has no autofill context to finish; the browser-style save prompt does not exist.
    pages::_toast(this, QStringLiteral("সফলভাবে প্রবেশ করেছেন ✨"), {.whileOpen = false, .ms = 4000});
    // Looks up the messenger through this page, so it has to come before _goHome().
    _tellIfForThisRunOnly(Messenger::of(this));
    _goHome();
    co_return;
  }
  // A failure leaves the page and both fields as they were, ready for another try; the service's
  // message is shown if there is one.
  const QString msg = reply.message();
  pages::_toast(this, msg.isEmpty() ? QStringLiteral("প্রবেশ করা যায়নি।") : msg,
                {.whileOpen = false, .ms = 6000});
}

// Same course as _emailLogin(), with its own busy flag. The checks at the tap and here overlap, so
// a direct call during a running sign-in also returns at once.
QCoro::Task<> AuthScreen::_google() {
  if (_googleBusy) co_return;
  _googleBusy = true;
  google_->setBusy(true);
  const PageGuard guard(this);
  const ApiReply reply = co_await GoogleAuthService::signIn();
  if (!guard.open()) co_return;
  _googleBusy = false;
  google_->setBusy(false);
  const QString msg = reply.message();
  if (reply.success()) {
    // A reference into `reply`, which lives in the coroutine until it ends, so it stays valid
    // here.
    const Json& isNew = reply["is_new"];
    const bool fresh = isTrue(isNew);
    // The service's own message is used only for a new account, with a plain welcome if it is
    // empty; a returning user gets the fixed text.
    pages::_toast(
        this,
        fresh ? (msg.isEmpty() ? QStringLiteral("স্বাগতম!") : msg) : QStringLiteral("সফলভাবে প্রবেশ করেছেন ✨"),
        {.whileOpen = false, .ms = 4000});
    _tellIfForThisRunOnly(Messenger::of(this));
    _goHome();
    co_return;
  }
  const Json& cancelled = reply["cancelled"];
  // Cancelling was the user's own choice, so it ends without an error toast. The busy state is
  // already cleared, and the button can be used again.
  if (isTrue(cancelled)) co_return;
  pages::_toast(this, msg.isEmpty() ? QStringLiteral("গুগল দিয়ে প্রবেশ করা যায়নি।") : msg,
                {.whileOpen = false, .ms = 6000});
}
