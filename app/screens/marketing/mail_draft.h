#pragma once
// The seven texts of one marketing e-mail and their editable form, shared by the three e-mail
// editors: the draft's controllers, its input fields (with the A/B subject pair) and the panel of
// the service's rendered preview.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "core/json.h"
#include "widgets/mail_console/pu_widgets.h"

class PuTextController;

// The keys of an e-mail's content, in the order they travel.
const QStringList& mailContentKeys();

class MailDraft : public QObject {
  Q_OBJECT
 public:
  // The fields from a map of content keys: missing or null → empty text, other values their text
  // form; other keys of the map are ignored.
  explicit MailDraft(const Json& email, const QString& subjectB = {}, QObject* parent = nullptr);

  // One controller per content key, in order.
  const QList<std::pair<QString, PuTextController*>>& controllers() const { return controllers_; }
  PuTextController* controller(const QString& key) const;
  PuTextController* subjectB() const { return subjectB_; }
  // Raised by any change of the eight controllers (text, caret, selection); only the page clears it.
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }
  // The seven keys in order, each as typed (not trimmed).
  Json email() const;
  // Subject, heading and body are each non-blank.
  bool valid() const;

 signals:
  void dirtyChanged();

 private:
  void mark();

  QList<std::pair<QString, PuTextController*>> controllers_;
  PuTextController* subjectB_;
  bool dirty_ = false;
};

inline const QString kMailDraftIncomplete = QStringLiteral("বিষয়, শিরোনাম ও মূল লেখা — তিনটাই লাগবে");

// The draft's input fields in content order; with ab the subject is the A/B pair (the help line
// under B only when abHelp is not empty). onFocus hears the controller of a field that gains focus.
QList<QWidget*> mailDraftFields(MailDraft* draft, std::function<void(PuTextController*)> onFocus,
                                bool ab = false, const QString& abHelp = {});

// The service's rendering of an e-mail under its small caption.
class PuInboxPreview : public PuCard {
  Q_OBJECT
 public:
  explicit PuInboxPreview(const Json& fields, QWidget* parent = nullptr);
};
