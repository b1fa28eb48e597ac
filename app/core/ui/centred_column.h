#pragma once
// A bare column (no margins, no spacing) centred in `host` at most maxWidth wide, for a page that
// fills it from the top.
class QVBoxLayout;
class QWidget;

QVBoxLayout* centredColumn(QWidget* host, int maxWidth);
