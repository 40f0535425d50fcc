#pragma once

#include <QMap>
#include <QString>

// Everything a command that removes could touch, taken whole, so that a test states
// exactly what changed and sees that nothing else did: every Albums and Movies row, every
// item under the data folder (but the catalogue file itself) and under the test's scratch
// folder, and every item of the home Trash. Links are taken as links, never followed.
//
//   const CatalogueSnapshot before = CatalogueSnapshot::take();
//   ... the command ...
//   CatalogueSnapshot expected = before;
//   expected.movies.remove(id);
//   expected.trashItem(screenshotPath);
//   QVERIFY2(CatalogueSnapshot::take() == expected, qPrintable(...differences(expected)));
struct CatalogueSnapshot
{
    QMap<qint64, QString> albums; // row ID: every column's text
    QMap<qint64, QString> movies; // row ID: every column's text
    QMap<QString, QString>
            items; // absolute path: what is there ("folder", "file ...", "link -> ...")
    QMap<QString, QString>
            trash; // "files/<name>": what is there; "info/<name>.trashinfo": its Path

    static CatalogueSnapshot take();

    // What describes an item at path as take() sees it ("" when nothing is there).
    static QString describe(const QString &path);

    // The expected change of moving the item at path into the home Trash under its own
    // name: it leaves items and enters the Trash with its record.
    void trashItem(const QString &path);
    // The item at path as it is now: one the command left where it was, though another
    // program wrote to it meanwhile.
    void rewriteItem(const QString &path);
    // Every item at or under path leaves items.
    void removeItems(const QString &path);
    // The Albums rows and Movies rows of an album name.
    void removeAlbumRows(const QString &albumName);

    bool operator==(const CatalogueSnapshot &other) const;
    // One line per difference, "<what>: expected ... found ..."; empty when equal.
    QString differences(const CatalogueSnapshot &expected) const;
};
