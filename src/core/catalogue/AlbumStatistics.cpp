/*
 * Turns catalogue data into the album statistics panel's text: listColumns fixes which movie
 * columns feed a hidden list row, extremes holds six fixed records that each name a hidden button,
 * a column, a sort order and the label and unit of its line, and the remaining functions build the
 * album, count, total-size and extreme lines from values the caller supplies.
 */
#include "core/catalogue/AlbumStatistics.h"

#include "core/text/ByteSizeText.h"
#include "core/text/NumberText.h"

namespace AlbumStatistics {

const QList<Catalog::MovieColumn> &listColumns()
{
    static const QList<Catalog::MovieColumn> columns{Catalog::MName,
                                                     Catalog::MWidth,
                                                     Catalog::MHeight,
                                                     Catalog::MDuration,
                                                     Catalog::MFps,
                                                     Catalog::MDuration2,
                                                     Catalog::DSize,
                                                     Catalog::TheDate,
                                                     Catalog::TheTime};
    return columns;
}

QStringList listRow(const Catalog::Profile &profile)
{
    // Each column's enum value is used as an index into values, so a profile must supply a text
    // for every listed column.
    const QStringList values = profile.values();
    QStringList row;
    for (Catalog::MovieColumn column : listColumns())
        row.append(values.at(column));
    return row;
}

const std::array<Extreme, 6> &extremes()
{
    using Catalog::SortOrder;
    // The entries pair up: width, height and data size each appear once descending for the maximum
    // and once ascending for the minimum.
    static const std::array<Extreme, 6> table{{
            {"MaxWidthButton1",
             "Max Width",
             Catalog::MWidth,
             SortOrder::Descending,
             "Max width: ",
             " px ("},
            {"MaxHeightButton1",
             "Max Height",
             Catalog::MHeight,
             SortOrder::Descending,
             "Max height: ",
             " px ("},
            {"MinWidthButton1",
             "Min Width",
             Catalog::MWidth,
             SortOrder::Ascending,
             "Min width: ",
             " px ("},
            {"MinHeightButton1",
             "Min Height",
             Catalog::MHeight,
             SortOrder::Ascending,
             "Min height: ",
             " px ("},
            {"MaxSizeButton1",
             "Max Data",
             Catalog::DSize,
             SortOrder::Descending,
             "Max size: ",
             " byes ("},
            {"MinSizeButton1",
             "Min Data",
             Catalog::DSize,
             SortOrder::Ascending,
             "Min size: ",
             " byes ("},
    }};
    return table;
}

QString albumLine(const QString &folderName)
{
    return QStringLiteral("Album: ") + folderName;
}

QString countLine(qint64 inAlbum, qint64 inCatalogue)
{
    // The first arg fills %1 with the album count, the second fills %2 with the catalogue total.
    return QStringLiteral("No. of movies: %1 out of %2 movies in total")
            .arg(inAlbum)
            .arg(inCatalogue);
}

double totalSize(const QStringList &storedSizes)
{
    double total = 0.0;
    // Each stored text adds its numberValue; an empty list gives 0.0.
    for (const QString &size : storedSizes)
        total += numberValue(size);
    return total;
}

QString totalSizeLine(double total)
{
    // Beyond the largest unit the line says only that.
    if (!byteSizeFits(total))
        return QStringLiteral("N/A");
    return QStringLiteral("Total data size in this album: ") + byteSizeText(total);
}

QString extremeLine(const Extreme &extreme, const QString &movieName, const QString &value)
{
    // Only sizes are reparsed and grouped, with no decimals; widths and heights keep their stored
    // text.
    const QString shown =
            extreme.column == Catalog::DSize ? groupedNumber(numberValue(value), 0) : value;
    // With the Max Width entry, a movie "Clip" at "1920" reads "Max width: 1920 px (Clip)".
    return QLatin1String(extreme.label) + shown + QLatin1String(extreme.unit) + movieName +
           QLatin1Char(')');
}

} // namespace AlbumStatistics
