/*
 * Splits a part's text into paragraphs, and reads, edits and writes the format laid over them.
 * fromJson looks keys up in tables and passes each paragraph style and run through setStyle and
 * addRun, the same calls an editor would make, so stored data ends up under the same rules as
 * edited data. Those two keep defaults and plain runs out of the maps, which lets isEmpty and
 * toJson go by what is present. Stored runs may reach past their paragraph; runs() clips them when
 * they are asked for.
 */
#include "book_format.h"

#include <algorithm>
#include <limits>

std::vector<BookParagraphSpan> bookParagraphSpans(const QString& content) {
  std::vector<BookParagraphSpan> out;
  const QStringView all(content);
  qsizetype start = 0;
  // Runs up to and including the size, so text after the last line break is met too. "a\r\n\nb"
  // gives the spans {0, 1} and {4, 1}.
  while (start <= all.size()) {
    qsizetype end = all.indexOf(u'\n', start);
    if (end < 0) end = all.size();
    QStringView line = all.mid(start, end - start);
    if (line.endsWith(u'\r')) line.chop(1);
    // Trimming only tests for a blank line. The span keeps leading spaces, since run offsets count
    // from the true start of the line.
    if (!line.trimmed().isEmpty()) out.push_back({int(start), int(line.size())});
    start = end + 1;
  }
  return out;
}

QStringList bookParagraphs(const QString& content) {
  QStringList out;
  for (const BookParagraphSpan& s : bookParagraphSpans(content)) out.append(content.mid(s.start, s.length));
  return out;
}

namespace {

// The order in these four tables must follow the enums: a position is cast to the enum when
// reading, and the enum indexes the table when writing.
const char* const kThemeKeys[] = {"classic", "rose", "indigo", "forest"};
const char* const kDesignKeys[] = {"plain", "rule", "frame"};
const char* const kColourKeys[] = {"", "red", "blue", "green", "purple", "orange", "brown"};
const char* const kAlignKeys[] = {"justify", "left", "center", "right"};

// The position of a key in a table, or -1; only text is a key.
template <std::size_t N>
int keyIndex(const Json& v, const char* const (&keys)[N]) {
  if (!v.is_string()) return -1;
  const std::string& s = v.get_ref<const std::string&>();
  // The empty entry that stands for Ink is passed over, so an empty string in the data is not
  // taken for a key.
  for (std::size_t i = 0; i < N; ++i)
    if (*keys[i] && s == keys[i]) return int(i);
  return -1;
}

// A whole number given as a number or as numeric text, clamped into int; nothing for anything else.
std::optional<int> readInt(const Json& v) {
  if (!v.is_number() && !(v.is_string() && parseNumberText(asText(v)))) return std::nullopt;
  const qint64 n = asInt(v);
  // A 64-bit value is held at the limits instead of wrapping: an end of 5000000000 becomes
  // 2147483647, which runs() then clips to the paragraph.
  return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Entries are judged one by one: one without a usable index or offset is skipped and the rest
// still count. Order matters, as a later entry wins over an earlier one for the same paragraph or
// stretch.
PartFormat readPart(const Json& v) {
  PartFormat part;
  for (const Json& p : asList(json::at(v, "paras"))) {
    const auto i = readInt(json::at(p, "i"));
    if (!i || *i < 0) continue;
    BookParaStyle style;
    const int align = keyIndex(json::at(p, "align"), kAlignKeys);
    if (align >= 0) style.align = ParaAlign(align);
    style.pageBreak = isTruthy(json::at(p, "break"));
    part.setStyle(*i, style);
  }
  for (const Json& r : asList(json::at(v, "runs"))) {
    const auto i = readInt(json::at(r, "i"));
    const auto s = readInt(json::at(r, "s"));
    const auto e = readInt(json::at(r, "e"));
    if (!i || !s || !e || *i < 0) continue;
    BookRun run{*s, *e, isTruthy(json::at(r, "b")), BookColour::Ink};
    const int colour = keyIndex(json::at(r, "c"), kColourKeys);
    // Both -1 (unknown) and 0 (Ink) leave the run in Ink. If it is not bold either, it is plain
    // and clears what it covers.
    if (colour > 0) run.colour = BookColour(colour);
    part.addRun(*i, run);
  }
  return part;
}

}  // namespace

QString bookKey(BookTheme v) { return QString::fromLatin1(kThemeKeys[int(v)]); }
QString bookKey(TitleDesign v) { return QString::fromLatin1(kDesignKeys[int(v)]); }
QString bookKey(BookColour v) { return QString::fromLatin1(kColourKeys[int(v)]); }
QString bookKey(ParaAlign v) { return QString::fromLatin1(kAlignKeys[int(v)]); }

// ---------------------------------------------------------------------------------------------
// PartFormat

BookParaStyle PartFormat::style(int para) const {
  const auto it = styles_.find(para);
  return it == styles_.end() ? BookParaStyle{} : it->second;
}

void PartFormat::setStyle(int para, BookParaStyle style) {
  if (para < 0) return;
  // Keeping defaults out means two formats that look alike also compare equal.
  if (style == BookParaStyle{})
    styles_.erase(para);
  else
    styles_[para] = style;
}

std::vector<BookRun> PartFormat::runs(int para, int length) const {
  std::vector<BookRun> out;
  const auto it = runs_.find(para);
  if (it == runs_.end()) return out;
  // r is a copy, so clipping leaves the stored run whole. With length 5, a run 2–9 comes back as
  // 2–5 and a run 6–9 is dropped.
  for (BookRun r : it->second) {
    r.end = std::min(r.end, length);
    if (r.end > r.start) out.push_back(r);
  }
  return out;
}

// Rebuilds the paragraph's list around the new run. With bold at 0–10, a red run at 4–6 that is
// not bold leaves bold 0–4, red 4–6 and bold 6–10: the new run replaces the old look, it does not
// add to it.
void PartFormat::addRun(int para, BookRun run) {
  if (para < 0) return;
  run.start = std::max(run.start, 0);
  // Tested after the start is raised to 0, so a run lying wholly before the paragraph also ends
  // here.
  if (run.end <= run.start) return;
  std::vector<BookRun> next;
  if (const auto it = runs_.find(para); it != runs_.end()) {
    for (const BookRun& r : it->second) {
      if (r.end <= run.start || r.start >= run.end) {
        next.push_back(r);
        continue;
      }
      // Both tests can hold for one earlier run, which is then split in two; if neither does, it
      // is covered whole and vanishes.
      if (r.start < run.start) next.push_back({r.start, run.start, r.bold, r.colour});
      if (r.end > run.end) next.push_back({run.end, r.end, r.bold, r.colour});
    }
  }
  if (!run.isPlain()) next.push_back(run);
  // The new run was added last, and the merge below compares neighbours only, so order comes
  // first. Nothing overlaps by now, so the start alone decides.
  std::sort(next.begin(), next.end(), [](const BookRun& a, const BookRun& b) { return a.start < b.start; });
  // Touching runs that look the same become one, so the stored form has a single shape.
  std::vector<BookRun> merged;
  for (const BookRun& r : next) {
    if (!merged.empty() && merged.back().end == r.start && merged.back().bold == r.bold &&
        merged.back().colour == r.colour)
      merged.back().end = r.end;
    else
      merged.push_back(r);
  }
  if (merged.empty())
    runs_.erase(para);
  else
    runs_[para] = std::move(merged);
}

// ---------------------------------------------------------------------------------------------
// BookFormat

const PartFormat& BookFormat::part(const QString& episodeId) const {
  // A reference is returned, so the empty format has to outlive the call.
  static const PartFormat empty;
  for (const auto& [id, format] : parts)
    if (id == episodeId) return format;
  return empty;
}

// The reference holds only until another part is added: parts is a vector and may move its
// elements as it grows.
PartFormat& BookFormat::editPart(const QString& episodeId) {
  for (auto& [id, format] : parts)
    if (id == episodeId) return format;
  parts.emplace_back(episodeId, PartFormat{});
  return parts.back().second;
}

BookFormat BookFormat::fromJson(const Json& v) {
  BookFormat f;
  const int theme = keyIndex(json::at(v, "theme"), kThemeKeys);
  if (theme >= 0) f.theme = BookTheme(theme);
  const int design = keyIndex(json::at(v, "title_design"), kDesignKeys);
  if (design >= 0) f.titleDesign = TitleDesign(design);
  const Json& parts = asMap(json::at(v, "parts"));
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    PartFormat part = readPart(it.value());
    if (part.isEmpty()) continue;
    // A key met twice keeps its last value, as a JSON reader would.
    f.editPart(QString::fromStdString(it.key())) = std::move(part);
  }
  return f;
}

BookFormat BookFormat::fromText(const QByteArray& text) {
  const auto v = json::parse(text);
  return v ? fromJson(*v) : BookFormat{};
}

Json BookFormat::toJson() const {
  Json out = Json::object();
  out["v"] = 1;
  // Defaults are left out, and fromJson leaves a missing key at the member's initial value.
  // Changing a default in the struct means changing it here, and gives stored formats without the
  // key the new look.
  if (theme != BookTheme::Classic) out["theme"] = kThemeKeys[int(theme)];
  if (titleDesign != TitleDesign::Rule) out["title_design"] = kDesignKeys[int(titleDesign)];
  Json partsOut = Json::object();
  for (const auto& [id, part] : parts) {
    // editPart may have added a part that was never filled; it is not written, so it is gone after
    // reading back.
    if (part.isEmpty()) continue;
    Json p = Json::object();
    if (!part.styles().empty()) {
      Json paras = Json::array();
      for (const auto& [i, style] : part.styles()) {
        Json e = Json::object();
        e["i"] = i;
        if (style.align != ParaAlign::Justify) e["align"] = kAlignKeys[int(style.align)];
        if (style.pageBreak) e["break"] = true;
        paras.push_back(std::move(e));
      }
      p["paras"] = std::move(paras);
    }
    if (!part.allRuns().empty()) {
      Json runs = Json::array();
      for (const auto& [i, list] : part.allRuns()) {
        for (const BookRun& r : list) {
          Json e = Json::object();
          e["i"] = i;
          e["s"] = r.start;
          e["e"] = r.end;
          if (r.bold) e["b"] = true;
          if (r.colour != BookColour::Ink) e["c"] = kColourKeys[int(r.colour)];
          runs.push_back(std::move(e));
        }
      }
      p["runs"] = std::move(runs);
    }
    partsOut[json::str(id)] = std::move(p);
  }
  if (!partsOut.empty()) out["parts"] = std::move(partsOut);
  return out;
}
