#include "ui/skin/ImageButton.h"

#include "ui/skin/SkinBitmap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace quorvane {

ImageButton::ImageButton(const QString& word, States states, QWidget* parent)
    : QAbstractButton(parent), m_word(word), m_states(states)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
    showNormalPicture();
}

ImageButton::~ImageButton() = default;

void ImageButton::showNormalPicture()
{
    showPicture(QStringLiteral("_NORMAL"));
}

void ImageButton::showHoverPicture()
{
    showPicture(QStringLiteral("_HOVER"));
}

void ImageButton::showPicture(const QString& state)
{
    m_picture = skinBitmap(m_word + state);
    setFixedSize(m_picture.deviceIndependentSize().toSize());
    update();
}

QSize ImageButton::sizeHint() const
{
    return m_picture.deviceIndependentSize().toSize();
}

bool ImageButton::event(QEvent* event)
{
    // A screen reader names a button by its text; one without its own name goes by its tooltip.
    if (event->type() == QEvent::ToolTipChange)
        setText(toolTip());
    return QAbstractButton::event(event);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // A 2x picture on a screen of scale 1.5 is shrunk: smoothly, or its lines come out uneven.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, m_picture);
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    showHoverPicture();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    showNormalPicture();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::press(QMouseEvent* event)
{
    // Every press stays here, never reaching the picture behind.
    event->accept();
    if (m_states == States::Three)
        showPicture(QStringLiteral("_CLICK"));
    emit mouseDown(event->button());
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    press(event);
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: pressed like any press, but its release is no
    // second click.
    m_leftPressed = false;
    press(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    // Not QAbstractButton's: the pictures follow enter and leave only.
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool isClick =
        event->button() == Qt::LeftButton && m_leftPressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    // The click action may close the window and destroy this button with it.
    QPointer<ImageButton> alive(this);
    if (isClick)
        click();
    if (alive && m_states == States::Three)
        showNormalPicture();
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            click();
        return;
    default:
        // Not QAbstractButton's: arrows move no focus and Escape lets no press go.
        QWidget::keyPressEvent(event);
    }
}

void ImageButton::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event)
{
    // Lit only when the keyboard brought the focus; a window that hands its first focus here on
    // opening shows the button as it always has.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        m_litByFocus = true;
        showHoverPicture();
    }
    QAbstractButton::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent* event)
{
    if (m_litByFocus && !underMouse())
        showNormalPicture();
    m_litByFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace quorvane
