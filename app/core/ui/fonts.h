#pragma once
// Font registration: the app's text face, the Bengali serif and the icon fonts.
#include <QFont>
#include <QString>

namespace fonts {
inline const QString kText = QStringLiteral("HindSiliguri");
inline const QString kSerif = QStringLiteral("Noto Serif Bengali");
inline const QString kIcons = QStringLiteral("Material Icons");
inline const QString kIconsOutlined = QStringLiteral("Material Icons Outlined");
// Colour emoji ("✨" in messages): a fallback of every text family, which have no emoji.
inline const QString kEmoji = QStringLiteral("Noto Color Emoji");

// Loads every font file under <dataDir>/fonts and sets the app's default family. Safe to call
// more than once; later calls only load files not yet loaded.
void registerAll(const QString& dataDir);
// Start-up: the first frame draws no text, so before it only the data folder and the default family
// are set (no font file is read, and the font machinery is not started). Once that frame is on
// screen, registerFirstPage() loads the faces the first page writes with (the text face in its
// regular and bold weights, Bengali and Latin, and the Bengali serif), and registerRest() the
// other weights, the extended Latin and the icon fonts.
void prepare(const QString& dataDir);
void registerFirstPage();
void registerRest();
// The text face at a pixel size (rounded) and weight.
QFont textPx(double size, int weight);

// The data folder the running library was loaded from (fonts, assets).
QString dataDir();
void setDataDir(const QString& dir);
}  // namespace fonts
