#pragma once
// The page of one reading certificate: the painted card on a breathing stage, its story, date and
// number, the design and language choices (kept for every later certificate), sharing and saving
// the card as a picture, and a full view to zoom into.
#include <QPointF>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/certificate/certificate_card.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class QVBoxLayout;

class CertificateScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kEditionKey = QStringLiteral("vl_cert_edition");
  static inline const QString kEnglishKey = QStringLiteral("vl_cert_english");
  static inline const QString kAlbum = QStringLiteral("Vellumo");
  static inline const QString kCopied = QStringLiteral("সনদ নম্বর কপি হয়েছে");
  static inline const QString kNoAccess = QStringLiteral("গ্যালারিতে সেভ করার অনুমতি দেওয়া হয়নি।");
  static inline const QString kNoPicture = QStringLiteral("সার্টিফিকেটের ছবি বানানো যায়নি।");
  static inline const QString kSaveFailed = QStringLiteral("সেভ করা যায়নি। অনুমতি চেক করুন।");
  static inline const QString kSaved = QStringLiteral("✅ গ্যালারিতে সেভ হয়েছে — \"Vellumo\" অ্যালবামে দেখুন");
  static inline const QString kShareFailed =
      QStringLiteral("শেয়ার খোলা যায়নি — \"গ্যালারিতে সেভ করুন\" চেপে ছবিটা সেভ করে সেখান থেকে শেয়ার করুন।");
  static inline const QString kShareSubject = QStringLiteral("আমার Vellumo সার্টিফিকেট");
  static inline const QString kPngType = QStringLiteral("image/png");
  static constexpr int kMaxWidth = 820;
  static constexpr int kExportWidth = 2480;

  explicit CertificateScreen(Json record);
  ~CertificateScreen() override;

  const Json record;

  // The name printed on the card: the signed-in reader's, else the record's, else "প্রিয় পাঠক".
  static QString _readerName(const Json& record);
  // The picture's file name for a code ("Vellumo_Certificate_<code>.png", the code made safe as a
  // file name and shortened to what a file system takes; no code: the current epoch milliseconds).
  static QString exportFileName(const QString& code);
  // The folder the pictures are written to (the app's private one, inside the temporary folder).
  static QString exportFolder();

  CertEdition chosenEdition() const { return _chosenEdition; }
  bool english() const { return _english; }
  bool busy() const { return _busy; }
  // A new card of the current choices (the page's and the full view's).
  CertificateCard* _card() const;
  CertificateInputs cardInputs() const;

  void chooseEdition(CertEdition edition);
  void chooseEnglish(bool english);
  void copyNumber();
  void _openFullView();

  // The card painted into a PNG file of the export folder; nullopt when it could not be made.
  std::optional<QString> _renderToFile();
  // The share sheet's text: the story read, then an invitation with the web address.
  QString shareText() const;
  QCoro::Task<> _saveToGallery();
  QCoro::Task<> _share();
  // Pictures rendered so far (tests).
  int rendersMade() const { return renders_; }

 private:
  void _loadPrefs();
  void _savePrefs();
  void setBusy(bool on);
  // Draws the busy buttons at once, before a long paint holds the event loop.
  void showBusyNow();
  // Turns the page busy and lets one turn of the event loop pass (a second tap finds it busy);
  // false when it already was, or when the page went meanwhile.
  QCoro::Task<bool> enterBusy();
  void refreshChoices();
  // Puts a fresh widget in the column where `slot` stood.
  void swapIn(QPointer<QWidget>& slot, QWidget* fresh);
  void buildUi();
  QWidget* header();
  QWidget* infoCard();
  QWidget* _editionPicker();
  QWidget* _langToggle();
  QWidget* buttons();
  QWidget* verifyNote();

  LuxColors colors_;
  CertEdition _chosenEdition = CertEdition::obsidian;
  bool _english = false;
  bool _busy = false;
  int renders_ = 0;
  QVBoxLayout* column_ = nullptr;
  QPointer<QWidget> stage_;
  QPointer<ScrollList> scroll_;
  QPointer<QWidget> buttons_;
  QPointer<QWidget> picker_;
  QPointer<QWidget> lang_;
};

// The card alone on near-black, fitted with a 12 margin (turned a quarter when the view is taller
// than wide), zoomed up to 5 times with the wheel and moved by dragging.
class CertFullView : public Page {
  Q_OBJECT
 public:
  explicit CertFullView(CertificateCard* card);
  CertificateCard* card() const { return card_; }
  bool turned() const;
  double zoom() const { return zoom_; }
  QPointF pan() const { return pan_; }
  // Zooms by a factor, held within 1 to 5 times; the pan shrinks with the room it has.
  void zoomBy(double factor);
  // Where the card lies in the view (before zoom and pan).
  QRectF cardRect() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  CertificateCard* card_;
  QWidget* close_ = nullptr;
  double zoom_ = 1;
  QPointF pan_;
  QPointF dragFrom_;
};
