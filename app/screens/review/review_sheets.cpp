/*
 * Builds the bottom sheets and the reject dialog of the review workspace. Each is returned without
 * a parent for the caller to open as an overlay, and its answer goes back through
 * OverlayHost::close: a key, a trimmed reason, or a map of target and message. Nothing here
 * changes the story; acting on the answer is the caller's part. The send sheet is the one that
 * keeps state: its target drives the cards, labels, colours and preview through refresh, and
 * typing redraws the preview.
 */
#include "screens/review/review_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "core/ui/anim_driver.h"
#include "core/ui/editor_text.h"
#include "core/ui/icon.h"
#include "core/ui/overlay.h"
#include "core/ui/paint.h"
#include "core/ui/toast.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/review/rv_dialog.h"
#include "widgets/review/rv_eased_choice.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/exclusive_widgets.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/tap_widget.h"

namespace review_detail {

namespace {
constexpr QRgb kWriterOrange = 0xFFFF9F5A;

// A bottom sheet's panel of the review page, at most 640 wide.
class ActionSheetPanel : public RvSheetPanel {
 public:
  ActionSheetPanel(const RvColors& c, double radius)
      : RvSheetPanel(c, {.radius = radius, .inset = 0.5, .below = radius + 2, .accentPct = 45}) {
    setMaximumWidth(640);
  }
};

// Gives the widget its column layout, so the widget must not have one yet. Empty margins mean none
// at all.
QVBoxLayout* actionColumn(QWidget* w, QMargins m, int gap) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(m);
  l->setSpacing(gap);
  return l;
}

// The height is fixed from the font, so it follows the line spacing: four lines at a spacing of 20
// make 102 pixels. Longer text scrolls inside the field.
QPlainTextEdit* actionField(const RvColors& c, const QString& hint, int lines, const QColor& focus) {
  auto* f = new QPlainTextEdit;
  f->setPlaceholderText(hint);
  f->setFont(luxTextFont(13.5));
  f->setFixedHeight(int(QFontMetrics(f->font()).lineSpacing() * lines + 22));
  // SendSheet::refresh finds the focus rule in this text by its exact wording to change the
  // colour. Change the rule and that pattern together, or the replacement silently finds nothing.
  f->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: "
                     "12px; padding: 4px 6px; } QPlainTextEdit:focus { border: 1.4px solid %4; }")
          .arg(c.surface2().name(QColor::HexArgb), c.text().name(QColor::HexArgb),
               c.border2().name(QColor::HexArgb), focus.name(QColor::HexArgb)));
  return f;
}

void actionSnack(const QWidget* w, const QString& text) {
  pages::_toast(w, text, {.whileOpen = false, .ms = 4000});
}

// One target of the send sheet: tinted and checked while chosen; a change of choice eases over
// 220 ms.
class SendOptionCard : public TapWidget {
 public:
  static constexpr int kChangeMs = 220;
  // The easing starts and ends at the same state, so a new card appears settled. A tap does not
  // change the card by itself: it runs the callback, and the owner answers with setChosen.
  SendOptionCard(const RvColors& c, const QString& emoji, const QString& title, const QString& text,
                 const QColor& colour, bool chosen, std::function<void()> onTap)
      : colors_(c), colour_(colour), look_(this, kChangeMs, chosen, chosen) {
    setOnTap(std::move(onTap));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(colourLabel(emoji, luxTextFont(22), c.text()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = colourLabel(title, luxTextFont(14, 800), chosen ? rvInk(colour) : c.text(), true);
    title_->setObjectName(QStringLiteral("optionTitle"));
    texts->addWidget(title_);
    texts->addWidget(colourLabel(text, luxTextFont(12), c.textMuted(), true));
    row->addLayout(texts, 1);
    // Keeps the words clear of the disc that paintEvent draws by hand. With the 14-pixel margin
    // this leaves 40 pixels free at the right, and the disc begins 31 pixels from the edge.
    row->addSpacing(26);
  }
  bool chosen() const { return look_.isOn(); }
  // The sheet calls this on both cards at every refresh, so an unchanged state returns early and
  // does not disturb the easing. The title takes its new ink at once; the rest of the look eases.
  void setChosen(bool on) {
    if (on == look_.isOn()) return;
    look_.set(on);
    title_->setStyleSheet(colourRule(on ? rvInk(colour_) : colors_.text()));
    update();
  }
  // How far the look is towards chosen (0..1).
  double shown() const { return look_.shown(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = shown();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    // The surface is painted first because the tint over it is mostly transparent, 18 percent at
    // its strongest.
    p.setBrush(colors_.surface2());
    p.drawRoundedRect(r, 16, 16);
    if (t > 0) {
      QLinearGradient g(r.topLeft(), r.bottomRight());
      // Both ends of the gradient grow with the easing and are rounded to whole percents: halfway
      // they are 9 and 3.
      g.setColorAt(0, withAlphaPct(colour_, int(std::lround(18 * t))));
      g.setColorAt(1, withAlphaPct(colour_, int(std::lround(6 * t))));
      p.setBrush(g);
      p.drawRoundedRect(r, 16, 16);
    }
    p.setBrush(Qt::NoBrush);
    // The pen grows from 1 to 1.6 pixels; half of that is 0.8, which still fits in the 1-pixel
    // inset of the box.
    p.setPen(QPen(lerpColorF(colors_.border(), colour_, t), 1 + 0.6 * t));
    p.drawRoundedRect(r, 16, 16);
    // The empty ring is drawn for both states, and the filled disc fades in over the same
    // rectangle.
    const QRectF dot(r.right() - 30, r.top() + 14, 18, 18);
    p.setPen(QPen(colors_.border2(), 1.4));
    p.drawEllipse(dot);
    if (t > 0) {
      // One opacity fades the disc and its tick together. It stays on the painter to the end, so
      // anything drawn after this block would be faded too.
      p.setOpacity(t);
      p.setPen(Qt::NoPen);
      p.setBrush(colour_);
      p.drawEllipse(dot);
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF{dot.center() + QPointF(-4, 0), dot.center() + QPointF(-1, 3),
                               dot.center() + QPointF(4, -3)});
    }
  }

 private:
  RvColors colors_;
  QColor colour_;
  RvEasedFlag look_;
  QLabel* title_ = nullptr;
};

// The send sheet: the target (editor or writer), the message kept across a switch, the writer's
// preview, the send button. Closes with {target, message} once a message is written.
class SendSheet : public ActionSheetPanel {
 public:
  explicit SendSheet(const RvColors& c) : ActionSheetPanel(c, 28), colors_(c) {
    setObjectName(QStringLiteral("sendSheet"));
    // The sheet may take the whole window; what does not fit scrolls under the handle.
    setProperty("sheetMaxFraction", 1.0);
    // The handle sits in this outer column and not in the scroll area, so it stays in place while
    // the content moves.
    auto* outer = actionColumn(this, {0, 8, 0, 0}, 0);
    handle_ = luxSheetHandle(c);
    outer->addWidget(handle_, 0, Qt::AlignHCenter);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("sendScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                           luxScrollBarCss(LuxColors(c.isDark)));
    scroll_->viewport()->setAutoFillBackground(false);
    // Neither the content nor the viewport paints a background: the panel's surface shows through.
    // (A see-through mark on the content would tell Qt it paints every pixel itself, and what lay
    // under the sheet stayed on screen.)
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("sendBody"));
    auto* col = actionColumn(body_, {20, 10, 20, 22}, 10);
    col->addWidget(
        colourLabel(QStringLiteral("কাকে ঠিক করতে দেবেন?"), luxSerif(c.text(), 19).font(), c.text()));
    col->addWidget(colourLabel(QStringLiteral("লেখায় কী ঠিক করতে হবে, পরিষ্কার করে লিখে দিন।"),
                               luxTextFont(13), c.textSoft(), true));
    // Left empty here; refresh puts the two option cards in it, and the preview's holder below is
    // filled in the same way.
    options_ = new QWidget;
    actionColumn(options_, {}, 10);
    col->addWidget(options_);
    label_ = colourLabel(QString(), luxTextFont(13, 700), c.text());
    label_->setObjectName(QStringLiteral("messageLabel"));
    col->addWidget(label_);
    field_ = actionField(c, QString(), 4, c.accent());
    field_->setObjectName(QStringLiteral("sendMessage"));
    // Lowers only the minimum that the fixed height had set: the field keeps its four-line maximum
    // but may give up one line when room is short.
    field_->setMinimumHeight(int(QFontMetrics(field_->font()).lineSpacing() * 3 + 22));
    col->addWidget(field_);
    preview_ = new QWidget;
    actionColumn(preview_, {}, 8);
    col->addWidget(preview_);
    LuxGradientButtonOptions o;
    o.icon = QStringLiteral("send");
    o.onTap = [this] { send(); };
    o.height = 50;
    button_ = new LuxGradientButton(LuxColors(c.isDark), QString(), o);
    button_->setObjectName(QStringLiteral("sendButton"));
    col->addWidget(button_);
    scroll_->setWidget(body_);
    outer->addWidget(scroll_, 1);
    // A choice or a keystroke that changes the content's height asks the overlay for a new one.
    body_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, [this] { refreshPreview(); });
    // Comes last because refresh writes to the label, field, preview and button, which must all
    // exist by then. It also makes the option cards.
    refresh();
  }
  // As tall as all it holds at a width; the overlay caps that at the window and the rest scrolls.
  bool hasHeightForWidth() const override { return true; }
  // The wrapped texts make the height depend on the width, so the content is asked at that width
  // when it can answer. The 8 repeats the outer column's top margin and must change with it: a
  // handle of 20 and content of 500 give 528.
  int heightForWidth(int w) const override {
    const int content = body_->hasHeightForWidth() ? body_->heightForWidth(w) : body_->sizeHint().height();
    return 8 + handle_->sizeHint().height() + content;
  }
  // Measured at 640, the panel's greatest width.
  QSize sizeHint() const override { return {body_->sizeHint().width(), heightForWidth(640)}; }
  // Leaves 120 pixels of content under the handle, so in a low window the sheet can shrink and
  // scroll.
  QSize minimumSizeHint() const override { return {240, 8 + handle_->sizeHint().height() + 120}; }
  QScrollArea* scrollArea() const { return scroll_; }
  const QString& target() const { return target_; }

 private:
  // Any target other than the writer gets the editor's colour, in a lighter shade on the dark
  // theme.
  QColor colourOf(const QString& t) const {
    if (t == QLatin1String("writer")) return QColor::fromRgba(kWriterOrange);
    return QColor::fromRgba(colors_.isDark ? 0xFF8B7CFF : 0xFF5B4BFF);
  }
  // The message field is not touched here, which is how the typed text survives a change of
  // target.
  void choose(const QString& t) {
    target_ = t;
    refresh();
  }
  // Brings everything that depends on the target into line with it. It runs once from the
  // constructor and again at each choice.
  void refresh() {
    const bool writer = target_ == QLatin1String("writer");
    // The cards are made once and change their look in place, so the change can ease.
    if (!editorCard_) {
      editorCard_ = new SendOptionCard(
          colors_, QStringLiteral("🧑💻"), QStringLiteral("Editor-এর কাছে পাঠান"),
          QStringLiteral("আমাদের নিজস্ব Editor ঠিক করবেন — লেখক এটা দেখতে পাবেন না"),
          colourOf(QStringLiteral("editor")), !writer, [this] { choose(QStringLiteral("editor")); });
      editorCard_->setObjectName(QStringLiteral("editorOption"));
      writerCard_ = new SendOptionCard(
          colors_, QStringLiteral("✍️"), QStringLiteral("লেখককে নিজে এডিট করতে বলুন"),
          QStringLiteral("লেখক নিজে ঠিক করবেন — Editor এটা দেখতে পাবেন না"),
          colourOf(QStringLiteral("writer")), writer, [this] { choose(QStringLiteral("writer")); });
      writerCard_->setObjectName(QStringLiteral("writerOption"));
      options_->layout()->addWidget(editorCard_);
      options_->layout()->addWidget(writerCard_);
    }
    // On the first run these do nothing, as the cards were just made in the right state; later
    // they start the easing of both.
    editorCard_->setChosen(!writer);
    writerCard_->setChosen(writer);
    label_->setText(writer ? QStringLiteral("লেখকের জন্য বার্তা") : QStringLiteral("Editor-এর জন্য বার্তা"));
    field_->setPlaceholderText(
        writer
            ? QStringLiteral(
                  "লেখককে কী ঠিক করতে হবে লিখুন — যেমন: \"দ্বিতীয় অধ্যায়ের সংলাপগুলো আরেকটু স্বাভাবিক করুন।\"")
            : QStringLiteral(
                  "যেমন: লাইন ২-এ \"ছায়া\" বানান ঠিক করুন। লাইন ৩-এর পর নতুন প্যারাগ্রাফ। কমা/দাড়ির ব্যবহার ঠিক "
                  "করুন..."));
    // Replaces the colour in the focus rule with the target's. The pattern accepts any hex colour,
    // so it also matches the one put there by the last run.
    field_->setStyleSheet(field_->styleSheet().replace(
        QRegularExpression(QStringLiteral("focus \\{ border: 1.4px solid #[0-9a-fA-F]+")),
        QStringLiteral("focus { border: 1.4px solid ") + colourOf(target_).name(QColor::HexArgb)));
    button_->setLabel(writer ? QStringLiteral("লেখকের কাছে পাঠিয়ে দিন")
                             : QStringLiteral("Editor-এর কাছে পাঠিয়ে দিন"));
    refreshPreview();
  }
  // Builds the writer's preview afresh at each keystroke and change of target. For the editor it
  // only empties and hides the holder.
  void refreshPreview() {
    // Never the sender of what brought us here: gone at once.
    auto* pl = preview_->layout();
    while (QLayoutItem* item = pl->takeAt(0)) {
      // The layout hands over its item but does not own the widget in it, so both are deleted, the
      // widget first because it is reached through the item.
      delete item->widget();
      delete item;
    }
    preview_->setVisible(target_ == QLatin1String("writer"));
    if (target_ != QLatin1String("writer")) return;
    auto* head = new QWidget;
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 4, 0, 0);
    hl->setSpacing(6);
    hl->addWidget(new Icon(QStringLiteral("visibility"), 16, colors_.textMuted()));
    hl->addWidget(
        colourLabel(QStringLiteral("লেখক যেভাবে দেখবেন"), luxTextFont(12, 700), colors_.textMuted()), 1);
    pl->addWidget(head);
    // Trimmed in the same way as in send, so the preview shows the words that will go out; a blank
    // message shows a placeholder.
    const QString typed = editorText(field_).trimmed();
    auto* card = new StudioRevisionCard(
        LuxColors(colors_.isDark), typed.isEmpty() ? QStringLiteral("(এখানে আপনার বার্তা দেখাবে)") : typed,
        std::nullopt, QStringLiteral("রিভিউয়ারের সংশোধন-বার্তা"));
    card->setObjectName(QStringLiteral("writerPreview"));
    pl->addWidget(card);
  }
  // A blank message keeps the sheet open with a hint, so a closing map from here always carries
  // some text. Its target is "editor" or "writer".
  void send() {
    const QString message = editorText(field_).trimmed();
    if (message.isEmpty()) {
      actionSnack(this, QStringLiteral("বার্তা লিখুন"));
      return;
    }
    OverlayHost::close(
        this, QVariantMap{{QStringLiteral("target"), target_}, {QStringLiteral("message"), message}});
  }

  // Qt sends the content a layout request when its size needs change, and a scroll area does not
  // pass that on as a new height for itself. Calling updateGeometry tells the parent that this
  // sheet's size hints are out of date. The event then goes on to the base class and is not
  // swallowed.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == body_ && e->type() == QEvent::LayoutRequest) updateGeometry();
    return ActionSheetPanel::eventFilter(o, e);
  }

  RvColors colors_;
  // The editor is the target until the other card is tapped.
  QString target_ = QStringLiteral("editor");
  QWidget* handle_;
  QScrollArea* scroll_;
  QWidget* body_;
  QWidget* options_;
  SendOptionCard* editorCard_ = nullptr;
  SendOptionCard* writerCard_ = nullptr;
  QLabel* label_;
  QPlainTextEdit* field_;
  QWidget* preview_;
  LuxGradientButton* button_;
};
}  // namespace

// Lists the extra tools that the rules allow this user. With none allowed, only the handle and the
// heading remain.
QWidget* moreSheet(const RvColors& colors, const ReviewRules& r) {
  auto* sheet = new ActionSheetPanel(colors, 24);
  sheet->setObjectName(QStringLiteral("moreSheet"));
  auto* col = actionColumn(sheet, {18, 8, 18, 20}, 8);
  col->addWidget(luxSheetHandle(colors), 0, Qt::AlignHCenter);
  col->addWidget(colourLabel(QStringLiteral("অতিরিক্ত এডিটোরিয়াল টুলস"), luxTextFont(15, 800), colors.text()));
  // The colours are captured by reference because this helper runs only during the call. The tap
  // callback lives longer, so it copies the sheet pointer and the key. The key is both the sheet's
  // answer and the start of the object name: "selfEdit" gives "selfEditItem".
  auto item = [sheet, col, &colors](const QString& emoji, const QString& title, const QString& subtitle,
                                    bool danger, const QString& key) {
    auto* i = new RvSheetItem(colors, emoji, title, subtitle, danger,
                              [sheet, key] { OverlayHost::close(sheet, key); });
    i->setObjectName(key + QStringLiteral("Item"));
    col->addWidget(i);
  };
  // One tool for two kinds of user: the title differs for an admin in the editor stage, the key
  // does not.
  if (r._reviewerSet() || r._editorStageAdmin())
    item(QStringLiteral("✏️"),
         r._editorStageAdmin() ? QStringLiteral("নিজেই ঠিক করুন") : QStringLiteral("ছোট ভুল? নিজেই ঠিক করুন"),
         QStringLiteral("পাণ্ডুলিপির বানান বা লাইন সরাসরি সম্পাদনা করুন"), false, QStringLiteral("selfEdit"));
  if (r._canEditInfoNow())
    item(QStringLiteral("🛠️"), QStringLiteral("গল্পের তথ্য সম্পাদনা"),
         QStringLiteral("শিরোনাম, জেনরা, সাব-জেনরা বা সারসংক্ষেপ পরিবর্তন"), false, QStringLiteral("editInfo"));
  // Deleting is set apart by a line and marked as dangerous. The tap only closes the sheet with
  // its key; nothing is deleted here.
  if (r._canApprove()) {
    col->addWidget(rvHairline(colors));
    item(QStringLiteral("🗑️"), QStringLiteral("পুরো গল্প Delete করুন"),
         QStringLiteral("সতর্কতা: এটি স্থায়ীভাবে মুছে যাবে"), true, QStringLiteral("deleteStory"));
  }
  return sheet;
}

QWidget* rejectDialog(const RvColors& colors) {
  auto* card = new RvBox(rvDialogShape(colors));
  card->setObjectName(QStringLiteral("rejectDialog"));
  card->setMaximumWidth(460);
  auto* lay = actionColumn(card, {22, 20, 22, 16}, 10);
  lay->addWidget(colourLabel(QStringLiteral("✕ গল্পটি বাতিল করুন (কারণসহ)"), luxTextFont(15, 800),
                             rvInk(rvhue::rose), true));
  lay->addWidget(colourLabel(QStringLiteral("বাতিলের কারণ লিখুন — লেখক এটাই নোটিশ হিসেবে দেখবেন।"),
                             luxTextFont(13.5), colors.textSoft(), true));
  auto* field = actionField(colors, QStringLiteral("লেখককে জানানোর জন্য কারণ লিখুন..."), 4, rvhue::rose);
  field->setObjectName(QStringLiteral("rejectReason"));
  lay->addWidget(field);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("ফিরে যান"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* ok = new QPushButton(QStringLiteral("বাতিল নিশ্চিত করুন"));
  ok->setObjectName(QStringLiteral("confirmButton"));
  // The order of this list is also the order on screen, cancel before confirm.
  for (QPushButton* b : {cancel, ok}) {
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(luxTextFont(13.5, 700));
    b->setMinimumHeight(40);
    row->addWidget(b);
  }
  cancel->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; "
                     "border-radius: 12px; padding: 6px 16px; }")
          .arg(colors.textSoft().name(QColor::HexArgb), colors.border2().name(QColor::HexArgb)));
  ok->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                                   "12px; padding: 6px 16px; }")
                        .arg(QColor::fromRgba(kActionRed).name()));
  lay->addLayout(row);
  // Closing without a value is what separates turning back from a rejection, whose reason is never
  // empty.
  QObject::connect(cancel, &QPushButton::clicked, card, [card] { OverlayHost::close(card); });
  QObject::connect(ok, &QPushButton::clicked, card, [card, field] {
    const QString reason = editorText(field).trimmed();
    // Spaces alone do not count as a reason: the dialog stays open and asks again.
    if (reason.isEmpty()) {
      actionSnack(card, QStringLiteral("কারণ লিখুন"));
      return;
    }
    OverlayHost::close(card, reason);
  });
  return card;
}

QWidget* sendSheet(const RvColors& colors) { return new SendSheet(colors); }

QWidget* finalSheet(const RvColors& colors, const Json& ep) {
  // Either sign makes the story paid: the pricing type's word or a single-sale flag of 1. The flag
  // is compared as text, and a null one is read as "0".
  const bool paid = asText(json::at(ep, "pricing_type")) == QStringLiteral("পেইড") ||
                    (json::at(ep, "is_single_sale").is_null()
                         ? QStringLiteral("0")
                         : textForm(json::at(ep, "is_single_sale"))) == QStringLiteral("1");
  const bool given = !json::at(ep, "evaluation_id").is_null();
  // An evaluation already on the story is looked at first, so a paid story that has one gets the
  // first wording.
  const QString note =
      given  ? QStringLiteral("এই গল্পের Content Evaluation Summary আগেই দেওয়া আছে।")
      : paid ? QStringLiteral("এই পেইড গল্পের Content Evaluation Summary আগেই দেওয়া হয়েছে — তাই আর লাগবে না।")
             : QStringLiteral("এটা ফ্রি গল্প — Content Evaluation Summary দেওয়া ঐচ্ছিক।");
  auto* sheet = new ActionSheetPanel(colors, 24);
  sheet->setObjectName(QStringLiteral("finalSheet"));
  auto* col = actionColumn(sheet, {20, 8, 20, 22}, 10);
  col->addWidget(luxSheetHandle(colors), 0, Qt::AlignHCenter);
  col->addWidget(colourLabel(QStringLiteral("Content Manager-এর কাছে পাঠাবেন?"), luxTextFont(15, 800),
                             colors.accentText()));
  auto* line = colourLabel(QStringLiteral("ℹ️ ") + note, luxTextFont(13), colors.textSoft(), true);
  line->setObjectName(QStringLiteral("finalNote"));
  col->addWidget(line);
  auto* send = new WfButton(QStringLiteral("📤 এখনই পাঠিয়ে দিন"), colors.accent(), true,
                            [sheet] { OverlayHost::close(sheet, QStringLiteral("send")); });
  send->setObjectName(QStringLiteral("sendNowButton"));
  // A summary already given changes this button's label but not its answer: the sheet closes with
  // "summary" either way, and with "send" from the button above.
  auto* summary =
      new WfButton(given ? QStringLiteral("📋 সামারি বদলে পাঠান") : QStringLiteral("📋 সামারিসহ পাঠান (ঐচ্ছিক)"),
                   colors.accent(), false, [sheet] { OverlayHost::close(sheet, QStringLiteral("summary")); });
  summary->setObjectName(QStringLiteral("summaryButton"));
  col->addWidget(send);
  col->addWidget(summary);
  return sheet;
}

}  // namespace review_detail
