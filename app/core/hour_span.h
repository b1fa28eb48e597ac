#pragma once
// An hour of the day as the span it starts, with its part of the day: "রাত ৯টা–১০টা" for 21,
// "দুপুর ২টা–৩টা" for 14. Hours outside 0–23 wrap round the day.
#include <QString>

QString hourSpanLabel(int hour);
