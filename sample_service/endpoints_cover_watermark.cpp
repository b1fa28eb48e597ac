// cover_watermark.php: the product-name mark on the covers of the approved sample books. The default
// design, each book's mode and own choice live for the run; previews are small pictures drawn here
// (a cover in the book's colours with the mark at the asked place and width), sent in Base64. Books
// that were marked before a run of "sync_all" started: every third exclusive one still waits for it.
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <array>

#include "endpoints.h"

namespace sample {

namespace {

// One book's own choice, stored by "set". Empty pos and style are valid and are left out of the
// entry in wmEntry. A default-built one has an empty mode, so wmActive treats it like "auto".
struct WmBookChoice {
  QString mode, pos, style;
};

struct WmState {
  QString style = QStringLiteral("wm1");
  QString pos = QStringLiteral("bottom_right");
  // Percent of the cover's width: 42 on the 114-pixel preview gives a mark 47 pixels wide.
  qint64 size = 42;
  bool synced = false;
  QHash<qint64, WmBookChoice> books;
};

// One function-local object handed out by reference, so what an action writes is seen by later
// requests until resetCoverMarkState replaces it.
WmState& wmState() {
  static WmState s;
  return s;
}

struct WmStyle {
  const char* key;
  const char* label;
  quint32 fill, edge;
};

const std::array<WmStyle, 3>& wmStyles() {
  static const std::array<WmStyle, 3> styles = {{
      {"wm1", "সোনালি ফিতা", 0xFFE7B84Au, 0xFF8A5A1Cu},
      {"wm2", "সাদা কাচ", 0xFFF4F1EAu, 0xFF9A94A8u},
      {"wm3", "গাঢ় ছাপ", 0xFF2A1E3Au, 0xFFE7B84Au},
  }};
  return styles;
}

// Doubles as the validity test for a style key: null means unknown or empty. The pointer leads
// into the static array, so it stays valid after the call.
const WmStyle* wmStyleOf(const QString& key) {
  for (const WmStyle& s : wmStyles())
    if (key == QLatin1String(s.key)) return &s;
  return nullptr;
}

Json wmPositions() {
  // Must keep the order of the loops below, which take labels one by one: left, center, right for
  // "top", then the same for "bottom".
  const char* labels[] = {"উপরে বামে", "উপরে মাঝে", "উপরে ডানে", "নিচে বামে", "নিচে মাঝে", "নিচে ডানে"};
  Json out = Json::array();
  int i = 0;
  for (const char* row : {"top", "bottom"})
    for (const char* col : {"left", "center", "right"})
      out.push_back(Json{{"key", std::string(row) + "_" + col}, {"label", labels[i++]}});
  return out;
}

// Checks against the list that "settings" sends out, so the accepted keys and the offered ones
// cannot drift apart.
bool wmIsPosition(const QString& key) {
  for (const Json& p : wmPositions())
    if (asText(json::at(p, "key")) == key) return true;
  return false;
}

bool wmExclusive(const Json& story) {
  // The flag may come as a JSON boolean or as a number, so both forms are read; any non-zero
  // number counts as true.
  const Json& v = json::at(story, "is_exclusive");
  return v.is_boolean() ? v.get<bool>() : asInt(v) != 0;
}
bool wmPd(const Json& story) {
  const Json& v = json::at(story, "is_pd");
  return v.is_boolean() ? v.get<bool>() : asInt(v) != 0;
}

// The book's own "on" or "off" wins over everything else. Otherwise only an exclusive book that is
// not pd can be marked, and before a sync the ids divisible by three are held back: exclusive book
// 9 turns active only after "sync_all", book 10 is active from the start.
bool wmActive(const Json& story) {
  const qint64 id = idOf(story);
  const WmBookChoice c = wmState().books.value(id);
  if (c.mode == QLatin1String("on")) return true;
  if (c.mode == QLatin1String("off")) return false;
  if (!wmExclusive(story) || wmPd(story)) return false;
  return wmState().synced || id % 3 != 0;
}

Json wmEntry(const Json& story) {
  const qint64 id = idOf(story);
  Json e = Json::object();
  e["id"] = id;
  e["title"] = json::at(story, "story_title");
  e["author"] = json::at(story, "author_name");
  e["cover_thumb_url"] = json::at(story, "cover_thumb_url");
  e["is_exclusive"] = wmExclusive(story);
  e["is_pd"] = wmPd(story);
  // A lookup that does not insert. Using operator[] here would create an empty choice, and the
  // book would then look touched.
  const auto it = wmState().books.constFind(id);
  // A book nobody has touched carries no mode, as on the real service.
  if (it != wmState().books.constEnd()) {
    e["mode"] = json::of(it->mode);
    if (!it->pos.isEmpty()) e["pos"] = json::of(it->pos);
    if (!it->style.isEmpty()) e["style"] = json::of(it->style);
  }
  // Computed from the rule and not stored, so it follows a sync or a changed choice at once.
  e["active"] = wmActive(story);
  return e;
}

// ---- a small PNG, drawn by hand (the sample service links no image library) ----

quint32 wmCrc(const QByteArray& data) {
  // Built on the first call and shared afterwards: entry n is the CRC remainder of the single byte
  // n, which lets the loop below take a whole byte per step.
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // PNG's CRC starts with all bits set and is inverted at the end; leaving out either step makes
  // decoders reject the chunk. The bare type "IEND" gives 0xAE426082.
  quint32 c = 0xFFFFFFFFu;
  for (const char b : data) c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Appends length, type, data and CRC, numbers in big-endian order. The length counts the data
// alone while the CRC covers type and data, so the 13-byte IHDR takes 25 bytes in all.
void wmChunk(QByteArray& out, const char* type, const QByteArray& data) {
  QByteArray len(4, 0);
  qToBigEndian<quint32>(quint32(data.size()), len.data());
  out += len;
  const QByteArray body = QByteArray(type, 4) + data;
  out += body;
  QByteArray crc(4, 0);
  qToBigEndian<quint32>(wmCrc(body), crc.data());
  out += crc;
}

// Expects rgb to hold w * h pixels, row after row from the top.
QByteArray wmPng(int w, int h, const QList<quint32>& rgb) {
  QByteArray raw;
  raw.reserve((w * 3 + 1) * h);
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter type, 0 for unfiltered; this is the extra byte per row in
    // the reserve above.
    raw += char(0);
    for (int x = 0; x < w; ++x) {
      // The top eight bits are ignored, since the picture is written without alpha.
      const quint32 p = rgb[y * w + x];
      raw += char((p >> 16) & 0xFF);
      raw += char((p >> 8) & 0xFF);
      raw += char(p & 0xFF);
    }
  }
  // The last three bytes stay zero: the standard compression and filter methods, and no
  // interlacing.
  QByteArray ihdr(13, 0);
  qToBigEndian<quint32>(quint32(w), ihdr.data());
  qToBigEndian<quint32>(quint32(h), ihdr.data() + 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 2;  // RGB
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  wmChunk(out, "IHDR", ihdr);
  wmChunk(out, "IDAT", qCompress(raw, 6).mid(4));  // qCompress puts the length before the zlib stream
  wmChunk(out, "IEND", {});
  return out;
}

quint32 wmMix(quint32 a, quint32 b, double t) {
  auto ch = [&](int s) {
    // Blends one channel in place, t = 0 giving a and t = 1 giving b. Adding 0.5 rounds to
    // nearest: 59 and 138 at t = 0.5 give 98.5, stored as 99.
    const double x = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
    return quint32(std::clamp(int(x + 0.5), 0, 255)) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

// A cover in colours of its own (the book's id picks them), a few lines for its title, and the mark.
QByteArray wmPreview(qint64 storyId, const QString& pos, qint64 size, const WmStyle& style) {
  const int w = 114, h = 171;
  static const quint32 tops[] = {0x3B2A55, 0x1F4E5F, 0x5C2E2E, 0x2E4A2E, 0x4A3B1F};
  static const quint32 bottoms[] = {0x8A5A3C, 0x6E3B5C, 0xA0643C, 0x3C6E8A, 0x7A2E4A};
  // The two indexes move at different speeds, so 25 ids in a row get different pairs: id 7 takes
  // tops[2] and bottoms[1]. Id 0, used when no book is named, takes the first of both.
  const quint32 top = tops[storyId % 5], bottom = bottoms[(storyId / 5) % 5];
  QList<quint32> px(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * w + x] = wmMix(top, bottom, (y + x * 0.3) / (h + w * 0.3));
  // Clips to the picture, so a shape that reaches over the border cannot write outside px. The
  // mask drops the alpha that the style colours carry.
  auto rect = [&](int x0, int y0, int rw, int rh, quint32 c) {
    for (int y = std::max(0, y0); y < std::min(h, y0 + rh); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + rw); ++x) px[y * w + x] = c & 0xFFFFFF;
  };
  rect(14, 34, 86, 7, 0xF0E6D2);
  rect(24, 47, 66, 5, 0xC9BBA3);
  rect(34, 140, 46, 4, 0xC9BBA3);
  // Integer arithmetic, then limits: size 42 gives mw 47 and mh 11. The minimums keep a tiny mark
  // visible.
  const int mw = std::clamp(int(w * size / 100), 8, w - 4);
  const int mh = std::max(6, mw / 4);
  const int margin = 6;
  const QStringList parts = pos.split(u'_');
  const QString row = parts.value(0), col = parts.value(1);
  // Anything other than "left" or "center" lands on the right, and any row other than "top" at the
  // bottom. With mw 47 and mh 11, "bottom_right" starts at x 61, y 154.
  const int mx = col == QLatin1String("left")     ? margin
                 : col == QLatin1String("center") ? (w - mw) / 2
                                                  : w - mw - margin;
  const int my = row == QLatin1String("top") ? margin : h - mh - margin;
  // The edge goes first and the fill, one pixel smaller on each side, over it; what remains
  // showing is the border.
  rect(mx, my, mw, mh, style.edge);
  rect(mx + 1, my + 1, mw - 2, mh - 2, style.fill);
  // The name's letters, as short strokes in the edge colour.
  for (int i = 0; i < 5; ++i) rect(mx + mw / 8 + i * (mw * 3 / 20), my + mh / 3, mw / 10, mh / 3, style.edge);
  return wmPng(w, h, px);
}

Json wmSettingsObject() {
  Json s = Json::object();
  s["style"] = json::of(wmState().style);
  s["pos"] = json::of(wmState().pos);
  s["size"] = wmState().size;
  return s;
}

}  // namespace

// Draws the sample image behind the image_url values of "settings", so both must build the path
// alike. Any other path gives nullopt.
std::optional<QByteArray> coverMarkSample(const QString& path) {
  for (const WmStyle& s : wmStyles())
    if (path == QStringLiteral("/static/marks/%1.png").arg(QLatin1String(s.key)))
      return wmPreview(0, QStringLiteral("top_center"), 80, s);
  return std::nullopt;
}

// Assigns into the existing object, so references from wmState stay valid. Book choices and the
// sync flag go too, and the held-back books wait again.
void resetCoverMarkState() { wmState() = WmState(); }

SampleReply coverWatermark(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("content_manager") && role != QLatin1String("sub_admin") &&
      role != QLatin1String("admin"))
    return notAllowed();
  const QString action = asText(json::at(body, "action"));
  WmState& st = wmState();
  const Json stories = approvedStories(ctx);
  // Null for an id that is not in the list taken above.
  auto storyOf = [&](qint64 id) -> const Json* {
    for (const Json& s : asList(stories))
      if (idOf(s) == id) return &s;
    return nullptr;
  };

  if (action == QLatin1String("settings")) {
    Json f = Json::object();
    f["settings"] = wmSettingsObject();
    Json styles = Json::array();
    for (const WmStyle& s : wmStyles())
      styles.push_back(Json{
          {"key", s.key},
          {"label", s.label},
          {"image_url", QStringLiteral("/static/marks/%1.png").arg(QLatin1String(s.key)).toStdString()}});
    f["styles"] = styles;
    f["positions"] = wmPositions();
    int active = 0;
    for (const Json& s : asList(stories))
      if (wmActive(s)) ++active;
    // The real service sends this count as text.
    f["active_count"] = json::of(QString::number(active));
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("list")) {
    const QString filter = asText(json::at(body, "filter"));
    const QString q = asText(json::at(body, "q")).trimmed();
    // A negative offset starts at the first row; one past the end gives an empty page with the
    // full total.
    const qint64 offset = std::max<qint64>(0, asInt(json::at(body, "offset")));
    QList<Json> rows;
    for (const Json& s : asList(stories)) {
      // An empty or unknown filter matches no test here and lets the book through.
      if (filter == QLatin1String("on") && !wmActive(s)) continue;
      if (filter == QLatin1String("exclusive") && !wmExclusive(s)) continue;
      if (filter == QLatin1String("pd") && !wmPd(s)) continue;
      if (!q.isEmpty() && !asText(json::at(s, "story_title")).contains(q, Qt::CaseInsensitive) &&
          !asText(json::at(s, "author_name")).contains(q, Qt::CaseInsensitive))
        continue;
      rows << wmEntry(s);
    }
    // With 30 matches, offset 24 returns the last six and has_more is false, as 36 is not below
    // 30.
    const qint64 page = 12;
    Json books = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(rows.size(), offset + page); ++i) books.push_back(rows[i]);
    Json f = Json::object();
    f["books"] = books;
    f["has_more"] = offset + page < rows.size();
    f["total"] = json::of(QString::number(rows.size()));
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("preview")) {
    const qint64 id = asInt(json::at(body, "story_id"));
    if (id != 0 && !storyOf(id)) return badRequest(QStringLiteral("বইটি পাওয়া যায়নি।"));
    QString pos = asText(json::at(body, "pos"));
    // An unusable place or style falls back to the saved default instead of being refused; a
    // preview changes no state.
    if (!wmIsPosition(pos)) pos = st.pos;
    const WmStyle* style = wmStyleOf(asText(json::at(body, "style")));
    if (!style) style = wmStyleOf(st.style);
    // Wider limits than in "save_settings", and out-of-range sizes are clamped, not refused.
    const qint64 size = body.contains("size") ? std::clamp<qint64>(asInt(body["size"]), 10, 90) : st.size;
    Json f = Json::object();
    f["image"] = wmPreview(id, pos, size, style ? *style : wmStyles()[0]).toBase64().toStdString();
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("set")) {
    const qint64 id = asInt(json::at(body, "story_id"));
    if (!storyOf(id)) return badRequest(QStringLiteral("বইটি পাওয়া যায়নি।"));
    WmBookChoice c{asText(json::at(body, "mode")), asText(json::at(body, "pos")),
                   asText(json::at(body, "style"))};
    // Anything but "on" or "off" becomes "auto", which hands the book back to the general rule.
    if (c.mode != QLatin1String("on") && c.mode != QLatin1String("off")) c.mode = QStringLiteral("auto");
    if (!c.pos.isEmpty() && !wmIsPosition(c.pos)) return badRequest(QStringLiteral("অবস্থানটি ঠিক নয়।"));
    if (!c.style.isEmpty() && !wmStyleOf(c.style)) return badRequest(QStringLiteral("ডিজাইনটি ঠিক নয়।"));
    // Replaces the whole choice, so a pos or style missing from the request clears the earlier
    // one. It comes after the checks so that a refused request keeps the old choice.
    st.books[id] = c;
    return SampleReply::ok(Json::object(), QStringLiteral("বইটির কভার-নাম সংরক্ষিত হয়েছে।"));
  }
  if (action == QLatin1String("save_settings")) {
    const QString pos = asText(json::at(body, "pos"));
    const QString style = asText(json::at(body, "style"));
    const qint64 size = asInt(json::at(body, "size"));
    // All checks come before the first assignment, so a refusal never leaves half of the new
    // design saved.
    if (!wmIsPosition(pos) || !wmStyleOf(style))
      return badRequest(QStringLiteral("ডিজাইন বা অবস্থান ঠিক নয়।"));
    if (size < 25 || size > 70) return badRequest(QStringLiteral("আকার ২৫ থেকে ৭০ শতাংশের মধ্যে দিন।"));
    st.pos = pos;
    st.style = style;
    st.size = size;
    return SampleReply::ok(Json::object(), QStringLiteral("সাধারণ ডিজাইন সংরক্ষিত হয়েছে।"));
  }
  if (action == QLatin1String("sync_all")) {
    // Must be set before counting, or wmActive would still leave out the books that waited. Books
    // set to "off" stay off and uncounted.
    st.synced = true;
    int n = 0;
    for (const Json& s : asList(stories))
      if (wmActive(s)) ++n;
    return SampleReply::ok(Json::object(),
                           QStringLiteral("%1টি বইয়ের কভারে নিয়ম মিলিয়ে দেওয়া হয়েছে।").arg(n));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
