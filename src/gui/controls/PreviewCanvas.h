#pragma once

#include "gui/controls/PreviewableObject.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class UpdatingThread;

// The thumbnail grid: a list of items (PreviewableObject) shown in cells of one size. The
// columns fill the control's width and the rows scroll vertically by a pixel offset. It keeps
// one selected item and reacts to mouse presses, drags and the four arrow keys.
//
// The control has no scroll bar of its own: the host keeps one in step through maxScrollValue
// and scrollValueChanged and feeds the bar's value back through setScrollValue().
//
// A change of cell size redraws at once with the pictures the items already have, scaled to
// the new cells. update() then hands the items to the background renderer (UpdatingThread),
// which makes each picture again at the new size, the cells in view first.
//
// Drawing: every drawing request (repaint(index)) draws at once into the control's own surface
// and schedules the screen to show it; the paint event only shows that surface (and draws the
// whole view when the control's size has changed). Everything runs on the GUI thread, and no
// drawing ever decodes a picture: a cell whose item has none yet shows a grey placeholder of the
// cell's size less 4 pixels, and the renderer makes the item's picture on its own threads and
// draws the view again when it is there. A press on a placeholder selects its item as a press on
// its picture would, however long the picture takes; a drag from it carries no picture.
//
// Opening: the host binds its handlers, then calls Event_Open() (or the control opens itself
// when it is first shown). Opening asks setOriginalGridRatio for the cell aspect ratio and
// makes the first cells 160 pixels wide.
//
// Usage by the host:
//     grid->ObjectHit = [this](int x, int y, const std::shared_ptr<PreviewableObject> &item) {...};
//     connect(grid, &PreviewCanvas::maxScrollValue, ...);
//     grid->Event_Open();
//     grid->clear();
//     grid->addObject(std::make_shared<FilePreviewer>(file), false); // for each file
//     grid->repaint(-1);
//     grid->setGridSize(slider->value());                             // live, during a drag
//     grid->update();                                                 // at the end of the drag
//
// update() and repaint(int) are the grid's own operations and hide QWidget's functions of the
// same names; the control calls QWidget::update() explicitly where it means Qt's.
class PreviewCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewCanvas(QWidget *parent = nullptr);
    ~PreviewCanvas() override;

    // Opening, once: no selection, the aspect ratio from setOriginalGridRatio (0 or no handler
    // gives 1.0), cells 160 wide, layout and scroll range (raising maxScrollValue), then Open.
    void Event_Open();
    // Stops a render pass; the host calls it when the grid goes away for good.
    void Event_Close();

    // Appends obj and recomputes the scroll range (raising maxScrollValue). With refresh, the
    // view also scrolls to the end (raising scrollValueChanged when that moves it) and the new
    // cell alone is drawn. A null item is ignored.
    void addObject(const std::shared_ptr<PreviewableObject> &obj, bool refresh);
    // Sets the cell width in pixels (the height follows the aspect ratio), unchecked: stops a
    // render pass, forgets which items were rendered, lays out, recomputes the scroll range and
    // brings the selection into view or redraws the whole view.
    void setGridSize(int value);
    // Sets the cell height / width ratio, then the current cell width again (all of the above).
    void setAspectRatio(float value);
    int previewWidth() const;
    int previewHeight() const;
    // A drawing request: the whole view for index < 0, else the cell of that item only. Nothing
    // while the control is hidden. A changed control size is noticed first: the control lays
    // itself out again, and afterwards marks the pictures for re-rendering and raises
    // maxSizeChanged.
    void repaint(int index);
    // Sets the vertical scroll position in pixels and redraws the whole view; no range check,
    // no event.
    void setScrollValue(int value);
    // Starts a background render pass over all items when the cell size or the control's size
    // has changed since the last one; otherwise does nothing.
    void update();
    // The selected item; null when the selected index names no item.
    std::shared_ptr<PreviewableObject> selectedItem() const;
    int ObjectCount() const;
    // Removes every item, drops the selection and redraws the whole view.
    void clear();
    // Removes the item at index (when there is one) and redraws the whole view; the selection
    // stays on the item it was on, or goes when that item is removed.
    void clear(int index);
    int selectedIndex() const;
    // Stores the index; no drawing, no event.
    void setSelectedIndex(int value);

    // The item at index; null when there is none.
    std::shared_ptr<PreviewableObject> objectAt(int index) const;
    // The background renderer, for those who wait on its passes.
    UpdatingThread *renderer() const;

    // Events whose answer the grid uses. Each may be left unset.
    // A press selected obj, or an arrow key moved the selection to it (then x = y = 0 and the
    // answer is not used). The answer is the press's answer; unset counts as false.
    std::function<bool(int x, int y, const std::shared_ptr<PreviewableObject> &obj)> ObjectHit;
    // Asked once at opening: the cell height as a fraction of the cell width.
    std::function<float()> setOriginalGridRatio;
    // A key other than the four arrows; true when handled (otherwise it goes to the parent).
    // Its text is the key's text; the arrows are the characters 28 to 31.
    std::function<bool(const QString &key)> KeyDown;
    // An action of the control's contextual menu (the actions added to the control with
    // QWidget::addAction) was chosen; true when handled.
    std::function<bool(QAction *item)> ContextualMenuAction;

Q_SIGNALS:
    // The scroll range was computed: the largest useful scroll position (never below 0), the
    // page step (the control's height) and the line step (one row's scroll distance).
    void maxScrollValue(int max, int pageStep, int lineStep);
    // The control moved its own scroll position (addObject with refresh, or bringing the
    // selection into view). Not raised by setScrollValue().
    void scrollValueChanged(int value);
    // The control was drawn at a new size of its own: the largest cell width at which one whole
    // cell still fits.
    void maxSizeChanged(int size);
    // The mouse was dragged more than 5 pixels away from the press point; obj is the selected
    // item, null when nothing is selected.
    void MouseDrag(int x, int y, std::shared_ptr<PreviewableObject> obj);
    // During a full drawing pass, after the ground is filled and before any cell is drawn.
    void PaintInBackground(QPainter *g);
    void Open();
    void LostFocus();

protected:
    // The layout step: columns, whole rows and the even gaps around them.
    void layOut();
    // The drawing routine, into g: the whole view for index < 0, else the one cell of that item.
    void repaint(QPainter &g, int index);
    void updateBuffer();
    void calcMaxScrollValue();
    bool setScrollToSelection();
    void abortUpdate();

    void Event_MouseDrag(int x, int y);
    bool Event_KeyDown(const QString &key);
    bool Event_MouseDown(int x, int y);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // The items, in display order.
    QList<std::shared_ptr<PreviewableObject>> objects;
    // The items in view, in drawing order, as the last drawing pass found them; for hit tests.
    QList<int> visibles;
    // The same indices, handed to the renderer so that it makes the cells in view first.
    QList<int> visibleQueue;
    // The cell size or the control's size changed since the renderer was last started.
    bool needsUpdate = false;
    // The items (by index) whose picture was made for the current cell size.
    QSet<int> lastUpdated;
    int selectedIdx = -1;
    int yScrollValue = 0;
    int hcnt = 0;
    int vcnt = 0;
    int maxScrollVal = 0;
    std::unique_ptr<UpdatingThread> updater;
    float vsep = 0;
    float hsep = 0;
    float gridAspectRatio = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    int lastWidth = 0;
    int lastHeight = 0;

private:
    friend class UpdatingThread;

    // The index of the item that starts the view.
    qint64 firstInView() const;
    // Whether a cell pass reaches the item at index.
    bool cellInView(int index) const;
    // Whether a drawing of the whole view shows the item at index: every row in view, the row
    // cut by the lower edge included, which a cell pass does not reach.
    bool cellShown(int index) const;
    // Where the placeholder of the cell whose top-left corner is (x0, y0) stands: the cell's size
    // less 4 pixels, centred in the cell.
    QRect placeholderPlace(float x0, float y0, int halfW, int halfH, int offset) const;
    // Whether the item at visibles' position k lies under (x, y): its picture where the grid last
    // drew it, or its placeholder while it has none.
    bool hitInView(qsizetype k, int x, int y) const;
    void drawCell(QPainter &g,
                  int i,
                  float x0,
                  float y0,
                  int halfW,
                  int halfH,
                  int offset,
                  bool fullPass);
    bool ensureSurface();
    // Shows what was drawn into the surface: Qt's own update of that part of the widget.
    void flush(const QRect &rect);

    bool m_opened = false;
    // The control's own drawing surface, drawn at once by every drawing request.
    QImage m_surface;
    bool m_drawing = false;
    bool m_inPaintEvent = false;
    QRect m_dirty;
    // The placeholder places of the cells in visibles, position for position.
    QList<QRect> m_placeholders;
};
