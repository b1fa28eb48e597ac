/*
 * Turns one review row into a status chip and a list of time rows, then shows them in a padded
 * box. RvTimingModel::of makes the decisions about wording, colour and which rows appear; the
 * RvTimingBox constructor calls it once and builds child widgets from the result. paintEvent draws
 * just the inset behind those children. Nothing is recomputed later, so new data, a new time or a
 * new theme needs a new box.
 */
#include "widgets/review/rv_timing_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "widgets/colour_label.h"
#include "widgets/review/rv_time.h"

namespace {
// Chip hues picked in RvTimingModel::of: teal while paused, purple or orange with time in hand,
// then amber and red as it gets late.
const QColor kTimingPurple = QColor::fromRgba(0xFF8B7CFF);
const QColor kTimingTeal = QColor::fromRgba(0xFF3FD6C6);
const QColor kTimingOrange = QColor::fromRgba(0xFFFF9F5A);
const QColor kTimingAmber = QColor::fromRgba(0xFFFFB547);
const QColor kTimingRed = QColor::fromRgba(0xFFFF7A8A);

// "reviewer" has no line of its own and takes the last return. "approved" and "rejected" don't get
// here, because a closed tab has no stage chip.
QString timingPlace(const QString& tab) {
  if (tab == QLatin1String("editor")) return QStringLiteral("Editor-এর কাছে");
  if (tab == QLatin1String("cm")) return QStringLiteral("Approve-এর অপেক্ষায়");
  if (tab == QLatin1String("writer")) return QStringLiteral("লেখকের কাছে");
  return QStringLiteral("রিভিউতে");
}

// The status pill of the box: the hue at 18 % (dark) or 12 % (light), a 45 % border, bold ink.
class TimingChipWidget : public QWidget {
 public:
  TimingChipWidget(const RvTimingChip& chip, bool dark, bool compact)
      : chip_(chip), dark_(dark), font_(luxTextFont(compact ? 11.2 : 12, 800)) {
    setObjectName(QStringLiteral("timingChip"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Maximum makes the size hint the upper limit: the chip may shrink to 40 px, with its text
    // elided, but doesn't stretch.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Both size hints return height(), so the height has to be fixed here before a layout asks for
    // them.
    setFixedHeight(int(std::ceil(QFontMetricsF(font_).height())) + 10);
  }
  QSize sizeHint() const override {
    // 28 is the 12 px inset on each side plus 4 spare. paintEvent gives the text width - 1 - 24,
    // which is 3 px more than it needs, so a chip at its full width isn't elided.
    return {int(std::ceil(QFontMetricsF(font_).horizontalAdvance(chip_.text))) + 28, height()};
  }
  QSize minimumSizeHint() const override { return {40, height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1 px border inside the widget and crisp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(r, std::min(20.0, r.height() / 2), std::min(20.0, r.height() / 2));
    p.fillPath(path, withAlphaPct(chip_.colour, dark_ ? 18 : 12));
    p.setPen(QPen(withAlphaPct(chip_.colour, 45), 1));
    p.drawPath(path);
    p.setFont(font_);
    p.setPen(rvInk(chip_.colour));
    p.drawText(r.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font_).elidedText(chip_.text, Qt::ElideRight, r.width() - 24));
  }

 private:
  RvTimingChip chip_;
  bool dark_;
  QFont font_;
};
}  // namespace

// The chip is the first match of paused writer, writer with a day count, and time in the stage for
// a tab that isn't closed. The rows are decided independently of the chip and keep the order in
// which they are pushed.
RvTimingModel RvTimingModel::of(const Json& row, const QString& tab, const QDateTime& nowBd, bool compact) {
  RvTimingModel m;
  const auto text = [&row](const char* key) { return asText(json::at(row, key)); };
  const QString submitted = text("submitted_at"), edited = text("writer_edited_at");
  const QString lastAt = text("last_review_at"), lastBy = text("last_review_by");
  const QString action = rvActName(text("last_review_action"));
  const QString stageSince = text("stage_since"), backAt = text("back_to_review_at");
  const QString deadline = text("writer_deadline_at");
  const QString pauseNote = text("revision_pause_note").trimmed();
  // No number and 0 differ: without a number the writer tab falls through to the stage chip, while
  // 0 shows the expired wording.
  const std::optional<qint64> daysLeft = parseWholeNumber(json::at(row, "writer_days_left"));
  const Json& pausedValue = json::at(row, "revision_paused");
  // The flag counts as set either as a true value or as one whose text is "1".
  const bool paused = isTrue(pausedValue) || asText(pausedValue) == "1";
  const bool writer = tab == QLatin1String("writer");
  const bool closed = tab == QLatin1String("approved") || tab == QLatin1String("rejected");

  // Other stamps don't count here: a row with just last_review_at leaves the box hidden.
  if (submitted.isEmpty() && stageSince.isEmpty()) return m;
  m.shown = true;

  // Tested before the countdown, so a paused row that still has a day count doesn't announce a
  // deletion.
  if (writer && paused) {
    m.chip = RvTimingChip{QStringLiteral("⏸ সময় থামানো — আর ") +
                              toBn(daysLeft.value_or(0)) + QStringLiteral(" দিন বাকি থাকবে, এখন মুছবে না"),
                          kTimingTeal};
  } else if (writer && daysLeft) {
    const qint64 d = *daysLeft;
    // 8 days or more are orange, 7 to 4 amber, 3 and below red; 0 and negative counts are red with
    // the expired text.
    const QColor colour = d > 7 ? kTimingOrange : d >= 4 ? kTimingAmber : kTimingRed;
    m.chip = RvTimingChip{
        d > 0 ? QStringLiteral("⏳ আর ") + toBn(d) + QStringLiteral(" দিন — সংশোধন না হলে নিজে মুছে যাবে")
              : QStringLiteral("⏳ মেয়াদ শেষ — শিগগির নিজে মুছে যাবে"),
        colour};
  } else if (const auto since = rvParseBd(stageSince); since && !closed) {
    const qint64 ms = since->msecsTo(nowBd);
    // Whole days, rounded down: 71 hours count as 2 and stay purple, 72 turn amber, and red starts
    // at 7 days. A stamp ahead of now stays purple.
    const qint64 days = ms / (24LL * 3600 * 1000);
    const QColor colour = days < 3 ? kTimingPurple : days <= 6 ? kTimingAmber : kTimingRed;
    m.chip = RvTimingChip{QStringLiteral("⏱ ") + rvSpan(std::chrono::milliseconds(ms)) +
                              QStringLiteral(" ধরে ") + timingPlace(tab),
                          colour};
  }

  if (!submitted.isEmpty())
    m.rows.push_back({QStringLiteral("📥"), QStringLiteral("জমা:"), rvBdDateTime(submitted),
                      compact ? QString() : rvAgo(submitted, nowBd)});
  if (!edited.isEmpty())
    m.rows.push_back({QStringLiteral("✍️"), QStringLiteral("লেখকের শেষ সংশোধন:"), rvBdDateTime(edited),
                      rvAgo(edited, nowBd)});
  // Built the other way round from the rows above: the age is the main value, and date, action and
  // reviewer go into the sub text. Parts that are empty are skipped so that no stray dot appears
  // between them.
  if (!lastAt.isEmpty()) {
    QStringList parts;
    if (const QString when = rvBdDateTime(lastAt); !when.isEmpty()) parts << when;
    if (!action.isEmpty() && !compact) parts << action;
    if (!lastBy.isEmpty()) parts << lastBy;
    m.rows.push_back({QStringLiteral("🔍"), QStringLiteral("শেষ রিভিউ:"), rvAgo(lastAt, nowBd),
                      parts.join(QStringLiteral(" · "))});
  }
  if (!backAt.isEmpty() && tab == QLatin1String("reviewer"))
    m.rows.push_back({QStringLiteral("🔁"), QStringLiteral("আবার রিভিউতে এসেছে:"), rvBdDateTime(backAt),
                      rvAgo(backAt, nowBd)});
  if (!compact && !stageSince.isEmpty() && !closed)
    m.rows.push_back({QStringLiteral("📍"), QStringLiteral("এই ধাপে এসেছে:"), rvBdDateTime(stageSince), {}});
  if (writer && paused && !pauseNote.isEmpty())
    m.rows.push_back({QStringLiteral("📝"), QStringLiteral("থামানোর কারণ:"), pauseNote, {}});
  // While paused the label changes, because the date then applies to a resumed countdown.
  if (writer && !deadline.isEmpty())
    m.rows.push_back({QStringLiteral("🗓️"),
                      paused ? QStringLiteral("চালু করলে মুছবে:") : QStringLiteral("নিজে মুছে যাবে:"),
                      rvBdDateTime(deadline),
                      {}});
  return m;
}

RvTimingBox::RvTimingBox(const RvColors& colors, const Json& row, const QString& tab, const QDateTime& nowBd,
                         bool compact, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      model_(RvTimingModel::of(row, tab, nowBd, compact)),
      compact_(compact) {
  setObjectName(QStringLiteral("timingBox"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Returns before a layout or child exists, so heading_ and chip_ stay null and the box takes no
  // height.
  if (!model_.shown) {
    setFixedHeight(0);
    hide();
    return;
  }
  auto* lay = new QVBoxLayout(this);
  // The top margin is the gap above the inset (10 or 12) plus the padding inside it (9 or 12),
  // giving 19 or 24. paintEvent starts the inset at the same 10 or 12, so change both places
  // together.
  lay->setContentsMargins(12, (compact ? 10 : 12) + (compact ? 9 : 12), 12, compact ? 10 : 12);
  lay->setSpacing(0);
  if (!compact) {
    auto* h = colourLabel(kHeading, luxTextFont(13, 800), colors.text());
    h->setObjectName(QStringLiteral("timingHeading"));
    heading_ = h;
    lay->addWidget(h);
    lay->addSpacing(8);
  }
  if (model_.chip) {
    // Dark mode is read once and stored in the chip. The layout gives the chip its parent when it
    // is added.
    chip_ = new TimingChipWidget(*model_.chip, ThemeNotifier::isDarkMode.value(), compact);
    lay->addWidget(chip_, 0, Qt::AlignLeft);
    lay->addSpacing(2);
  }
  const double px = compact ? 11.3 : 12.3;
  for (const RvTimingRow& r : model_.rows) {
    lay->addSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    auto* glyph = colourLabel(r.glyph, luxTextFont(px), colors.text());
    // One fixed width for the glyphs keeps the row texts in a straight column.
    glyph->setFixedWidth(20);
    glyph->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(glyph, 0, Qt::AlignTop);
    // The four-argument arg() replaces the placeholders in a single pass, so a "%1" inside a name
    // or a pause note stays plain text.
    QString html = QStringLiteral("<span style=\"color:%1;\">%2&nbsp; </span><b style=\"color:%3;\">%4</b>")
                       .arg(colors.textMuted().name(), r.label.toHtmlEscaped(), colors.text().name(),
                            r.value.toHtmlEscaped());
    if (!r.sub.isEmpty())
      html += QStringLiteral("<span style=\"color:%1;\">&nbsp; ·&nbsp; %2</span>")
                  .arg(colors.textMuted().name(), r.sub.toHtmlEscaped());
    // Escaped stamps and names inside our own markup: the parts need their own colours.
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("timingRow"));
    // Set explicitly so that QLabel doesn't guess the format from the content.
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<div style=\"line-height:140%;\">") + html + QStringLiteral("</div>"));
    text->setWordWrap(true);
    text->setFont(luxTextFont(px));
    line->addWidget(text, 1);
    lay->addLayout(line);
  }
}

void RvTimingBox::paintEvent(QPaintEvent*) {
  if (!model_.shown) return;
  QPainter p(this);
  const int top = compact_ ? 10 : 12;
  // The strip above top stays transparent and acts as the space to whatever stands over the box.
  rvInset(colors_, {.radius = 16}).paint(p, QRectF(rect()).adjusted(0, top, 0, 0));
}
