/*
 * Keeps the state of a story submission across its steps, checks each step, reads the cover and
 * the .docx file, and sends the story. Moving forward goes through _validateStep(), and
 * _handleSubmit() checks every step again before _submission() builds the record to send. The form
 * draws nothing: it reports through optional hooks, and changed() follows edits so that the page
 * can redraw. The actions are coroutines, and the form may be destroyed while one waits, so they
 * hold a QPointer to it and test that before touching members again.
 */
#include "screens/studio/story_submission_form.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>

#include "core/bn_text.h"
#include "platform/platform.h"
#include "services/docx_api.h"
#include "services/pd_author_api.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "widgets/studio/cover_change.h"

namespace {
const QString kCoverRefused = QStringLiteral("কভার ছবি গ্রহণ করা হয়নি");

const QString kCoverUnreadable = QStringLiteral("ছবিটা পড়া যায়নি। JPG, PNG বা WEBP ছবি দিন।");

// The size is in bytes and one MB counts as 1048576 of them: 3000000 bytes is 2.861 MB and is
// shown as 2.86.
QString coverTooLarge(qint64 size) {
  // Two decimals, half away from zero.
  const double mb = std::round(double(size) / 1048576.0 * 100.0) / 100.0;
  return QStringLiteral("ছবির সাইজ ২ MB-এর বেশি হতে পারবে না।\nআপনার ছবি: ") + QString::number(mb, 'f', 2) +
         QStringLiteral(" MB।\nছবিটা ছোট (compress) করে আবার দিন।");
}

QString coverWrongSize(const QSize& size) {
  return QStringLiteral("কভার অবশ্যই ২:৩ পোর্ট্রেট এবং ঠিক ১০২৪×১৫৩৬ পিক্সেল হতে হবে।\nআপনার ছবি: ") +
         QString::number(size.width()) + QStringLiteral("×") + QString::number(size.height()) +
         QStringLiteral(" পিক্সেল।");
}

QString docxRefused() { return QStringLiteral("ফাইল নেওয়া যায়নি"); }

// Reads the session at each call, so a changed user is seen at once. With nobody signed in every
// key gives an empty text, and the role checks below then fail.
QString userKey(const char* key) {
  if (!sessionUser) return {};
  return asText(json::at(sessionUser->data, key));
}

// Clears the sending guard however the sending ends, unless the form is gone by then.
struct SendingGuard {
  // An empty owner makes the guard do nothing. The flag is a member of the form, so it may be
  // written only while the form lives.
  QPointer<QObject> owner;
  bool* flag;
  ~SendingGuard() {
    if (owner) *flag = false;
  }
};
}  // namespace

// The position in this list is the step index that _validateStep() switches on, so the order of
// both must agree.
QStringList submission::stepNames() {
  return {QStringLiteral("পরিচিতি"), QStringLiteral("গল্পের তথ্য"), QStringLiteral("ধরন ও মূল্য"),
          QStringLiteral("গল্পের লেখা")};
}

// Holds one name more than story_options::regularGenres(), "ছড়া", for which the sub-genre table
// has no row.
QStringList submission::genreList() {
  return {QStringLiteral("রোমান্স"),     QStringLiteral("রহস্য"),       QStringLiteral("থ্রিলার"),
          QStringLiteral("ভৌতিক"),      QStringLiteral("অ্যাডভেঞ্চার"), QStringLiteral("সাহিত্য"),
          QStringLiteral("জীবনভিত্তিক"), QStringLiteral("কবিতা"),      QStringLiteral("ছড়া"),
          QStringLiteral("ইসলামিক")};
}

// The order of the cases matters. A preset author wins, then a curator starts in the public domain
// with no author chosen yet, and only other users get their saved identity filled in. The tests
// read the member `author`, since the parameter has been moved from.
StorySubmissionForm::StorySubmissionForm(bool fromFile_, std::optional<Json> author_, QObject* parent)
    : QObject(parent), fromFile(fromFile_), author(std::move(author_)), _fileMode(fromFile_) {
  if (author) {
    pd = true;
    chosenAuthor = author;
  } else if (_isCurator()) {
    pd = true;
  } else if (_hasSavedIdentity()) {
    _useSavedIdentity(true);
  }
}

// ---- derived values ---------------------------------------------------------------------------------

bool StorySubmissionForm::_isCurator() const { return userKey("role") == QLatin1String("pd_curator"); }

bool StorySubmissionForm::_canPd() const {
  const QString role = userKey("role");
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin") ||
         role == QLatin1String("pd_curator");
}

bool StorySubmissionForm::_hasSavedIdentity() const { return !userKey("saved_author_name").isEmpty(); }

// 0 stands for no author chosen; step 0 refuses anything below 1.
qint64 StorySubmissionForm::_pdId() const { return chosenAuthor ? PdAuthorApi::idOf(*chosenAuthor) : 0; }

// A price that is empty or not a whole number becomes 0, which lies outside the range that step 2
// accepts.
qint64 StorySubmissionForm::_pdPrice() const { return parseExactWholeNumber(price.trimmed()).value_or(0); }

// The public-domain names repeat the rows of story_options' public-domain table, so a change there
// is needed here too. The poetry type narrows either list.
QStringList StorySubmissionForm::_availableGenres() const {
  const bool poetry = storyType == submission::kPoetry;
  if (pd) {
    if (poetry) return {QStringLiteral("চিরায়ত কবিতা")};
    return {QStringLiteral("চিরায়ত গল্প"),   QStringLiteral("চিরায়ত উপন্যাস"),
            QStringLiteral("চিরায়ত কবিতা"), QStringLiteral("লোককথা ও রূপকথা"),
            QStringLiteral("চিরায়ত প্রবন্ধ"), QStringLiteral("অনূদিত চিরায়ত")};
  }
  if (poetry) return {QStringLiteral("কবিতা"), QStringLiteral("ছড়া")};
  return submission::genreList();
}

// The chosen genre may no longer fit after the type or the public-domain switch changes. The first
// available one then stands in without overwriting `genre`: "রহস্য" becomes "চিরায়ত গল্প" in the
// public domain and returns when that is switched off.
QString StorySubmissionForm::_effGenre() const {
  const QStringList genres = _availableGenres();
  return genres.contains(genre) ? genre : genres.value(0);
}

// Takes the name of the first chosen category. While the categories are not loaded, or when the id
// is not among them, the effective genre is used instead.
QString StorySubmissionForm::_primaryCat() const {
  if (!categoryIds.isEmpty() && TaxonomyApi::cache) {
    for (const TaxCategory& c : *TaxonomyApi::cache)
      if (c.id == categoryIds.first()) return c.name;
  }
  return _effGenre();
}

// Four parts of 25 each. A public-domain story with an author and a category, but no cover and no
// text, gives 50. It is looser than _validateStep(), as it looks at neither the price nor the core
// idea, so 100 does not promise that the story can be sent.
int StorySubmissionForm::_filledPct() const {
  int parts = 0;
  if (pd ? _pdId() > 0 : !authorName.trimmed().isEmpty() && !referral.trimmed().isEmpty()) ++parts;
  if (!title.trimmed().isEmpty() && coverBytes) ++parts;
  if (!categoryIds.isEmpty() && (pd || exclusive.has_value())) ++parts;
  if (!text.trimmed().isEmpty()) ++parts;
  return 25 * parts;
}

// Tells whether leaving would lose something typed or loaded. Blank text does not count, and
// neither do choices such as the type, the categories or the picked author. If one identity field
// differs from the saved one, all three are looked at again.
bool StorySubmissionForm::hasInput() const {
  // The saved identity as it was filled in is kept on the device: leaving loses nothing of it.
  const bool savedAuthor = authorName == userKey("saved_author_name") &&
                           authorBio == userKey("saved_author_bio") && referral == userKey("saved_referral");
  if (!savedAuthor)
    for (const QString* f : {&referral, &authorName, &authorBio})
      if (!f->trimmed().isEmpty()) return true;
  for (const QString* f : {&title, &summary, &coreIdea, &price, &text})
    if (!f->trimmed().isEmpty()) return true;
  return coverBytes.has_value() || !docTitle.isEmpty();
}

// ---- hooks --------------------------------------------------------------------------------------------

void StorySubmissionForm::changed() {
  if (onChanged) onChanged();
}

void StorySubmissionForm::toast(const QString& text) {
  if (onToast) onToast(text);
}

// The texts are taken by value because they must outlive the wait for the hook. Without a hook it
// ends at once.
QCoro::Task<> StorySubmissionForm::alert(QString title_, QString message) {
  if (onAlert) co_await onAlert(std::move(title_), std::move(message));
}

// ---- moves ----------------------------------------------------------------------------------------------

void StorySubmissionForm::_goTo(int index) {
  // Out-of-range targets are clamped to the first or last step. The redraw hook runs before
  // onStepShown, so the page has been told of the new step by then.
  step = std::clamp(index, 0, submission::kSteps - 1);
  changed();
  if (onStepShown) onStepShown(step);
}

void StorySubmissionForm::back() {
  if (step > 0) _goTo(step - 1);
}

// Checks the current step only, then moves on or, on the last step, sends. A failed check leaves
// the writer where they are.
QCoro::Task<> StorySubmissionForm::_next() {
  if (submitting) co_return;
  const bool last = step >= submission::kSteps - 1;
  if (last) {
    // One sending per tap: the guard stands from the tap until the sending has ended.
    if (sending_) co_return;
    // Set before the first wait, so that a second tap during the check already finds it.
    sending_ = true;
  }
  QPointer<StorySubmissionForm> self(this);
  // On the earlier steps sending_ was not set here, so the guard gets no owner and leaves the flag
  // alone.
  SendingGuard guard{last ? self : QPointer<QObject>(), &sending_};
  const bool ok = co_await _validateStep(step);
  if (!self || !ok) co_return;
  if (last) {
    co_await _handleSubmit();
  } else {
    _goTo(step + 1);
  }
}

// Going back, or to the same step, needs no check. Going forward checks every step before the
// target: from 0 to 3 it checks 0, 1 and 2, and if 1 fails the form stops at 1.
QCoro::Task<> StorySubmissionForm::_tapStep(int target) {
  if (target <= step) {
    _goTo(target);
    co_return;
  }
  QPointer<StorySubmissionForm> self(this);
  for (int s = step; s < target; ++s) {
    const bool ok = co_await _validateStep(s);
    if (!self) co_return;
    if (!ok) {
      _goTo(s);
      co_return;
    }
  }
  _goTo(target);
}

// Reports only the first thing that is missing, so the order of the tests is the order in which
// the writer is asked.
QCoro::Task<bool> StorySubmissionForm::_validateStep(int index) {
  QPointer<StorySubmissionForm> self(this);
  switch (index) {
    case 0:
      if (pd) {
        if (_pdId() < 1) {
          toast(QStringLiteral("পাবলিক ডোমেইন লেখক বাছাই করুন"));
          co_return false;
        }
      } else if (authorName.trimmed().isEmpty()) {
        toast(QStringLiteral("লেখকের নাম দিন"));
        co_return false;
      } else if (referral.trimmed().isEmpty()) {
        toast(QStringLiteral("রেফারেল কোড আবশ্যক"));
        co_return false;
      }
      co_return true;
    case 1:
      if (title.trimmed().isEmpty()) {
        toast(QStringLiteral("গল্পের নাম দিন"));
        co_return false;
      }
      if (!coverBytes) {
        toast(QStringLiteral("গল্পের কভার ছবি দেওয়া বাধ্যতামূলক — কভার ছবি বেছে নিন"));
        co_return false;
      }
      co_return true;
    case 2:
      if (categoryIds.isEmpty()) {
        toast(QStringLiteral("অন্তত একটা ক্যাটাগরি বাছুন"));
        co_return false;
      }
      if (pd && singleSale()) {
        const qint64 p = _pdPrice();
        // Both ends are allowed: 5 and 100 pass, 4 and 101 do not.
        if (p < 5 || p > 100) {
          toast(QStringLiteral("চিরায়ত বইটি সরাসরি প্রকাশ হবে — ৳৫ থেকে ৳১০০-এর মধ্যে দাম দিন"));
          co_return false;
        }
      }
      if (!pd && singleSale() && coreIdea.trimmed().isEmpty()) {
        toast(QStringLiteral("\"একক বিক্রি\"-র জন্য গল্পের মূলভাব লিখুন — এটা বাধ্যতামূলক"));
        co_return false;
      }
      // `exclusive` has three states. An explicit "no" passes; only an unanswered question stops
      // here. The step fails even if the hook gets an answer, which then counts at the next check.
      if (!pd && !exclusive) {
        if (onExclusiveRequired) co_await onExclusiveRequired();
        co_return false;
      }
      co_return true;
    case 3:
      // In file mode text alone is not enough: docTitle is filled only after a .docx has been
      // read.
      if (text.trimmed().isEmpty() || (_fileMode && docTitle.isEmpty())) {
        toast(_fileMode ? QStringLiteral("গল্পের .docx ফাইলটি দিন — এটা ছাড়া গল্প জমা দেওয়া যাবে না")
                        : QStringLiteral("গল্পের সম্পূর্ণ লেখা দিন — এটা ছাড়া গল্প জমা দেওয়া যাবে না"));
        co_return false;
      }
      co_return true;
    default:
      co_return true;
  }
}

// ---- actions ------------------------------------------------------------------------------------------

void StorySubmissionForm::_useSavedIdentity(bool silent) {
  authorName = userKey("saved_author_name");
  authorBio = userKey("saved_author_bio");
  referral = userKey("saved_referral");
  changed();
  if (!silent) toast(QStringLiteral("সংরক্ষিত লেখক তথ্য বসানো হয়েছে ✓"));
}

// Poetry forces a poetry genre: "রহস্য" becomes "কবিতা", while "ছড়া" stays. Going back to another
// type does not restore the earlier genre.
void StorySubmissionForm::_setType(const QString& type) {
  storyType = type;
  if (type == submission::kPoetry && genre != QStringLiteral("কবিতা") && genre != QStringLiteral("ছড়া"))
    genre = QStringLiteral("কবিতা");
  changed();
}

void StorySubmissionForm::setPd(bool on) {
  // A preset author and a curator always submit in the public domain.
  if (author || _isCurator() || !_canPd()) return;
  // The chosen author is kept when this is switched off, so switching it on again finds it still
  // there.
  pd = on;
  changed();
}

void StorySubmissionForm::choose(Json picked) {
  chosenAuthor = std::move(picked);
  changed();
}

QCoro::Task<> StorySubmissionForm::_pickCoverImage() {
  if (!Platform::fileSelector()) co_return;
  QPointer<StorySubmissionForm> self(this);
  const cover::CheckedPick pick = co_await cover::pickChecked(
      {.tooLarge = coverTooLarge, .unreadable = kCoverUnreadable, .wrongSize = coverWrongSize});
  // The order matters: shown() is a member call, so the form must be known to exist first.
  if (!self || !shown()) co_return;
  if (!pick.refusal.isEmpty()) {
    co_await alert(kCoverRefused, pick.refusal);
    co_return;
  }
  const std::optional<PickedImage>& picked = pick.picture;
  // No refusal and no picture means nothing was picked; the earlier cover stays.
  if (!picked) co_return;
  coverBytes = picked->bytes;
  coverFileName = picked->name.isEmpty() ? QStringLiteral("cover.jpg") : picked->name;
  changed();
  toast(QStringLiteral("গল্পের কভার যুক্ত হয়েছে ✓"));
}

QCoro::Task<> StorySubmissionForm::_pickDocx() {
  if (reading) co_return;
  QPointer<StorySubmissionForm> self(this);
  const DocxPick pick = co_await pickDocxFile(kMaxDocxBytes);
  if (!self || !shown()) co_return;
  if (pick.error) {
    toast(pick.error->message);
    co_return;
  }
  if (!pick.file) co_return;
  // The limit was already given to the picker; this tests the reported size once more before the
  // file is sent for reading.
  if (pick.file->size > kMaxDocxBytes) {
    toast(QStringLiteral("ফাইল ১০ MB-এর বেশি হতে পারবে না"));
    co_return;
  }
  reading = true;
  changed();
  const ApiReply reply = co_await DocxApi::extract(pick.file->bytes, pick.file->name);
  if (!self || !shown()) co_return;
  // Cleared before the reply is judged, so success and failure both end the busy state.
  reading = false;
  changed();
  if (reply.success()) {
    docTitle = _titleFromFileName(pick.file->name);
    text = asText(reply["text"]);
    docWords = wholeNumberOf(reply["words"]);
    docParagraphs = wholeNumberOf(reply["paragraphs"]);
    // A title the writer has typed is kept; only a blank one is filled from the file name. A
    // failed reading changes none of these fields.
    if (title.trimmed().isEmpty()) title = docTitle;
    changed();
    co_return;
  }
  const QString message = reply.message();
  const QString said = message.isEmpty() ? submission::kSomethingWrong : message;
  co_await alert(docxRefused(), said);
}

// "My_first__story.DOCX" becomes "My first story": the ending is found in any letter case,
// underscores become spaces, and runs of blanks shrink to one.
QString StorySubmissionForm::_titleFromFileName(const QString& fileName) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString t = fileName.trimmed();
  const qsizetype at = t.toLower().lastIndexOf(QLatin1String(".docx"));
  // A file named just ".docx" keeps its name, because an empty docTitle would count as no file.
  if (at > 0) t = t.left(at);
  t.replace(QLatin1Char('_'), QLatin1Char(' '));
  t.replace(blanks, QStringLiteral(" "));
  return t.trimmed();
}

// Builds the record from the current fields without checking them, so _handleSubmit() validates
// first. Text left over from another choice is not sent: the core idea goes along only with a
// regular single sale, the price only with a public-domain one.
StorySubmission StorySubmissionForm::_submission() const {
  StorySubmission s;
  const bool single = singleSale();
  if (pd) {
    s.referral = QStringLiteral("PUBLIC-DOMAIN");
    s.authorName = chosenAuthor ? asText(json::at(*chosenAuthor, "name")) : QString();
    s.authorBio = chosenAuthor ? asText(json::at(*chosenAuthor, "bio")) : QString();
    s.exclusive = false;
    s.pdAuthorId = _pdId();
    s.bookPrice = single ? _pdPrice() : 0;
  } else {
    s.referral = referral.trimmed();
    s.authorName = authorName.trimmed();
    s.authorBio = authorBio.trimmed();
    s.coreIdea = single ? coreIdea.trimmed() : QString();
    s.exclusive = exclusive;
  }
  s.storyTitle = title.trimmed();
  s.summary = summary.trimmed();
  s.firstEpisodeContent = text.trimmed();
  s.firstEpisodeTitle = _fileMode ? docTitle : QString();
  s.storyType = storyType;
  s.genre = _primaryCat();
  s.subGenre = tags.value(0);
  s.isSeries = isSeries;
  // A single sale is sent as "পেইড" plus the flag, the same pair that pricingModeOf() reads back
  // as a single sale.
  s.pricingType = single ? QStringLiteral("পেইড") : pricing;
  s.isSingleSale = single;
  s.categoryIds = categoryIds;
  s.tags = tags;
  s.coverBytes = coverBytes;
  s.coverFileName = coverFileName;
  return s;
}

QCoro::Task<> StorySubmissionForm::_handleSubmit() {
  QPointer<StorySubmissionForm> self(this);
  // Started on its own (not through the button), it keeps its own guard.
  const bool own = !sending_;
  sending_ = true;
  SendingGuard guard{own ? self : QPointer<QObject>(), &sending_};
  // _next() has checked only the last step, and this may also be started directly, so all steps
  // are checked. The first failing one is opened.
  for (int s = 0; s < submission::kSteps; ++s) {
    const bool ok = co_await _validateStep(s);
    if (!self) co_return;
    if (!ok) {
      _goTo(s);
      co_return;
    }
  }
  submitting = true;
  changed();
  // The record is a snapshot; edits made while it is being sent do not alter it.
  const StorySubmission story = _submission();
  const ApiReply reply = co_await StoryFormApi::submitStory(story);
  if (!self || !shown()) co_return;
  submitting = false;
  changed();
  // On failure the fields stay as they are, so the writer can try again.
  if (!reply.success()) {
    const QString message = reply.message();
    toast(message.isEmpty() ? submission::kSomethingWrong : message);
    co_return;
  }
  // A public-domain submission is left out, since its author is not the writer's own identity.
  if (!pd && sessionUser) {
    // For the next opening in this run only; the device's store is not written.
    sessionUser->data["saved_author_name"] = json::of(authorName.trimmed());
    sessionUser->data["saved_author_bio"] = json::of(authorBio.trimmed());
    sessionUser->data["saved_referral"] = json::of(referral.trimmed());
  }
  const bool published = isTrue(reply["published"]);
  if (onSuccess) co_await onSuccess(published);
  // The form may have gone while the success hook was waiting. onDone comes last, and no member is
  // used after it.
  if (!self || !shown()) co_return;
  if (onDone) onDone();
}
