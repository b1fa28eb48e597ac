// Paints the sample catalogue's pictures: one cover per story of data/stories.json and per audio-only
// book of data/audiobooks.json, and one portrait per public-domain author of data/nav_catalogue.json
// (and two followers of the demo writer), as small PNGs under data/static.
// The portraits are drawn figures, not likenesses. Run once after changing the data:
//
//   g++ -std=c++20 -fPIC -O1 sample_service/tools/make_sample_art.cpp -o /tmp/make_sample_art \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_sample_art sample_service/data <build>/data/fonts
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <cmath>
#include <cstdio>

namespace {

// fromRgba keeps the top byte as alpha; QColor's own constructor from a QRgb would drop it, and
// the spine shade and the vignette need it.
QColor rgba(quint32 v) { return QColor::fromRgba(v); }

struct Palette {
  quint32 top, bottom, ink, accent;
};

// cover() picks a row with index % 6, so that number must change together with the count of rows
// here.
const Palette kPalettes[] = {
    {0xFF7A1E2C, 0xFF3E0F18, 0xFFFCEBD0, 0xFFF1C27D}, {0xFF233042, 0xFF0F1622, 0xFFF4EBDD, 0xFFE9D8B4},
    {0xFFF3E6D3, 0xFFE2CBA8, 0xFF3A2A1E, 0xFF8A5A2B}, {0xFF1F4A45, 0xFF0E2724, 0xFFF6EEDD, 0xFFF0D9A7},
    {0xFFC96B3B, 0xFF7A2E17, 0xFFFFF4E4, 0xFFFCEBD0}, {0xFFEFE3E0, 0xFFD9B8B0, 0xFF3A1E28, 0xFF6B2E3A},
};

// Centred lines of text wrapped to `width`, from `top`; answers the bottom.
double drawCentred(QPainter& p, const QString& text, const QFont& font, const QColor& color, double top,
                   double width, double left) {
  // The text is first broken into lines, then drawn, because a line's natural width is known only
  // once it has been laid out.
  QTextLayout layout(text, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(opt);
  layout.beginLayout();
  double y = 0;
  const double lineH = QFontMetricsF(font).height() * 1.15;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width decides how much text this line takes, so it must be set before the next
    // createLine(), which goes on from there and gives an invalid line when the text is used up.
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += lineH;
  }
  layout.endLayout();
  p.setPen(color);
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    const double x = left + (width - line.naturalTextWidth()) / 2 - line.x();
    line.draw(&p, QPointF(x, top + i * (lineH - QFontMetricsF(font).height())));
  }
  return top + y;
}

// Colours follow `index` and the motif follows `id`, so neighbours in the list differ in palette
// while a story keeps its motif when the list is reordered. Painting runs from back to front:
// ground, motif, frame, texts, spine.
QImage cover(int id, const QString& title, const QString& author, int index) {
  const int w = 240, h = 348;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const Palette& pal = kPalettes[index % 6];
  QLinearGradient bg(0, 0, w * 0.4, h);
  bg.setColorAt(0, rgba(pal.top));
  bg.setColorAt(1, rgba(pal.bottom));
  p.fillRect(img.rect(), bg);

  // A motif in the middle: rings, a sun or a leaf, by the story id.
  const QPointF c(w / 2.0, h * 0.56);
  QColor accent = rgba(pal.accent);
  p.setBrush(Qt::NoBrush);
  // Id 120 gives 0 and so the rings, 121 the sun, 122 the leaf. An entry without an id counts as
  // 0.
  switch (id % 3) {
    case 0:
      for (int i = 1; i <= 4; ++i) {
        // Alpha rises outwards from 0.32 on the ring of radius 14 to 0.74 on the one of radius 56.
        accent.setAlphaF(0.18 + 0.14 * i);
        p.setPen(QPen(accent, 2));
        p.drawEllipse(c, 14.0 * i, 14.0 * i);
      }
      break;
    case 1: {
      accent.setAlphaF(0.85);
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawEllipse(c, 30, 30);
      p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
      for (int k = 0; k < 12; ++k) {
        // Twelve rays, 30 degrees apart, run from 40 to 52 pixels from the centre, which leaves a
        // gap around the disc of radius 30.
        const double a = k * M_PI / 6;
        p.drawLine(c + QPointF(40 * std::cos(a), 40 * std::sin(a)),
                   c + QPointF(52 * std::cos(a), 52 * std::sin(a)));
      }
      break;
    }
    default: {
      QPainterPath leaf;
      leaf.moveTo(c + QPointF(-40, 40));
      // Two curves between the same two points bulge to opposite sides and close the leaf; with no
      // brush set, only its outline shows.
      leaf.quadTo(c + QPointF(-10, -10), c + QPointF(45, -50));
      leaf.quadTo(c + QPointF(15, 10), c + QPointF(-40, 40));
      accent.setAlphaF(0.8);
      p.setPen(QPen(accent, 2.5));
      p.drawPath(leaf);
      p.drawLine(c + QPointF(-40, 40), c + QPointF(20, -20));
      break;
    }
  }

  // Frame, title and author.
  QColor frame = rgba(pal.accent);
  frame.setAlphaF(0.7);
  p.setPen(QPen(frame, 1.2));
  // The sun motif leaves its brush set; without this reset the rounded frame would be filled and
  // cover the picture.
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(12, 12, w - 24, h - 24), 4, 4);
  QFont titleFont(QStringLiteral("Noto Serif Bengali"));
  titleFont.setPixelSize(26);
  titleFont.setBold(true);
  drawCentred(p, title, titleFont, rgba(pal.ink), 40, w - 48, 24);
  QFont authorFont(QStringLiteral("Noto Sans Bengali"));
  authorFont.setPixelSize(14);
  drawCentred(p, author, authorFont, rgba(pal.ink), h - 62, w - 48, 24);
  // Spine shade.
  QLinearGradient spine(0, 0, 18, 0);
  // A quarter-opaque black fades to nothing over 18 pixels. It is painted last so that it also
  // darkens the frame's left edge.
  spine.setColorAt(0, rgba(0x40000000));
  spine.setColorAt(1, rgba(0x00000000));
  p.fillRect(QRectF(0, 0, 18, h), spine);
  return img;
}

// A drawn bust in sepia: the shapes of hair, beard and garment vary by `variant`.
QImage portrait(int variant, quint32 bgInner = 0xFFF4E6CC, quint32 bgOuter = 0xFFC7A57A) {
  // Nearly all shapes are placed as fractions of w and h, so the figure keeps its proportions if
  // the size changes. Each shape covers those before it, so the order of the steps below matters.
  const int w = 240, h = 320;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient bg(QPointF(w * 0.5, h * 0.38), w * 0.8);
  bg.setColorAt(0, rgba(bgInner));
  bg.setColorAt(1, rgba(bgOuter));
  p.fillRect(img.rect(), bg);

  const QColor skin = rgba(0xFFD8B48A), shade = rgba(0xFF6B4A2E),
               garment = rgba(variant % 2 ? 0xFF4A3424 : 0xFFE9DCC4);
  // Garment and shoulders.
  QPainterPath body;
  body.moveTo(w * 0.06, h);
  body.quadTo(w * 0.1, h * 0.64, w * 0.5, h * 0.61);
  body.quadTo(w * 0.9, h * 0.64, w * 0.94, h);
  body.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(garment);
  p.drawPath(body);
  // Variants 0 and 3 share the shawl and the hair outline; 0 differs by its white hair, its beard
  // and its light garment.
  if (variant == 0 || variant == 3) {  // a shawl across the shoulder
    QPainterPath shawl;
    shawl.moveTo(w * 0.16, h * 0.7);
    shawl.quadTo(w * 0.5, h * 0.86, w * 0.88, h * 0.72);
    shawl.lineTo(w * 0.92, h * 0.82);
    shawl.quadTo(w * 0.5, h * 0.96, w * 0.12, h * 0.8);
    shawl.closeSubpath();
    p.setBrush(rgba(0xFF8E5A3A));
    p.drawPath(shawl);
  }
  // Neck and head.
  p.setBrush(skin.darker(108));
  // The neck reaches from 0.48 to 0.62 of the height, under the head, which ends at 0.53, and over
  // the garment's top at 0.61, so no backdrop shows between them.
  p.drawRect(QRectF(w * 0.43, h * 0.48, w * 0.14, h * 0.14));
  p.setBrush(skin);
  p.drawEllipse(QPointF(w * 0.5, h * 0.38), w * 0.16, h * 0.15);
  // Hair.
  p.setBrush(variant == 0 ? rgba(0xFFE8E2D8) : shade);
  QPainterPath hair;
  switch (variant) {
    case 0:  // long white hair
    case 3:  // long dark curls
      // The path goes up around the head and comes back along a lower inner curve to its start, so
      // the fill is a band that leaves the face free.
      hair.moveTo(w * 0.32, h * 0.47);
      hair.quadTo(w * 0.28, h * 0.2, w * 0.5, h * 0.215);
      hair.quadTo(w * 0.72, h * 0.2, w * 0.68, h * 0.47);
      hair.quadTo(w * 0.66, h * 0.29, w * 0.5, h * 0.28);
      hair.quadTo(w * 0.34, h * 0.29, w * 0.32, h * 0.47);
      break;
    case 1:  // parted short hair
      hair.moveTo(w * 0.34, h * 0.36);
      hair.quadTo(w * 0.34, h * 0.22, w * 0.5, h * 0.225);
      hair.quadTo(w * 0.67, h * 0.22, w * 0.66, h * 0.36);
      hair.quadTo(w * 0.6, h * 0.27, w * 0.46, h * 0.29);
      hair.closeSubpath();
      break;
    default:  // receding, with side hair
      // Only two side patches are added, so the crown stays bare skin.
      hair.addEllipse(QPointF(w * 0.35, h * 0.35), w * 0.04, h * 0.06);
      hair.addEllipse(QPointF(w * 0.65, h * 0.35), w * 0.04, h * 0.06);
      break;
  }
  p.drawPath(hair);
  // Beard or moustache.
  if (variant == 0) {
    QPainterPath beard;
    beard.moveTo(w * 0.345, h * 0.38);
    beard.quadTo(w * 0.33, h * 0.62, w * 0.5, h * 0.72);
    beard.quadTo(w * 0.67, h * 0.62, w * 0.655, h * 0.38);
    beard.quadTo(w * 0.62, h * 0.47, w * 0.5, h * 0.445);
    beard.quadTo(w * 0.38, h * 0.47, w * 0.345, h * 0.38);
    p.setBrush(rgba(0xFFEDE7DE));
    p.drawPath(beard);
  } else if (variant == 1 || variant == 2) {
    // Variants 1 and 2 get a moustache; 3 has neither that nor a beard.
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(w * 0.43, h * 0.435, w * 0.14, h * 0.018), 3, 3);
  }
  // Eyes and brows.
  p.setBrush(shade.darker(130));
  p.drawEllipse(QPointF(w * 0.44, h * 0.37), w * 0.012, w * 0.012);
  p.drawEllipse(QPointF(w * 0.56, h * 0.37), w * 0.012, w * 0.012);
  p.setPen(QPen(shade, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(w * 0.41, h * 0.345), QPointF(w * 0.47, h * 0.34));
  p.drawLine(QPointF(w * 0.53, h * 0.34), QPointF(w * 0.59, h * 0.345));
  p.setPen(Qt::NoPen);
  // Sepia vignette.
  QRadialGradient vig(QPointF(w * 0.5, h * 0.45), w * 0.75);
  // Up to 0.6 of the radius of 180, that is 108 pixels from the centre, nothing is tinted; from
  // there a brown grows to one third opacity at the rim.
  vig.setColorAt(0.6, rgba(0x00000000));
  vig.setColorAt(1, rgba(0x553A2412));
  p.setPen(Qt::NoPen);
  p.fillRect(img.rect(), vig);
  return img;
}

// A file that is missing, broken or not an object at its top level gives an empty object, so the
// loops in main() simply find no entries.
QJsonObject readJson(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and text painting need the application object, so it comes first. It also takes Qt's own
  // options out of argv, and the count below sees what is left.
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_sample_art <sample data folder> <fonts folder>\n");
    return 2;
  }
  const QString data = QString::fromLocal8Bit(argv[1]);
  // The fonts must be registered before the first cover, which asks for the two Bengali families
  // by name; Qt would otherwise substitute another face if the system lacks them.
  for (const QString& f : QDir(QString::fromLocal8Bit(argv[2])).entryList({QStringLiteral("*.ttf")}))
    QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[2]) + u'/' + f);
  // Saving an image does not create folders, so both are made beforehand; folders that already
  // exist are fine.
  QDir().mkpath(data + QStringLiteral("/static/covers"));
  QDir().mkpath(data + QStringLiteral("/static/portraits"));

  int index = 0;
  // The stories, then the audio-only books: each its own cover with its own title.
  QJsonArray stories =
      readJson(data + QStringLiteral("/stories.json")).value(QStringLiteral("stories")).toArray();
  // Both files hold their entries under "stories", and one list lets the palette index run on from
  // the stories into the audio books.
  for (const auto& v :
       readJson(data + QStringLiteral("/audiobooks.json")).value(QStringLiteral("stories")).toArray())
    stories.append(v);
  for (const auto& v : std::as_const(stories)) {
    const QJsonObject s = v.toObject();
    const int id = s.value(QStringLiteral("id")).toInt();
    // The id alone names the file, so ids must differ across both data files or the later cover
    // replaces the earlier. A name such as s120.png also fits the pattern that staticFile()
    // accepts.
    const QString out = data + QStringLiteral("/static/covers/s%1.png").arg(id);
    // The seventh picture has index 6 and starts again at the first palette. The .png suffix tells
    // save() the format.
    cover(id, s.value(QStringLiteral("story_title")).toString(),
          s.value(QStringLiteral("author_name")).toString(), index++)
        .save(out);
    std::printf("%s\n", qPrintable(out));
  }
  int variant = 0;
  for (const auto& v :
       readJson(data + QStringLiteral("/nav_catalogue.json")).value(QStringLiteral("authors")).toArray()) {
    const QJsonObject a = v.toObject();
    // Skipped authors do not advance `variant`, so the four figures take turns among the portraits
    // really drawn, the fifth being variant 0 again. An entry without the flag counts as false.
    if (!a.value(QStringLiteral("is_pd")).toBool()) continue;
    const QString out =
        data + QStringLiteral("/static/portraits/a%1.png").arg(a.value(QStringLiteral("id")).toInt());
    portrait(variant++ % 4).save(out);
    std::printf("%s\n", qPrintable(out));
  }
  // Two followers of the demo writer have a picture, on backdrops of their own.
  struct Follower {
    // The file's stem; the letter f keeps it apart from the authors' files, which start with a.
    const char* name;
    int variant;
    quint32 inner, outer;
  };
  // Variant 3 gives the shawl and dark curls, variant 1 the parted hair and moustache; the two
  // colours replace the default sepia backdrop.
  for (const Follower& f :
       {Follower{"f1", 3, 0xFFD9F3EF, 0xFF5FB8AC}, Follower{"f2", 1, 0xFFFBE1EA, 0xFFD9829E}}) {
    const QString out = data + QStringLiteral("/static/portraits/%1.png").arg(QLatin1String(f.name));
    portrait(f.variant, f.inner, f.outer).save(out);
    std::printf("%s\n", qPrintable(out));
  }
  return 0;
}
