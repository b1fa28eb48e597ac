/*
 * Builds a scrolling list of cards from the kinds, groups and variables one service reply
 * delivers, and lets each card switch its kind or open the editor. _load fills the members and
 * rebuild turns them into a fresh body, so the cards and the ring come from kinds_. A switch
 * change goes the other way: _toggle writes it through _setOn into kinds_, the cards and the ring
 * at once, then asks the service and undoes it on refusal. The coroutines take a PageGuard before
 * their first co_await and test it after, before they touch a member again.
 */
#include "screens/admin/notify_kinds_tab.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "core/ui/strip_card.h"
#include "core/ui/weak_reload.h"
#include "screens/admin/notify_kind_editor_screen.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/gold_shadow.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

const QString kKindsLine = QStringLiteral(
    "সার্ভার প্রতি ১৫ মিনিটে নিজে দেখে কাকে কী পাঠাতে হবে। যেকোনোটা চাপ দিয়ে নিয়ম ও লেখা বদলান, প্রিভিউ "
    "দেখুন, নিজের ফোনে পরীক্ষা করুন।");
const QString kJourneyNote = QStringLiteral(
    "এগুলোর প্রতিটার পরের ধাপে ইমেইল থাকতে পারে — সেটা ও তার পরের ইমেইল-ধাপগুলো বদলানো হয় মার্কেটিং লিড → "
    "অটোমেশনে। এখানে শুধু নোটিফিকেশনের অংশ।");

// The emoji on a disc of the kind's colour, stronger when the kind is on.
class KindsEmojiDisc : public PaintedWidget {
 public:
  // The fixed square keeps the disc round: paintEvent draws the ellipse into the widget's own
  // rectangle, one pixel in on each side so the smoothed edge is not clipped.
  KindsEmojiDisc(const QString& emoji, QColor colour) : emoji_(emoji), colour_(colour) {
    setFixedSize(44, 44);
  }
  void setOn(bool on) {
    on_ = on;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour stays the kind's own and just its strength tells the state: 26 percent when on,
    // 10 when off.
    p.setBrush(withAlphaPct(colour_, on_ ? 26 : 10));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setFont(luxTextFont(20));
    p.setPen(Lux::now().ink());
    p.drawText(rect(), Qt::AlignCenter, emoji_);
  }

 private:
  QString emoji_;
  QColor colour_;
  bool on_ = true;
};

}  // namespace

// ---- card -------------------------------------------------------------------------------------------

NotifyKindCard::NotifyKindCard(const NotifyKind& kind, bool isGeneral, std::function<void(bool)> onToggle,
                               QWidget* parent)
    : TapWidget({}, parent), kind_(kind), on_(kind.enabled()) {
  setObjectName(QStringLiteral("kindCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  // The card's fill (the box painted below, radius 18) hides the aura: its steps pass it by.
  new crm_lux::LuxOpaqueBox(this, QMargins(1, 1, 1, 7), 18);
  const QColor colour = commColor(kind.kind());
  auto* row = new QHBoxLayout(this);
  // The bottom margin is larger because the painted face ends 6.5 above the widget's edge. That
  // leaves 18 - 6.5 = 11.5 under the content, the same as 12 - 0.5 = 11.5 above it.
  row->setContentsMargins(14, 12, 14, 18);
  row->setSpacing(12);
  disc_ = new KindsEmojiDisc(kind.emoji(), colour);
  row->addWidget(disc_, 0, Qt::AlignTop);

  QBoxLayout* col = nullptr;
  QWidget* middle = layoutBox(&col, true, 4);
  QBoxLayout* head = nullptr;
  badgeRow_ = layoutBox(&head, false, 6);
  // The colour is a function that reads on_, so setOn has no colour to hand over and just repaints
  // the label.
  label_ = new CommText(kind.label(), luxFont(14.5, 800),
                        [this](const Lux& l) { return on_ ? l.ink() : l.muted(); });
  label_->setObjectName(QStringLiteral("kindLabel"));
  head->addWidget(label_);
  if (kind.customized())
    head->addWidget(new crm_lux::LuxBadge(QStringLiteral("বদলানো"), Lux::now().violet()));
  if (kind.broadcast()) head->addWidget(new crm_lux::LuxBadge(QStringLiteral("সবাইকে"), Lux::now().blue()));
  head->addStretch(1);
  col->addWidget(badgeRow_);
  line_ = new CommText(
      isGeneral ? kind.when() : kind.who(), luxFont(12), [](const Lux& l) { return l.muted(); }, 1.4, 2);
  line_->setObjectName(QStringLiteral("kindLine"));
  col->addWidget(line_);
  // The general card gets no chip row. chipRow_ then stays null, which chips() checks before it
  // searches.
  if (!isGeneral) {
    QBoxLayout* chips = nullptr;
    chipRow_ = layoutBox(&chips, false, 0);
    chips->addWidget(commMini(QStringLiteral("৭ দিনে"), crm_lux::lxCount(kind.sent7()), colour));
    // The sent chip shows even at zero, while the opened chip needs at least one opening.
    if (kind.opened7() > 0)
      chips->addWidget(
          commMini(QStringLiteral("খুলেছেন"), crm_lux::lxCount(kind.opened7()), Lux::now().green()));
    if (kind.hasEmail()) {
      const bool mailOn = kind.emailEnabled();
      chips->addWidget(commMini(QStringLiteral("পরের ধাপ ✉️"),
                                mailOn ? QStringLiteral("ইমেইল চালু") : QStringLiteral("ইমেইল বন্ধ"),
                                mailOn ? Lux::now().blue() : commOffGrey(Lux::now().isDark)));
    }
    chips->addStretch(1);
    col->addWidget(chipRow_);
  }
  row->addWidget(middle, 1);

  // A card gets either the chevron or the switch. With the chevron onToggle is dropped and switch_
  // stays null, so callers of toggle() must check it.
  if (!kind.canDisable()) {
    chevron_ = new CommIcon(QStringLiteral("chevron_right"), 22, [](const Lux& l) { return l.muted(); });
    chevron_->setObjectName(QStringLiteral("kindChevron"));
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
  } else {
    switch_ = new CommSwitch(on_, std::move(onToggle));
    switch_->setColor(colour);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
  }
  // The disc starts out as on, so a kind that is off needs this call to fade it. It has to come
  // last: setOn uses disc_ and label_ without a null check.
  setOn(on_);
}

void NotifyKindCard::setOn(bool on) {
  on_ = on;
  // The card's own record follows the switch, because _open hands kind() to the editor and an old
  // value there would show the wrong state.
  kind_.data["enabled"] = on;
  // The header knows disc_ just as a QWidget, since the disc's class is local to this file. The
  // cast holds as long as the constructor puts a KindsEmojiDisc there.
  static_cast<KindsEmojiDisc*>(disc_)->setOn(on);
  if (switch_) switch_->setValue(on);
  label_->update();
  update();
}

QColor NotifyKindCard::accent() const {
  return on_ ? commColor(kind_.kind()) : commOffGrey(Lux::now().isDark);
}

QStringList NotifyKindCard::badges() const {
  QStringList out;
  for (auto* b : badgeRow_->findChildren<crm_lux::LuxBadge*>()) out << b->text();
  return out;
}

QStringList NotifyKindCard::chips() const {
  QStringList out;
  if (!chipRow_) return out;
  // No list of chips is kept: they are found by the object name commMini and read through the
  // property miniText. Renaming either in the chip widget would leave this result empty or blank.
  for (QWidget* w : chipRow_->findChildren<QWidget*>(QStringLiteral("commMini")))
    out << w->property("miniText").toString();
  return out;
}

QString NotifyKindCard::line() const { return line_->text(); }

void NotifyKindCard::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const QColor panel = lux.panel(), accent = this->accent(), border = withAlphaPct(accent, on_ ? 60 : 35);
  // A kept picture: the page's aura steps repaint the card's rim twice a second, and filling and
  // stroking its rounded outline again under that clip shares the work out to Qt's paint threads.
  const std::array<QRgb, 3> look = {panel.rgba(), border.rgba(), accent.rgba()};
  // The kept picture is dropped when one of its three colours differs, as after a switch or a
  // theme change. Anything else the drawing comes to depend on must join this comparison, or the
  // old picture stays on screen.
  if (look != drawnLook_) drawn_.clear();
  drawnLook_ = look;
  drawn_.paintOn(this, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    paintStripCard(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -6.5), 18, panel, border, accent);
  });
}

// ---- tab --------------------------------------------------------------------------------------------

_NotifyKindsTab::_NotifyKindsTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notifyKindsTab"));
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // loading_ starts true, so this first body is built for the waiting state. The request itself
  // waits for showEvent.
  rebuild();
}

void _NotifyKindsTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Qt sends a show event each time the tab comes back into view; the flag lets just the first one
  // load.
  if (started_) return;
  started_ = true;
  _load();
}

QCoro::Task<> _NotifyKindsTab::_load() {
  // Set here too, so that a load called before the tab was ever shown is not repeated by
  // showEvent.
  started_ = true;
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  // With no kinds held the body is rebuilt for the waiting state; otherwise the cards stay up
  // during the request.
  if (kinds_.isEmpty()) rebuild();
  const ApiReply reply = co_await NotifyApi::kinds();
  if (!guard) co_return;
  loading_ = false;
  if (!reply.success()) {
    const QString message = asText(reply["message"]);
    // error_ must hold a readable text, so a refusal without a message gets a general one.
    error_ = message.isEmpty() ? QStringLiteral("লোড হয়নি") : message;
  } else {
    kinds_ = NotifyKind::listFrom(reply["kinds"]);
    groups_ = notifyKindGroups(reply["groups"]);
    vars_ = asList(reply["vars"]);
    error_.reset();
  }
  // A failed reload over held cards leaves them as they are.
  if (reply.success() || kinds_.isEmpty()) rebuild();
}

std::pair<int, int> _NotifyKindsTab::ringCounts() const {
  int on = 0, total = 0;
  for (const NotifyKind& k : kinds_) {
    // The general kind has its own card and is left out of the ring. With five kinds, one of them
    // general, and three of the other four on, the result is {3, 4} and the ring stands at 75
    // percent.
    if (k.group() == u"general") continue;
    ++total;
    if (k.enabled()) ++on;
  }
  return {on, total};
}

QString _NotifyKindsTab::ringText() const {
  const auto [on, total] = ringCounts();
  return toBn(QString::number(on)) + u'/' + toBn(QString::number(total));
}

QList<NotifyKindCard*> _NotifyKindsTab::cards() const {
  QList<NotifyKindCard*> out;
  // The pointers turn null when their card is destroyed, so the gone ones are skipped.
  for (const auto& c : cards_)
    if (c) out << c;
  return out;
}

QStringList _NotifyKindsTab::sectionTitles() const { return titles_; }

void _NotifyKindsTab::rebuild() {
  cards_.clear();
  titles_.clear();
  // Cleared before the new body is built, because content() fills these again. ring_ is a plain
  // pointer into the old body and would dangle in _setOn if the next state has no ring.
  ring_ = nullptr;
  QPointer<_NotifyKindsTab> self(this);
  QWidget* body = commState(
      kinds_.isEmpty(), error_, loading_, [this]() { return content(); },
      [self]() {
        if (self) self->_load();
      });
  // A retry tap can arrive here from inside the old body, since _load runs straight on to its
  // first co_await and rebuilds when no kinds are held. The old body therefore goes through
  // retireWidget and is not deleted on the spot.
  if (body_) retireWidget(body_);
  body_ = body;
  lay_->addWidget(body);
}

QWidget* _NotifyKindsTab::content() {
  const Lux lux = Lux::now();
  QPointer<_NotifyKindsTab> self(this);
  QList<QWidget*> items;

  // The header: the ring of kinds switched on, the title and what the service does by itself.
  const auto [on, total] = ringCounts();
  ringText_ = new CommText(ringText(), luxFont(14, 800), [](const Lux& l) { return l.ink(); });
  ringText_->setAlignment(Qt::AlignHCenter);
  // With no kinds to count the ring shows 0, which also avoids a division by zero.
  ring_ = new crm_lux::LuxRing(total > 0 ? on * 100.0 / total : 0, 62, QColor(), ringText_, 6);
  ring_->setObjectName(QStringLiteral("kindsRing"));
  QBoxLayout* headRow = nullptr;
  QWidget* head = layoutBox(&headRow, false, 16);
  headRow->addWidget(ring_, 0, Qt::AlignVCenter);
  QBoxLayout* headCol = nullptr;
  QWidget* texts = layoutBox(&headCol, true, 6);
  auto* title = new crm_lux::LuxGoldText(kTitle, 18);
  headCol->addWidget(title);
  headCol->addWidget(new CommText(
      kKindsLine, luxFont(12.5), [](const Lux& l) { return l.muted(); }, 1.5));
  headRow->addWidget(texts, 1);
  auto* panel = new crm_lux::LuxPanel(head);
  items << new crm_lux::LuxShimmer(panel, 20);

  const auto cardOf = [self](const NotifyKind& k, bool general) {
    // The captured record is a copy from build time and its enabled value may be old. _toggle
    // reads just the kind and the label from it and gets the new state as its own argument.
    auto* card = new NotifyKindCard(k, general, [self, k](bool value) {
      if (self) self->_toggle(k, value);
    });
    // The editor gets the record as the card shows it now (a switch may have changed it).
    QPointer<NotifyKindCard> shown(card);
    card->setOnOpen([self, shown]() {
      if (self && shown) self->_open(shown->kind());
    });
    return card;
  };
  const auto general = std::find_if(kinds_.cbegin(), kinds_.cend(),
                                    [](const NotifyKind& k) { return k.group() == u"general"; });
  if (general != kinds_.cend()) {
    NotifyKindCard* card = cardOf(*general, true);
    cards_ << card;
    items << card;
  }
  for (const NotifyKindGroup& g : groups_) {
    // Two group keys have their own colour; a group with another key falls to amber.
    const QColor colour = g.key == u"journey" ? lux.blue() : g.key == u"habit" ? lux.green() : lux.amber();
    auto* section = new crm_lux::LuxTitle(g.label, g.desc, nullptr, colour);
    section->setObjectName(QStringLiteral("kindsSection"));
    titles_ << g.label;
    items << section;
    if (g.key == u"journey") {
      auto* note = new crm_lux::LuxNote(kJourneyNote, QStringLiteral("link"), lux.blue());
      note->setObjectName(QStringLiteral("journeyNote"));
      items << note;
    }
    // The groups set the order of the sections, and kinds_ the order within one. A kind outside
    // "general" gets a card just when its group is among groups_.
    for (const NotifyKind& k : kinds_) {
      if (k.group() != g.key) continue;
      NotifyKindCard* card = cardOf(k, false);
      cards_ << card;
      items << card;
    }
  }
  ScrollList* list = commList(items, weakReload(this, &_NotifyKindsTab::_load));
  list->setObjectName(QStringLiteral("kindsList"));
  return list;
}

void _NotifyKindsTab::_setOn(const QString& kind, bool on) {
  // kinds_ must change before the ring is set below, because ringCounts and ringText count from
  // it. Matching by name also reaches several entries of the same kind.
  for (NotifyKind& k : kinds_)
    if (k.kind() == kind) k.data["enabled"] = on;
  for (const auto& c : cards_)
    if (c && c->kind().kind() == kind) c->setOn(on);
  const auto [count, total] = ringCounts();
  if (ring_) ring_->setPercent(total > 0 ? count * 100.0 / total : 0);
  if (ringText_) ringText_->setText(ringText());
}

// The record is taken by value: the coroutine outlives the call, and a reference into a card could
// dangle once a reload replaces the cards.
QCoro::Task<> _NotifyKindsTab::_toggle(NotifyKind record, bool on) {
  const PageGuard guard(this);
  const QString kind = record.kind();
  _setOn(kind, on);
  const ApiReply reply = co_await NotifyApi::kindSave(kind, on);
  if (!guard) co_return;
  if (!reply.success()) {
    // The way back goes by the kind's name too, so it finds the right entry even if a reload has
    // replaced kinds_ and the cards during the request.
    _setOn(kind, !on);
    commToast(this, reply["message"]);
    co_return;
  }
  commToast(this, record.label() + QStringLiteral(" — ") +
                      (on ? QStringLiteral("চালু") : QStringLiteral("বন্ধ")) + QStringLiteral(" হলো"));
}

QCoro::Task<> _NotifyKindsTab::_open(NotifyKind record) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // vars_ is kept as it came and turned into MailVar objects just here, for each editor opened.
  const QVariant result = co_await nav->push(new NotifyKindEditorScreen(record, MailVar::listFrom(vars_)));
  if (!guard) co_return;
  // The type is checked first because QVariant would also turn other values, such as the number 1,
  // into true. Leaving the editor without a result gives an invalid QVariant and no reload.
  if (result.typeId() == QMetaType::Bool && result.toBool()) co_await _load();
}
