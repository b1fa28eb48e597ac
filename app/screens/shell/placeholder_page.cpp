#include "placeholder_page.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "theme/app_theme.h"

PlaceholderPage::PlaceholderPage(QString pageName, QWidget* parent)
    : Page(parent), pageName_(std::move(pageName)), note_(new QLabel(kNote)) {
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
  lay->setContentsMargins(24, 24, 24, 24);
  lay->addWidget(note_);
  restyle();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { restyle(); });
}

void PlaceholderPage::restyle() {
  QPalette pal = note_->palette();
  pal.setColor(QPalette::WindowText, AppColors::current().textMuted());
  note_->setPalette(pal);
  update();
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::current().bg());
}
