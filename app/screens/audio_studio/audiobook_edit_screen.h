#pragma once
// The studio page of one audiobook. Uploaders edit the book details of an audio-only book, the
// audio settings, the chapters (uploads, names, order), the sale rules, publish or hide it, delete
// it, ask somebody to listen, and give it e-book text; listeners see it, play its chapters and
// answer a listening review. Every action runs through one runner that blocks the page, reports
// and reloads.
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_ui.h"

class KeptWidgets;
class QLabel;
class QVBoxLayout;
class QScrollArea;
class LuxProgressBar;

namespace abstudio {
struct InputOptions;
class StudioField;
class AuthorSearchField;
}  // namespace abstudio

class AudiobookEditScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kLoadFailed = QStringLiteral("লোড করা যায়নি");
  static inline const QString kActFailed = QStringLiteral("হলো না");
  static inline const QString kNeedFile = QStringLiteral("প্রকাশের আগে অডিও ফাইল দিন।");
  static inline const QString kOnlyAudio = QStringLiteral("শুধু MP3 / M4A ফাইল নেওয়া হলো");
  static inline const QString kTooBig = QStringLiteral(" — ১৫০ MB-এর বেশি, বাদ দেওয়া হলো");
  static constexpr qint64 kMaxAudioBytes = 157'286'400;
  static constexpr int kLogShown = 12;

  explicit AudiobookEditScreen(qint64 id);
  ~AudiobookEditScreen() override;
  qint64 audiobookId() const { return id_; }

  QCoro::Task<> _load();
  // Runs one action on this audiobook: blocks the page, reports, reloads on success.
  QCoro::Task<bool> _act(QString action, Json params = Json::object(), QString okMessage = {});
  QCoro::Task<bool> _confirm(QString title, QString body);
  QCoro::Task<> _saveBookInfo();
  QCoro::Task<> _saveSeparatePrice();
  QCoro::Task<> _delete();
  QCoro::Task<> _changeCover();
  QCoro::Task<> _pickAndUpload();
  // Renames the chapter of that id, asking for the new name starting from `title`.
  QCoro::Task<> _rename(Json chapterId, QString title);
  // Opens the player on the book from that chapter; a second tap while it opens does nothing.
  QCoro::Task<> _listen(int index);
  QCoro::Task<> _addEbook();
  QCoro::Task<> _attach();
  // Opens the chapter's menu and runs the choice on the chapter it was opened for, even when the
  // list reloads (an upload finishing) while the menu or a question is open.
  QCoro::Task<> _chapterMenu(int index);
  QCoro::Task<> _toggle(QString key, bool on);
  // The choices of a chapter's menu, in order.
  QStringList menuItems(int index) const;
  void chooseSeparate();

  // Getters of the record.
  QString _status() const;
  bool _standalone() const;
  bool _chaptered() const;
  qint64 _totalSec() const;
  bool isLoading() const { return loading_; }
  bool isBusy() const { return busy_; }
  bool canUpload() const { return upload_; }
  qint64 me() const { return me_; }
  const Json& record() const { return ab_; }
  const QList<Json>& chapters() const { return chapters_; }
  const QList<Json>& log() const { return log_; }
  const QList<qint64>& categoryIds() const { return categories_; }
  const QStringList& tags() const { return tags_; }
  // The box titles in the order shown.
  QStringList boxTitles() const;
  QWidget* box(const QString& title) const;
  // The chapter title made from a file name ("my_first__chapter.mp3" → "my first chapter").
  static QString titleFromFile(const QString& fileName);
  static bool acceptedAudio(const QString& fileName);
  // A price field's digits (Bengali ones turned ASCII); 0 only when empty.
  static qint64 priceOf(const QString& text);
  // The progress line of an upload.
  static QString progressLine(const QString& name, double fraction, int left);
  // Upload state, as the chapter box shows it.
  const std::optional<QString>& uploading() const { return uploadName_; }
  double uploadFraction() const { return uploadFraction_; }
  int filesLeft() const { return filesLeft_; }
  QLabel* progressLabel() const { return progress_; }
  // The e-book text kept after a refused add, offered again next time.
  const std::optional<Json>& keptEbook() const { return keptEbook_; }

  abstudio::StudioField* field(const char* name) const;
  abstudio::AuthorSearchField* ownerField() const;
  QWidget* chapterRow(int i) const { return chapterRows_.value(i); }

  // Told by the upload run (which the page does not own).
  void uploadStarted(const QString& name);
  void uploadProgress(double fraction);
  void uploadFileDone();
  QCoro::Task<> uploadsFinished();
  void uploadMessage(const QString& text);

 protected:
  void showEvent(QShowEvent*) override;

 private:
  void buildUi();
  // A field made once per page and moved into each build (restyled, and given the text it should
  // show: the same one changes nothing).
  abstudio::StudioField* keptField(const QString& name, const QString& label, abstudio::InputOptions options,
                                   const QString& text,
                                   const std::function<void(abstudio::StudioField*)>& setup = {});
  void keepTexts();
  void applyReply(const Json& data);
  void setBusy(bool busy);
  void refreshProgress();
  QWidget* _headerCard();
  QWidget* _reviewBox();
  QWidget* _bookInfo();
  QWidget* _audioSettings();
  QWidget* _files();
  QWidget* _ebookBox();
  QWidget* _saleBox();
  QWidget* _publishBox();
  QWidget* _logView();
  QWidget* addBox(QWidget* content, const QString& emoji, const QString& title);

  qint64 id_;
  LuxColors c_;
  bool loading_ = true;
  bool busy_ = false;
  InFlight once_;  // the delete and the opening of the player
  Json ab_ = Json::object();
  QList<Json> chapters_;
  QList<Json> log_;
  bool upload_ = false;
  qint64 me_ = 0;
  // Texts of the fields, kept across rebuilds.
  QString narrator_, audioPrice_, reviewNote_, title_, summary_, bookPrice_, listenerNote_;
  QString storyType_ = QStringLiteral("ছোট গল্প");
  bool paid_ = false;
  QList<qint64> categories_;
  QStringList tags_;
  std::optional<Json> ownerPick_;
  std::optional<Json> keptEbook_;
  // Upload progress.
  std::optional<QString> uploadName_;
  double uploadFraction_ = 0;
  int filesLeft_ = 0;

  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  KeptWidgets* kept_;
  QLabel* barTitle_ = nullptr;
  QPointer<QLabel> progress_;
  QPointer<LuxProgressBar> progressBar_;
  QPointer<QWidget> uploadButton_;
  QPointer<abstudio::AuthorSearchField> owner_;
  QList<QPair<QString, QPointer<QWidget>>> boxes_;
  QList<QWidget*> chapterRows_;
};
