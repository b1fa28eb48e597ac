/*
 * Builds two mock-ups from message texts: a notification card as a phone shows it, and a mail as a
 * page. The card takes its colours from the current look at paint time, while the mail keeps fixed
 * ones. CommEmailPreview assembles its page in the constructor, top to bottom: envelope, brand
 * header, content, footer. The body passes through blocks(), which separates paragraphs from
 * lists, and then rich(), which finds the bold parts, before it becomes CommRichText widgets.
 * Object names given during assembly are what part(), parts() and bodyBlocks() search by, so
 * renaming one breaks those lookups.
 */
#include "comm_preview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "build_settings.h"
#include "comm_kit.h"
#include "core/json_fields.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_shadow.h"
#include "widgets/gold/palette.h"

using crm_lux::Lux;
using crm_lux::luxFont;

namespace {

// ---- the mail template's fixed colours: it looks the same in either look, as paper does ----
struct CommMailLook {
  static QColor card() { return argb(0xFFFFFFFF); }
  static QColor grey() { return argb(0xFF857E6E); }
  static QColor ink() { return argb(0xFF2B2418); }
  static QColor cream() { return argb(0xFFFBF5E6); }
  static QColor gold() { return argb(0xFFA67C1A); }
  static QColor goldBrown() { return argb(0xFF6E5214); }
  static QColor paleGold() { return argb(0xFFF6E9C4); }
  static QColor beige() { return argb(0xFFE2CC8F); }
  static QColor headFrom() { return argb(0xFF1A140C); }
  static QColor headTo() { return argb(0xFF2E2415); }
  static QColor rule() { return argb(0xFFD4AF37); }
  static QColor brand() { return argb(0xFFF3D78A); }
  static QColor tagline() { return argb(0xFFB5A98C); }
  static QColor footer() { return argb(0xFF15120C); }
  static QColor footerText() { return argb(0xFFA89C80); }
  static QColor onGold() { return argb(0xFF16120A); }
};

// Shared by the page, its shadow, the header's top and the footer's bottom, so their curves match.
constexpr double kCommMailRadius = 16;
// Held as UTF-8 bytes, so it must be read with fromUtf8(); fromLatin1() would garble it. The
// sign-off and the header's tagline are literals of their own and do not follow a change here.
const char* const kCommProduct = "ভেলুমান";

// Walks clockwise from the left edge, with separate radii for the top and bottom pairs. For a 300
// by 80 box with top 16 and bottom 0 it starts at (0, 16), curves to (16, 0), runs to (284, 0),
// curves to (300, 16), then goes down to (300, 80) and back along the bottom. A radius of 0 leaves
// a square corner, since the lines meet there. The radii are not clamped: top plus bottom must fit
// the height.
QPainterPath commCornerPath(const QRectF& r, double top, double bottom) {
  QPainterPath p;
  p.moveTo(r.left(), r.top() + top);
  p.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
  p.lineTo(r.right() - top, r.top());
  p.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
  p.lineTo(r.right(), r.bottom() - bottom);
  p.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
  p.lineTo(r.left() + bottom, r.bottom());
  p.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
  p.closeSubpath();
  return p;
}

// Takes the CommText constructor with a plain QColor, so the text keeps its colour when the look
// changes. Without a name the widget can't be found through part().
CommText* commMailText(const QString& text, double px, int weight, const QColor& color, double lineHeight = 0,
                       const char* name = nullptr) {
  auto* t = new CommText(text, luxFont(px, weight), color, lineHeight);
  if (name) t->setObjectName(QString::fromLatin1(name));
  return t;
}

// The dark brand band with its gold rule.
class CommMailHeader : public QWidget {
 public:
  CommMailHeader() {
    setObjectName(QStringLiteral("mailHeader"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 22, 16, 24);
    col->setSpacing(4);
    auto* brand =
        commMailText(QString::fromUtf8(kCommProduct), 24, 900, CommMailLook::brand(), 0, "mailBrand");
    brand->setAlignment(Qt::AlignHCenter);
    col->addWidget(brand);
    auto* tag =
        commMailText(QStringLiteral("গল্প, বই আর অডিওবুক — এক জায়গায়"), 11, 400, CommMailLook::tagline());
    tag->setAlignment(Qt::AlignHCenter);
    col->addWidget(tag);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, CommMailLook::headFrom());
    g.setColorAt(1, CommMailLook::headTo());
    // Round at the top and square at the bottom, where the content band joins on without a gap.
    p.fillPath(commCornerPath(r, kCommMailRadius, 0), g);
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 2), CommMailLook::rule());
  }
};

// A band of one colour with chosen rounded corners.
class CommMailBand : public QWidget {
 public:
  CommMailBand(const QColor& color, double top, double bottom) : color_(color), top_(top), bottom_(bottom) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Corners outside the path stay unpainted, so the page's white shows there.
    p.fillPath(commCornerPath(QRectF(rect()), top_, bottom_), color_);
  }

 private:
  QColor color_;
  double top_, bottom_;
};

// A pill around a line of text: the badge, and the call to action on a gold gradient.
class CommMailPill : public QWidget {
 public:
  CommMailPill(const QString& text, const QFont& font, const QColor& ink, double radius, bool gold,
               QMargins pad)
      : text_(text), font_(font), ink_(ink), radius_(radius), gold_(gold), pad_(pad) {
    // Maximum lets the pill shrink in a narrow page but not grow past its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // sizeHint() already works here because it needs text_, font_ and pad_, which the initialiser
    // list has set.
    setFixedHeight(sizeHint().height());
    // The class is local and has no accessor, so a dynamic property makes the painted text
    // readable from outside.
    setProperty("pillText", text_);
  }
  QSize sizeHint() const override {
    const double w = QFontMetricsF(font_).horizontalAdvance(text_);
    return {crm_lux::up(w) + pad_.left() + pad_.right(),
            crm_lux::up(crm_lux::lineOf(font_)) + pad_.top() + pad_.bottom()};
  }
  // Leaves 20 for the text beside the padding, so a long label can't force the page wide: with 26
  // at both sides the button may shrink to 72.
  QSize minimumSizeHint() const override { return {pad_.left() + pad_.right() + 20, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, which gives fully round ends: a radius of 30 on a box 24 high
    // becomes 12.
    const double rr = std::min(radius_, r.height() / 2);
    QPainterPath path;
    path.addRoundedRect(r, rr, rr);
    if (gold_) {
      QLinearGradient g(r.topLeft(), r.topRight());
      g.setColorAt(0, argb(0xFFF6DE9A));
      g.setColorAt(0.55, argb(0xFFD4AF37));
      g.setColorAt(1, argb(0xFFB8902A));
      p.fillPath(path, g);
    } else {
      p.fillPath(path, CommMailLook::paleGold());
      p.setPen(QPen(CommMailLook::beige(), 1));
      p.drawPath(path);
    }
    // The text gets the width inside the padding, which is less than its own once the pill has
    // been squeezed.
    crm_lux::luxDrawLine(p, text_, font_, ink_, QPointF(pad_.left(), pad_.top()),
                         width() - pad_.left() - pad_.right(), 0, Qt::AlignHCenter);
  }

 private:
  QString text_;
  QFont font_;
  QColor ink_;
  double radius_;
  bool gold_;
  QMargins pad_;
};

// A one-pixel rule across the content.
class CommMailRule : public QWidget {
 public:
  CommMailRule() { setFixedHeight(1); }

 protected:
  // The temporary painter ends with the statement, so it is closed before paintEvent returns, as
  // Qt requires.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), CommMailLook::beige()); }
};

// Bold parts differ in two ways, weight 900 and gold. The run fonts are 14 like the base size,
// which with the 1.7 factor gives lines of 23.8.
CommRichText* commMailRich(const QString& text) {
  QList<CommRun> runs;
  const QColor ink = CommMailLook::ink();
  const QColor gold = CommMailLook::gold();
  for (const CommMailRun& r : CommEmailPreview::rich(text))
    runs << CommRun{r.text, luxFont(14, r.bold ? 900 : 400),
                    [c = r.bold ? gold : ink](const Lux&) { return c; }};
  return new CommRichText(runs, 14, 1.7);
}

// CommRun wants a function of the look; this wraps a fixed colour in one that ignores its
// argument, copying the colour so the function can outlive the caller.
CommText::ColorOf commFixedColour(const QColor& c) {
  return [c](const Lux&) { return c; };
}

}  // namespace

// ---- CommPhonePush ----

namespace {

// The app tile: the kit's gold gradient with an open book.
class CommAppTile : public PaintedWidget {
 public:
  CommAppTile() { setFixedSize(34, 34); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Read at paint time, so the gradient and the icon on it change together with the look.
    const bool dark = isDark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath path;
    path.addRoundedRect(r, 9, 9);
    p.fillPath(path, commGoldGradient(r, dark));
    drawIcon(p, r, QStringLiteral("menu_book"), commOnGold(dark), 19);
  }
};

QColor commPhoneCard(bool dark) { return argb(dark ? 0xFF221D15 : 0xFFFFFCF6); }

}  // namespace

CommPhonePush::CommPhonePush(const QString& title, const QString& body, const QString& subtitle,
                             QWidget* parent)
    : PaintedWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  // The extra space at the bottom is room for the shadow, not part of the card. cardRect() and the
  // shadow's margins below take off the same amount, so the three must change together.
  row->setContentsMargins(14, 12, 14, 12 + kSpaceBelow);
  row->setSpacing(10);
  tile_ = new CommAppTile;
  // Top alignment keeps the tile beside the app line when a long body makes the card taller.
  row->addWidget(tile_, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* app = new QHBoxLayout;
  app->setContentsMargins(0, 0, 0, 0);
  app->setSpacing(4);
  auto* name = new CommText(
      QString::fromUtf8(kCommProduct), luxFont(10.5, 700), [](const Lux& l) { return l.muted(); }, 0, 1);
  app->addWidget(name, 0, Qt::AlignVCenter);
  appLine_ << name;
  if (!subtitle.isEmpty()) {
    auto* tag = new CommText(
        QStringLiteral("· ") + subtitle, luxFont(10, 700), [](const Lux& l) { return l.gold(); }, 0, 1);
    // With its width hint ignored, a long subtitle can't widen the card; it takes what the name
    // and the time leave over, on one line.
    tag->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    app->addWidget(tag, 1, Qt::AlignVCenter);
    appLine_ << tag;
  } else {
    // Without a subtitle the stretch does its work of pushing the time to the right edge.
    app->addStretch(1);
  }
  auto* now = new CommText(
      QStringLiteral("এখন"), luxFont(10), [](const Lux& l) { return l.muted(); }, 0, 1);
  app->addWidget(now, 0, Qt::AlignVCenter);
  appLine_ << now;
  col->addLayout(app);
  // An empty title or body shows a placeholder word, so the card keeps its shape while the message
  // is still being written. Text of spaces alone counts as given.
  title_ = new CommText(title.isEmpty() ? QStringLiteral("শিরোনাম") : title, luxFont(13, 900),
                        [](const Lux& l) { return l.ink(); });
  title_->setObjectName(QStringLiteral("pushTitle"));
  col->addWidget(title_);
  body_ = new CommText(
      body.isEmpty() ? QStringLiteral("লেখা") : body, luxFont(12),
      [](const Lux& l) { return withAlphaPct(l.ink(), 85); }, 1.4);
  body_->setObjectName(QStringLiteral("pushBody"));
  col->addWidget(body_);
  row->addLayout(col, 1);
  new crm_lux::LuxShadowCaster(
      this,
      [this]() {
        // Chosen inside the callback, so the shadow can follow the look: 40 percent black in the
        // dark one, 12 in the light one.
        return BoxShadows{{withAlphaPct(Qt::black, isDark() ? 40 : 12), {0, 6}, 16, 0}};
      },
      QMarginsF(0, 0, 0, kSpaceBelow), kRadius);
}

// The texts in reading order, the subtitle with its "· " in front: three entries with a subtitle,
// two without.
QStringList CommPhonePush::appLine() const {
  QStringList out;
  for (const CommText* t : appLine_) out << t->text();
  return out;
}

QRectF CommPhonePush::cardRect() const { return QRectF(rect()).adjusted(0, 0, 0, -kSpaceBelow); }

void CommPhonePush::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half the one-pixel pen, so the rim is drawn sharp and not cut off at the widget's
  // edge.
  const QRectF r = cardRect().adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(r, kRadius, kRadius);
  p.fillPath(path, commPhoneCard(lux.isDark));
  p.setPen(QPen(withAlphaPct(lux.line(), 60), 1));
  p.drawPath(path);
}

// ---- CommEmailPreview: markup ----

QList<CommMailBlock> CommEmailPreview::blocks(const QString& body) {
  // Blank lines separate blocks, and a run of several counts as one gap because \s also takes
  // newlines. "Hi\n\n- a\n- b" gives a paragraph "Hi" and a list of "a" and "b". The Unicode
  // option lets \s match spaces such as the no-break space, which pasted text often holds.
  static const QRegularExpression gap(QStringLiteral("\\n\\s*\\n"),
                                      QRegularExpression::UseUnicodePropertiesOption);
  // White space must follow the sign, so a line opening with "**bold**" is not taken for a bullet.
  static const QRegularExpression bullet(QStringLiteral("^\\s*[•\\-\\*]\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  QList<CommMailBlock> out;
  for (const QString& raw : body.trimmed().split(gap)) {
    const QString block = raw.trimmed();
    // Splitting an empty body still yields one empty piece; skipping it makes the result an empty
    // list.
    if (block.isEmpty()) continue;
    const QStringList lines = block.split(u'\n');
    // A block is a list only if all its lines have a bullet. "Hi\n- a" therefore stays one
    // paragraph, with its line break and dash kept.
    bool list = true;
    for (const QString& l : lines)
      if (!bullet.match(l).hasMatch()) {
        list = false;
        break;
      }
    CommMailBlock b;
    b.list = list;
    if (list) {
      // Each line is taken by value because remove() changes it. The whole match goes, indent and
      // following spaces included, so "  - a" becomes "a".
      for (QString l : lines) b.items << l.remove(0, int(bullet.match(l).capturedLength()));
    } else {
      b.items << block;
    }
    out << b;
  }
  return out;
}

// Cuts the text into plain and bold runs and drops the asterisks. For "a **b** c" the match spans
// 2 to 7, giving "a ", bold "b" and " c". An asterisk pair without a partner stays in the text as
// typed.
QList<CommMailRun> CommEmailPreview::rich(const QString& text) {
  // The lazy +? ends at the nearest closing pair, so "**a** b **c**" has two bold parts and not
  // one long one. The dot does not match a newline, so a bold part must open and close on the same
  // line.
  static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
  QList<CommMailRun> out;
  qsizetype at = 0;
  auto it = bold.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // Added when there is text between matches, so a bold part at the start or two in a row
    // produce no empty run.
    if (m.capturedStart() > at) out << CommMailRun{text.mid(at, m.capturedStart() - at), false};
    out << CommMailRun{m.captured(1), true};
    at = m.capturedEnd();
  }
  // The tail after the last match, or the whole text when nothing matched; an empty text gives no
  // runs.
  if (at < text.size()) out << CommMailRun{text.mid(at), false};
  return out;
}

// ---- CommEmailPreview: the page ----

CommEmailPreview::CommEmailPreview(const MailContent& fields, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Preheader, badge, button and postscript vanish with their spacing when empty. Subject line and
  // heading are built in any case, so the page keeps its frame while fields are blank.
  const QString subject = textFormAt(fields, "subject");
  const QString preheader = textFormAt(fields, "preheader");
  const QString badge = textFormAt(fields, "badge");
  const QString heading = textFormAt(fields, "heading");
  const QString body = textFormAt(fields, "body");
  const QString button = textFormAt(fields, "button");
  const QString ps = textFormAt(fields, "ps");

  auto* outer = new QVBoxLayout(this);
  // The white card painted by paintEvent shows through this margin as a frame around the bands.
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(0);

  // 1. The envelope strip.
  auto* envelope = new QVBoxLayout;
  envelope->setContentsMargins(4, 2, 4, 10);
  envelope->setSpacing(3);
  envelope->addWidget(commMailText(QStringLiteral("প্রেরক: ") + QString::fromUtf8(kCommProduct) +
                                       QStringLiteral(" <") + QString::fromUtf8(BuildSettings::supportEmail) +
                                       u'>',
                                   11, 400, CommMailLook::grey(), 0, "mailSender"));
  // Subject and postscript go in as ready-made runs without rich(), so asterisks in them show as
  // typed; body text alone is read for bold. The line height comes from the larger font: 12.5
  // times 1.4 is 17.5.
  auto* subjectLine =
      new CommRichText({{QStringLiteral("বিষয়: "), luxFont(11), commFixedColour(CommMailLook::grey())},
                        {subject, luxFont(12.5, 900), commFixedColour(CommMailLook::ink())}},
                       12.5, 1.4);
  subjectLine->setObjectName(QStringLiteral("mailSubject"));
  envelope->addWidget(subjectLine);
  if (!preheader.isEmpty())
    envelope->addWidget(commMailText(preheader, 11, 400, CommMailLook::grey(), 0, "mailPreheader"));
  outer->addLayout(envelope);

  // 2. The brand header.
  outer->addWidget(new CommMailHeader);

  // 3. The content on cream.
  content_ = new CommMailBand(CommMailLook::cream(), 0, 0);
  auto* col = new QVBoxLayout(content_);
  // No bottom margin, as the spacing added after the sign-off closes the band.
  col->setContentsMargins(24, 22, 24, 0);
  col->setSpacing(0);
  if (!badge.isEmpty()) {
    auto* pill = new CommMailPill(badge, luxFont(11.5, 800), CommMailLook::goldBrown(), 30, false,
                                  QMargins(12, 4, 12, 4));
    pill->setObjectName(QStringLiteral("mailBadge"));
    // Left alignment keeps the pill at its own width instead of stretching it over the column.
    col->addWidget(pill, 0, Qt::AlignLeft);
    col->addSpacing(12);
  }
  col->addWidget(commMailText(heading, 20, 900, CommMailLook::ink(), 1.4, "mailHeading"));
  col->addSpacing(12);
  // Spacing follows each block rather than preceding it, so an empty body leaves just the 12 under
  // the heading.
  for (const CommMailBlock& b : blocks(body)) {
    if (!b.list) {
      // blocks() puts the whole paragraph in one item; value(0) would give an empty text rather
      // than assert if there were none.
      auto* para = commMailRich(b.items.value(0));
      para->setObjectName(QStringLiteral("mailParagraph"));
      col->addWidget(para);
    } else {
      auto* list = new QWidget;
      list->setObjectName(QStringLiteral("mailList"));
      auto* rows = new QVBoxLayout(list);
      rows->setContentsMargins(0, 0, 0, 0);
      rows->setSpacing(6);
      for (const QString& item : b.items) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("mailListRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* mark = commMailText(QStringLiteral("◆"), 11, 400, CommMailLook::gold(), 0, "mailBullet");
        mark->setContentsMargins(0, 0, 0, 0);
        // Set a little below the first line's top, level with its letters.
        auto* markBox = new QVBoxLayout;
        markBox->setContentsMargins(0, 6, 0, 0);
        markBox->addWidget(mark);
        // Holds the mark at the first line when the item beside it wraps over several.
        markBox->addStretch(1);
        h->addLayout(markBox);
        h->addWidget(commMailRich(item), 1);
        rows->addWidget(row);
      }
      col->addWidget(list);
    }
    col->addSpacing(12);
  }
  if (!button.isEmpty()) {
    // Added to the 12 already left by the heading or last block, this makes 16 above the button,
    // the same as is added below it.
    col->addSpacing(4);
    auto* cta = new CommMailPill(button + QStringLiteral(" →"), luxFont(14.5, 900), CommMailLook::onGold(),
                                 40, true, QMargins(26, 11, 26, 11));
    cta->setObjectName(QStringLiteral("mailButton"));
    col->addWidget(cta, 0, Qt::AlignLeft);
    col->addSpacing(16);
  }
  if (!ps.isEmpty()) {
    // The rule belongs to the postscript and appears only with it.
    col->addWidget(new CommMailRule);
    col->addSpacing(12);
    auto* psText = new CommRichText(
        {{QStringLiteral("পুনশ্চ: "), luxFont(12.5, 900), commFixedColour(CommMailLook::goldBrown())},
         {ps, luxFont(12.5), commFixedColour(CommMailLook::ink())}},
        12.5, 1.6);
    psText->setObjectName(QStringLiteral("mailPs"));
    col->addWidget(psText);
  }
  col->addSpacing(12);
  col->addWidget(commMailText(QStringLiteral("ভালোবাসা নিয়ে,\nভেলুমান পরিবার"), 13, 400, CommMailLook::ink(),
                              1.6, "mailSignOff"));
  col->addSpacing(10);
  outer->addWidget(content_);

  // 4. The footer.
  auto* footer = new CommMailBand(CommMailLook::footer(), 0, kCommMailRadius);
  footer->setObjectName(QStringLiteral("mailFooter"));
  auto* fl = new QVBoxLayout(footer);
  fl->setContentsMargins(16, 14, 16, 14);
  auto* ft = commMailText(QStringLiteral("প্রশ্ন বা মতামত? এই ইমেইলের উত্তর দিন · ") +
                              QString::fromUtf8(BuildSettings::supportEmail) +
                              QStringLiteral("\nএই ধরনের ইমেইল আর চান না? এক চাপে বন্ধ করুন"),
                          10.5, 400, CommMailLook::footerText(), 1.6, "mailFooterText");
  ft->setAlignment(Qt::AlignHCenter);
  fl->addWidget(ft);
  outer->addWidget(footer);
  // Takes up surplus height, so the bands keep their natural size when the preview is given more
  // room than it needs.
  outer->addStretch(1);

  new crm_lux::LuxShadowCaster(
      this,
      []() {
        // The same shadow in either look, in keeping with the page's fixed colours. The margins
        // are empty because the page fills its widget, unlike the push card with its space below.
        return BoxShadows{{withAlphaPct(Qt::black, 14), {0, 6}, 18, 0}};
      },
      QMarginsF(), kCommMailRadius);
}

// Searches the whole tree and returns null for a part that was not built, such as "mailBadge" with
// an empty badge. For names that repeat, such as "mailListRow", use parts().
QWidget* CommEmailPreview::part(const char* name) const {
  return findChild<QWidget*>(QString::fromLatin1(name));
}

QList<QWidget*> CommEmailPreview::parts(const char* name) const {
  return findChildren<QWidget*>(QString::fromLatin1(name));
}

// Walks the direct children because a search by name would return paragraphs and lists apart. The
// layout parents widgets to content_ in the order they are added, so the result follows the body.
// The cast drops the layout object, which is a child too, and rows inside a list are not reached.
QList<QWidget*> CommEmailPreview::bodyBlocks() const {
  QList<QWidget*> out;
  for (QObject* o : content_->children())
    if (auto* w = qobject_cast<QWidget*>(o);
        w && (w->objectName() == u"mailParagraph" || w->objectName() == u"mailList"))
      out << w;
  return out;
}

void CommEmailPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // No half-pixel inset as on the push card, since the page has no outline to keep sharp.
  const QRectF r = QRectF(rect());
  path.addRoundedRect(r, kCommMailRadius, kCommMailRadius);
  p.fillPath(path, CommMailLook::card());
}
