#pragma once
// The book format of a story: theme, title design and, per part (episode), paragraph aligns, page
// breaks and runs of bold or coloured text. The service keeps it as JSON written by staff; the
// reader shapes every page with it. Reading never fails, and a format gone stale after a text
// correction never reaches outside its paragraph.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/json.h"

// The paragraphs of a part's text, the one split the editor, the paginator and the format's
// paragraph indexes agree on: lines split on "\n", a "\r" before it dropped, blank lines dropped.
QStringList bookParagraphs(const QString& content);

// Where the paragraphs of bookParagraphs lie in the content, in UTF-16 units: reading positions
// are offsets into the content, so the paginator maps paragraphs back to it.
struct BookParagraphSpan {
  int start = 0;
  int length = 0;
};
std::vector<BookParagraphSpan> bookParagraphSpans(const QString& content);

enum class BookTheme { Classic, Rose, Indigo, Forest };
enum class TitleDesign { Plain, Rule, Frame };
// Ink is the absence of a colour key.
enum class BookColour { Ink, Red, Blue, Green, Purple, Orange, Brown };
enum class ParaAlign { Justify, Left, Center, Right };

inline constexpr BookTheme kBookThemes[] = {BookTheme::Classic, BookTheme::Rose, BookTheme::Indigo,
                                            BookTheme::Forest};
inline constexpr TitleDesign kTitleDesigns[] = {TitleDesign::Plain, TitleDesign::Rule, TitleDesign::Frame};
inline constexpr BookColour kBookColours[] = {BookColour::Red,    BookColour::Blue,   BookColour::Green,
                                              BookColour::Purple, BookColour::Orange, BookColour::Brown};

// Keys as stored ("classic", "rule", "red", "center", …); Ink has none.
QString bookKey(BookTheme v);
QString bookKey(TitleDesign v);
QString bookKey(BookColour v);
QString bookKey(ParaAlign v);

// A run of paragraph text in UTF-16 units, `end` exclusive.
struct BookRun {
  int start = 0;
  int end = 0;
  bool bold = false;
  BookColour colour = BookColour::Ink;

  bool isPlain() const { return !bold && colour == BookColour::Ink; }
  bool operator==(const BookRun&) const = default;
};

struct BookParaStyle {
  ParaAlign align = ParaAlign::Justify;
  bool pageBreak = false;  // the paragraph starts a new page

  bool operator==(const BookParaStyle&) const = default;
};

// The format of one part, by paragraph index into bookParagraphs of its text.
class PartFormat {
 public:
  BookParaStyle style(int para) const;
  // The default style removes the paragraph's entry.
  void setStyle(int para, BookParaStyle style);

  // The paragraph's runs sorted and apart, clipped to a paragraph of `length` units; empty ones left out.
  std::vector<BookRun> runs(int para, int length) const;
  // Lays a run over the paragraph: where it meets earlier runs it wins, so a plain run clears them.
  // Negative offsets count from 0; an empty run changes nothing.
  void addRun(int para, BookRun run);

  bool isEmpty() const { return styles_.empty() && runs_.empty(); }
  const std::map<int, BookParaStyle>& styles() const { return styles_; }
  const std::map<int, std::vector<BookRun>>& allRuns() const { return runs_; }

  bool operator==(const PartFormat&) const = default;

 private:
  std::map<int, BookParaStyle> styles_;
  std::map<int, std::vector<BookRun>> runs_;  // per paragraph: sorted, apart, never plain
};

struct BookFormat {
  BookTheme theme = BookTheme::Classic;
  TitleDesign titleDesign = TitleDesign::Rule;
  std::vector<std::pair<QString, PartFormat>> parts;  // by episode id, in stored order

  // The part's format; an empty one when the part has none.
  const PartFormat& part(const QString& episodeId) const;
  const PartFormat& part(qint64 episodeId) const { return part(QString::number(episodeId)); }
  // The part's format for editing, added when missing.
  PartFormat& editPart(const QString& episodeId);

  // Any value at all; what cannot be read falls back to the defaults.
  static BookFormat fromJson(const Json& v);
  static BookFormat fromText(const QByteArray& text);
  // Only what differs from the defaults: the default format is {"v":1}.
  Json toJson() const;

  bool operator==(const BookFormat&) const = default;
};
