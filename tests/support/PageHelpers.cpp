#include "support/PageHelpers.h"

#include <QDir>
#include <QFile>

QList<qint64> pdfPageHelpers(qint64 parent)
{
    // Each thread's children are its own: the helpers are started on the worker threads.
    QList<qint64> found;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QStringLiteral("/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            bool number = false;
            const qint64 id = pid.trimmed().toLongLong(&number);
            QFile status(QStringLiteral("/proc/%1/status").arg(id));
            if (!number || !status.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = status.readAll();
            if (text.startsWith("Name:\tpdfpage\n") && !text.contains("\nState:\tZ"))
                found.append(id);
        }
    }
    return found;
}
