#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The catalogue database: one SQLite file with the tables Albums and Movies, every column
// but ID held as text. Every statement runs here, prepared and with its values bound as
// parameters, on the one connection of the GUI thread. A failed statement becomes the
// catalogue's last error, which App::DisplayDatabaseError shows.
namespace Catalog {

// --- Movies rows ---------------------------------------------------------------------

// The Movies columns in table order, which is also the order of the main window's record
// fields and of its hidden copy of the table.
enum MovieColumn : int {
    AName,
    MName,
    MAddress,
    MOrder,
    MWidth,
    MHeight,
    MDuration,
    MFps,
    SName,
    MDuration2,
    DSize,
    TheDate,
    TheTime,
    MovieColumnCount
};

// Their names, in that order ("aName", "mName", ... "theTime").
const QStringList &movieColumns();

// The files a profile names, with its row ID: its album (aName, also the name of the album's
// folder in the store), its screenshot's name in that folder (sName) and its movie file
// (mAddress). What the rules on files need of a row, and nothing more.
struct ProfileFiles
{
    qint64 id = 0;
    QString aName;
    QString sName;
    QString mAddress;
};

// A movie profile: one Movies row.
struct Profile
{
    qint64 id = 0; // 0 for a row not yet stored
    QString aName;
    QString mName;
    QString mAddress;
    QString mOrder;
    QString mWidth;
    QString mHeight;
    QString mDuration;
    QString mFPS;
    QString sName;
    QString mDuration2;
    QString dSize;
    QString theDate;
    QString theTime;

    // The thirteen texts in column order, and back.
    QStringList values() const;
    static Profile fromValues(const QStringList &values, qint64 id = 0);
    ProfileFiles files() const { return {id, aName, sName, mAddress}; }
};

// The Albums columns after ID, in table order.
const QStringList &albumColumns();

// --- The connection ------------------------------------------------------------------

QString connectionName();
QSqlDatabase database();
QSqlQuery newQuery();

// Opens an existing file as the catalogue: false when it cannot be opened or is no
// database. An empty file is a new database and gets its tables.
bool connect(const QString &databaseFile);
// Creates the file with its two tables.
bool create(const QString &databaseFile);
// Closes the connection and forgets it.
void close();

// The last failure of a statement run here (or noted by the caller).
QSqlError lastError();
void noteError(const QSqlError &error);
// The last failure in the database's own words: its text, or the driver's when it has none.
QString lastErrorText();

// Prepares sql, binds values to its "?" placeholders in order and runs it.
bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {});
// Runs a statement that returns no rows. True on success.
bool run(const QString &sql, const QVariantList &values = {});

// --- Reading -------------------------------------------------------------------------

// Every album row's five texts, in the order the albums were made. Empty on a failure.
QList<QStringList> albumRows(bool *ok = nullptr);

// Every movie profile, in the order the profiles were stored. Empty on a failure.
QList<Profile> profiles(bool *ok = nullptr);

// Every profile's files, in the order the profiles were stored: the four columns alone.
// Empty on a failure.
QList<ProfileFiles> profileFiles(bool *ok = nullptr);

// Profiles as texts: row k holds the thirteen texts of a profile in column order and ids[k]
// its row ID.
struct ProfileTable
{
    QList<qint64> ids;
    QList<QStringList> values;
};

// The row IDs of every profile, in the order the profiles were stored (that of profiles()).
// Empty on a failure.
QList<qint64> movieIds(bool *ok = nullptr);

// The profiles with these row IDs, in the order of the IDs given; an ID without a row (or
// given twice after the first time) is left out. Empty on a failure.
ProfileTable profilesWithIds(const QList<qint64> &ids, bool *ok = nullptr);

// The album lookup: the album name of the Albums row whose folder name (nkName) is this.
// Nothing when there is no such row or the query fails.
std::optional<QString> albumOfFolder(const QString &folderName);

// The profiles of one album, in the order they were stored. Empty on a failure.
QList<Profile> albumProfiles(const QString &albumName, bool *ok = nullptr);

enum class SortOrder { Ascending, Descending };

// The profiles of one album ordered by the number value of a column (the number its text
// starts with, 0 for none), so a width of 1920 comes before one of 720 in descending
// order. Profiles of equal value keep the order they were stored in, in either direction.
QList<Profile> albumProfilesByNumber(const QString &albumName,
                                     MovieColumn column,
                                     SortOrder order,
                                     bool *ok = nullptr);

// How many profiles the catalogue holds, in all or in one album; nothing when the query
// fails.
std::optional<qint64> movieCount();
std::optional<qint64> albumMovieCount(const QString &albumName);

// The profile whose screenshot has this name, in this album when one is given (screenshots
// of two albums may share a name); the first stored when several match.
std::optional<Profile> profileOfScreenshot(const QString &screenshotName,
                                           const std::optional<QString> &albumName);

// The profile stored under this row ID. Nothing when there is no such row; *ok tells
// whether the query itself ran.
std::optional<Profile> profileWithId(qint64 id, bool *ok = nullptr);

// --- Writing -------------------------------------------------------------------------

// Stores a new profile; its id is then the new row's.
bool insertProfile(Profile &profile);

// What became of a rewrite.
enum class Rewrite {
    Done,     // the row holds the new values
    NotFound, // no row has that ID; nothing was written
    Failed    // the update or its commit failed and was rolled back; lastError() says why
};

// Rewrites the Movies row whose ID is profile.id with the profile's texts, every column
// but mOrder, which keeps the order the import gave it. One transaction: the row is
// changed and committed, or left as it was.
Rewrite rewriteProfile(const Profile &profile);

// Stores a new album row.
bool insertAlbum(const QString &name, const QString &date, const QString &time);

// Whether an Albums row names this folder (nkName); nothing when the query fails.
std::optional<bool> folderNameTaken(const QString &folderName);

// --- Removing ------------------------------------------------------------------------

// Deletes the one profile with this row ID, and no other (profiles stored within the same
// second share their date and time texts). False on a failure; no row is no failure.
bool deleteProfile(qint64 id);

// How an album's deletion ended.
enum class AlbumDeletion {
    Deleted, // its Albums row and every Movies row of it are gone
    NoAlbum, // no Albums row has that name: nothing was deleted
    Failed   // a statement failed: nothing was deleted (see lastError())
};

// Deletes the album's Movies rows and its Albums row together, in one transaction: all of
// them or, rolled back, none.
AlbumDeletion deleteAlbum(const QString &albumName);

// A transaction on the catalogue, rolled back when it goes without a commit. Statements
// run meanwhile take effect together at commit().
class Transaction
{
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the transaction could not begin (see lastError()).
    bool isOpen() const { return m_open; }
    // True when the changes are stored; otherwise they are rolled back (see lastError()).
    bool commit();
    void rollback();

private:
    bool m_open = false;
};

} // namespace Catalog
