/*
 * Describes the push console's audience sheet as data and factories: texts, known groups, the
 * service call and one function for each part to be drawn. showCommAudiencePicker() passes this
 * description to consoleShowAudience() and returns its answer. The factories share no mutable
 * state; what ties them together is the colour code for kinds of groups, used by tiles, section
 * titles and the reader panel. Text colours are passed as functions of the look, while panels take
 * a plain colour.
 */
#include "comm_audience.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "comm_feedback.h"
#include "comm_kit.h"
#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "services/notify_api.h"
#include "theme/app_theme.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

// Each row holds a key, a title, an icon name and a description, in that order. The rows whose key
// starts with seg: are the ones whose description names the reader CRM.
const QList<ConsoleAudienceGroup> kCommKnownGroups = {
    {"all", "সবাই", "public", "নতুন অ্যাপের সব পাঠক ও লেখক"},
    {"readers", "সব পাঠক", "menu_book", "লেখক ও টিম বাদে"},
    {"writers", "লেখকেরা", "edit_note", "যাঁরা গল্প লেখেন"},
    {"team", "টিম", "shield", "রিভিউয়ার, এডিটর, ম্যানেজার, অ্যাডমিন"},
    {"seg:new", "নতুন পাঠক", "fiber_new", "পাঠক CRM: সম্প্রতি অ্যাকাউন্ট খুলেছেন"},
    {"seg:active", "সক্রিয় পাঠক", "bolt", "পাঠক CRM: নিয়মিত পড়ছেন"},
    {"seg:regular", "নিয়মিত পাঠক", "military_tech", "পাঠক CRM: অনেক দিন ধরে পড়েন"},
    {"seg:reactivated", "ফিরে আসা পাঠক", "replay", "পাঠক CRM: বিরতির পর আবার পড়ছেন"},
    {"seg:at_risk", "ঝুঁকিতে থাকা পাঠক", "warning_amber", "পাঠক CRM: পড়া কমে গেছে"},
    {"seg:inactive", "পড়া ছেড়ে দেওয়া", "bedtime", "পাঠক CRM: অনেক দিন পড়েননি"},
    {"seg:paying", "বই কিনেছেন", "shopping_bag", "পাঠক CRM: কেনাকাটা করেছেন"},
    {"seg:cart", "কার্টে বই রেখেছেন", "shopping_cart", "পাঠক CRM: কার্টে আছে, কেনেননি"},
    {"seg:never", "এখনো পড়া শুরু করেননি", "hourglass_empty", "পাঠক CRM: অ্যাকাউন্ট আছে, পড়া নেই"},
};

// The colour that codes a kind of group.
QColor commSectionColour(ConsoleAudienceSection s, bool dark) {
  // Every kind has one tone for the dark look and another for the light one. The reader case
  // leaves the switch, so its colour is also the final return and the function has a result for
  // any value.
  switch (s) {
    case ConsoleAudienceSection::general:
      return argb(dark ? 0xFFD4AF37 : 0xFFA3843F);
    case ConsoleAudienceSection::crm:
      return argb(dark ? 0xFF5EA6F0 : 0xFF2F6AA8);
    case ConsoleAudienceSection::tags:
      return argb(dark ? 0xFFB48CFF : 0xFF7550B0);
    case ConsoleAudienceSection::reader:
      break;
  }
  return argb(dark ? 0xFF3FD0C0 : 0xFF2A7F77);
}

QColor commHighlight(bool dark) { return argb(dark ? 0xFFF3D78A : 0xFF6E5214); }

QWidget* commAudienceTile(const ConsoleAudienceTile& t, std::function<void()> onTap) {
  // The colours are read when drawn, for the look shown then (a mode switch while the sheet is open).
  const bool current = t.current;
  const ConsoleAudienceSection section = t.section;
  // A current tile shows the highlight in its icon, count and panel, whatever its section. The
  // lambda captures copies, because the widgets keep it after this call while t is only a
  // reference.
  const auto colourOf = [current, section](const Lux& l) {
    return current ? commHighlight(l.isDark) : commSectionColour(section, l.isDark);
  };
  QBoxLayout* h = nullptr;
  auto* row = layoutBox(&h, false, 12);
  h->addWidget(new CommIcon(t.icon, 22, colourOf), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new CommText(
      t.title, luxFont(13, 800), [](const Lux& l) { return l.ink(); }, 0, 2);
  title->setObjectName(QStringLiteral("tileTitle"));
  texts->addWidget(title);
  // Without a description no widget is added, so the title stands alone and is centred against the
  // icon.
  if (!t.description.isEmpty()) {
    auto* desc = new CommText(
        t.description, luxFont(11), [](const Lux& l) { return l.muted(); }, 1.4, 2);
    desc->setObjectName(QStringLiteral("tileDescription"));
    texts->addWidget(desc);
  }
  // The texts take all the spare width, which keeps the count at the far end of the row.
  h->addLayout(texts, 1);
  auto* count = new CommText(luxBnComma(t.count) + QStringLiteral(" জন"), luxFont(13, 800), colourOf, 0, 1);
  count->setObjectName(QStringLiteral("tileCount"));
  h->addWidget(count, 0, Qt::AlignVCenter);
  auto* panel = new crm_lux::LuxPanel(row, QMargins(14, 12, 14, 12), colourOf(Lux::now()), std::move(onTap),
                                      16, t.current, QMargins(0, 0, 0, 8));
  // The panel was given a finished colour, unlike the icon and texts, which hold a function. It
  // therefore has to be set again on every switch, from the value the listener is told.
  ThemeNotifier::isDarkMode.listen(
      panel, [panel, colourOf](const bool& dark) { panel->setColor(colourOf(Lux(dark))); });
  if (panel->hasTap()) panel->setCursor(Qt::PointingHandCursor);
  return panel;
}

}  // namespace

ConsoleAudienceLook commAudienceLook() {
  ConsoleAudienceLook look;
  look.title = QStringLiteral("কাকে নোটিফিকেশন পাঠাবেন");
  look.explanation = QStringLiteral(
      "সংখ্যা = যাঁদের ফোনে নতুন অ্যাপ আছে (নোটিফিকেশন যেতে পারে)। দলগুলো পাঠক CRM-এর হিসাব থেকে আসে।");
  look.known = kCommKnownGroups;
  look.crmDescription = QStringLiteral("স্বয়ংক্রিয় যাত্রার মতো একই হিসাব");
  look.tagDescription = QStringLiteral("পাঠক CRM-এ দেওয়া ট্যাগ");
  look.tagTitlePrefixed = false;
  look.busyState = true;
  look.noReach = QStringLiteral("এই পাঠকের ফোনে নতুন অ্যাপ নেই — নোটিফিকেশন যাবে না");
  look.audience = [](QString spec) { return NotifyApi::audience(std::move(spec)); };
  look.fill = [](bool dark) { return Lux(dark).panel(); };
  look.makeTitle = [](const QString& text) -> QWidget* { return new crm_lux::LuxGoldText(text, 17); };
  look.makeExplanation = [](const QString& text) -> QWidget* {
    return new CommText(
        text, luxFont(11.5), [](const Lux& l) { return l.muted(); }, 1.5);
  };
  look.makeError = [](const QString& text) -> QWidget* {
    auto* t = new CommText(
        text, luxFont(12.5), [](const Lux& l) { return l.ink(); }, 1.5);
    t->setObjectName(QStringLiteral("sheetError"));
    t->setAlignment(Qt::AlignHCenter);
    return t;
  };
  look.makeIndicator = []() -> QWidget* {
    auto* pulse = new crm_lux::LuxPulse(Lux::now().gold(), 14);
    pulse->setObjectName(QStringLiteral("sheetLoading"));
    // The equal stretches above and below keep the pulse in the middle of whatever height the box
    // is given.
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->addStretch(1);
    l->addWidget(pulse, 0, Qt::AlignCenter);
    l->addStretch(1);
    return box;
  };
  look.makeClose = [](std::function<void()> onTap) -> QWidget* {
    return new CommIconBtn(QStringLiteral("close"), QStringLiteral("বন্ধ করুন"), std::move(onTap));
  };
  look.makeSection = [](ConsoleAudienceSection s, const QString& title, const QString& desc) -> QWidget* {
    QBoxLayout* col = nullptr;
    auto* box = layoutBox(&col, true, 2, QMargins(2, 10, 2, 8));
    col->addWidget(new CommText(title, luxFont(13.5, 900),
                                [s](const Lux& l) { return commSectionColour(s, l.isDark); }));
    // An empty description adds no line, so the section is only as tall as its title and margins.
    if (!desc.isEmpty())
      col->addWidget(new CommText(desc, luxFont(11), [](const Lux& l) { return l.muted(); }));
    return box;
  };
  look.makeTile = commAudienceTile;
  // Besides the widget, the factory hands back two things through its pointers, either of which
  // may be null: the line editor, and a function that reads the id without the spaces around it.
  look.makeIdField = [](QWidget** editor, std::function<QString()>* read) -> QWidget* {
    auto* controller = new CommTextController;
    auto* field = new CommField(controller, QStringLiteral("পাঠকের আইডি (পাঠক CRM-এর প্রোফাইলে আছে)"), 1);
    // The controller has to exist before the field, whose constructor takes it, and is then owned
    // by the field. The read function holds the bare controller pointer, so it may be called only
    // while the field lives.
    controller->setParent(field);
    if (editor) *editor = field->lineEdit();
    if (read) *read = [controller]() { return controller->text().trimmed(); };
    return field;
  };
  look.makePickButton = [](std::function<void()> onTap) -> QWidget* {
    return new crm_lux::LuxButton(QStringLiteral("বাছুন"), QStringLiteral("person_search"), std::move(onTap),
                                  true);
  };
  look.setBusy = [](QWidget* button, bool busy) {
    // The button arrives as a plain QWidget; null or another kind of widget fails the cast and is
    // left alone.
    auto* b = qobject_cast<crm_lux::LuxButton*>(button);
    if (!b) return;
    // The idle label is the same text as in makePickButton, so the two must be changed together.
    // Disabling the button while busy keeps a second tap from starting another request.
    b->setLabel(busy ? QStringLiteral("…") : QStringLiteral("বাছুন"));
    b->setEnabled(!busy);
  };
  look.makeReaderPanel = [](QWidget* inner) -> QWidget* {
    return new crm_lux::LuxPanel(inner, QMargins(14, 14, 14, 14),
                                 commSectionColour(ConsoleAudienceSection::reader, Lux::now().isDark));
  };
  look.toast = [](const QWidget* context, const QString& text) { commToast(context, text); };
  return look;
}

QCoro::Task<std::optional<AudiencePick>> showCommAudiencePicker(const QWidget* context, QString current) {
  // The description is a temporary, but it lives until the whole co_await expression is done,
  // including the time the coroutine is suspended. current is taken by value for the same reason:
  // the caller's string may be gone by then.
  co_return co_await consoleShowAudience(context, commAudienceLook(), std::move(current));
}
