#pragma once
// The reading-completion certificate: one painted 990 × 700 card. The same function paints it on
// screen and into an exported image, so the two never differ.
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "cert_texts.h"
#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class QPainter;

// What the card shows: the certificate record as the service sent it, the reader's name as the
// caller resolved it, the design and the language.
struct CertificateInputs {
  Json certificate = Json::object();
  QString readerName;
  CertEdition edition = CertEdition::obsidian;
  bool english = false;
};

// Paints the whole card into the 990 × 700 box at the painter's origin (scale the painter for
// other sizes).
void paintCertificate(QPainter& p, const CertificateInputs& in);
// The card painted into an opaque image `widthPx` pixels wide (height in proportion).
QImage paintCertificateImage(const CertificateInputs& in, int widthPx);

class CertificateCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 990;
  static constexpr int kHeight = 700;

  CertificateCard(Json certificate, QString readerName, CertEdition edition, bool english,
                  QWidget* parent = nullptr);

  const CertificateInputs& inputs() const { return in_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const CertificateInputs in_;
};

namespace cert {

// The card's text styles (sizes in logical pixels; tracking is letter spacing as a fraction of the
// size; a height of 0 keeps the font's own line height).
LuxTextStyle _sans(int weight, const QColor& colour, double size, double height = 0, double tracking = 0);
LuxTextStyle _serifBn(double size, int weight, const QColor& colour = Qt::white, double height = 0,
                      double tracking = 0);
LuxTextStyle _cinzel(double size, int weight, double tracking, const QColor& colour = Qt::white,
                     double height = 0);
// The named weight nearest a weight value (the faces carry no weight axis here).
int namedWeight(int weight);

// Where the card put its parts (for tests): regions a probe may sample away from edges.
struct CardLayout {
  QRectF title;      // the title line as painted (after shrinking)
  QRectF name;       // the reader's name as painted
  double nameScale;  // 1 when the name fitted, else the shrink factor
  QRectF body;       // the body paragraph
  int bodyLines = 0;
  bool bodyCut = false;   // the paragraph ended in "…"
  QStringList bodyTexts;  // the paragraph's lines as laid out
  QRectF qrBox;           // the 48 × 48 square of the code
  QRectF footer;          // the footer row under its hairline
};
CardLayout cardLayout(const CertificateInputs& in);

// The foil: one line of text filled with a gradient (navy, or gold) from the text box's top-left
// to its bottom-right corner.
void foilText(QPainter& p, const QString& text, const QFont& font, const QRectF& box, bool navy);

}  // namespace cert
