/*
 * Fetches a fresh gallery link when the page is first shown and at each tap of its button, then
 * hands it to the system browser. busy_ and message_ hold the whole visible state: _open sets
 * them, and sync carries them to the status line and the button. A theme change makes all the
 * widgets anew through build, which ends in sync, so a running request or an earlier outcome is
 * shown again in the new colours.
 */
#include "screens/marketing/mail_gallery_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/page_guard.h"
#include "core/ui/painted_widget.h"
#include "platform/platform.h"
#include "services/mail_gallery_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"

namespace {

const QString kGalleryExplain = QStringLiteral(
    "ভেলুমান থেকে যত রকম ইমেইল যায় — পাঠক-যাত্রা, অটোমেশন, ক্যাম্পেইন, লেখকের রিমাইন্ডার ও নিরাপত্তা-কোড — সব "
    "সেখানে নমুনা-তথ্য দিয়ে দেখা যাবে। কিছুই পাঠানো হয় না। লিংকটি শুধু অ্যাডমিনের, ৩০ মিনিট পর নিজেই বন্ধ হয়ে যায়।");

// The 64 × 64 tile with the warm gradient and the opened mail.
class GalleryMailTile : public PaintedWidget {
 public:
  // The colours are copied here and do not follow the theme; build makes a new tile when it
  // changes.
  explicit GalleryMailTile(const LuxColors& c) : amber_(c.amber()), pink_(c.pink()) {
    setObjectName(QStringLiteral("galleryTile"));
    setFixedSize(64, 64);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 18, 18);
    QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
    g.setColorAt(0, amber_);
    g.setColorAt(1, pink_);
    p.fillPath(box, g);
    drawIcon(p, QRectF(rect()), QStringLiteral("mark_email_read"), Qt::white, 32);
  }

 private:
  QColor amber_, pink_;
};

}  // namespace

MailGalleryScreen::MailGalleryScreen() {
  setObjectName(QStringLiteral("MailGalleryScreen"));
  // build adds its root to this layout, so the layout has to exist before the first call.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
}

void MailGalleryScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Qt sends a show event each time the page becomes visible again. Only the first one starts a
  // request, so coming back to the page does not open the browser once more.
  if (started_) return;
  started_ = true;
  _open();
}

LuxGradientButton* MailGalleryScreen::button() const { return button_; }

QString MailGalleryScreen::statusText() const {
  // A running request hides any earlier outcome. With no message the line reads kOpened, so an
  // empty message_ stands for success.
  if (busy_) return kBusy;
  return message_.value_or(kOpened);
}

void MailGalleryScreen::build() {
  const LuxColors c = LuxColors::current();
  // Null on the first build. Later the old tree leaves the layout before the new one is added, or
  // both would share the page.
  if (root_) {
    layout()->removeWidget(root_);
    retireWidget(root_);
  }
  QBoxLayout* col = nullptr;
  auto* body = layoutBox(&col, true, 0, QMargins(16, 12, 16, 24));

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(luxBackButton(c, this));
  auto* title = colourLabel(kTitle, luxSerif(c.text(), 20, {.weight = 800}).font(), c.text());
  title->setObjectName(QStringLiteral("galleryTitle"));
  top->addWidget(title, 1);
  col->addLayout(top);
  col->addStretch(1);

  QBoxLayout* il = nullptr;
  auto* inner = layoutBox(&il, true, 14);
  il->addWidget(new GalleryMailTile(c), 0, Qt::AlignHCenter);
  // Made without text, as sync at the end of build gives it both its words and its colour.
  status_ = colourLabel(QString(), luxTextFont(15, 700), c.text(), true);
  status_->setObjectName(QStringLiteral("galleryStatus"));
  status_->setAlignment(Qt::AlignHCenter);
  il->addWidget(status_);
  auto* explain = colourLabel(kGalleryExplain, luxTextFont(13), c.textSoft(), true);
  explain->setObjectName(QStringLiteral("galleryExplain"));
  explain->setAlignment(Qt::AlignHCenter);
  il->addWidget(explain);
  il->addSpacing(4);
  button_ = new LuxGradientButton(c, QStringLiteral("আবার খুলুন"), {.height = 50});
  button_->setObjectName(QStringLiteral("galleryOpen"));
  il->addWidget(button_);
  auto* card = new LuxGlass(c, inner, {.padding = QMargins(24, 26, 24, 24), .radius = 22, .shadow = true});
  card->setObjectName(QStringLiteral("galleryCard"));
  card->setMaximumWidth(460);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The card has nearly all the stretch, so it fills a narrow row, but its width stops at 460. In
  // a row of 1000 the other 540 are shared by the two sides, 270 each, which centres it.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(card, 100);
  row->addStretch(1);
  col->addLayout(row);
  // One part of stretch above the card and two below put it higher than the middle: of 300 spare,
  // 100 lie above and 200 below.
  col->addStretch(2);

  root_ = new LuxAmbient(c, body);
  layout()->addWidget(root_);
  sync();
}

void MailGalleryScreen::sync() {
  if (!status_ || !button_) return;
  const LuxColors c = LuxColors::current();
  status_->setText(statusText());
  // Pink marks a finished attempt that failed; while a request runs the line keeps the normal text
  // colour.
  status_->setStyleSheet(colourRule(message_ && !busy_ ? c.pink() : c.text()));
  button_->setBusy(busy_);
  QPointer<MailGalleryScreen> self(this);
  // The callback is empty while busy, and _open tests busy_ as well, so two requests never
  // overlap.
  button_->setOnTap(busy_ ? std::function<void()>() : [self]() {
    if (self) self->_open();
  });
}

QCoro::Task<> MailGalleryScreen::_open() {
  if (busy_) co_return;
  const PageGuard guard(this);
  busy_ = true;
  // The last outcome is dropped at the start, so a success, which sets no message, does not leave
  // an old error standing.
  message_.reset();
  sync();
  // Stays empty unless a step below fails; empty at the end means the browser took the link.
  std::optional<QString> outcome;
  const std::optional<Json> reply = co_await MailGalleryApi::link();
  // The page may be gone after the await; nothing of it is touched then.
  if (!guard) co_return;
  if (!reply) {
    outcome = kOffline;
  } else {
    const Json& url = json::at(*reply, "url");
    const Json& ok = json::at(*reply, "success");
    // The reply counts as a success only with a true flag and a text url together; anything else
    // is treated as a refusal.
    if (reply->is_object() && isTrue(ok) && url.is_string()) {
      const std::optional<QUrl> link = MailGalleryApi::openableLink(asText(url));
      const std::shared_ptr<UrlLauncher> launcher = Platform::urlLauncher();
      if (!link || !launcher)
        outcome = kOffline;
      else if (!launcher->launch(*link))
        outcome = kNoBrowser;
    } else {
      // The service's own words are preferred. A message that is missing, empty or not a text
      // gives way to kRefused.
      const Json& m = json::at(*reply, "message");
      const bool told = reply->is_object() && m.is_string() && !asText(m).isEmpty();
      outcome = told ? asText(m) : kRefused;
    }
  }
  // Both members are set before sync, since the status text, its colour and the button are worked
  // out from them.
  busy_ = false;
  message_ = outcome;
  sync();
}
