#pragma once
// The writer's own page of one submitted story: its overall review status, the exclusivity choice,
// the story's information with its pricing mode, a card for every episode the reviewer sent back
// with its deadline, and a card per episode that opens its revision page. Staff who may lay the
// story out or change its cover see their tools here too.
#include <QPointer>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class ScrollList;
class StoryDetailBody;
class ExclusiveChoice;
class LuxGradientButton;

// The overall status of a story from its episodes: its label and colour.
struct StoryStatusChip {
  QString label;
  QColor colour;
};

class WriterStoryDetailScreen : public Page {
  Q_OBJECT
 public:
  WriterStoryDetailScreen(int storyId, QString title);

  const int storyId;
  const QString title;

  static StoryStatusChip headerStatus(const QList<Json>& episodes, bool dark);
  // An episode card's status chip: label, colour, and whether its dot pulses.
  static StoryStatusChip episodeStatus(const Json& episode, bool dark, bool* live = nullptr);
  // "অংশ ২" with more than one episode, else "সম্পূর্ণ গল্প".
  static QString episodeTitle(int index, int count);
  // The information card's price line.
  static QString priceLine(const Json& story);
  bool _anyRevision() const;

  QCoro::Task<> _loadEpisodes();
  QCoro::Task<> _openEditEpisode(Json episode);
  QCoro::Task<> _openStoryInfo();
  QCoro::Task<> _saveExclusive();
  QCoro::Task<> _changeCover();
  QCoro::Task<> _openBookLayout();

  bool isLoading() const { return loading_; }
  bool isSavingExclusive() const { return saving_; }
  bool isUploadingCover() const { return coverUploading_; }
  const std::optional<Json>& story() const { return story_; }
  const QList<Json>& episodes() const { return episodes_; }
  std::optional<bool> exclusiveChoice() const { return choice_; }
  void setExclusiveChoice(bool yes);
  ScrollList* list() const { return list_; }
  StoryDetailBody* body() const;

 private:
  void rebuild();
  void rebuildStaffTools();
  QWidget* _topBar();
  QWidget* _buildHeaderCard();
  QWidget* _buildStaffTools();
  QWidget* _buildExclusiveCard();
  QWidget* _buildInfoCard();
  void _revisionTop(class QVBoxLayout* into);
  QWidget* _deadlineNote(const Json& episode);
  QWidget* _episodeCard(const Json& episode, int index);
  QWidget* _revisionButton(const Json& episode);

  LuxColors colors_;
  ScrollList* list_ = nullptr;
  QPointer<StoryDetailBody> body_;
  QPointer<QWidget> staffSlot_;
  QPointer<ExclusiveChoice> choiceWidget_;
  QPointer<LuxGradientButton> confirmButton_;
  bool loading_ = true;
  QList<Json> episodes_;
  std::optional<Json> story_;
  std::optional<bool> choice_;
  bool saving_ = false;
  bool coverUploading_ = false;
};
