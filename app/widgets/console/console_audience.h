#pragma once
// The audience sheet both consoles open to choose whom to send to: the service's reader groups
// with their reach (general groups, reader-CRM groups, tags) and a check of one reader by id. The
// sheet body is written once; each kit gives its texts, its service call and its parts as data.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/ui/painted_widget.h"
#include "services/api_reply.h"

// What a picker answers: the audience spec, the text to show for it and its reach.
struct AudiencePick {
  QString spec;
  QString label;
  qint64 count = 0;
};

// A row of a kit's known-group table.
struct ConsoleAudienceGroup {
  const char* spec;
  const char* label;
  const char* icon;
  const char* description;
};

enum class ConsoleAudienceSection { general, crm, tags, reader };

// One tile as the sheet hands it to the kit.
struct ConsoleAudienceTile {
  QString spec;
  QString title;
  QString description;
  QString icon;  // empty where the kit draws none
  qint64 count = 0;
  ConsoleAudienceSection section = ConsoleAudienceSection::general;
  bool current = false;
};

struct ConsoleAudienceLook {
  QString title;
  QString explanation;
  QList<ConsoleAudienceGroup> known;
  QString crmDescription;
  QString tagDescription;  // empty: the tag section has none
  // E-mail form of tag tiles: the title and the picked label read "ট্যাগ: " + label.
  bool tagTitlePrefixed = false;
  // Whether "বাছুন" waits (reads "…", refuses presses) while a reader check runs.
  bool busyState = false;
  QString noReach;
  std::function<QCoro::Task<ApiReply>(QString spec)> audience;
  std::function<QColor(bool isDark)> fill;
  // Plain texts of the kit: the title, the explanation line, the error line.
  std::function<QWidget*(const QString& text)> makeTitle;
  std::function<QWidget*(const QString& text)> makeExplanation;
  std::function<QWidget*(const QString& text)> makeError;
  std::function<QWidget*()> makeIndicator;
  std::function<QWidget*(std::function<void()> onTap)> makeClose;
  std::function<QWidget*(ConsoleAudienceSection, const QString& title, const QString& description)>
      makeSection;
  std::function<QWidget*(const ConsoleAudienceTile&, std::function<void()> onTap)> makeTile;
  // The reader id field: answers the field and sets *editor and *read (its trimmed text is read
  // when "বাছুন" is pressed).
  std::function<QWidget*(QWidget** editor, std::function<QString()>* read)> makeIdField;
  std::function<QWidget*(std::function<void()> onTap)> makePickButton;
  std::function<void(QWidget* button, bool busy)> setBusy;
  // The panel around the reader's field and button.
  std::function<QWidget*(QWidget* inner)> makeReaderPanel;
  std::function<void(const QWidget* context, const QString& text)> toast;
};

class ScrollList;

class ConsoleAudienceSheet : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr double kHeightShare = 0.88;
  ConsoleAudienceSheet(ConsoleAudienceLook look, const QString& current, QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  const std::optional<QString>& errorText() const { return error_; }
  bool isBusy() const { return busy_; }
  // The tiles shown, by spec (none before the groups arrived).
  const QList<ConsoleAudienceTile>& tiles() const { return tiles_; }
  QWidget* tileWidget(const QString& spec) const;
  QWidget* sectionWidget(ConsoleAudienceSection s) const;
  QWidget* idEditor() const { return idEditor_; }
  QWidget* pickButton() const { return pick_; }
  ScrollList* list() const { return list_; }
  // Checks the reader typed in the id field, as "বাছুন" does.
  QCoro::Task<> pickUser();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QCoro::Task<> load();
  void showBody();
  void addTile(QList<QWidget*>& rows, ConsoleAudienceTile tile, const QString& pickedLabel);
  void close(const AudiencePick& pick);

  ConsoleAudienceLook look_;
  QString current_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool busy_ = false;
  Json segments_ = Json::array();
  Json tags_ = Json::array();
  QList<ConsoleAudienceTile> tiles_;
  QList<QPointer<QWidget>> tileWidgets_;
  QList<QPointer<QWidget>> sections_;
  QWidget* bodyHolder_;
  QPointer<QWidget> body_;
  ScrollList* list_ = nullptr;
  QWidget* idEditor_ = nullptr;
  QWidget* pick_ = nullptr;
  std::function<QString()> readId_;
};

// Opens the sheet over the context's page; the pick, or nothing when it closed without one.
QCoro::Task<std::optional<AudiencePick>> consoleShowAudience(const QWidget* context, ConsoleAudienceLook look,
                                                             QString current);
