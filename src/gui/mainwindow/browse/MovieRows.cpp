/*
 * Builds the movie list's and the hidden table's row sources on one shared list of profile IDs, so
 * row k in both names the same profile. Profile texts are read from the catalogue only when a list
 * asks for a block of rows. Listed rows hold six profile columns, plus a size text when sizes are
 * wanted; table rows hold every value and carry the ID as their tag.
 */
#include "gui/mainwindow/browse/MovieRows.h"

#include "core/catalogue/Catalog.h"
#include "core/text/ByteSizeText.h"

namespace MovieRows {

namespace {

// The columns of a profile that the movie list shows, before its size.
const Catalog::MovieColumn kListedColumns[] = {Catalog::AName,
                                               Catalog::MName,
                                               Catalog::MWidth,
                                               Catalog::MHeight,
                                               Catalog::MDuration,
                                               Catalog::MFps};
// The six listed columns plus the size cell; it only sets the room reserved.
const int kListedCells = 7;

enum class Shape { Listed, ListedWithSizes, Table };

class CatalogueRows : public ListBoxSource
{
public:
    CatalogueRows(std::shared_ptr<const QList<qint64>> ids, Shape shape, const QPixmap &picture)
        : m_ids(std::move(ids))
        , m_shape(shape)
        , m_picture(picture)
    {}

    int rowCount() const override { return int(m_ids->size()); }

    QVariant tag(int row) const override
    {
        // Only the table shape tags its rows, and a row out of range has no tag.
        if (m_shape != Shape::Table || row < 0 || row >= m_ids->size())
            return QVariant();
        return m_ids->at(row);
    }

    QList<ListBoxRow> rows(int first, int count) const override
    {
        // mid stops at the list's end: with 10 IDs, first 8 and count 5, two rows come back.
        const QList<qint64> wanted = m_ids->mid(first, count);
        const Catalog::ProfileTable read = Catalog::profilesWithIds(wanted);
        // Every asked row gets a row and the picture; a profile gone since the IDs were read keeps
        // empty cells.
        QList<ListBoxRow> rows(wanted.size());
        qsizetype k = 0;
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            rows[i].picture = m_picture;
            // The profiles come in the order asked, those no longer stored left out.
            if (k < read.ids.size() && read.ids.at(k) == wanted.at(i))
                rows[i].cells = cells(read.values.at(k++));
        }
        return rows;
    }

private:
    QStringList cells(const QStringList &values) const
    {
        if (m_shape == Shape::Table)
            return values;
        QStringList row;
        row.reserve(kListedCells);
        for (Catalog::MovieColumn c : kListedColumns)
            row.append(values.at(c));
        if (m_shape == Shape::ListedWithSizes)
            row.append(byteSizeText(values.at(Catalog::DSize)));
        return row;
    }

    const std::shared_ptr<const QList<qint64>> m_ids;
    const Shape m_shape;
    const QPixmap m_picture;
};

} // namespace

std::shared_ptr<const QList<qint64>> readIds()
{
    return std::make_shared<const QList<qint64>>(Catalog::movieIds());
}

std::shared_ptr<const ListBoxSource>
listed(std::shared_ptr<const QList<qint64>> ids, bool withSizes, const QPixmap &picture)
{
    return std::make_shared<CatalogueRows>(
            std::move(ids), withSizes ? Shape::ListedWithSizes : Shape::Listed, picture);
}

std::shared_ptr<const ListBoxSource> table(std::shared_ptr<const QList<qint64>> ids)
{
    return std::make_shared<CatalogueRows>(std::move(ids), Shape::Table, QPixmap());
}

} // namespace MovieRows
