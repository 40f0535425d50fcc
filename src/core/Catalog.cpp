/*
 * Runs statements on the catalogue's named connection: run makes a query there and hands it to
 * exec, which prepares, binds values by position, executes and records any failure on the App.
 */
#include "core/Catalog.h"

#include "core/App.h"

#include <QSqlError>

namespace Catalog {

QSqlDatabase database()
{
    // False tells Qt not to open the connection on lookup.
    return QSqlDatabase::database(App::connectionName(), false);
}

QSqlQuery newQuery()
{
    return QSqlQuery(database());
}

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        ok = query.exec();
    }
    if (!ok) {
        if (App *app = App::instance())
            app->noteDatabaseError(query.lastError());
    }
    return ok;
}

bool run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = newQuery();
    return exec(query, sql, values);
}

} // namespace Catalog
