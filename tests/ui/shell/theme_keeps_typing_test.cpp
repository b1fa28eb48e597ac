// The forms that follow the theme, driven like a person: something typed in a field, the caret left
// inside it, the theme switched: the page shows the other look, and the text, the caret and the
// focus are where they were.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "screens/audience/story_readers_screen.h"
#include "screens/audience/writer_verification_screen.h"
#include "screens/audio_studio/audio_studio_kit.h"
#include "screens/audio_studio/standalone_audio_form.h"
#include "screens/review/evaluation_form_screen.h"
#include "screens/studio/edit_submission_screen.h"
#include "screens/studio/writer_edit_episode_screen.h"
#include "screens/studio/writer_story_info_screen.h"
#include "support/app_page_test.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_ui.h"

namespace {

using testsupport::u8;

// The record behind three of the forms below. Its title is not empty, so typing at the start of
// the title field has older text behind it that must survive as well.
Json typingStory() {
  return Json{{"id", 31},
              {"story_title", "কাঁচের ঘর"},
              {"story_type", "উপন্যাস"},
              {"genre", "রহস্য"},
              {"sub_genre", " "},
              {"pricing_type", "ফ্রি"},
              {"book_price", "0"},
              {"summary", "একটি পুরোনো বাড়ি।"},
              {"author_name", "সুমন"}};
}

// The text an editor holds and its caret.
struct Held {
  QString text;
  // Stays -1 when the widget is none of the known editors, a place no real caret can have.
  int caret = -1;
};

// Tries the three Qt editor classes in turn. QPlainTextEdit and QTextEdit do not derive from one
// another, so each needs its own cast. A null or unknown widget gives an empty text and caret -1.
Held heldOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return {e->text(), e->cursorPosition()};
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return {p->toPlainText(), p->textCursor().position()};
  if (auto* t = qobject_cast<QTextEdit*>(w)) return {t->toPlainText(), t->textCursor().position()};
  return {};
}

void putCaret(QWidget* w, int at) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setCursorPosition(at);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    // textCursor() returns a copy. Moving it does nothing to the editor until it is set back.
    QTextCursor c = p->textCursor();
    c.setPosition(at);
    p->setTextCursor(c);
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    QTextCursor c = t->textCursor();
    c.setPosition(at);
    t->setTextCursor(c);
  }
}

// The mean lightness (0..1) of what the window shows, sampled on a grid.
double meanLightness(QWidget* w) {
  // One sample every 16 pixels each way is enough for a mean: a picture of 900 by 800 gives 56 *
  // 50 = 2800 of them.
  const QImage img = w->grab().toImage();
  double sum = 0;
  int n = 0;
  for (int y = 4; y < img.height(); y += 16)
    for (int x = 4; x < img.width(); x += 16) {
      sum += QColor::fromRgba(img.pixel(x, y)).lightnessF();
      ++n;
    }
  // A picture too small to hold a single sample gives 0 instead of a division by zero.
  return n ? sum / n : 0;
}

class ThemeTypingTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    // The base goes first, so the admin session and the fallback set below are the ones that the
    // test runs with.
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 57}, {"name", "সুমন"}, {"role", "admin"}});
    // Requests without an answer of their own are refused, so the forms work from the records
    // handed to their constructors.
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  }
  void TearDown() override {
    AppPageTest::TearDown();
    sessionUser.reset();
  }
};

TEST_F(ThemeTypingTest, ATypedFieldKeepsItsTextCaretAndFocusAcrossATheme) {
  struct Case {
    const char* name;
    std::function<Page*()> make;
    // A lookup and not a stored pointer, because a page may build its field anew when the theme
    // changes. It runs once before the switch and once after.
    std::function<QWidget*(Page*)> editor;
  };
  const auto studioEdit = [](Page* p, const char* name) -> QWidget* {
    auto* f = p->findChild<StudioInputField*>(QString::fromLatin1(name));
    // A name that is not found gives null, which the test reports before it touches the field.
    return f ? f->edit() : nullptr;
  };
  const auto areaEdit = [](Page* p, const char* name) -> QWidget* {
    auto* f = p->findChild<SubmissionAreaField*>(QString::fromLatin1(name));
    return f ? f->edit() : nullptr;
  };
  const std::vector<Case> cases = {
      {"episode revision page",
       [] {
         return new WriterEditEpisodeScreen(Json{{"id", 5}, {"sort_order", 2}, {"content", "প্রথম লাইন।"}},
                                            std::nullopt);
       },
       [areaEdit](Page* p) { return areaEdit(p, "contentField"); }},
      {"story info editor", [] { return new WriterStoryInfoScreen(typingStory()); },
       [studioEdit](Page* p) { return studioEdit(p, "titleField"); }},
      {"staff submission editor", [] { return new EditSubmissionScreen(typingStory()); },
       [](Page* p) { return p->findChild<QLineEdit*>(QStringLiteral("titleField")); }},
      {"evaluation form", [] { return new EvaluationFormScreen(typingStory(), false); },
       [](Page* p) { return static_cast<EvaluationFormScreen*>(p)->noteField(); }},
      {"standalone audiobook form", [] { return new StandaloneAudioForm; },
       [](Page* p) { return static_cast<StandaloneAudioForm*>(p)->authorField()->edit(); }},
      {"verified-writer page", [] { return new WriterVerificationScreen; },
       [](Page* p) { return static_cast<WriterVerificationScreen*>(p)->searchEdit(); }},
      {"who-read-it search", [] { return new StoryReadersScreen; },
       [](Page* p) { return static_cast<StoryReadersScreen*>(p)->searchEdit(); }},
  };
  const QString typed = u8("নতুন");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before this one ended light, so the dark start is set again each time.
    ThemeNotifier::isDarkMode.set(true);
    Page* page = showInApp(c.make(), 900, 800);
    // Keyboard focus belongs to the active window, and the focus is part of what is compared.
    QApplication::setActiveWindow(app.get());
    // The page's first replies have to be in before the typing starts, or a late one could rebuild
    // the form in the middle of it.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    QWidget* field = c.editor(page);
    ASSERT_TRUE(field);
    field->setFocus();
    // With the caret at 0 the typed word goes in front of what the field held. The caret then
    // stands after it, inside the text wherever there was some, so a jump to the start or the end
    // would show.
    putCaret(field, 0);
    testsupport::typeText(field, typed);
    testsupport::settle();
    const Held before = heldOf(field);
    ASSERT_TRUE(before.text.startsWith(typed));
    ASSERT_EQ(before.caret, int(typed.size()));
    const double darkLight = meanLightness(app.get());

    ThemeNotifier::isDarkMode.set(false);
    // The switch may make the page ask the service again. Those replies, and the deletion of
    // replaced widgets, have to be over before the field is looked up.
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();

    // The page must be the same object across the switch; only its field may be a new one.
    QWidget* after = c.editor(page);
    ASSERT_TRUE(after);
    const Held now = heldOf(after);
    EXPECT_EQ(now.text, before.text);
    EXPECT_EQ(now.caret, before.caret);
    // If the field was rebuilt, the focus has to be on the new one.
    EXPECT_EQ(app->focusWidget(), after);
    // The page took the other look: the light one is drawn much lighter.
    EXPECT_GT(meanLightness(app.get()), darkLight + 0.25);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace
