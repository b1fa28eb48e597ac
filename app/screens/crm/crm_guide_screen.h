#pragma once
// The built-in handbook of the CRM and communication consoles: the fixed catalogue of questions and
// answers, searchable, with the sections of a topic (part of a title) open when the page opens.
// Nothing is loaded; only the search text is kept, and it starts empty each time.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/ui/painted_widget.h"
#include "screens/crm/crm_guide_catalogue.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_page.h"
#include "widgets/gold/gold_widgets.h"

class QLabel;
class QVBoxLayout;

// One section of the guide as drawn: a header that opens and closes it and, when open, its items.
class CrmGuideSection : public QWidget {
  Q_OBJECT
 public:
  CrmGuideSection(const crm::_Sec& sec, const QList<int>& items, bool expanded,
                  std::function<void(bool)> onToggle, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  // "5টি বিষয়": the number of shown items in ASCII digits.
  QString countText() const;
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  // The header row (a tap toggles the section).
  QWidget* header() const { return header_; }
  // The expansion arrow's colour now: gold when open, muted when closed.
  QColor arrowColor() const;
  // The shown questions, in order, and their answer labels (made when the section first opens).
  QStringList questions() const;
  QList<QLabel*> answers() const { return answers_; }

 private:
  void buildBody();

  QString title_;
  int count_;
  bool expanded_;
  std::function<void(bool)> onToggle_;
  QWidget* header_ = nullptr;
  QWidget* arrow_ = nullptr;
  QWidget* body_ = nullptr;
  QStringList questions_;
  QStringList answerTexts_;
  QList<QLabel*> answers_;
  QVBoxLayout* column_ = nullptr;
};

class CrmGuideScreen : public crm_lux::LuxPage {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("পাঠক CRM — সম্পূর্ণ গাইড");
  static inline const QString kHeading = QStringLiteral("কোন অংশ কীভাবে কাজ করে");
  static inline const QString kIntro = QStringLiteral(
      "পাঠক CRM-এর প্রতিটা ট্যাব ও সংখ্যা, নোটিফিকেশন সেকশন, মার্কেটিং লিডের ইমেইল, পাঠক-যাত্রা আর ইমেইল "
      "সেটআপ — সব এখানে। উপরে খুঁজে নিতে পারেন।");
  static inline const QString kHint = QStringLiteral("গাইডে খুঁজুন… (যেমন: ফিরে আসা, ইমেইল, কোহর্ট)");
  static inline const QString kNothing = QStringLiteral("কিছু পাওয়া যায়নি");
  static inline const QString kItemsWord = QStringLiteral("টি বিষয়");

  explicit CrmGuideScreen(QString topic = {});
  const QString& topic() const { return topic_; }

  // What the filter leaves of one section: its catalogue position, the positions of its kept
  // items and whether it starts open.
  struct Shown {
    int section = 0;
    QList<int> items;
    bool expanded = false;
  };
  // The query is trimmed and lower-cased; an item stays when "question answer" contains it, every
  // item when the title does. Open: any non-empty query; else the topic inside the title.
  static QList<Shown> _filter(const QList<crm::_Sec>& catalogue, const QString& search, const QString& topic);

  const QString& searchText() const { return search_; }
  void setSearch(const QString& text);
  crm_lux::LuxSearch* searchField() const { return field_; }
  // The sections shown now, in order; the empty state when none is.
  QList<CrmGuideSection*> sections() const;
  crm_lux::LuxEmpty* emptyState() const { return empty_; }

 protected:
  void lookChanged() override;

 private:
  void rebuild();
  QWidget* headerCard();
  QString openKey(const QString& title) const;

  QString topic_;
  QString search_;
  // Sections opened or closed by hand, keyed by title and query (a new query forgets them).
  QHash<QString, bool> toggled_;
  QPointer<crm_lux::LuxSearch> field_;
  QPointer<crm_lux::LuxEmpty> empty_;
  QList<QPointer<CrmGuideSection>> sections_;
};
