#pragma once
// The home's line of the day: its header with the submit action, the card with the line, the
// byline that opens its story and, for members, the reactions bar.
#include <QPointer>

class HomeScreen;
class QuoteReactionsBar;
class QWidget;

namespace home_quote {

// Made from the page's state; null while the line is paused. kept is the reactions bar, reused
// while the same line shows.
QWidget* section(HomeScreen* page, QPointer<QuoteReactionsBar>& kept);

}  // namespace home_quote
