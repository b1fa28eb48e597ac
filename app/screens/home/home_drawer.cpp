/*
 * Builds the home page's side drawer and carries out what its rows offer. open() makes a fresh
 * widget tree from the page's present colours and version text and hands it to the overlay layer.
 * A tap runs the callback held by a DrawerEntry, which first checks that the HomeDrawer still
 * exists; the actions then take the drawer down before showing a dialog, a page or an outside
 * link. drawer_ is the shared state: while it is set open() does nothing, and close() clears it so
 * that the next open() builds anew.
 */
#include "home_drawer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "home_screen.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "services/session.h"
#include "services/app_links.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"

namespace {

// One tappable row of the drawer: icon, title and an optional subtitle.
class DrawerEntry : public LuxInk {
 public:
  DrawerEntry(const LuxColors& c, const QString& icon, const QString& title, const QString& subtitle,
              std::function<void()> onTap)
      : ink_(c.text()) {
    setObjectName(QStringLiteral("drawerEntry"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 10);
    row->setSpacing(14);
    auto* i = new Icon(icon, 22, c.accentText());
    // Lets a press on the icon fall through to the row, which owns the tap.
    i->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(i);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    auto* t = paletteLabel(title, luxTextFont(14, 600), c.text());
    t->setObjectName(QStringLiteral("entryTitle"));
    col->addWidget(t);
    // Without a subtitle no label is made, so the row shrinks to its title instead of keeping a
    // blank second line.
    if (!subtitle.isEmpty()) {
      auto* sub = paletteLabel(subtitle, luxTextFont(11.5), c.textMuted());
      sub->setObjectName(QStringLiteral("entrySubtitle"));
      sub->setWordWrap(true);
      col->addWidget(sub);
    }
    row->addLayout(col, 1);
    setTap(std::move(onTap));
  }

 protected:
  // Qt paints a parent before its children, so the ink lies under the icon and the labels.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintInk(p, ink_);
  }

 private:
  QColor ink_;
};

}  // namespace

// The page is the QObject parent and deletes this object with itself, so page_ holds for as long
// as this object lives.
HomeDrawer::HomeDrawer(HomeScreen* page) : QObject(page), page_(page) {}

// The returned tree has no parent; open() passes it on to showDrawer.
QWidget* HomeDrawer::_buildDrawer() {
  const LuxColors& colors = page_->colors();
  auto* d = new QWidget;
  d->setObjectName(QStringLiteral("homeDrawer"));
  fillGround(d, colors.bg());
  auto* l = new QVBoxLayout(d);
  l->setContentsMargins(0, 28, 0, 16);
  l->setSpacing(2);
  auto* brand = new QWidget;
  auto* bl = new QVBoxLayout(brand);
  bl->setContentsMargins(18, 0, 18, 16);
  bl->addWidget(paletteLabel(QStringLiteral("Vellumo"), luxSerif(colors.text(), 26).font(), colors.text()));
  const QString tagline = QString::fromUtf8(BuildSettings::brandTagline);
  if (!tagline.isEmpty()) bl->addWidget(paletteLabel(tagline, luxTextFont(12.5), colors.textMuted()));
  l->addWidget(brand);
  // The row callbacks belong to the widget tree, not to this object, so they hold a guarded
  // pointer and do nothing once the page has taken this object with it.
  QPointer<HomeDrawer> self(this);
  // An empty callback makes this row information only. Its text is read once, as the drawer is
  // built.
  l->addWidget(new DrawerEntry(
      colors, QStringLiteral("info"), QStringLiteral("অ্যাপ ভার্সন"),
      page_->appVersion().isEmpty() ? QStringLiteral("লোড হচ্ছে...") : page_->appVersion(), {}));
  l->addWidget(
      new DrawerEntry(colors, QStringLiteral("privacy_tip"), QStringLiteral("গোপনীয়তা নীতি"), {}, [self]() {
        if (self) self->_showInfoDialog();
      }));
  l->addWidget(new DrawerEntry(colors, QStringLiteral("info"), QStringLiteral("আমাদের সম্পর্কে"), {}, [self]() {
    if (!self) return;
    self->close();
    PageRoutes::open(self->page_, PageRoute::about);
  }));
  l->addWidget(new DrawerEntry(colors, QStringLiteral("star"), QStringLiteral("অ্যাপ রেটিং দিন"),
                               QStringLiteral("Play Store-এ ৫ স্টার দিয়ে পাশে থাকুন"), [self]() {
                                 if (self) self->_rateApp();
                               }));
  auto* divider = new QWidget;
  divider->setFixedHeight(1);
  fillGround(divider, colors.border());
  l->addSpacing(6);
  l->addWidget(divider);
  l->addSpacing(6);
  const struct {
    const char* icon;
    QString title;
    const char* url;
  } links[] = {{"menu_book", QStringLiteral("লেখক নির্দেশিকা"), BuildSettings::guidelinesUrl},
               {"privacy_tip", QStringLiteral("প্রাইভেসি পলিসি"), BuildSettings::privacyUrl},
               {"description", QStringLiteral("শর্তাবলী"), BuildSettings::termsUrl}};
  for (const auto& link : links) {
    // Copied into each callback, since the loop variable is gone by the time a row is tapped.
    const QString url = QString::fromUtf8(link.url);
    l->addWidget(new DrawerEntry(colors, QString::fromLatin1(link.icon), link.title, {}, [self, url]() {
      if (self) self->_openWebLink(url);
    }));
  }
  l->addStretch(1);
  return d;
}

void HomeDrawer::open() {
  if (drawer_) return;
  drawer_ = _buildDrawer();
  QPointer<HomeScreen> self(page_);
  // The lambda captures nothing and takes both values as parameters: parameters are copied into
  // the coroutine's frame, while captures would die with the temporary lambda at the first
  // suspension.
  [](QWidget* content, QPointer<HomeScreen> self) -> QCoro::Task<> { co_await showDrawer(self, content); }(
                                                      drawer_, self);
}

void HomeDrawer::close() {
  // The check makes a second call harmless.
  if (drawer_) OverlayHost::close(drawer_);
  drawer_ = nullptr;
}

QCoro::Task<> HomeDrawer::_showInfoDialog() {
  close();
  const LuxColors& colors = page_->colors();
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("privacyNote"));
  fillGround(card, colors.surface());
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(22, 20, 22, 14);
  l->setSpacing(12);
  l->addWidget(
      paletteLabel(QStringLiteral("গোপনীয়তা নীতি"), luxSerif(colors.text(), 18).font(), colors.text()));
  auto* body = paletteLabel(QStringLiteral("আপনার ব্যক্তিগত তথ্য (নাম, ইমেইল) শুধু আপনার একাউন্ট পরিচালনার জন্য "
                                           "ব্যবহৃত হয়। আমরা আপনার তথ্য কোনো তৃতীয় পক্ষের কাছে বিক্রি করি না।"),
                            luxTextFont(13.5), colors.textSoft());
  body->setWordWrap(true);
  l->addWidget(body);
  // From here on the name close means this button and hides the method, which is why close() is
  // called at the top.
  auto* close = new QPushButton(QStringLiteral("বন্ধ করুন"));
  close->setObjectName(QStringLiteral("closeNote"));
  close->setFlat(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setFont(luxTextFont(13.5, 700));
  close->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px 10px}")
          .arg(colors.accentText().name()));
  QObject::connect(close, &QPushButton::clicked, card, [close]() { OverlayHost::close(close); });
  l->addWidget(close, 0, Qt::AlignRight);
  // No member is read after this wait, so no guarded page pointer is needed here, unlike in
  // _rateApp().
  co_await showAppDialog(page_, card);
}

// The address is taken by value because the caller's copy sits in a row's callback, which may go
// away with the drawer on the first line.
QCoro::Task<> HomeDrawer::_openWebLink(QString url) {
  close();
  QPointer<HomeScreen> self(page_);
  const QUrl address(url);
  const auto launcher = Platform::urlLauncher();
  // Both a platform without a launcher and an address it can't handle fall through to the toast.
  if (launcher && launcher->canLaunch(address)) {
    launcher->launch(address);
    co_return;
  }
  if (self && PageGuard(self).open())
    pages::_toast(self, QStringLiteral("লিংকটি খোলা যায়নি।"), {.whileOpen = false, .ms = 4000});
}

QCoro::Task<> HomeDrawer::_rateApp() {
  close();
  // The page may be destroyed during the wait below, and this object with it, so the code after it
  // uses this local pointer and never page_. If the store fails to open after the page has gone,
  // no toast is shown.
  QPointer<HomeScreen> self(page_);
  const bool opened = co_await AppLinks::openPlayStore();
  if (!opened && self && PageGuard(self).open())
    pages::_toast(self, QStringLiteral("Play Store খোলা যায়নি।"), {.whileOpen = false, .ms = 4000});
}
