/*
 * Works out a playing time from the raw bytes without decoding any sound. audioLengthSeconds picks
 * the parser by the file's opening bytes: one walks the boxes of an M4A, the other looks for the
 * first usable MP3 frame header. Both read big-endian numbers through the same bounds-checked
 * helpers and answer 0 when they find nothing usable.
 */
#include "audio_length.h"

#include <cmath>

namespace sample {
namespace {

// Out of range reads give 0 instead of failing, so a truncated header ends up as a zero size,
// scale or count.
quint32 lengthBe32(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 4 > b.size()) return 0;
  const auto u = [&](qsizetype i) { return quint32(quint8(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

quint64 lengthBe64(const QByteArray& b, qsizetype at) {
  return (quint64(lengthBe32(b, at)) << 32) | lengthBe32(b, at + 4);
}

// The movie header's duration over its time scale, found through moov → mvhd.
double m4aSeconds(const QByteArray& b) {
  qsizetype at = 0;
  qsizetype end = b.size();
  bool inMoov = false;
  while (at + 8 <= end) {
    quint64 size = lengthBe32(b, at);
    const QByteArray kind = b.mid(at + 4, 4);
    qsizetype head = 8;
    // Size 1 means the real size follows as 64 bits, which makes the header 16 bytes; size 0 means
    // the box runs to the end.
    if (size == 1) {
      size = lengthBe64(b, at + 8);
      head = 16;
    } else if (size == 0) {
      size = quint64(end - at);
    }
    // A box smaller than its header would stall the walk or send it backwards, and one past the
    // end would leave the data. The check also keeps the casts to qsizetype below in range.
    if (size < quint64(head) || size > quint64(end - at)) return 0;
    if (!inMoov && kind == "moov") {
      inMoov = true;
      // From here the walk steps through the children of moov only.
      end = at + qsizetype(size);
      at += head;
      continue;
    }
    if (inMoov && kind == "mvhd") {
      const qsizetype body = at + head;
      const int version = body < b.size() ? quint8(b[body]) : 0;
      // Version 1 stores creation and modification times in 8 bytes each instead of 4, so the
      // scale moves from 4+4+4 = 12 to 4+8+8 = 20.
      const quint64 scale = version == 1 ? lengthBe32(b, body + 20) : lengthBe32(b, body + 12);
      const quint64 length = version == 1 ? lengthBe64(b, body + 24) : lengthBe32(b, body + 16);
      return scale > 0 ? double(length) / double(scale) : 0;
    }
    at += qsizetype(size);
  }
  return 0;
}

// MPEG audio: bit rates (kbit/s) by version group and layer, sample rates by version.
int mp3BitRate(bool mpeg1, int layer, int index) {
  static const int v1[3][16] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
  static const int v2[3][16] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  return (mpeg1 ? v1 : v2)[layer - 1][index];
}

double mp3Seconds(const QByteArray& b) {
  qsizetype at = 0;
  // An ID3v2 tag first: its size is four 7-bit bytes.
  if (b.startsWith("ID3") && b.size() >= 10) {
    const auto s = [&](int i) { return qsizetype(quint8(b[6 + i]) & 0x7F); };
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, and with the 10-byte tag header the search
    // starts at 267.
    at = 10 + ((s(0) << 21) | (s(1) << 14) | (s(2) << 7) | s(3));
  }
  for (; at + 4 <= b.size(); ++at) {
    if (quint8(b[at]) != 0xFF || (quint8(b[at + 1]) & 0xE0) != 0xE0) continue;
    const int version = (quint8(b[at + 1]) >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layerBits = (quint8(b[at + 1]) >> 1) & 3;
    const int rateIndex = quint8(b[at + 2]) >> 4;
    const int sampleIndex = (quint8(b[at + 2]) >> 2) & 3;
    // Reserved values, and the free-format rate index 0, are skipped as false syncs. This also
    // keeps the table lookups below in range and the bit rate above zero.
    if (version == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) continue;
    const bool mpeg1 = version == 3;
    const int layer = 4 - layerBits;
    static const int rates[3] = {44100, 48000, 32000};
    // MPEG 2 halves the rates and MPEG 2.5 quarters them: 44100 becomes 22050 or 11025.
    const int sampleRate = rates[sampleIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    const int bitRate = mp3BitRate(mpeg1, layer, rateIndex) * 1000;
    const int samplesPerFrame = layer == 1 ? 384 : (layer == 3 && !mpeg1) ? 576 : 1152;
    // A Xing or Info header in the first frame counts the frames of a variable rate file.
    const bool mono = (quint8(b[at + 3]) >> 6) == 3;
    const qsizetype side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const qsizetype tag = at + 4 + side;
    const QByteArray mark = b.mid(tag, 4);
    // Bit 0 of the flags says that a frame count follows. 1000 frames of 1152 samples at 44100 Hz
    // play about 26.1 seconds.
    if ((mark == "Xing" || mark == "Info") && (lengthBe32(b, tag + 4) & 1))
      return double(lengthBe32(b, tag + 8)) * samplesPerFrame / sampleRate;
    // Assumes a constant rate: 1,600,000 bytes left at 128 kbit/s make 100 seconds.
    return double(b.size() - at) * 8.0 / bitRate;
  }
  return 0;
}

}  // namespace

qint64 audioLengthSeconds(const QByteArray& bytes) {
  const bool m4a = bytes.mid(4, 4) == "ftyp";
  const double seconds = m4a ? m4aSeconds(bytes) : mp3Seconds(bytes);
  // Rounds to the nearest second, so anything under half a second also measures 0.
  return std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds)) : 0;
}

}  // namespace sample
