/*
 * Edits the readers' prizes and the switch of the reader rank. Members hold the switches, the
 * winner count and the picture addresses, while the texts live in the input fields themselves;
 * _load() fills both and _save() collects both into one request. An edit goes through
 * markChanged(), which counts it and has refresh() redraw labels, switches and cards from the
 * members. Code that fills fields sets filling_ around it, so that its own changes do not count as
 * edits. The rank switch and the picture upload talk to the service at once, though a picture's
 * address still needs a save.
 */
#include "admin_reader_prizes_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/place_medal.h"
#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "platform/platform.h"
#include "services/profile_api.h"
#include "services/reader_prize_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "core/ui/toast.h"

namespace {

// Indexed by place minus one, so the list needs at least kPlaces entries: _prizeCard() reads it
// without a check. The texts are UTF-8 bytes, hence fromUtf8() there.
const char* const kPrizeOrdinals[] = {"১ম", "২য়", "৩য়", "৪র্থ", "৫ম", "৬ষ্ঠ", "৭ম", "৮ম", "৯ম", "১০ম"};

}  // namespace

// ---- texts ----

QString AdminReaderPrizesScreen::saveLabel(bool saving, bool changed) {
  if (saving) return QStringLiteral("সংরক্ষণ হচ্ছে...");
  return changed ? QStringLiteral("সংরক্ষণ করুন (পরিবর্তন আছে)") : QStringLiteral("সংরক্ষণ করুন");
}

// Empty when all kPlaces cards are on show, as nothing is hidden then. With 3 winners the sentence
// starts at 4, the first hidden card.
QString AdminReaderPrizesScreen::infoLine(int winners) {
  if (winners >= kPlaces) return {};
  return QStringLiteral("ℹ️ ") + toBn(winners + 1) +
         QStringLiteral(
             "ম থেকে ১০ম পর্যন্ত আগে কিছু লিখে থাকলে সেগুলো সংরক্ষিত আছে — সংখ্যা আবার বাড়ালে ফিরে আসবে।");
}

QString AdminReaderPrizesScreen::uploadName(const QString& path, const QString& name) {
  if (path.endsWith(u'\\') || path.endsWith(u'/') || name.isEmpty()) return QStringLiteral("prize.jpg");
  return name;
}

// ---- page ----

AdminReaderPrizesScreen::AdminReaderPrizesScreen() : colors_(LuxColors::current()) {
  setObjectName(QStringLiteral("AdminReaderPrizesScreen"));
  setAutoFillBackground(true);
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  layout()->setSpacing(0);
  // The texts exist nowhere but in the fields, so they are read before buildUi() replaces these
  // and written back after it. Switches, winner count, pictures, changed_ and edits_ are members
  // and need no copy.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    // The fields are made again in the new colours; what they hold stays.
    const QString heading = heading_ ? heading_->text() : QString();
    const QString note = note_ ? editorText(note_) : QString();
    std::array<QString, kPlaces> titles, details;
    for (int i = 0; i < kPlaces; ++i) {
      titles[size_t(i)] = titles_[size_t(i)]->text();
      details[size_t(i)] = editorText(details_[size_t(i)]);
    }
    colors_ = LuxColors(dark);
    // Stays true until the last field is written: setPlainText() fires textChanged, and without
    // the flag a change of look would mark the page as edited.
    filling_ = true;
    buildUi();
    heading_->setText(heading);
    note_->setPlainText(note);
    for (int i = 0; i < kPlaces; ++i) {
      titles_[size_t(i)]->setText(titles[size_t(i)]);
      details_[size_t(i)]->setPlainText(details[size_t(i)]);
    }
    filling_ = false;
    refresh();
  });
  buildUi();
  // The 22 fields exist now: load into them.
  _load();
}

AdminReaderPrizesScreen::~AdminReaderPrizesScreen() { ++loadSeq_; }

// Makes the widgets anew and then lets showState() and refresh() set what they show, so the
// building code can leave texts and visibility open. Both come last because they reach into
// widgets made all along the way.
void AdminReaderPrizesScreen::buildUi() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors_.bg());
  setPalette(pal);
  clearLayout(layout());
  winnerButtons_.clear();

  auto* bar = new QWidget;
  bar->setFixedHeight(56);
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(6, 0, 12, 0);
  BackArrowButton* back = pageBackArrow(colors_.text(), this);
  showBackOnlyWhenItCanPop(back, this);
  bl->addWidget(back);
  QLabel* title = colourLabel(kTitle, luxTextFont(18, 800), colors_.text());
  title->setObjectName(QStringLiteral("pageTitle"));
  bl->addWidget(title, 1);
  layout()->addWidget(bar);

  auto* body = new QWidget;
  // The order of the three addWidget() calls on this stack is the index showState() uses: 0
  // loading, 1 error, 2 form.
  stack_ = new QStackedLayout(body);
  // 0: loading
  auto* spinBox = new QWidget;
  auto* sl = new QVBoxLayout(spinBox);
  auto* spinner = new BusyArc(colors_.accent(), 2.5, 32);
  spinner->setFixedSize(40, 40);
  spinner->setObjectName(QStringLiteral("loadingSpinner"));
  sl->addStretch(1);
  sl->addWidget(spinner, 0, Qt::AlignCenter);
  sl->addStretch(1);
  stack_->addWidget(spinBox);
  // 1: the error and its retry
  auto* errorBox = new QWidget;
  auto* el = new QVBoxLayout(errorBox);
  errorText_ = colourLabel(QString(), luxTextFont(14), colors_.textSoft(), true);
  errorText_->setObjectName(QStringLiteral("errorText"));
  errorText_->setAlignment(Qt::AlignCenter);
  auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা"));
  retry->setObjectName(QStringLiteral("retryButton"));
  connect(retry, &QPushButton::clicked, this, [this]() { _load(); });
  el->addStretch(1);
  el->addWidget(errorText_);
  el->addWidget(retry, 0, Qt::AlignHCenter);
  el->addStretch(1);
  stack_->addWidget(errorBox);
  // 2: the form
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("prizesForm"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}") + luxScrollBarCss(colors_));
  auto* holder = new QWidget;
  holder->setAutoFillBackground(false);
  auto* hl = new QHBoxLayout(holder);
  hl->setContentsMargins(0, 0, 0, 0);
  QWidget* form = _form();
  form->setMaximumWidth(kMaxWidth);
  hl->addWidget(form, 1, Qt::AlignTop);
  scroll->setWidget(holder);
  // The scroll area fills its widget by default: the page's own background shows through instead.
  holder->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  stack_->addWidget(scroll);
  layout()->addWidget(body);
  // layout() hands back a plain QLayout, which has no stretch factors; the cast holds because the
  // constructor made a QVBoxLayout. The body takes the spare height and the save bar stays at the
  // bottom.
  static_cast<QVBoxLayout*>(layout())->setStretchFactor(body, 1);

  saveBar_ = new QWidget;
  auto* sb = new QHBoxLayout(saveBar_);
  sb->setContentsMargins(16, 8, 16, 12);
  auto* save = new ProgrammeIconButton(QStringLiteral("save"), Qt::white);
  saveButton_ = save;
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setMaximumWidth(kMaxWidth);
  saveButton_->setMinimumHeight(46);
  saveButton_->setFont(luxTextFont(15, 700));
  // Qt reads an eight-digit colour as #AARRGGBB, so HexArgb carries the weaker accent of the
  // disabled state; name() without it would lose the alpha.
  save->setSheet(QStringLiteral("QPushButton{background:%1;color:#ffffff;border:none;border-radius:14px}"
                                "QPushButton:disabled{background:%2}")
                     .arg(colors_.accent().name(), withAlphaPct(colors_.accent(), 50).name(QColor::HexArgb)));
  connect(saveButton_, &QPushButton::clicked, this, [this]() { _save(); });
  sb->addWidget(saveButton_);
  layout()->addWidget(saveBar_);
  showState();
  refresh();
}

QWidget* AdminReaderPrizesScreen::_box(QWidget* content) {
  LuxGlassOptions o;
  o.padding = QMargins(16, 14, 16, 14);
  o.margin = QMargins(0, 6, 0, 6);
  o.radius = 18;
  return new LuxGlass(colors_, content, o);
}

ProgrammeFieldLook AdminReaderPrizesScreen::fieldLook() const {
  return {colors_.surface(), colors_.border(),    colors_.accent(),
          colors_.text(),    colors_.textMuted(), luxTextFont(14)};
}

// A most above 0 hands both bounds on, and the callers then take textEdit() (note: 2 and 6,
// details: 1 and 3); the other callers take lineEdit(). The two kinds signal edits differently,
// which is why their handlers differ.
ProgrammeField* AdminReaderPrizesScreen::_dec(const QString& label, const QString& hint, int fewest,
                                              int most) {
  return most > 0 ? new ProgrammeField(label, hint, fieldLook(), fewest, most)
                  : new ProgrammeField(label, hint, fieldLook());
}

QWidget* AdminReaderPrizesScreen::_form() {
  auto* form = new QWidget;
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(16, 8, 16, 24);
  col->setSpacing(4);
  col->addWidget(_rankSwitchBox());
  col->addWidget(_showBox());
  col->addWidget(_winnersBox());
  col->addWidget(_headingBox());
  // All kPlaces cards are made at once and refresh() hides those past the winner count. A lowered
  // count thus keeps the texts of the hidden cards, and _save() still sends them.
  for (int i = 0; i < kPlaces; ++i) col->addWidget(_prizeCard(i));
  info_ = colourLabel(QString(), luxTextFont(12.5), colors_.textMuted(), true);
  info_->setObjectName(QStringLiteral("infoLine"));
  col->addWidget(info_);
  col->addStretch(1);
  return form;
}

QWidget* AdminReaderPrizesScreen::_rankSwitchBox() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->addWidget(
      colourLabel(QStringLiteral("পাঠক র্যাংক (প্রতিযোগিতা)"), luxTextFont(15, 800), colors_.text()));
  rankText_ = colourLabel(QString(), luxTextFont(12.5), colors_.textSoft(), true);
  rankText_->setObjectName(QStringLiteral("rankText"));
  texts->addWidget(rankText_);
  row->addLayout(texts, 1);
  rankSwitch_ = new ProgrammeSwitch(colors_.amber(), colors_.isDark);
  rankSwitch_->setObjectName(QStringLiteral("rankSwitch"));
  // A tap asks the page; the switch shows only what the service confirmed.
  connect(rankSwitch_, &QAbstractButton::clicked, this, [this]() {
    // By the time clicked arrives Qt has flipped the switch already, so it is first set back. With
    // the rank on, a tap gives off, this line shows on again, and _toggleRank(false) asks.
    // setChecked() does not emit clicked, so the handler cannot call itself.
    rankSwitch_->setChecked(rankEnabled_);
    _toggleRank(!rankEnabled_);
  });
  row->addWidget(rankSwitch_);
  auto* ring = new BusyArc(colors_.accent(), 2, 18);
  ring->setFixedSize(24, 24);
  ring->setObjectName(QStringLiteral("rankRing"));
  rankRing_ = ring;
  row->addWidget(ring);
  return _box(w);
}

QWidget* AdminReaderPrizesScreen::_showBox() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->addWidget(colourLabel(QStringLiteral("পুরস্কার সবাইকে দেখান"), luxTextFont(15, 800), colors_.text()));
  showText_ = colourLabel(QString(), luxTextFont(12.5), colors_.textSoft(), true);
  showText_->setObjectName(QStringLiteral("showText"));
  texts->addWidget(showText_);
  row->addLayout(texts, 1);
  showSwitch_ = new ProgrammeSwitch(colors_.amber(), colors_.isDark);
  showSwitch_->setObjectName(QStringLiteral("showSwitch"));
  // toggled also fires for the setChecked() in refresh(), so both filling_ and an unchanged value
  // end the handler there. The new value stays on the page until the save, unlike that of the rank
  // switch.
  connect(showSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
    if (filling_ || on == enabled_) return;
    enabled_ = on;
    markChanged();
  });
  row->addWidget(showSwitch_);
  return _box(w);
}

QWidget* AdminReaderPrizesScreen::_winnersBox() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(
      colourLabel(QStringLiteral("কতজনকে পুরস্কার দেওয়া হবে?"), luxTextFont(15, 800), colors_.text()));
  col->addWidget(colourLabel(QStringLiteral("যতজন বাছবেন, নিচে ততটা র্যাংকের পুরস্কার লেখার ঘর আসবে।"),
                             luxTextFont(12.5), colors_.textSoft(), true));
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  for (int n = 1; n <= kPlaces; ++n) {
    auto* b = new QPushButton(toBn(n));
    b->setObjectName(QStringLiteral("winners_%1").arg(n));
    // Each button is checkable by itself, with no group: a tap flips it and refresh() then checks
    // the one equal to winners_. A tap on the chosen number would turn it off, and that pass turns
    // it on again.
    b->setCheckable(true);
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton{border-radius:18px;border:1px solid %1;color:%2;background:transparent}"
                       "QPushButton:checked{background:%3;color:#1a1400;border:none}")
            .arg(colors_.border().name(QColor::HexArgb), colors_.text().name(), colors_.amber().name()));
    connect(b, &QPushButton::clicked, this, [this, n]() {
      // Any tap is an edit, the number already chosen too.
      winners_ = n;
      markChanged();
      refresh();
    });
    winnerButtons_.append(b);
    row->addWidget(b);
  }
  row->addStretch(1);
  col->addLayout(row);
  return _box(w);
}

QWidget* AdminReaderPrizesScreen::_headingBox() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  ProgrammeField* heading = _dec(QStringLiteral("শিরোনাম"), QStringLiteral("যেমন: অক্টোবরের পড়ুয়া প্রতিযোগিতা"));
  heading_ = heading->lineEdit();
  heading_->setObjectName(QStringLiteral("headingField"));
  // textEdited fires for typing but not for setText(), so loading needs no filling_ test here;
  // textChanged of the note below fires for both and does.
  connect(heading_, &QLineEdit::textEdited, this, [this]() { markChanged(); });
  col->addWidget(heading);
  ProgrammeField* note = _dec(QStringLiteral("নিয়ম / বার্তা (ঐচ্ছিক)"),
                              QStringLiteral("যেমন: মাস শেষে বিজয়ীদের ইনবক্সে জানানো হবে।"), 2, 6);
  note_ = note->textEdit();
  note_->setObjectName(QStringLiteral("noteField"));
  connect(note_, &QPlainTextEdit::textChanged, this, [this]() {
    if (!filling_) markChanged();
  });
  col->addWidget(note);
  return _box(w);
}

// i counts from 0: card 3 is the fourth place, asks for placeMedal(4) and takes kPrizeOrdinals[3].
// Where there is no medal a gift sign stands in.
QWidget* AdminReaderPrizesScreen::_prizeCard(int i) {
  const size_t k = size_t(i);
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  const QString won = placeMedal(i + 1);
  const QString medal = (won.isEmpty() ? QStringLiteral("🎁") : won) + u' ';
  QLabel* chip = colourLabel(medal + QString::fromUtf8(kPrizeOrdinals[i]) + QStringLiteral(" পুরস্কার"),
                             luxTextFont(14, 800), colors_.amber());
  chip->setObjectName(QStringLiteral("prizeChip"));
  col->addWidget(chip);
  ProgrammeField* title =
      _dec(QStringLiteral("পুরস্কারের নাম"), QStringLiteral("যেমন: ৫০০ টাকা  /  \"নীল নদ\" বইয়ের কপি"));
  titles_[k] = title->lineEdit();
  titles_[k]->setObjectName(QStringLiteral("title_%1").arg(i));
  connect(titles_[k], &QLineEdit::textEdited, this, [this]() { markChanged(); });
  col->addWidget(title);
  ProgrammeField* details =
      _dec(QStringLiteral("বিবরণ (ঐচ্ছিক)"), QStringLiteral("যেমন: বিকাশে পাঠানো হবে"), 1, 3);
  details_[k] = details->textEdit();
  details_[k]->setObjectName(QStringLiteral("details_%1").arg(i));
  connect(details_[k], &QPlainTextEdit::textChanged, this, [this]() {
    if (!filling_) markChanged();
  });
  col->addWidget(details);

  auto* picture = new QWidget;
  picture->setObjectName(QStringLiteral("picture_%1").arg(i));
  new QVBoxLayout(picture);
  picture->layout()->setContentsMargins(0, 0, 0, 0);
  pictures_[k] = picture;
  col->addWidget(picture);

  auto* row = new QHBoxLayout;
  auto* pick = new ProgrammeIconButton(QStringLiteral("add_photo_alternate"), colors_.accentText());
  picks_[k] = pick;
  picks_[k]->setObjectName(QStringLiteral("pick_%1").arg(i));
  pick->setSheet(
      QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:10px;"
                     "padding:6px 12px}QPushButton:disabled{color:%3;border-color:%3}")
          .arg(colors_.accentText().name(), withAlphaPct(colors_.accent(), 60).name(QColor::HexArgb),
               colors_.textMuted().name()));
  connect(picks_[k], &QPushButton::clicked, this, [this, i]() { _pickImage(i); });
  row->addWidget(picks_[k]);
  removes_[k] = new QPushButton;
  removes_[k]->setObjectName(QStringLiteral("remove_%1").arg(i));
  removes_[k]->setToolTip(QStringLiteral("ছবি সরান"));
  removes_[k]->setCursor(Qt::PointingHandCursor);
  removes_[k]->setFixedSize(38, 34);
  removes_[k]->setStyleSheet(
      QStringLiteral("QPushButton{background:transparent;border:1px solid #e53935;border-radius:10px}"));
  auto* bin = new Icon(QStringLiteral("delete"), 20, QColor::fromRgba(0xFFE53935), removes_[k]);
  // Without this the icon would take the click meant for the button under it. The 20 px mark sits
  // in the middle of 38 by 34: (38 - 20) / 2 = 9 and (34 - 20) / 2 = 7.
  bin->setAttribute(Qt::WA_TransparentForMouseEvents);
  bin->move(9, 7);
  // Clears just the address on this page; the service hears of the missing picture with the next
  // save.
  connect(removes_[k], &QPushButton::clicked, this, [this, k]() {
    images_[k].clear();
    markChanged();
    refreshCard(int(k));
  });
  row->addWidget(removes_[k]);
  row->addStretch(1);
  col->addLayout(row);
  col->addWidget(colourLabel(QStringLiteral("টাকা বা ছবিহীন উপহার হলে ছবি না দিলেও চলবে।"), luxTextFont(11.5),
                             colors_.textMuted(), true));
  QWidget* box = _box(w);
  box->setObjectName(QStringLiteral("prizeCard_%1").arg(i));
  cards_[k] = box;
  return box;
}

// Brings the picture and the two buttons of one card up to date. Holders fresh from buildUi() lack
// the prizeImageShown property, so pictures are made again after a change of look even though the
// address is the same.
void AdminReaderPrizesScreen::refreshCard(int i) {
  const size_t k = size_t(i);
  QWidget* holder = pictures_[k];
  // The picture is made anew only when its address changed: a keystroke in a field of any card
  // leaves every picture as it is (no reload, no flicker).
  const bool samePicture =
      holder->property("prizeImage").toString() == images_[k] && holder->property("prizeImageShown").toBool();
  if (!samePicture) clearLayout(holder->layout());
  holder->setProperty("prizeImage", images_[k]);
  holder->setProperty("prizeImageShown", true);
  if (!samePicture && !images_[k].isEmpty()) {
    const LuxColors c = colors_;
    auto* image = new NetImage(images_[k], QSize(1600, 300), {});
    image->setObjectName(QStringLiteral("prizePicture"));
    image->setRadius(12);
    image->setFallback([image, c](QPainter& p, const QRectF& r) {
      p.fillRect(r, c.surface2());
      if (!image->hasFailed()) return;
      p.setPen(c.textMuted());
      p.drawText(r, Qt::AlignCenter, QStringLiteral("ছবি দেখানো যাচ্ছে না"));
    });
    // 150 high while it loads and once it shows; a picture that cannot be had leaves a 60-high note.
    const auto fit = [image]() { image->setFixedHeight(image->hasFailed() ? 60 : 150); };
    fit();
    connect(image, &NetImage::faceChanged, image, fit);
    holder->layout()->addWidget(image);
  }
  const bool busy = uploading_ == i;
  auto* pick = static_cast<ProgrammeIconButton*>(picks_[k]);
  pick->setMark(images_[k].isEmpty() ? QStringLiteral("add_photo_alternate") : QStringLiteral("swap_horiz"));
  pick->setState(busy                   ? QStringLiteral("আপলোড হচ্ছে...")
                 : images_[k].isEmpty() ? QStringLiteral("ছবি দিন (ঐচ্ছিক)")
                                        : QStringLiteral("ছবি বদলান"),
                 busy);
  // The button is as wide as its text and mark.
  pick->setMinimumWidth(QFontMetrics(pick->font()).horizontalAdvance(pick->text()) + 30 + 28);
  // uploading_ holds the card's index, or -1 for none, so one running upload locks the pick button
  // of every card, while the busy text shows on its own card alone.
  picks_[k]->setEnabled(uploading_ < 0);
  removes_[k]->setVisible(!images_[k].isEmpty());
}

QWidget* AdminReaderPrizesScreen::saveIcon() const {
  return static_cast<ProgrammeIconButton*>(saveButton_)->iconMark();
}

QWidget* AdminReaderPrizesScreen::saveRing() const {
  return static_cast<ProgrammeIconButton*>(saveButton_)->ringMark();
}

NetImage* AdminReaderPrizesScreen::picture(int i) const {
  return pictures_.at(size_t(i))->findChild<NetImage*>(QStringLiteral("prizePicture"));
}

// The count and the flag do different work: changed_ drives the label and the question on leaving,
// edits_ lets _save() notice typing that happened while it waited.
void AdminReaderPrizesScreen::markChanged() {
  if (filling_) return;
  ++edits_;
  changed_ = true;
  refresh();
}

// Loading is tested before the error, so a retry shows the spinner. The save bar lies outside the
// stack and is hidden by hand, or empty fields could be saved after a failed load.
void AdminReaderPrizesScreen::showState() {
  if (!stack_) return;
  stack_->setCurrentIndex(loading_ ? 0 : error_ ? 1 : 2);
  if (error_) errorText_->setText(*error_);
  saveBar_->setVisible(!loading_ && !error_);
}

void AdminReaderPrizesScreen::refresh() {
  if (!saveButton_) return;
  static_cast<ProgrammeIconButton*>(saveButton_)->setState(saveLabel(saving_, changed_), saving_);
  saveButton_->setEnabled(!saving_);
  rankText_->setText(
      rankEnabled_ ? QStringLiteral("চালু — পাঠকেরা প্রোফাইল ও মেনুতে র্যাংক দেখছেন")
                   : QStringLiteral("বন্ধ — পাঠকের প্রোফাইল ও মেনু থেকে সরানো। আপনি তবুও \"পাঠক র্যাংক\" পাতায় "
                                    "দেখতে পারবেন।"));
  rankSwitch_->setChecked(rankEnabled_);
  rankSwitch_->setVisible(!rankBusy_);
  rankRing_->setVisible(rankBusy_);
  // The earlier value is put back instead of false: on a change of look buildUi() calls this with
  // filling_ already true, and a plain reset would make the texts written back afterwards count as
  // edits.
  const bool was = filling_;
  filling_ = true;
  showSwitch_->setChecked(enabled_);
  filling_ = was;
  showText_->setText(
      enabled_
          ? QStringLiteral("✅ চালু — সব পাঠক র্যাংক পাতার \"মাসিক\" ট্যাবে পুরস্কার দেখছেন।")
          : QStringLiteral("⏸ বন্ধ — পাঠকরা কোনো পুরস্কার "
                           "দেখছেন "
                           "না। "
                           "আপনি "
                           "নিচে "
                           "সব "
                           "সাজিয়ে "
                           "রাখতে পারেন।"));
  for (int n = 0; n < winnerButtons_.size(); ++n) winnerButtons_[n]->setChecked(n + 1 == winners_);
  for (int i = 0; i < kPlaces; ++i) {
    cards_[size_t(i)]->setVisible(i < winners_);
    refreshCard(i);
  }
  info_->setText(infoLine(winners_));
  info_->setVisible(winners_ < kPlaces);
}

// ---- operations ----

QCoro::Task<> AdminReaderPrizesScreen::_load() {
  const PageGuard guard = newLoad();
  loading_ = true;
  error_.reset();
  showState();
  const ApiReply r = co_await ReaderPrizeApi::get();
  if (!guard) co_return;
  loading_ = false;
  if (!r.success()) {
    const QString message = r.message();
    error_ = message.isEmpty() ? QStringLiteral("লোড করা যায়নি") : message;
    showState();
    co_return;
  }
  // From here to the reset below the fields are filled by code. Nothing waits in between, so no
  // typing can fall into this stretch and go uncounted.
  filling_ = true;
  enabled_ = isTrue(r["enabled"]);
  rankEnabled_ = notFalse(r["rank_enabled"]);
  const Json& count = r["winners_count"];
  // A null or unreadable count becomes 3, and the rest is held to 1..10, so 0 gives 1 and 25 gives
  // 10. The clamp works on 64 bits, before the cast to int could cut a large number down to a
  // wrong one.
  winners_ =
      int(std::clamp<qint64>(count.is_null() ? 3 : parseExactWholeNumber(asText(count)).value_or(3), 1, 10));
  const Json& heading = r["heading"];
  heading_->setText(asText(heading, QStringLiteral("এই মাসের পুরস্কার")));
  note_->setPlainText(asText(r["note"]));
  // Emptied first because the reply may list fewer prizes than there are cards, and a reload must
  // not leave old texts in the others.
  for (int i = 0; i < kPlaces; ++i) {
    titles_[size_t(i)]->clear();
    details_[size_t(i)]->clear();
    images_[size_t(i)].clear();
  }
  for (const Json& p : asList(r["prizes"])) {
    // rank_no 1 to 10 becomes index 0 to 9. One that does not parse gives 0 - 1 = -1 and is
    // skipped, like 11, which gives 10. If two rows name the same place, the later one stays.
    const qint64 index = parseExactWholeNumber(asText(json::at(p, "rank_no"))).value_or(0) - 1;
    if (index < 0 || index >= kPlaces) continue;
    titles_[size_t(index)]->setText(asText(json::at(p, "title")));
    details_[size_t(index)]->setPlainText(asText(json::at(p, "details")));
    images_[size_t(index)] = asText(json::at(p, "image_url"));
  }
  filling_ = false;
  changed_ = false;
  showState();
  refresh();
}

QCoro::Task<> AdminReaderPrizesScreen::_save() {
  // The flag is set before the wait and refresh() disables the button, so one save runs at a time.
  if (saving_) co_return;
  saving_ = true;
  refresh();
  // The fields stay open during the request. If edits_ is 7 here and 8 at the reply, one edit is
  // not in the request and changed_ stays true.
  const int editsAtStart = edits_;
  Json prizes = Json::array();
  // Every place goes out, hidden and empty ones too, with rank_no counted from 1 as _load()
  // expects it.
  for (int i = 0; i < kPlaces; ++i) {
    Json row = Json::object();
    row["rank_no"] = i + 1;
    row["title"] = json::of(titles_[size_t(i)]->text().trimmed());
    row["details"] = json::of(editorText(details_[size_t(i)]).trimmed());
    row["image_url"] = json::of(images_[size_t(i)]);
    prizes.push_back(std::move(row));
  }
  const bool enabled = enabled_;
  const QString heading = heading_->text().trimmed();
  const QString note = editorText(note_).trimmed();
  const int winners = winners_;
  const PageGuard guard(this);
  const ApiReply r = co_await ReaderPrizeApi::save(enabled, heading, note, std::move(prizes), winners);
  if (!guard) co_return;
  saving_ = false;
  // Edits made while the save was on its way are not in it: they keep the page changed.
  if (r.success() && edits_ == editsAtStart) changed_ = false;
  refresh();
  const QString message = r.message();
  const QString fallback = r.success() ? QStringLiteral("সংরক্ষিত হয়েছে") : QStringLiteral("সংরক্ষণ হয়নি");
  pages::_toast(this, message.isEmpty() ? fallback : message);
}

// Takes effect on the service at once and does not touch changed_. Turning the rank off asks
// first; turning it on goes straight to the request.
QCoro::Task<> AdminReaderPrizesScreen::_toggleRank(bool on) {
  const PageGuard guard(this);
  if (!on) {
    const QString title = QStringLiteral("পাঠক র্যাংক বন্ধ করবেন?");
    const QString body = QStringLiteral(
        "বন্ধ করলে পাঠকের প্রোফাইল ও মেনু থেকে \"পাঠক র্যাংক\" সরে যাবে, পাঠকেরা আর র্যাংক দেখবেন না।\n\nআপনি "
        "(অ্যাডমিন/সাব-অ্যাডমিন) তবুও র্যাংক দেখে কে পুরস্কার পেলেন যাচাই করতে পারবেন। পরে আবার চালু করা যাবে।");
    const QString yes = QStringLiteral("বন্ধ করুন");
    const QString no = QStringLiteral("না");
    const bool sure = co_await askConfirm(this, title, body, yes, no, /*danger=*/true);
    if (!guard || !sure) co_return;
  }
  rankBusy_ = true;
  refresh();
  const ApiReply r = co_await ReaderPrizeApi::setRank(on);
  if (!guard) co_return;
  rankBusy_ = false;
  if (r.success()) {
    // The reply's value counts, not the one asked for, and it is passed on to
    // ProfileApi::rankEnabled so that code outside this page can follow. After a failure both keep
    // the old value.
    rankEnabled_ = isTrue(r["rank_enabled"]);
    ProfileApi::rankEnabled.set(rankEnabled_);
  }
  refresh();
  const QString message = r.message();
  const QString fallback = r.success() ? QStringLiteral("সংরক্ষিত হয়েছে") : QStringLiteral("সংরক্ষণ করা যায়নি");
  pages::_toast(this, message.isEmpty() ? fallback : message);
}

QCoro::Task<> AdminReaderPrizesScreen::_pickImage(int index) {
  if (index < 0 || index >= kPlaces || uploading_ >= 0) co_return;
  const PageGuard guard(this);
  const std::shared_ptr<FileSelector> selector = Platform::fileSelector();
  if (!selector) {
    pages::_toast(this, QStringLiteral("ছবি বেছে নেওয়া যায়নি"));
    co_return;
  }
  const std::optional<PickedImage> picked = co_await selector->pickImage(ImagePickOptions{1400, 0, 85});
  // No picked image ends the call without a message; empty bytes further down are a failure and
  // get one.
  if (!guard || !picked) co_return;
  uploading_ = index;
  refresh();
  const QByteArray bytes = picked->bytes;
  if (bytes.isEmpty()) {
    uploading_ = -1;
    refresh();
    pages::_toast(this, QStringLiteral("ছবি বেছে নেওয়া যায়নি"));
    co_return;
  }
  const QString name = uploadName(picked->path, picked->name);
  const ApiReply r = co_await ReaderPrizeApi::uploadImage(bytes, name);
  if (!guard) co_return;
  // Freed before markChanged(), whose refresh() would otherwise still draw the card as uploading.
  // The reply gives an address, which reaches the prize with the next save.
  uploading_ = -1;
  if (r.success()) {
    images_[size_t(index)] = asText(r["url"]);
    markChanged();
  } else {
    const QString message = r.message();
    pages::_toast(this, message.isEmpty() ? QStringLiteral("ছবি আপলোড হয়নি") : message);
  }
  refresh();
}

// True lets the page close. Without changes there is no question; otherwise the answer decides.
// Edits whose save is still under way count as unsaved, because changed_ falls no earlier than the
// reply.
QCoro::Task<bool> AdminReaderPrizesScreen::_onWillPop() {
  if (!changed_) co_return true;
  const QString title = QStringLiteral("সংরক্ষণ না করা পরিবর্তন আছে");
  const QString body = QStringLiteral("সংরক্ষণ না করে বেরিয়ে গেলে পরিবর্তনগুলো হারিয়ে যাবে।");
  const QString leave = QStringLiteral("বেরিয়ে যান");
  const QString stay = QStringLiteral("থাকুন");
  co_return co_await askConfirm(this, title, body, leave, stay);
}
