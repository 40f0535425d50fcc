#pragma once

#include "gui/platform/ListBox.h"

#include <QList>
#include <QPixmap>

#include <memory>

// The rows of the movie list and of its hidden copy of the Movies table, read from the
// catalogue by row ID. The IDs, in the order the profiles were stored, are read once, when
// the lists are filled; a row's texts when the list reads its page. So row k of both lists
// is the same profile, read as the catalogue holds it when the page is read: a profile
// changed since the fill shows its new texts, one removed since is a row without cells.
namespace MovieRows {

// Every profile's row ID, in the order the profiles were stored; empty on a failure.
std::shared_ptr<const QList<qint64>> readIds();

// The movie list's rows: album, movie, width, height, duration and frame rate, then, with
// sizes, the byte-size text of the size; the picture on every row. No tags.
std::shared_ptr<const ListBoxSource>
listed(std::shared_ptr<const QList<qint64>> ids, bool withSizes, const QPixmap &picture);

// The hidden copy's rows: the thirteen texts of a profile in column order, tagged with the
// profile's row ID.
std::shared_ptr<const ListBoxSource> table(std::shared_ptr<const QList<qint64>> ids);

} // namespace MovieRows
