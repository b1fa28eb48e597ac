#pragma once
// The platform's width flag read for a widget.
class QWidget;

// Wide by the width of the widget's window (PlatformInfo::isWideWidth); false without a widget.
bool isWideWindow(const QWidget* context);
