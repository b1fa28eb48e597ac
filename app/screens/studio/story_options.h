#pragma once
// The fixed option lists of the story forms: the story types with their chip signs, the regular and
// the public-domain genres, and the sub-genres of each genre. The writer's info editor, the
// revision page and the staff submission editor read these same lists.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace story_options {

QStringList types();
// The chip sign of a type: "📖", "📚", "🪶" for the three types, "📝" for any other.
QString typeEmoji(const QString& type);
QStringList regularGenres();
QStringList publicDomainGenres();
// The sub-genres of a genre in the regular or the public-domain table; empty when it has no row.
QStringList regularSubGenres(const QString& genre);
QStringList publicDomainSubGenres(const QString& genre);

inline const QString kDefaultType = QStringLiteral("ছোট গল্প");
inline const QString kDefaultGenre = QStringLiteral("রোমান্স");
inline const QString kPublicDomainReferral = QStringLiteral("PUBLIC-DOMAIN");

}  // namespace story_options
