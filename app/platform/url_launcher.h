#pragma once
// Opens links in the external browser or mail program. Only http and https links with a host and mailto
// links with an address can be launched; anything else is refused before it reaches the desktop.
#include <QUrl>

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool canLaunch(const QUrl& url) = 0;
  // True when the link was handed to the external program.
  virtual bool launch(const QUrl& url) = 0;
};
