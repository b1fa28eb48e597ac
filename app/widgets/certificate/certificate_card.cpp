/*
 * Paints the reading certificate, a 990 × 700 card, from one record, a reader name, a design and a
 * language. All measuring and painting happens in drawCard, in one pass: fixed parts first, then
 * header and footer, and last the middle block, which is centred in the room those two leave. The
 * widget, the image export and cardLayout all run that same function and differ only in the
 * painter they hand it, so reported boxes match what is painted. Numbers are in card units; a
 * caller wanting another size scales the painter. Decoded pictures and the tinted signature are
 * kept in function statics between paintings.
 */
#include "certificate_card.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "build_settings.h"
#include "cert_painters.h"
#include "cert_qr.h"
#include "cert_type.h"
#include "core/bn_text.h"
#include "core/json_fields.h"
#include "core/ui/fonts.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace cert {

namespace {

// The gold of frames, hairlines and tile edges in all designs; only the colours gathered in
// CardColours change with the light design.
const QColor kCardGold = argb(0xFFD4AF37);
const QString kCinzelFamily = QStringLiteral("VlCinzel");
const QString kPlayfairFamily = QStringLiteral("VlPlayfair");
const QString kLogoFile = QStringLiteral("assets/certificate/logo.png");
const QString kSignatureFile = QStringLiteral("assets/certificate/signature.png");

// The card's fixed frame: content padding and the parts of the left side.
struct CardMetrics {
  // The parts depend on each other: the content starts 3 px right of the 265 px panel, and
  // titleMax equals contentWidth (990 − 268 − 48 = 674). bodyLineBox is 26.25, from the body's 15
  // px text, so a new body size has to be changed here as well. With padding and border the QR
  // frame is 48 + 2 × 7.5 = 63 px.
  static constexpr double width = 990, height = 700, radius = 12;
  static constexpr double contentLeft = 268, contentTop = 40, contentRight = 48, contentBottom = 40;
  static constexpr double contentWidth = width - contentLeft - contentRight;  // 674
  static constexpr double panelWidth = 265;
  static constexpr QRectF seal{45, 205, 134, 134};
  static constexpr double archiveLeft = 28, archiveBottom = 28, archiveWidth = 189;
  static constexpr double logo = 56, titleMax = 674, nameMax = 640, bodyMax = 630, bodyLineBox = 15 * 1.75;
  static constexpr double qr = 48, qrPadding = 6, qrBorder = 1.5, footerGap = 16;
};

// Colours that follow the design: the dark designs' gold, the light one's ink.
struct CardColours {
  QColor idLine, dedication, bodyBase, emphasis, author, authorUnderline, pillFill, pillBorder, pillText;
  int pillWeight;
  QColor dateText, dateCaption, verifyCaption;

  // Both branches must set each field. pillWeight in particular has no default, so a branch that
  // left it out would hand an indeterminate value to _sans.
  explicit CardColours(bool light) {
    if (light) {
      idLine = argb(0xFF1E293B);
      dedication = argb(0xFF92400E);
      bodyBase = argb(0xFF334155);
      emphasis = argb(0xFF172554);
      author = argb(0xFF0F172A);
      // The leading byte is the alpha: 0x99 is 153 of 255, so the underline is 60 % opaque.
      authorUnderline = argb(0x99D97706);
      pillFill = withAlphaPct(argb(0xFF78350F), 6);
      pillBorder = withAlphaPct(argb(0xFFB45309), 35);
      pillText = argb(0xFF1E293B);
      pillWeight = 700;
      dateText = argb(0xFF0F172A);
      dateCaption = argb(0xFF92400E);
      verifyCaption = argb(0xFF334155);
    } else {
      idLine = argb(0xFFF9E076);
      dedication = argb(0xFFF9E076);
      bodyBase = argb(0xFFE5E7EB);
      emphasis = argb(0xFFF9E076);
      author = Qt::white;
      authorUnderline = withAlphaPct(kCardGold, 50);
      pillFill = withAlphaPct(Qt::white, 5);
      pillBorder = withAlphaPct(kCardGold, 35);
      pillText = argb(0xFFF9E076);
      pillWeight = 600;
      dateText = Qt::white;
      dateCaption = kCardGold;
      verifyCaption = argb(0xFFF9E076);
    }
  }
};

QString certSetting(const char* value) { return QString::fromUtf8(value); }

// A picture of the data folder, decoded once.
QImage certAsset(const QString& path) {
  // Keyed by the path relative to the data folder. A failed read is kept too, as a null image, so
  // a missing file is not looked for again on the next painting; callers test isNull.
  static QHash<QString, QImage> kept;
  if (auto it = kept.constFind(path); it != kept.constEnd()) return *it;
  QImageReader reader(fonts::dataDir() + u'/' + path);
  QImage img = reader.read();
  // Premultiplied ARGB gives the picture an alpha channel whatever the file's format, which the
  // SourceIn tint in goldSignature works from.
  if (!img.isNull()) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  kept.insert(path, img);
  return img;
}

// The signature in gold: its shape kept, its colour replaced.
QImage goldSignature() {
  static QImage tinted;
  // A separate flag, because a null `tinted` could also mean that the signature was tried and is
  // missing; with it the work is done once either way.
  static bool made = false;
  if (made) return tinted;
  made = true;
  const QImage src = certAsset(kSignatureFile);
  if (src.isNull()) return tinted;
  // Shares its pixels with the picture kept by certAsset until the painter opens; painting then
  // detaches this copy, so the kept original keeps its own colours.
  tinted = src;
  QPainter tp(&tinted);
  // SourceIn multiplies the gold by the alpha already there: clear pixels stay clear, and a
  // half-transparent edge becomes half-transparent gold.
  tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
  tp.fillRect(tinted.rect(), kCardGold);
  return tinted;
}

// `size` fitted inside `box` (aspect kept), placed by `align`.
QRectF certFit(QSizeF size, const QRectF& box, Qt::Alignment align) {
  // Guards the divisions below against a zero width or height.
  if (size.isEmpty()) return {};
  // The smaller ratio wins, and nothing stops it from enlarging. A 200 × 100 picture in a 45 × 45
  // box gets min(0.225, 0.45) = 0.225, so it becomes 45 × 22.5 and, when centred, starts 11.25
  // below the top.
  const double s = std::min(box.width() / size.width(), box.height() / size.height());
  const QSizeF f = size * s;
  double x = box.left() + (box.width() - f.width()) / 2, y = box.top() + (box.height() - f.height()) / 2;
  if (align & Qt::AlignRight) x = box.right() - f.width();
  if (align & Qt::AlignLeft) x = box.left();
  if (align & Qt::AlignBottom) y = box.bottom() - f.height();
  if (align & Qt::AlignTop) y = box.top();
  return QRectF(QPointF(x, y), f);
}

// A box drawn the way the design's bordered containers are: the border inside the box.
void certBorderedBox(QPainter& p, const QRectF& box, double radius, const QBrush& fill, const QColor& border,
                     double borderWidth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, radius, radius);
  // A pen is centred on its path, so the path moves in by half the border and the radius shrinks
  // with it: border 1.5 and radius 12 give an inset of 0.75 and a radius of 11.25. The fill covers
  // the full box, so a translucent border blends with it.
  const double h = borderWidth / 2;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(border, borderWidth));
  const QRectF edge = box.adjusted(h, h, -h, -h);
  p.drawRoundedRect(edge, std::max(0.0, radius - h), std::max(0.0, radius - h));
  p.restore();
}

const BoxShadows& certTileShadow() {
  static const BoxShadows s{BoxShadow{argb(0x33000000), QPointF(0, 3), 6, 0}};
  return s;
}

// The logo tile: white, gold-edged, the logo fitted inside.
void logoZone(QPainter& p, QPointF at) {
  const QRectF tile(at, QSizeF(CardMetrics::logo, CardMetrics::logo));
  // The shadow goes first, so that the tile's nearly opaque white covers the part under it.
  paintBoxShadows(p, tile, 12, certTileShadow());
  certBorderedBox(p, tile, 12, withAlphaPct(Qt::white, 95), withAlphaPct(kCardGold, 75), 1.5);
  const QImage logo = certAsset(kLogoFile);
  if (logo.isNull()) return;
  // Padding plus border: the logo gets 56 − 2 × 5.5 = 45 px each way. Without a logo file the
  // empty tile still stands, and the header keeps its layout.
  const double inset = 4 + 1.5;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(certFit(logo.size(), tile.adjusted(inset, inset, -inset, -inset), Qt::AlignCenter), logo);
  p.restore();
}

// A rounded chip of an emoji and a text.
struct CertPill {
  CertLine emoji, text;
  // Padding 16, emoji, gap 8, text, padding 16 and two 1 px borders. paintPill steps through the
  // same numbers from the left, so a change here needs the same change there.
  double width() const { return 16 + emoji.width + 8 + text.width + 16 + 2; }
  double height() const { return std::max(emoji.box, text.box) + 12 + 2; }
};

// The emoji's height of 0 keeps its font's natural line box. That box may differ from the text's,
// which is why paintPill centres the two separately.
CertPill pill(const QString& emoji, const QString& text, const CardColours& c) {
  LuxTextStyle e;
  e.size = 12;
  e.height = 0;
  e.families = {fonts::kText, fonts::kEmoji};
  e.color = c.pillText;
  return {certLine(e, emoji), certLine(_sans(c.pillWeight, c.pillText, 12), text)};
}

void paintPill(QPainter& p, const CertPill& pl, QPointF at, const CardColours& c) {
  const QRectF box(at, QSizeF(pl.width(), pl.height()));
  // Half the height as radius makes the ends full half circles.
  certBorderedBox(p, box, box.height() / 2, c.pillFill, c.pillBorder, 1);
  const double inner = box.height() - 2;
  double x = at.x() + 1 + 16;
  pl.emoji.paint(p, QPointF(x, at.y() + 1 + (inner - pl.emoji.box) / 2));
  x += pl.emoji.width + 8;
  pl.text.paint(p, QPointF(x, at.y() + 1 + (inner - pl.text.box) / 2));
}

// `spacing` is in pixels, not in parts of the size. The style helpers below multiply their
// tracking by the size before they call this, while drawCard passes pixels directly for the ID
// line and the name.
LuxTextStyle certStyle(const QStringList& families, double size, int weight, const QColor& colour,
                       double height, double spacing) {
  LuxTextStyle s;
  s.families = families;
  s.size = size;
  s.weight = weight;
  s.color = colour;
  s.height = height;
  s.letterSpacing = spacing;
  return s;
}

// The card painted into `p` (or only laid out, when p paints into a picture nobody shows).
CardLayout drawCard(QPainter& p, const CertificateInputs& in) {
  using M = CardMetrics;
  // Comes before the first text is measured: a family that Qt does not know yet would be replaced
  // by another face with other widths, and the whole layout follows from these widths.
  registerLuxSerif();
  CardLayout out{};
  const std::shared_ptr<const Ed> look = _edition(in.edition);
  const bool light = look->light;
  const CardColours c(light);
  const Json& rec = in.certificate;
  const QString code = textFormAt(rec, "cert_code").trimmed();
  const QString storyTitle = textFormAt(rec, "story_title").trimmed();
  const QString author = textFormAt(rec, "author_name").trimmed();
  const QString genre = textFormAt(rec, "genre").trimmed(), subGenre = textFormAt(rec, "sub_genre").trimmed();
  const qint64 seconds = recordSeconds(rec);
  const QString stamp = textFormAt(rec, "completed_at");
  const bool en = in.english;
  // When an English date does not read, dateText is empty. The footer line keeps its height, since
  // certLine gives an empty text a full line box, and the pill shows its label alone.
  const QString dateText = en ? _certDateEn(stamp) : bnLongDate(stamp);
  const QString domain = certSetting(BuildSettings::certWebDomain);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF card(0, 0, M::width, M::height);
  QPainterPath outline;
  outline.addRoundedRect(card, M::radius, M::radius);
  // Intersecting keeps a clip the caller has already set, while fills and patterns end at the
  // rounded corners.
  p.setClipPath(outline, Qt::IntersectClip);
  p.fillRect(card, backgroundGradient(*look, card));

  // 1–2: the background pattern and the left panel.
  GuillochePainter().paint(p, card.size());
  LeftPanelPainter{look}.paint(p, QSizeF(M::panelWidth, M::height));

  // 3: the seal and its texts, a column centred over 12 px of room at the bottom.
  p.save();
  p.translate(M::seal.topLeft());
  MedallionPainter().paint(p, M::seal.size());
  p.restore();
  {
    const CertLine word = certLine(_cinzel(8, 700, 0.2, argb(0xFFF9E076), 1.3), QStringLiteral("Vellumo"));
    const CertLine verified = certLine(_cinzel(13, 900, 0.05, Qt::white, 1.25), QStringLiteral("VERIFIED"));
    const CertLine honors = certLine(_cinzel(9, 700, 0.16, kCardGold, 1.3), QStringLiteral("HONORS"));
    const CertLine year = certLine(_sans(500, argb(0xFFF9E076), 8, 1.3),
                                   QStringLiteral("★ ") + sealYear(stamp) + QStringLiteral(" ★"));
    const double h = word.box + 2 + verified.box + honors.box + 2 + year.box;
    const double cx = M::seal.center().x();
    // Counting the 12 px into the column lifts it 6 px above the seal's middle: a column 62 high
    // starts at 205 + (134 − 74) / 2 = 235 instead of 241.
    double y = M::seal.top() + (M::seal.height() - (h + 12)) / 2;
    word.paint(p, QPointF(cx - word.width / 2, y));
    y += word.box + 2;
    const QRectF vBox(cx - verified.width / 2, y, verified.width, verified.box);
    // False asks for gold foil in any design; only the title and the reader's name pass `light`
    // and turn navy.
    foilText(p, verified.text, verified.font, vBox, false);
    y += verified.box;
    honors.paint(p, QPointF(cx - honors.width / 2, y));
    y += honors.box + 2;
    year.paint(p, QPointF(cx - year.width / 2, y));
  }

  // 4: the archive block, bottom left.
  {
    const CertBlock head = certBlock(_cinzel(9, 600, 0.22, withAlphaPct(kCardGold, 85)),
                                     QStringLiteral("OFFICIAL ARCHIVE"), M::archiveWidth);
    const CertBlock slogan = certBlock(_sans(400, withAlphaPct(argb(0xFFD1D5DB), 90), 10.5, 1.375),
                                       certSetting(BuildSettings::certSlogan), M::archiveWidth);
    const CertBlock web = certBlock(_sans(600, kCardGold, 10.5, 1.375), domain, M::archiveWidth);
    // Measured up from the bottom edge: a slogan or domain that wraps to more lines pushes the
    // heading up, while the last line still ends at 700 − 28 = 672.
    double y = M::height - M::archiveBottom - (head.height() + 2 + slogan.height() + web.height());
    head.paint(p, QPointF(M::archiveLeft, y), Qt::AlignLeft);
    y += head.height() + 2;
    slogan.paint(p, QPointF(M::archiveLeft, y), Qt::AlignLeft);
    y += slogan.height();
    web.paint(p, QPointF(M::archiveLeft, y), Qt::AlignLeft);
  }

  // 5–8: the frames and the corner ornaments.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(kCardGold, 65), 1.5));
  // The inset is the 16 px margin plus half the pen, so the 1.5 px line covers 16 to 17.5. The
  // inner frame follows the same rule: inset 22.5 with a 1 px pen covers 22 to 23.
  p.drawRect(card.adjusted(16.75, 16.75, -16.75, -16.75));
  p.setPen(QPen(withAlphaPct(kCardGold, 30), 1));
  p.drawRect(card.adjusted(22.5, 22.5, -22.5, -22.5));
  // One ornament serves both right-hand corners, turned by 90° at the top and 180° at the bottom.
  for (const auto& [corner, turn] : {std::pair{QPointF(M::width - 16 - 48, 16), 90.0},
                                     std::pair{QPointF(M::width - 16 - 48, M::height - 16 - 48), 180.0}}) {
    p.save();
    // Moves the origin to the middle of the 48 px square before turning and back afterwards;
    // turning about the square's own corner would swing the ornament out of its place.
    p.translate(corner + QPointF(24, 24));
    p.rotate(turn);
    p.translate(-24, -24);
    FiligreePainter().paint(p, QSizeF(48, 48));
    p.restore();
  }

  // 9: the watermark.
  {
    const CertLine vlm = certLine(_cinzel(125, 900, 0.1, kCardGold, 1), QStringLiteral("VLM"));
    p.save();
    // Set between save and restore, or everything painted after the watermark would be almost
    // invisible too.
    p.setOpacity(0.035);
    vlm.paint(p, QPointF(M::width - 48 - vlm.width, (M::height - vlm.box) / 2));
    p.restore();
  }

  // 10: the content column: header, middle block, footer.
  const double left = M::contentLeft, top = M::contentTop, right = M::width - M::contentRight;
  const double bottom = M::height - M::contentBottom, width = M::contentWidth;

  // Header row.
  const CertLine product = certLine(_cinzel(20, 800, 0.05, Qt::white, 1.4), QStringLiteral("Vellumo"));
  // At 9.5 px, certLine sets the font at 38 px and records a scale of 4; CertLine::paint shrinks
  // it back, so such a line must be painted through its own method.
  const CertLine issuer =
      certLine(_cinzel(9.5, 600, 0.22, withAlphaPct(kCardGold, 85)), certSetting(BuildSettings::certIssuer));
  const CertLine chipText =
      certLine(_cinzel(9.5, 700, 0.05, kCardGold), QStringLiteral("VERIFIED CREDENTIAL"));
  const QString idPrefix = en ? QStringLiteral("CERTIFICATE ID: ") : QStringLiteral("সনদ নং: ");
  LuxTextStyle idStyle =
      certStyle({QStringLiteral("monospace"), kLuxSerifFamily, fonts::kText}, 12, 700, c.idLine, 0, 0.3);
  // The Bengali prefix in the serif that has its letters (the monospace face has none), the code in
  // monospace; both on one baseline.
  LuxTextStyle prefixStyle = idStyle;
  if (!en) prefixStyle.families = {kLuxSerifFamily, fonts::kText};
  const CertLine idHead = certLine(prefixStyle, idPrefix), idCode = certLine(idStyle, code);
  // The two parts may use different faces, so the deeper baseline is shared and the other part
  // moves down: baselines of 13 and 11 put the second part 2 px lower. The line's height is that
  // baseline plus the larger room below it.
  const double idBase = std::max(idHead.baseline, idCode.baseline);
  struct {
    double width, box;
  } const idLine{idHead.width + idCode.width,
                 idBase + std::max(idHead.box - idHead.baseline, idCode.box - idCode.baseline)};
  // The width adds padding 12, dot 6, gap 6, text, padding 12 and two 1 px borders. The dot's
  // centre (1 + 12 + 3) and the text's start (1 + 12 + 6 + 6) below count through the same parts.
  const double chipH = chipText.box + 8 + 2, chipW = 12 + 6 + 6 + chipText.width + 12 + 2;
  const double midH = product.box + 2 + issuer.box, rightH = chipH + 4 + idLine.box;
  // The tallest of the three parts sets the header's height, never less than the 56 px logo, and
  // each part is then centred in it.
  const double headerH = std::max({M::logo, midH, rightH});
  logoZone(p, QPointF(left, top + (headerH - M::logo) / 2));
  {
    const double x = left + M::logo + 14;
    double y = top + (headerH - midH) / 2;
    foilText(p, product.text, product.font, QRectF(x, y, product.width, product.box), false);
    y += product.box + 2;
    issuer.paint(p, QPointF(x, y));
  }
  {
    double y = top + (headerH - rightH) / 2;
    const QRectF chip(right - chipW, y, chipW, chipH);
    certBorderedBox(p, chip, chipH / 2, withAlphaPct(kCardGold, 15), withAlphaPct(kCardGold, 40), 1);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFF34D399));
    p.drawEllipse(QPointF(chip.left() + 1 + 12 + 3, chip.center().y()), 3, 3);
    p.restore();
    chipText.paint(p, QPointF(chip.left() + 1 + 12 + 6 + 6, chip.top() + 1 + 4));
    y += chipH + 4;
    const double idX = right - idLine.width;
    idHead.paint(p, QPointF(idX, y + idBase - idHead.baseline));
    idCode.paint(p, QPointF(idX + idHead.width, y + idBase - idCode.baseline));
  }

  // Footer: three equal columns under a hairline, bottoms aligned.
  const double colW = (width - 2 * M::footerGap) / 3;
  const CertLine footDate = certLine(_sans(700, c.dateText, 14), dateText);
  const QString caption = en ? QStringLiteral("DATE & PLATFORM • ") + domain.toUpper()
                             : QStringLiteral("তারিখ ও প্ল্যাটফর্ম • ") + domain;
  const CertBlock dateCaption = certBlock(_sans(700, c.dateCaption, 10.5, 0, 0.05), caption, colW);
  const CertBlock verifyCaption = certBlock(
      _sans(600, c.verifyCaption, 10, 0, 0.025),
      en ? QStringLiteral("VERIFIABLE DIGITAL CREDENTIAL") : QStringLiteral("যাচাইযোগ্য ডিজিটাল সনদ"), colW);
  const CertBlock signatory =
      certBlock(_sans(700, c.dateText, 12), certSetting(BuildSettings::certSignatory), colW);
  const CertBlock signTitle = certBlock(
      _sans(600, c.dateCaption, 10.5),
      certSetting(en ? BuildSettings::certSignatoryTitleEn : BuildSettings::certSignatoryTitleBn), colW);
  const double qrOuter = M::qr + 2 * (M::qrPadding + M::qrBorder);
  const double dateColH = footDate.box + 4 + 1 + 4 + dateCaption.height();
  const double verifyColH = qrOuter + 4 + verifyCaption.height();
  // The 50 px for the signature picture count even when the picture is missing, so the row does
  // not depend on the file.
  const double signColH = 50 + 2 + 1 + 4 + signatory.height() + signTitle.height();
  const double rowH = std::max({dateColH, verifyColH, signColH});
  // The hairline (1) and the gap (16) sit above the row: with a row of 80 the footer starts at 660
  // − 97 = 563. This has to be known before the middle block, which is centred above it.
  const double footerTop = bottom - (1 + 16 + rowH);
  out.footer = QRectF(left, footerTop + 17, width, rowH);
  p.fillRect(QRectF(left, footerTop, width, 1), withAlphaPct(kCardGold, 25));
  {
    // Date column.
    double y = bottom - dateColH;
    footDate.paint(p, QPointF(left, y));
    y += footDate.box + 4;
    p.fillRect(QRectF(left, y, 144, 1), withAlphaPct(kCardGold, 45));
    y += 1 + 4;
    dateCaption.paint(p, QPointF(left, y), Qt::AlignLeft);

    // Verify column.
    const double vx = left + colW + M::footerGap;
    y = bottom - verifyColH;
    const QRectF qrFrame(vx + (colW - qrOuter) / 2, y, qrOuter, qrOuter);
    paintBoxShadows(p, qrFrame, 8, certTileShadow());
    certBorderedBox(p, qrFrame, 8, Qt::white, kCardGold, 1.5);
    const double qi = M::qrPadding + M::qrBorder;
    // The inner 48 px box is reported even when there is no code; the white frame is then left
    // without a symbol.
    out.qrBox = qrFrame.adjusted(qi, qi, -qi, -qi);
    if (!code.isEmpty()) {
      const QrSymbol symbol = qrSymbol(certVerifyUrl(code));
      p.save();
      // Smoothing would leave grey seams and soft edges between the small modules; without it each
      // pixel is either dark or white.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.fillPath(qrPath(symbol, out.qrBox), argb(0xFF090A0F));
      p.restore();
    }
    y += qrOuter + 4;
    verifyCaption.paint(p, QPointF(vx, y), Qt::AlignHCenter);

    // Signature column.
    const double sx = right - colW;
    y = bottom - signColH;
    const QImage sign = goldSignature();
    if (!sign.isNull()) {
      p.save();
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // Aligned to the bottom right of a 150 × 50 box, so a flat signature rests just above its
      // rule instead of floating in the middle.
      p.drawImage(certFit(sign.size(), QRectF(right - 150, y, 150, 50), Qt::AlignRight | Qt::AlignBottom),
                  sign);
      p.restore();
    }
    y += 50 + 2;
    p.fillRect(QRectF(right - 192, y, 192, 1), withAlphaPct(kCardGold, 55));
    y += 1 + 4;
    signatory.paint(p, QPointF(sx, y), Qt::AlignRight);
    y += signatory.height();
    signTitle.paint(p, QPointF(sx, y), Qt::AlignRight);
  }

  // Middle block, centred in what the header and footer leave.
  const QString titleText =
      en ? QStringLiteral("CERTIFICATE OF LITERARY COMPLETION") : QStringLiteral("পাঠ সম্পন্নের সম্মাননা সনদ");
  const CertLine title = en ? certLine(_cinzel(29, 800, 0.05, Qt::white, 1.25), titleText)
                            : certLine(_serifBn(33, 800, Qt::white, 1.25, 0.025), titleText);
  // Only ever shrinks: a title 842.5 wide gets 674 / 842.5 = 0.8. The line is not measured again;
  // its height is multiplied by the same factor wherever the layout uses it. The name follows the
  // same rule with 640.
  const double titleScale = title.width > M::titleMax ? M::titleMax / title.width : 1.0;
  const CertLine dedication = certLine(_serifBn(12, 700, c.dedication, 0, 0.14),
                                       en ? QStringLiteral("THIS CERTIFICATE IS PROUDLY PRESENTED TO")
                                          : QStringLiteral("এই মর্মে সানন্দে প্রত্যয়ন করা যাচ্ছে যে"));
  // The Latin display face has no Bengali letters: a Bengali name goes straight to the serif that
  // has them (the face Qt would fall back to, without asking the Latin one first).
  const bool bengaliName = std::any_of(in.readerName.begin(), in.readerName.end(), [](QChar ch) {
    // The Unicode block of Bengali. It lies below U+10000, so single QChars are enough to find it;
    // one such letter moves the whole name to the serif.
    return ch.unicode() >= 0x0980 && ch.unicode() <= 0x09FF;
  });
  const QStringList nameFaces = bengaliName ? QStringList{kLuxSerifFamily, fonts::kText}
                                            : QStringList{kPlayfairFamily, kLuxSerifFamily, fonts::kText};
  const CertLine name = certLine(certStyle(nameFaces, 44, 700, Qt::white, 1.15, 1.1), in.readerName, true);
  const double nameScale = name.width > M::nameMax ? M::nameMax / name.width : 1.0;

  const LuxTextStyle base = _serifBn(15, 400, c.bodyBase, 1.75);
  const LuxTextStyle strong = _serifBn(15, 700, c.emphasis, 1.75);
  const LuxTextStyle byline = _serifBn(15, 600, c.author, 1.75);
  // A span takes only the font and colour of its style. The style's height of 1.75 does not reach
  // the paragraph, which spaces its lines by bodyLineBox.
  const auto span = [](const LuxTextStyle& s, const QString& t, bool underline = false) {
    return CertSpan{t, s.font(), s.color, underline};
  };
  const QString quoted = QStringLiteral("“") + storyTitle + QStringLiteral("”");
  QList<CertSpan> spans;
  // In both languages the first span is in the plain body style, since the paragraph takes its
  // base font and baseline from the first span. The spaces around the author belong to the
  // neighbouring spans, so the underline covers the name alone.
  if (en) {
    spans = {
        span(base,
             QStringLiteral("In recognition of the attentive and complete reading of the literary work ")),
        span(strong, quoted),
        span(base, QStringLiteral(" (") + genreEnglish(genre, subGenre) + QStringLiteral("), authored by ")),
        span(byline, author, true),
        span(base, QStringLiteral(", on the ")),
        span(strong, QStringLiteral("Vellumo")),
        span(base,
             QStringLiteral(" digital publishing platform — a true testament to a passion for literature."))};
  } else {
    spans = {span(base, QStringLiteral("তিনি ")),
             span(strong, QStringLiteral("Vellumo")),
             span(base, QStringLiteral(" ডিজিটাল প্রকাশনা প্ল্যাটফর্মে লেখক ")),
             span(byline, author, true),
             span(base, QStringLiteral(" রচিত ")),
             span(strong, quoted),
             span(base, QStringLiteral(" (") + certThemeFor(genre, subGenre).label +
                            QStringLiteral(") গ্রন্থটি গভীর মনোযোগ, ধৈর্য ও আন্তরিক নিষ্ঠার সাথে আদ্যোপান্ত পাঠ "
                                           "সম্পন্ন করেছেন। তাঁর এই পাঠানুরাগ সত্যিই প্রশংসনীয়।"))};
  }
  // Four lines at most, so the body is never higher than 4 × 26.25 = 105 px, however long the
  // story title or the author's name is.
  const CertParagraph body(spans, M::bodyMax, M::bodyLineBox, 4, c.authorUnderline, 1.2);

  const CertPill timePill = pill(QStringLiteral("⏱️"),
                                 en ? QStringLiteral("Total Reading Time: ") + _certTimeEn(seconds)
                                    : QStringLiteral("মোট পাঠের সময়: ") + certTimeText(seconds),
                                 c);
  const CertPill datePill =
      pill(QStringLiteral("📅"),
           (en ? QStringLiteral("Completion Date: ") : QStringLiteral("সম্পন্নের তারিখ: ")) + dateText, c);
  // Pills of 400 and 280 need 692 with the 12 px gap, more than 674, so the date pill goes below
  // the time pill, 8 px apart.
  const bool pillsWrap = timePill.width() + 12 + datePill.width() > width;
  const double pillsH =
      pillsWrap ? timePill.height() + 8 + datePill.height() : std::max(timePill.height(), datePill.height());
  const double dedRowH = std::max(1.5, dedication.box);
  // Adds up the same gaps and boxes that the painting below steps through with `y`. A spacing
  // changed in one place only would put the block off centre.
  const double middleH = 4 + title.box * titleScale + 6 + dedRowH + 20 + name.box * nameScale + 10 + 2 + 18 +
                         body.height() + 20 + pillsH;
  const double midTop = top + headerH, midRoom = footerTop - midTop;
  // With 430 px of room and a block of 400 the title starts 15 + 4 = 19 px under the header. A
  // block higher than the room starts right at the header's end, so the excess runs downwards and
  // not into the header.
  double y = midTop + std::max(0.0, (midRoom - middleH) / 2) + 4;

  // Paints one foil line at the current `y`, moves `y` past its scaled height and reports the
  // scaled box. The foil gets the unscaled box because the painter is scaled, so the gradient
  // shrinks together with the letters.
  const auto scaledFoil = [&](const CertLine& line, double scale, QRectF* placed) {
    *placed = QRectF(left, y, line.width * scale, line.box * scale);
    p.save();
    p.translate(left, y);
    p.scale(scale, scale);
    foilText(p, line.text, line.font, QRectF(0, 0, line.width, line.box), light);
    p.restore();
    y += line.box * scale;
  };
  scaledFoil(title, titleScale, &out.title);
  y += 6;
  // A short gold dash, centred on the dedication's row, with the text 12 px to its right.
  p.fillRect(QRectF(left, y + (dedRowH - 1.5) / 2, 40, 1.5), kCardGold);
  dedication.paint(p, QPointF(left + 40 + 12, y + (dedRowH - dedication.box) / 2));
  y += dedRowH + 20;
  scaledFoil(name, nameScale, &out.name);
  out.nameScale = nameScale;
  y += 10;
  {
    QLinearGradient rule(QPointF(left, 0), QPointF(left + 380, 0));
    // The last colour has alpha 0, so the rule fades out instead of ending in a hard edge.
    rule.setStops(evenStops({kCardGold, argb(0xFFF9E076), argb(0x00F9E076)}));
    p.fillRect(QRectF(left, y, 380, 2), rule);
  }
  y += 2 + 18;
  body.paint(p, QPointF(left, y));
  out.body = QRectF(left, y, M::bodyMax, body.height());
  out.bodyLines = body.lineCount();
  out.bodyCut = body.cut();
  out.bodyTexts = body.lineTexts();
  y += body.height() + 20;
  paintPill(p, timePill, QPointF(left, y), c);
  if (pillsWrap)
    paintPill(p, datePill, QPointF(left, y + timePill.height() + 8), c);
  else
    paintPill(p, datePill, QPointF(left + timePill.width() + 12, y), c);

  // 11: the edge line.
  p.setClipping(false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(kCardGold, 35), 1));
  // Drawn after clipping is turned off, so the card's clip path does not cut into it. The
  // half-pixel inset keeps the 1 px pen inside the card, and the radius of 11.5 stays parallel to
  // the card's corner.
  p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), M::radius - 0.5, M::radius - 0.5);
  p.restore();
  return out;
}

}  // namespace

// Rounds to the nearest hundred from 400 to 900, halves upwards: 649 gives 600, 650 gives 700, 300
// gives 400 and 1000 gives 900.
int namedWeight(int weight) {
  if (weight >= 850) return 900;
  if (weight >= 750) return 800;
  if (weight >= 650) return 700;
  if (weight >= 550) return 600;
  if (weight >= 450) return 500;
  return 400;
}

// Tracking is a share of the size: 0.05 at 10.5 px becomes 0.525 px. The weight goes through as
// given, without namedWeight.
LuxTextStyle _sans(int weight, const QColor& colour, double size, double height, double tracking) {
  return certStyle({fonts::kText}, size, weight, colour, height, tracking * size);
}

LuxTextStyle _serifBn(double size, int weight, const QColor& colour, double height, double tracking) {
  return certStyle({kLuxSerifFamily, fonts::kText}, size, namedWeight(weight), colour, height,
                   tracking * size);
}

// The families after the first supply letters that it lacks. A tracking of 0.22 at 9.5 px gives
// 2.09 px between letters.
LuxTextStyle _cinzel(double size, int weight, double tracking, const QColor& colour, double height) {
  return certStyle({kCinzelFamily, kLuxSerifFamily, fonts::kText}, size, namedWeight(weight), colour, height,
                   tracking * size);
}

// Builds a line by hand with its scale left at 1, so `font` must have its real size. A font that
// certLine enlarged for a fractional size would come out four times too large; the callers here
// use whole sizes (13, 20, 29, 33 and 44). The gradient runs from corner to corner of `box`, so a
// short and a long text both show all its colours.
void foilText(QPainter& p, const QString& text, const QFont& font, const QRectF& box, bool navy) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  if (navy) {
    g.setColorAt(0, argb(0xFF0F2347));
    g.setColorAt(0.55, argb(0xFF1E3A8A));
    g.setColorAt(1, argb(0xFF0B1933));
  } else {
    g.setColorAt(0, argb(0xFFFFF3B8));
    g.setColorAt(0.28, argb(0xFFF9E076));
    g.setColorAt(0.62, argb(0xFFD4AF37));
    g.setColorAt(1, argb(0xFF996E11));
  }
  CertLine line;
  line.text = text;
  line.font = font;
  const QFontMetricsF fm(font);
  // Shares out the box as certLine does, so foil text stands on the same baseline as plain text of
  // that style. The tiny minimum avoids a division by zero for a font without metrics.
  line.baseline = fm.ascent() * box.height() / std::max(1e-6, fm.ascent() + fm.descent());
  line.paint(p, box.topLeft(), QBrush(g));
}

// Runs the full painting into a picture that is thrown away and keeps only the boxes, so they
// cannot drift from what paintCertificate draws.
CardLayout cardLayout(const CertificateInputs& in) {
  QPicture scratch;
  QPainter p(&scratch);
  return drawCard(p, in);
}

}  // namespace cert

void paintCertificate(QPainter& p, const CertificateInputs& in) { cert::drawCard(p, in); }

QImage paintCertificateImage(const CertificateInputs& in, int widthPx) {
  widthPx = std::clamp(widthPx, 1, 8000);
  const double scale = widthPx / double(CertificateCard::kWidth);
  // Rounds up so that the last row of the card is not lost: 1000 px wide gives 707.07 and so 708
  // rows. The tiny subtraction keeps a floating-point error from adding a row when the height
  // comes out whole, as 1400 does for 1980 px.
  QImage img(widthPx, int(std::ceil(CertificateCard::kHeight * scale - 1e-9)),
             QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. White also shows outside the rounded corners and in a
  // last row that the card covers only in part.
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(scale, scale);
  paintCertificate(p, in);
  return img;
}

CertificateCard::CertificateCard(Json certificate, QString readerName, CertEdition edition, bool english,
                                 QWidget* parent)
    : QWidget(parent), in_{std::move(certificate), std::move(readerName), edition, english} {
  setFixedSize(kWidth, kHeight);
  // The rounded corners are left unpainted, so Qt has to draw the background beneath the card
  // before each paint event.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CertificateCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintCertificate(p, in_);
}
