#pragma once
// The card of one saved line or highlight on the lines page, full (flat list) or compact (inside a
// book group), and its four actions: propose it as the daily line, copy it, open its book, delete
// it. The actions work on the list that holds the card: its kind, entries, total and removal report.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/in_flight.h"
#include "core/json.h"
#include "core/ui/kept_wraps.h"
#include "widgets/lux/lux_ui.h"

// The colour of every saved line.
inline constexpr quint32 kSavedLineGold = 0xFFE9C46A;

// The line colour of an entry: a highlight's colour (yellow for a missing or unknown key), or the
// saved lines' gold.
QColor lineColour(const Json& item, bool highlight);

// The cover of an entry's book: its thumbnail, else the full cover.
QString lineCoverAddress(const Json& item);

// A plain-text paragraph painted with its own line height, cut after `maxLines` (0: no limit) with an
// ellipsis; its height follows its width.
class LineText : public QWidget {
  Q_OBJECT
 public:
  LineText(QString text, const LuxTextStyle& style, int maxLines = 0, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  // The lines drawn at the current width.
  QStringList shownLines() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // How many times the text was wrapped anew (each wrap shapes all of it).
  int wraps() const { return kept_.wraps(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  // The text wrapped at a width, kept: a layout asks a few widths many times over.
  const WrappedText& wrappedAt(int width) const;
  QString text_;
  LuxTextStyle style_;
  int maxLines_;
  mutable KeptWraps kept_;
};

// What the cards of one lines list act on, kept by the list: whether it lists highlights, the
// entries loaded so far, the service's total and the report of a removal. The list draws its body
// again on itemsChanged().
class LinesTabState : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kToastMs = 2000;
  static constexpr int kIconButton = 38;
  static inline const QString kAddToQuote = QStringLiteral("এক লাইনে যোগ");
  static inline const QString kCopyTip = QStringLiteral("কপি");
  static inline const QString kOpenTip = QStringLiteral("বইটি খুলুন");
  static inline const QString kDeleteTip = QStringLiteral("মুছুন");
  static inline const QString kCopied = QStringLiteral("লাইনটা কপি হয়েছে");
  static inline const QString kAskTitle = QStringLiteral("মুছে ফেলবেন?");
  static inline const QString kAskHighlight = QStringLiteral("এই হাইলাইটটা বইয়ের পাতা থেকেও উঠে যাবে।");
  static inline const QString kAskSaved = QStringLiteral("এই সেভ করা লাইনটা মুছে যাবে।");
  static inline const QString kYesDelete = QStringLiteral("হ্যাঁ, মুছুন");
  static inline const QString kNo = QStringLiteral("না");
  static inline const QString kDeleteFailed = QStringLiteral("মোছা যায়নি।");

  LinesTabState(bool highlights, std::function<void(const QString&)> onRemoved, QWidget* parent = nullptr);

  const bool highlights;
  QList<Json> items;
  qint64 total = 0;
  // Told the id's text after each successful delete.
  std::function<void(const QString&)> onRemoved;

  // The card of an entry, full or compact.
  QWidget* _card(const LuxColors& colors, const Json& item, bool compact = false);
  // A round 38-pixel icon button with a tooltip, in the accent colour or the given one.
  QWidget* _iconBtn(const LuxColors& colors, const QString& icon, const QString& tooltip,
                    std::function<void()> action, std::optional<QColor> color = std::nullopt);
  // Opens the add-line sheet with the entry's passage, book and author.
  QCoro::Task<> _addToQuote(Json item);
  // Puts the quoted passage, with author and title when known, on the clipboard as plain text.
  void _copy(const Json& item);
  // Opens the entry's book when its story id reads as a number above 0.
  QCoro::Task<> _openBook(Json item);
  // Asks, deletes at the service and, on success, drops every entry of that id. An entry whose
  // delete is asked or on its way takes no second one.
  QCoro::Task<> _delete(Json item);
  // "2024-03-05 10:00:00" → "৫ মার্চ ২০২৪"; "" when shorter than ten characters, for a year 0 or a
  // month outside 1..12.
  static QString _bnDate(const Json& value);
  // Hides the snack bar on screen and shows the text for 2 seconds.
  void _toast(const QString& text);

  // The copied text of an entry.
  static QString copyText(const Json& item);

 private:
  InFlight deletes_;

 protected:
  // The entries or the total changed (a delete): the list draws itself again.
  virtual void itemsChanged() {}
};
