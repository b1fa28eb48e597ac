/*
 * Edits the layout of a story's parts: bold and coloured runs, alignment, page breaks, a page
 * theme and a title page design. Loading turns each part into a text document of its own that
 * carries the text and its layout together, and the tools change that document directly. Layout is
 * read back out of the documents whenever it is compared or saved, while theme and design are kept
 * beside them. Saving sends the changed texts first and the layout last, and completing an edit
 * goes on only after such a save succeeded.
 */
#include "book_format_editor_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/ui/editor_text.h"
#include "core/ui/layouts.h"
#include "core/ui/icon.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "services/api_service.h"
#include "services/book_format_api.h"
#include "services/reading_api.h"
#include "services/workflow_api.h"
#include "widgets/book/book_palette.h"
#include "widgets/book/title_page.h"
#include "widgets/studio/studio_ui.h"
#include "widgets/colour_label.h"
#include "core/ui/toast.h"

// Takes only the text of what is pasted or dropped, so fonts, colours and pictures from elsewhere
// never get into the document, where readFormat would take foreign bold for layout.
void PlainPasteTextEdit::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) insertPlainText(source->text());
}

bool PlainPasteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source && source->hasText();
}

namespace {
// A small painted tool: a glyph or a swatch, outlined while active.
class EditorTool : public QAbstractButton {
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  // The tool paints its own frame and leaves the inside to the given painter, which gets the area
  // 5 pixels in from each side: a 34 by 34 tool leaves 24 by 24.
  EditorTool(const QString& name, const QString& tip, QSize size, Painter paint, std::function<void()> tap)
      : paint_(std::move(paint)) {
    setObjectName(name);
    // The tools are pictures only: the tip says what each does.
    setToolTip(tip);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // the field keeps its selection
    connect(this, &QAbstractButton::clicked, this, std::move(tap));
  }
  void setActive(bool on) {
    active_ = on;
    update();
  }
  bool active() const { return active_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LuxColors c = LuxColors::current();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(active_ ? c.accent() : withAlphaPct(c.accent(), 25), active_ ? 2 : 1));
    p.setBrush(c.isDark ? argb(0x0FFFFFFF) : argb(0xFFFFFFFF));
    p.drawRoundedRect(r, 8, 8);
    paint_(p, r.adjusted(4, 4, -4, -4));
  }

 private:
  Painter paint_;
  bool active_ = false;
};

// The reverse of qtAlign, so that an alignment written into a block reads back as the same value.
// Flags other than centre, right and justify count as left.
ParaAlign alignOf(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return ParaAlign::Center;
  if (a & Qt::AlignRight) return ParaAlign::Right;
  if (a & Qt::AlignJustify) return ParaAlign::Justify;
  return ParaAlign::Left;
}

// The absolute flag keeps left and right where they are named, even in a right-to-left layout,
// where Qt would otherwise swap them.
Qt::Alignment qtAlign(ParaAlign a) {
  switch (a) {
    case ParaAlign::Left:
      return Qt::AlignLeft | Qt::AlignAbsolute;
    case ParaAlign::Center:
      return Qt::AlignHCenter;
    case ParaAlign::Right:
      return Qt::AlignRight | Qt::AlignAbsolute;
    case ParaAlign::Justify:
      break;
  }
  return Qt::AlignJustify;
}

// Swatches and coloured text both take their shade from this one palette, so they match each other
// and stay the same whichever theme is chosen.
QColor shownColour(BookColour c) { return bookPalette(BookTheme::Classic, ReaderPaper::Day).colour(c); }

// The value that only breaks out of the switch gets the text of the last return. The three tip
// functions below work the same way, with Justify, Classic and Plain as their last case. As there
// is no default label, a compiler can report an enum value that was left out.
QString colourTip(BookColour c) {
  switch (c) {
    case BookColour::Red:
      return QStringLiteral("লাল রং");
    case BookColour::Blue:
      return QStringLiteral("নীল রং");
    case BookColour::Green:
      return QStringLiteral("সবুজ রং");
    case BookColour::Purple:
      return QStringLiteral("বেগুনি রং");
    case BookColour::Orange:
      return QStringLiteral("কমলা রং");
    case BookColour::Brown:
      return QStringLiteral("বাদামি রং");
    case BookColour::Ink:
      break;
  }
  return QStringLiteral("সাধারণ কালি");
}

QString alignTip(ParaAlign a) {
  switch (a) {
    case ParaAlign::Left:
      return QStringLiteral("বাঁ দিকে সাজান");
    case ParaAlign::Center:
      return QStringLiteral("মাঝখানে সাজান");
    case ParaAlign::Right:
      return QStringLiteral("ডান দিকে সাজান");
    case ParaAlign::Justify:
      break;
  }
  return QStringLiteral("দুই পাশ সমান করুন");
}

QString themeTip(BookTheme t) {
  switch (t) {
    case BookTheme::Rose:
      return QStringLiteral("পাতার রং: গোলাপি");
    case BookTheme::Indigo:
      return QStringLiteral("পাতার রং: নীল");
    case BookTheme::Forest:
      return QStringLiteral("পাতার রং: সবুজ");
    case BookTheme::Classic:
      break;
  }
  return QStringLiteral("পাতার রং: ক্লাসিক");
}

QString designTip(TitleDesign d) {
  switch (d) {
    case TitleDesign::Rule:
      return QStringLiteral("নামের পাতা: রেখা সহ");
    case TitleDesign::Frame:
      return QStringLiteral("নামের পাতা: ফ্রেমে ঘেরা");
    case TitleDesign::Plain:
      break;
  }
  return QStringLiteral("নামের পাতা: সাদামাটা");
}
}  // namespace

BookFormatEditorScreen::BookFormatEditorScreen(int storyId, std::optional<int> episodeId,
                                               QString editorMessage, QWidget* parent)
    : Page(parent),
      storyId(storyId),
      episodeId(episodeId),
      editorMessage(std::move(editorMessage)),
      heading_(new QLabel),
      back_(nullptr),
      body_(new QWidget) {
  setObjectName(QStringLiteral("BookFormatEditorScreen"));
  const LuxColors c = LuxColors::current();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(14, 12, 14, 12);
  lay->setSpacing(10);
  auto* bar = new QHBoxLayout;
  back_ = studioBackButton(c, this);
  bar->addWidget(back_);
  heading_->setTextFormat(Qt::PlainText);
  heading_->setFont(luxSerif(c.text(), 19).font());
  heading_->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(c.text().name()));
  bar->addWidget(heading_, 1);
  lay->addLayout(bar);
  // The reviewer's message, when there is one.
  if (!this->editorMessage.trimmed().isEmpty()) {
    auto* box = new StudioGlassBox(studioGlass(c, {.border = withAlphaPct(c.amber(), 45), .radius = 14}));
    box->setObjectName(QStringLiteral("messageBox"));
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 10);
    bl->addWidget(colourLabel(QStringLiteral("📩 Reviewer-এর বার্তা"), luxTextFont(12, 800), c.amber()));
    QLabel* msg = colourLabel(this->editorMessage, luxTextFont(12.5, 500), c.textSoft());
    msg->setWordWrap(true);
    bl->addWidget(msg);
    messageBox_ = box;
    lay->addWidget(box);
  }
  lay->addWidget(body_, 1);
  // build() takes this layout from the body and casts it to a vertical box, so it must exist
  // before the load starts. The load is not awaited: it runs up to its first suspension inside the
  // constructor, which is why it comes after all other setup.
  new QVBoxLayout(body_);
  load();
}

// An index outside the list gives null.
QWidget* BookFormatEditorScreen::partButton(int index) const { return partButtons_.value(index); }

// Tools are found by object name and not kept in members. The names given in build() must
// therefore match the ones put together in markTools() and setTheme(), or a tool stops showing its
// state.
QWidget* BookFormatEditorScreen::tool(const QString& name) const { return findChild<QWidget*>(name); }

void BookFormatEditorScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// Fetches the story and its parts, then builds the body from them or from an error text. The guard
// is tested right after the wait, before any member is touched, so a reply that comes after the
// page has gone or after a newer load is dropped. A story opened without an episode asks with id
// 0.
QCoro::Task<> BookFormatEditorScreen::load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading_ = true;
  const ApiReply r = co_await BookFormatApi::get(storyId, episodeId.value_or(0));
  if (!guard) co_return;
  loading_ = false;
  // A reply marked as successful but without a list of parts is treated as a failure too. The
  // server's own message is shown when it has one.
  if (!r.success() || !r["parts"].is_array()) {
    error_ = r.message().isEmpty() ? QStringLiteral("তালিকা আনা যায়নি") : r.message();
    build();
    co_return;
  }
  error_.reset();
  const Json& story = r["story"];
  title_ = asText(json::at(story, "story_title"));
  author_ = asText(json::at(story, "author_name"));
  loaded_ = BookFormat::fromJson(json::at(story, "book_format"));
  theme_ = loaded_.theme;
  design_ = loaded_.titleDesign;
  for (Part& p : parts_) delete p.doc;
  parts_.clear();
  for (const Json& e : r["parts"]) {
    if (!e.is_object()) continue;
    Part p;
    p.id = asInt(json::at(e, "id"));
    p.label = episodeLabel(e);
    // Kept as raw JSON, so that save() can tell a null subtitle from an empty one.
    p.subtitle = json::at(e, "episode_subtitle");
    p.original = asText(json::at(e, "content"));
    // The page is the parent, not the text field, so a document outlives the switch to another
    // part and the rebuilding of the field.
    p.doc = new QTextDocument(this);
    fillDocument(p, loaded_.part(p.id));
    parts_.push_back(std::move(p));
  }
  heading_->setText(title_);
  build();
}

// Writes one block for each line and lays the stored format over it. Only lines with visible text
// count as paragraphs: in "A", blank, "B" the blocks are 0, 1 and 2, but B is paragraph 1.
// readFormat() counts in the same way, and changing one without the other would move every style
// after a blank line.
void BookFormatEditorScreen::fillDocument(Part& part, const PartFormat& format) {
  QTextDocument* doc = part.doc;
  doc->setDefaultFont(luxTextFont(15, 400));
  QTextCursor cur(doc);
  QString text = part.original;
  // A carriage return left at the end of a line would become part of its text and count in its
  // length.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  int para = 0;
  for (int i = 0; i < lines.size(); ++i) {
    // A new document already has one empty block, which takes the first line.
    if (i > 0) cur.insertBlock();
    const QString& line = lines[i];
    QTextBlockFormat bf;
    const bool isPara = !line.trimmed().isEmpty();
    // Blank lines get the default style and do not use up a paragraph number.
    const BookParaStyle style = isPara ? format.style(para) : BookParaStyle{};
    bf.setAlignment(qtAlign(style.align));
    bf.setProperty(kBreakProperty, style.pageBreak);
    if (style.pageBreak) bf.setTopMargin(18);
    cur.setBlockFormat(bf);
    // A new block carries on the character format of the text before it, so it is reset here.
    cur.setCharFormat(QTextCharFormat());
    if (!isPara) {
      cur.insertText(line);
      continue;
    }
    // Runs are taken from left to right, with the gaps between them filled by plain text. In a
    // line of 10 characters with one bold run from 3 to 6, the pieces are 0 to 3 plain, 3 to 6
    // bold and 6 to 10 plain. The loop relies on runs that are in order and do not overlap.
    int at = 0;
    for (const BookRun& run : format.runs(para, int(line.size()))) {
      if (run.start > at) cur.insertText(line.mid(at, run.start - at), QTextCharFormat());
      QTextCharFormat cf;
      if (run.bold) cf.setFontWeight(QFont::Bold);
      if (run.colour != BookColour::Ink) {
        cf.setForeground(shownColour(run.colour));
        // The colour's own value is stored beside the visible shade, because readFormat() goes by
        // this property and not by the brush.
        cf.setProperty(kColourProperty, int(run.colour));
      }
      cur.insertText(line.mid(run.start, run.end - run.start), cf);
      at = run.end;
    }
    if (at < line.size()) cur.insertText(line.mid(at), QTextCharFormat());
    ++para;
  }
  // Filling counts as editing for Qt. Without this reset hasChanges() would report a change at
  // once, and undo could take the loaded text away again.
  doc->setModified(false);
  doc->clearUndoRedoStacks();
}

// Collects the layout out of a document, the reverse of fillDocument(). Styles are stored by
// paragraph number and runs by their offsets inside the line.
PartFormat BookFormatEditorScreen::readFormat(const QTextDocument* doc) {
  PartFormat f;
  int para = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    // Skipped without raising the number, as in fillDocument().
    if (b.text().trimmed().isEmpty()) continue;
    BookParaStyle style;
    style.align = alignOf(b.blockFormat().alignment());
    style.pageBreak = b.blockFormat().property(kBreakProperty).toBool();
    f.setStyle(para, style);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QTextCharFormat cf = frag.charFormat();
      BookRun run;
      // Fragment positions count from the start of the document and runs from the start of the
      // line: in a block starting at 20, a fragment at 25 of length 4 becomes the run 5 to 9.
      run.start = frag.position() - b.position();
      run.end = run.start + frag.length();
      run.bold = cf.fontWeight() >= QFont::Bold;
      run.colour =
          cf.hasProperty(kColourProperty) ? BookColour(cf.intProperty(kColourProperty)) : BookColour::Ink;
      // Text that is neither bold nor coloured needs no run, as the gaps between runs are filled
      // in as plain text.
      if (!run.isPlain()) f.addRun(para, run);
    }
    ++para;
  }
  return f;
}

QString BookFormatEditorScreen::partText(int index) const {
  if (index < 0 || index >= int(parts_.size())) return {};
  return editorText(parts_[size_t(index)].doc);
}

// Starts from the loaded format, so layout stored for parts that are not on this page is carried
// along and not lost on saving.
BookFormat BookFormatEditorScreen::currentFormat() const {
  BookFormat f = loaded_;
  f.theme = theme_;
  f.titleDesign = design_;
  for (const Part& p : parts_) {
    const PartFormat pf = readFormat(p.doc);
    const QString key = QString::number(p.id);
    // A part without layout before and now gets no entry, which keeps an untouched story equal to
    // what was loaded. A part that has lost its layout is still written, as its old entry has to
    // be replaced.
    if (pf.isEmpty() && loaded_.part(key).isEmpty()) continue;
    f.editPart(key) = pf;
  }
  return f;
}

// While loading or after a failed load there is nothing to lose. The documents' own flags are the
// quick test. Theme and title design live outside the documents, so only the comparison of whole
// formats notices them.
bool BookFormatEditorScreen::hasChanges() const {
  if (loading_ || error_) return false;
  for (const Part& p : parts_)
    if (p.doc->isModified()) return true;
  return currentFormat().toJson() != loaded_.toJson();
}

// Fills the body again for the present state: empty while loading, the error text alone after a
// failure, else the full editor. The widget pointers are cleared first because the old widgets go
// with the layout, and the editing methods take a null field as the sign that there is nothing to
// work on.
void BookFormatEditorScreen::build() {
  QLayout* old = body_->layout();
  clearLayout(old);
  partButtons_.clear();
  field_ = nullptr;
  save_ = nullptr;
  complete_ = nullptr;
  const LuxColors c = LuxColors::current();
  auto* lay = static_cast<QVBoxLayout*>(old);
  if (loading_) return;
  if (error_) {
    QLabel* t = colourLabel(*error_, luxTextFont(13, 500), c.textMuted());
    t->setObjectName(QStringLiteral("errorText"));
    t->setAlignment(Qt::AlignCenter);
    lay->addWidget(t, 1);
    return;
  }
  auto* row = new QWidget;
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(12);
  // Parts, by their labels.
  auto* partsBox = new QScrollArea;
  partsBox->setFrameShape(QFrame::NoFrame);
  partsBox->setWidgetResizable(true);
  partsBox->setFixedWidth(190);
  partsBox->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") + luxScrollBarCss(c));
  auto* partsInner = new QWidget;
  partsColumn_ = new QVBoxLayout(partsInner);
  partsColumn_->setContentsMargins(0, 0, 6, 0);
  partsColumn_->setSpacing(6);
  // Buttons are made in the order of the parts, so one index serves both lists.
  for (int i = 0; i < int(parts_.size()); ++i) {
    auto* b = new StudioGlassButton(
        parts_[size_t(i)].label, QString(), [this, i]() { selectPart(i); }, c, 40);
    b->setObjectName(QStringLiteral("partButton"));
    partsColumn_->addWidget(b);
    partButtons_ << b;
  }
  partsColumn_->addStretch(1);
  partsBox->setWidget(partsInner);
  // Handing a widget to a scroll area switches its background filling on, so this has to come
  // after setWidget() for the page to show through.
  partsInner->setAutoFillBackground(false);
  rl->addWidget(partsBox);
  // Tools, designs and the field.
  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  auto* tools = new QHBoxLayout;
  tools->setSpacing(6);
  // The painters run at each repaint, long after build() has returned, so they hold the colours by
  // value.
  tools->addWidget(new EditorTool(
      QStringLiteral("toolBold"), QStringLiteral("মোটা অক্ষর"), {34, 34},
      [c](QPainter& p, const QRectF& r) {
        p.setFont(luxTextFont(16, 900));
        p.setPen(c.text());
        p.drawText(r, Qt::AlignCenter, QStringLiteral("B"));
      },
      [this]() { toggleBold(); }));
  for (BookColour colour : kBookColours) {
    tools->addWidget(new EditorTool(
        QStringLiteral("toolColour_") + bookKey(colour), colourTip(colour), {28, 34},
        [colour](QPainter& p, const QRectF& r) {
          p.setPen(Qt::NoPen);
          p.setBrush(shownColour(colour));
          p.drawEllipse(r.center(), 8, 8);
        },
        [this, colour]() { setColour(colour); }));
  }
  // Ink means no colour of its own, so it is drawn as an empty ring and not as a filled swatch.
  tools->addWidget(new EditorTool(
      QStringLiteral("toolColour_ink"), colourTip(BookColour::Ink), {28, 34},
      [c](QPainter& p, const QRectF& r) {
        p.setPen(QPen(c.textMuted(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.center(), 7, 7);
      },
      [this]() { setColour(BookColour::Ink); }));
  const std::pair<ParaAlign, const char*> aligns[] = {{ParaAlign::Left, "format_align_left"},
                                                      {ParaAlign::Center, "format_align_center"},
                                                      {ParaAlign::Right, "format_align_right"},
                                                      {ParaAlign::Justify, "format_align_justify"}};
  for (const auto& [align, icon] : aligns) {
    const QString name = QString::fromLatin1(icon);
    tools->addWidget(new EditorTool(
        QStringLiteral("toolAlign_") + bookKey(align), alignTip(align), {34, 34},
        [c, name](QPainter& p, const QRectF& r) { drawIcon(p, r, name, c.text(), 20); },
        [this, align]() { setAlign(align); }));
  }
  tools->addWidget(new EditorTool(
      QStringLiteral("toolBreak"), QStringLiteral("এখান থেকে নতুন পাতা"), {34, 34},
      [c](QPainter& p, const QRectF& r) {
        drawIcon(p, r, QStringLiteral("insert_page_break"), c.text(), 20);
      },
      [this]() { togglePageBreak(); }));
  tools->addStretch(1);
  right->addLayout(tools);
  auto* designs = new QHBoxLayout;
  designs->setSpacing(6);
  for (BookTheme theme : kBookThemes) {
    designs->addWidget(new EditorTool(
        QStringLiteral("theme_") + bookKey(theme), themeTip(theme), {44, 44},
        [theme](QPainter& p, const QRectF& r) {
          const BookPalette pal = bookPalette(theme, ReaderPaper::Day);
          p.setPen(Qt::NoPen);
          p.setBrush(pal.accent);
          p.drawEllipse(r.center(), r.width() / 2 - 2, r.height() / 2 - 2);
          p.setBrush(pal.heading);
          p.drawEllipse(r.center(), r.width() / 5, r.height() / 5);
        },
        [this, theme]() { setTheme(theme); }));
  }
  designs->addSpacing(10);
  // Each thumbnail reads the theme, title and author when it is painted, not when it is made. A
  // new theme thus needs only a repaint.
  for (TitleDesign design : kTitleDesigns) {
    designs->addWidget(new EditorTool(
        QStringLiteral("design_") + bookKey(design), designTip(design), {36, 52},
        [this, design](QPainter& p, const QRectF& r) {
          paintTitlePage(p, r, design, bookPalette(theme_, ReaderPaper::Day), title_, author_);
        },
        [this, design]() { setTitleDesign(design); }));
  }
  designs->addStretch(1);
  right->addLayout(designs);
  field_ = new PlainPasteTextEdit;
  field_->setObjectName(QStringLiteral("formatField"));
  field_->setAcceptRichText(false);
  field_->setStyleSheet(
      QStringLiteral("QTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                     "padding:8px}")
          .arg(c.isDark ? QStringLiteral("#15131c") : QStringLiteral("#ffffff"), c.text().name(),
               withAlphaPct(argb(studio::kViolet), 30).name(QColor::HexArgb)));
  // Each move of the cursor can land in text with another layout, so the tools are marked anew.
  connect(field_, &QTextEdit::cursorPositionChanged, this, [this]() { markTools(); });
  right->addWidget(field_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Completing is a step for one episode, so without one the button is not made and complete_
  // stays null.
  if (episodeId) {
    complete_ = new StudioGlassButton(
        QStringLiteral("এডিট কমপ্লিট"), QStringLiteral("task_alt"), [this]() { complete(); }, c);
    complete_->setObjectName(QStringLiteral("completeButton"));
    buttons->addWidget(complete_);
  }
  save_ = new StudioGoldButton(
      QStringLiteral("সংরক্ষণ করুন"), QStringLiteral("save"), [this]() { save(); }, false, 50);
  save_->setObjectName(QStringLiteral("saveButton"));
  save_->setMinimumWidth(180);
  buttons->addWidget(save_);
  right->addLayout(buttons);
  rl->addLayout(right, 1);
  lay->addWidget(row, 1);
  // Without parts the index -1 is refused by selectPart(), and the field keeps its own blank
  // document.
  selectPart(parts_.empty() ? -1 : 0);
}

// Puts the part's own document into the field. Nothing is copied or stored on a switch: edits,
// undo steps and the modified flag stay with each document.
void BookFormatEditorScreen::selectPart(int index) {
  if (!field_ || index < 0 || index >= int(parts_.size())) return;
  current_ = index;
  field_->setDocument(parts_[size_t(index)].doc);
  for (int i = 0; i < partButtons_.size(); ++i)
    if (auto* b = qobject_cast<StudioGlassButton*>(partButtons_[i]))
      b->setColors(LuxColors::current()), b->setDown(i == index);
  markTools();
}

// Outlines the tools that match the text at the cursor, along with the chosen theme and design.
// The casts are unchecked, so the names looked up here may be given only to EditorTool widgets.
void BookFormatEditorScreen::markTools() {
  if (!field_) return;
  const QTextCursor cur = field_->textCursor();
  const ParaAlign a = alignOf(cur.blockFormat().alignment());
  for (ParaAlign each : {ParaAlign::Left, ParaAlign::Center, ParaAlign::Right, ParaAlign::Justify})
    if (auto* t = static_cast<EditorTool*>(tool(QStringLiteral("toolAlign_") + bookKey(each))))
      t->setActive(each == a);
  if (auto* t = static_cast<EditorTool*>(tool(QStringLiteral("toolBold"))))
    t->setActive(cur.charFormat().fontWeight() >= QFont::Bold);
  if (auto* t = static_cast<EditorTool*>(tool(QStringLiteral("toolBreak"))))
    t->setActive(cur.blockFormat().property(kBreakProperty).toBool());
  for (BookTheme each : kBookThemes)
    if (auto* t = static_cast<EditorTool*>(tool(QStringLiteral("theme_") + bookKey(each))))
      t->setActive(each == theme_);
  for (TitleDesign each : kTitleDesigns)
    if (auto* t = static_cast<EditorTool*>(tool(QStringLiteral("design_") + bookKey(each))))
      t->setActive(each == design_);
}

// The character before the cursor decides for the whole selection: if it is bold, everything
// selected becomes normal, else everything becomes bold. With nothing selected the change applies
// to the text typed next.
void BookFormatEditorScreen::toggleBold() {
  if (!field_) return;
  QTextCursor cur = field_->textCursor();
  QTextCharFormat cf;
  cf.setFontWeight(cur.charFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
  cur.mergeCharFormat(cf);
  field_->mergeCurrentCharFormat(cf);
  markTools();
}

// A colour is a pair: the brush is what the user sees and the property is what gets saved. Both
// have to change together, or the screen and the stored layout would differ. Ink is stored as the
// absence of the property.
void BookFormatEditorScreen::setColour(BookColour colour) {
  if (!field_) return;
  QTextCursor cur = field_->textCursor();
  QTextCharFormat cf;
  if (colour == BookColour::Ink) {
    cf.setForeground(QBrush());
    cf.clearProperty(kColourProperty);
    // A merge cannot remove a property: set the plain colour on each fragment of the selection.
    QTextCharFormat plain = cur.charFormat();
    plain.clearForeground();
    plain.clearProperty(kColourProperty);
    if (cur.hasSelection()) {
      const int start = cur.selectionStart(), end = cur.selectionEnd();
      for (int pos = start; pos < end;) {
        QTextCursor one(field_->document());
        one.setPosition(pos);
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        // A cursor reports the format of the character before its position, so standing at pos + 1
        // it gives the one at pos.
        QTextCharFormat f = one.charFormat();
        f.clearForeground();
        f.clearProperty(kColourProperty);
        one.setCharFormat(f);
        ++pos;
      }
    }
    field_->setCurrentCharFormat(plain);
    return;
  }
  cf.setForeground(shownColour(colour));
  cf.setProperty(kColourProperty, int(colour));
  cur.mergeCharFormat(cf);
  field_->mergeCurrentCharFormat(cf);
}

// Merging changes the alignment alone, so each selected paragraph keeps its page break and its top
// margin.
void BookFormatEditorScreen::setAlign(ParaAlign align) {
  if (!field_) return;
  QTextCursor cur = field_->textCursor();
  QTextBlockFormat bf;
  bf.setAlignment(qtAlign(align));
  cur.mergeBlockFormat(bf);
  markTools();
}

// The block at the cursor decides whether the break goes on or off. The property is what gets
// saved, while the margin of 18, the same as in fillDocument(), is only the gap that makes the
// break visible.
void BookFormatEditorScreen::togglePageBreak() {
  if (!field_) return;
  QTextCursor cur = field_->textCursor();
  QTextBlockFormat bf = cur.blockFormat();
  const bool on = !bf.property(kBreakProperty).toBool();
  bf.setProperty(kBreakProperty, on);
  bf.setTopMargin(on ? 18 : 0);
  cur.setBlockFormat(bf);
  markTools();
}

// The text is left as it is, but the title thumbnails are painted in the theme's colours and have
// to be drawn again.
void BookFormatEditorScreen::setTheme(BookTheme theme) {
  theme_ = theme;
  markTools();
  update();
  for (TitleDesign each : kTitleDesigns)
    if (QWidget* t = tool(QStringLiteral("design_") + bookKey(each))) t->update();
}

// Only the outline moves: each thumbnail draws its own fixed design, so none needs new content.
void BookFormatEditorScreen::setTitleDesign(TitleDesign design) {
  design_ = design;
  markTools();
}

// True only when every changed text and the layout were stored. Texts go one request at a time,
// and the first failure ends the save, so the layout is never sent after a text that was refused.
QCoro::Task<bool> BookFormatEditorScreen::save() {
  // One save at a time.
  if (saving_ || loading_ || error_) co_return false;
  QPointer<BookFormatEditorScreen> self(this);
  saving_ = true;
  if (save_) save_->setBusy(true);
  // Every way out after this point on which the page still exists has to run this, or saving_
  // would stay set and block each later save.
  const auto finish = [self]() {
    if (!self) return;
    self->saving_ = false;
    if (self->save_) self->save_->setBusy(false);
  };
  // The texts first: a part whose text changed is corrected with its unchanged subtitle.
  for (size_t i = 0; i < parts_.size(); ++i) {
    Part& p = parts_[i];
    if (!editorChanged(p.doc, p.original)) continue;
    // Sent as it stands: the layout's offsets count from the start of each line, blanks included.
    const QString text = editorTextToSend(p.doc, p.original);
    // A part without visible text stops the save. Parts sent before it stay stored.
    if (text.trimmed().isEmpty()) {
      snack(QStringLiteral("পর্বের লেখা দিন"));
      finish();
      co_return false;
    }
    // A null subtitle is passed on as no value and an empty one as an empty string.
    const std::optional<QString> subtitle =
        p.subtitle.is_null() ? std::nullopt : std::optional<QString>(asText(p.subtitle));
    const ApiReply r = co_await ApiService::editEpisodeContent(p.id, subtitle, text);
    if (!self) co_return false;
    if (!r.success()) {
      snack(r.message().isEmpty() ? QStringLiteral("সংরক্ষণ করা যায়নি") : r.message());
      finish();
      co_return false;
    }
    // Noted after each reply and not at the end: if a later part or the layout fails, the next
    // save compares this part with the text already stored.
    parts_[i].original = text;
  }
  // Read once and kept, so that the format remembered below is exactly the one that was sent.
  const BookFormat format = currentFormat();
  const ApiReply r = co_await BookFormatApi::save(storyId, format.toJson());
  if (!self) co_return false;
  finish();
  snack(!r.message().isEmpty() ? r.message()
        : r.success()          ? QStringLiteral("সংরক্ষণ হয়েছে")
                               : QStringLiteral("সংরক্ষণ করা যায়নি"));
  if (!r.success()) co_return false;
  // What was stored becomes the new base that hasChanges() and currentFormat() start from.
  loaded_ = format;
  for (Part& p : parts_) p.doc->setModified(false);
  co_return true;
}

// Asks first, then saves, then reports the episode as done. A refusal, a failed save or a closed
// page ends it at that step.
QCoro::Task<> BookFormatEditorScreen::complete() {
  if (!episodeId || saving_) co_return;
  const PageGuard guard(this);
  const bool sure =
      co_await askConfirm(this, QStringLiteral("এডিট কমপ্লিট করবেন?"),
                          QStringLiteral("লেখা ও সাজসজ্জা সংরক্ষণ হয়ে গল্পটি Reviewer-এর কাছে ফিরে যাবে।"),
                          QStringLiteral("হ্যাঁ, কমপ্লিট"), QStringLiteral("না, আবার দেখি"));
  if (!guard || !sure) co_return;
  // Only after every save succeeded: else the story would go back without the edits.
  const bool saved = co_await save();
  if (!guard || !saved) co_return;
  const ApiReply r = co_await WorkflowApi::editorDone(*episodeId);
  if (!guard) co_return;
  snack(r.message());
  // The page closes with the result true only on success. After a failure it stays open with the
  // message shown.
  if (r.success())
    if (Navigator* nav = Navigator::of(this)) nav->pop(true);
}

// Asks only when something would be lost.
QCoro::Task<bool> BookFormatEditorScreen::confirmLeave() {
  if (!hasChanges()) co_return true;
  co_return co_await askLeaveUnsaved(this);
}

void BookFormatEditorScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), LuxColors::current().bg());
}
