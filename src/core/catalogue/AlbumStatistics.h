#pragma once

#include "core/catalogue/Catalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The figures of the album statistics panel as text: the album line, the movie count, the
// total data size and the six extreme values (the largest and smallest width, height and
// data size, each with the movie that has it).
namespace AlbumStatistics {

// The columns of the panel's hidden movie lists, in their order: mName, mWidth, mHeight,
// mDuration, mFPS, mDuration2, dSize, theDate, theTime.
const QList<Catalog::MovieColumn> &listColumns();
// A profile's texts in those columns.
QStringList listRow(const Catalog::Profile &profile);

// One extreme value: the hidden button whose action orders the album's movies for it, the
// order, and how its line reads.
struct Extreme
{
    const char *button;
    const char *caption;
    Catalog::MovieColumn column;
    Catalog::SortOrder order;
    const char *label; // "Max width: "
    const char *unit;  // " px (" or " byes ("
};

// The six, in the order the panel fills its lines.
const std::array<Extreme, 6> &extremes();

// "Album: " and the album's folder name as the album list shows it.
QString albumLine(const QString &folderName);
// "No. of movies: 5 out of 12 movies in total".
QString countLine(qint64 inAlbum, qint64 inCatalogue);
// The sum of the number values of the movies' stored sizes (dSize texts). It is summed as
// a double, the kind of value each size is, so stored sizes of any magnitude (a text edited
// by hand to "1e19") add up to a larger number and never wrap round to a negative one.
double totalSize(const QStringList &storedSizes);
// "Total data size in this album: " and the byte-size text of the total; "N/A" alone from
// 1024 terabytes on.
QString totalSizeLine(double total);
// The line of an extreme for the movie that has it: the label, the value (a width or
// height as stored, a size as the number value of its text grouped by thousands), the
// unit, the movie's name and ")".
QString extremeLine(const Extreme &extreme, const QString &movieName, const QString &value);

} // namespace AlbumStatistics
