/*
 * Shows a list of festivals as tiles and lets the user add, change or delete one in a dialog. A
 * tap on a tile or on the add button runs edit(), which waits for _EventDialog::ask(), applies the
 * answer to list_, sorts it by date, draws the tiles again and passes the whole list to
 * onChanged_. The dialog closes with JSON text, either an entry or a delete mark, and with an
 * empty value on cancel. Dates are handled as yyyy-MM-dd text, in which alphabetical order is also
 * date order; sorting and the search for the next festival rely on that.
 */
#include "screens/marketing/festival_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_field.h"
#include "core/json_fields.h"

QString festivalDateText(const QString& date) {
  QString s = puWhen(json::of(date), true);
  // The year is the first four characters, 2025 for 2025-04-14. A shorter text gets no year added.
  if (date.size() >= 4) s += u' ' + toBn(date.left(4));
  return s;
}

QString festivalToday() {
  // The day is the local one: at UTC+6, 20:30 UTC on 13 April is already 14 April. The format
  // matches the stored dates, so the result can be compared with them as text.
  return Clock::nowUtc().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// One festival: the date, the name, the theme and the offer badge; the next one tinted in the accent.
class FestivalTile : public PuInk {
 public:
  FestivalTile(const Json& e, bool next, std::function<void()> onTap) : PuInk(std::move(onTap)), next_(next) {
    setObjectName(QStringLiteral("festivalTile"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(5);
    top->addWidget(
        new PuGlyph(QStringLiteral("calendar_today"), 14, [](const Pu& pu) { return pu.mutedText(); }));
    auto* date = new PuLabel(
        festivalDateText(asText(json::at(e, "date"))), [](const Pu& pu) { return pu.small(); }, 1);
    date->setObjectName(QStringLiteral("festivalDate"));
    top->addWidget(date, 1);
    col->addLayout(top);
    auto* name = new PuLabel(
        asText(json::at(e, "name")), [](const Pu& pu) { return pu.h(14); }, 1);
    name->setObjectName(QStringLiteral("festivalName"));
    col->addWidget(name);
    const QString theme = asText(json::at(e, "theme"));
    // A festival without a theme gets no label at all, so no blank line is left in its tile.
    if (!theme.isEmpty()) {
      auto* t = new PuLabel(
          theme, [](const Pu& pu) { return pu.small(); }, 1);
      t->setObjectName(QStringLiteral("festivalTheme"));
      col->addWidget(t);
    }
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    if (!asText(json::at(e, "offer")).isEmpty()) {
      auto* b = new PuBadge(QStringLiteral("🎁 অফার আছে"), PuTone::good);
      b->setObjectName(QStringLiteral("offerBadge"));
      badges->addWidget(b);
    }
    if (next_) {
      auto* b = new PuBadge(QStringLiteral("পরেরটা"), PuTone::primary);
      b->setObjectName(QStringLiteral("nextBadge"));
      badges->addWidget(b);
    }
    // The stretch takes up the rest of the row, so the badges stay at the left at their own width.
    badges->addStretch(1);
    col->addLayout(badges);
  }
  bool isNext() const { return next_; }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    // The half-pixel inset puts the middle of a one-pixel border on pixel centres, which keeps it
    // sharp and inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    return path;
  }
  void paintEvent(QPaintEvent*) override {
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One path serves the fill and the border, so both follow the same corners.
    const QPainterPath path = inkShape();
    p.fillPath(path, next_ ? pu.accentTint() : pu.sunken());
    p.setPen(QPen(next_ ? pu.accent() : pu.line(), next_ ? 1.5 : 1));
    p.drawPath(path);
    // Painted last, so the ink lies over the fill and the border.
    paintInkNow(p);
  }

 private:
  bool next_;
};

}  // namespace

FestivalCard::FestivalCard(const QString& name, const Json& list,
                           std::function<void(const QString&, const Json&)> onChanged, QWidget* parent)
    : PuCard(new QWidget, {16, 16, 16, 16}, {0, 0, 0, 12}, {}, QColor(), 14, parent),
      name_(name),
      list_(mapsArrayOf(list)),
      onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("festivalCard"));
  // The layout goes on the bare widget handed to PuCard above, not on the card itself.
  auto* col = new QVBoxLayout(child());
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  QPointer<FestivalCard> self(this);
  auto* add = new PuButton(QStringLiteral("যোগ করুন"), QStringLiteral("add"),
                           [self]() {
                             // -1 is no place in the list, which edit() takes as a request for a
                             // new entry.
                             if (self) self->edit(-1);
                           },
                           {.small = true});
  add->setObjectName(QStringLiteral("festivalAdd"));
  col->addWidget(new PuCardHead(QStringLiteral("উৎসবের তালিকা"),
                                QStringLiteral("চাঁদ/পঞ্জিকায় বদলানো তারিখ প্রতি বছর ঠিক করে দিন"), add));
  auto* body = new QWidget;
  // The tiles get a layout of their own, so rebuild() can clear it and leave the head with the add
  // button alone. It has to exist before the first rebuild() below.
  body_ = new QVBoxLayout(body);
  body_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(body);
  rebuild();
}

int FestivalCard::nextIndex(const Json& list, const QString& today) {
  int i = 0;
  for (const Json& e : asList(list)) {
    // Takes the first entry dated today or later, so the list must be in date order for that to be
    // the nearest one. With 2025-03-31, 2025-04-14 and 2025-06-07 and today 2025-04-14 the result
    // is 1. An empty list or one wholly in the past gives -1, which marks no tile.
    if (asText(json::at(e, "date")) >= today) return i;
    ++i;
  }
  return -1;
}

QList<QWidget*> FestivalCard::tiles() const {
  QList<QWidget*> out;
  for (QWidget* w : findChildren<QWidget*>(QStringLiteral("festivalTile"))) out << w;
  // Tiles are ordered as they are read, by row and then from left to right. Positions are mapped
  // to the window so that tiles with different parents can be compared; they mean something only
  // after the layout has run.
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return out;
}

void FestivalCard::rebuild() {
  // The old tiles have to go first: their handlers hold places in the list that may no longer be
  // right.
  clearLayout(body_);
  if (list_.empty()) {
    auto* empty = new PuEmpty(QStringLiteral("কোনো উৎসব নেই"), QStringLiteral("celebration"));
    empty->setObjectName(QStringLiteral("festivalEmpty"));
    body_->addWidget(empty);
    return;
  }
  // Today is read at each rebuild, so the mark moves to the next festival when the tiles are next
  // drawn, not at midnight.
  const int next = nextIndex(list_, festivalToday());
  QPointer<FestivalCard> self(this);
  QList<QWidget*> tiles;
  // A tile captures its place i. That stays right because edit(), which changes list_, rebuilds
  // the tiles afterwards.
  for (int i = 0; i < int(list_.size()); ++i)
    tiles << new FestivalTile(list_[size_t(i)], i == next, [self, i]() {
      if (self) self->edit(i);
    });
  body_->addWidget(puGrid(tiles, 10, 4));
}

QCoro::Task<> FestivalCard::edit(int index) {
  const bool editing = index >= 0 && index < int(list_.size());
  // A copy and not a reference, since list_ may change while the dialog is open and the copy is
  // what the entry is found by later. A new entry starts with today's date and empty texts.
  const Json entry =
      editing ? list_[size_t(index)]
              : Json{{"date", json::of(festivalToday())}, {"name", ""}, {"theme", ""}, {"offer", ""}};
  QPointer<FestivalCard> self(this);
  const std::optional<Json> result = co_await _EventDialog::ask(this, entry, editing);
  // The card may have been deleted during the wait, so self is checked before any member is used.
  // Without an answer the list stays as it was and onChanged_ is not called.
  if (!self || !result) co_return;
  // The entry is found again by what it held, not by its place: the list may have moved meanwhile.
  const auto at = editing ? std::find(list_.begin(), list_.end(), entry) : list_.end();
  // When an entry being edited has left the list meanwhile, neither a delete nor a change is
  // applied to it. Of two equal entries the first is taken, which makes no difference to the
  // content.
  const bool stillThere = at != list_.end();
  const Json& del = json::at(*result, "_delete");
  if (isTrue(del)) {
    if (stillThere) list_.erase(at);
  } else if (!editing) {
    list_.push_back(*result);
  } else if (stillThere) {
    *at = *result;
  }
  // A new or changed date can belong elsewhere, and nextIndex() needs date order. The stable sort
  // keeps festivals of the same day in their present order. It may come only after the last use of
  // the iterator, which no longer points to the same entry afterwards.
  std::stable_sort(list_.begin(), list_.end(), [](const Json& a, const Json& b) {
    return asText(json::at(a, "date")) < asText(json::at(b, "date"));
  });
  rebuild();
  // The local copy keeps the function alive even if the call leads to the card being deleted, and
  // no member is used after the call.
  auto fn = onChanged_;
  if (fn) fn(name_, list_);
}

// ---- the dialog -----------------------------------------------------------------------------------

_EventDialog::_EventDialog(const Json& entry, bool editing, QWidget* parent)
    : ConsoleDialogCard(puDialogLook(), parent), date_(asText(json::at(entry, "date"))) {
  setObjectName(QStringLiteral("eventDialog"));
  setMaximumWidth(kWidest);
  // The three texts live in controllers that ok() reads when the dialog closes; the date is kept
  // apart in date_, because it is picked and not typed.
  name_ = new PuTextController(asText(json::at(entry, "name")), this);
  theme_ = new PuTextController(asText(json::at(entry, "theme")), this);
  offer_ = new PuTextController(asText(json::at(entry, "offer")), this);
  // The whole content scrolls inside the box, so a short window shows every field and button.
  auto* outer = new QVBoxLayout(this);
  // This one pixel on each side is the 2 that heightForWidth() takes off the width and adds to the
  // height; change them together.
  outer->setContentsMargins(1, 1, 1, 1);
  // The list kit's scroller: see-through, so the box's own rounded fill shows behind the fields.
  scroll_ = new ScrollList;
  scroll_->setObjectName(QStringLiteral("eventScroll"));
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("eventContent"));
  scroll_->addWidget(content_);
  outer->addWidget(scroll_);
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(22, 20, 22, 16);
  col->setSpacing(10);
  auto* title = new PuLabel(editing ? QStringLiteral("উৎসব বদলান") : QStringLiteral("নতুন উৎসব"),
                            [](const Pu& p) { return p.h(16, {.w = 700}); });
  title->setObjectName(QStringLiteral("dialogTitle"));
  col->addWidget(title);
  col->addWidget(new PuLabel(QStringLiteral("তারিখ"),
                             [](const Pu& p) { return p.h(12.5, {.c = p.softText(), .w = 600}); }));
  // A holder for the date button alone, so that fillDate() can replace it without touching the
  // fields below.
  auto* slot = new QWidget;
  dateSlot_ = new QVBoxLayout(slot);
  dateSlot_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(slot);
  fillDate();
  auto* name =
      new PuField(name_, QStringLiteral("উৎসবের নাম"), 1, {.hint = QStringLiteral("যেমন: ঈদুল ফিতর")});
  name->setObjectName(QStringLiteral("festivalNameField"));
  auto* theme = new PuField(theme_, QStringLiteral("গল্পের বিষয়"), 1,
                            {.hint = QStringLiteral("যেমন: ছুটির দিনের গল্প"),
                             .help = QStringLiteral("ইমেইলে {festival_theme} এর জায়গায় বসে")});
  theme->setObjectName(QStringLiteral("festivalThemeField"));
  auto* offer = new PuField(offer_, QStringLiteral("অফার (ঐচ্ছিক)"), 1,
                            {.hint = QStringLiteral("যেমন: সব বইয়ে ২০% ছাড়, ১৫ এপ্রিল পর্যন্ত"),
                             .help = QStringLiteral("ফাঁকা রাখলে শুধু শুভেচ্ছা ও গল্প যায়")});
  offer->setObjectName(QStringLiteral("festivalOfferField"));
  col->addWidget(name);
  col->addWidget(theme);
  col->addWidget(offer);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  QPointer<_EventDialog> self(this);
  // A new entry is not in the list yet, so there is nothing to delete and the button is left out.
  if (editing) {
    auto* del =
        new PuButton(QStringLiteral("মুছুন"), {},
                     [self]() {
                       if (self)
                         OverlayHost::close(self, QString::fromUtf8(json::dump(Json{{"_delete", true}})));
                     },
                     {.danger = true});
    del->setObjectName(QStringLiteral("festivalDelete"));
    row->addWidget(del);
  }
  row->addStretch(1);
  auto* cancel = new PuButton(QStringLiteral("বাতিল"), {}, [self]() {
    // An empty QVariant is not a string, and by that ask() tells a cancel from an answer.
    if (self) OverlayHost::close(self, QVariant());
  });
  cancel->setObjectName(QStringLiteral("festivalCancel"));
  auto* okButton = new PuButton(QStringLiteral("ঠিক আছে"), {},
                                [self]() {
                                  if (self) self->ok();
                                },
                                {.primary = true});
  okButton->setObjectName(QStringLiteral("festivalOk"));
  row->addWidget(cancel);
  row->addWidget(okButton);
  col->addLayout(row);
}

// The height is worked out for the widest width, so the two halves of the hint belong together.
QSize _EventDialog::sizeHint() const { return {kWidest, heightForWidth(kWidest)}; }

int _EventDialog::heightForWidth(int w) const {
  // As tall as the whole content at that width: the overlay caps it at the window, the rest scrolls.
  const int inner = std::max(1, w - 2);
  int h = content_->hasHeightForWidth() ? content_->heightForWidth(inner) : -1;
  // Used when the content has no height that depends on its width, or its layout reports none.
  if (h < 0) h = content_->sizeHint().height();
  return h + 2;
}

void _EventDialog::fillDate() {
  // Runs again after each pick, so the earlier button is removed before one with the new date is
  // added.
  clearLayout(dateSlot_);
  QPointer<_EventDialog> self(this);
  auto* button = new PuButton(festivalDateText(date_), QStringLiteral("calendar_month"), [self]() {
    if (self) self->pickDay();
  });
  button->setObjectName(QStringLiteral("festivalDateButton"));
  auto* row = new QHBoxLayout;
  row->addWidget(button);
  row->addStretch(1);
  dateSlot_->addLayout(row);
}

QDate _EventDialog::pickerStart(const QString& date, QDate today) {
  QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
  // Text that is no real day, such as 2025-02-30 or an empty string, starts the picker at today.
  if (!d.isValid()) d = today;
  // A day outside the range moves to its nearer end, so the picker never starts on a day it does
  // not offer.
  return std::clamp(d, kFirst, kLast);
}

QCoro::Task<> _EventDialog::pickDay() {
  QPointer<_EventDialog> self(this);
  const std::optional<QDate> picked =
      co_await pickDate(this, pickerStart(date_, Clock::nowUtc().toLocalTime().date()), kFirst, kLast);
  // Closing the picker without a day keeps the old date. A picked day changes only the form; the
  // list learns of it through ok().
  if (!self || !picked) co_return;
  date_ = picked->toString(QStringLiteral("yyyy-MM-dd"));
  fillDate();
}

void _EventDialog::ok() {
  // A name of nothing but spaces counts as empty: the dialog stays open and nothing is returned.
  if (name_->text().trimmed().isEmpty()) return;
  Json e = Json::object();
  // The same four keys as in the blank entry of edit() are written, with an empty string for a
  // theme or offer left blank. FestivalTile shows no theme line or offer badge for such a value.
  e["date"] = json::of(date_);
  e["name"] = json::of(name_->text().trimmed());
  e["theme"] = json::of(theme_->text().trimmed());
  e["offer"] = json::of(offer_->text().trimmed());
  OverlayHost::close(this, QString::fromUtf8(json::dump(e)));
}

QCoro::Task<std::optional<Json>> _EventDialog::ask(const QWidget* context, const Json& entry, bool editing) {
  auto* dialog = new _EventDialog(entry, editing);
  const QVariant r = co_await showAppDialog(context, dialog);
  // Turns the closing value back into an entry. Anything that is not text, does not parse or is no
  // JSON object counts as no answer, so edit() gets either an object or nothing.
  if (r.typeId() != QMetaType::QString) co_return std::nullopt;
  const std::optional<Json> parsed = json::parse(r.toString().toUtf8());
  if (!parsed || !parsed->is_object()) co_return std::nullopt;
  co_return *parsed;
}
