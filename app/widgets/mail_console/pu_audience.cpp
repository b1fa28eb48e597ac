/*
 * Configures the shared audience sheet for e-mail. `puAudienceLook` fills a structure with texts,
 * the known groups, the `MailApi::audience` lookup and functions that build the parts, and
 * `showPuAudiencePicker` hands it to `consoleShowAudience`, which runs the sheet and returns the
 * pick. Tiles are built by `puAudienceTile`, and the reader id field passes its editor and a read
 * function back through pointers.
 */
#include "pu_audience.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "pu_feedback.h"
#include "pu_field.h"
#include "pu_look.h"
#include "pu_widgets.h"
#include "services/mail_api.h"
#include "widgets/console/console_feedback.h"

namespace {

// The day ranges and other conditions are display text only; nothing here computes them, so they
// must be kept in step with the rules that do the counting.
const QList<ConsoleAudienceGroup> kPuKnownGroups = {
    {"all", "সবাই", nullptr, "সব পাঠক ও লেখক (ইমেইল চালু)"},
    {"readers", "সব পাঠক", nullptr, "লেখক ও টিম বাদে"},
    {"writers", "লেখকেরা", nullptr, "যাঁরা গল্প লেখেন"},
    {"seg:new", "নতুন পাঠক", nullptr, "সম্প্রতি অ্যাকাউন্ট খুলেছেন"},
    {"seg:active", "সক্রিয় পাঠক", nullptr, "শেষ ৭ দিনে পড়েছেন"},
    {"seg:regular", "নিয়মিত পাঠক", nullptr, "২৮ দিনে ৪+ দিন পড়েছেন"},
    {"seg:reactivated", "ফিরে আসা পাঠক", nullptr, "বিরতির পর আবার পড়ছেন"},
    {"seg:at_risk", "ঝুঁকিতে থাকা পাঠক", nullptr, "৭–২০ দিন পড়েননি"},
    {"seg:inactive", "পড়া ছেড়ে দেওয়া", nullptr, "২১+ দিন পড়েননি"},
    {"seg:paying", "ক্রেতা", nullptr, "অন্তত ১টা বই কিনেছেন"},
    {"seg:cart", "কার্টে রেখেছেন", nullptr, "কার্টে আছে, কেনেননি"},
    {"seg:never", "এখনো পড়া শুরু করেননি", nullptr, "অ্যাকাউন্ট আছে, পড়া নেই"},
};

// Lays out the title and optional description on the left and the count on the right. `onTap` is
// passed on whatever the count is, so refusing a group without reach is left to the code that
// supplies the callback.
QWidget* puAudienceTile(const ConsoleAudienceTile& t, std::function<void()> onTap) {
  QBoxLayout* h = nullptr;
  auto* row = layoutBox(&h, false, 12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new PuLabel(
      t.title, [](const Pu& pu) { return pu.h(13.5, {.w = 700}); }, 2);
  title->setObjectName(QStringLiteral("tileTitle"));
  texts->addWidget(title);
  // An empty description adds no label, so the title does not get a blank line under it.
  if (!t.description.isEmpty()) {
    auto* desc = new PuLabel(
        t.description, [](const Pu& pu) { return pu.small(); }, 2);
    desc->setObjectName(QStringLiteral("tileDescription"));
    texts->addWidget(desc);
  }
  // The texts take the spare width, while the count keeps its own size and stays centred
  // vertically.
  h->addLayout(texts, 1);
  auto* count = new PuLabel(
      luxBnComma(t.count) + QStringLiteral(" জন"),
      [](const Pu& pu) { return pu.num(14, {.c = pu.accent()}); }, 1);
  count->setObjectName(QStringLiteral("tileCount"));
  h->addWidget(count, 0, Qt::AlignVCenter);
  // The colours are read when drawn, for the look shown then (a mode switch while the sheet is open).
  auto* card = new PuCard(row, {14, 12, 14, 12}, {0, 0, 0, 8}, std::move(onTap), QColor(), 12);
  card->setAccentTint(t.current);
  return card;
}

}  // namespace

// Returns a fresh set of functions on each call; they hold no state of their own, so the look can
// be copied freely.
ConsoleAudienceLook puAudienceLook() {
  ConsoleAudienceLook look;
  look.title = QStringLiteral("কাকে ইমেইল পাঠাবেন");
  look.explanation = QStringLiteral(
      "সংখ্যা = যাঁদের ঠিক ইমেইল আছে ও ইমেইল বন্ধ করেননি। \"যোগাযোগ করবেন না\" "
      "ট্যাগের পাঠক নিজে থেকেই বাদ।");
  look.known = kPuKnownGroups;
  look.crmDescription = QStringLiteral("অটোমেশনের মতো একই হিসাব");
  look.tagDescription = {};
  look.tagTitlePrefixed = true;
  look.busyState = false;
  look.noReach = QStringLiteral("এই পাঠকের ইমেইল নেই বা ইমেইল বন্ধ করেছেন");
  look.audience = [](QString spec) { return MailApi::audience(std::move(spec)); };
  // The mode comes in as an argument, so the sheet's background can be asked for again after a
  // mode switch.
  look.fill = [](bool dark) { return Pu(dark).bg(); };
  look.makeTitle = [](const QString& text) -> QWidget* {
    return new PuLabel(text, [](const Pu& pu) { return pu.h(17, {.w = 800}); });
  };
  look.makeExplanation = [](const QString& text) -> QWidget* {
    return new PuLabel(text, [](const Pu& pu) { return pu.small(); });
  };
  look.makeError = [](const QString& text) -> QWidget* {
    auto* t = new PuLabel(
        text, [](const Pu& pu) { return pu.body(pu.softText(), 13.5); }, 0, Qt::AlignHCenter);
    t->setObjectName(QStringLiteral("sheetError"));
    return t;
  };
  look.makeIndicator = []() -> QWidget* {
    // The accent is read once, when the arc is built, unlike the labels, which are given a
    // function for their style.
    auto* arc = new BusyArc(Pu::now().accent(), 2.5, 22);
    arc->setFixedSize(28, 28);
    arc->setObjectName(QStringLiteral("sheetLoading"));
    return consoleCentred(arc);
  };
  look.makeClose = [](std::function<void()> onTap) -> QWidget* {
    return new PuIconBtn(QStringLiteral("close"), QStringLiteral("বন্ধ করুন"), std::move(onTap));
  };
  // The section kind is ignored; all sections get the same heading widget.
  look.makeSection = [](ConsoleAudienceSection, const QString& title, const QString& desc) -> QWidget* {
    return new PuSection(title, desc);
  };
  look.makeTile = puAudienceTile;
  look.makeIdField = [](QWidget** editor, std::function<QString()>* read) -> QWidget* {
    // Created without a parent because the field needs it in its constructor; `setParent` below
    // then ties its lifetime to the field.
    auto* controller = new PuTextController;
    // A number keyboard makes `PuField` build a `QLineEdit`, which is the editor handed out below.
    // It sets only an input hint, so the text read back may hold more than digits.
    auto* field =
        new PuField(controller, QStringLiteral("পাঠকের আইডি"), 1,
                    {.help = QStringLiteral("পাঠক CRM-এর প্রোফাইলে আছে"), .keyboard = PuKeyboard::number});
    controller->setParent(field);
    if (editor) *editor = field->lineEdit();
    // The function captures the bare controller, so it may be called only while the field exists.
    // Both out pointers are optional, and surrounding spaces are dropped.
    if (read) *read = [controller]() { return controller->text().trimmed(); };
    return field;
  };
  look.makePickButton = [](std::function<void()> onTap) -> QWidget* {
    return new PuButton(QStringLiteral("বাছুন"), QStringLiteral("person_search"), std::move(onTap),
                        {.primary = true});
  };
  look.makeReaderPanel = [](QWidget* inner) -> QWidget* { return new PuCard(inner); };
  look.toast = [](const QWidget* context, const QString& text) { puToast(context, text); };
  return look;
}

QCoro::Task<std::optional<AudiencePick>> showPuAudiencePicker(const QWidget* context, QString current) {
  // Awaiting here keeps the temporary look alive in the coroutine until the sheet has answered.
  co_return co_await consoleShowAudience(context, puAudienceLook(), std::move(current));
}
