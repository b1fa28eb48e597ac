#pragma once
// The home's authors block: a few authors as cards under "আমাদের লেখকেরা" with the way to the
// full list. The last list loaded in the run is kept, so a new block shows it at once (without a
// spinner) and replaces it quietly when its own reply arrives. Also the ring portrait and the
// opening of a writer's profile, which the all-authors page shares.
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/lux/lux_ui.h"

class NetImage;
class LuxSectionHeader;

// Opens the writer's profile when the author's `id` reads as a whole number above 0; answers
// whether it did.
bool _openAuthor(QWidget* context, const Json& author);

// A round portrait in a sweep-gradient ring with a gap ring in the page colour; the picture (or,
// without one, and while it loads or when it fails, the initial tile) inside.
class AuthorPortrait : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRing = 2.5;
  AuthorPortrait(const LuxColors& colors, const Json& author, double size, double gap, int decodeWidth,
                 QWidget* parent = nullptr);
  // The first user-perceived character of the trimmed name, or "✍" when it is blank.
  static QString initialOf(const QString& name);
  const QString& initial() const { return initial_; }
  // The picture, or null when the author has none.
  NetImage* image() const { return image_; }
  double portraitSize() const { return size_; }
  QRectF innerRect() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void paintTile(QPainter& p, const QRectF& box) const;
  LuxColors colors_;
  double size_;
  double gap_;
  QString initial_;
  NetImage* image_ = nullptr;
};

// The row of section cards: five from 700 pixels up, else three, each as wide as in a full row.
class AuthorsRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 10;
  AuthorsRow(const LuxColors& colors, const Json& authors, QWidget* parent = nullptr);
  static int columnsFor(int width) { return width >= 700 ? 5 : 3; }
  // The cards made (at most five); those past the row's column count are hidden.
  const QList<QWidget*>& cards() const { return cards_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override { return cardHeight_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<QWidget*> cards_;
  int cardHeight_ = 0;
};

class AuthorsSection : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("আমাদের লেখকেরা");
  // The last list a section loaded successfully in this run.
  static std::optional<Json> lastAuthors;

  // The flag is the home's; the block looks and behaves the same either way.
  explicit AuthorsSection(bool flag, QWidget* parent = nullptr);

  QCoro::Task<> _load();
  void _openAll();

  bool flag() const { return flag_; }
  bool isLoading() const { return loading_; }
  const Json& authors() const { return authors_; }
  // False while the block takes no space (not loading and nothing to show).
  bool takesSpace() const { return loading_ || !authors_.empty(); }
  AuthorsRow* row() const { return row_; }
  LuxSectionHeader* header() const { return header_; }
  QWidget* spinner() const { return spinner_; }

 private:
  void _luxBuild();
  bool flag_;
  Json authors_ = Json::array();
  bool loading_ = false;
  bool hiddenEmpty_ = false;
  int loadSeq_ = 0;
  LuxColors colors_;
  QWidget* body_ = nullptr;
  LuxSectionHeader* header_ = nullptr;
  AuthorsRow* row_ = nullptr;
  QWidget* spinner_ = nullptr;
};
