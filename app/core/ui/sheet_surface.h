#pragma once
// The face of a bottom sheet drawn by its own widget.
class QColor;
class QWidget;

// Fills the sheet with `fill`, its top corners rounded by `radius`; the bottom corners fall below the
// widget's foot, so they stay square where the sheet meets the window's edge.
void paintSheetFace(QWidget* sheet, const QColor& fill, double radius);

// Fills the sheet's `sheetTopPath` with `fill`: its top corners rounded by `radius`, its sides and
// foot straight. `pastRight` widens the path past the right edge, for sheets whose right arc must
// meet the edge on every pixel ratio.
void paintSheetTop(QWidget* sheet, const QColor& fill, double radius, double pastRight = 0);
