// A kept label draws the pixels a QLabel of the same text, font, colour rule and size draws, and a
// repaint of a one-line text shapes nothing again.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/ui/fonts.h"
#include "core/ui/kept_label.h"
#include "widgets/colour_label.h"

namespace {

struct LabelCase {
  const char* text;
  QSize size;
  bool wrap;
  Qt::Alignment align;  // QLabel's own when empty
  int margin;
  bool keptOnRepaint;  // one line the kept layout draws
};

void dress(QLabel& l, const LabelCase& c, const QFont& font) {
  l.setTextFormat(Qt::PlainText);
  l.setFont(font);
  l.setStyleSheet(colourRule(QColor::fromRgba(0xFFE8E4FF)));
  l.setWordWrap(c.wrap);
  l.setAttribute(Qt::WA_TranslucentBackground);
  if (c.align) l.setAlignment(c.align);
  l.setMargin(c.margin);
  l.resize(c.size);
  l.ensurePolished();
}

QImage shot(QLabel& l, const QColor& ground) {
  QImage img(l.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(ground);
  l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

int inkPixels(const QImage& img, const QColor& ground) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != ground.rgba();
  return n;
}

}  // namespace

TEST(KeptLabel, DrawsWhatQLabelDrawsAndARepaintShapesNothingAgain) {
  const LabelCase cases[] = {
      {"🕰️ ১৮ ডিসেম্বর, সকাল ৯:৩০ · ২ দিন আগে",
       {470, 40},
       true,
       {},
       0,
       true},
      {"🔎", {40, 40}, false, {}, 0, true},
      {"TxID চেক বাক্স", {180, 40}, false, {}, 2, true},
      {"৳১২০", {90, 40}, false, Qt::AlignHCenter | Qt::AlignBottom, 0, true},
      {"bkash", {80, 40}, false, Qt::AlignCenter, 0, true},
      // Too narrow (clipped), placed at the right, wrapped to two lines.
      {"রুমা হক · শেষ ট্রেনের যাত্রী", {40, 20}, false, {}, 0, true},
      {"৳১২০", {90, 30}, false, Qt::AlignRight | Qt::AlignVCenter, 0, true},
      {"রুমা হক · শেষ ট্রেনের যাত্রী", {90, 90}, true, {}, 0, true},
      // QLabel's own: wrapped past its foot.
      {"রুমা হক · শেষ ট্রেনের যাত্রী · ৳১২০", {60, 30}, true, {}, 0, false},
  };
  for (const QFont& font : {fonts::textPx(11.5, 400), fonts::textPx(14.5, 800)})
    for (const QColor& ground : {QColor(Qt::transparent), QColor::fromRgba(0xFF1B1830)})
      for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        QLabel straight(text);
        KeptLabel kept(text);
        dress(straight, c, font);
        dress(kept, c, font);
        const QImage want = shot(straight, ground);
        ASSERT_GT(inkPixels(want, ground), 20);
        EXPECT_EQ(shot(kept, ground), want);
        const int shaped = KeptTextLine::textsShaped();
        EXPECT_EQ(shot(kept, ground), want);
        EXPECT_EQ(KeptTextLine::textsShaped() == shaped, c.keptOnRepaint);
        // Another text is laid out again and drawn as QLabel draws it.
        straight.setText(text + QStringLiteral("১"));
        kept.setText(text + QStringLiteral("১"));
        EXPECT_EQ(shot(kept, ground), shot(straight, ground));
      }
}
