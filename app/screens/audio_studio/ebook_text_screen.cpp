/*
 * Collects a title and the full text of an e-book and hands them back to the page that opened it;
 * nothing is saved here. The text is typed, pasted or extracted from a Word file through a service
 * call. refresh derives the word count, the add button and the file button from the current text
 * and reading state, and runs after each change. The result leaves as a JSON string when the page
 * is popped.
 */
#include "screens/audio_studio/ebook_text_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/ui/layouts.h"
#include "core/bn_text.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "services/audiobook_api.h"
#include "services/docx_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"

EbookTextScreen::EbookTextScreen(QString bookTitle, QString text)
    : c_(ThemeNotifier::isDarkMode.value()), titleText_(std::move(bookTitle)), text_(std::move(text)) {
  setObjectName(QStringLiteral("EbookTextScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // A theme change builds new fields, so what was typed is first copied into the members that
  // buildUi fills them from. Without this step the text would fall back to what the page was
  // opened with.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& on) {
    if (title_) titleText_ = title_->text();
    if (area_) text_ = area_->text();
    c_ = LuxColors(on);
    buildUi();
  });
  buildUi();
}

QPlainTextEdit* EbookTextScreen::textArea() const { return area_ ? area_->area() : nullptr; }

// Spaces and line breaks at the ends don't count towards the minimum, so a blank text can't be
// added however long it is.
bool EbookTextScreen::canAdd() const { return area_ && area_->text().trimmed().size() >= kMinChars; }

// Pops the page with "content" and "title", both trimmed. The title may be empty; the text may not
// be shorter than the minimum.
void EbookTextScreen::add() {
  if (!canAdd()) return;
  Json m = Json::object();
  m["content"] = json::of(area_->text().trimmed());
  m["title"] = json::of(title_->text().trimmed());
  if (Navigator* nav = Navigator::of(this)) nav->pop(QString::fromUtf8(json::dump(m)));
}

void EbookTextScreen::buildUi() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  // clearLayout takes the old file button with it, so the pointer is reset before refresh compares
  // against it.
  doc_ = nullptr;
  const abstudio::FormFrame frame = abstudio::_formFrame(c_, this);
  QWidget* page = frame.page;
  QVBoxLayout* col = frame.col;
  QHBoxLayout* bar = frame.bar;
  bar->addWidget(
      colourLabel(QStringLiteral("ই-বুকের লেখা"), luxSerif(c_.text(), 17, {.weight = 800}).font(), c_.text()),
      1);
  col->addLayout(bar);

  QScrollArea* scroll = abstudio::_formScroll(c_);
  QBoxLayout* v = nullptr;
  auto* body = layoutBox(&v, true, 12, QMargins(16, 6, 16, 24));
  title_ = abstudio::_input(c_, QStringLiteral("শিরোনাম (না দিলে বইয়ের নামই)"));
  title_->setObjectName(QStringLiteral("ebookTitle"));
  title_->setText(titleText_);
  v->addWidget(title_);
  docSlot_ = new QWidget;
  auto* ds = new QVBoxLayout(docSlot_);
  ds->setContentsMargins(0, 0, 0, 0);
  v->addWidget(docSlot_);
  area_ = abstudio::_input(c_, QString(),
                           {.hint = QStringLiteral("অথবা পুরো লেখা এখানে লিখুন / পেস্ট করুন"), .lines = 12});
  area_->setObjectName(QStringLiteral("ebookText"));
  // The area is kept between 12 and 30 lines high, plus 12 px. At a line spacing of 20 px that is
  // 252 to 612 px.
  const int line = QFontMetrics(area_->area()->font()).lineSpacing();
  area_->area()->setMinimumHeight(line * 12 + 12);
  area_->area()->setMaximumHeight(line * 30 + 12);
  area_->setText(text_);
  // Connected after the starting text is set, because refresh writes to count_ and add_, which
  // this build creates further down.
  connect(area_->area(), &QPlainTextEdit::textChanged, this, [this]() { refresh(); });
  v->addWidget(area_);
  count_ = colourLabel(QString(), luxTextFont(12.5, 600), c_.textMuted());
  count_->setObjectName(QStringLiteral("wordCount"));
  v->addWidget(count_);
  add_ = new LuxGradientButton(c_, QStringLiteral("ই-বুক যোগ করুন"),
                               {.icon = QStringLiteral("check"), .height = 52});
  add_->setObjectName(QStringLiteral("addEbookButton"));
  v->addWidget(add_);
  QLabel* note = colourLabel(
      QStringLiteral("যোগ করার সাথে সাথে ই-বুকটি প্রকাশিত হবে — একই বই, একই দাম। বইটি কিনলে পাঠক পড়া আর "
                     "শোনা দুটোই পাবেন (পরে \"বিক্রির নিয়ম\" বদলানো যায়)।"),
      luxTextFont(12), c_.textMuted(), true);
  note->setAlignment(Qt::AlignCenter);
  v->addWidget(note);
  v->addStretch(1);
  scroll->setWidget(body);
  col->addWidget(scroll, 1);
  lay->addWidget(new LuxAmbient(c_, page));
  refresh();
}

void EbookTextScreen::refresh() {
  if (!area_) return;
  count_->setText(luxBn(qint64(countWords(area_->text()))) + QStringLiteral(" শব্দ"));
  // An empty function takes the tap away, so the button can't be used until the text is long
  // enough.
  add_->setOnTap(canAdd() ? std::function<void()>([this]() { add(); }) : std::function<void()>());
  const QString label = reading_ ? QStringLiteral("ফাইল পড়া হচ্ছে…")
                        : !docName_.isEmpty()
                            ? QStringLiteral("ফাইল: ") + docName_ + QStringLiteral(" — বদলান")
                            : QStringLiteral("Word (.docx) ফাইল থেকে নিন");
  // refresh runs on each keystroke, so the file button is replaced only when its label or its tap
  // must change. It should have a tap exactly when no file is being read.
  if (doc_ && doc_->label() == label && doc_->hasTap() != reading_) return;
  clearLayout(docSlot_->layout());
  doc_ = new LuxGhostButton(
      c_, label,
      {.icon = QStringLiteral("description"),
       .onTap = reading_ ? std::function<void()>() : std::function<void()>([this]() { _pick(); })});
  doc_->setObjectName(QStringLiteral("docButton"));
  docSlot_->layout()->addWidget(doc_);
}

// Picks a file, has its text extracted, and puts that in the area. reading_ is set once a file has
// been accepted, and it blocks another pick until the reply arrives.
QCoro::Task<> EbookTextScreen::_pick() {
  if (reading_) co_return;
  QPointer<EbookTextScreen> self(this);
  const DocxPick pick = co_await pickDocxFile(kMaxDocxBytes);
  if (!self || !PageGuard(this).open()) co_return;
  if (pick.error) {
    abstudio::_toast(this, pick.error->message);
    co_return;
  }
  if (!pick.file) co_return;
  // Both the size the picker reports and the bytes really held are checked, so a wrong reported
  // size can't get a larger file through.
  if (pick.file->size > kMaxDocxBytes || pick.file->bytes.size() > kMaxDocxBytes) {
    abstudio::_toast(this, QStringLiteral("ফাইল ১০ MB-এর বেশি হতে পারবে না"));
    co_return;
  }
  reading_ = true;
  refresh();
  const ApiReply r = co_await DocxApi::extract(pick.file->bytes, pick.file->name);
  if (!self) co_return;
  reading_ = false;
  // On failure the typed text and the earlier file name stay as they were, and the button offers a
  // file again.
  if (!r.success()) {
    refresh();
    const QString m = asText(r["message"]);
    abstudio::_toast(this, m.isEmpty() ? QStringLiteral("ফাইল নেওয়া যায়নি") : m);
    co_return;
  }
  // Set before the text, since setPlainText triggers refresh, which then already shows the new
  // name.
  docName_ = pick.file->name;
  // The document's text replaces whatever was typed.
  area_->area()->setPlainText(asText(r["text"]));
  refresh();
}
