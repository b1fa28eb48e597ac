#pragma once
// A marketing console tab inside a one-tab console page pushed on the app (the frame of the
// console stands in), on the fake service for mail_admin.php.
#include <QPointer>
#include <QString>

#include "mail_editor_fixture.h"
#include "widgets/console/console_tabs.h"
#include "widgets/mail_console/pu_frame.h"

namespace mailtest {

class TabHostTest : public EditorTest {
 protected:
  // Pushes a console page whose only tab is `tab`, at that width.
  template <typename T>
  T* host(T* tab, int width = 1000, const QString& label = QStringLiteral("ট্যাব")) {
    auto* tabs = new ConsoleTabController(1, 0);
    console = push(new PuScaffold(QStringLiteral("মার্কেটিং"), QString(), tabs,
                                  {{label, QStringLiteral("dashboard")}}, {tab}),
                   width);
    tabs->setParent(console);
    return tab;
  }
  // Serves one reply per action; any other action fails.
  void serveByAction(std::function<Json(const QString& action, const Json& body)> reply, int delayMs = 0) {
    fake.fallback([reply, delayMs](const FakeRequest& r) {
      const Json body = r.jsonBody();
      return json(reply(asText(json::at(body, "action")), body), delayMs);
    });
  }
  QPointer<PuScaffold> console;
};

}  // namespace mailtest
