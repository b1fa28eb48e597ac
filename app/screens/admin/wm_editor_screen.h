#pragma once
// The cover mark editor: the default design (style, position, size and the run over all books) or
// one book's mode and own choice, with a preview the service renders after every change. It closes
// with true when a save or the run over all books succeeded. Also the pieces the console shares.
#include <QAbstractButton>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"
#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"

class NetImage;
class QLabel;
class QSlider;
class ScrollList;
class StudioGoldButton;
class StudioGlassButton;

// A sample tile of a style: a stand-in cover gradient with the sample picture on it.
class _WmTile : public QWidget {
  Q_OBJECT
 public:
  // A width or height of 0 leaves that side to the layout.
  _WmTile(const QString& url, int w, int h, QWidget* parent = nullptr);
  const QString& url() const { return url_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString url_;
  NetImage* image_;
};

// A selectable pill: filled with the accent gradient and a white extra-bold label when selected,
// else the field fill with a thin accent border. The console's chips and the editor's choices.
class WmChoice : public QAbstractButton {
  Q_OBJECT
 public:
  struct Look {
    double height, radius, px, borderAlpha;
  };
  static constexpr Look kChip{32, 20, 12, 0.30};
  static constexpr Look kSeg{38, 12, 11.5, 0.28};
  WmChoice(const LuxColors& colors, const QString& label, bool selected, std::function<void()> onTap,
           Look look, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LuxColors colors_;
  bool selected_;
  Look look_;
};

class _WmEditorScreen : public Page {
  Q_OBJECT
 public:
  _WmEditorScreen(Json settingsReply, std::optional<Json> book);
  ~_WmEditorScreen() override;

  static constexpr int kPreviewW = 190;
  static constexpr int kPreviewH = 285;

  const QString& mode() const { return _mode; }
  const QString& pos() const { return _pos; }
  const QString& style() const { return _style; }
  qint64 size() const { return _size; }
  bool previewBusy() const { return previewBusy_; }
  bool changed() const { return changed_; }
  const QByteArray& previewBytes() const { return preview_; }
  QString caption() const;
  QString note() const;
  QSlider* slider() const { return slider_; }
  QLabel* sizeHeading() const { return sizeHeading_; }
  StudioGoldButton* saveButton() const { return save_; }
  StudioGlassButton* syncButton() const { return sync_; }
  QWidget* previewBox() const { return previewBox_; }

  QString _effPos() const;
  QString _effStyle() const;
  bool _willShow() const;
  bool _isBook() const { return book_.has_value(); }

  QCoro::Task<> _loadPreview();
  QCoro::Task<> _save();
  QCoro::Task<> _syncAll();
  void close();

 protected:
  QCoro::Task<bool> confirmLeave() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int styleCellWidth() const;
  void rebuild();
  void setPos(const QString& key);
  void setStyle(const QString& key);
  qint64 storyId() const;
  const Json& defaults() const;

  Json reply_;
  std::optional<Json> book_;
  LuxColors colors_;
  QString _mode, _pos, _style;
  qint64 _size = 42;
  QByteArray preview_;
  bool previewBusy_ = false, saving_ = false, syncing_ = false, changed_ = false, closing_ = false;
  int previewSeq_ = 0;

  ScrollList* list_ = nullptr;
  QWidget* previewBox_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* sizeHeading_ = nullptr;
  StudioGoldButton* save_ = nullptr;
  StudioGlassButton* sync_ = nullptr;
  QList<QPointer<QWidget>> styleCells_;
};
