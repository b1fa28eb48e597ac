/*
 * Lists stories for staff who write summaries and leads from a card to the write page and back.
 * The frame loads entries through request() and has card() turn each into a tappable box, coloured
 * by whether a writer is named and labelled with its review state. A tap runs _open(), which waits
 * for the write page to close and then reloads from the first page without the spinner. The list
 * changes nothing in its own entries, so what was written shows up through that reload.
 */
#include "social_write_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/ui/flow_layout.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "screens/community/social_write_screen.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/plain/plain_page_parts.h"
#include "core/ui/tap_widget.h"

namespace {

constexpr quint32 kWrittenGreen = 0xFF34D399;

// The card of one story: a rounded box that opens the write page when tapped.
class SocialWriteCard : public TapOn<plain_page::OutlinedBox> {
 public:
  SocialWriteCard(const AppColors& c, QColor outline, std::function<void()> onTap)
      : TapOn<plain_page::OutlinedBox>(c, std::move(outline), 14) {
    setOnTap(std::move(onTap));
    setObjectName(QStringLiteral("writeCard"));
    setCursor(Qt::PointingHandCursor);
  }
};

// A free function, since it runs as the argument of the base constructor, when no part of the
// screen exists yet.
SocialListFrame::Spec socialWriteSpec() {
  SocialListFrame::Spec spec;
  spec.objectName = QStringLiteral("SocialWriteListScreen");
  spec.title = QStringLiteral("✍️ সোশ্যাল সামারি লিখুন");
  spec.filter = QStringLiteral("todo");
  // The key goes to request() as the filter and the last string picks the count; "all" takes its
  // count from "total".
  spec.chips = {{QStringLiteral("todo"), QStringLiteral("⏳ লেখা বাকি"), QStringLiteral("todo")},
                {QStringLiteral("done"), QStringLiteral("✅ লেখা হয়েছে"), QStringLiteral("done")},
                {QStringLiteral("all"), QStringLiteral("সব"), QStringLiteral("total")}};
  spec.info = QString::fromUtf8(
      "ℹ️ গল্প যে অবস্থাতেই থাকুক "
      "(রিভিউ চলছে, CM-এর কাছে, বা প্রকাশিত) "
      "সামারি লেখা যায়। এতে গল্পে "
      "কোনো প্রভাব পড়ে না।");
  return spec;
}

}  // namespace

// The first load starts here because it calls virtual methods that reach this class only after the
// frame has been constructed.
SocialWriteListScreen::SocialWriteListScreen() : SocialListFrame(socialWriteSpec()) { start(); }

QCoro::Task<ApiReply> SocialWriteListScreen::request(QString filter, qint64 page, QString search) {
  co_return co_await WorkflowApi::listSocialWrite(filter, page, search);
}

QString SocialWriteListScreen::emptyText() const {
  if (search().isEmpty() && filter() == QLatin1String("todo"))
    return QStringLiteral("🎉 সব গল্পের সামারি লেখা হয়ে গেছে");
  return SocialListFrame::emptyText();
}

QString SocialWriteListScreen::_stateLabel(const Json& item) {
  const QString status = asText(json::at(item, "ep_status"));
  const QString stage = asText(json::at(item, "ep_stage"));
  // The order decides: status is tested before stage, so an approved episode with stage "cm" reads
  // as published and not as waiting for the content manager. Anything that matches no test, empty
  // values included, reads as under review.
  if (status == QLatin1String("approved")) return QStringLiteral("🟢 প্রকাশিত");
  if (status == QLatin1String("needs_revision"))
    return QStringLiteral("✍️ লেখকের কাছে");
  if (stage == QLatin1String("cm")) return QStringLiteral("📋 Content Manager-এর কাছে");
  if (stage == QLatin1String("editor")) return QStringLiteral("🧑💻 Editor-এর কাছে");
  return QStringLiteral("🔍 রিভিউ চলছে");
}

QWidget* SocialWriteListScreen::card(const Json& item) {
  const AppColors& c = colors();
  const QString writer = asText(json::at(item, "writer_name"));
  // A named writer is the one sign that a summary exists; it selects the green outline, the
  // property and the extra label, so written and unwritten stories can be told apart under "all"
  // too.
  const bool written = !writer.isEmpty();
  const QColor green = argb(kWrittenGreen);
  QPointer<SocialWriteListScreen> self(this);
  // The entry is copied into the callback, which may run after a reload has replaced the list it
  // came from.
  auto* box = new SocialWriteCard(c, written ? withAlphaPct(green, 50) : c.border(), [self, item]() {
    if (self) self->_open(item);
  });
  box->setProperty("written", written);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 12, 10, 12);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  QLabel* title = colourLabel(asText(json::at(item, "story_title")), luxTextFont(15, 700), c.text(), true);
  title->setObjectName(QStringLiteral("cardTitle"));
  texts->addWidget(title);
  QLabel* meta = colourLabel(QStringLiteral("লেখক: ") + asText(json::at(item, "author_name")) +
                                 QStringLiteral(" · ") + asText(json::at(item, "genre")),
                             luxTextFont(12), c.textMuted(), true);
  meta->setObjectName(QStringLiteral("cardMeta"));
  texts->addWidget(meta);
  // The third line wraps: a long writer name goes onto a line of its own rather than being cut.
  auto* thirdBox = new QWidget;
  thirdBox->setObjectName(QStringLiteral("cardThirdLine"));
  auto* third = new FlowLayout(thirdBox, 12, 2, Qt::AlignLeft | Qt::AlignVCenter);
  QLabel* state = colourLabel(_stateLabel(item), luxTextFont(12, 600), c.gold());
  state->setObjectName(QStringLiteral("stateLabel"));
  third->addWidget(state);
  if (written) {
    QLabel* by = colourLabel(QStringLiteral("✔ লিখেছেন: ") + writer, luxTextFont(12, 600), green, true);
    by->setObjectName(QStringLiteral("writerLine"));
    third->addWidget(by);
  }
  texts->addWidget(thirdBox);
  // The text column takes all the spare width, which keeps the arrow at the right edge whatever
  // the length of the title.
  row->addLayout(texts, 1);
  row->addWidget(new Icon(QStringLiteral("chevron_right"), 22, c.textMuted()), 0, Qt::AlignVCenter);
  return box;
}

QCoro::Task<> SocialWriteListScreen::_open(Json item) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Taken before the push, because the list itself may go while the write page is open; it is
  // asked again before _load() uses the screen.
  const PageGuard guard(this);
  // The wait lasts until the write page closes. Its result is ignored, so the reload also follows
  // when nothing was saved.
  co_await nav->push(new SocialWriteScreen(std::move(item)));
  if (!guard.open()) co_return;
  co_await _load(true, false);
}
