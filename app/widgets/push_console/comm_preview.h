#pragma once
// What a reader will receive, shown before it is sent: a push notification as a phone's lock
// screen shows it, and an e-mail in the service's gold mail template with its small markup
// (paragraphs, bullet lists, bold runs). Both are pictures only: nothing in them reacts.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/json.h"
#include "core/ui/painted_widget.h"

class CommText;
class CommRichText;

// The content fields of an e-mail as the service sends them for a preview: subject, preheader,
// badge, heading, body, button, ps.
using MailContent = Json;

// A push notification on a lock screen: the app tile, "ভেলুমান" with the tag after "· " when given,
// "এখন", the title (or "শিরোনাম") and the body (or "লেখা").
class CommPhonePush : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 18;
  static constexpr int kSpaceBelow = 10;
  CommPhonePush(const QString& title, const QString& body, const QString& subtitle = {},
                QWidget* parent = nullptr);

  // The texts of the app line, left to right.
  QStringList appLine() const;
  CommText* titleText() const { return title_; }
  CommText* bodyText() const { return body_; }
  QWidget* appTile() const { return tile_; }
  QRectF cardRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* tile_;
  QList<CommText*> appLine_;
  CommText* title_;
  CommText* body_;
};

// One block of a mail body: a paragraph (one item, its line breaks kept) or a bullet list.
struct CommMailBlock {
  bool list = false;
  QStringList items;
  bool operator==(const CommMailBlock&) const = default;
};

// A piece of a rich line: plain, or bold (shown bold in gold without its asterisks).
struct CommMailRun {
  QString text;
  bool bold = false;
  bool operator==(const CommMailRun&) const = default;
};

class CommEmailPreview : public QWidget {
  Q_OBJECT
 public:
  explicit CommEmailPreview(const MailContent& fields, QWidget* parent = nullptr);

  // The body cut into blocks by blank lines; a block whose every line starts with a bullet marker
  // and white space is a list of those lines without the marker.
  static QList<CommMailBlock> blocks(const QString& body);
  // A line's runs: "**…**" on one line becomes bold; everything else stays as typed.
  static QList<CommMailRun> rich(const QString& text);

  // Widgets by object name: "mailSender", "mailSubject", "mailPreheader", "mailHeader", "mailBadge",
  // "mailHeading", "mailParagraph", "mailList" (rows "mailListRow" with "mailBullet"), "mailButton",
  // "mailPs", "mailSignOff", "mailFooter".
  QWidget* part(const char* name) const;
  QList<QWidget*> parts(const char* name) const;
  // The blocks shown, in order (paragraphs and lists).
  QList<QWidget*> bodyBlocks() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* content_;
};
