#pragma once
// The reading certificate's data and texts: its three designs and their looks, the genre themes, the
// English genre names, the reading-time and completion-date texts and the verify link. Pure: no
// state, no input or output.
#include <QColor>
#include <QGradientStops>
#include <QHash>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

#include "core/json.h"

// The certificate's designs; the index is what the certificate page stores.
enum class CertEdition { obsidian = 0, ivory = 1, emerald = 2 };

// One genre theme: the tint of the certificates tab's tiles and the Bengali genre label.
struct CertTheme {
  QColor accent;
  QString label;
  bool operator==(const CertTheme&) const = default;
};

// The theme of a genre and sub-genre (matched exactly after trimming; the sub-genre first); never
// absent: anything unknown gets the default theme.
CertTheme certThemeFor(const QString& genre, const QString& subGenre);
// Bengali genre and sub-genre names to the English names of the English certificate.
const QHash<QString, QString>& certGenreEn();
// Reading time of whole seconds: "১ ঘণ্টা ৩০ মিনিট"; below a minute "১ মিনিটেরও কম".
QString certTimeText(qint64 seconds);
// The short reading time of the certificate page and the certificates tab: "২ মিনিট", "১ ঘণ্টা ৩০ মি."
// (half a minute rounds up; below that "০ মিনিট").
QString certTimeShort(qint64 seconds);
// The service's verify page of a certificate code (the code query-encoded).
QString certVerifyUrl(const QString& code);

namespace cert {

// The look of one design: the card's background and the left panel's fills.
struct Ed {
  QGradientStops gradient;  // radial, centred right of and above the card's centre
  bool light = false;       // text colours and foil switch from gold to navy
  std::optional<QColor> panelOuterPaint;
  std::optional<QColor> panelInnerPaint;
  std::optional<QColor> ribbonPaint;
};

// The look of a design. The dark default is one shared record; the other two are made anew on each
// call (the left panel repaints when its record changes).
std::shared_ptr<const Ed> _edition(CertEdition edition);
// The card's background gradient over a box: centred at (0.3, −0.3) of the half-sizes from the
// centre, radius 0.95 of the shorter side, the last colour carrying on beyond.
QRadialGradient backgroundGradient(const Ed& look, const QRectF& box);

// The sub-genre half of the theme lookup.
std::optional<CertTheme> _discoveryTheme(const QString& subGenre);
// The English genre name: of the sub-genre, else of the genre, else the genre text, else "Story".
QString genreEnglish(const QString& genre, const QString& subGenre);
// Reading time in English: "1 hour 30 min", "59 minutes", "under 1 minute".
QString _certTimeEn(qint64 seconds);
// Completion date in English: "March 5, 2025"; "" when the stamp does not read.
QString _certDateEn(const QString& stamp);
// The year the seal shows: the stamp's, else this year on the device, in ASCII digits.
QString sealYear(const QString& stamp);

// `reading_seconds` read as a whole decimal number; a fraction or letters count as 0.
qint64 recordSeconds(const Json& record);

}  // namespace cert
