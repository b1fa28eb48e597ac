#pragma once
// The medal of a ranked place: 🥇, 🥈 and 🥉 for the first three, nothing for the rest.
#include <QString>

QString placeMedal(qint64 place);
