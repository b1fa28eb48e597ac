/*
 * Builds the top strip of the home list as a widget tree, from what the page holds at the moment
 * of the call. The reader counts and faces are read from the page, the live bar is added when
 * either count is at least 1, and the row of category pills follows. Both sit in one column that
 * is returned without a parent, so the caller has to place it. Nothing here listens for changes:
 * new counts need a new band. The genre pills keep the page pointer for their taps, so the page
 * has to outlive them.
 */
#include "home_live_band.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "home_parts.h"
#include "home_screen.h"
#include "services/nav_requests.h"
#include "services/taxonomy_api.h"
#include "widgets/colour_label.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace home_live {

QWidget* band(HomeScreen* page) {
  const LuxColors& colors = page->colors();
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 20);
  l->setSpacing(12);
  const qint64 now = page->liveNow(), today = page->liveToday();
  // One count is enough to show the bar, and then both lines appear: 0 readers now and 5 today
  // still gives a first line with a zero.
  if (now >= 1 || today >= 1) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("liveBar"));
    auto* bl = new QVBoxLayout(bar);
    bl->setContentsMargins(16, 0, 16, 0);
    bl->setSpacing(6);
    // A null tail is left out together with its gap, and the closing stretch keeps the row packed
    // to the left.
    const auto line = [&colors](QWidget* marker, const QString& pre, qint64 n, const QString& post,
                                QWidget* tail) {
      auto* row = new QHBoxLayout;
      row->setSpacing(0);
      row->addWidget(marker);
      row->addSpacing(8);
      auto* number = paletteLabel(luxBnComma(n), luxTextFont(13, 800), colors.text());
      number->setObjectName(QStringLiteral("liveNumber"));
      row->addWidget(paletteLabel(pre, luxTextFont(13), colors.textSoft()));
      row->addWidget(number);
      row->addWidget(paletteLabel(post, luxTextFont(13), colors.textSoft()));
      if (tail) {
        row->addSpacing(8);
        row->addWidget(tail);
      }
      row->addStretch(1);
      return row;
    };
    auto* badge = new LuxTag(QStringLiteral("লাইভ"), withAlphaPct(colors.green(), 16), colors.green());
    bl->addLayout(line(new LuxLiveDot(colors.green(), 8), QStringLiteral("এই মুহূর্তে "), now,
                       QStringLiteral(" জন পড়ছেন"), badge));
    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px").arg(colors.amber().name()));
    QWidget* faces = nullptr;
    if (!page->liveFaces().isEmpty()) {
      faces = new QWidget;
      faces->setObjectName(QStringLiteral("liveFaces"));
      const QColor tones[] = {colors.accent(), colors.pink(), colors.teal()};
      QStringList shown = page->liveFaces();
      // The plus circle stands for the readers without a face here: 3 faces and 5 readers today
      // give 4 circles, so the row is 22 + 16 * 3 = 70 pixels wide.
      if (shown.size() < today) shown << QStringLiteral("+");
      // Each face overlaps the one before by 6 pixels: placed by hand, as a layout cannot overlap.
      constexpr int kFace = 22, kStep = kFace - 6;
      faces->setFixedSize(kFace + kStep * int(shown.size() - 1), kFace);
      for (int i = 0; i < shown.size(); ++i) {
        auto* face = paletteLabel(shown[i].left(2), luxTextFont(9, 700), Qt::white);
        face->setParent(faces);
        face->setObjectName(QStringLiteral("face"));
        face->setAlignment(Qt::AlignCenter);
        face->setFixedSize(kFace, kFace);
        face->move(kStep * i, 0);
        // The border in the page colour sets each circle off from the one it overlaps; the radius
        // of 11 is half of the 22-pixel side.
        face->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:11px;border:2px solid %2}")
                                .arg(tones[i % 3].name(), colors.bg().name()));
      }
    }
    bl->addLayout(line(dot, QStringLiteral("আজ "), today, QStringLiteral(" জন পাঠক পড়েছেন"), faces));
    bar->setFixedHeight(bar->sizeHint().height());
    l->addWidget(bar);
  }
  QList<QWidget*> pills;
  auto* all = new LuxChip(
      colors, QStringLiteral("সব ক্যাটাগরি"), true, []() { NavRequests::openBrowseCategories(); },
      new Icon(QStringLiteral("grid_view"), 16, colors.bg()));
  all->setObjectName(QStringLiteral("allCategoriesPill"));
  pills << all;
  for (const QString& g : HomeScreen::pillGenres()) {
    const auto cat = HomeScreen::_taxByName(g);
    // A genre the taxonomy does not know still gets its pill, with an empty icon name and no
    // colour passed on.
    auto* badge = new CategoryIconBadge(g, cat ? cat->icon : QString(),
                                        cat ? std::optional<QColor>(argb(cat->colors[0])) : std::nullopt, 26,
                                        false, false);
    auto* chip = new LuxChip(
        colors, g, false, [page, g]() { page->_openGenre(g); }, badge);
    chip->setObjectName(QStringLiteral("genrePill"));
    pills << chip;
  }
  QWidget* shelf = home_parts::shelf(pills, 40, colors.textMuted(), 8);
  shelf->setObjectName(QStringLiteral("genrePills"));
  l->addWidget(shelf);
  return w;
}

}  // namespace home_live
