#pragma once
// The writer's home in the studio: a greeting with the writer's figures, the two ways to submit a
// story, the stories waiting for an exclusivity answer or a revision, and the searchable, filterable
// list of the writer's stories with their review status. A stored copy shows first; the page then
// loads afresh, and again whenever the story page or a sent submission comes back.
#include <QPointer>

#include "core/ui/page.h"
#include "screens/studio/writer_dashboard_model.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class QLineEdit;
class QScrollArea;
class StudioInputField;

class WriterDashboardScreen : public Page {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 820;

  WriterDashboardScreen();

  const WriterDashboardModel& model() const { return m_; }
  // The writer's display name: the saved author name when not blank, else the name.
  static QString _name();

  QCoro::Task<> _showCacheThenLoad();
  QCoro::Task<> _loadData();
  QCoro::Task<> _openStory(Json story);
  QCoro::Task<> _openSubmissionForm(bool fromFile = false);
  void setFilter(const QString& key);
  void setSearch(const QString& text);

  ScrollList* list() const { return list_; }
  QLineEdit* searchEdit() const;

 private:
  void rebuild();
  void rebuildStories();
  QWidget* _header();
  QWidget* _hero();
  QWidget* _revisionSpotlight(const QList<Json>& stories);
  QWidget* _notice();
  QWidget* _action(bool primary);
  QWidget* _heading();
  QWidget* _search();
  QWidget* _pills();
  QWidget* _pill(const QString& key, const QString& label, qint64 count, std::optional<QColor> accent = {});
  QWidget* _storyCard(const Json& story);
  QWidget* _statusPill(const QString& status);
  QWidget* _tag(const QString& text, const QColor& colour, bool strong);
  QWidget* _empty(const QString& emoji, const QString& title, const QString& text);
  void _skeleton();
  void _body();
  // A block of the list; with a rise index it rises the first time the page shows its key.
  void addBlock(QWidget* w, int riseIndex = -1, const QString& key = {});
  void parkSearch();
  void carrySideways(QPointer<QScrollArea>& kept, QScrollArea* made);

  WriterDashboardModel m_;
  LuxColors colors_;
  ScrollList* list_ = nullptr;
  QPointer<StudioInputField> search_;
  QPointer<QScrollArea> pillsArea_;
  QPointer<QScrollArea> spotlightArea_;
  int storiesSection_ = -1;
};
