#pragma once
// The share sheet of a public link: title, hint, the link in a selectable box, and two buttons —
// copy the link, or hand the share text to the platform's share sheet (copying the whole text
// when that fails). It stays open after either button; a tap outside or a downward drag closes it.
#include <QPointer>
#include <optional>

#include "core/ui/painted_widget.h"
#include "services/app_links.h"

class QLabel;
class QFrame;
class QTextEdit;
class QAbstractButton;

class AppLinksSheet : public PaintedWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMessageMs = 4000;
  static constexpr double kTopRadius = 18;

  explicit AppLinksSheet(ShareContent content, QWidget* parent = nullptr);

  const ShareContent& content() const { return content_; }
  QAbstractButton* copyButton() const { return copy_; }
  QAbstractButton* shareButton() const { return share_; }

  // The two buttons' actions.
  void copyLink();
  QCoro::Task<> shareText();

 protected:
  void paintEvent(QPaintEvent*) override;
  void themeChanged() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void applyColors();
  // Shows a snack bar only while this sheet is still open.
  void tell(const QString& text);
  bool isOpen() const;

  ShareContent content_;
  QLabel* title_;
  QLabel* hint_;
  QFrame* box_;
  QTextEdit* link_;
  QAbstractButton* copy_;
  QAbstractButton* share_;
  // Downward drag: where it started, and how far the sheet has moved.
  std::optional<QPointF> dragStart_;
  int dragOffset_ = 0;
  QPoint restPos_;
};

// Shows the share sheet and returns at once.
void showShareSheet(QWidget* context, const QString& hint, const QString& link, const QString& shareText,
                    const QString& title);
// The sheets of an author's page (own or another's) and of the app.
void shareAuthorPage(QWidget* context, const QString& name, bool isOwn, const Json& userId);
void shareAppPage(QWidget* context);
