// The file and folder icons of MacIcon: the one part that asks the widgets library, whose file
// icon provider knows the platform's file icons and the style's icons when there is no icon
// theme.

#include "core/platform/FileManager.h"
#include "gui/controls/MacIcon.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

std::shared_ptr<MacIcon> MacIcon::NewIconFromFolderItem(const QFileInfo &f)
{
    if (f.filePath().isEmpty() || !f.exists())
        return std::make_shared<MacIcon>(genericIcon());
    return NewIconFromFSRef(FileManager::GetFSRefFromFolderItem(f));
}

std::shared_ptr<MacIcon> MacIcon::NewIconFromFSRef(const FSRef &ref)
{
    if (!ref.exists())
        return std::make_shared<MacIcon>(genericIcon());
    const QFileInfo item(StringValue(ref));
    // The icon theme knows a file by its type, as it does for an extension or a MIME type;
    // the file icon provider asks the platform, and stands in with the style's icons.
    QIcon icon;
    if (!item.isDir())
        icon = themeIcon(QMimeDatabase().mimeTypeForFile(item));
    if (icon.isNull())
        icon = QFileIconProvider().icon(item);
    if (icon.isNull())
        icon = genericIcon();
    return std::make_shared<MacIcon>(icon);
}
