// The chapter box of the audiobook edit page: the chapter rows with their menu, the uploads that
// run one file after another, and listening from any chapter.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/icon.h"
#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/sheet_surface.h"
#include "platform/platform.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/audiobook_edit_screen.h"
#include "services/audio_player_service.h"
#include "services/audiobook_api.h"
#include "services/audiobook_records.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audio_text.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

namespace abstudio {

// One upload flow, in a coroutine frame of its own: the page does not own it. Closing the page lets
// the file on its way finish, and nothing touches the page after; the files after it are not sent.
QCoro::Task<> runChapterUploads(QPointer<AudiobookEditScreen> page, qint64 id, QStringList paths,
                                bool chaptered) {
  // The files go one at a time: the next turn starts after the reply to the file before it. While
  // the page lives, each turn ends in one uploadFileDone, whether the file was sent, refused for
  // its size or failed, so the count of files left stays right. With three files of which the
  // second is too large, the count goes 3, 2, 1, 0 and two files are sent.
  for (const QString& path : paths) {
    const QString name = QFileInfo(path).fileName();
    // Judged from the size on disk: nothing of a file too large is read.
    if (QFileInfo(path).size() > AudiobookEditScreen::kMaxAudioBytes) {
      if (!page) co_return;
      page->uploadMessage(name + AudiobookEditScreen::kTooBig);
      page->uploadFileDone();
      continue;
    }
    // A chapter takes its title from the file name; the one file of a book without chapters goes
    // up with an empty title.
    const QString title = chaptered ? AudiobookEditScreen::titleFromFile(name) : QString();
    if (!page) co_return;
    page->uploadStarted(name);
    // The call stands apart from the await: GCC 12 destroys a lambda inside an awaited call twice.
    const std::function<void(double)> onProgress = [page](double fraction) {
      // The callback holds its own QPointer, since progress can still arrive for a file whose page
      // has been closed.
      if (page) page->uploadProgress(fraction);
    };
    QCoro::Task<ApiReply> sending = AudiobookApi::upload(id, path, name, title, onProgress);
    const ApiReply r = co_await std::move(sending);
    // The wait can outlast the page, so the pointer is tested before the reply is shown. Leaving
    // here also ends the loop, and the remaining paths are dropped.
    if (!page) co_return;
    // A failed file does not stop the run. The message starts with the file name, so that several
    // messages in the queue can be told apart, and the server's own words win over the general
    // text.
    if (!r.success()) {
      const QString m = asText(r["message"]);
      page->uploadMessage(name + QStringLiteral(": ") + (m.isEmpty() ? QStringLiteral("আপলোড হয়নি") : m));
    }
    page->uploadFileDone();
  }
  // One reload for the whole run, after the last file and not after each. It also runs when some
  // or all of the files were refused.
  if (page) co_await page->uploadsFinished();
}

}  // namespace abstudio

namespace {

// A chapter's round badge: its number, or the headphones of a single-file audiobook.
class ChapterBadge : public QWidget {
 public:
  // An empty number chooses the headphones. The glyph is a child widget of 18 pixels in a disc of
  // 34, so it sits at (34 - 18) / 2 = 8 from the left and the top.
  ChapterBadge(const LuxColors& c, const QString& number) : c_(c), number_(number) {
    setFixedSize(34, 34);
    if (number.isEmpty()) {
      auto* g = new HeadphoneGlyph(18, c.accent(), this);
      g->setGeometry(8, 8, 18, 18);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(c_.accent(), 14));
    p.drawEllipse(QRectF(rect()));
    // Without a number the disc is all there is to paint here; the glyph child draws itself over
    // it.
    if (number_.isEmpty()) return;
    p.setPen(c_.accentText());
    p.setFont(luxTextFont(13, 800));
    p.drawText(QRectF(rect()), Qt::AlignCenter, number_);
  }

 private:
  LuxColors c_;
  QString number_;
};

// A menu row of the chapter sheet.
class ChapterMenuItem : public LuxInk {
 public:
  // Icon and label share one colour, so the caller marks a dangerous row by passing another
  // colour. The text is also the accessible name.
  ChapterMenuItem(const QColor& colour, const QString& icon, const QString& text,
                  std::function<void()> onTap) {
    setTap(std::move(onTap));
    setAccessibleName(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new Icon(icon, 20, colour));
    row->addWidget(colourLabel(text, luxTextFont(14, 600), colour), 1);
  }

 protected:
  QPainterPath inkShape() const override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    return path;
  }
};

// A sheet with a title and its rows; closes with the chosen key.
class ChapterSheet : public QWidget {
 public:
  // Starts with the handle alone. The caller adds its rows through layout(), which is why the
  // layout has to exist when the constructor ends.
  explicit ChapterSheet(const LuxColors& c) : c_(c) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 6, 14, 18);
    lay->setSpacing(4);
    lay->addWidget(luxSheetHandle(c));
  }

 protected:
  void paintEvent(QPaintEvent*) override { paintSheetFace(this, c_.surface(), 24); }

 private:
  LuxColors c_;
};

// The rename dialog: the name field (focused) and "বাতিল" / "রাখুন"; closes with the trimmed text.
class ChapterNameDialog : public QWidget {
 public:
  ChapterNameDialog(const LuxColors& c, const QString& current) : c_(c) {
    setObjectName(QStringLiteral("chapterNameDialog"));
    setMinimumWidth(320);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 14);
    lay->setSpacing(12);
    lay->addWidget(
        colourLabel(QStringLiteral("অধ্যায়ের নাম"), luxSerif(c.text(), 17, {.weight = 800}).font(), c.text()));
    field_ = abstudio::_input(c, QString());
    field_->setObjectName(QStringLiteral("chapterName"));
    field_->setText(current);
    lay->addWidget(field_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Closes without a value. _rename looks at the type of the result, so a cancelled dialog
    // differs from one kept with an empty name.
    auto* cancel = new LuxGhostButton(c, QStringLiteral("বাতিল"),
                                      {.onTap = [this]() { OverlayHost::close(this); }, .height = 40});
    cancel->setObjectName(QStringLiteral("cancelName"));
    auto* keep =
        new LuxGhostButton(c, QStringLiteral("রাখুন"),
                           {.onTap = [this]() { OverlayHost::close(this, field_->text().trimmed()); },
                            .height = 40,
                            .colour = c.accentText()});
    keep->setObjectName(QStringLiteral("keepName"));
    row->addWidget(cancel);
    row->addWidget(keep);
    lay->addLayout(row);
    // Queued, so the focus is set once control is back in the event loop and the dialog has had
    // its chance to be shown. The dialog is the context object: if it is destroyed first, the call
    // is dropped.
    QMetaObject::invokeMethod(
        this, [this]() { field_->edit()->setFocus(); }, Qt::QueuedConnection);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c_.border(), 1));
    p.setBrush(c_.surface());
    // A pen of one pixel is centred on its path. The inset of half a pixel keeps the whole line
    // inside the widget and on one row of pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  }

 private:
  LuxColors c_;
  abstudio::StudioField* field_;
};

// One decimal, half away from zero, in Bengali digits.
QString mebibytes(qint64 bytes) {
  // Rounds to whole tenths first and splits them after, so a carry reaches the whole part.
  // 5,000,000 bytes are 4.768 units, 47.68 tenths, rounded to 48 and shown as 4.8; 1.97 units
  // become 20 tenths and show as 2.0.
  const double tenths = std::round(double(bytes) / 1'048'576.0 * 10.0);
  const qint64 t = qint64(tenths);
  return luxBn(QStringLiteral("%1.%2").arg(t / 10).arg(t % 10)) + QStringLiteral(" MB");
}

}  // namespace

// Turns a file name into a chapter title: "_01__Intro_.MP3" loses its ending, the runs of
// underscores become single spaces, and trimming leaves "01 Intro". One ending at most is removed,
// so "a.mp3.mp3" gives "a.mp3".
QString AudiobookEditScreen::titleFromFile(const QString& fileName) {
  QString t = fileName;
  for (const char* ext : {".mp3", ".m4a", ".aac", ".mp4"})
    if (t.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
      // Fits because the four endings in the list are four characters long, dot included. An
      // ending of another length would need its own count here.
      t.chop(4);
      break;
    }
  static const QRegularExpression underscores(QStringLiteral("_+"));
  t.replace(underscores, QStringLiteral(" "));
  return t.trimmed();
}

// Judges by the name alone, from the last dot on and in any case: "a.MP3" passes, while
// "a.mp3.txt" and a name without a dot do not. The content of the file is not looked at.
bool AudiobookEditScreen::acceptedAudio(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot < 0) return false;
  const QString ext = fileName.mid(dot + 1).toLower();
  return ext == QLatin1String("mp3") || ext == QLatin1String("m4a") || ext == QLatin1String("aac") ||
         ext == QLatin1String("mp4");
}

// The fraction runs from 0 to 1, and left counts the file on its way too. With 0.456 and 3 left
// the line shows 46 percent and 2 more to come; with 1 or 0 left the second part is omitted.
QString AudiobookEditScreen::progressLine(const QString& name, double fraction, int left) {
  QString s = QStringLiteral("আপলোড হচ্ছে: ") + name + QStringLiteral("  (") +
              luxBn(qint64(std::lround(fraction * 100))) + QStringLiteral("%)");
  if (left >= 2) s += QStringLiteral(" · আরো ") + luxBn(qint64(left - 1)) + QStringLiteral("টা বাকি");
  return s;
}

// The first chapter cannot go up and the last cannot go down, so a lone chapter offers rename and
// delete only. _chapterMenu compares the chosen row with these same words, so a changed word has
// to change in both places.
QStringList AudiobookEditScreen::menuItems(int index) const {
  QStringList out{QStringLiteral("নাম বদল")};
  if (index > 0) out << QStringLiteral("উপরে নিন");
  if (index < chapters_.size() - 1) out << QStringLiteral("নিচে নিন");
  out << QStringLiteral("মুছুন");
  return out;
}

// Builds the box from chapters_ and the upload state. The progress line and bar are made even when
// nothing is being sent, so that an upload can show and move them without a rebuild of the page.
QWidget* AudiobookEditScreen::_files() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  if (chapters_.isEmpty()) {
    QLabel* hint =
        colourLabel(_chaptered() ? QStringLiteral("এখনো কোনো অধ্যায় নেই। MP3 বা M4A দিন (একসাথে কয়েকটা দেওয়া "
                                                  "যায়, প্রতিটা ≤ ১৫০ MB)।")
                                 : QStringLiteral("MP3 বা M4A ফাইল দিন (≤ ১৫০ MB)।"),
                    luxTextFont(12.5), c_.textMuted(), true);
    hint->setObjectName(QStringLiteral("filesHint"));
    col->addWidget(hint);
  }
  for (int i = 0; i < chapters_.size(); ++i) {
    // This reference is good for building the row only: a reload replaces chapters_. The buttons
    // below therefore capture the index, which belongs to the list this row was built from.
    const Json& ch = chapters_[i];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("chapterRow"));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 2, 0, 2);
    rl->setSpacing(10);
    rl->addWidget(new ChapterBadge(c_, _chaptered() ? luxBn(qint64(i + 1)) : QString()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* title = audioLabel(asText(json::at(ch, "title")), luxTextFont(14, 700), c_.text(), true);
    title->setObjectName(QStringLiteral("chapterTitle"));
    texts->addWidget(title);
    QLabel* meta =
        colourLabel(bnDuration(wholeNumberOf(json::at(ch, "duration_sec"))) + QStringLiteral(" · ") +
                        mebibytes(wholeNumberOf(json::at(ch, "size_bytes"))),
                    luxTextFont(12), c_.textMuted());
    meta->setObjectName(QStringLiteral("chapterMeta"));
    texts->addWidget(meta);
    rl->addLayout(texts, 1);
    auto* play = new LuxIconButton(c_, QStringLiteral("play_arrow"), [this, i]() { _listen(i); },
                                   {.tooltip = QStringLiteral("শুনুন"), .colour = c_.accentText(), .size = 38});
    play->setObjectName(QStringLiteral("listen"));
    rl->addWidget(play);
    // A book with a single file gets no menu; its file is replaced through the upload button
    // below.
    if (upload_ && _chaptered()) {
      auto* more = new LuxIconButton(c_, QStringLiteral("more_vert"), [this, i]() { _chapterMenu(i); },
                                     {.tooltip = QStringLiteral("আরো"), .size = 38});
      more->setObjectName(QStringLiteral("chapterMenu"));
      rl->addWidget(more);
    }
    col->addWidget(row);
    chapterRows_ << row;
  }
  progress_ = colourLabel(QString(), luxTextFont(12.5, 600), c_.accentText(), true);
  progress_->setObjectName(QStringLiteral("uploadProgress"));
  col->addWidget(progress_);
  // Starts from the current fraction, so a rebuild in the middle of an upload, such as a theme
  // change, goes on from the same place.
  progressBar_ = new LuxProgressBar(c_, uploadFraction_, 6);
  progressBar_->setObjectName(QStringLiteral("uploadBar"));
  col->addWidget(progressBar_);
  if (upload_) {
    const QString label = _chaptered()          ? QStringLiteral("অধ্যায় আপলোড")
                          : chapters_.isEmpty() ? QStringLiteral("অডিও ফাইল দিন")
                                                : QStringLiteral("ফাইল বদলান");
    auto* up = new LuxGhostButton(c_, label, {.icon = QStringLiteral("upload")});
    up->setObjectName(QStringLiteral("uploadButton"));
    uploadButton_ = up;
    col->addWidget(up);
  }
  // Has to follow the three assignments above: it decides whether line and bar show, and it gives
  // the upload button its tap, which was made without one.
  refreshProgress();
  return w;
}

// Brings the progress widgets in line with the upload members. A set uploadName_ is what counts as
// running. The widgets may be absent, the button for example when the person may not upload, so
// each is tested first.
void AudiobookEditScreen::refreshProgress() {
  const bool running = uploadName_.has_value();
  if (progress_) {
    progress_->setVisible(running);
    if (running) progress_->setText(progressLine(*uploadName_, uploadFraction_, filesLeft_));
  }
  if (progressBar_) {
    progressBar_->setVisible(running);
    progressBar_->setValue(uploadFraction_);
  }
  // The cast holds because _files is what fills uploadButton_, with a LuxGhostButton. While an
  // upload runs the tap is empty, so no second run can be started from it.
  if (auto* up = static_cast<LuxGhostButton*>(uploadButton_.data()))
    up->setTap(running ? std::function<void()>() : std::function<void()>([this]() { _pickAndUpload(); }));
}

void AudiobookEditScreen::uploadStarted(const QString& name) {
  // The name stays set from the first file sent until uploadsFinished, so the button does not come
  // back between two files. The fraction returns to 0, or the new file would open with the full
  // bar of the one before.
  uploadName_ = name;
  uploadFraction_ = 0;
  refreshProgress();
}

void AudiobookEditScreen::uploadProgress(double fraction) {
  // Kept within 0 and 1, because both the percentage and the bar are taken from this value.
  uploadFraction_ = std::clamp(fraction, 0.0, 1.0);
  refreshProgress();
}

void AudiobookEditScreen::uploadFileDone() {
  filesLeft_ = std::max(0, filesLeft_ - 1);
  refreshProgress();
}

void AudiobookEditScreen::uploadMessage(const QString& text) { abstudio::_toast(this, text); }

QCoro::Task<> AudiobookEditScreen::uploadsFinished() {
  // Cleared before the reload: _load rebuilds the page, and the new button takes its tap from
  // uploadName_. Left set, it would come back without one.
  uploadName_.reset();
  uploadFraction_ = 0;
  refreshProgress();
  co_await _load();
}

// Picks files, drops the wrong kinds, asks before replacing a single file and then starts the run.
// The page can close during the picker or the question, so self is tested after both.
QCoro::Task<> AudiobookEditScreen::_pickAndUpload() {
  if (uploadName_) co_return;
  std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  if (!selector) co_return;
  QPointer<AudiobookEditScreen> self(this);
  QStringList picked;
  if (_chaptered()) {
    picked = co_await selector->openFiles(QStringLiteral("অডিও ফাইল"), {});
  } else if (const std::optional<QString> one =
                 co_await selector->openFile(QStringLiteral("অডিও ফাইল"), {})) {
    picked << *one;
  }
  // The order matters: self is tested first, because the guard is built from this. An empty list
  // means the picker was dismissed.
  if (!self || picked.isEmpty() || !PageGuard(this).open()) co_return;
  QStringList kept;
  // A mixed choice is not refused as a whole. From "a.mp3" and "b.pdf" the first goes on and one
  // message tells of the rest.
  for (const QString& path : picked)
    if (acceptedAudio(QFileInfo(path).fileName())) kept << path;
  if (kept.size() < picked.size()) abstudio::_toast(this, kOnlyAudio);
  if (kept.isEmpty()) co_return;
  if (!_chaptered() && !chapters_.isEmpty()) {
    const bool yes = co_await _confirm(QStringLiteral("অডিও ফাইল বদলাবেন?"),
                                       QStringLiteral("আগের ফাইলটা মুছে নতুনটা বসবে।"));
    if (!self || !yes) co_return;
  }
  // Set before the run starts, since the first progress line already reads it: three files show 2
  // more to come beside the first name.
  filesLeft_ = int(kept.size());
  refreshProgress();
  // Not awaited: a QCoro task starts at once and runs on when its handle is dropped. The id, the
  // paths and the chaptered flag are passed by value, so the run does not need the page for them.
  abstudio::runChapterUploads(QPointer<AudiobookEditScreen>(this), id_, kept, _chaptered());
}

QCoro::Task<> AudiobookEditScreen::_chapterMenu(int index) {
  if (index < 0 || index >= chapters_.size()) co_return;
  QPointer<AudiobookEditScreen> self(this);
  // Named now: a reload while the sheet is open may move or drop the row at this index.
  const Json chapterId = json::at(chapters_[index], "id");
  const QString title = asText(json::at(chapters_[index], "title"));
  auto* sheet = new ChapterSheet(c_);
  sheet->setObjectName(QStringLiteral("chapterSheet"));
  const QStringList items = menuItems(index);
  for (const QString& item : items) {
    const bool danger = item == QStringLiteral("মুছুন");
    const QString icon = item == QStringLiteral("নাম বদল")    ? QStringLiteral("edit")
                         : item == QStringLiteral("উপরে নিন") ? QStringLiteral("arrow_upward")
                         : item == QStringLiteral("নিচে নিন") ? QStringLiteral("arrow_downward")
                                                              : QStringLiteral("delete_outline");
    // The row closes the sheet with its own word, and that word is what the code after the wait
    // reads.
    auto* row = new ChapterMenuItem(danger ? c_.amber() : c_.text(), icon, item,
                                    [sheet, item]() { OverlayHost::close(sheet, item); });
    row->setObjectName(QStringLiteral("menuItem"));
    sheet->layout()->addWidget(row);
  }
  const QVariant chosen = co_await showSheet(this, sheet);
  // A dismissed sheet gives no text, so a result of another type ends the flow without sending.
  if (!self || chosen.typeId() != QMetaType::QString) co_return;
  const QString choice = chosen.toString();
  if (choice == QStringLiteral("নাম বদল")) {
    co_await _rename(chapterId, title);
  } else if (choice == QStringLiteral("উপরে নিন") || choice == QStringLiteral("নিচে নিন")) {
    Json p = Json::object();
    p["chapter_id"] = chapterId;
    // The direction is a step of one place: -1 towards the start, 1 towards the end. The server
    // does the moving, and the reload in _act shows the new order.
    p["dir"] = choice == QStringLiteral("উপরে নিন") ? -1 : 1;
    co_await _act(QStringLiteral("chapter_move"), p);
  } else {
    const bool yes =
        co_await _confirm(QStringLiteral("অধ্যায় মুছবেন?"),
                          QStringLiteral("\"") + title + QStringLiteral("\" — ফাইলটাও মুছে যাবে।"));
    if (!self || !yes) co_return;
    Json p = Json::object();
    p["chapter_id"] = chapterId;
    co_await _act(QStringLiteral("chapter_delete"), p);
  }
}

// Id and title come by value, because the coroutine still needs them after the dialog, when the
// caller's list may have been replaced.
QCoro::Task<> AudiobookEditScreen::_rename(Json chapterId, QString title) {
  QPointer<AudiobookEditScreen> self(this);
  const QVariant got = co_await showAppDialog(this, new ChapterNameDialog(c_, title));
  if (!self || got.typeId() != QMetaType::QString) co_return;
  const QString typed = got.toString().trimmed();
  // A name of nothing but spaces counts as no change, so a chapter cannot be left without a title
  // from here.
  if (typed.isEmpty()) co_return;
  Json p = Json::object();
  p["chapter_id"] = chapterId;
  p["title"] = json::of(typed);
  co_await _act(QStringLiteral("chapter_update"), p);
}

// Builds a book record from the page's copy, hands it to the player service and opens the player
// page. The record is complete before the first wait, so index still points at the tapped chapter
// even if a reload follows.
QCoro::Task<> AudiobookEditScreen::_listen(int index) {
  // Closing the player that plays and opening the book take a while: one player page per tap.
  const InFlight::Ticket ticket = once_.take(QStringLiteral("listen"));
  // A second tap while the first is still under way gets no ticket and ends here.
  if (!ticket) co_return;
  QPointer<AudiobookEditScreen> self(this);
  // The narrator's name is taken from narrator_ below, so a name typed but not yet saved is heard
  // of in the player too.
  keepTexts();
  Json m = Json::object();
  m["story_id"] = json::at(ab_, "story_id");
  m["story_title"] = json::of(asText(json::at(ab_, "story_title")));
  m["author_name"] = json::of(asText(json::at(ab_, "author_name")));
  m["cover_url"] = json::of(asText(json::at(ab_, "cover_url")));
  m["narrator"] = json::of(isTrue(json::at(ab_, "show_narrator")) ? narrator_ : QString());
  m["kind"] = json::at(ab_, "kind");
  m["chaptered"] = _chaptered();
  m["full_access"] = true;
  m["total_sec"] = _totalSec();
  Json list = Json::array();
  for (int i = 0; i < chapters_.size(); ++i) {
    const Json& c = chapters_[i];
    Json ch = Json::object();
    ch["id"] = json::at(c, "id");
    // The number shown counts from 1 while index counts from 0: the first chapter has n = 1 and is
    // opened with index 0.
    ch["n"] = i + 1;
    ch["title"] = json::at(c, "title");
    ch["duration_sec"] = json::at(c, "duration_sec");
    ch["url"] = json::of(AudiobookApi::chapterStreamUrl(json::at(c, "id")));
    list.push_back(std::move(ch));
  }
  m["chapters"] = std::move(list);
  const AbBook book = AbBook::fromMap(m);
  co_await AudioPlayerService::I().close();
  const std::optional<QString> said = co_await AudioPlayerService::I().openBook(book, index);
  if (!self || !PageGuard(this).open()) co_return;
  // A text from openBook is the reason it did not open. It is shown here and the player page stays
  // closed.
  if (said) {
    abstudio::_toast(this, *said);
    co_return;
  }
  PageRoutes::open(this, PageRoute::audiobookPlayer);
}
