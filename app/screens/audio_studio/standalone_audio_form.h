#pragma once
// The audio-only book form: cover, title, owner, summary, writing type, categories, tags, price,
// exclusivity and whether the audio comes in chapters, sent as one form; it closes with the new
// audiobook's id. Also the owner search field and the cover picker that the edit page uses again.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "widgets/lux/lux_ui.h"

class SearchPause;
class KeptWidgets;
class QScrollArea;
class LuxGradientButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class CategoryPickerField;
class TagInputField;

namespace abstudio {

class StudioField;

struct PickedCover {
  QByteArray bytes;
  QString name;
};

// Lets the user choose a cover that passes cover::check (exactly 1024 × 1536, at most 2 MiB, a JPEG,
// PNG or WebP that decodes), sent unchanged. Nothing on cancel or refusal (the reason in a snack bar
// while `context` is shown).
QCoro::Task<std::optional<PickedCover>> _pickCover(QWidget* context);

// The round author picture: the photo over the gradient circle, else the name's first code point.
class AuthorAvatar : public QWidget {
  Q_OBJECT
 public:
  AuthorAvatar(const LuxColors& c, const Json& author, double size, QWidget* parent = nullptr);
  const QString& initial() const { return initial_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors c_;
  double size_;
  QString initial_;
  QWidget* photo_ = nullptr;
};

// Searches the authors who may own an audio-only book (250 ms after the last keystroke, the newest
// reply only) and shows the picked one as a card with "বদলান". The field never changes the pick
// itself: the owner passes it back through setPicked.
class AuthorSearchField : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPauseMs = 250;
  static constexpr int kMaxShown = 6;
  static inline const QString kNoAuthor = QStringLiteral(
      "এই নামে কোনো লেখক নেই। আগে লেখক যোগ করুন (পাবলিক ডোমেইন লেখক / লেখকের অ্যাকাউন্ট), তারপর এখানে বাছুন।");
  AuthorSearchField(const LuxColors& c, std::optional<Json> picked,
                    std::function<void(std::optional<Json>)> onChange, QWidget* parent = nullptr);
  ~AuthorSearchField() override;

  void setPicked(std::optional<Json> picked);
  // Another look (a theme change), the typed name, its results and the pick kept.
  void setColors(const LuxColors& c);
  // Whether the pick counts (its id is neither empty nor "0").
  static bool hasAuthor(const std::optional<Json>& picked);
  // The meta line of a result row.
  static QString rowLine(const Json& author);
  void _onType(const QString& text);

  QLineEdit* edit() const;
  const QList<Json>& rows() const { return rows_; }
  bool isLoading() const { return loading_; }
  QWidget* resultRow(int i) const { return rowWidgets_.value(i); }
  int shownRows() const { return int(rowWidgets_.size()); }
  QWidget* card() const { return card_; }
  QLabel* noAuthorNote() const { return note_; }

 private:
  QCoro::Task<> ask(QString query);
  void rebuild();
  LuxColors c_;
  std::optional<Json> picked_;
  std::function<void(std::optional<Json>)> onChange_;
  StudioField* field_;
  QWidget* card_ = nullptr;
  QWidget* results_;
  QVBoxLayout* resultsLay_;
  QLabel* note_;
  QWidget* spinner_ = nullptr;
  QList<Json> rows_;
  QList<QWidget*> rowWidgets_;
  bool loading_ = false;
  QString pending_;
  SearchPause* pause_ = nullptr;
  int seq_ = 0;
};

// A writing-type tile: emoji over the word, highlighted while chosen.
QWidget* _typeTile(const LuxColors& c, const QString& emoji, const QString& word, bool selected,
                   std::function<void()> onTap);

inline const QStringList kStoryTypes = {QStringLiteral("ছোট গল্প"), QStringLiteral("উপন্যাস"),
                                        QStringLiteral("কবিতা")};
inline const QStringList kStoryTypeEmoji = {QStringLiteral("📖"), QStringLiteral("📚"), QStringLiteral("🪶")};

}  // namespace abstudio

class StandaloneAudioForm : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("শুধু অডিও — নতুন বই");
  static inline const QString kNeedCover = QStringLiteral("কভার ছবি দিন (১০২৪×১৫৩৬)");
  static inline const QString kNeedTitle = QStringLiteral("বইয়ের নাম দিন");
  static inline const QString kNeedOwner = QStringLiteral("লেখকের নাম লিখে তালিকা থেকে লেখক বাছাই করুন");
  static inline const QString kNeedCategory = QStringLiteral("অন্তত একটা ক্যাটাগরি বাছুন");
  static inline const QString kBadPrice = QStringLiteral("দাম ৳৫ থেকে ৳২০০০-এর মধ্যে দিন");
  static inline const QString kCreateFailed = QStringLiteral("তৈরি করা যায়নি");

  StandaloneAudioForm();

  QCoro::Task<> _submit();
  QCoro::Task<> pickCover();
  // The first failed check's message, or nothing when the form may be sent.
  std::optional<QString> check() const;
  // The form's fields in the order they are sent.
  Json fields() const;

  void setStoryType(const QString& type);
  void setPaid(bool paid);
  void setCategories(QList<qint64> ids) { categories_ = std::move(ids); }
  void setTags(QStringList tags) { tags_ = std::move(tags); }
  void setOwner(std::optional<Json> owner);
  void setCover(QByteArray bytes, QString name);

  bool isSaving() const { return saving_; }
  bool isPaid() const { return paid_; }
  bool isChaptered() const { return chaptered_; }
  bool isExclusive() const { return exclusive_; }
  const QString& storyType() const { return type_; }
  abstudio::StudioField* titleField() const { return title_; }
  abstudio::StudioField* summaryField() const { return summary_; }
  abstudio::StudioField* priceField() const { return price_; }
  abstudio::AuthorSearchField* authorField() const { return author_; }
  LuxGradientButton* submitButton() const { return submit_; }
  QWidget* coverTile() const { return coverTile_; }
  QWidget* body() const { return body_; }
  const QByteArray& coverBytes() const { return cover_; }
  const QString& coverName() const { return coverName_; }

 private:
  void buildUi();
  // A field made once per page and moved into each build (restyled when it comes back).
  abstudio::StudioField* keptField(const QString& name, const QString& label,
                                   abstudio::InputOptions options = {});
  void refreshTypes();
  void refreshPrice();
  QWidget* coverSection();
  QWidget* typeSection();
  QWidget* priceSection();
  QWidget* audioSection();
  void fillAudio();

  LuxColors c_;
  QByteArray cover_;
  QString coverName_ = QStringLiteral("cover.jpg");
  QString type_ = QStringLiteral("ছোট গল্প");
  QList<qint64> categories_;
  QStringList tags_;
  bool paid_ = false;
  bool exclusive_ = false;
  bool chaptered_ = false;
  std::optional<Json> owner_;
  bool saving_ = false;
  KeptWidgets* kept_;
  QPointer<QScrollArea> scroll_;

  QWidget* body_ = nullptr;
  QWidget* coverTile_ = nullptr;
  abstudio::StudioField* title_ = nullptr;
  abstudio::StudioField* summary_ = nullptr;
  abstudio::StudioField* price_ = nullptr;
  abstudio::AuthorSearchField* author_ = nullptr;
  QWidget* typeRow_ = nullptr;
  QWidget* priceBox_ = nullptr;
  QWidget* chips_ = nullptr;
  QWidget* audioBox_ = nullptr;
  LuxGradientButton* submit_ = nullptr;
};
