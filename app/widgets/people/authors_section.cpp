/*
 * Turns a JSON list of authors into cards and swaps the whole body whenever the state changes.
 * AuthorsSection starts from the list kept in the static lastAuthors, builds at once, then _load()
 * fetches, stores a good reply in both authors_ and lastAuthors and builds again; a theme change
 * goes through the same _luxBuild(). AuthorsRow makes the cards once, and its resizeEvent decides
 * how many are visible. A tap on a card ends in _openAuthor, which pushes the profile route only
 * for a usable id. AuthorPortrait paints the ring itself and leaves the inner disc to a NetImage
 * child or, with no picture address, to its own tile.
 */
#include "authors_section.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/page_guard.h"
#include "services/story_extra_api.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"
#include "widgets/colour_label.h"

std::optional<Json> AuthorsSection::lastAuthors;

bool _openAuthor(QWidget* context, const Json& author) {
  // The id's text read as a whole number: 12 and "12" open, 0, "abc" and "12.5" do not.
  const qint64 id = wholeNumberOf(json::at(author, "id"));
  // The route takes an int, so an id above 2147483647 is refused here and not cut down by the cast
  // below.
  if (id <= 0 || id > std::numeric_limits<int>::max()) return false;
  Navigator* nav = Navigator::of(context);
  if (!nav) return false;
  PageRoutes::push(nav, PageRoute::writerProfile, QVariant::fromValue(int(id)));
  return true;
}

// ---- portrait -----------------------------------------------------------------------------------

QString AuthorPortrait::initialOf(const QString& name) {
  return nameInitial(name, InitialBy::grapheme, QStringLiteral("✍"));
}

AuthorPortrait::AuthorPortrait(const LuxColors& colors, const Json& author, double size, double gap,
                               int decodeWidth, QWidget* parent)
    : QWidget(parent), colors_(colors), size_(size), gap_(gap) {
  setObjectName(QStringLiteral("authorPortrait"));
  // Clicks go to whatever lies under the portrait, so a tap on the face counts as a tap on its
  // card.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  initial_ = initialOf(asText(json::at(author, "name")));
  const QString url = asText(json::at(author, "profile_picture_url"));
  if (!url.isEmpty()) {
    // The image is a child of this widget, so the captured this is still there whenever the image
    // paints its tile.
    image_ = new NetImage(
        url, QSize(decodeWidth, 0), [this](QPainter& p, const QRectF& box) { paintTile(p, box); }, this);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setFixedSize(sizeHint());
}

// A fractional size is rounded up: 70.5 gives a 71 pixel square, and innerRect() and paintEvent()
// centre the exact circle in it.
QSize AuthorPortrait::sizeHint() const {
  const int s = int(std::ceil(size_));
  return {s, s};
}

// The disc left inside the ring and the gap. For size 70 and gap 2 the inset is 2.5 + 2 = 4.5,
// which leaves 61 by 61 at (4.5, 4.5).
QRectF AuthorPortrait::innerRect() const {
  const double inset = kRing + gap_;
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  return box.adjusted(inset, inset, -inset, -inset);
}

void AuthorPortrait::resizeEvent(QResizeEvent*) {
  if (!image_) return;
  const QRectF inner = innerRect();
  // toAlignedRect() grows outward to whole pixels: the 61 wide disc at 4.5 becomes a 62 wide image
  // at 4, while the radius stays 30.5.
  image_->setGeometry(inner.toAlignedRect());
  image_->setRadius(inner.width() / 2);
}

// Reached both through the image's callback and straight from paintEvent() when there is no image,
// so the two cases look the same. Saving and restoring leaves the caller's painter as it was.
void AuthorPortrait::paintTile(QPainter& p, const QRectF& box) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(argb(colors_.isDark ? 0xFF1B1D2E : 0xFFEDEBFA));
  p.drawEllipse(box);
  LuxTextStyle style = luxSerif(colors_.accentText(), 0.38 * size_, {.weight = 800, .height = 1.0});
  p.setFont(style.font());
  p.setPen(colors_.accentText());
  p.drawText(box, Qt::AlignCenter, initial_);
  p.restore();
}

void AuthorPortrait::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  QList<QColor> ring = colors_.gradColors();
  // The first colour comes again at the end, so the sweep closes without a seam.
  ring << colors_.teal() << ring.value(0);
  p.setPen(Qt::NoPen);
  p.setBrush(sweepGradient(box.center(), evenStops(ring)));
  p.drawEllipse(box);
  // This disc covers all but the outer 2.5 pixels of the sweep; what stays visible of it around
  // the picture is the gap.
  p.setBrush(colors_.bg());
  p.drawEllipse(box.adjusted(kRing, kRing, -kRing, -kRing));
  if (!image_) paintTile(p, innerRect());
}

// ---- section cards ------------------------------------------------------------------------------

namespace {

// The card comes back without a parent, so the caller has to adopt it. The context is the widget
// from which a tap looks for its navigator.
QWidget* sectionCard(const LuxColors& colors, const Json& author, QWidget* context) {
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(new AuthorPortrait(colors, author, 70, 2, 260), 0, Qt::AlignHCenter);
  lay->addSpacing(9);
  AuthorNameStyle style;
  style.size = 13;
  style.weight = 700;
  style.color = colors.text();
  auto* name = new AuthorNameWithBadge(asText(json::at(author, "name")),
                                       isTruthy(json::at(author, "is_verified")), style);
  lay->addWidget(name, 0, Qt::AlignHCenter);
  lay->addSpacing(2);
  // The section reads the count's text as a whole number (the page reads it leniently).
  auto* count = colourLabel(
      toBn(QString::number(wholeNumberOf(json::at(author, "story_count")))) + QStringLiteral("টি গল্প"),
      luxTextFont(11), colors.textMuted());
  count->setObjectName(QStringLiteral("storyCount"));
  count->setAlignment(Qt::AlignHCenter);
  lay->addWidget(count, 0, Qt::AlignHCenter);
  LuxGlassOptions o;
  o.padding = QMargins(8, 14, 8, 12);
  o.radius = 22;
  const Json copy = author;
  // The tap owns a copy of the record and a guarded pointer to the context, so it does not depend
  // on the list it came from and does nothing once the context is gone.
  QPointer<QWidget> ctx(context);
  o.onTap = [ctx, copy]() {
    if (ctx) _openAuthor(ctx, copy);
  };
  auto* glass = new LuxGlass(colors, content, o);
  glass->setObjectName(QStringLiteral("authorCard"));
  return glass;
}

}  // namespace

AuthorsRow::AuthorsRow(const LuxColors& colors, const Json& authors, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("authorsRow"));
  const Json& list = asList(authors);
  // Records past the fifth are dropped, as columnsFor() gives five at most. The tallest card made
  // sets the row's height for each width.
  for (size_t i = 0; i < list.size() && i < 5; ++i) {
    QWidget* card = sectionCard(colors, list[i], this);
    card->setParent(this);
    cards_ << card;
    cardHeight_ = std::max(cardHeight_, card->sizeHint().height());
  }
}

QSize AuthorsRow::sizeHint() const { return {600, cardHeight_}; }

void AuthorsRow::resizeEvent(QResizeEvent*) {
  const int n = columnsFor(width());
  // At width 700 there are 5 columns and w = (700 - 40) / 5 = 132; at 360 there are 3 and w = (360
  // - 20) / 3 = 113.33.
  const double w = (width() - kGap * (n - 1.0)) / n;
  for (int i = 0; i < cards_.size(); ++i) {
    // Missing places stay empty: each card keeps the width it has in a full row.
    cards_[i]->setVisible(i < n);
    // Both edges are rounded from exact positions, so the error does not add up along the row: at
    // width 360 the cards start at 0, 123 and 247, and the third ends at 360.
    const int x0 = int(std::round(i * (w + kGap)));
    const int x1 = int(std::round(i * (w + kGap) + w));
    cards_[i]->setGeometry(x0, 0, x1 - x0, height());
  }
}

// ---- section ------------------------------------------------------------------------------------

AuthorsSection::AuthorsSection(bool flag, QWidget* parent)
    : QWidget(parent), flag_(flag), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("AuthorsSection"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // A kept list counts as loaded even when it is empty: the block then starts hidden, without a
  // spinner, until a reply brings authors.
  if (lastAuthors) authors_ = *lastAuthors;
  loading_ = !lastAuthors.has_value();
  _luxBuild();
  // The colours are handed to the child widgets when they are built, so a new theme needs a
  // rebuild and not just a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    _luxBuild();
  });
  _load();
}

QCoro::Task<> AuthorsSection::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  const ApiReply reply = co_await StoryExtraApi::getAuthors(5);
  if (!guard) co_return;
  loading_ = false;
  const Json& list = reply["authors"];
  // A failed or malformed reply leaves both lists alone: the block keeps what it showed, or hides
  // if it had nothing.
  if (reply.success() && list.is_array()) {
    authors_ = list;
    lastAuthors = list;
  }
  _luxBuild();
}

void AuthorsSection::_openAll() {
  if (Navigator* nav = Navigator::of(this)) PageRoutes::push(nav, PageRoute::allAuthors);
}

// Replaces the body with one for the present state: none at all, the header with a spinner, or the
// header with the row. header_, row_ and spinner_ point into the body and are cleared with it, so
// a pointer taken from their accessors must not be kept across a rebuild.
void AuthorsSection::_luxBuild() {
  if (body_) {
    // deleteLater() waits for the event loop, so the old body is hidden now to keep it from
    // showing beside the new one.
    body_->hide();
    body_->deleteLater();
  }
  body_ = nullptr;
  header_ = nullptr;
  row_ = nullptr;
  spinner_ = nullptr;
  // Nothing to show and nothing coming: the block takes no space. Only our own hiding is undone
  // (showing a block that has no parent yet would open it as a window).
  if (!takesSpace()) {
    hide();
    hiddenEmpty_ = true;
    return;
  }
  if (hiddenEmpty_) {
    hiddenEmpty_ = false;
    show();
  }
  body_ = new QWidget(this);
  auto* lay = new QVBoxLayout(body_);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  LuxSectionHeaderOptions o;
  o.subtitle = QStringLiteral("পছন্দের লেখককে অনুসরণ করুন, তাঁর সব গল্প এক জায়গায় পান");
  o.actionText = QStringLiteral("সব লেখক");
  o.onTap = [this]() { _openAll(); };
  header_ = new LuxSectionHeader(colors_, kTitle, o);
  lay->addWidget(header_);
  lay->addSpacing(14);
  if (loading_) {
    spinner_ = new BusyArc(colors_.accent(), 2, 36);
    spinner_->setFixedHeight(150);
    lay->addWidget(spinner_);
  } else {
    row_ = new AuthorsRow(colors_, authors_);
    lay->addWidget(row_);
  }
  layout()->addWidget(body_);
}
