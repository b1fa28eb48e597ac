// The home's line-of-the-day card, its side drawer, the privacy note and the web links.
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "build_settings.h"
#include "core/bn_text.h"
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
#include "widgets/community/quote_reactions_bar.h"
#include "services/session.h"
#include "services/app_links.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"

namespace {

// The card of the line: card fill, hairline, a faint wash of the accent colours and a large
// opening quotation mark in the accent gradient at the top right.
class QuoteCard : public QWidget {
 public:
  QuoteCard(const LuxColors& c, QWidget* parent = nullptr)
      : QWidget(parent), fill_(c.surface()), border_(c.border()), grad_(c.gradColors()) {
    setObjectName(QStringLiteral("quoteCard"));
    setBackgroundRole(QPalette::Window);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 22, 22);
    p.fillPath(path, fill_);
    if (!grad_.isEmpty()) {
      QLinearGradient wash(box.topLeft(), box.bottomRight());
      wash.setColorAt(0, withAlphaPct(grad_.first(), 10));
      wash.setColorAt(1, withAlphaPct(grad_.last(), 0));
      p.fillPath(path, wash);
      QLinearGradient mark(QPointF(width() - 70, 0), QPointF(width() - 14, 60));
      mark.setStops(evenStops(grad_));
      drawGradientText(p, QRectF(width() - 74, -6, 64, 80), Qt::AlignCenter, QStringLiteral("“"),
                       luxSerif(Qt::white, 64, {.weight = 800}).font(), QBrush(mark));
    }
    p.setPen(QPen(border_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }

 private:
  QColor fill_, border_;
  QList<QColor> grad_;
};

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
    i->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(i);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    auto* t = paletteLabel(title, luxTextFont(14, 600), c.text());
    t->setObjectName(QStringLiteral("entryTitle"));
    col->addWidget(t);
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
  QPainterPath inkShape() const override {
    QPainterPath p;
    p.addRect(QRectF(rect()));
    return p;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintInk(p, ink_);
  }

 private:
  QColor ink_;
};

// The byline: a tap on it opens the line's story.
class QuoteByline : public QWidget {
 public:
  explicit QuoteByline(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("quoteByline"));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

QString HomeScreen::badgeLetter(const QString& displayName) {
  return nameInitial(displayName, InitialBy::grapheme, QStringLiteral("✍"));
}

void HomeScreen::rebuildQuote() {
  if (quotePaused_) {
    // A paused line hides the whole section, header and space included.
    setEntry(2, nullptr);
    return;
  }
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("quoteSection"));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 30);
  l->setSpacing(10);
  QPointer<HomeScreen> self(this);
  auto* header = new LuxSectionHeader(colors_, QStringLiteral("আজকের এক লাইন"),
                                      {.actionText = QStringLiteral("+ জমা দিন"),
                                       .onTap =
                                           [self]() {
                                             if (self) self->_submitQuote();
                                           },
                                       .padding = QMargins(16, 0, 16, 0)});
  header->setObjectName(QStringLiteral("quoteHeader"));
  l->addWidget(header);
  if (quoteLoading_) {
    auto* skel = new LuxSkeleton(colors_, std::nullopt, 120, 22);
    auto* holder = new QWidget;
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(16, 0, 16, 0);
    hl->addWidget(skel);
    l->addWidget(holder);
    setEntry(2, w);
    return;
  }
  auto* card = new QuoteCard(colors_);
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(18, 18, 18, 16);
  cl->setSpacing(12);
  if (!quote_) {
    auto* a = paletteLabel(QStringLiteral("আজ এখনো কোনো লাইন নেই"), luxSerif(colors_.text(), 16).font(),
                           colors_.text());
    a->setObjectName(QStringLiteral("noQuote"));
    cl->addWidget(a);
    auto* b = paletteLabel(QStringLiteral("পছন্দের বইয়ের প্রিয় লাইনটা জমা দিন — কাল হয়তো সবাই আপনারটাই পড়বে"),
                           luxTextFont(12.5), colors_.textMuted());
    b->setWordWrap(true);
    b->setAlignment(Qt::AlignCenter);
    cl->addWidget(b);
  } else {
    const Json& q = *quote_;
    auto* text =
        paletteLabel(asText(json::at(q, "quote_text")), luxSerif(colors_.text(), 19).font(), colors_.text());
    text->setObjectName(QStringLiteral("quoteText"));
    text->setWordWrap(true);
    cl->addWidget(text);
    const Json storyId = json::at(q, "story_id");
    auto* byline = new QuoteByline([self, storyId]() {
      if (self) _openStory(self, storyId);
    });
    auto* bl = new QHBoxLayout(byline);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(10);
    const QString name = asText(json::at(q, "display_name"));
    auto* badge = paletteLabel(badgeLetter(name), luxTextFont(13, 800), Qt::white);
    badge->setObjectName(QStringLiteral("quoteBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(
        QStringLiteral("QLabel{color:white;border-radius:15px;background:qlineargradient(x1:0,y1:0,x2:1,"
                       "y2:1,stop:0 %1,stop:1 %2)}")
            .arg(colors_.teal().name(), colors_.accent().name()));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(badge, 0, Qt::AlignTop);
    const QString title = asText(json::at(q, "story_title"));
    QString line = name;
    if (!title.isEmpty()) line += QStringLiteral("  ·  ") + title;
    auto* who = paletteLabel(line, luxTextFont(12.5, 700), colors_.textSoft());
    who->setObjectName(QStringLiteral("quoteWho"));
    who->setWordWrap(true);
    who->setMaximumHeight(QFontMetrics(who->font()).lineSpacing() * 2 + 2);
    who->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(who, 1);
    cl->addWidget(byline);
    // Members react to a line with a whole-number id; the bar lives as long as that line shows.
    const std::optional<qint64> quoteId = parseWholeNumber(json::at(q, "quote_id"));
    if (isSignedIn() && quoteId) {
      if (!reactions_ || reactions_->quoteId() != *quoteId) {
        delete reactions_.data();
        reactions_ = new QuoteReactionsBar(colors_, *quoteId, json::at(q, "reactions"),
                                           asText(json::at(q, "my_reaction")));
      } else {
        reactions_->restyle(colors_);
      }
      cl->addWidget(reactions_);
      reactions_->show();
    }
  }
  auto* holder = new QWidget;
  auto* hl = new QVBoxLayout(holder);
  hl->setContentsMargins(16, 0, 16, 0);
  hl->addWidget(card);
  l->addWidget(holder);
  setEntry(2, w);
}

QCoro::Task<> HomeScreen::_submitQuote() {
  QPointer<HomeScreen> self(this);
  const bool ok =
      co_await LoginGate::require(this, {.reason = QStringLiteral("আজকের এক লাইন জমা দিতে লগইন করুন।")});
  if (!ok || !self) co_return;
  Navigator* nav = Navigator::of(self);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::submitQuote);
  if (self) co_await self->_loadDailyQuote();
}

// ---- drawer -------------------------------------------------------------------------------------

QWidget* HomeScreen::_buildDrawer() {
  auto* d = new QWidget;
  d->setObjectName(QStringLiteral("homeDrawer"));
  d->setAutoFillBackground(true);
  QPalette pal = d->palette();
  pal.setColor(QPalette::Window, colors_.bg());
  d->setPalette(pal);
  auto* l = new QVBoxLayout(d);
  l->setContentsMargins(0, 28, 0, 16);
  l->setSpacing(2);
  auto* brand = new QWidget;
  auto* bl = new QVBoxLayout(brand);
  bl->setContentsMargins(18, 0, 18, 16);
  bl->addWidget(paletteLabel(QStringLiteral("Vellumo"), luxSerif(colors_.text(), 26).font(), colors_.text()));
  const QString tagline = QString::fromUtf8(BuildSettings::brandTagline);
  if (!tagline.isEmpty()) bl->addWidget(paletteLabel(tagline, luxTextFont(12.5), colors_.textMuted()));
  l->addWidget(brand);
  QPointer<HomeScreen> self(this);
  l->addWidget(new DrawerEntry(colors_, QStringLiteral("info"), QStringLiteral("অ্যাপ ভার্সন"),
                               appVersion_.isEmpty() ? QStringLiteral("লোড হচ্ছে...") : appVersion_, {}));
  l->addWidget(
      new DrawerEntry(colors_, QStringLiteral("privacy_tip"), QStringLiteral("গোপনীয়তা নীতি"), {}, [self]() {
        if (self) self->_showInfoDialog();
      }));
  l->addWidget(
      new DrawerEntry(colors_, QStringLiteral("info"), QStringLiteral("আমাদের সম্পর্কে"), {}, [self]() {
        if (!self) return;
        self->closeDrawer();
        PageRoutes::open(self, PageRoute::about);
      }));
  l->addWidget(new DrawerEntry(colors_, QStringLiteral("star"), QStringLiteral("অ্যাপ রেটিং দিন"),
                               QStringLiteral("Play Store-এ ৫ স্টার দিয়ে পাশে থাকুন"), [self]() {
                                 if (self) self->_rateApp();
                               }));
  auto* divider = new QWidget;
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, colors_.border());
  divider->setPalette(dp);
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
    const QString url = QString::fromUtf8(link.url);
    l->addWidget(new DrawerEntry(colors_, QString::fromLatin1(link.icon), link.title, {}, [self, url]() {
      if (self) self->_openWebLink(url);
    }));
  }
  l->addStretch(1);
  return d;
}

void HomeScreen::openDrawer() {
  if (drawer_) return;
  drawer_ = _buildDrawer();
  QPointer<HomeScreen> self(this);
  [](QWidget* content, QPointer<HomeScreen> self) -> QCoro::Task<> { co_await showDrawer(self, content); }(
                                                      drawer_, self);
}

void HomeScreen::closeDrawer() {
  if (drawer_) OverlayHost::close(drawer_);
  drawer_ = nullptr;
}

QCoro::Task<> HomeScreen::_showInfoDialog() {
  closeDrawer();
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("privacyNote"));
  card->setAutoFillBackground(true);
  QPalette pal = card->palette();
  pal.setColor(QPalette::Window, colors_.surface());
  card->setPalette(pal);
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(22, 20, 22, 14);
  l->setSpacing(12);
  l->addWidget(
      paletteLabel(QStringLiteral("গোপনীয়তা নীতি"), luxSerif(colors_.text(), 18).font(), colors_.text()));
  auto* body = paletteLabel(QStringLiteral("আপনার ব্যক্তিগত তথ্য (নাম, ইমেইল) শুধু আপনার একাউন্ট পরিচালনার জন্য "
                                           "ব্যবহৃত হয়। আমরা আপনার তথ্য কোনো তৃতীয় পক্ষের কাছে বিক্রি করি না।"),
                            luxTextFont(13.5), colors_.textSoft());
  body->setWordWrap(true);
  l->addWidget(body);
  auto* close = new QPushButton(QStringLiteral("বন্ধ করুন"));
  close->setObjectName(QStringLiteral("closeNote"));
  close->setFlat(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setFont(luxTextFont(13.5, 700));
  close->setStyleSheet(
      QStringLiteral("QPushButton{color:%1;border:none;background:transparent;padding:6px 10px}")
          .arg(colors_.accentText().name()));
  QObject::connect(close, &QPushButton::clicked, card, [close]() { OverlayHost::close(close); });
  l->addWidget(close, 0, Qt::AlignRight);
  co_await showAppDialog(this, card);
}

QCoro::Task<> HomeScreen::_openWebLink(QString url) {
  closeDrawer();
  QPointer<HomeScreen> self(this);
  const QUrl address(url);
  const auto launcher = Platform::urlLauncher();
  if (launcher && launcher->canLaunch(address)) {
    launcher->launch(address);
    co_return;
  }
  if (self && PageGuard(self).open())
    pages::_toast(self, QStringLiteral("লিংকটি খোলা যায়নি।"), {.whileOpen = false, .ms = 4000});
}

QCoro::Task<> HomeScreen::_rateApp() {
  closeDrawer();
  QPointer<HomeScreen> self(this);
  const bool opened = co_await AppLinks::openPlayStore();
  if (!opened && self && PageGuard(self).open())
    pages::_toast(self, QStringLiteral("Play Store খোলা যায়নি।"), {.whileOpen = false, .ms = 4000});
}
