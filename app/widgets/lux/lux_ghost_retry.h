#pragma once
// A page's failed load in place of its body: the message in the middle, soft and wrapped, over a
// ghost "আবার চেষ্টা" button with the refresh icon. The box is named `name` + "Error", the message
// `name` + "ErrorText", the button `name` + "Retry".
#include <QString>
#include <functional>

class LuxColors;
class QWidget;

QWidget* luxGhostRetry(const LuxColors& colors, const QString& message, const QString& name,
                       std::function<void()> onRetry);
