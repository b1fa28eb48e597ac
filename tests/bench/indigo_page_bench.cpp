// Test tooling, not part of the program: a 900 × 1000 indigo-kit page (ambient glows, eight glass
// cards with their shadows, a gradient button) or the gold backdrop with eight panels, shown in a
// plain window so a benchmark can count its repaints and CPU while it idles.
// Usage: bench_indigo_page [indigo|indigo-bare|indigo-cards|indigo-button|gold|hero] [data dir]
// "hero": the home's hero carousel of three stories (floating cover, 5-s advance) on the page colour.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "screens/home/hero_carousel.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/gold_widgets.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString kind = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("indigo");
  fonts::registerAll(argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral(VELLUMO_DATA_DIR_PATH));
  QWidget* page = nullptr;
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(20);
  if (kind == QStringLiteral("hero")) {
    Json stories = Json::array();
    for (int i = 1; i <= 3; ++i)
      stories.push_back({{"id", i},
                         {"story_title", "মেঘের ওপারে আলো"},
                         {"author_name", "তানভীর হাসান"},
                         {"pricing_type", "ফ্রি"},
                         {"avg_rating", 4.5},
                         {"rating_count", 9}});
    auto* hero =
        new HeroCarousel(LuxColors(true), stories, [](int) { return QStringLiteral("নতুন প্রকাশিত"); }, {});
    grid->addWidget(hero, 0, 0);
    grid->setRowStretch(1, 1);
    page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(content);
  } else if (kind == QStringLiteral("gold")) {
    for (int i = 0; i < 8; ++i) {
      auto* label = new QLabel(QStringLiteral("প্যানেল %1").arg(i + 1));
      label->setTextFormat(Qt::PlainText);
      grid->addWidget(new crm_lux::LuxPanel(label), i / 2, i % 2);
    }
    page = new crm_lux::LuxBackdrop(content);
  } else {
    const LuxColors colors(true);
    const int cards =
        kind == QStringLiteral("indigo-bare") || kind == QStringLiteral("indigo-button") ? 0 : 8;
    for (int i = 0; i < cards; ++i) {
      auto* label = new QLabel(QStringLiteral("কার্ড %1").arg(i + 1));
      label->setTextFormat(Qt::PlainText);
      LuxGlassOptions o;
      o.padding = QMargins(16, 16, 16, 16);
      o.shadow = true;
      grid->addWidget(new LuxGlass(colors, label, o), i / 2, i % 2);
    }
    grid->addWidget(new LuxGradientButton(colors, QStringLiteral("এগিয়ে চলুন"), {.onTap = []() {}}), 4, 0, 1,
                    2);
    page = new LuxAmbient(colors, content);
  }
  page->setWindowTitle(QStringLiteral("Bench"));
  page->resize(900, 1000);
  page->show();
  return app.exec();
}
