#pragma once
// The staff's who-read-it report: a search page that finds a story by title, writer or id (only on
// submit), and one story's report: view counts, those who commented or rated (those without access
// flagged apart), those who opened a part, counted reads, buyers and views per part. Read only.
#include <QPointer>

#include "core/json.h"
#include "core/ui/page.h"
#include "theme/app_theme.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class StoryReadersScreenState;
class StoryReadersDetailScreenState;

namespace story_readers {
// "ফ্রি", "একক বিক্রি ৳৫০" or "পেইড (সাবস্ক্রিপশন)" of a story row or the report's story.
QString _typeLabel(const Json& story);
// A stamp as written: "৯ মার্চ ২০২৬, ০৯:০৫"; "—" when it cannot be read.
QString _whenR(const Json& value);
// One access source's label; an unknown source unchanged.
QString _sourceLabel(const QString& source);
// A comma-separated list of sources, labelled and joined with " + ".
QString _sourcesLabel(const Json& value);
}  // namespace story_readers

class StoryReadersScreen : public Page {
  Q_OBJECT
 public:
  StoryReadersScreen();
  StoryReadersScreenState* state() const { return state_; }
  QLineEdit* searchEdit() const { return search_; }
  QToolButton* goButton() const { return go_; }
  QWidget* body() const { return body_; }

 private:
  void buildFrame();
  void rebuild();
  QWidget* _storyTile(const Json& row);

  AppColors colors_;
  StoryReadersScreenState* state_;
  QLineEdit* search_;
  QToolButton* go_;
  QPointer<QWidget> body_;
  QVBoxLayout* bodyHolder_;
};

class StoryReadersDetailScreen : public Page {
  Q_OBJECT
 public:
  StoryReadersDetailScreen(int storyId, QString title);
  StoryReadersDetailScreenState* state() const { return state_; }
  const QString& title() const { return title_; }
  QWidget* body() const { return body_; }

 private:
  void buildFrame();
  void rebuild();
  QWidget* _content();
  QWidget* _box(const QList<QWidget*>& lines);
  QWidget* _sectionTitle(const QString& text, std::optional<QColor> color = std::nullopt);
  QWidget* _empty(const QString& text);
  QWidget* _personCard(const QString& name, const QString& email, const QStringList& lines,
                       const QList<std::pair<QString, QColor>>& chips, bool flagged = false);
  QWidget* _buyerCard(const Json& e);
  QWidget* _viewerCard(const Json& e);
  QWidget* _openerCard(const Json& e);
  QWidget* _engagerCard(const Json& e, bool flagged);

  AppColors colors_;
  QString title_;
  StoryReadersDetailScreenState* state_;
  QPointer<QWidget> body_;
  QVBoxLayout* bodyHolder_;
};
