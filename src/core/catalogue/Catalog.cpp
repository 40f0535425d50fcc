/*
 * Runs the catalogue's SQL over one named SQLite connection that connect() or create() opens and
 * close() removes; every other function fetches that connection by name through database() and
 * newQuery(). Statements go through exec(), which prepares, binds values to the "?" placeholders
 * in order and records any failure in one shared error that lastError() and lastErrorText() read.
 * Profile reads select ID and then the thirteen columns of movieColumns(), so column k of a
 * profile sits at query index k + 1. rewriteProfile() and deleteAlbum() hold a Transaction whose
 * destructor rolls back unless commit() succeeded.
 */
#include "core/catalogue/Catalog.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlRecord>

namespace Catalog {
namespace {

// The Movies columns after ID keep the order of movieColumns() and MovieColumn, which values(),
// fromValues() and every index-based read here depend on.
const char kMoviesSchema[] =
        "create table Movies (ID Integer NOT NULL PRIMARY KEY, aName Text, mName Text, "
        "mAddress Text, mOrder Text, mWidth Text, mHeight Text, mDuration Text, mFPS Text, "
        "sName Text, mDuration2 Text, dSize Text, theDate Date, theTime Timestamp)";
// nkName holds the album's folder name; insertAlbum() writes the album name into both aName and
// nkName.
const char kAlbumsSchema[] =
        "create table Albums (ID Integer NOT NULL PRIMARY KEY, aName Text, nkName Text, "
        "aOrder Text, theDate Date, theTime Timestamp)";

// A function-local static shared by every function here; each noteError() overwrites it, so only
// the latest failure is kept.
QSqlError &lastErrorStore()
{
    static QSqlError error;
    return error;
}

QString joined(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

// "SELECT ID, aName, ... theTime FROM Movies": a profile's columns, its ID first.
QString selectProfiles()
{
    return QStringLiteral("SELECT ID, ") + joined(movieColumns()) + QStringLiteral(" FROM Movies");
}

// The thirteen texts of the current row of a selectProfiles() query, in column order.
QStringList valuesAt(const QSqlQuery &query)
{
    QStringList values;
    values.reserve(MovieColumnCount);
    // Query index c + 1 because index 0 of a selectProfiles() row is ID.
    for (int c = 0; c < MovieColumnCount; ++c)
        values.append(query.value(c + 1).toString());
    return values;
}

Profile profileAt(const QSqlQuery &query)
{
    return Profile::fromValues(valuesAt(query), query.value(0).toLongLong());
}

// Runs a profile SELECT and collects every row. On failure the list is empty, *ok is false and
// exec() has already noted the error; with ok null, an empty result and a failure look alike.
QList<Profile> profilesOf(const QString &sql, const QVariantList &values, bool *ok)
{
    QList<Profile> rows;
    QSqlQuery query = newQuery();
    // The rows are read once, first to last, so the query need not keep earlier rows for going
    // back.
    query.setForwardOnly(true);
    const bool done = exec(query, sql, values);
    while (done && query.next())
        rows.append(profileAt(query));
    if (ok)
        *ok = done;
    return rows;
}

// Gives nothing when the statement fails or returns no row; a COUNT(*) query returns one row when
// it runs.
std::optional<qint64> countOf(const QString &sql, const QVariantList &values)
{
    // The SQLite driver cannot tell a result's size, so the database counts.
    QSqlQuery query = newQuery();
    if (!exec(query, sql, values) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

void createSchema()
{
    // Each statement is durable on its own (no transaction is open).
    QSqlQuery query = newQuery();
    // Used by connect() for a zero-byte file and by create(); the two tables are created one after
    // the other.
    query.exec(QString::fromLatin1(kMoviesSchema));
    query.exec(QString::fromLatin1(kAlbumsSchema));
}

} // namespace

const QStringList &movieColumns()
{
    // Built once, on the first call. Columns are addressed by MovieColumn index, e.g.
    // movieColumns().at(MOrder) is "mOrder", so this order must match the enum, values() and
    // fromValues().
    static const QStringList columns{QStringLiteral("aName"),
                                     QStringLiteral("mName"),
                                     QStringLiteral("mAddress"),
                                     QStringLiteral("mOrder"),
                                     QStringLiteral("mWidth"),
                                     QStringLiteral("mHeight"),
                                     QStringLiteral("mDuration"),
                                     QStringLiteral("mFPS"),
                                     QStringLiteral("sName"),
                                     QStringLiteral("mDuration2"),
                                     QStringLiteral("dSize"),
                                     QStringLiteral("theDate"),
                                     QStringLiteral("theTime")};
    return columns;
}

const QStringList &albumColumns()
{
    // albumRows() returns each row's texts in this order: name, folder name, order, date, time.
    static const QStringList columns{QStringLiteral("aName"),
                                     QStringLiteral("nkName"),
                                     QStringLiteral("aOrder"),
                                     QStringLiteral("theDate"),
                                     QStringLiteral("theTime")};
    return columns;
}

QStringList Profile::values() const
{
    // Element k is column k, the order insertProfile() binds and rewriteProfile() reads by index.
    return {aName,
            mName,
            mAddress,
            mOrder,
            mWidth,
            mHeight,
            mDuration,
            mFPS,
            sName,
            mDuration2,
            dSize,
            theDate,
            theTime};
}

// values.value(c) yields a null text past the end, so a shorter list leaves the trailing fields
// null and extra entries are ignored; a list of two fills only aName and mName.
Profile Profile::fromValues(const QStringList &values, qint64 id)
{
    Profile p;
    p.id = id;
    QString *fields[] = {&p.aName,
                         &p.mName,
                         &p.mAddress,
                         &p.mOrder,
                         &p.mWidth,
                         &p.mHeight,
                         &p.mDuration,
                         &p.mFPS,
                         &p.sName,
                         &p.mDuration2,
                         &p.dSize,
                         &p.theDate,
                         &p.theTime};
    for (int c = 0; c < MovieColumnCount; ++c)
        *fields[c] = values.value(c);
    return p;
}

QString connectionName()
{
    // The name under which QSqlDatabase keeps the connection; every function here finds it by this
    // name.
    return QStringLiteral("VidoriumX catalogue");
}

QSqlDatabase database()
{
    // false fetches without opening; before connect() or create(), or after close(), the handle is
    // invalid and every statement fails in exec().
    return QSqlDatabase::database(connectionName(), false);
}

QSqlQuery newQuery()
{
    return QSqlQuery(database());
}

namespace {

QSqlDatabase openConnection(const QString &databaseFile)
{
    // Reusing the registered connection keeps a single connection under this name when connect()
    // or create() is called again; only its file name is set anew.
    QSqlDatabase db =
            QSqlDatabase::contains(connectionName())
                    ? QSqlDatabase::database(connectionName(), false)
                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(databaseFile);
    return db;
}

} // namespace

bool connect(const QString &databaseFile)
{
    QSqlDatabase db = openConnection(databaseFile);
    if (!db.open()) {
        noteError(db.lastError());
        return false;
    }
    // SQLite opens any file; the first read tells whether it is a database.
    QSqlQuery probe(db);
    // A file that is not an SQLite database fails this first read, and the error is noted for
    // lastErrorText().
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        noteError(probe.lastError());
        return false;
    }
    // An empty file is a fresh database: give it its tables.
    if (QFileInfo(databaseFile).size() == 0)
        createSchema();
    return true;
}

bool create(const QString &databaseFile)
{
    QSqlDatabase db = openConnection(databaseFile);
    if (!db.open()) {
        noteError(db.lastError());
        return false;
    }
    // Unlike connect(), no probe runs and the tables are created whatever the file holds.
    createSchema();
    return true;
}

void close()
{
    {
        // The handle lives in its own scope so that no copy of the connection is still alive when
        // removeDatabase() runs.
        QSqlDatabase db = database();
        if (db.isValid())
            db.close();
    }
    // From here on database() returns an invalid handle until connect() or create() adds the
    // connection again.
    QSqlDatabase::removeDatabase(connectionName());
}

QSqlError lastError()
{
    return lastErrorStore();
}

void noteError(const QSqlError &error)
{
    lastErrorStore() = error;
}

QString lastErrorText()
{
    const QSqlError &error = lastErrorStore();
    // The database's own text is preferred; the driver's text is used only when the database gave
    // none.
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // If prepare() fails, exec() is not attempted; either failure is noted. On success the query
    // stands before its first row, ready for next().
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        ok = query.exec();
    }
    if (!ok)
        noteError(query.lastError());
    return ok;
}

bool run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = newQuery();
    // The query is dropped on return, so its affected-row count is lost; deleteAlbum() runs its
    // Albums delete through exec() to read that count.
    return exec(query, sql, values);
}

QList<QStringList> albumRows(bool *ok)
{
    QList<QStringList> rows;
    QSqlQuery query = newQuery();
    const bool done = exec(query,
                           QStringLiteral("SELECT ") + joined(albumColumns()) +
                                   QStringLiteral(" FROM Albums ORDER BY ID"));
    while (done && query.next()) {
        QStringList row;
        // Indexes start at 0 because ID is not selected.
        for (int c = 0; c < albumColumns().size(); ++c)
            row.append(query.value(c).toString());
        rows.append(row);
    }
    if (ok)
        *ok = done;
    return rows;
}

QList<Profile> profiles(bool *ok)
{
    return profilesOf(selectProfiles() + QStringLiteral(" ORDER BY ID"), {}, ok);
}

QList<ProfileFiles> profileFiles(bool *ok)
{
    QList<ProfileFiles> rows;
    QSqlQuery query = newQuery();
    query.setForwardOnly(true);
    const bool done = exec(
            query, QStringLiteral("SELECT ID, aName, sName, mAddress FROM Movies ORDER BY ID"));
    while (done && query.next()) {
        // The selected columns keep the field order of ProfileFiles: ID, aName, sName, mAddress.
        rows.append({query.value(0).toLongLong(),
                     query.value(1).toString(),
                     query.value(2).toString(),
                     query.value(3).toString()});
    }
    if (ok)
        *ok = done;
    return rows;
}

QList<qint64> movieIds(bool *ok)
{
    QList<qint64> ids;
    QSqlQuery query = newQuery();
    query.setForwardOnly(true);
    const bool done = exec(query, QStringLiteral("SELECT ID FROM Movies ORDER BY ID"));
    while (done && query.next())
        ids.append(query.value(0).toLongLong());
    if (ok)
        *ok = done;
    return ids;
}

ProfileTable profilesWithIds(const QList<qint64> &ids, bool *ok)
{
    // SQLite takes at most 999 bound values in a statement before 3.32.
    const qsizetype kChunk = 500;
    QHash<qint64, QStringList> found;
    found.reserve(ids.size());
    bool done = true;
    // Each chunk of up to 500 IDs is one statement: 1200 IDs run as 500, 500 and 200. The loop
    // stops at the first failed chunk, and then the table comes back empty with *ok false.
    for (qsizetype first = 0; done && first < ids.size(); first += kChunk) {
        const QList<qint64> chunk = ids.mid(first, kChunk);
        // One "?" per ID in the chunk: three IDs give "?, ?, ?".
        const QString placeholders =
                QStringList(chunk.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        QSqlQuery query = newQuery();
        query.setForwardOnly(true);
        done = exec(query,
                    selectProfiles() + QStringLiteral(" WHERE ID IN (") + placeholders +
                            QLatin1Char(')'),
                    QVariantList(chunk.cbegin(), chunk.cend()));
        while (done && query.next())
            found.insert(query.value(0).toLongLong(), valuesAt(query));
    }
    if (ok)
        *ok = done;
    ProfileTable table;
    if (!done)
        return table;
    // The hash holds what the database returned in its own order; this pass restores the order of
    // ids and skips IDs that have no row.
    for (qint64 id : ids) {
        const auto row = found.constFind(id);
        if (row == found.constEnd())
            continue;
        table.ids.append(id);
        table.values.append(*row);
        // Erased once used, so a repeated ID finds nothing the second time: ids 7, 3, 7 give rows
        // 7 and 3.
        found.erase(row);
    }
    return table;
}

std::optional<QString> albumOfFolder(const QString &folderName)
{
    QSqlQuery query = newQuery();
    // With several rows of this folder name, the first row the query returns is taken.
    if (!exec(query, QStringLiteral("SELECT aName FROM Albums WHERE nkName = ?"), {folderName}) ||
        !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

QList<Profile> albumProfiles(const QString &albumName, bool *ok)
{
    return profilesOf(
            selectProfiles() + QStringLiteral(" WHERE aName = ? ORDER BY ID"), {albumName}, ok);
}

QList<Profile>
albumProfilesByNumber(const QString &albumName, MovieColumn column, SortOrder order, bool *ok)
{
    // The columns hold text, which would order "720" after "1920"; SQLite's REAL cast
    // takes the number a text starts with, 0 when there is none (a NULL counts as none).
    const QString direction =
            order == SortOrder::Descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // The column name comes from the fixed list by enum index, since a name cannot be bound as a
    // parameter. Widths "1920", "720" and "" sort ascending as 0, 720, 1920 and descending as
    // 1920, 720, 0; ties fall back to ID.
    return profilesOf(selectProfiles() + QStringLiteral(" WHERE aName = ? ORDER BY CAST(IFNULL(") +
                              movieColumns().at(column) + QStringLiteral(", '') AS REAL)") +
                              direction + QStringLiteral(", ID ASC"),
                      {albumName},
                      ok);
}

std::optional<qint64> movieCount()
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM Movies"), {});
}

std::optional<qint64> albumMovieCount(const QString &albumName)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM Movies WHERE aName = ?"), {albumName});
}

std::optional<Profile> profileOfScreenshot(const QString &screenshotName,
                                           const std::optional<QString> &albumName)
{
    QString sql = selectProfiles() + QStringLiteral(" WHERE sName = ?");
    QVariantList values{screenshotName};
    // The album condition is appended only when an album is given, and its value is appended in
    // step so that placeholders and values stay paired.
    if (albumName) {
        sql += QStringLiteral(" AND aName = ?");
        values.append(*albumName);
    }
    sql += QStringLiteral(" ORDER BY ID");
    QSqlQuery query = newQuery();
    if (!exec(query, sql, values) || !query.next())
        return std::nullopt;
    return profileAt(query);
}

std::optional<Profile> profileWithId(qint64 id, bool *ok)
{
    QSqlQuery query = newQuery();
    // *ok reports only whether the statement ran: a missing row gives nothing with *ok true.
    const bool done = exec(query, selectProfiles() + QStringLiteral(" WHERE ID = ?"), {id});
    if (ok)
        *ok = done;
    if (!done || !query.next())
        return std::nullopt;
    return profileAt(query);
}

Rewrite rewriteProfile(const Profile &profile)
{
    QStringList columns;
    QVariantList values;
    const QStringList texts = profile.values();
    // Builds twelve "column = ?" assignments, skipping MOrder, and then appends the ID for the
    // final "WHERE ID = ?"; a null text is stored as the empty text, never as NULL.
    for (int c = 0; c < MovieColumnCount; ++c) {
        if (c == MOrder)
            continue;
        columns.append(movieColumns().at(c) + QStringLiteral(" = ?"));
        values.append(texts.at(c).isNull() ? QStringLiteral("") : texts.at(c));
    }
    values.append(profile.id);

    // A rewrite that does not go through is rolled back when the transaction goes.
    Transaction transaction;
    // The Transaction constructor has already noted why the transaction could not begin.
    if (!transaction.isOpen())
        return Rewrite::Failed;
    QSqlQuery query = newQuery();
    if (!exec(query,
              QStringLiteral("UPDATE Movies SET ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE ID = ?"),
              values))
        return Rewrite::Failed;
    // Returning before commit() lets the destructor roll back an update that changed nothing.
    if (query.numRowsAffected() != 1)
        return Rewrite::NotFound;
    // Ends the statement so it holds nothing open while the transaction commits.
    query.finish();
    // A failed commit() has already rolled back and noted its error.
    return transaction.commit() ? Rewrite::Done : Rewrite::Failed;
}

bool insertProfile(Profile &profile)
{
    // Every column holds text: a value the profile lacks is the empty text, never NULL.
    QVariantList values;
    for (const QString &value : profile.values())
        values.append(value.isNull() ? QStringLiteral("") : value);
    // Thirteen placeholders, bound in the order of movieColumns().
    const QString placeholders =
            QStringList(MovieColumnCount, QStringLiteral("?")).join(QStringLiteral(", "));
    QSqlQuery query = newQuery();
    if (!exec(query,
              QStringLiteral("INSERT INTO Movies (") + joined(movieColumns()) +
                      QStringLiteral(") VALUES (") + placeholders + QLatin1Char(')'),
              values))
        return false;
    // profile.id changes only here, after a successful insert; on failure it keeps its old value.
    profile.id = query.lastInsertId().toLongLong();
    return true;
}

bool insertAlbum(const QString &name, const QString &date, const QString &time)
{
    return run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, theTime) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {name, name, QStringLiteral(""), date, time});
}

std::optional<bool> folderNameTaken(const QString &folderName)
{
    QSqlQuery query = newQuery();
    if (!exec(query, QStringLiteral("SELECT nkName FROM Albums WHERE nkName = ?"), {folderName}))
        return std::nullopt;
    // Gives nothing only when the statement fails; otherwise true when a row with this folder name
    // comes back.
    return query.next() && query.value(0).toString() == folderName;
}

bool deleteProfile(qint64 id)
{
    // Deleting no row still succeeds, as a missing ID is no failure here.
    return run(QStringLiteral("DELETE FROM Movies WHERE ID = ?"), {id});
}

AlbumDeletion deleteAlbum(const QString &albumName)
{
    Transaction transaction;
    if (!transaction.isOpen())
        return AlbumDeletion::Failed;
    QSqlQuery albums = newQuery();
    // The Movies rows go first through run(); the Albums delete uses exec() so its affected-row
    // count can be read. Within the transaction, neither delete is stored until commit().
    if (!run(QStringLiteral("DELETE FROM Movies WHERE aName = ?"), {albumName}) ||
        !exec(albums, QStringLiteral("DELETE FROM Albums WHERE aName = ?"), {albumName}))
        return AlbumDeletion::Failed;
    // Without its Albums row the name is no album here, and its movies stay.
    if (albums.numRowsAffected() < 1)
        return AlbumDeletion::NoAlbum;
    return transaction.commit() ? AlbumDeletion::Deleted : AlbumDeletion::Failed;
}

// Begins the transaction on the catalogue connection; if it cannot begin, m_open stays false, the
// error is noted and commit() returns false.
Transaction::Transaction()
{
    QSqlDatabase db = database();
    m_open = db.transaction();
    if (!m_open)
        noteError(db.lastError());
}

Transaction::~Transaction()
{
    // Does nothing after a successful commit() or when no transaction began.
    rollback();
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    QSqlDatabase db = database();
    if (db.commit()) {
        m_open = false;
        return true;
    }
    // The commit's error is noted before rolling back, so lastError() reports the commit's
    // failure.
    noteError(db.lastError());
    rollback();
    return false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    // Cleared first, so a later rollback() or the destructor does not roll back a second time.
    m_open = false;
    database().rollback();
}

} // namespace Catalog
