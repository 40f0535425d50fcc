/*
 * A single-selection row list: a QTreeView over a private table model that either holds its rows
 * itself or reads them from a ListBoxSource. ListBox passes its row, cell, tag, picture,
 * background, heading and alignment calls to the model. It raises Change on every selection change
 * and lays out column widths from a width string on each resize. The model keeps one list of cells
 * per row, plus side lists that grow only as far as the last row given a value. With a source, it
 * holds up to 16 pages of 64 rows, and any change to a row first copies every source row into its
 * own lists and drops the source. Pictures are stored once each, in shared pixmap and icon lists,
 * and rows refer to them by number.
 */
#include "gui/platform/ListBox.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>

#include <algorithm>

// The default gives no tags, so rows of such a source have none, and rowWithTag never finds one of
// them.
QVariant ListBoxSource::tag(int row) const
{
    Q_UNUSED(row);
    return QVariant();
}

namespace {

// Rows are read from a source this many at a time, and this many pages are kept.
const int kPageRows = 64;
// At most 16 x 64 = 1024 source rows are held at once.
const int kKeptPages = 16;

} // namespace

// The rows of one list: a text list per row, and beside it the tags, pictures and
// backgrounds of the rows that have them. Those side lists are empty until a row gets one,
// and may be shorter than the rows: a row beyond them has none.
//
// Or the rows of a source: then nothing is held but the pages last read from it. A change
// of a row first takes every row of the source into the lists above.
class ListBoxRows : public QAbstractTableModel
{
public:
    // dataColumns fixes the model's column count for its whole life; extra cells are cut to it
    // when rows are added.
    ListBoxRows(int dataColumns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_dataColumns(dataColumns)
    {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_dataColumns;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Rows can be selected but never edited.
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const int row = index.row();
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(row, column);
        case Qt::DecorationRole: {
            // Only column 0 shows a picture. A picture number indexes m_icons exactly as it
            // indexes m_pixmaps.
            const int picture = column == 0 ? pictureOf(row) : -1;
            return picture < 0 ? QVariant() : QVariant::fromValue(m_icons.at(picture));
        }
        case Qt::BackgroundRole: {
            const QColor colour = background(row);
            return colour.isValid() ? QVariant::fromValue(QBrush(colour)) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const auto alignment = m_alignments.constFind(column);
            return alignment == m_alignments.constEnd() ? QVariant() : QVariant(int(*alignment));
        }
        case Qt::SizeHintRole:
            // The height hint comes only from column 0 and only once a height has been set; zero
            // leaves the view's own height.
            return column == 0 && m_rowHeight > 0 ? QVariant(QSize(0, m_rowHeight)) : QVariant();
        case Qt::UserRole:
            // UserRole carries the row's tag, and only in column 0.
            return column == 0 ? tag(row) : QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Anything other than a horizontal display heading of a kept column falls back to the base
        // class.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_dataColumns)
            return QAbstractTableModel::headerData(section, orientation, role);
        return heading(section);
    }

    QString heading(int column) const
    {
        // Until the form names them, the columns are numbered as a new list's are.
        if (m_headings.isEmpty())
            return QString::number(column + 1);
        // Columns past the given headings read as empty text.
        return m_headings.value(column);
    }

    void setHeadings(const QStringList &headings)
    {
        m_headings = headings;
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_dataColumns - 1);
    }

    // A source's count is the one read when it was set; it is not read again.
    int rows() const { return m_source ? m_sourceRows : int(m_cells.size()); }

    QString cell(int row, int column) const
    {
        // A negative row or column, or a row past the end, reads as empty text.
        if (row < 0 || row >= rows() || column < 0)
            return QString();
        // A source's cells beyond the kept columns are not kept, as AddRow does not keep them.
        if (m_source)
            return column < m_dataColumns ? sourced(row).cells.value(column) : QString();
        const QStringList &cells = m_cells.at(row);
        // A row may have fewer cells than there are columns; the missing cells read as empty.
        return column < cells.size() ? cells.at(column) : QString();
    }

    void setCell(int row, int column, const QString &text)
    {
        takeSourcedRows();
        if (row < 0 || row >= m_cells.size() || column < 0)
            return;
        QStringList &cells = m_cells[row];
        if (column >= cells.size())
            cells.resize(column + 1);
        cells[column] = text;
        // A column past the kept ones is still stored and read back by cell(), but it is not
        // announced, because the view has no such column.
        if (column < m_dataColumns)
            Q_EMIT dataChanged(index(row, column), index(row, column));
    }

    void appendRow(const QStringList &cells)
    {
        takeSourcedRows();
        const int row = int(m_cells.size());
        beginInsertRows(QModelIndex(), row, row);
        // A row longer than the kept columns loses its extra cells. For example, with 3 kept
        // columns, five cells keep the first three.
        m_cells.append(cells.size() > m_dataColumns ? cells.first(m_dataColumns) : cells);
        endInsertRows();
    }

    void removeRow(int row)
    {
        takeSourcedRows();
        if (row < 0 || row >= m_cells.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_cells.removeAt(row);
        // The side lists may stop short of the row. An entry is removed only where the list
        // reaches that row, so the entries below it move up one with their rows.
        if (row < m_tags.size())
            m_tags.removeAt(row);
        if (row < m_pictures.size())
            m_pictures.removeAt(row);
        if (row < m_backgrounds.size())
            m_backgrounds.removeAt(row);
        endRemoveRows();
    }

    void setRows(const QList<QStringList> &rows)
    {
        beginResetModel();
        // The source is dropped inside the reset, so views only ever see the new rows.
        dropSource();
        // The rows are shared with the caller's list unless a row has cells beyond the kept
        // columns, which are dropped as AddRow drops them.
        m_cells = rows;
        const auto tooLong = [this](const QStringList &cells) {
            return cells.size() > m_dataColumns;
        };
        if (std::any_of(rows.cbegin(), rows.cend(), tooLong)) {
            for (QStringList &cells : m_cells) {
                if (tooLong(cells))
                    cells.resize(m_dataColumns);
            }
        }
        // Tags, pictures and backgrounds of the old rows do not carry over to the new ones.
        m_tags.clear();
        m_pictures.clear();
        m_backgrounds.clear();
        endResetModel();
    }

    void setSource(std::shared_ptr<const ListBoxSource> source)
    {
        beginResetModel();
        m_cells.clear();
        m_tags.clear();
        m_pictures.clear();
        m_backgrounds.clear();
        dropSource();
        // A negative count from the source is taken as zero rows.
        m_sourceRows = source ? qMax(0, source->rowCount()) : 0;
        m_source = std::move(source);
        endResetModel();
    }

    QVariant tag(int row) const
    {
        if (m_source)
            return row >= 0 && row < m_sourceRows ? m_source->tag(row) : QVariant();
        return row >= 0 && row < m_tags.size() ? m_tags.at(row) : QVariant();
    }

    int rowWithTag(const QVariant &wanted) const
    {
        if (!wanted.isValid())
            return -1;
        // Without a source, only rows up to the last tagged one are searched. The first match
        // wins, so with duplicate tags the lowest row is returned. An invalid wanted tag returns
        // -1, so untagged rows never match.
        const int count = m_source ? m_sourceRows : int(m_tags.size());
        for (int row = 0; row < count; ++row) {
            if (tag(row) == wanted)
                return row;
        }
        return -1;
    }

    void setTag(int row, const QVariant &tag)
    {
        takeSourcedRows();
        if (row < 0 || row >= m_cells.size())
            return;
        // Rows between the old end and this row get an invalid tag.
        grow(m_tags, row);
        m_tags[row] = tag;
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::UserRole});
    }

    void setTags(const QList<QVariant> &tags)
    {
        takeSourcedRows();
        const qsizetype count = qMin(tags.size(), m_cells.size());
        if (count == 0)
            return;
        // A tag list no longer than count is replaced by the given tags. A longer one has only its
        // first count entries overwritten. For example, with 8 stored tags and 5 given, entries 5
        // to 7 stay as they were.
        if (m_tags.size() <= count)
            m_tags = tags.first(count);
        else
            std::copy(tags.cbegin(), tags.cbegin() + count, m_tags.begin());
        Q_EMIT dataChanged(index(0, 0), index(int(count) - 1, 0), {Qt::UserRole});
    }

    int pictureOf(int row) const
    {
        if (m_source)
            return row >= 0 && row < m_sourceRows ? sourced(row).picture : -1;
        return row >= 0 && row < m_pictures.size() ? m_pictures.at(row) : -1;
    }

    QPixmap picture(int row) const
    {
        const int picture = pictureOf(row);
        return picture < 0 ? QPixmap() : m_pixmaps.at(picture);
    }

    void setPicture(int row, const QPixmap &picture)
    {
        takeSourcedRows();
        if (row < 0 || row >= m_cells.size())
            return;
        // Rows skipped by the growth get -1, which means no picture.
        grow(m_pictures, row, -1);
        m_pictures[row] = pictureNumber(picture);
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
    }

    void setPictures(const QPixmap &picture)
    {
        takeSourcedRows();
        if (m_cells.isEmpty())
            return;
        // Every row gets the same picture number, so the pixmap is stored only once.
        m_pictures = QList<int>(m_cells.size(), pictureNumber(picture));
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    }

    QColor background(int row) const
    {
        if (m_source)
            return row >= 0 && row < m_sourceRows ? sourced(row).background : QColor();
        return row >= 0 && row < m_backgrounds.size() ? m_backgrounds.at(row) : QColor();
    }

    void setBackground(int row, const QColor &colour)
    {
        takeSourcedRows();
        if (row < 0 || row >= m_cells.size())
            return;
        grow(m_backgrounds, row);
        m_backgrounds[row] = colour;
        // A background covers the whole row, across all kept columns.
        Q_EMIT dataChanged(index(row, 0), index(row, m_dataColumns - 1), {Qt::BackgroundRole});
    }

    void setBackgrounds(const QColor &colour)
    {
        takeSourcedRows();
        if (m_cells.isEmpty())
            return;
        m_backgrounds = QList<QColor>(m_cells.size(), colour);
        Q_EMIT dataChanged(
                index(0, 0), index(rowCount() - 1, m_dataColumns - 1), {Qt::BackgroundRole});
    }

    void setAlignment(int column, Qt::Alignment alignment)
    {
        // An alignment is kept even for a column out of range or a list without rows, and is read
        // on every data call.
        m_alignments.insert(column, alignment);
        if (rows() > 0 && column >= 0 && column < m_dataColumns)
            Q_EMIT dataChanged(
                    index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
    }

    // No change is signalled to the view here.
    void setRowHeight(int height) { m_rowHeight = height; }

private:
    // A row of a source as the list keeps it: its picture as an index into m_pixmaps.
    struct SourcedRow
    {
        // The cells as the source gave them; cell() returns nothing for columns past the kept
        // ones.
        QStringList cells;
        int picture = -1;
        QColor background;
    };

    // Row row of the source (which has it), read with its page when the page is not kept.
    const SourcedRow &sourced(int row) const
    {
        // For example, row 130 lies in page 2, which starts at row 128, at offset 2.
        const int page = row / kPageRows;
        auto kept = m_pages.find(page);
        if (kept == m_pages.end()) {
            // With 16 pages held, the page read longest ago is dropped before a new one is read.
            if (m_pages.size() >= kKeptPages)
                m_pages.remove(m_pageOrder.takeFirst());
            const int first = page * kPageRows;
            // The last page may be shorter: with 150 rows, page 2 reads 22 of them.
            const int count = qMin(kPageRows, m_sourceRows - first);
            const QList<ListBoxRow> read = m_source->rows(first, count);
            QList<SourcedRow> taken(count);
            // If the source returns fewer rows than asked for, the rest stay empty rows without a
            // picture.
            for (int k = 0; k < count && k < read.size(); ++k) {
                const ListBoxRow &given = read.at(k);
                taken[k].cells = given.cells;
                // A source picture joins the shared picture lists; a null pixmap means the row has
                // none.
                taken[k].picture = given.picture.isNull() ? -1 : pictureNumber(given.picture);
                taken[k].background = given.background;
            }
            kept = m_pages.insert(page, taken);
        } else {
            // A page that is hit moves to the back of the order, so the order follows the last
            // use.
            m_pageOrder.removeOne(page);
        }
        m_pageOrder.append(page);
        return kept->at(row - page * kPageRows);
    }

    // Before a row changes, the source's rows become the list's own.
    void takeSourcedRows()
    {
        if (!m_source)
            return;
        QList<QStringList> cells;
        QList<QVariant> tags;
        QList<int> pictures;
        QList<QColor> backgrounds;
        // Reading every row goes through sourced(), page by page, so the cost grows with the
        // source's row count.
        cells.reserve(m_sourceRows);
        for (int row = 0; row < m_sourceRows; ++row) {
            const SourcedRow &read = sourced(row);
            // Cells are cut to the kept columns, as appendRow cuts them.
            cells.append(read.cells.size() > m_dataColumns ? read.cells.first(m_dataColumns)
                                                           : read.cells);
            tags.append(m_source->tag(row));
            pictures.append(read.picture);
            backgrounds.append(read.background);
        }
        // The row count and the contents stay the same, so no reset is signalled here.
        dropSource();
        m_cells = cells;
        m_tags = tags;
        m_pictures = pictures;
        m_backgrounds = backgrounds;
    }

    void dropSource()
    {
        m_source.reset();
        m_sourceRows = 0;
        m_pages.clear();
        m_pageOrder.clear();
    }

    template<typename T>
    static void grow(QList<T> &list, int row, const T &none = T())
    {
        // For example, row 5 on a list of 2 grows it to 6 entries, with entries 2 to 5 set to
        // none.
        if (list.size() <= row)
            list.resize(row + 1, none);
    }

    // The rows share one icon per distinct picture.
    int pictureNumber(const QPixmap &picture) const
    {
        // Pixmaps are compared by cache key. The same pixmap, or a copy sharing its data, gets one
        // number, while a separate pixmap with equal pixels gets a new one. The search is linear,
        // and nothing is ever removed from these lists.
        for (int k = 0; k < m_pixmaps.size(); ++k) {
            if (m_pixmaps.at(k).cacheKey() == picture.cacheKey())
                return k;
        }
        m_pixmaps.append(picture);
        m_icons.append(QIcon(picture));
        return int(m_pixmaps.size()) - 1;
    }

    // The larger of the shown and the kept column counts, as the ListBox passes it.
    const int m_dataColumns;
    QList<QStringList> m_cells;
    QList<QVariant> m_tags;
    QList<int> m_pictures; // index into m_pixmaps and m_icons, -1 for none
    QList<QColor> m_backgrounds;
    mutable QList<QPixmap> m_pixmaps;
    mutable QList<QIcon> m_icons;
    std::shared_ptr<const ListBoxSource> m_source;
    // This count only has a meaning while a source is set.
    int m_sourceRows = 0;
    // Page number to rows. It is mutable because const reads fill it.
    mutable QHash<int, QList<SourcedRow>> m_pages;
    mutable QList<int> m_pageOrder; // the kept pages, the one read longest ago first
    QStringList m_headings;
    QHash<int, Qt::Alignment> m_alignments;
    int m_rowHeight = 0;
};

// Columns from columnCount up to dataColumns exist in the model but are hidden. For example, 2
// shown and 4 kept columns give four model columns, with columns 2 and 3 hidden.
ListBox::ListBox(QWidget *parent, int columnCount, int dataColumns)
    : QTreeView(parent)
    , m_rows(new ListBoxRows(qMax(columnCount, dataColumns), this))
{
    setModel(m_rows);
    for (int c = columnCount; c < m_rows->columnCount(); ++c)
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
    // Every selection change raises Change, a clearing of the selection included.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::Change);
}

ListBox::~ListBox() = default;

int ListBox::ListCount() const
{
    return m_rows->rows();
}

int ListBox::ListIndex() const
{
    const QItemSelection selection = selectionModel()->selection();
    // With single selection, at most one row is selected; the first range's top row is that row.
    return selection.isEmpty() ? -1 : selection.first().top();
}

void ListBox::setListIndex(int row)
{
    // A row out of range clears the selection, which raises Change if a row had been selected.
    if (row < 0 || row >= ListCount()) {
        clearSelection();
        return;
    }
    // Selecting the row as the current one raises Change before this returns.
    const QModelIndex index = m_rows->index(row, 0);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ListBox::AddRow(const QStringList &cells)
{
    m_rows->appendRow(cells);
    // After a list is emptied, m_lastIndex is -1.
    m_lastIndex = ListCount() - 1;
}

void ListBox::RemoveRow(int row)
{
    m_rows->removeRow(row);
}

void ListBox::DeleteAllRows()
{
    // An empty list goes through setRows, so the selection is cleared first and any source is
    // dropped.
    setRows({});
}

void ListBox::setRows(const QList<QStringList> &rows)
{
    // A selected row is let go while the rows are still there, so Change sees none.
    selectionModel()->clear();
    m_rows->setRows(rows);
    m_lastIndex = ListCount() - 1;
}

void ListBox::setRowSource(std::shared_ptr<const ListBoxSource> source)
{
    // As in setRows, the selection is cleared before the rows go, so Change sees no row.
    selectionModel()->clear();
    m_rows->setSource(std::move(source));
    m_lastIndex = ListCount() - 1;
}

void ListBox::setRowTags(const QList<QVariant> &tags)
{
    m_rows->setTags(tags);
}

void ListBox::setRowPictures(const QPixmap &picture)
{
    m_rows->setPictures(picture);
}

void ListBox::setRowBackgrounds(const QColor &colour)
{
    m_rows->setBackgrounds(colour);
}

void ListBox::setRowTag(int row, const QVariant &tag)
{
    m_rows->setTag(row, tag);
}

QVariant ListBox::RowTag(int row) const
{
    return m_rows->tag(row);
}

int ListBox::rowWithTag(const QVariant &tag) const
{
    return m_rows->rowWithTag(tag);
}

QString ListBox::Cell(int row, int column) const
{
    return m_rows->cell(row, column);
}

void ListBox::setCell(int row, int column, const QString &text)
{
    m_rows->setCell(row, column, text);
}

void ListBox::setRowPicture(int row, const QPixmap &picture)
{
    m_rows->setPicture(row, picture);
}

QPixmap ListBox::RowPicture(int row) const
{
    return m_rows->picture(row);
}

void ListBox::setRowBackground(int row, const QColor &colour)
{
    m_rows->setBackground(row, colour);
}

QColor ListBox::RowBackground(int row) const
{
    return m_rows->background(row);
}

int ListBox::columnCount() const
{
    return m_rows->columnCount();
}

void ListBox::setHeadings(const QStringList &headings)
{
    m_rows->setHeadings(headings);
    setHeaderHidden(false);
}

QString ListBox::Heading(int column) const
{
    return m_rows->heading(column);
}

void ListBox::setColumnWidths(const QString &widths)
{
    // Entries go by column index, hidden columns included, though a hidden column's entry is never
    // applied.
    m_widths = widths.split(QLatin1Char(','));
    applyColumnWidths();
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_rows->setAlignment(column, alignment);
}

void ListBox::setRowHeight(int height)
{
    m_rows->setRowHeight(height);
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
            // For example, with a viewport 600 wide, "25%" gives 150.
            const int width = total * w.chopped(1).toInt() / 100;
            setColumnWidth(c, width);
            used += width;
        } else if (!w.isEmpty()) {
            // A plain entry is a width in pixels; text that is no number gives 0.
            setColumnWidth(c, w.toInt());
            used += w.toInt();
        } else {
            open.append(c);
        }
    }
    if (open.isEmpty())
        return;
    // For example, 600 pixels, three visible columns and the widths "100,,25%" use 250 pixels, so
    // the open column gets 350. If the fixed widths exceed the viewport, open columns get 0.
    const int share = qMax(0, total - used) / int(open.size());
    for (int c : open)
        setColumnWidth(c, share);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    bool handled = false;
    const QPoint at = event->position().toPoint();
    // Whether this was a right-button press is recorded before the handlers run.
    m_contextualPress = event->button() == Qt::RightButton;
    Q_EMIT MouseDown(at.x(), at.y(), &handled);
    // A handler that sets handled takes the press, and the view then neither selects nor moves the
    // current row.
    if (handled)
        return;
    // With m_requiresSelection, a press below the rows never reaches the view, so the current
    // selection stays.
    if (m_requiresSelection && !indexAt(at).isValid())
        return;
    QTreeView::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class runs first, so DoubleClick comes after the view has handled the click.
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClick();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Percent widths and shared widths depend on the viewport's width, so they are worked out
    // again on each resize.
    applyColumnWidths();
}
