/*
 * A flat list of rows with single selection, built on QTreeWidget. Columns beyond the visible
 * count stay hidden and carry extra data for each row. Rows are addressed by top-level index, and
 * cell text, a tag in column 0's user role, an icon and a background are set row by row.
 * Alignments and a row height stored beforehand are applied to rows added later. Column widths
 * come from a comma-separated spec and are worked out again on every resize. Each mouse press is
 * offered first to MouseDown listeners, which may claim it.
 */
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QMouseEvent>

ListBox::ListBox(QWidget *parent, int columnCount, int dataColumns)
    : QTreeWidget(parent)
    , m_dataColumns(qMax(columnCount, dataColumns))
{
    setColumnCount(m_dataColumns);
    for (int c = columnCount; c < m_dataColumns; ++c)
        setColumnHidden(c, true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    // Change fires on every selection change, including those made by setListIndex and by
    // clearSelection.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ListBox::Change);
}

int ListBox::ListCount() const
{
    return topLevelItemCount();
}

int ListBox::ListIndex() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // With single selection at most one item is selected. The result is -1 when none is.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::setListIndex(int row)
{
    // Any row out of range, -1 included, clears the selection instead of selecting.
    if (row < 0 || row >= ListCount()) {
        clearSelection();
        return;
    }
    QTreeWidgetItem *item = topLevelItem(row);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

void ListBox::AddRow(const QStringList &cells)
{
    auto *item = new QTreeWidgetItem;
    // Cells beyond the column count are dropped.
    for (int c = 0; c < cells.size() && c < m_dataColumns; ++c)
        item->setText(c, cells.at(c));
    if (m_rowHeight > 0)
        item->setSizeHint(0, QSize(0, m_rowHeight));
    // Only alignments already stored by setColumnAlignment are applied here. Rows that exist
    // already are updated by setColumnAlignment itself.
    for (auto it = m_alignments.constBegin(); it != m_alignments.constEnd(); ++it)
        item->setTextAlignment(it.key(), it.value());
    addTopLevelItem(item);
    m_lastIndex = ListCount() - 1;
}

void ListBox::RemoveRow(int row)
{
    // takeTopLevelItem returns null for a row out of range, and deleting null does nothing.
    delete takeTopLevelItem(row);
}

void ListBox::DeleteAllRows()
{
    clear();
    m_lastIndex = -1;
}

void ListBox::setRowTag(int row, const QVariant &tag)
{
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setData(0, Qt::UserRole, tag);
}

QVariant ListBox::RowTag(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

QString ListBox::Cell(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ListBox::setCell(int row, int column, const QString &text)
{
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setText(column, text);
}

void ListBox::setRowPicture(int row, const QPixmap &picture)
{
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setIcon(0, QIcon(picture));
}

void ListBox::setRowBackground(int row, const QColor &colour)
{
    if (QTreeWidgetItem *item = topLevelItem(row)) {
        for (int c = 0; c < m_dataColumns; ++c)
            item->setBackground(c, colour);
    }
}

void ListBox::setHeadings(const QStringList &headings)
{
    setHeaderLabels(headings);
    setHeaderHidden(false);
}

void ListBox::setColumnWidths(const QString &widths)
{
    m_widths = widths.split(QLatin1Char(','));
    applyColumnWidths();
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    for (int row = 0; row < ListCount(); ++row)
        topLevelItem(row)->setTextAlignment(column, alignment);
}

void ListBox::setRowHeight(int height)
{
    // Only rows added afterwards get this height as a size hint. Existing rows keep theirs.
    m_rowHeight = height;
}

void ListBox::applyColumnWidths()
{
    // Columns with a width take it; the others share what is left equally.
    const int total = viewport()->width();
    QList<int> open;
    int used = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const QString w = c < m_widths.size() ? m_widths.at(c).trimmed() : QString();
        if (w.endsWith(QLatin1Char('%'))) {
            // A percentage is taken of the viewport width with integer arithmetic: with a total of
            // 400, "25%" gives 100.
            const int width = total * w.chopped(1).toInt() / 100;
            setColumnWidth(c, width);
            used += width;
        } else if (!w.isEmpty()) {
            setColumnWidth(c, w.toInt());
            used += w.toInt();
        } else {
            open.append(c);
        }
    }
    if (open.isEmpty())
        return;
    // Hidden columns take no share. With a total of 400, 250 used and two open columns, each open
    // column gets 75. When fixed widths exceed the total, open columns get 0.
    const int share = qMax(0, total - used) / int(open.size());
    for (int c : open)
        setColumnWidth(c, share);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    bool handled = false;
    const QPoint at = event->position().toPoint();
    // This is set before MouseDown is emitted, so it already reflects this press while handlers
    // run.
    m_contextualPress = event->button() == Qt::RightButton;
    Q_EMIT MouseDown(at.x(), at.y(), &handled);
    if (handled)
        return;
    // With m_requiresSelection set, a press that hits no row is not passed on to QTreeWidget, so
    // the view does not act on it.
    if (m_requiresSelection && !indexAt(at).isValid())
        return;
    QTreeWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // DoubleClick is emitted after the base class has handled the click.
    Q_EMIT DoubleClick();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // Percentage and shared widths depend on the viewport width, so they are recomputed on each
    // resize.
    applyColumnWidths();
}
