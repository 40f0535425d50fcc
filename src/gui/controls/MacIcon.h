#pragma once

#include "core/platform/FileSystemRef.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeType>
#include <QtGlobal>

#include <memory>

class QPainter;

// One desktop icon: the icon of a file or folder, of a file-name extension or of a MIME type,
// from the desktop's icon theme. It draws itself as a square of Size pixels, tells whether a
// point falls on its shape, and renders itself on a background into a picture that it keeps
// until Size, Transform or Background change.
//
// Every factory gives an object; when the desktop has no icon for what was asked, the object
// holds the generic icon of a file of unknown kind, drawn by us when no theme has one either.
// Objects are made and used on the GUI thread.
//
// Widgets: the file and folder factories (NewIconFromFolderItem, NewIconFromFSRef) ask the
// widgets library's file icon provider and live in MacIconFiles.cpp; everything else here
// needs no widgets.
class MacIcon
{
public:
    // Transform codes: how Draw shows the icon. Other codes draw it as it is.
    enum : qint32 {
        TransformNone = 0,
        TransformDisabled = 1,
        TransformSelected = 2,
    };
    // Background brush codes: the colour of the application's palette painted behind the
    // icon in its picture. Other codes paint the window colour.
    enum : qint32 {
        BrushWindow = 0,
        BrushBase = 1,
        BrushHighlight = 2,
    };

    // Holds ref as it is: Size 32, Transform 0, Background 0. A null icon gives an object
    // that draws nothing and is hit nowhere.
    explicit MacIcon(const QIcon &ref);
    Q_DISABLE_COPY_MOVE(MacIcon)

    // Draws the icon scaled into the square (x, y, Size, Size); nothing without a painter.
    void Draw(QPainter *g, int x, int y) const;

    int Size() const { return pSize; }
    // Stores the larger of value and 1.
    void setSize(int value);
    qint32 Transform() const { return pTransform; }
    void setTransform(qint32 value);
    qint32 Background() const { return pBackground; }
    void setBackground(qint32 value);

    // Whether the point (x, y) lies on the icon's shape drawn at (left, top). The shape is
    // taken from the icon drawn one pixel short of Size, so the last column and the last row
    // of the drawn square are never a hit.
    bool ContainsPoint(int left, int top, int x, int y) const;
    bool ContainsPoint(int x, int y) const;

    // The icon drawn on its background in a Size x Size picture with no transparency. Kept
    // and returned again until Size, Transform or Background take a different value. A null
    // picture when there is no memory for it.
    QImage toPicture();
    // The icon held, or a null icon when it is not valid.
    QIcon toIconRef() const;

    // The icon of the file or folder f: the generic icon when f is empty or names nothing.
    static std::shared_ptr<MacIcon> NewIconFromFolderItem(const QFileInfo &f);
    // The icon of the item ref names: the generic icon when the item is not there.
    static std::shared_ptr<MacIcon> NewIconFromFSRef(const FSRef &ref);
    // The icon of files with this extension (given without its period).
    static std::shared_ptr<MacIcon> NewIconFromExtension(const QString &extension);
    // The icon of files of this MIME type ("video/mp4"); aliases are understood.
    static std::shared_ptr<MacIcon> NewIconFromMIMEType(const QString &mimeType);

protected:
    static bool IsValidIconRef(const QIcon &ref);

private:
    // The icon theme's icon for files of a type: by the type's own icon name, then by its
    // family's (all video, all text). Null when the theme has neither.
    static QIcon themeIcon(const QMimeType &type);
    // The icon of a file of unknown kind: the theme's, or our own drawing of a sheet.
    static QIcon genericIcon();
    // The theme's icon for the type, else the generic icon.
    static QIcon iconForType(const QMimeType &type);

    qint32 pSize = 32;
    qint32 pTransform = TransformNone;
    QIcon iconRef;
    QImage icon; // the rendered picture; null until made and after a change
    qint32 pBackground = BrushWindow;
};
