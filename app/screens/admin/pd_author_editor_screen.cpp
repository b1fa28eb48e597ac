/*
 * Shows a form for one author record, stores it through PdAuthorApi and lists that author's
 * stories. What the user enters lives in name_, life_, bio_, verified_ and photo_, so rebuild()
 * can drop the widgets and make them again from these members after a theme change. record_ holds
 * the record last received, and its id decides between the form for a new author and the one for
 * an existing author. The actions are coroutines: those that touch the page after a wait test a
 * PageGuard first, then refresh just the part they changed.
 */
#include "core/ui/page_routes.h"
#include "screens/admin/pd_author_editor_screen.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "platform/platform.h"
#include "services/pd_author_api.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/pd_author_parts.h"
#include "widgets/people/pd_avatar.h"
#include "widgets/people/verified_badge.h"
#include "widgets/studio/studio_area_field.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_status_chip.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/toast.h"
#include "widgets/story_list/vl_ui.h"
#include "core/ui/tap_widget.h"
#include "core/json_fields.h"

namespace {
// The leading FF is the alpha byte: fromRgba() keeps alpha, so a value written without it would
// draw fully transparent.
constexpr QRgb kPdPending = 0xFFFFC75F;
constexpr QRgb kPdApproved = 0xFF34D399;
// Also tints the delete button in refreshBar(), so a new value here shows in both places.
constexpr QRgb kPdRejected = 0xFFF87171;
constexpr QRgb kPdRevision = 0xFFFB923C;

// The avatar and its camera badge: a tap anywhere on it picks a photo.
class PdPhotoPicker : public TapWidget {
 public:
  PdPhotoPicker(std::function<void()> onTap, QWidget* parent = nullptr) : TapWidget({}, parent) {
    setOnTap(std::move(onTap));
    // The same 104 is the avatar's size and the base of the badge's offset in refreshAvatar(); the
    // three change together.
    setFixedSize(104, 104);
    setCursor(Qt::PointingHandCursor);
  }
};

// The camera badge on the avatar's lower right.
class PdCameraBadge : public QWidget {
 public:
  explicit PdCameraBadge(const LuxColors& colors, QWidget* parent = nullptr) : QWidget(parent), c_(colors) {
    setFixedSize(32, 32);
    // Taps on the badge fall through to the picker under it, which holds the callback.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 3 px pen is centred on the outline, so half of it lies outside. The inset of 1.5 keeps the
    // ring within the widget: 32 px less 1.5 on each side gives a 29 px circle.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(c_.bg(), 3));
    p.setBrush(c_.grad(r));
    p.drawEllipse(r);
    drawIcon(p, r, QStringLiteral("photo_camera"), Qt::white, 16);
  }

 private:
  LuxColors c_;
};

}  // namespace

PdAuthorEditorScreen::PdAuthorEditorScreen(std::optional<Json> author_, bool pickMode_)
    : author(std::move(author_)), pickMode(pickMode_), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("PdAuthorEditorScreen"));
  // author stays as it was handed in for the life of the page; record_ starts as its copy and is
  // replaced by loads and saves.
  record_ = author;
  if (author) {
    name_ = asText(json::at(*author, "name"));
    life_ = asText(json::at(*author, "lifespan"));
    bio_ = asText(json::at(*author, "bio"));
    verified_ = PdAuthorApi::isVerified(*author);
  }
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Runs after the members are read and the layout is installed, because it fills the inputs from
  // the former and adds to the latter.
  rebuild();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    // The colours change before the rebuild, since the widgets receive them when they are made.
    colors_ = LuxColors(dark);
    rebuild();
  });
  // A QCoro task starts at once and runs to its first wait, so the loading state is already on
  // screen when the constructor returns. A new author has nothing to fetch.
  if (_id() > 0) _loadFull();
}

// Reads record_ and not author, so a new author has an id here as soon as the first save is
// stored.
qint64 PdAuthorEditorScreen::_id() const { return record_ ? PdAuthorApi::idOf(*record_) : 0; }

// The comparison is exact and case-sensitive. A status outside the four shows its raw text in the
// muted colour, so an unfamiliar value still appears on the chip.
PdAuthorEditorScreen::StatusLook PdAuthorEditorScreen::statusLook(const QString& status, const LuxColors& c) {
  if (status == QLatin1String("pending")) return {QStringLiteral("পর্যালোচনায়"), QColor::fromRgba(kPdPending)};
  if (status == QLatin1String("approved")) return {QStringLiteral("প্রকাশিত"), QColor::fromRgba(kPdApproved)};
  if (status == QLatin1String("rejected")) return {QStringLiteral("বাতিল"), QColor::fromRgba(kPdRejected)};
  if (status == QLatin1String("needs_revision"))
    return {QStringLiteral("সংশোধন প্রয়োজন"), QColor::fromRgba(kPdRevision)};
  return {status, c.textMuted()};
}

void PdAuthorEditorScreen::snack(const QString& text) { pages::_toast(this, text, {.whileOpen = false}); }

// ---- actions ----------------------------------------------------------------------------------------

QCoro::Task<> PdAuthorEditorScreen::_loadFull() {
  // No load counter: overlapping loads apply their replies as they arrive.
  const PageGuard guard(this);
  // Set before the two refreshes, which read it: the bar leaves out delete and the story list
  // shows the spinner.
  loadingStories_ = true;
  refreshBar();
  refreshStories();
  const ApiReply reply = co_await PdAuthorApi::get(_id());
  if (!guard) co_return;
  loadingStories_ = false;
  const Json& a = reply["author"];
  // A failed reply, or one without an author object, leaves the earlier record and stories in
  // place.
  if (reply.success() && a.is_object()) {
    // The form members are left alone, so text typed while the load ran is not overwritten.
    record_ = a;
    stories_ = objectsOf(reply["stories"]);
  }
  refreshBar();
  refreshStories();
}

QCoro::Task<> PdAuthorEditorScreen::_save() {
  // A second tap during the wait ends here, so one page does not send two saves at a time.
  if (saving_) co_return;
  const QString name = name_.trimmed();
  // Tested after trimming: a name of spaces counts as empty. This comes before saving_ is set, so
  // the early return has nothing to undo.
  if (name.isEmpty()) {
    snack(QStringLiteral("লেখকের নাম দিন"));
    co_return;
  }
  const PageGuard guard(this);
  // rebuild() passes this flag to the button it makes, so a theme change during the save still
  // shows a busy button.
  saving_ = true;
  if (saveButton_) saveButton_->setBusy(true);
  const ApiReply reply =
      co_await PdAuthorApi::save(_id(), name, bio_.trimmed(), life_.trimmed(), verified_, photo_, photoName_);
  if (!guard) co_return;
  saving_ = false;
  // Read from the member again after the wait, because a rebuild in the meantime puts another
  // button there.
  if (saveButton_) saveButton_->setBusy(false);
  // The reply's own message wins; the fixed texts stand in only when it is empty.
  const QString message = asText(reply["message"]);
  if (!message.isEmpty())
    snack(message);
  else
    snack(reply.success() ? QStringLiteral("সংরক্ষিত") : QStringLiteral("সংরক্ষণ হয়নি"));
  const Json& stored = reply["author"];
  // Success without an author object also stops here, keeping record_ and the picked photo as they
  // were.
  if (!reply.success() || !stored.is_object()) co_return;
  if (pickMode) {
    if (Navigator* nav = Navigator::of(this)) nav->pop(QString::fromUtf8(json::dump(stored)));
    co_return;
  }
  // Must be read before record_ is replaced, since _id() looks at record_.
  const bool wasNew = _id() <= 0;
  record_ = stored;
  // Dropped once stored, so the next save does not send the same picture again.
  photo_.reset();
  // A new author turns into the existing author's form in place.
  if (wasNew && _id() > 0)
    rebuild();
  else
    refreshAvatar();
  // Brings the stories and the bar up to date with the stored record.
  _loadFull();
}

QCoro::Task<> PdAuthorEditorScreen::_pickPhoto() {
  const PageGuard guard(this);
  const auto selector = Platform::fileSelector();
  if (!selector) co_return;
  ImagePickOptions options;
  // Asks the picker for at most 800 by 800; the byte limit is checked separately on what comes
  // back.
  options.maxWidth = 800;
  options.maxHeight = 800;
  options.quality = 88;
  const std::optional<PickedImage> picked = co_await selector->pickImage(options);
  // Nothing picked leaves the earlier photo in place.
  if (!guard || !picked) co_return;
  const QByteArray bytes = picked->bytes;
  // Exactly 3,145,728 bytes (3 × 1024 × 1024) still passes; one byte more is refused.
  if (bytes.size() > kMaxPhotoBytes) {
    snack(QStringLiteral("ছবি ৩ MB-এর বেশি হতে পারবে না"));
    co_return;
  }
  // Held in memory and shown as a preview; it is sent only with the next _save().
  photo_ = bytes;
  photoName_ = picked->name.isEmpty() ? QStringLiteral("author.jpg") : picked->name;
  refreshAvatar();
}

QCoro::Task<> PdAuthorEditorScreen::_delete() {
  // The ticket lives in the coroutine's frame, so it spans both the question and the request; a
  // second tap meanwhile gets none and returns.
  const InFlight::Ticket ticket = deleting_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  // Named first: g++ 12 may free a temporary argument inside the await.
  const QString question = QStringLiteral("লেখক মুছবেন?");
  const QString body = QStringLiteral("শুধু যে লেখকের কোনো গল্প নেই, তাঁকেই মোছা যায়।");
  const QString yesText = QStringLiteral("মুছুন");
  const QString noText = QStringLiteral("না");
  const bool yes = co_await askConfirm(this, question, body, yesText, noText, true);
  if (!guard || !yes) co_return;
  const ApiReply reply = co_await PdAuthorApi::remove(_id());
  if (!guard) co_return;
  // The message is shown for success and failure alike; after a failure the page stays open.
  snack(asText(reply["message"]));
  if (!reply.success()) co_return;
  if (Navigator* nav = Navigator::of(this)) nav->pop();
}

QCoro::Task<> PdAuthorEditorScreen::_submitStory() {
  if (!record_) co_return;
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // Carries a copy of the record, so a load that replaces record_ does not touch what the pushed
  // page was given.
  const QVariant start = QVariant::fromValue(SubmissionStart{false, *record_});
  const QVariant done = co_await PageRoutes::push(nav, PageRoute::storySubmission, start);
  if (!guard) co_return;
  // The type is tested first because toBool() also converts numbers and strings; only a real true
  // reloads the stories.
  if (done.typeId() == QMetaType::Bool && done.toBool()) _loadFull();
}

// Takes the story by value: the copy sits in the coroutine's frame and outlives the row that was
// tapped, which a reload may remove.
QCoro::Task<> PdAuthorEditorScreen::_openStory(Json story) {
  const PageGuard guard(this);
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant ref = QVariant::fromValue(
      StoryRef{int(wholeNumberOf(json::at(story, "id"))), asText(json::at(story, "story_title"))});
  co_await PageRoutes::push(nav, PageRoute::writerStoryDetail, ref);
  if (!guard) co_return;
  // Reloads whatever the detail page returned, so a status changed there shows in the list.
  _loadFull();
}

// Needs no PageGuard, as nothing on this page is touched after the wait.
QCoro::Task<> PdAuthorEditorScreen::_openProfile() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::writerProfile, QVariant::fromValue(int(_id())));
}

// ---- building ---------------------------------------------------------------------------------------

void PdAuthorEditorScreen::rebuild() {
  // The cast relies on the constructor having installed a QVBoxLayout; another layout type there
  // would break it.
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // The widget members still point into the old frame after this, so each is assigned anew below.
  clearLayout(lay);
  const bool existing = _id() > 0;

  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // The bar: back, title and, for an existing author, the actions.
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("pdEditorBar"));
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(16, 12, 16, 8);
  bl->setSpacing(12);
  bl->addWidget(studioBackButton(colors_, this));
  title_ = new StudioFoil(existing ? QStringLiteral("লেখকের তথ্য") : QStringLiteral("নতুন পাবলিক ডোমেইন লেখক"),
                          19, colors_);
  title_->setObjectName(QStringLiteral("pdEditorTitle"));
  bl->addWidget(title_, 1);
  // Left empty here; refreshBar() fills it, and can refill it without a full rebuild.
  barActionsBox_ = new QWidget;
  auto* al = new QHBoxLayout(barActionsBox_);
  al->setContentsMargins(0, 0, 0, 0);
  al->setSpacing(8);
  bl->addWidget(barActionsBox_);
  col->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("pdEditorScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") + luxScrollBarCss(colors_));
  scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  // In a wider window the layout centres the form: a holder of 1000 px leaves 180 px on each side
  // of the 640.
  body->setMaximumWidth(kMaxWidth);
  hl->addWidget(body);
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(18, 8, 18, 32);
  form->setSpacing(8);

  avatarBox_ = new PdPhotoPicker([this]() { _pickPhoto(); });
  avatarBox_->setObjectName(QStringLiteral("pdPhoto"));
  form->addWidget(avatarBox_, 0, Qt::AlignHCenter);
  // The old avatar belonged to the previous box. Without the reset, refreshAvatar() could take it
  // for current and leave the new box empty.
  avatar_ = nullptr;
  refreshAvatar();
  auto* caption =
      studio::textLabel(QStringLiteral("ছবি বদলাতে চাপুন (ঐচ্ছিক)"), 11.5, 500, colors_.textMuted());
  caption->setAlignment(Qt::AlignCenter);
  form->addWidget(caption);
  form->addSpacing(10);

  form->addWidget(_label(QStringLiteral("লেখকের নাম *")));
  nameField_ = new StudioInputField(studioInput(colors_, QStringLiteral("যেমন: কাজী নজরুল ইসলাম")));
  nameField_->setObjectName(QStringLiteral("pdNameField"));
  // The text goes in before the signal is connected, so filling the field does not run the
  // handler.
  nameField_->edit()->setText(name_);
  connect(nameField_->edit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    name_ = t;
    refreshAvatar();
  });
  form->addWidget(nameField_);
  form->addSpacing(6);
  form->addWidget(_label(QStringLiteral("জীবনকাল (ঐচ্ছিক)")));
  lifeField_ = new StudioInputField(studioInput(colors_, QStringLiteral("যেমন: ১৮৬১ – ১৯৪১")));
  lifeField_->setObjectName(QStringLiteral("pdLifeField"));
  lifeField_->edit()->setText(life_);
  connect(lifeField_->edit(), &QLineEdit::textChanged, this, [this](const QString& t) { life_ = t; });
  form->addWidget(lifeField_);
  form->addSpacing(6);
  form->addWidget(_label(QStringLiteral("লেখক পরিচিতি")));
  bioField_ = new SubmissionAreaField(
      studioInput(colors_, QStringLiteral("লেখকের জীবন ও সাহিত্যকর্ম সম্পর্কে লিখুন — লেখক-পাতায় দেখাবে")), 4, 7,
      14, 1.5);
  bioField_->setObjectName(QStringLiteral("pdBioField"));
  bioField_->setText(bio_);
  // Assigned after setText(), so the first fill is not reported as a change.
  bioField_->onChanged = [this](const QString& t) { bio_ = t; };
  form->addWidget(bioField_);
  form->addSpacing(10);

  auto* tickCard = new StudioGlassBox(studioGlass(colors_, {.radius = 16}));
  tickCard->setObjectName(QStringLiteral("pdVerifiedCard"));
  auto* tl = new QHBoxLayout(tickCard);
  tl->setContentsMargins(14, 12, 14, 12);
  tl->setSpacing(10);
  tl->addWidget(new VerifiedBadge(20, true));
  tl->addWidget(studio::textLabel(QStringLiteral("নামের পাশে সোনালি টিক"), 14, 700, colors_.text(), 0, false),
                1);
  switch_ = new CommSwitch(verified_, [this](bool on) {
    verified_ = on;
    // Hands the value back to the switch, keeping what it shows in step with verified_.
    if (switch_) switch_->setValue(on);
  });
  switch_->setObjectName(QStringLiteral("pdVerifiedSwitch"));
  tl->addWidget(switch_);
  form->addWidget(tickCard);

  if (existing) {
    auto* note =
        studio::textLabel(QStringLiteral("নাম বা পরিচিতি বদলালে এই লেখকের সব গল্পেও সাথে সাথে বদলে যাবে।"), 12,
                          500, colors_.amber(), 1.5);
    note->setObjectName(QStringLiteral("pdExistingNote"));
    form->addWidget(note);
  }
  form->addSpacing(8);
  saveButton_ = new StudioGoldButton(
      existing ? QStringLiteral("তথ্য সংরক্ষণ করুন") : QStringLiteral("লেখক যুক্ত করুন"), QStringLiteral("check"),
      [this]() { _save(); }, saving_, 52);
  saveButton_->setObjectName(QStringLiteral("pdSaveButton"));
  form->addWidget(saveButton_);

  // Null makes refreshStories() return early, as it must for a new author and in pick mode, where
  // no list is made.
  storiesBox_ = nullptr;
  if (existing && !pickMode) {
    form->addSpacing(18);
    storiesBox_ = new QWidget;
    storiesBox_->setObjectName(QStringLiteral("pdStories"));
    auto* sl = new QVBoxLayout(storiesBox_);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(10);
    form->addWidget(storiesBox_);
  }
  form->addStretch(1);
  scroll->setWidget(holder);
  col->addWidget(scroll, 1);
  lay->addWidget(new LuxAmbient(colors_, page));
  // These come last because they fill the boxes made above.
  refreshBar();
  refreshStories();
}

QWidget* PdAuthorEditorScreen::_label(const QString& text) {
  return studio::textLabel(text, 12.5, 700, colors_.textSoft(), 0, false);
}

void PdAuthorEditorScreen::refreshBar() {
  if (!barActionsBox_) return;
  clearLayout(barActionsBox_->layout());
  eye_ = nullptr;
  delete_ = nullptr;
  // Without an id there is no profile to open and nothing to delete, so the bar stays empty.
  if (_id() <= 0) return;
  LuxIconButtonOptions eyeOptions;
  eyeOptions.tooltip = QStringLiteral("পাঠক যেভাবে দেখবেন");
  auto* eye = new LuxIconButton(
      colors_, QStringLiteral("visibility"), [this]() { _openProfile(); }, eyeOptions);
  eye->setObjectName(QStringLiteral("pdProfileAction"));
  eye_ = eye;
  barActionsBox_->layout()->addWidget(eye);
  // Delete is offered only with no stories listed and no load marked as running, in line with the
  // rule the confirmation states.
  if (stories_.isEmpty() && !loadingStories_) {
    LuxIconButtonOptions binOptions;
    binOptions.tooltip = QStringLiteral("মুছুন");
    binOptions.colour = QColor::fromRgba(kPdRejected);
    auto* bin = new LuxIconButton(
        colors_, QStringLiteral("delete_outline"), [this]() { _delete(); }, binOptions);
    bin->setObjectName(QStringLiteral("pdDeleteAction"));
    delete_ = bin;
    barActionsBox_->layout()->addWidget(bin);
  }
}

void PdAuthorEditorScreen::refreshAvatar() {
  if (!avatarBox_) return;
  // The picture address comes from the stored record, while the name below comes from the field as
  // it is being typed.
  const QString url = record_ ? asText(json::at(*record_, "profile_picture_url")) : QString();
  const Json shown{{"name", json::of(name_)}, {"profile_picture_url", json::of(url)}};
  // A new avatar only when what it shows changed: the photo is not fetched again for each letter.
  const bool same = avatar_ && avatar_->initial() == PdAvatar::initialOf(shown) &&
                    avatar_->property("photoUrl").toString() == url;
  if (!same) {
    if (avatar_) retireWidget(avatar_);
    avatar_ = new PdAvatar(shown, 104, avatarBox_);
    avatar_->setObjectName(QStringLiteral("pdEditorAvatar"));
    // Kept on the widget so the next call can compare against the address it was made with.
    avatar_->setProperty("photoUrl", url);
    // Lets taps reach the picker under the avatar.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_->move(0, 0);
    // A child added to a parent already on screen stays hidden until shown, and this also runs
    // while the user types.
    avatar_->show();
    // The badge is a child of the box and not of the avatar, so it outlives avatar changes and is
    // made once per box.
    QWidget* badge = avatarBox_->findChild<QWidget*>(QStringLiteral("pdCameraBadge"));
    if (!badge) {
      badge = new PdCameraBadge(colors_, avatarBox_);
      badge->setObjectName(QStringLiteral("pdCameraBadge"));
      // 104 - 32 puts its corner at 72, 72, flush with the lower right edge.
      badge->move(104 - 32, 104 - 32);
      badge->show();
    }
    // A new avatar is stacked above its older siblings and would cover the badge.
    badge->raise();
  }
  QImage picked;
  // With no photo, or data that cannot be decoded, the image stays null. It is passed on even when
  // the avatar was kept, so a photo just picked or just dropped takes effect.
  if (photo_) picked.loadFromData(*photo_);
  avatar_->setPicked(picked);
}

void PdAuthorEditorScreen::refreshStories() {
  if (!storiesBox_) return;
  auto* sl = static_cast<QVBoxLayout*>(storiesBox_->layout());
  clearLayout(sl);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new StudioFoil(QStringLiteral("এই লেখকের গল্প"), 17, colors_));
  auto* count = studio::textLabel(vlBn(qint64(stories_.size())) + QStringLiteral("টি"), 13, 700,
                                  colors_.textMuted(), 0, false);
  count->setObjectName(QStringLiteral("pdStoryCount"));
  head->addWidget(count);
  head->addStretch(1);
  sl->addLayout(head);
  auto* submit = new StudioGlassButton(
      QStringLiteral("এই লেখকের নতুন গল্প জমা দিন"), QStringLiteral("add"), [this]() { _submitStory(); },
      colors_, 50);
  submit->setObjectName(QStringLiteral("pdSubmitStory"));
  sl->addWidget(submit);
  // The rows give way to the spinner during a load, though stories_ and the count above still hold
  // the last result.
  if (loadingStories_) {
    auto* spin = new BusyArc(colors_.accent(), 2.5, 28);
    spin->setObjectName(QStringLiteral("pdStoriesLoading"));
    sl->addSpacing(10);
    sl->addWidget(spin, 0, Qt::AlignHCenter);
    return;
  }
  if (stories_.isEmpty()) {
    auto* none = studio::textLabel(QStringLiteral("এখনো কোনো গল্প নেই"), 13, 500, colors_.textMuted());
    none->setObjectName(QStringLiteral("pdNoStories"));
    none->setAlignment(Qt::AlignCenter);
    sl->addSpacing(8);
    sl->addWidget(none);
    return;
  }
  for (const Json& story : stories_) sl->addWidget(_storyRow(story));
}

QWidget* PdAuthorEditorScreen::_storyRow(const Json& story) {
  // The lambda copies the story, because the reference points into stories_, which the next load
  // replaces.
  auto* row = new PdTapCard(studioGlass(colors_, {.radius = 16}), [this, story]() { _openStory(story); });
  row->setObjectName(QStringLiteral("pdStoryRow"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(10, 10, 12, 10);
  rl->setSpacing(12);
  auto* cover = new VlCover(story, 44, 62, 8, 120);
  cover->setFixedSize(44, 62);
  rl->addWidget(cover);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  // One line with an ellipsis.
  auto* title = new ElidedLine(asText(json::at(story, "story_title")), luxTextFont(14, 800), colors_.text());
  title->setObjectName(QStringLiteral("pdStoryTitle"));
  col->addWidget(title);
  QStringList meta;
  for (const char* key : {"story_type", "genre"}) {
    const QString v = asText(json::at(story, key));
    // Empty values are skipped before joining, so a story with only a genre shows no stray
    // separator.
    if (!v.isEmpty()) meta << v;
  }
  if (!meta.isEmpty())
    col->addWidget(
        studio::textLabel(meta.join(QStringLiteral(" · ")), 11.5, 500, colors_.textMuted(), 0, false));
  const StatusLook look = statusLook(asText(json::at(story, "status")), colors_);
  // On a light background the label is darkened toward black for contrast, while the tint keeps
  // the plain status colour.
  auto* chip = new StudioTintChip(look.colour, 15, 40, nullptr, look.label,
                                  colors_.isDark ? look.colour : towardBlack(look.colour, 0.35), 11);
  chip->setObjectName(QStringLiteral("pdStatusChip"));
  auto* chipRow = new QHBoxLayout;
  chipRow->addWidget(chip);
  // The stretch takes the spare width, so the chip keeps its own size at the left.
  chipRow->addStretch(1);
  col->addLayout(chipRow);
  // The text column gets the width left beside the cover, and the title is cut to fit it.
  rl->addLayout(col, 1);
  return row;
}
