/*
 * Builds the page that sets how a name is placed on book covers, either for one book or, with no
 * book given, as the general default. The choices live in members such as _pos, _style and _size,
 * and rebuild() recreates every widget from them, so a handler changes a member first and rebuilds
 * afterwards. _loadPreview() asks the server for a rendered cover and drops replies that a newer
 * request has overtaken. Saving and syncing also wait on the server, and after each wait the code
 * checks that the page still exists before touching it. close() pops the page once, handing back
 * whether a save or sync succeeded.
 */
#include "screens/admin/wm_editor_screen.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "services/cover_watermark_api.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/studio/studio_lux.h"
#include "widgets/studio/studio_text.h"
#include "widgets/studio/studio_ui.h"
#include "core/ui/toast.h"

namespace {

// The rendered cover: the last image, a faint fill before the first, and a veil while one loads.
class WmPreviewBox : public QWidget {
 public:
  // The spinner is a child placed by hand in the middle, which works because the box has a fixed
  // size. It starts hidden to match busy_ being false.
  explicit WmPreviewBox(QColor faint) : faint_(faint) {
    setObjectName(QStringLiteral("wmPreview"));
    setFixedSize(_WmEditorScreen::kPreviewW, _WmEditorScreen::kPreviewH);
    spinner_ = shortBusyArc(Qt::white, 26, 2.5, this);
    spinner_->move((width() - 26) / 2, (height() - 26) / 2);
    spinner_->hide();
  }
  void setImage(const QImage& img) {
    image_ = img;
    update();
  }
  // Keeps the flag for the veil in paintEvent and the spinner's visibility in step, so both change
  // together.
  void setBusy(bool busy) {
    busy_ = busy;
    spinner_->setVisible(busy);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    // Clipping to the rounded path is what rounds the picture's corners, since drawImage itself
    // fills a plain rectangle.
    p.setClipPath(path);
    if (image_.isNull())
      p.fillPath(path, faint_);
    else
      p.drawImage(QRectF(rect()), image_);
    // The veil is painted over the old picture, which stays visible beneath it at a bit over half
    // strength (110 of 255 is black).
    if (busy_) p.fillPath(path, QColor(0, 0, 0, 110));
  }

 private:
  QColor faint_;
  // Null until the first preview has been decoded, and paintEvent then shows the faint fill
  // instead.
  QImage image_;
  bool busy_ = false;
  QWidget* spinner_;
};

// One style of the grid: its tile filling the cell above its label, the chosen one ringed.
class WmStyleCell : public QAbstractButton {
 public:
  WmStyleCell(const LuxColors& colors, const QString& url, const QString& label, std::function<void()> onTap)
      : colors_(colors) {
    setObjectName(QStringLiteral("wmStyleCell"));
    setCursor(Qt::PointingHandCursor);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    // Sizes of 0 leave the tile unfixed, and the stretch of 1 gives it all the height the label
    // does not take.
    l->addWidget(new _WmTile(url, 0, 0), 1);
    label_ = studio::textLabel(label, 11.5, 700, colors.text(), 0, false);
    label_->setAlignment(Qt::AlignCenter);
    l->addWidget(label_);
    connect(this, &QAbstractButton::clicked, this, std::move(onTap));
  }
  // The ring comes from chosen_ at the next paint, but the label's colour has to be set again
  // here.
  void setChosen(bool chosen) {
    chosen_ = chosen;
    studio::setLabelText(label_, label_->text(), chosen ? colors_.accentText() : colors_.text());
    update();
  }
  bool chosen() const { return chosen_; }
  // The tile is 1.55 times as wide as high at the cell's width.
  void fitWidth(int w) { setFixedHeight(int((w - 8) / 1.55) + 8 + 4 + label_->sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is inset by half its pen width, so a 2 pixel ring lies wholly inside the cell
    // instead of losing its outer half at the edge.
    const double pw = chosen_ ? 2 : 1;
    QColor c = colors_.accent();
    if (!chosen_) c.setAlpha(64);
    p.setPen(QPen(c, pw));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2), 14, 14);
  }

 private:
  LuxColors colors_;
  QLabel* label_;
  bool chosen_ = false;
};

QLabel* wmHeading(const LuxColors& colors, const QString& text) {
  return studio::textLabel(text, 13, 800, colors.text(), 0, false);
}

}  // namespace

// ---- shared pieces --------------------------------------------------------------------------------

_WmTile::_WmTile(const QString& url, int w, int h, QWidget* parent) : QWidget(parent), url_(url) {
  // With a positive width and height the tile has that fixed size, otherwise the layout decides
  // and only the minimum below holds.
  setObjectName(QStringLiteral("wmTile"));
  if (w > 0 && h > 0) setFixedSize(w, h);
  // The placeholder painter draws nothing, so the tile's own gradient shows until the picture
  // arrives.
  image_ = new NetImage(
      url, QSize(), [](QPainter&, const QRectF&) {}, this);
  image_->setRadius(12);
  // Lets presses pass through the picture to the tile and on to the button around it, so that a
  // tap on the picture still chooses the style.
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumSize(40, 26);
}

void _WmTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(rect().topLeft(), rect().bottomRight());
  g.setColorAt(0, QColor::fromRgba(0xFF3B2A55));
  g.setColorAt(0.5, QColor::fromRgba(0xFF6E3B5C));
  g.setColorAt(1, QColor::fromRgba(0xFF8A5A3C));
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  p.fillPath(path, g);
  // The sample picture fitted inside, whole.
  if (image_->hasImage()) {
    // The picture's size is known only after it has loaded, so its place is worked out at paint
    // time. A 300 by 300 picture in a 200 by 100 tile becomes 100 by 100 at x 50, with the
    // gradient on both sides. Setting an unchanged geometry does nothing, so this does not keep
    // causing repaints.
    const QSize s = image_->image().size().scaled(size(), Qt::KeepAspectRatio);
    image_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
  } else {
    image_->setGeometry(rect());
  }
}

// The font weight follows the selection, 800 when selected and 600 otherwise, so setSelected()
// must set the font again as well as repaint.
WmChoice::WmChoice(const LuxColors& colors, const QString& label, bool selected, std::function<void()> onTap,
                   Look look, QWidget* parent)
    : QAbstractButton(parent), colors_(colors), selected_(selected), look_(look) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(int(look.height));
  setFont(luxTextFont(look.px, selected ? 800 : 600));
  connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

void WmChoice::setSelected(bool selected) {
  selected_ = selected;
  setFont(luxTextFont(look_.px, selected ? 800 : 600));
  update();
}

// Measures with the current font, so the hint depends on the selection. The extra 32 pixels cover
// the 10 pixel insets used in paintEvent and leave 12 spare: an 80 pixel text asks for 112 and has
// 92 to draw in.
QSize WmChoice::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 32, int(look_.height)}; }

void WmChoice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset puts the 1 pixel border on whole pixels, which keeps it sharp.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(colors_.grad(r));
  } else {
    p.setPen(QPen(withAlphaF(colors_.accent(), look_.borderAlpha), 1));
    p.setBrush(colors_.surface());
  }
  p.drawRoundedRect(r, look_.radius, look_.radius);
  p.setPen(selected_ ? QColor(Qt::white) : colors_.text());
  p.setFont(font());
  const QRect inner = rect().adjusted(10, 0, -10, 0);
  // A cell narrower than its hint, as in an evenly shared row, shortens the label with an ellipsis
  // rather than letting it run over the edge.
  p.drawText(inner, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, inner.width()));
}

// ---- the editor -----------------------------------------------------------------------------------

_WmEditorScreen::_WmEditorScreen(Json settingsReply, std::optional<Json> book)
    : reply_(std::move(settingsReply)), book_(std::move(book)), colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("WmEditorScreen"));
  const Json& d = defaults();
  // For a book, an empty _pos or _style is a real value meaning that it follows the general
  // setting, so it is kept empty and resolved only by _effPos() and _effStyle(). The general
  // design has nothing to follow and takes the constants when its settings hold null.
  if (book_) {
    const Json& m = json::at(*book_, "mode");
    _mode = asText(m, QStringLiteral("auto"));
    _pos = asText(json::at(*book_, "pos"));
    _style = asText(json::at(*book_, "style"));
  } else {
    _mode = QStringLiteral("on");
    _pos = json::at(d, "pos").is_null() ? CoverWatermarkApi::kFallbackPos : asText(json::at(d, "pos"));
    _style =
        json::at(d, "style").is_null() ? CoverWatermarkApi::kFallbackStyle : asText(json::at(d, "style"));
  }
  // A size that cannot be read as a whole number becomes 42.
  _size = parseWholeNumber(json::at(d, "size")).value_or(42);
  // The layout must exist before rebuild(), which casts layout() and fills it. rebuild() in turn
  // must come before _loadPreview(), because the reply is delivered to previewBox_ without a null
  // check.
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  rebuild();
  // The widgets are given their colours when they are made, so a theme change needs new widgets
  // and not just a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    rebuild();
  });
  _loadPreview();
}

_WmEditorScreen::~_WmEditorScreen() = default;

const Json& _WmEditorScreen::defaults() const { return asMap(json::at(reply_, "settings")); }

// Resolves in three steps: the choice made here, then the general setting, then the built-in
// fallback. The preview uses this, while saving sends the raw _pos.
QString _WmEditorScreen::_effPos() const {
  if (!_pos.isEmpty()) return _pos;
  const Json& p = json::at(defaults(), "pos");
  return asText(p, CoverWatermarkApi::kFallbackPos);
}

QString _WmEditorScreen::_effStyle() const {
  if (!_style.isEmpty()) return _style;
  const Json& s = json::at(defaults(), "style");
  return asText(s, CoverWatermarkApi::kFallbackStyle);
}

// Any mode other than on or off is treated as automatic: the name shows only on a book that is
// exclusive and not in the public domain. A book with both flags gets no name.
bool _WmEditorScreen::_willShow() const {
  if (!book_) return true;
  if (_mode == QLatin1String("on")) return true;
  if (_mode == QLatin1String("off")) return false;
  return isTrue(json::at(*book_, "is_exclusive")) && !isTrue(json::at(*book_, "is_pd"));
}

// Stands at 0 for the general design, where there is no book to preview on.
qint64 _WmEditorScreen::storyId() const { return book_ ? wholeNumberOf(json::at(*book_, "id")) : 0; }

// The preview is drawn with the name even when the cover would not carry it, since the mode is not
// part of the request. The caption is what tells the two cases apart.
QString _WmEditorScreen::caption() const {
  if (!book_) return QStringLiteral("নমুনা কভারে দেখানো হচ্ছে");
  return _willShow() ? QStringLiteral("সংরক্ষণ করলে কভারে এভাবে নাম বসবে")
                     : QStringLiteral("এই সেটিংয়ে কভারে নাম বসবে না — শুধু নমুনা দেখানো হচ্ছে");
}

QString _WmEditorScreen::note() const {
  if (!book_) return {};
  // Public domain is tested before exclusivity because it overrules it in _willShow(), and the
  // note must give the reason that actually decides.
  if (_mode == QLatin1String("auto")) {
    if (isTrue(json::at(*book_, "is_pd")))
      return QStringLiteral("পাবলিক ডোমেইন বই — স্বয়ংক্রিয়তে নাম বসে না। বসাতে চাইলে \"চালু\" করুন।");
    return QStringLiteral("লেখক এক্সক্লুসিভ বেছে নিলে নাম বসে, না নিলে বসে না। (") +
           (isTrue(json::at(*book_, "is_exclusive")) ? QStringLiteral("এই বইটি এক্সক্লুসিভ")
                                                     : QStringLiteral("এই বইটি এক্সক্লুসিভ নয়")) +
           QStringLiteral(")");
  }
  if (_mode == QLatin1String("on")) return QStringLiteral("এক্সক্লুসিভ হোক বা না হোক — কভারে নাম বসবে।");
  return QStringLiteral("কভারে কখনো নাম বসবে না, আসল কভার দেখাবে।");
}

QCoro::Task<> _WmEditorScreen::_loadPreview() {
  // Each request takes a new number. After two quick taps the requests hold 1 and 2, so reply 1
  // finds previewSeq_ at 2 and is dropped, whichever order they arrive in.
  const int seq = ++previewSeq_;
  previewBusy_ = true;
  if (auto* box = static_cast<WmPreviewBox*>(previewBox_)) box->setBusy(true);
  const PageGuard guard(this);
  // Only the general design has a size of its own, so for a book the request carries none.
  const std::optional<qint64> size = book_ ? std::nullopt : std::optional<qint64>(_size);
  const ApiReply reply = co_await CoverWatermarkApi::preview(_effPos(), size, storyId(), _effStyle());
  // The guard is tested first because previewSeq_ is a member and must not be read once the page
  // is gone. An overtaken reply also leaves the busy state alone, as the newer request still needs
  // it.
  if (!guard || seq != previewSeq_) co_return;
  previewBusy_ = false;
  // previewBox_ is read again after the wait, since a rebuild meanwhile puts a new box in its
  // place.
  static_cast<WmPreviewBox*>(previewBox_)->setBusy(false);
  const Json& image = reply["image"];
  if (!reply.success() || !image.is_string()) co_return;
  // Malformed base64 is refused outright instead of being decoded in part, and the previous
  // preview stays.
  const auto decoded =
      QByteArray::fromBase64Encoding(asText(image).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) co_return;
  const QImage img = QImage::fromData(*decoded);
  // Bytes that are no picture keep the previous preview too.
  if (img.isNull()) co_return;
  // The encoded bytes are kept so that rebuild() can fill its new preview box without asking the
  // server again.
  preview_ = *decoded;
  static_cast<WmPreviewBox*>(previewBox_)->setImage(img);
}

QCoro::Task<> _WmEditorScreen::_save() {
  saving_ = true;
  save_->setBusy(true);
  const PageGuard guard(this);
  ApiReply reply;
  // A book sends _pos and _style as they are, empty ones included, so that following the general
  // setting is saved as such and not frozen to today's value.
  if (book_)
    reply = co_await CoverWatermarkApi::set(storyId(), _mode, _pos, _style);
  else
    reply = co_await CoverWatermarkApi::saveSettings(_pos, _size, _style);
  // If the page was left during the wait, its result has already been handed back, so the reply
  // must neither show a message nor close again.
  if (!guard || closing_) co_return;
  saving_ = false;
  save_->setBusy(false);
  QString text = asText(reply["message"]);
  if (text.isEmpty()) text = reply.success() ? QStringLiteral("সংরক্ষিত") : QStringLiteral("সংরক্ষণ করা যায়নি");
  pages::_toast(this, text, {.whileOpen = false});
  if (reply.success()) {
    // Must be set before close(), which passes changed_ on as the page's result. A failed save
    // leaves the page open with the choices intact.
    changed_ = true;
    close();
  }
}

QCoro::Task<> _WmEditorScreen::_syncAll() {
  // The flag is set before the rebuild, which then makes the sync button with an empty handler, so
  // a second tap starts nothing while this one runs.
  syncing_ = true;
  rebuild();
  const PageGuard guard(this);
  const ApiReply reply = co_await CoverWatermarkApi::syncAll();
  if (!guard || closing_) co_return;
  syncing_ = false;
  // The page stays open after a sync, so the change is only remembered here and reported when the
  // page closes.
  if (reply.success()) changed_ = true;
  const QString text = asText(reply["message"]);
  pages::_toast(this, text.isEmpty() ? QStringLiteral("হয়নি") : text, {.whileOpen = false});
  rebuild();
}

// closing_ is set only when a navigator was found, so a call without one changes nothing and a
// later call can still close the page.
void _WmEditorScreen::close() {
  if (closing_) return;
  if (Navigator* nav = Navigator::of(this)) {
    closing_ = true;
    nav->pop(QVariant(changed_));
  }
}

QCoro::Task<bool> _WmEditorScreen::confirmLeave() {
  // The back action closes the page with its own result, never without one.
  close();
  co_return false;
}

// An empty key makes a book follow the general position. The rebuild comes first, so the request's
// busy state goes straight to the new preview box.
void _WmEditorScreen::setPos(const QString& key) {
  _pos = key;
  rebuild();
  _loadPreview();
}

void _WmEditorScreen::setStyle(const QString& key) {
  _style = key;
  rebuild();
  _loadPreview();
}

// Takes off the 16 pixel margins on both sides and the 10 pixel gap, then halves the rest: a width
// of 360 gives 159. A width of 100 or less counts as not laid out yet and is taken as 480, which
// gives 219.
int _WmEditorScreen::styleCellWidth() const {
  const int w = width() > 100 ? width() : 480;
  return std::max(60, (w - 32 - 10) / 2);
}

void _WmEditorScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  // The cells have fixed heights derived from their width, so each new page width needs them set
  // again.
  for (QWidget* c : styleCells_)
    if (c) static_cast<WmStyleCell*>(c)->fitWidth(styleCellWidth());
}

void _WmEditorScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colors_.bg());
}

// Replaces the whole content from the members. Anything that must outlast a tap has to be kept in
// a member or carried over here, as the scroll offset and the preview are.
void _WmEditorScreen::rebuild() {
  // Taps rebuild the page from inside a button's own handler: the old widgets go later.
  const int offset = list_ ? list_->offset() : 0;
  QImage shown;
  if (!preview_.isEmpty()) shown = QImage::fromData(preview_);
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("wmEditorList"));
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(16, 12, 16, 24);
  col->setSpacing(12);

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  auto* back = new StudioCircleButton(
      QStringLiteral("arrow_back_ios_new"), [this]() { close(); }, colors_);
  back->setObjectName(QStringLiteral("backButton"));
  top->addWidget(back, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(new StudioFoil(
      book_ ? asText(json::at(*book_, "title")) : QStringLiteral("সাধারণ ডিজাইন ও অবস্থান"), 17, colors_));
  auto* sub = studio::textLabel(book_ ? QStringLiteral("এই বইয়ের কভারে \"ভেলুমান\" নাম")
                                      : QStringLiteral("যেসব বইয়ে আলাদা কিছু বাছাই করা নেই, সেগুলো এটা মানবে"),
                                12, 600, colors_.textMuted(), 1.4);
  // Caps the subtitle at about two lines of its font, with 8 pixels to spare for the wider line
  // spacing.
  sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 8);
  texts->addWidget(sub);
  top->addLayout(texts, 1);
  col->addLayout(top);

  auto* preview = new WmPreviewBox(withAlphaF(colors_.accent(), 0.18));
  if (!shown.isNull()) preview->setImage(shown);
  // A rebuild during a request would otherwise lose the spinner, as the new box starts out idle.
  preview->setBusy(previewBusy_);
  previewBox_ = preview;
  auto* shadow = new QGraphicsDropShadowEffect(preview);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 8);
  shadow->setColor(QColor(0, 0, 0, 90));
  preview->setGraphicsEffect(shadow);
  col->addWidget(preview, 0, Qt::AlignHCenter);
  auto* cap = studio::textLabel(caption(), 12, 600, colors_.textMuted(), 1.4);
  cap->setObjectName(QStringLiteral("wmCaption"));
  cap->setAlignment(Qt::AlignCenter);
  col->addWidget(cap);

  if (book_) {
    col->addWidget(wmHeading(colors_, QStringLiteral("সুইচ")));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    const char* const modeKeys[][2] = {{"auto", "স্বয়ংক্রিয়"}, {"on", "চালু"}, {"off", "বন্ধ"}};
    for (const auto& m : modeKeys) {
      const QString key = QString::fromLatin1(m[0]);
      auto* c = new WmChoice(
          colors_, QString::fromUtf8(m[1]), _mode == key,
          [this, key]() {
            // Changing the mode needs no new preview because the request does not carry it. The
            // rebuild refreshes the caption and the note, which do depend on it.
            _mode = key;
            rebuild();
          },
          WmChoice::kSeg);
      c->setObjectName(QStringLiteral("wmMode_") + key);
      modes->addWidget(c, 1);
    }
    col->addLayout(modes);
    auto* n = studio::textLabel(note(), 12, 500, colors_.textMuted(), 1.5);
    n->setObjectName(QStringLiteral("wmNote"));
    col->addWidget(n);
  }

  const Json* reply = &reply_;
  col->addWidget(wmHeading(colors_, QStringLiteral("অবস্থান")));
  if (book_) {
    // Selected while _pos is empty. Its label names the general position in brackets, so the user
    // sees what following it means.
    auto* c = new WmChoice(
        colors_,
        QStringLiteral("সাধারণ সেটিং (") + _posLabel(reply, asText(json::at(defaults(), "pos"))) + u')',
        _pos.isEmpty(), [this]() { setPos(QString()); }, WmChoice::kSeg);
    c->setObjectName(QStringLiteral("wmPos_default"));
    col->addWidget(c);
  }
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  const QStringList& keys = CoverWatermarkApi::positionKeys();
  for (int i = 0; i < keys.size(); ++i) {
    const QString key = keys[i];
    auto* c = new WmChoice(
        colors_, _posLabel(reply, key), _pos == key, [this, key]() { setPos(key); }, WmChoice::kSeg);
    c->setObjectName(QStringLiteral("wmPos_") + key);
    // Fills rows of three: the key at index 4 goes to row 1, column 1.
    grid->addWidget(c, i / 3, i % 3);
  }
  col->addLayout(grid);

  col->addWidget(wmHeading(colors_, QStringLiteral("ডিজাইন")));
  if (book_) {
    auto* c = new WmChoice(
        colors_,
        QStringLiteral("সাধারণ সেটিং (") + _styleLabel(reply, asText(json::at(defaults(), "style"))) + u')',
        _style.isEmpty(), [this]() { setStyle(QString()); }, WmChoice::kSeg);
    c->setObjectName(QStringLiteral("wmStyle_default"));
    col->addWidget(c);
  }
  // Emptied before the new cells are made, so that resizeEvent() does not go on sizing cells of
  // the replaced content.
  styleCells_.clear();
  auto* styles = new QGridLayout;
  styles->setSpacing(10);
  // Counts only the entries that become cells, so a skipped one leaves no hole in the two columns.
  int n = 0;
  for (const Json& s : asList(json::at(reply_, "styles"))) {
    if (!s.is_object()) continue;
    const QString key = asText(json::at(s, "key"));
    auto* cell = new WmStyleCell(colors_, asText(json::at(s, "image_url")), asText(json::at(s, "label")),
                                 [this, key]() { setStyle(key); });
    // Compares with the raw _style, so a book that follows the general design has its default
    // button selected above and not the ring on that design's cell.
    cell->setChosen(key == _style);
    cell->fitWidth(styleCellWidth());
    styleCells_ << cell;
    styles->addWidget(cell, n / 2, n % 2);
    ++n;
  }
  styles->setColumnStretch(0, 1);
  styles->setColumnStretch(1, 1);
  col->addLayout(styles);

  if (!book_) {
    sizeHeading_ = wmHeading(colors_, QString());
    sizeHeading_->setObjectName(QStringLiteral("wmSizeHeading"));
    sizeHeading_->setText(QStringLiteral("আকার — কভারের প্রস্থের ") + vlBn(_size) + u'%');
    col->addWidget(sizeHeading_);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("wmSizeSlider"));
    slider_->setRange(25, 70);
    // The value is set before the signal is connected, so building the page neither changes _size
    // nor asks for a preview. A stored size of 80 puts the knob at 70 while the heading still says
    // 80 until the slider is moved.
    slider_->setValue(int(std::clamp<qint64>(_size, 25, 70)));
    slider_->setTracking(true);
    // The kit's look: a thin track, the chosen part and the knob in the accent colour.
    slider_->setStyleSheet(
        QStringLiteral("QSlider{background:transparent;min-height:28px}"
                       "QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1}"
                       "QSlider::sub-page:horizontal{height:4px;border-radius:2px;background:%2}"
                       "QSlider::handle:horizontal{width:20px;height:20px;margin:-8px 0;border-radius:10px;"
                       "background:%2;border:2px solid %3}")
            .arg(colors_.surface2().name(QColor::HexArgb), colors_.accent().name(QColor::HexArgb),
                 colors_.bg().name(QColor::HexArgb)));
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
      _size = v;
      sizeHeading_->setText(QStringLiteral("আকার — কভারের প্রস্থের ") + vlBn(_size) + u'%');
      // A step by key or click ends at once; a drag asks when it is let go.
      if (!slider_->isSliderDown()) _loadPreview();
    });
    // Together with the check above, a drag from 30 to 50 updates the heading all the way but
    // sends a single request at the end.
    connect(slider_, &QSlider::sliderReleased, this, [this]() { _loadPreview(); });
    col->addWidget(slider_);
  } else {
    // Cleared because the general design's widgets are not built for a book.
    sizeHeading_ = nullptr;
    slider_ = nullptr;
  }

  // Passing saving_ keeps the button busy when a rebuild, such as one from a theme change, happens
  // during a save.
  save_ = new StudioGoldButton(
      QStringLiteral("সংরক্ষণ করুন"), QStringLiteral("check"), [this]() { _save(); }, saving_, 52);
  save_->setObjectName(QStringLiteral("wmSave"));
  col->addWidget(save_);
  if (!book_) {
    sync_ = new StudioGlassButton(
        syncing_ ? QStringLiteral("মিলিয়ে দেওয়া হচ্ছে...") : QStringLiteral("সব বইয়ে নিয়ম মিলিয়ে দিন"),
        QStringLiteral("auto_fix_high"), syncing_ ? std::function<void()>() : [this]() { _syncAll(); },
        colors_);
    sync_->setObjectName(QStringLiteral("wmSync"));
    col->addWidget(sync_);
    col->addWidget(studio::textLabel(
        QStringLiteral("পুরনো এক্সক্লুসিভ বইগুলোতেও নাম বসাতে একবার চাপুন। নতুন বইয়ে নাম নিজে থেকেই বসে যায়।"), 11.5,
        500, colors_.textMuted(), 1.5));
  } else {
    sync_ = nullptr;
  }
  list_->addWidget(body);
  lay->addWidget(list_);
  // Restored last, once the new list has its content, so that a tap far down the page does not
  // throw the user back to the top.
  list_->setOffset(offset);
}
