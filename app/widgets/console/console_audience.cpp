/*
 * Shows a sheet in which a console user picks whom to send to, and hands the pick back to the
 * awaiting caller. The sheet opens with a busy indicator, asks the kit's service for the groups,
 * then swaps its body for either an error line or the list of tiles and the reader-id panel. A
 * tapped tile and a checked reader id both end in close(), which packs the pick into a map that
 * consoleShowAudience() unpacks. The kit supplies the look, texts and service call through
 * function members, so this code decides only order, rules and state.
 */
#include "console_audience.h"

#include <algorithm>
#include <optional>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "console_feedback.h"
#include "console_logic.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "core/ui/sheet_surface.h"

namespace {

const QString kConsoleIdHint = QStringLiteral("পাঠকের আইডি (সংখ্যা) লিখুন");

// The drag handle at the sheet's top: a downward drag closes the sheet with no result.
class ConsoleSheetHandle : public PaintedWidget {
 public:
  static constexpr int kCloseDrag = 40;
  ConsoleSheetHandle() {
    setObjectName(QStringLiteral("sheetHandle"));
    setFixedHeight(18);
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Only the left button starts a drag. The position is taken on the screen, so the distance
    // stays right even if the sheet itself moves.
    if (e->button() == Qt::LeftButton) pressY_ = e->globalPosition().y();
  }
  void mouseMoveEvent(QMouseEvent* e) override { closeIfDragged(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Checked on release too, because a quick drag may pass the limit without a move event beyond
    // it.
    closeIfDragged(e);
    pressY_.reset();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(width() / 2.0 - 20, 8, 40, 4);
    QPainterPath path;
    path.addRoundedRect(bar, 2, 2);
    p.fillPath(path, withAlphaPct(colors().textMuted(), 45));
  }

 private:
  void closeIfDragged(QMouseEvent* e) {
    // With a press at y 300 the sheet closes at 340 and not yet at 339; upward drags give negative
    // distances and never close it.
    if (!pressY_ || e->globalPosition().y() - *pressY_ < kCloseDrag) return;
    // Forgetting the press before closing keeps the moves and the release that follow from closing
    // the sheet a second time.
    pressY_.reset();
    // The parent is taken to be the sheet itself, so the handle must stay a direct child of it and
    // not be wrapped in another widget.
    if (QWidget* sheet = parentWidget()) OverlayHost::close(sheet, QVariant());
  }
  std::optional<double> pressY_;
};

}  // namespace

ConsoleAudienceSheet::ConsoleAudienceSheet(ConsoleAudienceLook look, const QString& current, QWidget* parent)
    : PaintedWidget(parent), look_(std::move(look)), current_(current) {
  setObjectName(QStringLiteral("audienceSheet"));
  setProperty("sheetFraction", kHeightShare);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(18, 0, 18, 12);
  col->setSpacing(8);
  col->addWidget(new ConsoleSheetHandle);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  QWidget* title = look_.makeTitle(look_.title);
  title->setObjectName(QStringLiteral("sheetTitle"));
  head->addWidget(title, 1);
  QWidget* close = look_.makeClose([this]() { OverlayHost::close(this, QVariant()); });
  close->setObjectName(QStringLiteral("sheetClose"));
  head->addWidget(close, 0, Qt::AlignVCenter);
  col->addLayout(head);
  QWidget* line = look_.makeExplanation(look_.explanation);
  line->setObjectName(QStringLiteral("sheetExplanation"));
  col->addWidget(line);
  bodyHolder_ = new QWidget;
  bodyHolder_->setAttribute(Qt::WA_TranslucentBackground);
  auto* holder = new QVBoxLayout(bodyHolder_);
  holder->setContentsMargins(0, 4, 0, 0);
  col->addWidget(bodyHolder_, 1);
  // loading_ is still true, so this puts up the indicator; load() calls the same method again once
  // the reply is in.
  showBody();
  load();
}

void ConsoleAudienceSheet::paintEvent(QPaintEvent*) {
  paintSheetFace(this, look_.fill ? look_.fill(isDark()) : colors().card(), 24);
}

QCoro::Task<> ConsoleAudienceSheet::load() {
  QPointer<ConsoleAudienceSheet> self(this);
  // A copy held by the coroutine. If the sheet is destroyed during the wait, look_ goes with it,
  // and a coroutine lambda stored there would lose the captures it is still using.
  auto audience = look_.audience;
  // An empty spec asks for the groups and tags; pickUser() sends a reader's spec through the same
  // function to get one reach.
  const ApiReply r = co_await audience(QString());
  if (!self) co_return;
  loading_ = false;
  if (r.success()) {
    segments_ = asList(r["segments"]);
    tags_ = asList(r["tags"]);
  } else {
    const QString message = r.message();
    // error_ must hold a value after a failure even without a message, since showBody() chooses
    // the error line by its presence.
    error_ = message.isEmpty() ? QStringLiteral("লোড হয়নি") : message;
  }
  showBody();
}

// The picked label is separate from the tile's title because the caller shows it outside the
// sheet, where the section heading is not there to explain it.
void ConsoleAudienceSheet::addTile(QList<QWidget*>& rows, ConsoleAudienceTile tile,
                                   const QString& pickedLabel) {
  tile.current = tile.spec == current_;
  std::function<void()> onTap;
  // A tile with no reach gets an empty tap function, so it can be seen but not chosen.
  if (tile.count != 0) {
    const AudiencePick pick{tile.spec, pickedLabel, tile.count};
    onTap = [this, pick]() { close(pick); };
  }
  // The kit's tile sits in a holder of its own: a tile may keep a picture effect of its own, and
  // a tile without reach fades as a whole.
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(look_.makeTile(tile, onTap));
  w->setObjectName(QStringLiteral("audienceTile"));
  w->setProperty("spec", tile.spec);
  if (tile.count == 0) {
    auto* fade = new QGraphicsOpacityEffect(w);
    fade->setOpacity(0.45);
    w->setGraphicsEffect(fade);
  }
  // Both lists grow together: tileWidget() relies on the same index meaning the same tile.
  tiles_ << tile;
  tileWidgets_ << w;
  rows << w;
}

// Replaces the body according to the state: loading first, then an error, then the groups. The
// member pointers into the old body are reset at the start, so the accessors return null or empty
// lists while the indicator or error line is up.
void ConsoleAudienceSheet::showBody() {
  if (body_) retireWidget(body_);
  tiles_.clear();
  tileWidgets_.clear();
  sections_.clear();
  list_ = nullptr;
  idEditor_ = nullptr;
  pick_ = nullptr;
  QWidget* body = nullptr;
  if (loading_) {
    body = look_.makeIndicator();
  } else if (error_) {
    body = look_.makeError(*error_);
  } else {
    QList<QWidget*> rows;
    auto section = [&](ConsoleAudienceSection s, const QString& title, const QString& desc) {
      QWidget* w = look_.makeSection(s, title, desc);
      w->setObjectName(QStringLiteral("audienceSection"));
      w->setProperty("section", int(s));
      sections_ << w;
      rows << w;
    };
    // Returns a pointer into look_.known, valid as long as that list is left unchanged.
    auto known = [this](const QString& spec) -> const ConsoleAudienceGroup* {
      for (const ConsoleAudienceGroup& g : look_.known)
        if (spec == QLatin1String(g.spec)) return &g;
      return nullptr;
    };
    auto groupTile = [&](const Json& e, ConsoleAudienceSection s) {
      ConsoleAudienceTile t;
      t.spec = asText(json::at(e, "spec"));
      t.count = asInt(json::at(e, "count"));
      t.section = s;
      const ConsoleAudienceGroup* g = known(t.spec);
      // The kit's own wording wins for a spec it knows. An unknown group still appears, with the
      // service's label, no description and the "label" icon, so new groups need no change here.
      t.title = g ? QString::fromUtf8(g->label) : asText(json::at(e, "label"));
      t.description = g ? QString::fromUtf8(g->description) : QString();
      t.icon = g && g->icon ? QString::fromLatin1(g->icon) : QStringLiteral("label");
      addTile(rows, t, t.title);
    };
    // An entry names its audience by its spec; one without a spec could only send an empty one.
    auto hasSpec = [](const Json& e) { return e.is_object() && !asText(json::at(e, "spec")).isEmpty(); };
    // The prefix alone decides the section: "seg:x" goes under the CRM heading, any other spec
    // under the general one. Together the two loops place each entry that has a spec exactly once.
    auto isCrm = [](const Json& e) { return asText(json::at(e, "spec")).startsWith(QLatin1String("seg:")); };
    section(ConsoleAudienceSection::general, QStringLiteral("সাধারণ"), {});
    for (const Json& e : segments_)
      if (hasSpec(e) && !isCrm(e)) groupTile(e, ConsoleAudienceSection::general);
    section(ConsoleAudienceSection::crm, QStringLiteral("পাঠক CRM-এর দল"), look_.crmDescription);
    for (const Json& e : segments_)
      if (hasSpec(e) && isCrm(e)) groupTile(e, ConsoleAudienceSection::crm);
    // The two headings above stand even without entries, but the tag heading appears only if at
    // least one tag has a spec.
    if (std::any_of(tags_.begin(), tags_.end(), hasSpec)) {
      section(ConsoleAudienceSection::tags, QStringLiteral("ট্যাগ"), look_.tagDescription);
      for (const Json& e : tags_) {
        if (!hasSpec(e)) continue;
        ConsoleAudienceTile t;
        t.spec = asText(json::at(e, "spec"));
        t.count = asInt(json::at(e, "count"));
        t.section = ConsoleAudienceSection::tags;
        t.icon = QStringLiteral("sell");
        const QString label = asText(json::at(e, "label"));
        // For the label "VIP" the prefixed form shows and returns "ট্যাগ: VIP"; the other form
        // shows and returns "VIP" and uses the prefixed text as its description.
        const QString tagged = QStringLiteral("ট্যাগ: ") + label;
        if (look_.tagTitlePrefixed) {
          t.title = tagged;
          t.description = QStringLiteral("পাঠক CRM-এ দেওয়া ট্যাগ");
          addTile(rows, t, tagged);
        } else {
          t.title = label;
          t.description = tagged;
          addTile(rows, t, label);
        }
      }
    }
    section(ConsoleAudienceSection::reader, QStringLiteral("নির্দিষ্ট একজন পাঠক"), {});
    QBoxLayout* line = nullptr;
    auto* inner = layoutBox(&line, true, 8);
    line->addWidget(look_.makeIdField(&idEditor_, &readId_));
    pick_ = look_.makePickButton([this]() { pickUser(); });
    pick_->setObjectName(QStringLiteral("pickReader"));
    line->addWidget(pick_, 0, Qt::AlignLeft);
    QWidget* panel = look_.makeReaderPanel(inner);
    panel->setObjectName(QStringLiteral("readerPanel"));
    rows << panel;
    list_ = consoleList(rows, {}, QMargins(0, 0, 0, 16), false, {});
    body = list_;
  }
  body_ = body;
  bodyHolder_->layout()->addWidget(body);
}

// Gives the first match if a spec occurs twice, and null for an unknown spec or a widget that is
// already gone.
QWidget* ConsoleAudienceSheet::tileWidget(const QString& spec) const {
  for (int i = 0; i < tiles_.size() && i < tileWidgets_.size(); ++i)
    if (tiles_[i].spec == spec) return tileWidgets_[i];
  return nullptr;
}

QWidget* ConsoleAudienceSheet::sectionWidget(ConsoleAudienceSection s) const {
  for (const QPointer<QWidget>& w : sections_)
    if (w && w->property("section").toInt() == int(s)) return w;
  return nullptr;
}

// Turns the typed id into a spec, asks the service for its reach and closes the sheet with it.
// Every refusal shows a toast and leaves the sheet open for another try.
QCoro::Task<> ConsoleAudienceSheet::pickUser() {
  if (busy_ && look_.busyState) co_return;
  const std::optional<qint64> id = consoleTypedNumber(readId_ ? readId_() : QString());
  // Ids start at 1, so zero and negative numbers get the same hint as text that is no number.
  if (!id || *id < 1) {
    look_.toast(this, kConsoleIdHint);
    co_return;
  }
  // A typed 42 becomes "user:42".
  const QString spec = QStringLiteral("user:") + QString::number(*id);
  QPointer<ConsoleAudienceSheet> self(this);
  busy_ = true;
  if (look_.busyState && look_.setBusy) look_.setBusy(pick_, true);
  auto audience = look_.audience;
  const ApiReply r = co_await audience(spec);
  if (!self) co_return;
  // Reset before the reply is judged, so the button works again after a failure or an empty reach.
  busy_ = false;
  if (look_.busyState && look_.setBusy && pick_) look_.setBusy(pick_, false);
  if (!r.success()) {
    const QString message = r.message();
    look_.toast(this, message.isEmpty() ? QStringLiteral("লোড হয়নি") : message);
    co_return;
  }
  const qint64 count = asInt(r["count"]);
  // The same rule as for tiles: an audience that reaches nobody cannot be picked.
  if (count == 0) {
    look_.toast(this, look_.noReach);
    co_return;
  }
  close({spec, asText(r["label"]), count});
}

void ConsoleAudienceSheet::close(const AudiencePick& pick) {
  // The keys and value types must match what consoleShowAudience() reads; a misspelt key would
  // come back as an empty string or 0 with no error.
  QVariantMap m;
  m.insert(QStringLiteral("spec"), pick.spec);
  m.insert(QStringLiteral("label"), pick.label);
  m.insert(QStringLiteral("count"), pick.count);
  OverlayHost::close(this, m);
}

QCoro::Task<std::optional<AudiencePick>> consoleShowAudience(const QWidget* context, ConsoleAudienceLook look,
                                                             QString current) {
  auto* sheet = new ConsoleAudienceSheet(std::move(look), current);
  const QVariant r = co_await showSheet(context, sheet);
  // The handle and the close button end the sheet with an empty QVariant, so anything but a map
  // means that nothing was picked.
  if (r.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
  const QVariantMap m = r.toMap();
  co_return AudiencePick{m.value(QStringLiteral("spec")).toString(),
                         m.value(QStringLiteral("label")).toString(),
                         m.value(QStringLiteral("count")).toLongLong()};
}
