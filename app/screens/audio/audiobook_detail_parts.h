#pragma once
// The sections of the audiobook page, one job each: the top row, the heading (cover, title, author
// and narrator), the statistics card, the actions the listener's access allows and the chapters.
// The page (audiobook_detail_screen) loads the book, keeps the list and runs the actions.
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "services/audiobook_records.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"

class QVBoxLayout;

namespace audiobook_detail {

// A chapter list shows for a chaptered book of more than one chapter.
bool showsChapters(const AbBook& b);

// Texts of the page.
QString listenLabel(const AbBook& book, const QList<AbRecent>& recents);
QString buyLabel(const AbBook& book);
QString infoText(const AbBook& book);
// The statistics tiles: (value, label) in order.
QList<QPair<QString, QString>> statTexts(const AbBook& book);

// Back (it pops `page`), and the centred "অডিও বুক" pill.
QWidget* topRow(const LuxColors& colors, QWidget* page);
// The floating cover, the title, the author and the narrator, added to v.
void addHeading(QVBoxLayout* v, const LuxColors& colors, const AbBook& b);
// The glass card of the statistics tiles (each named "statTile").
QWidget* statsCard(const LuxColors& colors, const AbBook& b);
// "অধ্যায়" with the total time over a row a chapter; a tap on row i calls onRow(i, locked).
QWidget* chapters(const LuxColors& colors, const AbBook& b, const std::function<void(int, bool)>& onRow);

}  // namespace audiobook_detail

// The actions the access allows: listen and keep offline for an owner; buy, the free minutes and
// the price note for everyone else. The offline button follows the offline copies and downloads.
class AudiobookActions : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> listen{};  // the owner's main button (the page ignores it while busy)
    std::function<void()> play{}, buy{}, offline{};
  };
  AudiobookActions(const LuxColors& colors, const AbBook& book, bool busy, Hooks hooks,
                   QWidget* parent = nullptr);
  LuxGradientButton* mainButton() const { return mainButton_; }
  LuxGhostButton* freeButton() const { return freeButton_; }
  LuxGhostButton* offlineButton() const { return offline_; }
  QLabel* infoLabel() const { return info_; }

 private:
  void rebuildOffline();

  LuxColors colors_;
  qint64 storyId_;
  Hooks hooks_;
  QPointer<LuxGradientButton> mainButton_;
  QPointer<LuxGhostButton> freeButton_;
  QPointer<QWidget> offlineSlot_;
  QPointer<LuxGhostButton> offline_;
  QPointer<QLabel> info_;
};
