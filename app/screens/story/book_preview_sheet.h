#pragma once
// The free sample of a locked book in a bottom sheet: opens at 88 % of the height and drags
// between 50 and 95 %; its colours are fixed when it opens. The sample's first grapheme cluster is
// enlarged; the footer buys the whole book through the story page.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"
#include "widgets/lux/lux_ui.h"

class StoryDetailScreen;
class QVBoxLayout;

class BookPreviewSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kOpenFraction = 0.88;
  static constexpr double kMinFraction = 0.5;
  static constexpr double kMaxFraction = 0.95;
  static inline const QString kNoSample = QStringLiteral("নমুনা আনা যায়নি");
  BookPreviewSheet(StoryDetailScreen* page, const LuxColors& colors);
  // Shows the reply (the spinner until then).
  void setReply(const ApiReply& reply);
  bool isWaiting() const { return waiting_; }
  QString heading() const;
  // The sample as shown (with " ..." when cut), or "" while there is none.
  QString sampleText() const { return sample_; }
  // The enlarged first cluster of the sample.
  static QString dropCap(const QString& text);
  QString failText() const { return fail_; }
  QWidget* buyButton() const { return buy_; }
  QString buyLabel() const;
  double fraction() const;
  // Moves the sheet's height (clamped to 50..95 %).
  void setFraction(double f);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  QPointer<StoryDetailScreen> page_;
  LuxColors colors_;
  bool waiting_ = true;
  QString label_;
  QString sample_;
  QString fail_;
  QVBoxLayout* bodyLayout_;
  QWidget* handle_ = nullptr;
  QWidget* buy_ = nullptr;
  QWidget* headingLabel_ = nullptr;
  double dragStartY_ = 0;
  double dragStartFraction_ = 0;
  bool dragging_ = false;
};

// Opens the preview sheet for the page's story and completes when it has closed.
QCoro::Task<> openBookPreview(StoryDetailScreen* page);
