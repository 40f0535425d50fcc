#include "core/catalogue/Settings.h"

#include "core/text/TextLines.h"

#include <QFile>
#include <QSaveFile>

namespace Settings {
namespace {

QList<QString *> fieldsOf(Values &v)
{
    return {&v.windowLeft,
            &v.windowTop,
            &v.shotSecond,
            &v.updateAtStart,
            &v.autoShot,
            &v.autoInfo,
            &v.sendPreview};
}

QList<QString *> fieldsOf(Favourites &f)
{
    QList<QString *> fields;
    for (QString &label : f.labels)
        fields.append(&label);
    for (QString &url : f.urls)
        fields.append(&url);
    return fields;
}

// Reads the file in passes of fields.size() trimmed lines until its end; each pass
// overwrites every field, and a line past the end of the file reads as empty.
bool readPasses(const QString &path, const QList<QString *> &fields)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QStringList all = textLines(QString::fromUtf8(file.readAll()));
    for (qsizetype start = 0; start < all.size(); start += fields.size()) {
        for (qsizetype k = 0; k < fields.size(); ++k)
            *fields.at(k) = all.value(start + k).trimmed();
    }
    return true;
}

// Writes the file whole or not at all: a failed write leaves the old file as it was.
bool writeLines(const QString &path, const QList<QString *> &fields)
{
    if (path.isEmpty())
        return false;
    QByteArray text;
    for (const QString *field : fields)
        text += field->trimmed().toUtf8() + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The write is buffered: a full disk shows only when the bytes are flushed, and commit()
    // alone would not always notice it.
    if (file.write(text) != text.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString switchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool read(const QString &path, Values &values)
{
    return readPasses(path, fieldsOf(values));
}

bool write(const QString &path, const Values &values)
{
    Values copy = values;
    return writeLines(path, fieldsOf(copy));
}

bool readFavourites(const QString &path, Favourites &favourites)
{
    return readPasses(path, fieldsOf(favourites));
}

bool writeFavourites(const QString &path, const Favourites &favourites)
{
    Favourites copy = favourites;
    return writeLines(path, fieldsOf(copy));
}

} // namespace Settings
