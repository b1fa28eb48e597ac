/*
 * Fills the header with a top row and a search bar, then changes small parts of it in place.
 * build() has to run first: it clears the layout, makes the widgets and keeps pointers to the
 * streak slot, the field and the clear button. showStreak() and showClear() do nothing before
 * that, while clearField() needs the field to exist. Typing and the clear button are passed on to
 * the page, which holds the search logic.
 */
#include "home_header_bar.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/net_image.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint_fx.h"
#include "home_lux_header.h"
#include "home_screen.h"
#include "services/session.h"
#include "widgets/brand_art.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

// The page is the QObject parent, so the bar is destroyed with it. The layout is installed on
// header, which owns it; lay_ only borrows it.
HomeHeaderBar::HomeHeaderBar(HomeScreen* page, QWidget* header)
    : QObject(page), page_(page), lay_(new QVBoxLayout(header)) {
  lay_->setContentsMargins(16, 12, 16, 8);
  lay_->setSpacing(12);
}

void HomeHeaderBar::build() {
  clearLayout(lay_);
  // sessionUser is read only where member is true, both here and for the picture below.
  const bool member = isSignedIn();
  const QString name = member ? sessionUser->name().trimmed() : QString();
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  QWidget* picture = nullptr;
  if (!member) {
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("guestLogo"));
    logo->setPixmap(QPixmap::fromImage(splash::brandLogo(84))
                        .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    picture = logo;
  } else {
    const QString initial = nameInitial(name);
    // The initial tile stands in while the picture loads, when it fails and when there is none.
    const auto tile = initialDisc(initial, luxSerif(Qt::white, 18).font(), QColor::fromRgba(0xFF2A2158),
                                  QColor::fromRgba(0xFF4B2A6E));
    auto* image = new NetImage(sessionUser->profilePictureUrl().trimmed(), QSize(120, 120), tile);
    image->setObjectName(QStringLiteral("memberPicture"));
    // The radius is half the side of 40, which makes the picture round.
    image->resize(40, 40);
    image->setRadius(20);
    picture = image;
  }
  // The callback copies the page pointer instead of capturing this, as do the other buttons, so a
  // tap does not go through the bar.
  auto* avatar = new LuxLiveAvatar(page_->colors(), picture, 46, [page = page_]() { page->openDrawer(); });
  avatar->setObjectName(QStringLiteral("headerAvatar"));
  row->addWidget(avatar);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  col->addWidget(new LuxGreeting(page_->colors(), page_->_greeting()));
  // A guest and a member whose trimmed name is empty both show kGuestName.
  col->addWidget(new LuxPremiumName(page_->colors(), name.isEmpty() ? HomeScreen::kGuestName : name));
  row->addLayout(col, 1);
  // The slot is added even when no chip is due, so that showStreak() can fill it later without
  // touching the rest of the row.
  streakSlot_ = new QHBoxLayout;
  streakSlot_->setContentsMargins(0, 0, 0, 0);
  row->addLayout(streakSlot_);
  showStreak();
  // Guests get the sign-in button and members the bell, while the bag is there for both. The
  // choice is made at build time, so signing in or out shows only after another build().
  if (!member) {
    auto* login =
        new LuxGradientButton(page_->colors(), QStringLiteral("লগইন করুন"),
                              {.onTap = [page = page_]() { PageRoutes::open(page, PageRoute::signIn); },
                               .height = 38,
                               .fontSize = 13});
    login->setObjectName(QStringLiteral("loginButton"));
    row->addWidget(login);
  } else {
    auto* bell = new LuxBellButton(page_->colors(),
                                   [page = page_]() { PageRoutes::open(page, PageRoute::notifications); });
    bell->setObjectName(QStringLiteral("bellButton"));
    row->addWidget(bell);
  }
  auto* bag =
      new LuxBagButton(page_->colors(), [page = page_]() { PageRoutes::open(page, PageRoute::cart); });
  bag->setObjectName(QStringLiteral("bagButton"));
  row->addWidget(bag);
  lay_->addLayout(row);

  // The search field keeps its text across a rebuild of the header.
  const QString text = search_ ? search_->text() : QString();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("searchBar"));
  // The #searchBar selector keeps the background and border on the bar itself; a sheet without a
  // selector would also apply to the widgets inside it.
  bar->setStyleSheet(QStringLiteral("#searchBar{background:%1;border:1px solid %2;border-radius:16px}")
                         .arg(page_->colors().glass().name(QColor::HexArgb),
                              page_->colors().border().name(QColor::HexArgb)));
  // The glows of the avatar and the buttons above reach over the bar: kept as a picture, so their
  // frames do not lay out and draw the hint again.
  bar->setGraphicsEffect(new KeptPictureEffect(bar));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(12, 4, 6, 4);
  bl->addWidget(new Icon(QStringLiteral("search"), 20, page_->colors().textMuted()));
  // The old text goes in through the constructor, before textChanged is connected below, so a
  // rebuild does not start a search.
  search_ = new QLineEdit(text);
  search_->setObjectName(QStringLiteral("searchField"));
  search_->setPlaceholderText(HomeScreen::kSearchHint);
  search_->setFrame(false);
  search_->setFont(luxTextFont(14));
  search_->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;color:%1}").arg(page_->colors().text().name()));
  search_->setMinimumHeight(36);
  connect(search_, &QLineEdit::textChanged, page_,
          [page = page_](const QString& t) { page->_onSearchChanged(t); });
  bl->addWidget(search_, 1);
  auto* clear = new QPushButton;
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setFlat(true);
  clear->setCursor(Qt::PointingHandCursor);
  clear->setFixedSize(30, 30);
  clear->setText(QStringLiteral("close"));
  clear->setFont(QFont(QStringLiteral("Material Icons"), 14));
  clear->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent}")
                           .arg(page_->colors().textMuted().name()));
  // Starts out in step with the text carried over; later changes come through showClear() and
  // clearField().
  clear->setVisible(!text.isEmpty());
  connect(clear, &QPushButton::clicked, page_, [page = page_]() { page->_clearSearch(); });
  clear_ = clear;
  bl->addWidget(clear);
  lay_->addWidget(bar);
}

// The slot is emptied first, so repeated calls do not stack chips. A streak of 0 or a signed-out
// reader leaves it empty.
void HomeHeaderBar::showStreak() {
  if (!streakSlot_) return;
  clearLayout(streakSlot_);
  if (isSignedIn() && page_->streakDays() > 0)
    streakSlot_->addWidget(new LuxStreakChip(page_->colors(), page_->streakDays()));
}

void HomeHeaderBar::showClear(bool shown) {
  if (clear_) clear_->setVisible(shown);
}

void HomeHeaderBar::clearField() {
  {
    // Without the blocker, clear() would emit textChanged and call the page's _onSearchChanged.
    // The inner scope lifts it again before the focus changes.
    const QSignalBlocker block(search_);
    search_->clear();
  }
  search_->clearFocus();
  // Hidden by hand, because the blocked signal cannot tell the page that the field is now empty.
  if (clear_) clear_->setVisible(false);
}
