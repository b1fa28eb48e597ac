/*
 * Shows a page where writers can be searched, filtered and given or stripped of the verified mark.
 * A state object holds the writers, counts, filter and busy ids; its changed signal runs
 * rebuild(), which renews the counts and chip marks and has _body() replace the area below them.
 * buildFrame() makes what surrounds that area, again on a theme change, and must come before
 * rebuild(), which writes into the label and layout it creates. A tap on a switch passes through a
 * confirmation to _toggle(), which marks the writer busy, awaits the service and reloads on
 * success.
 */
#include "writer_verification_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "audience_loaders.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/toast.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "performance_widgets.h"
#include "widgets/elided_line.h"
#include "services/verify_api.h"
#include "widgets/colour_label.h"
#include "widgets/people/verified_badge.h"

using namespace plain_page;

namespace {

// The id links a writer to the card's object name, the busyIds entry and the service call;
// _toggle() turns away 0.
qint64 writerId(const Json& w) { return exactWholeNumberOf(json::at(w, "id")); }
bool writerVerified(const Json& w) { return isTruthy(json::at(w, "is_verified")); }

// A filter chip: gold when chosen, muted otherwise.
class VerifyChip : public QAbstractButton {
 public:
  VerifyChip(const QString& text, const AppColors& c) : colors_(c) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setFont(fonts::textPx(12, 700));
    setFixedHeight(32);
  }
  // The extra 28 pixels leave 14 on either side of the centred text, so a 40 pixel label gives a
  // chip 68 wide.
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 28, 32}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 pixel pen is centred on its path, so the half pixel inset keeps the outline crisp and
    // inside the widget. At height 32 the rectangle is 31 high and the radius 15.5, which makes
    // the ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor gold = argb(kGold);
    p.setPen(QPen(isChecked() ? withAlphaPct(gold, 60) : colors_.border(), 1));
    // The mask drops the alpha held in kGold and puts 64 of 255 in its place, about a quarter
    // opaque.
    p.setBrush(isChecked() ? QColor::fromRgba((64u << 24) | (kGold & 0xFFFFFFu)) : Qt::transparent);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(isChecked() ? gold : colors_.textMuted());
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  AppColors colors_;
};

}  // namespace

// ---- switch -----------------------------------------------------------------------------------------

// The page sets the state once the service agrees, so a tap leaves the knob where it is.
VerifySwitch::VerifySwitch(bool on, QWidget* parent)
    : FlatSwitch(
          []() {
            // The look is handed over as a function, so the muted colour comes from the theme
            // current at the time of the call.
            return SwitchLook{.on = argb(kBlue), .off = withAlphaPct(AppColors::current().textMuted(), 40)};
          },
          parent),
      on_(on) {
  // A button that is not checkable still emits clicked but does not flip itself. A changed state
  // shows when _body() builds new cards with new switches.
  setCheckable(false);
  setAccessibleName(on ? QStringLiteral("ভেরিফায়েড") : QStringLiteral("আনভেরিফায়েড"));
}

// ---- page -------------------------------------------------------------------------------------------

WriterVerificationScreen::WriterVerificationScreen()
    : colors_(AppColors::current()),
      state_(new WriterVerificationScreenState(
          [](QString filter, QString q) { return VerifyApi::writers(std::move(filter), std::move(q)); },
          this)),
      column_(new QWidget),
      info_(nullptr),
      search_(new QLineEdit),
      refresh_(new QToolButton) {
  setObjectName(QStringLiteral("WriterVerificationScreen"));
  setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  column_->setMaximumWidth(kMaxWidth);
  outer->addWidget(column_, 1);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // The refresh button and the search field are made once; a theme change moves them into the new
  // frame with the search text, caret and focus.
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  refresh_->setAutoRaise(true);
  refresh_->setCursor(Qt::PointingHandCursor);
  refresh_->setToolTip(QStringLiteral("রিফ্রেশ"));
  refresh_->setFixedSize(40, 40);
  auto* refreshIcon = new Icon(QStringLiteral("refresh"), 22, argb(kGold), refresh_);
  // The icon is a child widget lying on the button and would otherwise take the clicks meant for
  // it. Its offset of 9 centres 22 pixels in 40.
  refreshIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
  refreshIcon->move(9, 9);
  connect(refresh_, &QToolButton::clicked, this, [this]() { state_->_load(); });
  search_->setObjectName(QStringLiteral("searchEdit"));
  search_->setPlaceholderText(QStringLiteral("লেখকের নাম বা ইমেইল খুঁজুন"));
  search_->setFrame(false);
  search_->setFont(fonts::textPx(14, 400));
  // textEdited fires for the user's typing and not for setText(), so text set from code starts no
  // search.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { state_->setSearchText(t); });

  buildFrame();
  connect(state_, &WriterVerificationScreenState::changed, this, [this]() { rebuild(); });
  followTheme(this, colors_, [this]() {
    buildFrame();
    // The new frame starts with a blank info label, unchecked chips and an empty bodyHolder_, so
    // the state has to be drawn into it again.
    rebuild();
  });
  rebuild();
  state_->_load();
}

void WriterVerificationScreen::buildFrame() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  // These widgets must outlive the old frame, so they are parked on the page before the column is
  // cleared. The old body is kept because _body() still reads its scroll offset before replacing
  // it; on the first build it is null.
  parkOn(this, {search_, refresh_, body_.data()});
  auto* col = static_cast<QVBoxLayout*>(column_->layout());
  clearLayout(col);
  // The old chips belong to the frame just cleared; left in the list, they would still be visited
  // by chip() and rebuild().
  chips_.clear();
  col->addWidget(
      new TitleBar(colors_, colourLabel(kTitle, fonts::textPx(17, 700), colors_.gold()), refresh_));
  // Changing a widget's parent hides it, so the button carried over from the old frame is shown
  // explicitly.
  refresh_->show();

  auto* top = new QWidget;
  auto* tl = new QVBoxLayout(top);
  tl->setContentsMargins(14, 6, 14, 8);
  tl->setSpacing(10);
  // Counts.
  auto* infoBox = new OutlinedBox(colors_, Qt::transparent, 12);
  infoBox->setObjectName(QStringLiteral("infoBox"));
  infoBox->setFill(withAlphaPct(argb(0xFF607D8B), 12));  // blue-grey tint
  auto* il = new QHBoxLayout(infoBox);
  il->setContentsMargins(12, 10, 12, 10);
  il->setSpacing(10);
  il->addWidget(new VerifiedBadge(22, false), 0, Qt::AlignTop);
  info_ = colourLabel(QString(), fonts::textPx(12.5, 400), colors_.text(), true);
  info_->setObjectName(QStringLiteral("infoText"));
  il->addWidget(info_, 1);
  tl->addWidget(infoBox);
  // Search.
  OutlinedBox* searchBox = plain_page::searchBox(colors_, search_, 12);
  tl->addWidget(searchBox);
  // Chips.
  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(8);
  // The key serves both as the filter value given to setFilter() and as the end of the object
  // name: "verified" becomes "chip_verified", by which chip() and rebuild() find it.
  const std::pair<const char*, const char*> chipDefs[] = {
      {"all", "সবাই"}, {"verified", "ভেরিফায়েড"}, {"unverified", "আনভেরিফায়েড"}};
  for (const auto& [key, label] : chipDefs) {
    auto* chip = new VerifyChip(QString::fromUtf8(label), colors_);
    chip->setObjectName(QStringLiteral("chip_") + QLatin1String(key));
    const QString k = QLatin1String(key);
    connect(chip, &QAbstractButton::clicked, this, [this, k]() { state_->setFilter(k); });
    chipRow->addWidget(chip);
    chips_ << chip;
  }
  chipRow->addStretch(1);
  tl->addLayout(chipRow);
  col->addWidget(top);

  // Stays empty until _body() fills it; the stretch of 1 gives it the height left below the chips.
  bodyHolder_ = new QVBoxLayout;
  bodyHolder_->setContentsMargins(0, 0, 0, 0);
  col->addLayout(bodyHolder_, 1);
}

// Returns null for a key that has no chip.
QAbstractButton* WriterVerificationScreen::chip(const QString& key) const {
  for (QAbstractButton* c : chips_)
    if (c->objectName() == QStringLiteral("chip_") + key) return c;
  return nullptr;
}

QString WriterVerificationScreen::infoText() const { return info_->text(); }

QColor WriterVerificationScreen::outlineOf(const AppColors& c, const Json& writer) {
  return writerVerified(writer) ? withAlphaPct(argb(VerifySwitch::kBlue), 60) : c.border();
}

void WriterVerificationScreen::rebuild() {
  const qint64 total = state_->total, verified = state_->verified;
  // The unverified count is derived, not loaded: 50 writers with 12 verified give 38.
  info_->setText(QStringLiteral("মোট লেখক ") + toBn(total) + QStringLiteral(" জন · ভেরিফায়েড ") +
                 toBn(verified) + QStringLiteral(" জন · আনভেরিফায়েড ") + toBn(total - verified) +
                 QStringLiteral(" জন\n") + QStringLiteral("সুইচ অন করলে লেখকের নামের পাশে নীল টিক বসবে।"));
  refresh_->setEnabled(!state_->loading);
  // A click flips a checkable chip by itself, so the marks are set again from the state's filter,
  // which decides which chip is gold.
  for (QAbstractButton* c : chips_)
    c->setChecked(c->objectName() == QStringLiteral("chip_") + state_->filter);
  _body();
}

void WriterVerificationScreen::_body() {
  // Keep the list's place across a quiet reload.
  int offset = 0;
  // Must be read before the old body is retired. If that was a spinner or a message, the offset
  // stays 0 and the new list starts at the top.
  if (auto* old = body_ ? qobject_cast<ScrollList*>(body_.data()) : nullptr) offset = old->offset();
  retireWidget(body_.data());
  // The order matters: loading hides an earlier error, and an error comes before the empty case,
  // so a failed load with no writers offers a retry instead of saying none were found.
  if (state_->loading) {
    body_ = goldSpinner();
  } else if (state_->error) {
    body_ = messageWithRetry(colors_, *state_->error, QStringLiteral("আবার চেষ্টা"),
                             [this]() { state_->_load(); });
  } else if (state_->writers.isEmpty()) {
    body_ = centredLine(colors_, QStringLiteral("কোনো লেখক পাওয়া যায়নি।"));
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("writerList"));
    auto* cards = new QWidget;
    auto* cl = new QVBoxLayout(cards);
    cl->setContentsMargins(14, 4, 14, 16);
    cl->setSpacing(10);
    for (const Json& w : state_->writers) cl->addWidget(writerCard(w));
    list->addWidget(cards);
    list->setOnRefresh([this]() { return state_->_load(); });
    body_ = list;
    // Set after the cards are in, since the offset is a position within their height.
    list->setOffset(offset);
  }
  bodyHolder_->addWidget(body_, 1);
}

QWidget* WriterVerificationScreen::writerCard(const Json& w) {
  const qint64 id = writerId(w);
  const bool on = writerVerified(w);
  auto* card = new OutlinedBox(colors_, outlineOf(colors_, w), 12);
  card->setObjectName(QStringLiteral("writer_%1").arg(id));
  auto* l = new QHBoxLayout(card);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(3);
  text->addWidget(new AuthorNameWithBadge(
      asText(json::at(w, "name")), on, AuthorNameStyle{.size = 14, .color = colors_.text(), .weight = 700}));
  text->addWidget(new ElidedLine(asText(json::at(w, "email")), fonts::textPx(11.5, 400), colors_.textMuted(),
                                 kAudienceLine));
  text->addWidget(colourLabel(QStringLiteral("প্রকাশিত গল্প: ") +
                                  toBn(exactWholeNumberOf(json::at(w, "approved_stories"))) +
                                  QStringLiteral("টি"),
                              fonts::textPx(11, 400), colors_.textMuted()));
  l->addLayout(text, 1);
  // While a request runs the arc takes the switch's place, so the same writer cannot be tapped
  // again and switchOf() returns null.
  if (state_->busyIds.contains(id)) {
    auto* arc = shortBusyArc(argb(VerifySwitch::kBlue), 20, 2);
    arc->setObjectName(QStringLiteral("busy"));
    l->addWidget(arc, 0, Qt::AlignVCenter);
  } else {
    auto* sw = new VerifySwitch(on);
    sw->setObjectName(QStringLiteral("switch"));
    // The writer is captured by copy, because a reload can replace the list that w refers to. The
    // wanted value is fixed as the opposite of what this card shows.
    connect(sw, &QAbstractButton::clicked, this, [this, w, on]() { _confirmAndToggle(w, !on); });
    l->addWidget(sw, 0, Qt::AlignVCenter);
  }
  return card;
}

// Null when the body is a spinner or message, or when the writer is not in the current list.
QWidget* WriterVerificationScreen::cardOf(qint64 id) const {
  return body_ ? body_->findChild<QWidget*>(QStringLiteral("writer_%1").arg(id)) : nullptr;
}

VerifySwitch* WriterVerificationScreen::switchOf(qint64 id) const {
  QWidget* card = cardOf(id);
  return card ? card->findChild<VerifySwitch*>() : nullptr;
}

// The writer is taken by value so that it lives in the coroutine while the dialog is open, even if
// the card that was tapped has been rebuilt meanwhile.
QCoro::Task<> WriterVerificationScreen::_confirmAndToggle(Json writer, bool verified) {
  QPointer<WriterVerificationScreen> self(this);
  const QString name = u'"' + asText(json::at(writer, "name")) + u'"';
  // The texts are named before the await (no temporaries or conditionals inside a co_await).
  const QString title = verified ? QStringLiteral("ভেরিফায়েড করবেন?") : QStringLiteral("ভেরিফিকেশন সরাবেন?");
  const QString body = verified
                           ? name + QStringLiteral("-এর নামের পাশে নীল টিক বসবে — প্রোফাইলে এবং তাঁর সব গল্পে।")
                           : name + QStringLiteral("-এর নামের পাশ থেকে নীল টিক উঠে যাবে।");
  const QString yesText = verified ? QStringLiteral("হ্যাঁ, ভেরিফায়েড করুন") : QStringLiteral("হ্যাঁ, সরান");
  const QString noText = QStringLiteral("না");
  const bool yes = co_await askConfirm(this, title, body, yesText, noText);
  // The page may be destroyed while the question is open, so self is tested before any member is
  // used.
  if (!self || !yes) co_return;
  co_await _toggle(std::move(writer), verified);
}

QCoro::Task<> WriterVerificationScreen::_toggle(Json writer, bool verified) {
  const qint64 id = writerId(writer);
  // The busy test is needed here as well as in writerCard(), since a request for the same writer
  // may have begun while the dialog was open.
  if (id == 0 || state_->busyIds.contains(id)) co_return;
  QPointer<WriterVerificationScreen> self(this);
  state_->busyIds.insert(id);
  // busyIds is changed directly, without going through the changed signal, so the body is redrawn
  // by hand here and again after the reply.
  _body();
  const ApiReply r = co_await VerifyApi::setVerified(id, verified);
  if (!self) co_return;
  // Taken out on failure too, so the switch returns, still showing the value held in the state's
  // list.
  state_->busyIds.remove(id);
  _body();
  // The service's own message is preferred. A failure without one gets the fallback text, while a
  // success without one stays empty and shows no toast.
  const QString message = r.success() || !r.message().isEmpty() ? r.message() : QStringLiteral("করা যায়নি।");
  if (!message.isEmpty()) pages::_toast(this, message, {.whileOpen = false});
  // The new mark is not written into the list here; the reload brings it together with the counts.
  if (r.success()) state_->_load(true);
}
