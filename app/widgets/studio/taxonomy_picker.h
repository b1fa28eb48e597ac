#pragma once
// The two form fields that attach the taxonomy to a story or an audiobook: up to three categories
// (the first is the primary one) chosen in a bottom sheet with search, and up to ten free tags with
// the service's suggestions. The embedding form holds the lists: it passes them in, stores what
// onChanged hands back and passes that in again (setSelectedIds / setTags).
#include <QLayout>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/flow_layout.h"
#include "services/taxonomy_api.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/tap_widget.h"

class QLabel;
class QLineEdit;
class SearchPause;
class StudioGlassBox;
class StudioGoldButton;
class StudioInputField;

namespace taxonomy {
inline constexpr int kMaxCategories = 3;
inline constexpr int kMaxTags = 10;
inline constexpr int kMinTag = 2;
inline constexpr int kMaxTag = 30;
inline constexpr int kMaxSuggestions = 12;
inline constexpr int kSuggestPauseMs = 300;
inline const QString kTooManyCategories = QStringLiteral("সর্বোচ্চ 3টা ক্যাটাগরি বাছা যায়");
inline const QString kTooManyTags = QStringLiteral("সর্বোচ্চ 10টা ট্যাগ দেওয়া যায়");
inline const QString kNoMatch = QStringLiteral("এই নামে কোনো ক্যাটাগরি নেই");
inline const QString kTagHint = QStringLiteral("ট্যাগ লিখে Enter বা কমা (,) চাপুন — যেমন গোয়েন্দা");
inline const QString kTagHintFull = QStringLiteral("সর্বোচ্চ ট্যাগ দেওয়া হয়েছে");
}  // namespace taxonomy

// The bottom sheet of the category field: a tray of the chosen categories, a search line and a grid
// of the offered ones. Closes with the working list (a QVariant list of ids) on confirm.
class CategorySheet : public QWidget {
  Q_OBJECT
 public:
  CategorySheet(QList<TaxCategory> categories, QList<qint64> initial, const LuxColors& colors,
                QWidget* parent = nullptr);

  void _toggle(const TaxCategory& category);
  std::optional<TaxCategory> _byId(qint64 id) const;
  const QList<qint64>& selection() const { return sel_; }
  const QList<TaxCategory>& categories() const { return categories_; }
  QString search() const { return search_; }
  QLineEdit* searchEdit() const;
  // The categories the grid shows now, in order.
  QList<TaxCategory> shown() const;
  // The tile of category id in the grid, when shown.
  class CategoryTile* tile(qint64 id) const;
  QWidget* trayWidget() const { return tray_; }
  // Texts of the tray's pills in order (empty when the empty hint shows).
  QStringList trayTexts() const;
  QLabel* counterLabel() const { return counter_; }
  StudioGoldButton* confirmButton() const { return confirm_; }
  QLabel* noMatchLabel() const { return noMatch_; }
  void confirm();

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* _tray();
  void rebuild();
  void rebuildGrid();

  QList<TaxCategory> categories_;
  QList<qint64> sel_;
  QString search_;
  LuxColors colors_;
  QLabel* counter_;
  QWidget* trayHost_;
  QWidget* tray_ = nullptr;
  StudioInputField* searchField_;
  QWidget* grid_;
  QLabel* noMatch_;
  StudioGoldButton* confirm_;
  QList<QPointer<CategoryTile>> tiles_;
};

// One category of the sheet's grid: its animated icon badge over the name, framed and badged while
// chosen ("★" for the primary, else its position).
class CategoryTile : public TapWidget {
  Q_OBJECT
 public:
  CategoryTile(const TaxCategory& category, const LuxColors& colors, QWidget* parent = nullptr);
  void setRank(int rank);  // 0: not chosen; 1: primary; 2, 3: later picks
  int rank() const { return rank_; }
  QString badgeText() const;
  qint64 categoryId() const { return id_; }
  double scale() const;

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  qint64 id_;
  QString name_;
  LuxColors colors_;
  int rank_ = 0;
  QWidget* badge_;
  class AnimDriver* ease_;
  double from_ = 0.97, to_ = 0.97;
};

class CategoryPickerField : public TapWidget {
  Q_OBJECT
 public:
  CategoryPickerField(QList<qint64> selectedIds, std::function<void(QList<qint64>)> onChanged,
                      const LuxColors& colors, QWidget* parent = nullptr);

  // The form's rebuild with its current list.
  void setSelectedIds(QList<qint64> ids);
  const QList<qint64>& selectedIds() const { return selected_; }
  const QList<TaxCategory>& known() const { return known_; }
  std::optional<TaxCategory> _byId(qint64 id) const;
  QWidget* _chip(int position);
  // Opens the sheet; hands a confirmed list to onChanged.
  QCoro::Task<> _open();
  // The categories the sheet offers: active ones without an automatic kind, in the known order.
  QList<TaxCategory> offered() const;
  // Texts of the chips in order.
  QStringList chipTexts() const;
  StudioGlassBox* box() const { return box_; }

 private:
  QCoro::Task<> refresh();
  void rebuild();

  QList<qint64> selected_;
  std::function<void(QList<qint64>)> onChanged_;
  LuxColors colors_;
  QList<TaxCategory> known_;
  StudioGlassBox* box_;
  bool opening_ = false;
};

class TagInputField : public QWidget {
  Q_OBJECT
 public:
  TagInputField(QStringList tags, std::function<void(QStringList)> onChanged, const LuxColors& colors,
                QWidget* parent = nullptr);
  ~TagInputField() override;

  void setTags(QStringList tags);
  const QStringList& tags() const { return tags_; }
  // Adds the tags held in the text and hands the list on (also when nothing was added).
  void _add(const QString& text);
  // Asks for suggestions after the pause; only the answer to the newest query is applied.
  void _fetch(const QString& query);
  // Hands on the list without the first entry equal to tag.
  void removeTag(const QString& tag);
  // "#" to a space, white-space runs to one space, trimmed.
  static QString _clean(const QString& piece);
  // At most kMaxTag UTF-16 units, never splitting a surrogate pair and, where a grapheme boundary
  // lies within the limit, never splitting a grapheme; trimmed again.
  static QString cutTag(const QString& tag);

  const QStringList& suggestions() const { return suggestions_; }
  QStringList visibleSuggestions() const;
  QLineEdit* input() const;
  QWidget* suggestionRow() const { return suggestRow_; }
  // The chip of a held tag, its close mark, and a suggestion chip.
  QWidget* tagChip(int i) const;
  QWidget* tagCloseMark(int i) const;
  QWidget* suggestionChip(int i) const;

 private:
  QCoro::Task<> ask(QString query, quint64 seq);
  void rebuildChips();
  void rebuildSuggestions();
  void onEdited(const QString& text);

  QStringList tags_;
  std::function<void(QStringList)> onChanged_;
  LuxColors colors_;
  QStringList suggestions_;
  SearchPause* pause_ = nullptr;
  QString pending_;
  quint64 sent_ = 0;
  StudioGlassBox* box_;
  QWidget* chips_;
  StudioInputField* field_;
  QWidget* suggestRow_;
  QWidget* suggestChips_;
  QList<QPointer<QWidget>> tagChips_, closeMarks_, suggestionChips_;
};
