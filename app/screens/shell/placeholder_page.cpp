/*
 * Paints a plain page with one centred note and, when the page stands above another in a
 * Navigator, a bar with a back button and a title. The constructor lays out the two parts once,
 * then calls buildBar() and restyle(); a change of dark mode runs the same pair again. buildBar()
 * makes a new title_ each time and restyle() colours it, so restyle() has to come second.
 * showEvent() decides whether the bar is seen.
 */
#include "placeholder_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "theme/app_theme.h"
#include "widgets/lux/lux_kit.h"

PlaceholderPage::PlaceholderPage(QString pageName, QString title, QWidget* parent)
    : Page(parent), pageName_(std::move(pageName)), titleText_(std::move(title)), note_(new QLabel(kNote)) {
  setObjectName(pageName_);
  note_->setObjectName(QStringLiteral("placeholderNote"));
  note_->setTextFormat(Qt::PlainText);
  note_->setAlignment(Qt::AlignCenter);
  note_->setWordWrap(true);
  QFont f(fonts::kText);
  f.setPixelSize(15);
  f.setWeight(QFont::Medium);
  note_->setFont(f);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  bar_ = new QWidget;
  bar_->setObjectName(QStringLiteral("placeholderTopBar"));
  bar_->hide();
  lay->addWidget(bar_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(24, 24, 24, 24);
  body->addWidget(note_);
  lay->addLayout(body, 1);
  buildBar();
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) {
    buildBar();
    restyle();
  });
}

void PlaceholderPage::buildBar() {
  // Rebuilt on a change of look: the kit's button takes its colours when made.
  delete bar_->layout();
  // Deleting the layout leaves its widgets alive, so they go here. Direct children only: each
  // takes its own children with it, and a nested one in the list would be deleted twice.
  for (QWidget* w : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  const LuxColors colors = LuxColors::current();
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(16, 8, 20, 8);
  row->setSpacing(12);
  LuxIconButtonOptions back;
  back.tooltip = QStringLiteral("ফিরে যান");
  back.size = 42;
  auto* backButton = new LuxIconButton(
      colors, QStringLiteral("arrow_back"),
      [this]() {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
      },
      back);
  backButton->setObjectName(QStringLiteral("backButton"));
  row->addWidget(backButton);
  title_ = new QLabel(titleText_);
  title_->setObjectName(QStringLiteral("placeholderTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(luxTextFont(18, 700));
  row->addWidget(title_, 1);
}

void PlaceholderPage::restyle() {
  // Both roles: inside a scroll list (the library's tabs) a label draws in Text, not WindowText.
  const auto ink = [](QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    l->setPalette(pal);
    l->setForegroundRole(QPalette::WindowText);
  };
  ink(note_, AppColors::current().textMuted());
  ink(title_, LuxColors::current().text());
  update();
}

void PlaceholderPage::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  // Only a page pushed over another has somewhere to go back to; a stand-in tab has none.
  const Navigator* nav = Navigator::of(this);
  // indexOf() gives 0 for the bottom page and -1 for a page that is not in the list, so both hide
  // the bar; index 1 or higher shows it.
  bar_->setVisible(nav && nav->pages().indexOf(this) > 0);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::current().bg());
}
