#pragma once
// The layer table of the category icons, in table order (internal to the catalogue).
#include <QList>
#include <QString>
#include <utility>

#include "category_icon_catalogue.h"

const QList<std::pair<QString, QList<VlIconLayer>>>& vlIconLayerTable();
