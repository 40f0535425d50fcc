/*
 * Draws and drives the thumbnail grid. layOut turns the control's size and the cell size into
 * columns, whole rows and gaps, and calcMaxScrollValue and setScrollToSelection turn those into a
 * scroll range and a position. A drawing request paints into m_surface through the drawing
 * routine, collecting the changed area, and flush then asks Qt to show it; paintEvent only copies
 * the surface to the screen. A cell without a picture gets a placeholder and a request to the
 * UpdatingThread, which is handed the cells last found in view so it serves them first. Mouse and
 * key events change selectedIdx and report through the host's handlers.
 */
#include "gui/controls/PreviewCanvas.h"

#include "core/text/NumberText.h"
#include "gui/controls/PreviewCanvasGlobals.h"
#include "gui/controls/UpdatingThread.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

using PreviewCanvasGlobals::quotient;

namespace {

const QColor groundColour(0xD5, 0xD5, 0xD5);
const QColor selectionColour(0x41, 0x8C, 0xE5);
const QColor edgeColour(0xBB, 0xBB, 0xBB);
// A cell whose picture is still being made.
const QColor placeholderColour(0xC8, 0xC8, 0xC8);

// The arrow keys as the grid's key texts know them.
const QChar leftArrow(28);
const QChar rightArrow(29);
const QChar upArrow(30);
const QChar downArrow(31);

QString keyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return QString(leftArrow);
    case Qt::Key_Right:
        return QString(rightArrow);
    case Qt::Key_Up:
        return QString(upArrow);
    case Qt::Key_Down:
        return QString(downArrow);
    default:
        return event->text();
    }
}

// Narrows a 64-bit count to int by clamping, so a huge scroll range stops at the int limits
// instead of wrapping.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(
            value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The renderer is built with the control and lastUpdated, before any item exists.
PreviewCanvas::PreviewCanvas(QWidget *parent)
    : QWidget(parent)
    , updater(std::make_unique<UpdatingThread>(this, lastUpdated))
{
    // paintEvent covers its whole area, from the surface or with the ground colour, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

PreviewCanvas::~PreviewCanvas()
{
    // No drawing and no events while the control goes: the renderer stops the pictures still in
    // the making and drops them, without waiting for them.
    updater.reset();
}

void PreviewCanvas::Event_Open()
{
    // showEvent calls this on every show; only the first call does the work.
    if (m_opened)
        return;
    m_opened = true;
    selectedIdx = -1;
    gridAspectRatio = setOriginalGridRatio ? setOriginalGridRatio() : 0.0f;
    if (gridAspectRatio == 0.0f)
        gridAspectRatio = 1.0f;
    gridWidth = 160;
    // With a ratio of 0.75 the first cells are 160 × 120.
    gridHeight = toInt(gridWidth * double(gridAspectRatio));
    lastUpdated.clear();
    setFocusPolicy(Qt::StrongFocus);
    // The first layout needs no render pass; updateBuffer below lays out and sets the scroll
    // range.
    needsUpdate = false;
    updateBuffer();
    Q_EMIT Open();
}

void PreviewCanvas::Event_Close()
{
    abortUpdate();
}

void PreviewCanvas::addObject(const std::shared_ptr<PreviewableObject> &obj, bool refresh)
{
    if (!obj)
        return;
    objects.append(obj);
    calcMaxScrollValue();
    if (!refresh)
        return;
    // Moves the view to the last row of items directly, without a full redraw; only the new cell
    // is drawn below.
    if (maxScrollVal != yScrollValue) {
        yScrollValue = maxScrollVal;
        Q_EMIT scrollValueChanged(maxScrollVal);
    }
    repaint(int(objects.size()) - 1);
}

void PreviewCanvas::setGridSize(int value)
{
    // The running pass works at the old size, so it is stopped before its record of made pictures
    // is dropped.
    abortUpdate();
    lastUpdated.clear();
    // The next update() call then renders every item again at the new size.
    needsUpdate = true;
    gridWidth = value;
    gridHeight = toInt(value * double(gridAspectRatio));
    layOut();
    calcMaxScrollValue();
    // When setScrollToSelection moves the view it has already redrawn it, so the full redraw is
    // only needed otherwise.
    if (selectedIdx < 0 || !setScrollToSelection())
        repaint(-1);
}

void PreviewCanvas::setAspectRatio(float value)
{
    gridAspectRatio = value;
    setGridSize(gridWidth);
}

int PreviewCanvas::previewWidth() const
{
    return gridWidth;
}

int PreviewCanvas::previewHeight() const
{
    return gridHeight;
}

void PreviewCanvas::repaint(int index)
{
    // m_drawing drops requests made while a pass is drawing, such as one from a PaintInBackground
    // handler or from the renderer, so the painter on the surface is never opened twice.
    if (!isVisible() || m_drawing)
        return;
    const bool sizeChanged = width() != lastWidth || height() != lastHeight;
    if (sizeChanged)
        updateBuffer();
    // The renderer asks for a cell pass for every item it makes; most are out of view.
    if ((index < 0 || cellInView(index)) && ensureSurface()) {
        // A cell pass collects the areas drawCell touches here, so only those are shown again.
        m_dirty = QRect();
        m_drawing = true;
        {
            QPainter g(&m_surface);
            repaint(g, index);
        }
        m_drawing = false;
        flush(index < 0 ? rect() : m_dirty);
    }
    if (sizeChanged) {
        // Marked after drawing, so the updateBuffer call above does not start a render pass
        // itself. Example of the signal: 800 × 600 with ratio 0.75 gives min(800, 600 / 0.75) =
        // 800.
        needsUpdate = true;
        Q_EMIT maxSizeChanged(std::min(width(), toInt(height() / double(gridAspectRatio))));
    }
}

void PreviewCanvas::setScrollValue(int value)
{
    yScrollValue = value;
    repaint(-1);
}

void PreviewCanvas::update()
{
    if (!needsUpdate)
        return;
    // The pass is handed visibleQueue as the last drawing pass left it, so the cells in view are
    // rendered first.
    abortUpdate();
    updater->Update(objects, visibleQueue);
    needsUpdate = false;
}

std::shared_ptr<PreviewableObject> PreviewCanvas::selectedItem() const
{
    return objectAt(selectedIdx);
}

int PreviewCanvas::ObjectCount() const
{
    return int(objects.size());
}

void PreviewCanvas::clear()
{
    objects.clear();
    // A refill must not show a frame on whatever item lands at the old index, nor take the items
    // that land at the old indices for items whose picture is made: such an item, whose first
    // read found no room, would never be asked for again.
    selectedIdx = -1;
    lastUpdated.clear();
    // The renderer is told as well, so it drops its queue for the old list.
    updater->listCleared();
    repaint(-1);
}

void PreviewCanvas::clear(int index)
{
    if (index < 0 || index >= objects.size())
        return;
    objects.removeAt(index);
    // The memory of pictures made, by index, follows the items that move up.
    QSet<int> made;
    // Example: made {1, 3, 5}, removing index 3 leaves {1, 4}; a selection at 5 moves to 4.
    for (const int at : std::as_const(lastUpdated)) {
        if (at != index)
            made.insert(at > index ? at - 1 : at);
    }
    lastUpdated = made;
    // The selection stays with its item.
    if (index == selectedIdx)
        selectedIdx = -1;
    else if (index < selectedIdx)
        --selectedIdx;
    repaint(-1);
}

int PreviewCanvas::selectedIndex() const
{
    return selectedIdx;
}

void PreviewCanvas::setSelectedIndex(int value)
{
    selectedIdx = value;
}

std::shared_ptr<PreviewableObject> PreviewCanvas::objectAt(int index) const
{
    if (index < 0 || index >= objects.size())
        return nullptr;
    return objects.at(index);
}

UpdatingThread *PreviewCanvas::renderer() const
{
    return updater.get();
}

void PreviewCanvas::layOut()
{
    // A negative cell size counts as no column or row, like a cell wider than the control.
    hcnt = std::max(0, quotient(width(), gridWidth));
    vcnt = std::max(0, quotient(height(), gridHeight));
    vsep = float((height() - double(vcnt) * gridHeight) / (vcnt + 1));
    // Example: width 850 and cells 160 wide give 5 columns and a gap of (850 − 800) / 6 ≈ 8.3
    // pixels, with a gap also before the first and after the last column.
    hsep = float((width() - double(hcnt) * gridWidth) / (hcnt + 1));
}

void PreviewCanvas::updateBuffer()
{
    lastHeight = height();
    lastWidth = width();
    layOut();
    calcMaxScrollValue();
    setScrollToSelection();
}

void PreviewCanvas::calcMaxScrollValue()
{
    const int h = height();
    // Without a whole column or row nothing is drawn (see the drawing routine), so there is
    // nothing to scroll to.
    qint64 maximum = 0;
    if (hcnt > 0 && vcnt > 0) {
        // Example: 40 items in 5 columns are 8 rows; a height of 600 with 5 rows gives a pitch of
        // 120, so the range is 8 × 120 − 600 = 360.
        const qint64 rows = std::ceil(objects.size() / double(hcnt));
        const qint64 pitch = toInt(h / double(vcnt));
        maximum = std::max<qint64>(0, rows * pitch - h);
    }
    maxScrollVal = clampToInt(maximum);
    // The line step is one row pitch, the same distance firstInView and the drawing routine use to
    // turn a scroll position into rows.
    Q_EMIT maxScrollValue(maxScrollVal, h, quotient(h, vcnt));
}

bool PreviewCanvas::setScrollToSelection()
{
    if (selectedIdx < 0)
        return false;
    // Example: index 12 in 5 columns is row 2; with a pitch of 120 its top is 240.
    qint64 top = qint64(quotient(selectedIdx, hcnt)) * quotient(height(), vcnt);
    // Scrolls when the cell's top is above the view or its bottom would cross the lower edge.
    if (top < yScrollValue || top >= qint64(yScrollValue) + height() - gridHeight) {
        // Clamped so the selection in the last rows does not scroll past the range.
        top = std::min<qint64>(top, maxScrollVal);
        setScrollValue(int(top));
        // setScrollValue raises no event, so the host's scroll bar is told here.
        Q_EMIT scrollValueChanged(int(top));
        repaint(-1);
        return true;
    }
    return false;
}

void PreviewCanvas::abortUpdate()
{
    updater->abort();
}

qint64 PreviewCanvas::firstInView() const
{
    // Example: scroll 250 with a pitch of 120 passes 2 whole rows, so with 5 columns the view
    // starts at index 10.
    return qint64(quotient(yScrollValue, quotient(height(), vcnt))) * hcnt;
}

bool PreviewCanvas::cellInView(int index) const
{
    // The whole rows in view and the first cell of the row below them.
    const qint64 first = firstInView();
    return index >= first && index <= first + qint64(vcnt) * hcnt;
}

bool PreviewCanvas::cellShown(int index) const
{
    const qint64 first = firstInView();
    // Example: first 10, 5 rows and 5 columns give indices 10 to 39, one row more than a cell pass
    // reaches.
    return index >= first && index < first + qint64(vcnt + 1) * hcnt;
}

void PreviewCanvas::repaint(QPainter &g, int index)
{
    const int w = width();
    const int h = height();
    const int rp = quotient(h, vcnt);
    const qint64 first = firstInView();
    // How far the first row is cut off at the top: scroll 250, pitch 120 gives 10, and every cell
    // is drawn 10 pixels higher.
    const int offset = PreviewCanvasGlobals::remainder(yScrollValue, rp);
    const bool fullPass = index < 0;
    if (!fullPass && !cellInView(index))
        return;

    if (fullPass) {
        g.fillRect(QRect(0, 0, w, h), groundColour);
        Q_EMIT PaintInBackground(&g);
    }

    // Rebuilt on a cell pass as well: every cell in view is recorded, though only the asked-for
    // one is drawn.
    visibles.clear();
    visibleQueue.clear();
    m_placeholders.clear();
    float x0 = hsep;
    float y0 = vsep;
    const int halfW = quotient(gridWidth, 2);
    const int halfH = quotient(gridHeight, 2);
    const qint64 last = objects.size() - 1;
    qint64 i = first;
    // vcnt + 1 rows, so the row cut by the lower edge is drawn too.
    for (int r = 1; r <= vcnt + 1; ++r) {
        for (int c = 1; c <= hcnt; ++c) {
            if (i > last)
                break;
            // Rows above the first item (a scroll position below 0) stay empty.
            if (i >= 0) {
                visibles.append(int(i));
                visibleQueue.append(int(i));
                m_placeholders.append(placeholderPlace(x0, y0, halfW, halfH, offset));
                if (fullPass || i == index)
                    drawCell(g, int(i), x0, y0, halfW, halfH, offset, fullPass);
            }
            // Positions advance in floating point, so fractional gaps do not build up rounding
            // error across a row.
            x0 = float(double(x0) + gridWidth + hsep);
            ++i;
        }
        x0 = hsep;
        y0 = float(double(y0) + gridHeight + vsep);
    }

    // The frame and the top shadow go over the cells, so they are drawn last and on full passes
    // only.
    if (fullPass) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(edgeColour, 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRect(0, 0, w - 1, h - 1));
        const QImage lowerShadow = PreviewCanvasGlobals::getLowerShadow();
        if (lowerShadow.width() > 10) {
            // The lower shadow, less its first 10 pixels, is stretched along the top edge.
            g.drawImage(QRect(0, 0, w, lowerShadow.height()),
                        lowerShadow,
                        QRect(10, 0, lowerShadow.width() - 10, lowerShadow.height()));
        }
    }
    updater->setVisibleQueue(visibleQueue);
}

QRect PreviewCanvas::placeholderPlace(float x0, float y0, int halfW, int halfH, int offset) const
{
    const int pw = gridWidth - 4;
    const int ph = gridHeight - 4;
    // Example: cells 160 × 120 give a 156 × 116 placeholder; at x0 8.3 its centre is 88.3, so its
    // left side is about 10.
    return QRect(toInt((double(x0) + halfW) - pw / 2.0),
                 toInt(((double(y0) + halfH) - offset) - ph / 2.0),
                 pw,
                 ph);
}

bool PreviewCanvas::hitInView(qsizetype k, int x, int y) const
{
    const int index = visibles.at(k);
    if (index < 0 || index >= objects.size())
        return false;
    const std::shared_ptr<PreviewableObject> &item = objects.at(index);
    // The item's own hit test uses the position drawCell last gave it through setXY.
    if (!item->currentImage().isNull())
        return item->hit(x, y);
    // A cell whose picture has not arrived yet is hit on its placeholder, with the bounds of
    // the item's own hit test: a press selects its movie however long the picture takes.
    const QRect place = m_placeholders.value(k);
    return place.width() > 0 && place.height() > 0 && place.left() <= x &&
           x <= place.left() + place.width() && place.top() <= y &&
           y <= place.top() + place.height();
}

void PreviewCanvas::drawCell(
        QPainter &g, int i, float x0, float y0, int halfW, int halfH, int offset, bool fullPass)
{
    const std::shared_ptr<PreviewableObject> item = objects.at(i);
    const QImage pic = item->currentImage();
    if (pic.isNull()) {
        // Painting never decodes: the cell keeps its place for the picture the renderer makes.
        const QRect place = placeholderPlace(x0, y0, halfW, halfH, offset);
        if (place.width() > 0 && place.height() > 0) {
            g.fillRect(place, placeholderColour);
            m_dirty |= place;
        }
        updater->requestPicture(i, item);
        return;
    }

    // The longer side is fitted: a 320 × 240 picture in a 160-wide cell gets s = 156 / 320, so it
    // is drawn 156 × 117; portrait and square pictures are fitted by height.
    const float s = pic.height() < pic.width() ? float((gridWidth - 4) / double(pic.width()))
                                               : float((gridHeight - 4) / double(pic.height()));
    const int dw = toInt(pic.width() * double(s));
    const int dh = toInt(pic.height() * double(s));
    const int x = toInt((double(x0) + halfW) - dw / 2.0);
    const int y = toInt(((double(y0) + halfH) - offset) - dh / 2.0);
    // The position is stored before the size check, so the item's hit test follows its latest cell
    // even when nothing is drawn.
    item->setXY(x, y);
    if (dw <= 0 || dh <= 0)
        return;

    // Shadows are drawn on full passes only; a cell pass leaves them as the last full pass drew
    // them.
    if (fullPass) {
        const QImage corner = PreviewCanvasGlobals::getCornerShadow();
        const QImage right = PreviewCanvasGlobals::getRightShadow();
        const QImage lower = PreviewCanvasGlobals::getLowerShadow();
        if (!corner.isNull())
            g.drawImage(QPoint(x + dw, y + dh), corner);
        if (!right.isNull())
            g.drawImage(QRect(x + dw, y, right.width(), dh), right);
        if (!lower.isNull())
            g.drawImage(QRect(x, y + dh, dw, lower.height()), lower);
    }

    // Smooth scaling only when the size changes; a picture already at the drawn size is copied as
    // it is.
    if (dw != pic.width()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(QRect(x, y, dw, dh), pic);
    } else {
        g.drawImage(QPoint(x, y), pic);
    }
    // Grown by 3 pixels on each side, so a cell pass also shows the selection frame drawn below.
    m_dirty |= QRect(x - 3, y - 3, dw + 6, dh + 6);

    if (i == selectedIdx) {
        // The 2-pixel pen lies inside the frame's rectangle, (x - 3, y - 3, dw + 6, dh + 6).
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(QPen(selectionColour, 2));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(x - 2, y - 2, dw + 4, dh + 4), 2.5, 2.5);
        // Switched off again because the following cells and the edge line are drawn without
        // antialiasing.
        g.setRenderHint(QPainter::Antialiasing, false);
    }
}

bool PreviewCanvas::ensureSurface()
{
    // A control of zero size gets no surface and no drawing.
    if (width() <= 0 || height() <= 0)
        return false;
    const qreal ratio = devicePixelRatioF();
    // The surface is kept in device pixels: 800 × 600 at a ratio of 2 is 1600 × 1200.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_surface.size() != pixels) {
        m_surface = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_surface.setDevicePixelRatio(ratio);
        // A new surface starts as ground, so a cell pass on it shows no uninitialised pixels.
        m_surface.fill(groundColour);
    }
    return true;
}

void PreviewCanvas::flush(const QRect &area)
{
    // Inside paintEvent the area is already being shown, so no further update is scheduled.
    if (!m_inPaintEvent && !area.isEmpty())
        QWidget::update(area);
}

void PreviewCanvas::Event_MouseDrag(int x, int y)
{
    // Raised on every move more than 5 pixels away from the press point on either axis, not only
    // the first.
    if (std::abs(lastMouseX - x) > 5 || std::abs(lastMouseY - y) > 5)
        Q_EMIT MouseDrag(x, y, selectedItem());
}

bool PreviewCanvas::Event_KeyDown(const QString &key)
{
    const QChar code = key.isEmpty() ? QChar() : key.at(0);
    int next = 0;
    if (code == leftArrow)
        next = selectedIdx - 1;
    else if (code == rightArrow)
        next = selectedIdx + 1;
    else if (code == upArrow)
        next = selectedIdx - hcnt;
    else if (code == downArrow)
        next = selectedIdx + hcnt;
    else
        return KeyDown ? KeyDown(key) : false;

    // Example: with no selection, Right gives 0 and Left gives −2, clamped to 0. With no items the
    // clamps end at −1, so nothing is selected and ObjectHit is not called.
    const int lastIndex = int(objects.size()) - 1;
    if (next < 0)
        next = 0;
    if (next > lastIndex)
        next = lastIndex;
    selectedIdx = next;
    if (!setScrollToSelection())
        repaint(-1);
    const std::shared_ptr<PreviewableObject> item = selectedItem();
    if (item && ObjectHit)
        ObjectHit(0, 0, item);
    return true;
}

bool PreviewCanvas::Event_MouseDown(int x, int y)
{
    setFocus(Qt::MouseFocusReason);
    lastMouseX = x;
    lastMouseY = y;
    // Cleared first, so a press between cells drops the selection.
    selectedIdx = -1;
    // Tests against visibles as the last drawing pass left them, so the press hits what is on
    // screen.
    for (qsizetype k = 0; k < visibles.size(); ++k) {
        if (hitInView(k, x, y)) {
            selectedIdx = visibles.at(k);
            break;
        }
    }
    // A full redraw moves the selection frame from the old cell to the new one.
    repaint(-1);
    const std::shared_ptr<PreviewableObject> item = selectedItem();
    if (!item)
        return false;
    return ObjectHit ? ObjectHit(x, y, item) : false;
}

void PreviewCanvas::paintEvent(QPaintEvent *event)
{
    // The view is drawn by the drawing requests; a paint shows it, and draws it first when the
    // control is new or has a new size.
    const QRect area = event->rect();
    m_inPaintEvent = true;
    // A new surface or size means the surface no longer matches the control, so it is drawn here
    // before being shown.
    const bool redraw = m_surface.isNull() || width() != lastWidth || height() != lastHeight;
    if (redraw)
        repaint(-1);
    m_inPaintEvent = false;
    // After a redraw the rest of the control also shows old content, so a full update follows when
    // this paint covers only part of it.
    if (redraw && !area.contains(rect()))
        QWidget::update();
    QPainter painter(this);
    if (m_surface.isNull()) {
        painter.fillRect(area, groundColour);
        return;
    }
    const qreal ratio = m_surface.devicePixelRatio();
    // The source rectangle is scaled by the surface's ratio, so high-density screens get their
    // full pixels.
    painter.drawImage(
            area, m_surface, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void PreviewCanvas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Event_Open();
}

void PreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    // The press is kept whatever the host answered, so that the drag that may follow still
    // reaches the control.
    event->accept();
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button held go to QWidget; only drags are tracked.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    Event_MouseDrag(at.x(), at.y());
}

void PreviewCanvas::keyPressEvent(QKeyEvent *event)
{
    // An unaccepted key goes on to the parent widget.
    event->setAccepted(Event_KeyDown(keyText(event)));
}

void PreviewCanvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Q_EMIT LostFocus();
}

void PreviewCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty()) {
        // With no actions the event is ignored, so a parent widget may show its own menu.
        event->ignore();
        return;
    }
    // Shows the control's own actions as a menu at the pointer and waits for a choice; dismissing
    // it returns null and calls no handler.
    QAction *chosen = QMenu::exec(actions(), event->globalPos(), nullptr, this);
    if (chosen && ContextualMenuAction)
        ContextualMenuAction(chosen);
}
