#pragma once
// The navigation seam of shared widgets and of the areas: a widget that opens a page (the sign-in
// page from the login gate, the cart from the cart button, an audiobook from its entry card) names
// the page here instead of including it, as widgets never include screens; a page that opens a page
// many areas open (a story, a writer's profile) names it here too, so the areas do not include each
// other. The shell registers one factory per page at start-up.
#include <QString>
#include <QVariant>
#include <optional>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class Navigator;
class QWidget;

// A route's page may be popped with a result, which push() yields: the editors and the wizard pop with
// true when they saved or sent, a purchase with true when the book was bought.
enum class PageRoute {
  signIn,              // the sign-in page
  signUp,              // the sign-in page on its sign-up side
  cart,                // the cart
  audiobookDetail,     // an audiobook's detail page; argument: the story id (qint64)
  storyDetail,         // a story's page; argument: the story id (qint64)
  writerProfile,       // a writer's profile; argument: the writer's user id (int)
  myLines,             // the reader's saved and highlighted lines
  myFollowers,         // the signed-in writer's followers
  newPdAuthor,         // the public-domain author editor for a new author, popped with the record's JSON text
  readingStats,        // the reader's reading statistics
  taxCategory,         // the books of a category; argument: the category (TaxCategory)
  tagBrowse,           // the books of a tag; argument: the tag (QString)
  genreBrowse,         // the books of a genre; argument: the genre (QString)
  allAuthors,          // the list of all authors
  audiobookPlayer,     // the audiobook player (of the book the player holds); argument: PlayerStart (none: no
                       // buy)
  buyBook,             // the purchase of one book; argument: PurchaseStart
  crm,                 // the reader CRM
  crmGuide,            // the CRM guide; argument: the topic it opens on (QString)
  crmReaderProfile,    // one reader's CRM profile; argument: ReaderPeriod
  notifyLog,           // the push notifications sent to one reader; argument: ReaderLog
  mailLog,             // the e-mails sent to one reader; argument: ReaderLog
  pushConsole,         // the push notification console; argument: ConsoleStart (none: its first tab)
  mailConsole,         // the e-mail console; argument: ConsoleStart (none: its first tab)
  episodeReader,       // the episode reader; argument: ReaderStart
  certificate,         // one certificate; argument: its record (Json)
  bookFormatEditor,    // a book's layout editor; argument: BookFormatStart
  editEpisodeContent,  // an episode's text editor; argument: the episode (Json)
  editSubmission,      // a submitted story's editor; argument: the submission (Json)
  storySubmission,     // the story wizard; argument: SubmissionStart
  writerStoryDetail,   // a writer's own story; argument: StoryRef
  notifications,       // the signed-in reader's notifications
  submitQuote,         // the form that submits a line for the day's quote
  about,               // the about page
  // The staff dashboard's pages of other areas.
  storyReview,         // the story review list
  revisionTimer,       // the writers' revision times
  marketingImages,     // the marketing images of the stories
  editorTasks,         // the editors' task list
  pricing,             // the stories' pricing
  purchaseChecks,      // the payment checks
  salesReport,         // the sales report
  storyReaders,        // who read which story
  writerContest,       // the writers' contest
  writerVerification,  // the writers' verification
  writerReferrals,     // the writers' referrals
};

// Arguments of the routes that take more than one value.
// A reader and the days their profile covers ("yyyy-MM-dd").
struct ReaderPeriod {
  qint64 userId = 0;
  QString from;
  QString to;
};
// A reader and the title their log page shows.
struct ReaderLog {
  qint64 readerId = 0;
  QString title;
};
// Where a staff console opens: the tab, the flow it shows (the e-mail console), and the audience it
// is preset to with that audience's label.
struct ConsoleStart {
  int tab = 0;
  QString flowKind;
  QString audience;
  QString audienceLabel;
};

// Where the episode reader opens: the part (0: where the reader left off), the story and its title.
struct ReaderStart {
  int partId = 0;
  std::optional<int> storyId;
  QString title;
};
// The book whose layout the editor opens, and (from an editor's task) the episode and the message.
struct BookFormatStart {
  int storyId = 0;
  std::optional<int> episodeId;
  QString editorMessage;
};
// The story wizard from a file or typed, and the public-domain author it writes for.
struct SubmissionStart {
  bool fromFile = false;
  std::optional<Json> author;
};
// The book a purchase is for: its story, title, price, cover, author, and whether the audiobook is bought.
struct PurchaseStart {
  qint64 storyId = 0;
  QString title;
  qint64 price = 0;
  QString coverUrl;
  QString author;
  bool audiobook = false;
};
// A story by its id and title.
struct StoryRef {
  int storyId = 0;
  QString title;
};
// What the player's buy button does (nothing: the player offers no purchase).
struct PlayerStart {
  std::function<void()> onBuy;
};

class PageRoutes {
 public:
  PageRoutes() = delete;
  using Factory = std::function<QWidget*(const QVariant& argument)>;

  static void set(PageRoute route, Factory factory);
  static bool has(PageRoute route);
  // A new page for the route, or null when none is registered.
  static QWidget* make(PageRoute route, const QVariant& argument = {});
  // Puts a new page for the route on top of the navigator of `context`; false when the route
  // has no page or there is no navigator.
  static bool open(const QWidget* context, PageRoute route, const QVariant& argument = {});
  // Pushes a new page for the route on `nav` and yields what it was popped with; an empty value at
  // once when the route has no page.
  static QCoro::Task<QVariant> push(Navigator* nav, PageRoute route, QVariant argument = {});
};
