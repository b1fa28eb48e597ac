#pragma once
// The root content: every page, dialog, sheet and snack bar lies in a centred column of at most
// 1400 logical pixels on the page background of the current mode.
#include <QWidget>
#include <functional>

class Navigator;
class Messenger;
class OverlayHost;
class WheelForward;

class RootBackground;

class VellumoApp : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxColumnWidth = 1400;
  explicit VellumoApp(QWidget* parent = nullptr);
  ~VellumoApp() override;

  static QString title() { return QStringLiteral("Vellumo"); }
  // Builds the first page (the splash); set by the start-up road, a placeholder until then.
  static std::function<QWidget*()>& firstPageFactory();

  Navigator* navigator() const { return navigator_; }
  Messenger* messenger() const { return messenger_; }
  OverlayHost* overlays() const { return overlays_; }
  QWidget* column() const { return column_; }

 private:
  RootBackground* background_;
  QWidget* column_;
  Navigator* navigator_;
  Messenger* messenger_;
  OverlayHost* overlays_;
};
