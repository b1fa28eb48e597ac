/*
 * Paints the role options and builds the sheet that holds them. The constructor takes the person's
 * details from the one JSON row, then makes an option for each entry of users::roleTable(), whose
 * tap hands that entry's key to OverlayHost::close. The handle stays fixed at the top while
 * everything below it sits in inner_ inside a scroll area. The sheet's height is added up from
 * those two parts in heightForWidth, so it relies on the same margins and spacing that the
 * constructor sets.
 */
#include "screens/admin/user_role_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/sheet_surface.h"
#include "screens/admin/user_tiles.h"
#include "widgets/colour_label.h"

// The option keeps its own copies of the colours and the role, so it needs nothing from the caller
// after construction. The fixed height matters to paintEvent, whose text lines sit at fixed
// offsets.
UserRoleOption::UserRoleOption(const LuxColors& colors, const users::RoleInfo& role, bool current,
                               std::function<void()> onTap, QWidget* parent)
    : LuxInk(parent), colors_(colors), role_(role), current_(current) {
  setObjectName(QStringLiteral("roleOption"));
  setProperty("roleKey", role.key);
  setAccessibleName(role.label);
  setFixedHeight(kHeight);
  setTap(std::move(onTap));
}

// Same 16 px corners as the face in paintEvent, but over the full rect instead of the inset one.
// Change both radii together so the outlines keep matching.
QPainterPath UserRoleOption::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 16, 16);
  return path;
}

void UserRoleOption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tint = role_.colour;
  // A stroke is centred on its path, so the inset is half of the 1.6 px pen: the current option's
  // outline just reaches the widget's edge without being cut off.
  const QRectF r = QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8);
  if (current_) {
    p.setPen(QPen(tint, 1.6));
    p.setBrush(withAlphaPct(tint, colors_.isDark ? 16 : 10));
  } else {
    p.setPen(QPen(colors_.border(), 1));
    p.setBrush(colors_.glass());
  }
  p.drawRoundedRect(r, 16, 16);
  const QRectF badge(14, (height() - 40) / 2.0, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(tint, 22));
  p.drawEllipse(badge);
  p.setFont(luxTextFont(19));
  p.setPen(colors_.text());
  p.drawText(badge, Qt::AlignCenter, role_.emoji);

  // The right edge still free for text. Each branch draws its mark against it and moves it to 10
  // px left of that mark. At width 320 it starts at 306, the chevron takes 286 to 306, and 276 is
  // left.
  double right = width() - 14;
  if (current_) {
    const QString now = QStringLiteral("এখন");
    p.setFont(luxTextFont(11.5, 800));
    // Measured in the font set on the painter just above, so that call has to come first. The
    // extra 20 px leaves 10 on each side of the word.
    const double w = QFontMetricsF(p.font()).horizontalAdvance(now) + 20;
    const QRectF pill(right - w, height() / 2.0 - 12, w, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(pill, 12, 12);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, now);
    right = pill.left() - 10;
  } else {
    const QRectF chevron(right - 20, height() / 2.0 - 10, 20, 20);
    drawIcon(p, chevron, QStringLiteral("chevron_right"), colors_.textMuted(), 20);
    right = chevron.left() - 10;
  }
  const double x = badge.right() + 12;
  // Held at zero for a row too narrow for its badge and mark, so neither the text rectangles nor
  // the eliding get a negative width. With the chevron at width 320, x is 66 and the text gets 210
  // px.
  const double w = std::max(0.0, right - x);
  const QFont labelFont = luxTextFont(14.5, 800);
  const QFont aboutFont = luxTextFont(12);
  p.setFont(labelFont);
  p.setPen(colors_.text());
  p.drawText(QRectF(x, 12, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(labelFont).elidedText(role_.label, Qt::ElideRight, w));
  p.setFont(aboutFont);
  p.setPen(colors_.textMuted());
  p.drawText(QRectF(x, 34, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(aboutFont).elidedText(role_.description, Qt::ElideRight, w));
  // Comes last so that what it paints lies over the face, the badge and the text.
  paintInk(p, colors_.text());
}

// inner_ starts without a parent. Its layout adopts the widgets added to it, and the scroll area
// takes ownership of inner_ itself at the end.
UserRoleSheet::UserRoleSheet(const LuxColors& colors, const Json& row, QWidget* parent)
    : QWidget(parent), colors_(colors), inner_(new QWidget) {
  setObjectName(QStringLiteral("UserRoleSheet"));
  setProperty("sheetMaxWidth", kMaxWidth);
  setProperty("barrierColor", QColor::fromRgba(0x8C000000));  // black at 55 %
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 8, 0, 0);
  lay->setSpacing(6);
  handle_ = luxSheetHandle(colors_);
  lay->addWidget(handle_);

  auto* col = new QVBoxLayout(inner_);
  col->setContentsMargins(18, 6, 18, 22);
  col->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new UserAvatar(row, 52));
  auto* who = new QVBoxLayout;
  who->setSpacing(1);
  auto* name = colourLabel(asText(json::at(row, "name")), luxTextFont(16, 800), colors_.text());
  name->setObjectName(QStringLiteral("sheetName"));
  who->addWidget(name);
  auto* mail = colourLabel(asText(json::at(row, "email")), luxTextFont(12.5), colors_.textMuted());
  mail->setObjectName(QStringLiteral("sheetEmail"));
  who->addWidget(mail);
  auto* id =
      colourLabel(QStringLiteral("আইডি: ") + toBn(users::idText(row)), luxTextFont(12), colors_.textMuted());
  id->setObjectName(QStringLiteral("sheetId"));
  who->addWidget(id);
  head->addLayout(who, 1);
  col->addLayout(head);
  col->addSpacing(6);
  col->addWidget(colourLabel(QStringLiteral("নতুন রোল বেছে নিন"),
                             luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text()));
  // Compared with the table's keys as exact text. A row whose role is not in the table leaves
  // every option unmarked.
  const QString current = users::roleOfRow(row);
  for (const users::RoleInfo& role : users::roleTable()) {
    // Captured by value, so the tap does not depend on the loop. The current role's option gets
    // the same tap as the others, so the sheet can also answer with the role the user already has.
    const QString key = role.key;
    auto* option =
        new UserRoleOption(colors_, role, key == current, [this, key]() { OverlayHost::close(this, key); });
    options_ << option;
    col->addWidget(option);
  }

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("sheetScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}") + luxScrollBarCss(colors_));
  // The options stand on the sheet's own colour: a see-through viewport would let the page under the
  // sheet show through.
  QPalette pal = scroll->viewport()->palette();
  pal.setColor(QPalette::Window, colors_.bg());
  scroll->viewport()->setPalette(pal);
  scroll->viewport()->setAutoFillBackground(true);
  inner_->setAttribute(Qt::WA_TranslucentBackground, false);
  inner_->setPalette(pal);
  inner_->setAutoFillBackground(true);
  // The column is filled before this call because QScrollArea expects the widget's layout to be in
  // place when it takes the widget over.
  scroll->setWidget(inner_);
  // The stretch gives the scroll area all height left under the handle, so a capped sheet shrinks
  // here only.
  lay->addWidget(scroll, 1);
}

// Answers null for a key that has no option.
UserRoleOption* UserRoleSheet::option(const QString& key) const {
  for (UserRoleOption* o : options_)
    if (o->key() == key) return o;
  return nullptr;
}

// The width plays no part. The 8 and the 6 repeat the top margin and the spacing of the outer
// layout, so change them together. In a parent 800 px high the cap is 704; without a parent the
// natural height stands.
int UserRoleSheet::heightForWidth(int) const {
  const int natural = 8 + handle_->sizeHint().height() + 6 + inner_->sizeHint().height();
  // At most this share of the window; the options scroll beyond it.
  const int cap = parentWidget() ? int(parentWidget()->height() * kMaxHeightShare) : natural;
  return std::min(natural, cap);
}

QSize UserRoleSheet::sizeHint() const { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

void UserRoleSheet::paintEvent(QPaintEvent*) { paintSheetFace(this, colors_.bg(), 28); }
