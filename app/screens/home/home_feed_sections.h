#pragma once
// The home's feed sections, each made anew from the page's state when its feed answers:
// continue reading (with the listening row under it), trending, new this week and a genre shelf.
#include <QString>

class HomeScreen;
class QWidget;

namespace home_feeds {

QWidget* continueReading(HomeScreen* page);
QWidget* trending(HomeScreen* page);
QWidget* newThisWeek(HomeScreen* page);
// Null when the genre has nothing to show (loaded, no stories, no error to offer a retry for).
QWidget* genreShelf(HomeScreen* page, const QString& genre);

}  // namespace home_feeds
