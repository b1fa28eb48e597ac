#pragma once
// One manual push notification: who gets it (counted once, then by the picker), an emoji, the
// title and body with the reader's name as a word, an optional story, the phone preview, and a
// confirmed send. The tab lives while the console lives, so a half-written text survives a switch.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/gold_widgets.h"

class CommSwitch;
class QVBoxLayout;

struct NotifyEmojiChoice {
  QString emoji;
  QString text;
  // The chip: the emoji, a blank and the text; the text alone without an emoji.
  QString chipText() const;
};

class _NotifyComposeTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleMax = 110;
  static constexpr int kBodyMax = 400;
  static inline const QString kSampleName = QStringLiteral("সুমি");
  static const QList<NotifyEmojiChoice>& emojiChoices();

  _NotifyComposeTab(QString presetAudience, QString presetLabel, std::function<void()> onSent,
                    QWidget* parent = nullptr);

  QCoro::Task<> _refreshCount();
  QCoro::Task<> _pick();
  QCoro::Task<> _send();
  // The title as sent: trimmed, with the emoji and a blank ahead of a title that is not empty.
  QString _finalTitle() const;
  // What the phone shows: {name} as the sample name, or "প্রিয় পাঠক" for everyone.
  QString previewText(const QString& text) const;
  // The story id field read as a whole number above 0; 0 otherwise.
  static qint64 storyIdOf(const QString& typed);
  // The send question's text.
  QString confirmText() const;
  void chooseEmoji(const QString& emoji);
  // Applies a pick of the audience sheet: spec, label and count at once.
  void applyPick(const QString& spec, const QString& label, qint64 count);

  const QString& audience() const { return aud_; }
  const QString& audienceLabel() const { return audLabel_; }
  const std::optional<qint64>& count() const { return count_; }
  bool isSending() const { return sending_; }
  const QString& emoji() const { return emoji_; }
  bool hasStarted() const { return started_; }
  CommTextController* titleField() const { return title_; }
  CommTextController* bodyField() const { return body_; }
  CommTextController* storyField() const { return story_; }
  CommTextController* lastFocused() const { return lastFocused_; }
  QString countLine() const;
  QString sendLabel() const;
  bool canSend() const;
  crm_lux::LuxButton* sendButton() const { return send_; }
  QList<crm_lux::LuxChip*> emojiChips() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void sync();
  void syncPreview();
  void syncWords();

  QString preset_;
  QString presetLabel_;
  std::function<void()> onSent_;
  QString aud_;
  QString audLabel_;
  CommTextController* title_;
  CommTextController* body_;
  CommTextController* story_;
  QPointer<CommTextController> lastFocused_;
  std::optional<qint64> count_;
  bool sending_ = false;
  QString emoji_;
  bool started_ = false;

  QVBoxLayout* lay_;
  QPointer<CommText> audLabelText_;
  QPointer<CommText> countText_;
  QPointer<QWidget> audIcon_;
  QPointer<QWidget> segNote_;
  QPointer<QWidget> words_;
  QPointer<QWidget> preview_;
  QPointer<crm_lux::LuxButton> send_;
  QList<QPointer<crm_lux::LuxChip>> chips_;
  QString wordsFor_;  // the audience the words were made for
};
