/*
 * Reads the static BrowseSaved::kind and passes taps on to BrowseSaved::seed.
 */
#include "services/browse_api.h"
BrowseSaved::Kind Bookmark::kind() const { return BrowseSaved::kind; }
const BrowseSaved::Kind kFirst = BrowseSaved::Kind::story;
void Bookmark::tap() { BrowseSaved::seed(); }
