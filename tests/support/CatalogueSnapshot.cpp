/*
 * Captures the catalogue's Albums and Movies rows, the items under the data and scratch folders,
 * and the home Trash as maps of text keyed by row ID or path. take() fills all four maps. A test
 * copies the result and edits the copy with trashItem, rewriteItem, removeItems and
 * removeAlbumRows to state the expected change. It then compares the copy to a fresh take() with
 * operator== and differences, where each mismatch prints as one readable line.
 */
#include "support/CatalogueSnapshot.h"

#include "core/catalogue/Catalog.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

QString homeTrash()
{
    return TestEnv::home() + QStringLiteral("/.local/share/Trash");
}

// Each row becomes its columns after the first, as "name=value" joined by " | ", keyed by the
// first column's value; both ORDER BY ID and value(0) take ID to be that first column.
QMap<qint64, QString> rowsOf(const QString &table)
{
    QMap<qint64, QString> rows;
    QSqlQuery query = Catalog::newQuery();
    if (!Catalog::exec(query,
                       QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"))) {
        // A table that cannot be read becomes one row keyed -1 holding the error, so it differs
        // from a snapshot that did read the table.
        rows.insert(-1, QStringLiteral("unreadable: ") + query.lastError().text());
        return rows;
    }
    while (query.next()) {
        QStringList values;
        for (int c = 1; c < query.record().count(); ++c)
            values << query.record().fieldName(c) + QLatin1Char('=') + query.value(c).toString();
        rows.insert(query.value(0).toLongLong(), values.join(QStringLiteral(" | ")));
    }
    return rows;
}

// Every item under root, root itself not included; links are not entered.
void addItemsUnder(const QString &root, const QStringList &leftOut, QMap<QString, QString> *items)
{
    // Without FollowSymlinks a linked folder is listed but not entered; each path is root joined
    // to the entry name, so a leftOut path matches only when spelled the same way.
    QDirIterator it(root,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!leftOut.contains(path))
            items->insert(path, CatalogueSnapshot::describe(path));
    }
}

QString recordedPath(const QString &record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    // The Path= value is returned as written, percent-encoding included, which is the form
    // trashItem stores.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Path="))
            return QString::fromUtf8(line.mid(5));
    }
    return QStringLiteral("no Path");
}

template<class Key>
void compareMaps(const QString &what,
                 const QMap<Key, QString> &found,
                 const QMap<Key, QString> &expected,
                 QStringList *lines)
{
    // The union of both maps' keys, sorted and deduplicated, so a key found in only one map is
    // reported with "(nothing)" for the other.
    QList<Key> keys = found.keys() + expected.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const Key &key : keys) {
        const QString f = found.value(key, QStringLiteral("(nothing)"));
        const QString e = expected.value(key, QStringLiteral("(nothing)"));
        if (f != e)
            *lines << QStringLiteral("%1 %2: expected %3, found %4")
                              .arg(what, QVariant(key).toString(), e, f);
    }
}

} // namespace

// The link test comes first because isDir and isFile follow links: a link to a folder, or a
// dangling link, reads "link -> <target>", not "folder" or "" (nothing there).
QString CatalogueSnapshot::describe(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link -> ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder");
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return QStringLiteral("other");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("file, unreadable");
    return QStringLiteral("file of %1 bytes, %2")
            .arg(info.size())
            .arg(QString::fromLatin1(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
}

CatalogueSnapshot CatalogueSnapshot::take()
{
    CatalogueSnapshot s;
    s.albums = rowsOf(QStringLiteral("Albums"));
    s.movies = rowsOf(QStringLiteral("Movies"));
    const QString catalogue = TestEnv::dataFolder() + QStringLiteral("/VidoriumX");
    // The catalogue database and its -journal are left out; their content is compared through the
    // rows.
    addItemsUnder(
            TestEnv::dataFolder(), {catalogue, catalogue + QStringLiteral("-journal")}, &s.items);
    addItemsUnder(TestEnv::scratch(), {}, &s.items);

    QMap<QString, QString> trashItems;
    addItemsUnder(homeTrash() + QStringLiteral("/files"), {}, &trashItems);
    for (auto it = trashItems.cbegin(); it != trashItems.cend(); ++it)
        s.trash.insert(QStringLiteral("files") + it.key().mid(homeTrash().size() + 6), it.value());
    const QStringList records =
            QDir(homeTrash() + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden);
    for (const QString &record : records)
        s.trash.insert(QStringLiteral("info/") + record,
                       recordedPath(homeTrash() + QStringLiteral("/info/") + record));
    return s;
}

void CatalogueSnapshot::trashItem(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Read from items before the removal; a path that is not in items gives "".
    trash.insert(QStringLiteral("files/") + name, items.value(path));
    trash.insert(QStringLiteral("info/") + name + QStringLiteral(".trashinfo"),
                 QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    items.remove(path);
}

void CatalogueSnapshot::rewriteItem(const QString &path)
{
    items.insert(path, describe(path));
}

void CatalogueSnapshot::removeItems(const QString &path)
{
    for (auto it = items.begin(); it != items.end();) {
        if (it.key() == path || it.key().startsWith(path + QLatin1Char('/')))
            it = items.erase(it);
        else
            ++it;
    }
}

void CatalogueSnapshot::removeAlbumRows(const QString &albumName)
{
    // Matches only rows whose first column after ID is aName and is followed by another column;
    // the trailing " | " keeps "aName=Summer 2" from matching album "Summer".
    const QString mark = QStringLiteral("aName=") + albumName + QStringLiteral(" | ");
    for (QMap<qint64, QString> *rows : {&albums, &movies}) {
        for (auto it = rows->begin(); it != rows->end();) {
            if (it.value().startsWith(mark))
                it = rows->erase(it);
            else
                ++it;
        }
    }
}

bool CatalogueSnapshot::operator==(const CatalogueSnapshot &other) const
{
    return albums == other.albums && movies == other.movies && items == other.items &&
           trash == other.trash;
}

QString CatalogueSnapshot::differences(const CatalogueSnapshot &expected) const
{
    QStringList lines;
    compareMaps(QStringLiteral("Albums row"), albums, expected.albums, &lines);
    compareMaps(QStringLiteral("Movies row"), movies, expected.movies, &lines);
    compareMaps(QStringLiteral("item"), items, expected.items, &lines);
    compareMaps(QStringLiteral("Trash"), trash, expected.trash, &lines);
    return lines.join(QLatin1Char('\n'));
}
