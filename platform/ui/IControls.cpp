#include "platform/ui/IControls.h"

#include "platform/base/IException.h"
#include "platform/ui/PresSpace.h"
#include "platform/ui/WindowLayer.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <cstdlib>

const INotificationId IButton::buttonClickId = "IButton::buttonClick";
const INotificationId ISettingButton::selectId = "ISettingButton::select";
const INotificationId IBaseSpinButton::valueId = "IBaseSpinButton::value";
const INotificationId IBaseListBox::selectId = "IBaseListBox::select";

namespace {

Qt::Alignment qtAlignment(IStaticText::Alignment alignment) {
  static constexpr Qt::Alignment table[] = {
      Qt::AlignTop | Qt::AlignLeft,    Qt::AlignTop | Qt::AlignHCenter,    Qt::AlignTop | Qt::AlignRight,
      Qt::AlignVCenter | Qt::AlignLeft, Qt::AlignVCenter | Qt::AlignHCenter, Qt::AlignVCenter | Qt::AlignRight,
      Qt::AlignBottom | Qt::AlignLeft, Qt::AlignBottom | Qt::AlignHCenter, Qt::AlignBottom | Qt::AlignRight,
  };
  return table[alignment];
}

void requireApplication() {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
}

long readDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value > 100000000000L) break;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// A meter drawn as a shaft with an arm.
class MeterWidget : public QWidget {
 public:
  unsigned long ticks = 100;
  unsigned long arm = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect shaft = rect().adjusted(1, height() / 3, -2, -height() / 3);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(shaft);
    const int x = ticks > 1 ? shaft.left() + static_cast<int>(arm * static_cast<unsigned long>(shaft.width()) / (ticks - 1)) : shaft.left();
    painter.fillRect(QRect(shaft.left() + 1, shaft.top() + 1, x - shaft.left(), shaft.height() - 1),
                     palette().color(QPalette::Highlight));
    painter.fillRect(QRect(x - 2, 0, 5, height()), palette().color(QPalette::ButtonText));
  }
};

// Fields and spin buttons are as wide as their text limit in their font, up
// to the default limit; a field with a longer limit scrolls in Qt's own width.
constexpr int widestLimit = 32;

// The width of `limit` characters: digits count at their own width, which is
// above the average.
int limitWidth(const QWidget* widget, int limit) {
  const QFontMetrics metrics(widget->font());
  return std::max(1, limit) * std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

class FieldWidget : public QLineEdit {
 public:
  QSize sizeHint() const override {
    QSize hint = QLineEdit::sizeHint();
    if (maxLength() > widestLimit) return hint;
    ensurePolished();
    const QMargins text = textMargins(), contents = contentsMargins();
    // Qt's own 2-pixel margins each side of the text.
    const int width = limitWidth(this, maxLength()) + 4 + text.left() + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    hint.setWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, hint.height()), this).width());
    return hint;
  }
  QSize minimumSizeHint() const override {
    if (maxLength() > widestLimit) return QLineEdit::minimumSizeHint();
    return {sizeHint().width(), QLineEdit::minimumSizeHint().height()};
  }
};

// A custom button's own colours hide Qt's latched look: a latched one is
// drawn pressed in, darker and framed in its text colour.
class CustomButtonWidget : public QPushButton {
 public:
  // Its text and the style's margins: a custom button is sized by what it
  // shows, without the style's least width for dialog push buttons (80
  // pixels in Fusion), so a canvas gives its extra width to the columns
  // that expand rather than to a row of small latching buttons.
  QSize sizeHint() const override {
    const QSize hint = QPushButton::sizeHint();
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) +
                             style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    const int width = fontMetrics().horizontalAdvance(text().remove(QLatin1Char('&'))) + margins;
    return QSize(width, hint.height()).expandedTo(minimumSize());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool latched = isCheckable() && isChecked();
    if (!isEnabled()) {
      // Its own colours would hide that it takes no input: grey, toward the
      // pale grey of the dialogs.
      const int grey = (qGray(option.palette.color(QPalette::Button).rgb()) + 2 * 204) / 3;
      option.palette.setColor(QPalette::Button, QColor(grey, grey, grey));
      // Latched, the face is darkened below: the text is lighter than it then.
      option.palette.setColor(QPalette::ButtonText, latched ? QColor(grey, grey, grey).lighter(125)
                                                            : QColor(grey, grey, grey).darker(160));
    }
    if (latched) {
      option.state |= QStyle::State_Sunken;
      option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Button).darker(170));
    }
    painter.drawControl(QStyle::CE_PushButton, option);
    if (latched) {
      painter.setPen(QPen(option.palette.color(QPalette::ButtonText), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }
};

}  // namespace

// The spin button's widget: Qt's field and arrows, with the program's text rules.
class SpinBoxWidget : public QAbstractSpinBox {
 public:
  explicit SpinBoxWidget(IBaseSpinButton* button) : button_(button) {}
  void stepBy(int steps) override { button_->spinBy(steps); }
  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

  QSize sizeHint() const override {
    QSize hint = QAbstractSpinBox::sizeHint();
    if (lineEdit()->maxLength() > widestLimit) return hint;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // As Qt sizes its own spin boxes: the text, 2 pixels for the cursor, the arrows.
    const QSize text(limitWidth(this, lineEdit()->maxLength()) + 2, lineEdit()->sizeHint().height());
    hint.setWidth(style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this).width());
    return hint;
  }
  QSize minimumSizeHint() const override {
    if (lineEdit()->maxLength() > widestLimit) return QAbstractSpinBox::minimumSizeHint();
    return {sizeHint().width(), QAbstractSpinBox::minimumSizeHint().height()};
  }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  // The wheel spins only the button with the focus; over another it goes on
  // to the windows behind (a scrolled view scrolls).
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus()) QAbstractSpinBox::wheelEvent(event);
    else event->ignore();
  }

 private:
  IBaseSpinButton* button_;
};

IStaticText::IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IWindow(id) {
  requireApplication();
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(qtAlignment(alignment_));
  ui::initialize(*this, label, parent, owner, rectangle, style);
}

IStaticText& IStaticText::setText(const std::string& text) {
  static_cast<QLabel*>(ui::widgetOf(*this))->setText(ui::qtText(text));
  return *this;
}

std::string IStaticText::text() const { return ui::iText(static_cast<QLabel*>(ui::widgetOf(*this))->text()); }

IStaticText& IStaticText::setAlignment(Alignment alignment) {
  alignment_ = alignment;
  static_cast<QLabel*>(ui::widgetOf(*this))->setAlignment(qtAlignment(alignment));
  return *this;
}

IEntryField::IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IWindow(id) {
  requireApplication();
  auto* edit = new FieldWidget;
  edit->setMaxLength(widestLimit);
  edit->setReadOnly(style.contains(readOnly));
  edit->setFrame(style.contains(margin));
  ui::initialize(*this, edit, parent, owner, rectangle, style);
}

IEntryField& IEntryField::setText(const std::string& text) {
  auto* edit = static_cast<QLineEdit*>(ui::widgetOf(*this));
  edit->setText(ui::qtText(text));
  edit->setCursorPosition(0);
  return *this;
}

std::string IEntryField::text() const { return ui::iText(static_cast<QLineEdit*>(ui::widgetOf(*this))->text()); }

IEntryField& IEntryField::setLimit(unsigned long characters) {
  static_cast<QLineEdit*>(ui::widgetOf(*this))->setMaxLength(static_cast<int>(std::min<unsigned long>(characters, 32767)));
  ui::widgetOf(*this)->updateGeometry();
  return *this;
}

unsigned long IEntryField::limit() const { return static_cast<unsigned long>(static_cast<QLineEdit*>(ui::widgetOf(*this))->maxLength()); }

IEntryField& IEntryField::setReadOnly(bool readOnly) {
  static_cast<QLineEdit*>(ui::widgetOf(*this))->setReadOnly(readOnly);
  return *this;
}

bool IEntryField::isReadOnly() const { return static_cast<QLineEdit*>(ui::widgetOf(*this))->isReadOnly(); }

IButton& IButton::setText(const std::string& text) {
  text_ = text;
  if (auto* button = qobject_cast<QAbstractButton*>(ui::widgetOf(*this))) button->setText(ui::mnemonicText(text));
  return *this;
}

IButton& IButton::click() {
  if (auto* button = qobject_cast<QAbstractButton*>(ui::widgetOf(*this))) button->click();
  return *this;
}

void IButton::notifyClick() { notifyObservers(buttonClickId, IEventData(id())); }

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IButton(id) {
  requireApplication();
  auto* button = new QPushButton;
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { notifyClick(); });
  ui::initialize(*this, button, parent, owner, rectangle, style);
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, unsigned long bitmapId,
                                       const IRectangle& rectangle, IStyle style)
    : IPushButton(id, parent, owner, rectangle, style) {
  setBitmap(bitmapId);
}

IGraphicPushButton& IGraphicPushButton::setBitmap(unsigned long bitmapId) {
  bitmapId_ = bitmapId;
  const QImage picture = ui::loadBitmapImage(bitmapId);
  auto* button = static_cast<QPushButton*>(ui::widgetOf(*this));
  button->setIcon(QIcon(QPixmap::fromImage(picture)));
  button->setIconSize(picture.size());
  return *this;
}

ICustomButton::ICustomButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                             IStyle style)
    : IButton(id) {
  requireApplication();
  auto* button = new CustomButtonWidget;
  button->setAutoDefault(false);
  // Qt toggles a checkable button before it reports the click.
  QObject::connect(button, &QPushButton::clicked, button, [this] { notifyClick(); });
  ui::initialize(*this, button, parent, owner, rectangle, style);
}

ICustomButton& ICustomButton::enableLatching(bool latchable) {
  static_cast<QPushButton*>(ui::widgetOf(*this))->setCheckable(latchable);
  return *this;
}

bool ICustomButton::allowsLatching() const { return static_cast<QPushButton*>(ui::widgetOf(*this))->isCheckable(); }

ICustomButton& ICustomButton::latch(bool latched) {
  auto* button = static_cast<QPushButton*>(ui::widgetOf(*this));
  if (button->isCheckable()) button->setChecked(latched);
  return *this;
}

bool ICustomButton::isLatched() const { return static_cast<QPushButton*>(ui::widgetOf(*this))->isChecked(); }

void ISettingButton::connectSettingSignals() {
  auto* button = static_cast<QAbstractButton*>(ui::widgetOf(*this));
  QObject::connect(button, &QAbstractButton::toggled, button, [this] { notifyObservers(selectId, IEventData(id())); });
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { notifyClick(); });
}

ISettingButton& ISettingButton::select() {
  static_cast<QAbstractButton*>(ui::widgetOf(*this))->setChecked(true);
  notifyClick();
  return *this;
}

ISettingButton& ISettingButton::deselect() {
  auto* button = static_cast<QAbstractButton*>(ui::widgetOf(*this));
  // An exclusive radio button would refuse to clear itself.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(exclusive);
  return *this;
}

bool ISettingButton::isSelected() const { return static_cast<QAbstractButton*>(ui::widgetOf(*this))->isChecked(); }

IRadioButton::IRadioButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : ISettingButton(id) {
  requireApplication();
  ui::initialize(*this, new QRadioButton, parent, owner, rectangle, style);
  connectSettingSignals();
}

ICheckBox::ICheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : ISettingButton(id) {
  requireApplication();
  ui::initialize(*this, new QCheckBox, parent, owner, rectangle, style);
  connectSettingSignals();
}

void IBaseSpinButton::create(IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style) {
  requireApplication();
  auto* spin = new SpinBoxWidget(this);
  spin->setKeyboardTracking(true);
  spin->setAccelerated(style.contains(fastSpin));
  QLineEdit* edit = spin->findChild<QLineEdit*>();
  edit->setReadOnly(style.contains(readOnly));
  QObject::connect(edit, &QLineEdit::textChanged, spin, [this] { notifyObservers(valueId, IEventData(id())); });
  ui::initialize(*this, spin, parent, owner, rectangle, style);
}

IBaseSpinButton& IBaseSpinButton::setText(const std::string& text) {
  auto* edit = ui::widgetOf(*this)->findChild<QLineEdit*>();
  edit->setText(ui::qtText(text));
  return *this;
}

std::string IBaseSpinButton::text() const { return ui::iText(ui::widgetOf(*this)->findChild<QLineEdit*>()->text()); }

IBaseSpinButton& IBaseSpinButton::setLimit(unsigned long characters) {
  ui::widgetOf(*this)->findChild<QLineEdit*>()->setMaxLength(static_cast<int>(std::min<unsigned long>(characters, 32767)));
  ui::widgetOf(*this)->updateGeometry();
  return *this;
}

IBaseSpinButton& IBaseSpinButton::setAlignment(Alignment alignment) {
  static constexpr Qt::Alignment table[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static_cast<QAbstractSpinBox*>(ui::widgetOf(*this))->setAlignment(table[alignment] | Qt::AlignVCenter);
  return *this;
}

IBaseSpinButton& IBaseSpinButton::setReadOnly(bool readOnly) {
  ui::widgetOf(*this)->findChild<QLineEdit*>()->setReadOnly(readOnly);
  return *this;
}

IBaseSpinButton& IBaseSpinButton::enableFastSpin(bool fast) {
  static_cast<QAbstractSpinBox*>(ui::widgetOf(*this))->setAccelerated(fast);
  return *this;
}

INumericSpinButton::INumericSpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                       IStyle style)
    : IBaseSpinButton(id) {
  create(parent, owner, rectangle, style);
  setText("0");
}

INumericSpinButton& INumericSpinButton::setRange(long lower, long upper) {
  lower_ = std::min(lower, upper);
  upper_ = std::max(lower, upper);
  const long shown = value();
  if (shown < lower_ || shown > upper_ || text().empty()) spinTo(shown);
  return *this;
}

INumericSpinButton& INumericSpinButton::spinTo(long value) {
  setText(std::to_string(std::clamp(value, lower_, upper_)));
  return *this;
}

long INumericSpinButton::value() const { return readDecimal(text()); }

void INumericSpinButton::spinBy(long steps) { spinTo(value() + steps); }

ITextSpinButton::ITextSpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                 IStyle style)
    : IBaseSpinButton(id) {
  create(parent, owner, rectangle, style);
}

ITextSpinButton& ITextSpinButton::addAsLast(const std::string& item) {
  items_.push_back(item);
  if (items_.size() == 1) spinTo(0);
  return *this;
}

ITextSpinButton& ITextSpinButton::spinTo(unsigned long index) {
  if (index >= items_.size()) return *this;
  index_ = index;
  setText(items_[index]);
  return *this;
}

void ITextSpinButton::spinBy(long steps) {
  if (items_.empty()) return;
  const long last = static_cast<long>(items_.size()) - 1;
  spinTo(static_cast<unsigned long>(std::clamp(static_cast<long>(index_) + steps, 0L, last)));
}

// A list box is as wide as its widest item with the scroll bar beside it, so
// a canvas does not widen it to Qt's fixed default; the height stays Qt's.
namespace {
class ListWidget : public QListWidget {
 public:
  QSize sizeHint() const override {
    QSize hint = QListWidget::sizeHint();
    ensurePolished();
    const int items = std::max(0, sizeHintForColumn(0));
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    hint.setWidth(std::max(minimumSizeHint().width(), items + bar + 2 * frameWidth()));
    return hint;
  }

 protected:
  // One row stays selected once the user has chosen one: choosing moves the
  // selection, and nothing the user does (Ctrl with a click or with Space)
  // takes it away, so what a dialog shows of the choice stays true.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) return QItemSelectionModel::NoUpdate;
    return command;
  }
};
}  // namespace

IListBox::IListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IBaseListBox(id) {
  requireApplication();
  auto* list = new ListWidget;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                   [this] { notifyObservers(selectId, IEventData(this->id())); });
  ui::initialize(*this, list, parent, owner, rectangle, style);
}

unsigned long IListBox::addAsLast(const std::string& text) {
  auto* list = static_cast<QListWidget*>(ui::widgetOf(*this));
  list->addItem(ui::qtText(text));
  list->updateGeometry();
  return static_cast<unsigned long>(list->count() - 1);
}

unsigned long IListBox::count() const { return static_cast<unsigned long>(static_cast<QListWidget*>(ui::widgetOf(*this))->count()); }

std::string IListBox::itemText(unsigned long index) const {
  QListWidgetItem* item = static_cast<QListWidget*>(ui::widgetOf(*this))->item(static_cast<int>(index));
  return item ? ui::iText(item->text()) : std::string();
}

IListBox& IListBox::select(unsigned long index) {
  static_cast<QListWidget*>(ui::widgetOf(*this))->setCurrentRow(static_cast<int>(index));
  return *this;
}

long IListBox::selection() const {
  const auto selected = static_cast<QListWidget*>(ui::widgetOf(*this))->selectedItems();
  if (selected.isEmpty()) return notFound;
  return static_cast<QListWidget*>(ui::widgetOf(*this))->row(selected.front());
}

bool IListBox::isSelected(unsigned long index) const {
  QListWidgetItem* item = static_cast<QListWidget*>(ui::widgetOf(*this))->item(static_cast<int>(index));
  return item && item->isSelected();
}

IListBox& IListBox::removeAll() {
  auto* list = static_cast<QListWidget*>(ui::widgetOf(*this));
  list->clear();
  list->updateGeometry();
  return *this;
}

IProgressIndicator::IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                       unsigned long ticks, IStyle style)
    : IWindow(id) {
  requireApplication();
  auto* meter = new MeterWidget;
  meter->ticks = std::max(1UL, ticks);
  ui::initialize(*this, meter, parent, owner, rectangle, style);
}

IProgressIndicator& IProgressIndicator::moveArmToTick(unsigned long tick) {
  auto* meter = static_cast<MeterWidget*>(ui::widgetOf(*this));
  meter->arm = std::min(tick, meter->ticks - 1);
  meter->update();
  return *this;
}

unsigned long IProgressIndicator::armTickOffset() const { return static_cast<MeterWidget*>(ui::widgetOf(*this))->arm; }

unsigned long IProgressIndicator::ticks() const { return static_cast<MeterWidget*>(ui::widgetOf(*this))->ticks; }
