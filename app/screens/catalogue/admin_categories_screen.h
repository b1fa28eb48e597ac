#pragma once
// The staff page that arranges, adds, changes and deletes the catalogue's categories. The service
// decides what the signed-in staff member may change and says so in its message.
#include <QPointer>
#include <array>
#include <set>

#include "core/ui/page.h"
#include "services/taxonomy_api.h"
#include "theme/app_theme.h"

class QPushButton;
class QLineEdit;
class QVBoxLayout;
class QScrollArea;
class QCheckBox;

// The add or edit sheet's content.
class CategoryForm : public QWidget {
  Q_OBJECT
 public:
  CategoryForm(const AppColors& colors, std::optional<TaxCategory> editing, QWidget* parent = nullptr);

  static const std::array<std::array<quint32, 2>, 12>& pairs();
  // The request fields, in the order the service expects.
  Json fields() const;
  QCoro::Task<> save();

  QLineEdit* nameField() const { return name_; }
  const QString& iconKey() const { return iconKey_; }
  void chooseIcon(const QString& key);
  void choosePair(int index);
  void setActive(bool on);
  bool isSaving() const { return saving_; }
  QPushButton* saveButton() const { return save_; }
  QWidget* iconTile(const QString& key) const;
  QWidget* pairCircle(int index) const;
  QString infoLine() const;
  QString autoNote() const;

 private:
  void refresh();
  AppColors colors_;
  std::optional<TaxCategory> editing_;
  QString iconKey_;
  std::array<quint32, 2> pair_;
  bool active_ = true;
  bool saving_ = false;
  QLineEdit* name_;
  QPushButton* save_;
  QCheckBox* activeBox_;
  class QLabel* info_;
  QWidget* badgeHolder_;
  QList<QWidget*> tiles_;
  QList<QWidget*> circles_;
};

class AdminCategoriesScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("ক্যাটাগরি সাজান");
  static inline const QString kSaveOrder = QStringLiteral("ক্রম সংরক্ষণ");
  static inline const QString kDone = QStringLiteral("হয়েছে");
  static inline const QString kNotDone = QStringLiteral("হয়নি");

  AdminCategoriesScreen();

  // "#" and the colour's red, green and blue as six upper-case hex digits.
  static QString _hex(quint32 colour);

  const QList<TaxCategory>& categories() const { return list_; }
  bool isLoading() const { return loading_; }
  bool orderChanged() const { return orderChanged_; }
  bool isSavingOrder() const { return savingOrder_; }
  bool isDeleting(qint64 id) const { return deleting_.count(id) > 0; }

  QCoro::Task<> _load();
  QCoro::Task<> _edit(std::optional<TaxCategory> category);
  QCoro::Task<> _delete(TaxCategory category);
  QCoro::Task<> _saveOrder();
  // A drag from position oldIndex to the slot newIndex (before removal).
  void _onReorder(int oldIndex, int newIndex);

  QPushButton* orderAction() const { return orderAction_; }
  QPushButton* addButton() const { return add_; }
  QWidget* row(int i) const;
  QPushButton* deleteButton(int i) const;
  QWidget* dragHandle(int i) const;
  QWidget* spinner() const { return spinner_; }
  // Title and subtitle of row i as shown.
  QString rowTitle(int i) const;
  QString rowSubtitle(int i) const;
  bool rowStruck(int i) const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  friend class DragHandle;
  void restyle();
  void rebuildList();
  void updateOrderAction();
  int slotAt(int globalY) const;
  void showReply(const ApiReply& r);

  AppColors colors_;
  QList<TaxCategory> list_;
  bool loading_ = true;
  bool orderChanged_ = false;
  bool savingOrder_ = false;
  std::set<qint64> deleting_;

  QWidget* bar_ = nullptr;
  QPushButton* orderAction_ = nullptr;
  QPushButton* add_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<QWidget> spinner_;
  QList<QWidget*> rows_;
};
