#pragma once
// Open the category page of a category or of a tag (pushed on the caller's navigator; not waited
// for).
#include <QString>

class QWidget;
struct TaxCategory;

void openTaxCategory(QWidget* context, const TaxCategory& category);
void openTagBrowse(QWidget* context, const QString& tag);
