#pragma once
// How long an uploaded chapter plays, as the service measures it: MP3 frames (a Xing/Info count
// where the first frame has one, else the first frame's bit rate over the rest) or an M4A's movie
// header. Unknown bytes measure 0.
#include <QByteArray>

namespace sample {

qint64 audioLengthSeconds(const QByteArray& bytes);

}  // namespace sample
