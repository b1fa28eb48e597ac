/*
 * Lets staff write, load and save one story's social-media summary in a card that folds under a
 * tappable header. The first show fetches the stored text, and each later edit, fold, load or save
 * changes the state members and then calls sync(), which redraws the status, arrow, word count and
 * button from them. build() makes the card anew whenever the dark-mode setting changes, while the
 * text field is kept and moved across. The network steps are coroutines that check the box still
 * exists before they touch it again. The field's height is worked out apart from that, by
 * fitField().
 */
#include "widgets/community/social_summary_box.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/page_guard.h"
#include "core/ui/rebuild_keep.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/workflow_api.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/review/review_ui.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/toast.h"
#include "core/ui/tap_widget.h"

namespace {

// The colours of one look.
struct SsbLook {
  QColor card, border, text, muted, accent, tint, tintBorder, field, fieldBorder, button, buttonText;
  // Set only by the review look; when it is present the card paints it in place of the flat card
  // colour.
  std::optional<QLinearGradient> gradient;
  double radius;
};

// Reads the dark-mode setting at the moment of the call, so a look kept by a widget goes stale
// when the theme changes. That is why the box rebuilds its card then instead of recolouring it.
SsbLook ssbLook(bool inReview) {
  const bool dark = ThemeNotifier::isDarkMode.value();
  SsbLook l;
  const QColor violet = QColor::fromRgba(0xFF8B7CFF);
  if (inReview) {
    const RvColors c(dark);
    QLinearGradient g(0, 0, 0, 1);
    // In object mode the points (0,0) and (0,1) mean the top and bottom of whatever shape is
    // filled, so one gradient fits the card at any height, open or folded.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, dark ? withAlphaPct(Qt::white, 7) : QColor(Qt::white));
    g.setColorAt(1, dark ? withAlphaPct(Qt::white, 3) : QColor::fromRgba(0xFFF7F5FF));
    l.gradient = g;
    l.card = c.surface();
    l.border = c.border();
    l.text = c.text();
    l.muted = c.textMuted();
    l.accent = QColor::fromRgba(dark ? 0xFFB3A6FF : 0xFF4A3AE8);
    l.tint = withAlphaPct(violet, 8);
    l.tintBorder = withAlphaPct(violet, 20);
    l.field = c.surface2();
    l.fieldBorder = withAlphaPct(violet, 25);
    l.button = violet;
    l.buttonText = Qt::white;
    l.radius = 22;
  } else {
    const AppColors c(dark);
    l.card = QColor::fromRgba(dark ? 0xFF16161C : 0xFFFFFFFF);
    l.border = withAlphaPct(QColor::fromRgba(0xFF6366F1), 50);
    l.text = c.text();
    l.muted = c.textMuted();
    l.accent = QColor::fromRgba(dark ? 0xFFF3D78A : 0xFFB8860B);
    l.tint = withAlphaPct(QColor::fromRgba(0xFF6366F1), 8);
    l.tintBorder = Qt::transparent;
    l.field = dark ? withAlphaPct(Qt::white, 5) : QColor::fromRgba(0xFFF6F6FA);
    l.fieldBorder = c.border();
    l.button = QColor::fromRgba(0xFFD4AF37);
    l.buttonText = QColor::fromRgba(0xFF1A1400);
    l.radius = 16;
  }
  return l;
}

// The card behind the box: its fill or gradient, the border and the corners of the look.
class SsbCard : public QWidget {
 public:
  explicit SsbCard(SsbLook look) : look_(std::move(look)) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel pen is centred on the path, so moving the path in by half a pixel keeps the
    // whole line inside the widget and sharp on straight edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look_.border, 1));
    if (look_.gradient)
      p.setBrush(*look_.gradient);
    else
      p.setBrush(look_.card);
    p.drawRoundedRect(r, look_.radius, look_.radius);
  }

 private:
  SsbLook look_;
};

// The header row: a tap anywhere on it opens or closes the box.
class SsbHeader : public TapWidget {
 public:
  explicit SsbHeader(std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
  }
};

}  // namespace

SocialSummaryBox::SocialSummaryBox(qint64 storyId, bool initiallyOpen, bool tall, bool inReview,
                                   QWidget* parent)
    : QWidget(parent), storyId_(storyId), tall_(tall), inReview_(inReview), open_(initiallyOpen) {
  setObjectName(QStringLiteral("socialSummaryBox"));
  setAttribute(Qt::WA_TranslucentBackground);
  lay_ = new QVBoxLayout(this);
  lay_->setContentsMargins(0, 0, 0, 0);
  // Registered before the first build() but needed only for later changes; the first card comes
  // from the direct call below.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  build();
}

void SocialSummaryBox::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget is shown again each time its page or tab comes back. The flag is set before the
  // request starts, so only the first show loads, and a later one cannot replace text being typed
  // with the stored text.
  if (started_) return;
  started_ = true;
  _load();
}

QString SocialSummaryBox::statusText() const {
  // Loading is tested first because exists_ is still false until the reply arrives, and the box
  // would otherwise claim that nothing has been written.
  if (loading_) return QStringLiteral("লোড হচ্ছে...");
  if (exists_) {
    QString s = QStringLiteral("✔ লেখা আছে");
    if (!writer_.isEmpty()) s += QStringLiteral(" (") + writer_ + QStringLiteral(")");
    return s + QStringLiteral(" — চাইলে আরও ভালো করে বদলাতে পারেন");
  }
  return QStringLiteral("এখনো লেখা হয়নি — গল্প পড়ার পর একটা আকর্ষণীয় সারাংশ লিখে দিন");
}

QString SocialSummaryBox::wordCountText() const {
  // Counts what is in the field now, not the saved text, so the number moves with each edit.
  return toBn(qint64(countWords(typed_))) + QStringLiteral(" শব্দ");
}

// Both sides are trimmed because _save() sends trimmed text: typing a space after the saved "abc"
// gives "abc" again, and the save button stays disabled.
bool SocialSummaryBox::changed() const { return typed_.trimmed() != saved_.trimmed(); }

void SocialSummaryBox::toggle() {
  // Folding only hides the body; the field, its text and any running save carry on.
  open_ = !open_;
  sync();
}

void SocialSummaryBox::toast(const QString& text) {
  // Empty text shows nothing, which lets _save() pass on a successful reply that carries no
  // message.
  if (!text.isEmpty()) pages::_toast(this, text, {.whileOpen = false, .replace = true});
}

QWidget* SocialSummaryBox::_tip(const QString& text) {
  const SsbLook look = ssbLook(inReview_);
  QBoxLayout* l = nullptr;
  // The bullet and the text are separate labels, so wrapped lines of a long tip align with the
  // text and not under the bullet.
  auto* w = layoutBox(&l, false, 4, QMargins(0, 1, 0, 1));
  l->addWidget(colourLabel(QStringLiteral("• "), luxTextFont(13, 800), look.accent), 0, Qt::AlignTop);
  auto* t = colourLabel(text, luxTextFont(12.5), look.text, true);
  t->setObjectName(QStringLiteral("tipLine"));
  l->addWidget(t, 1);
  return w;
}

// Makes the whole card again and points the member widgets at the new parts. All state lives in
// plain members, so the closing sync() is enough to bring the new labels and button up to date.
void SocialSummaryBox::build() {
  // The field is made once: a theme change moves it into the new card with its text, caret and
  // focus.
  if (field_) {
    keepFocus(field_);
    field_->hide();
    // Taking the field out of the old card has to come before the layout is cleared, or the field
    // would still be a child of the card that is being removed.
    field_->setParent(this);
  }
  clearLayout(lay_);
  const SsbLook look = ssbLook(inReview_);
  auto* card = new SsbCard(look);
  card->setObjectName(QStringLiteral("summaryCard"));
  // The review look's card floats on a soft shadow, as the review screens' cards do; the box keeps
  // the room the shadow reaches into (a child draws nothing outside its parent).
  if (inReview_) {
    const BoxShadows shadows = RvColors(ThemeNotifier::isDarkMode.value()).softShadow();
    card->setGraphicsEffect(new BoxShadowEffect(shadows, look.radius, card));
    const QMarginsF reach = boxShadowReach(shadows);
    // Rounded up to whole pixels, since rounding down would cut the shadow's outer edge: a reach
    // of 12.3 needs a margin of 13.
    lay_->setContentsMargins(int(std::ceil(reach.left())), int(std::ceil(reach.top())),
                             int(std::ceil(reach.right())), int(std::ceil(reach.bottom())));
  }
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(16, 14, 16, 14);
  cl->setSpacing(10);

  auto* header = new SsbHeader([this]() { toggle(); });
  header->setObjectName(QStringLiteral("summaryHeader"));
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(10);
  hl->addWidget(colourLabel(QStringLiteral("📣"), luxTextFont(20), look.text), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(colourLabel(QStringLiteral("সোশ্যাল মিডিয়া সামারি (ফেসবুক পোস্টের জন্য)"),
                               luxTextFont(14, 800), look.accent, true));
  status_ = colourLabel(QString(), luxTextFont(12), look.muted, true);
  status_->setObjectName(QStringLiteral("summaryStatus"));
  texts->addWidget(status_);
  hl->addLayout(texts, 1);
  chevron_ = colourLabel(QString(), luxTextFont(14, 800), look.muted);
  chevron_->setObjectName(QStringLiteral("chevron"));
  hl->addWidget(chevron_, 0, Qt::AlignVCenter);
  cl->addWidget(header);

  body_ = new QWidget;
  body_->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(body_);
  bl->setContentsMargins(0, 4, 0, 0);
  bl->setSpacing(10);
  auto* guide = new QWidget;
  guide->setObjectName(QStringLiteral("guidance"));
  guide->setAttribute(Qt::WA_StyledBackground);
  // The colours are written with their alpha. A plain name() would turn the transparent border of
  // the non-review look into "#000000", a black line. The #guidance selector keeps the frame off
  // the labels inside.
  guide->setStyleSheet(
      QStringLiteral("QWidget#guidance{background:%1;border:1px solid %2;border-radius:12px}")
          .arg(look.tint.name(QColor::HexArgb), look.tintBorder.name(QColor::HexArgb)));
  auto* gl = new QVBoxLayout(guide);
  gl->setContentsMargins(12, 10, 12, 10);
  gl->setSpacing(4);
  gl->addWidget(colourLabel(QStringLiteral("কী লিখবেন?"), luxTextFont(13, 800), look.accent));
  gl->addWidget(
      colourLabel(QStringLiteral("এই লেখা দেখে আমাদের সোশ্যাল মিডিয়া টিম ফেসবুক পোস্ট বানাবে — যাতে পাঠক "
                                 "পোস্টটা পড়েই গল্পটা পড়তে চায়।"),
                  luxTextFont(12.5), look.text, true));
  for (const char* line :
       {"গল্পের শুরু থেকে প্রথম ২০–৩০% পর্যন্ত ঘটনা বলুন — মূল চরিত্র, পরিবেশ আর প্রথম বড় মোড় সংক্ষেপে।",
        "আনুমানিক ১৫০–২৫০ শব্দ, সহজ ও টানটান ভাষায়।",
        "শেষটা এমন জায়গায় থামান যেখানে মনে প্রশ্ন জাগে — \"তারপর কী হলো?\"",
        "গল্পের টুইস্ট, ক্লাইম্যাক্স বা শেষ কথা ফাঁস করবেন না।",
        "এখনই না পারলে সমস্যা নেই — গল্প Content Manager-এর কাছে পাঠানোর পরে, এমনকি প্রকাশের পরেও প্রোফাইল → "
        "\"সোশ্যাল সামারি লিখুন\" থেকে লিখতে পারবেন। এতে গল্প, Approve বা অন্য কিছুতে কোনো প্রভাব পড়ে না।",
        "আপনি যদি এর চেয়ে ভালো ও আকর্ষণীয় করে লিখতে পারেন, নিজের মতো করেই লিখুন — পাঠক টানাটাই আসল।"})
    gl->addWidget(_tip(QString::fromUtf8(line)));
  bl->addWidget(guide);

  // The connections and the event filter belong to this branch as well: made on each build, they
  // would pile up on the kept field and run several times per edit.
  if (!field_) {
    field_ = new QPlainTextEdit;
    field_->setObjectName(QStringLiteral("summaryField"));
    field_->setPlaceholderText(QStringLiteral("এখানে সামারি লিখুন..."));
    field_->setFont(luxTextFont(14));
    // Filled before textChanged is connected. On the first build the handler would reach sync()
    // with status_ already set but count_ still null.
    field_->setPlainText(typed_);
    connect(field_, &QPlainTextEdit::textChanged, this, [this]() {
      typed_ = editorText(field_);
      fitField();
      sync();
    });
    // The height follows the wrapped lines: a typed letter, a loaded summary put in without a
    // change signal, and a new width that wraps the same text onto more or fewer lines (the field
    // wraps it in its own resize handling, so the count is read after that).
    connect(field_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this]() { fitField(); });
    field_->installEventFilter(this);
  }
  // Outside the branch above, because the kept field needs the new theme's colours on every build.
  field_->setStyleSheet(
      QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:6px 8px}")
          .arg(look.field.name(QColor::HexArgb), look.text.name(QColor::HexArgb),
               look.fieldBorder.name(QColor::HexArgb)));
  fitField();
  bl->addWidget(field_);
  // A field moved from an old card was hidden and given a new parent, and Qt does not show such a
  // widget again by itself.
  field_->show();

  auto* foot = new QHBoxLayout;
  count_ = colourLabel(QString(), luxTextFont(12.5, 600), look.muted);
  count_->setObjectName(QStringLiteral("wordCount"));
  foot->addWidget(count_);
  foot->addStretch(1);
  button_ = new QPushButton;
  button_->setObjectName(QStringLiteral("saveButton"));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setFont(luxTextFont(13.5, 800));
  button_->setMinimumHeight(40);
  button_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:20px;"
                                        "padding:8px 20px}QPushButton:disabled{background:%3;color:%4}")
                             .arg(look.button.name(QColor::HexArgb), look.buttonText.name(QColor::HexArgb),
                                  withAlphaPct(look.button, 45).name(QColor::HexArgb),
                                  withAlphaPct(look.buttonText, 70).name(QColor::HexArgb)));
  connect(button_, &QPushButton::clicked, this, [this]() { _save(); });
  // The busy ring sits in a layout inside the button, so it takes the place of the label, which
  // sync() empties during a save. The fixed minimum height keeps the button from shrinking
  // meanwhile.
  auto* bh = new QHBoxLayout(button_);
  bh->setContentsMargins(0, 0, 0, 0);
  ring_ = shortBusyArc(Qt::white, 18, 2.2);
  ring_->setObjectName(QStringLiteral("saveRing"));
  bh->addWidget(ring_, 0, Qt::AlignCenter);
  foot->addWidget(button_);
  bl->addLayout(foot);
  cl->addWidget(body_);
  lay_->addWidget(card);
  sync();
}

void SocialSummaryBox::setTall(bool tall) {
  // An unchanged value returns early, so a host may call this freely, for instance on each of its
  // own resizes.
  if (tall_ == tall) return;
  tall_ = tall;
  fitField();
}

bool SocialSummaryBox::eventFilter(QObject* watched, QEvent* e) {
  // A filter sees the event before the field does, so the lines are still wrapped for the old
  // width here. The queued call runs after the field has handled it, and is dropped if the box is
  // destroyed first. Setting a height can cause another resize; this settles once the computed
  // height equals the present one.
  if (watched == field_ && e->type() == QEvent::Resize)
    QMetaObject::invokeMethod(
        this, [this]() { fitField(); }, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, e);
}

void SocialSummaryBox::fitField() {
  if (!field_) return;
  // The field grows with its text between its bounds.
  const int line = QFontMetrics(field_->font()).lineSpacing();
  const int fewest = tall_ ? 12 : 5, most = tall_ ? 20 : 9;
  // The count includes wrapped lines, not just paragraphs.
  const int lines = std::max(1, field_->document()->lineCount());
  // With a line spacing of 20 and the small bounds, 3 lines give 80, raised to 120 (5 lines); 7
  // lines give 160 and stay; 12 lines give 260, cut to 200 (9 lines), and the field scrolls from
  // there. The 20 added to each figure leaves room for padding and border.
  field_->setFixedHeight(std::clamp(line * lines + 20, line * fewest + 20, line * most + 20));
}

// The one place where state becomes visible. Call it after changing loading_, saving_, open_,
// exists_, saved_, writer_ or typed_; it changes none of them, so repeated calls do no harm.
void SocialSummaryBox::sync() {
  if (!status_) return;
  const SsbLook look = ssbLook(inReview_);
  status_->setText(statusText());
  status_->setStyleSheet(QStringLiteral("color:%1;background:transparent")
                             .arg((exists_ && !loading_ ? QColor::fromRgba(0xFF34D399) : look.muted).name()));
  chevron_->setText(open_ ? QStringLiteral("▲") : QStringLiteral("▼"));
  // The body stays hidden while loading even if the box is open, so nobody can type text that the
  // arriving summary would then overwrite.
  body_->setVisible(open_ && !loading_);
  count_->setText(wordCountText());
  button_->setText(saving_   ? QString()
                   : exists_ ? QStringLiteral("হালনাগাদ করুন")
                             : QStringLiteral("সংরক্ষণ করুন"));
  // Disabled during a save and when there is nothing new to send. Length is not checked here, so a
  // short text can still be pressed and gets its explanation from _save().
  button_->setEnabled(!saving_ && changed());
  ring_->setVisible(saving_);
}

QCoro::Task<> SocialSummaryBox::_load() {
  const PageGuard guard(this);
  const ApiReply r = co_await WorkflowApi::getSocialSummary(storyId_);
  // The box may have been destroyed during the wait, and from here on every line uses its members.
  if (!guard.alive()) co_return;
  // Cleared whatever the reply says, or the body would stay hidden for good after a failed
  // request.
  loading_ = false;
  const Json& s = r["summary"];
  if (r.success() && s.is_object()) {
    saved_ = asText(json::at(s, "summary"));
    writer_ = asText(json::at(s, "writer_name"));
    // A stored text of blanks only counts as not written.
    exists_ = !saved_.trimmed().isEmpty();
    typed_ = saved_;
    if (field_) {
      // The blocker silences textChanged, so typed_ is set by hand above and sync() runs once at
      // the end. The document's layout is a separate object and still signals, so the height
      // follows the loaded text.
      const QSignalBlocker block(field_);
      field_->setPlainText(saved_);
    }
  }
  sync();
}

QCoro::Task<> SocialSummaryBox::_save() {
  // A copy taken before the wait: typing during the save alters neither what is sent nor what is
  // later recorded as saved.
  const QString text = typed_.trimmed();
  // Counts UTF-16 units, so Bengali vowel signs count separately: "কি" is 2. A trimmed text of 29
  // units is refused and one of 30 passes.
  if (text.size() < kMinLength) {
    toast(QStringLiteral("সামারি আরেকটু বড় করে লিখুন (অন্তত ৩০ অক্ষর)।"));
    co_return;
  }
  // The button is disabled during a save, but this method is public and can be called without it.
  if (saving_) co_return;
  const PageGuard guard(this);
  saving_ = true;
  sync();
  const ApiReply r = co_await WorkflowApi::saveSocialSummary(storyId_, text);
  if (!guard.alive()) co_return;
  saving_ = false;
  if (r.success()) {
    exists_ = true;
    // Records the text that was sent, not the field's present text. If the user typed on
    // meanwhile, changed() stays true and the button is enabled again for the rest.
    saved_ = text;
  }
  sync();
  // A refusal without its own text still says the summary was not saved.
  const QString message = asText(r["message"]);
  toast(message.isEmpty() && !r.success() ? QStringLiteral("সংরক্ষণ করা যায়নি।") : message);
}
