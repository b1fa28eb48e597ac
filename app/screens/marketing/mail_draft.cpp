/*
 * Holds the editable texts of a marketing e-mail and builds the input fields and the inbox preview
 * for them. One table sets the keys, captions and heights, and the controllers, the fields and the
 * resulting JSON all follow its order. MailDraft owns a controller for each table row and one more
 * for the second subject, and a change in any of them marks the draft as dirty. mailDraftFields
 * ties the fields to those same controllers, so email() and valid() work on the current text.
 */
#include "screens/marketing/mail_draft.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "widgets/push_console/comm_preview.h"
#include "widgets/mail_console/pu_field.h"

namespace {

struct MailFieldText {
  const char* key;
  const char* caption;
  int lines;
};

// A new row here is enough to get a controller, a field and an entry in email(). The keys
// "subject", "heading" and "body" must stay, because valid() uses their controllers without a null
// test, and "subject" is also what mailDraftFields looks for when it builds the A/B pair.
const MailFieldText kMailFieldTexts[] = {
    {"subject", "বিষয় (Subject)", 1},
    {"preheader", "প্রিভিউ লাইন — ইনবক্সে বিষয়ের পাশে ছোট করে দেখায়", 2},
    {"badge", "উপরের ছোট ব্যাজ (ঐচ্ছিক)", 1},
    {"heading", "বড় শিরোনাম", 2},
    {"body", "মূল লেখা — ফাঁকা লাইন = নতুন অনুচ্ছেদ · \"• \" দিয়ে শুরু = তালিকা · **লেখা** = সোনালি মোটা", 14},
    {"button", "বোতামের লেখা", 1},
    {"ps", "পুনশ্চ (ঐচ্ছিক)", 3},
};

// Null gives an empty field, a string is taken as it is, and other values such as numbers appear
// in their text form.
QString draftValueText(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return asText(v);
  return textForm(v);
}

// The small square tag before one subject of the A/B pair.
class MailAbTag : public PaintedWidget {
 public:
  explicit MailAbTag(QString letter) : letter_(std::move(letter)) {
    setObjectName(QStringLiteral("mailAbTag"));
    setFixedSize(26, 26);
  }
  const QString& letter() const { return letter_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Pu pu = Pu::now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.fillPath(box, pu.accentTint());
    p.setPen(pu.accentInk());
    p.setFont(pu.h(12.5, {.w = 800}).font());
    p.drawText(rect(), Qt::AlignCenter, letter_);
  }

 private:
  QString letter_;
};

QWidget* mailAbRow(const QString& letter, PuField* field) {
  auto* row = new QWidget;
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(8);
  lay->addWidget(new MailAbTag(letter), 0, Qt::AlignTop);
  lay->addWidget(field, 1);
  return row;
}

}  // namespace

const QStringList& mailContentKeys() {
  // Built from the table on the first call and kept, so the returned reference stays valid.
  static const QStringList keys = [] {
    QStringList out;
    for (const MailFieldText& f : kMailFieldTexts) out << QString::fromLatin1(f.key);
    return out;
  }();
  return keys;
}

MailDraft::MailDraft(const Json& email, const QString& subjectB, QObject* parent) : QObject(parent) {
  for (const MailFieldText& f : kMailFieldTexts) {
    // The starting text goes in before the signal is connected, so loading an e-mail does not make
    // the draft dirty.
    auto* c = new PuTextController(draftValueText(json::at(email, f.key)), this);
    connect(c, &PuTextController::changed, this, &MailDraft::mark);
    controllers_.append({QString::fromLatin1(f.key), c});
  }
  // Kept apart from controllers_, so email() leaves the second subject out and callers read it
  // through subjectB(). Editing it still counts as a change.
  subjectB_ = new PuTextController(subjectB, this);
  connect(subjectB_, &PuTextController::changed, this, &MailDraft::mark);
}

PuTextController* MailDraft::controller(const QString& key) const {
  for (const auto& [k, c] : controllers_)
    if (k == key) return c;
  // Reached for a key outside the table, the second subject included.
  return nullptr;
}

Json MailDraft::email() const {
  Json out = Json::object();
  // Every table key is written, empty texts too. Other keys of the e-mail the draft was made from
  // are not carried over.
  for (const auto& [k, c] : controllers_) out[k.toStdString()] = json::of(c->text());
  return out;
}

bool MailDraft::valid() const {
  // Text made only of spaces counts as missing. The preheader, badge, button, postscript and
  // second subject may stay empty.
  for (const char* key : {"subject", "heading", "body"})
    if (controller(QString::fromLatin1(key))->text().trimmed().isEmpty()) return false;
  return true;
}

void MailDraft::mark() {
  // The signal goes out only on the step from clean to dirty, not on each keystroke, and after
  // dirty_ is set, so a listener reads the new state.
  const bool was = dirty_;
  dirty_ = true;
  if (!was) emit dirtyChanged();
}

// The fields work on the draft's own controllers and not on copies, so the draft has to live as
// long as they are in use. The widgets come back without a parent, in table order, for the caller
// to place.
QList<QWidget*> mailDraftFields(MailDraft* draft, std::function<void(PuTextController*)> onFocus, bool ab,
                                const QString& abHelp) {
  QList<QWidget*> out;
  for (const MailFieldText& f : kMailFieldTexts) {
    PuTextController* c = draft->controller(QString::fromLatin1(f.key));
    const bool subject = QLatin1String(f.key) == QLatin1String("subject");
    // Both subjects go into one widget, so the list has the same length with and without the A/B
    // test. The shared caption stands above the pair, which is why the two fields get an empty
    // one.
    if (subject && ab) {
      auto* pair = new QWidget;
      pair->setObjectName(QStringLiteral("mailAbPair"));
      auto* lay = new QVBoxLayout(pair);
      lay->setContentsMargins(0, 0, 0, 0);
      lay->setSpacing(6);
      auto* caption = new PuLabel(QStringLiteral("বিষয় (Subject) — A/B পরীক্ষা"),
                                  [](const Pu& pu) { return pu.h(12.5, {.c = pu.softText(), .w = 600}); });
      caption->setObjectName(QStringLiteral("mailAbCaption"));
      lay->addWidget(caption);
      auto* a = new PuField(c, QString(), 1, {.onFocus = onFocus});
      a->setObjectName(QStringLiteral("mailField_subject"));
      lay->addWidget(mailAbRow(QStringLiteral("A"), a));
      auto* b = new PuField(
          draft->subjectB(), QString(), 1,
          {.hint = QStringLiteral("ঐচ্ছিক — দিলে অর্ধেক পাঠক B পাবেন"), .help = abHelp, .onFocus = onFocus});
      b->setObjectName(QStringLiteral("mailField_subject_b"));
      lay->addWidget(mailAbRow(QStringLiteral("B"), b));
      out << pair;
      continue;
    }
    auto* field = new PuField(c, QString::fromUtf8(f.caption), f.lines, {.onFocus = onFocus});
    field->setObjectName(QStringLiteral("mailField_") + QString::fromLatin1(f.key));
    out << field;
  }
  return out;
}

namespace {

// A free function because the body is an argument of the PuCard base and has to exist before the
// card itself does.
QWidget* inboxPreviewBody(const Json& fields) {
  auto* box = new QWidget;
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(10);
  auto* caption = new PuLabel(QStringLiteral("পাঠক যেমন দেখবেন (ভেলুমানের নিজস্ব টেমপ্লেট)"),
                              [](const Pu& pu) { return pu.small(); });
  caption->setObjectName(QStringLiteral("inboxCaption"));
  lay->addWidget(caption);
  auto* preview = new CommEmailPreview(asMap(fields));
  preview->setObjectName(QStringLiteral("inboxMail"));
  lay->addWidget(preview);
  return box;
}

}  // namespace

PuInboxPreview::PuInboxPreview(const Json& fields, QWidget* parent)
    : PuCard(inboxPreviewBody(fields), {14, 14, 14, 14}, {0, 0, 0, 12}, {}, QColor(), 16, parent) {
  setObjectName(QStringLiteral("PuInboxPreview"));
}
