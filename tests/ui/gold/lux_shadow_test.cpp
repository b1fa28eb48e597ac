// The shadows of gold-kit widgets are asked of the widget only while it stands: Qt asks an effect
// for its reach from ~QWidget, after the widget's own part is gone, and a shadow list read then
// reads a destroyed widget.
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/gold/gold_shadow.h"

namespace {

struct ProbeState {
  bool dying = false;
  int asked = 0;
  int askedWhileDying = 0;
};

// A widget casting one shadow, with content inside as a panel has (a child destroyed while the
// widget's effect still stands asks for the effect's reach); its list is asked through the state it
// shares with the test.
class ShadowProbe : public QWidget {
 public:
  ShadowProbe(std::shared_ptr<ProbeState> state, QWidget* parent)
      : QWidget(parent), state_(std::move(state)) {
    setFixedSize(120, 80);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(testsupport::swatch(QColor::fromRgba(0xFF3366CC), 60, 30));
    new crm_lux::LuxShadowCaster(
        this,
        [s = state_]() {
          ++s->asked;
          if (s->dying) ++s->askedWhileDying;
          return BoxShadows{{QColor::fromRgba(0x66000000), {0, 6}, 16, 0}};
        },
        QMarginsF(4, 4, 4, 4), 12);
  }
  ~ShadowProbe() override { state_->dying = true; }

 private:
  std::shared_ptr<ProbeState> state_;
};

}  // namespace

TEST(LuxShadows, AreNeverAskedOfAWidgetBeingDestroyed) {
  struct Case {
    const char* name;
    bool hosted;    // a host above paints the shadows; else the widget's own effect does
    bool withHost;  // destroyed with the window around it, else on its own
  };
  for (const Case c :
       {Case{"own effect, alone", false, false}, Case{"own effect, with its window", false, true},
        Case{"hosted, alone", true, false}, Case{"hosted, with its window", true, true}}) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<ProbeState>();
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    auto* lay = new QVBoxLayout(window.get());
    lay->setContentsMargins(40, 40, 40, 40);
    if (c.hosted) crm_lux::LuxShadowCaster::makeHost(window.get());
    QPointer<ShadowProbe> probe = new ShadowProbe(state, window.get());
    lay->addWidget(probe);
    window->show();
    testsupport::settle(4);
    ASSERT_GT(state->asked, 0);  // its shadows were painted
    if (c.withHost)
      window.reset();
    else
      delete probe.data();
    testsupport::settle(2);
    EXPECT_FALSE(probe);
    EXPECT_EQ(state->askedWhileDying, 0);
  }
}
