/*
 * Keeps a folder's item names in one text, each ended by a null character, with the offset where
 * each name starts; at() cuts a name out of it, and path() joins that name to the folder.
 */
#include "core/store/FolderNames.h"

FolderNames::FolderNames(const QString &folder)
    : m_folder(folder)
{}

FolderNames::FolderNames(const QString &folder, const QString &text, const QList<qsizetype> &starts)
    : m_folder(folder)
    , m_text(text)
    , m_starts(starts)
{}

QStringView FolderNames::at(qsizetype k) const
{
    const qsizetype start = m_starts.at(k);
    // The name runs to the next null: in "ab\0c\0", start 3 gives "c".
    return QStringView(m_text).sliced(start, m_text.indexOf(QChar(0), start) - start);
}

QString FolderNames::path(qsizetype k) const
{
    const QStringView name = at(k);
    QString path;
    path.reserve(m_folder.size() + 1 + name.size());
    path.append(m_folder);
    // The root folder "/" gets no second slash.
    if (!m_folder.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    path.append(name);
    return path;
}

QStringList FolderNames::toList() const
{
    QStringList names;
    names.reserve(size());
    for (qsizetype k = 0; k < size(); ++k)
        names.append(name(k));
    return names;
}

void FolderNames::append(QStringView name)
{
    m_starts.append(m_text.size());
    // The offset is taken before appending, so it points at the name's first character.
    m_text.append(name);
    m_text.append(QChar(0));
}
