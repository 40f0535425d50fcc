#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The names of items of one folder, with the folder's path. The names are kept in one text,
// each ended by a null character (which no name holds), not one text each, so that the names
// of a folder of many items cost one allocation, and an item that keeps its name as a place
// in the list costs no more.
class FolderNames
{
public:
    // The names of items of folder, an absolute path; none yet.
    explicit FolderNames(const QString &folder = QString());
    // The names in text, each ended by a null character, in the order of starts, the places
    // where they begin.
    FolderNames(const QString &folder, const QString &text, const QList<qsizetype> &starts);

    QString folder() const { return m_folder; }
    qsizetype size() const { return m_starts.size(); }
    // Name k (0 <= k < size()); the view lasts as long as the list, unchanged.
    QStringView at(qsizetype k) const;
    QString name(qsizetype k) const { return at(k).toString(); }
    // The path of item k: the folder, "/" (unless the folder is the root folder) and the name.
    QString path(qsizetype k) const;
    QStringList toList() const;

    void append(QStringView name);

private:
    QString m_folder;
    QString m_text;
    QList<qsizetype> m_starts;
};
