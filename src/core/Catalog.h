#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statements on the catalogue connection, always with their values bound as
// parameters. A failure becomes the catalogue's last error (App::DisplayDatabaseError).
namespace Catalog {

QSqlDatabase database();
QSqlQuery newQuery();

// Prepares sql, binds values to its "?" placeholders in order and runs it.
bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

// Runs a statement that returns no rows. True on success.
bool run(const QString &sql, const QVariantList &values = {});

} // namespace Catalog
