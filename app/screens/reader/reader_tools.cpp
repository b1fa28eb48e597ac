/*
 * Lays out the reading settings in one sheet and reports each change through the callbacks in
 * Actions. The sheet holds its own copy of the look: a control writes its field there, and
 * changed() passes the whole look on. Night mode goes a separate way, through its own callback,
 * and comes back through the theme notifier, which also sets the switch and calls restyle().
 * Callbacks are looked up when a control fires, so setActions may replace them while the sheet is
 * open, and an empty one is skipped.
 */
#include "reader_tools.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/hover_button.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "theme/app_theme.h"
#include "widgets/book/book_paginator.h"
#include "core/ui/sheet_surface.h"

ReaderLineChoice::ReaderLineChoice(int step, QWidget* parent) : QAbstractButton(parent), step_(step) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(72, 44);
}

void ReaderLineChoice::paintEvent(QPaintEvent*) {
  const AppColors c = AppColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QPen(isChecked() ? c.gold() : c.border(), isChecked() ? 1.6 : 1));
  p.setBrush(isChecked() ? withAlphaPct(c.gold(), 12) : QColor(Qt::transparent));
  p.drawRoundedRect(r, 12, 12);
  // Three lines whose gap grows with the spacing.
  const double gap = 5.0 * BookPageStyle::kLineHeights[std::clamp(step_, 0, 2)];
  // The first line sits one gap above the centre, so the second falls on it and the third one gap
  // below. A line height of 2 gives a gap of 10 and lines at -10, 0 and +10 from the centre.
  const double top = r.center().y() - gap;
  p.setPen(QPen(isChecked() ? c.gold() : c.text(), 2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const double y = top + i * gap;
    // The last line ends 10 px earlier, like the end of a paragraph.
    p.drawLine(QPointF(r.left() + 20, y), QPointF(r.right() - (i == 2 ? 30 : 20), y));
  }
}

ReaderChip::ReaderChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFont(fonts::textPx(13.5, 600));
}

// Leaves 18 px on each side of the text.
QSize ReaderChip::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 36, 36}; }

void ReaderChip::paintEvent(QPaintEvent*) {
  const AppColors c = AppColors::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QPen(isChecked() ? c.gold() : c.border(), 1));
  p.setBrush(isChecked() ? c.gold() : QColor(Qt::transparent));
  // A radius of half the height makes the ends full half circles.
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // The chosen chip is filled with gold in both themes, so its text has one fixed dark colour
  // instead of the theme's.
  p.setPen(isChecked() ? QColor::fromRgba(0xFF1A1408) : c.text());
  p.drawText(r, Qt::AlignCenter, text());
}

namespace {
// The row that leads to the saved lines: icon, text and a chevron.
class ReaderToolsRow : public HoverButton {
 public:
  explicit ReaderToolsRow(const QString& text) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppColors c = AppColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(withAlphaPct(c.gold(), 8));
      p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    drawIcon(p, QRectF(8, 0, 28, height()), QStringLiteral("format_quote"), c.gold(), 22);
    p.setFont(fonts::textPx(14.5, 600));
    p.setPen(c.text());
    // Ends at width - 40, 4 px before the chevron's box begins.
    p.drawText(QRectF(44, 0, width() - 84, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    drawIcon(p, QRectF(width() - 36, 0, 28, height()), QStringLiteral("chevron_right"), c.textMuted(), 22);
  }
};
}  // namespace

ReaderToolsSheet::ReaderToolsSheet(ReaderLook look, bool night, Actions actions, QWidget* parent)
    : QWidget(parent), look_(look), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("readerTools"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(24, 22, 24, 20);
  lay->setSpacing(10);
  // Adds a section title and also enters it in labels_, the list restyle() colours; a label left
  // out of that list would not follow the theme.
  auto heading = [this, lay](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);
    l->setFont(fonts::textPx(13, 600));
    labels_ << l;
    lay->addWidget(l);
    return l;
  };

  heading(kTextSize);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->setSpacing(12);
  auto* small = new QLabel(QStringLiteral("A"), this);
  small->setFont(fonts::textPx(13, 600));
  auto* large = new QLabel(QStringLiteral("A"), this);
  large->setFont(fonts::textPx(24, 600));
  labels_ << small << large;
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("readerFontSlider"));
  // Steps count from 0, so the last one is kFontSteps - 1.
  slider_->setRange(0, ReaderLook::kFontSteps - 1);
  slider_->setPageStep(1);
  // Set before valueChanged is connected, so opening the sheet does not report a change the reader
  // never made.
  slider_->setValue(look_.fontStep);
  slider_->setCursor(Qt::PointingHandCursor);
  sizeRow->addWidget(small, 0, Qt::AlignVCenter);
  sizeRow->addWidget(slider_, 1);
  sizeRow->addWidget(large, 0, Qt::AlignVCenter);
  lay->addLayout(sizeRow);
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    look_.fontStep = v;
    changed();
  });

  lay->addSpacing(4);
  heading(kLineGap);
  auto* lineRow = new QHBoxLayout;
  lineRow->setSpacing(10);
  // A button group is exclusive by default: checking one choice unchecks the others. The button's
  // id is its step.
  auto* lineGroup = new QButtonGroup(this);
  for (int i = 0; i < ReaderLook::kLineSteps; ++i) {
    auto* b = new ReaderLineChoice(i, this);
    b->setObjectName(QStringLiteral("readerLineChoice"));
    b->setChecked(i == look_.lineStep);
    lineGroup->addButton(b, i);
    lines_ << b;
    lineRow->addWidget(b);
  }
  lineRow->addStretch(1);
  lay->addLayout(lineRow);
  connect(lineGroup, &QButtonGroup::idClicked, this, [this](int id) {
    // idClicked also comes for a click on the choice already checked; that one is not reported.
    if (look_.lineStep == id) return;
    look_.lineStep = id;
    changed();
  });

  lay->addSpacing(4);
  auto* paperRow = new QHBoxLayout;
  paperRow->setSpacing(10);
  auto* paperGroup = new QButtonGroup(this);
  day_ = new ReaderChip(kDay, this);
  sepia_ = new ReaderChip(kSepia, this);
  day_->setObjectName(QStringLiteral("readerDayChip"));
  sepia_->setObjectName(QStringLiteral("readerSepiaChip"));
  day_->setChecked(!look_.sepia);
  sepia_->setChecked(look_.sepia);
  // The ids carry the meaning read in the handler below: 0 is day, 1 is sepia.
  paperGroup->addButton(day_, 0);
  paperGroup->addButton(sepia_, 1);
  paperRow->addWidget(day_);
  paperRow->addWidget(sepia_);
  paperRow->addStretch(1);
  auto* nightLabel = new QLabel(kNight, this);
  nightLabel->setTextFormat(Qt::PlainText);
  nightLabel->setFont(fonts::textPx(13.5, 600));
  labels_ << nightLabel;
  // In the theme's colours as they are when painted.
  night_ = new FlatSwitch(
      []() {
        const AppColors c = AppColors::current();
        return SwitchLook{.on = c.gold(), .off = withAlphaPct(c.textMuted(), 40)};
      },
      this);
  night_->setObjectName(QStringLiteral("readerNightSwitch"));
  // Like the slider, set before its signal is connected, so the starting state calls nothing.
  night_->setChecked(night);
  paperRow->addWidget(nightLabel, 0, Qt::AlignVCenter);
  paperRow->addWidget(night_, 0, Qt::AlignVCenter);
  lay->addLayout(paperRow);
  connect(paperGroup, &QButtonGroup::idClicked, this, [this](int id) {
    if (look_.sepia == (id == 1)) return;
    look_.sepia = id == 1;
    changed();
  });
  // Unlike idClicked, toggled also fires when code changes the state, so a theme change made
  // elsewhere passes through here as well.
  connect(night_, &QAbstractButton::toggled, this, [this](bool on) {
    if (actions_.night) actions_.night(on);
  });

  lay->addSpacing(4);
  myLines_ = new ReaderToolsRow(kMyLines);
  myLines_->setObjectName(QStringLiteral("readerMyLines"));
  // The row was made without a parent; adding it to the layout gives it to the sheet.
  lay->addWidget(myLines_);
  connect(myLines_, &QAbstractButton::clicked, this, [this]() {
    if (actions_.myLines) actions_.myLines();
  });

  ThemeNotifier::isDarkMode.listen(this, [this](bool on) {
    // Keeps the switch right when the theme changes outside this sheet. If it already stands at
    // this value, setChecked emits nothing, which ends the round from switch to theme and back.
    night_->setChecked(on);
    restyle();
  });
  // Labels and slider have no theme colours until this first call.
  restyle();
}

void ReaderToolsSheet::changed() {
  if (actions_.look) actions_.look(look_);
}

void ReaderToolsSheet::restyle() {
  const AppColors c = AppColors::current();
  // A style sheet holds the colour as fixed text, so it has to be written anew for each theme.
  for (QLabel* l : labels_) l->setStyleSheet(QStringLiteral("color:%1").arg(c.text().name()));
  // The handle is 18 px high on a groove of 4, so a margin of -7 above and below centres it. The
  // groove's colour is written with its alpha (HexArgb), as plain name() would drop the
  // transparency.
  slider_->setStyleSheet(
      QStringLiteral("QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1}"
                     "QSlider::sub-page:horizontal{height:4px;border-radius:2px;background:%2}"
                     "QSlider::handle:horizontal{width:18px;height:18px;margin:-7px 0;border-radius:9px;"
                     "background:%2}")
          .arg(withAlphaPct(c.textMuted(), 35).name(QColor::HexArgb), c.gold().name()));
  update();
  // Chips, line choices and the row read the colours while painting, so a repaint is enough for
  // them.
  for (QWidget* w : findChildren<QWidget*>()) w->update();
}

void ReaderToolsSheet::paintEvent(QPaintEvent*) { paintSheetTop(this, AppColors::current().card(), 22, 1); }
