#pragma once
// The top of the home's list: the live bar (readers now and today, with their faces) when anyone
// reads, and the row of genre pills.
class HomeScreen;
class QWidget;

namespace home_live {

QWidget* band(HomeScreen* page);

}  // namespace home_live
