/*
 * Wraps a themed QIcon together with a size, a transform code and a background code, and draws,
 * hit-tests and renders it. Icons come from the MIME database: an extension or a type name becomes
 * a QMimeType, and its theme icon is looked up by the type's own name, then by its generic name.
 * Failing those, the theme's icon for unknown binary data is used, and last a sheet drawn in code.
 * Draw and ContainsPoint paint through paintScaled each time, while toPicture caches its rendering
 * in icon, which each setter clears when its value changes.
 */
#include "gui/controls/MacIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

// The sheet with a folded corner shown for a file of unknown kind when the icon theme has no
// icon for it, or when the desktop has no icon theme at all. Drawn at the size asked for.
class GenericDocumentEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = qMin(rect.width(), rect.height());
        if (side <= 0)
            return;
        // Worked at side 32: pen 1, sheet 23 x 28.44 centred in rect, fold 7.36; at side 64 the
        // pen grows to 2.
        const qreal pen = qMax(1.0, side / 32.0);
        QRectF sheet(0, 0, side * 0.75 - pen, side * 0.92 - pen);
        sheet.moveCenter(QRectF(rect).center());
        const qreal fold = sheet.width() * 0.32;

        // The outline cuts the top-right corner off diagonally, and the triangle drawn after it
        // fills that cut as the folded flap.
        QPainterPath outline;
        outline.moveTo(sheet.topLeft());
        outline.lineTo(sheet.right() - fold, sheet.top());
        outline.lineTo(sheet.right(), sheet.top() + fold);
        outline.lineTo(sheet.bottomRight());
        outline.lineTo(sheet.bottomLeft());
        outline.closeSubpath();

        QPainterPath corner;
        corner.moveTo(sheet.right() - fold, sheet.top());
        corner.lineTo(sheet.right() - fold, sheet.top() + fold);
        corner.lineTo(sheet.right(), sheet.top() + fold);
        corner.closeSubpath();

        // save and restore keep the hint, opacity, pen and brush from staying on the caller's
        // painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.45);
        painter->setPen(
                QPen(QColor(0x70, 0x70, 0x70), pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // Selected gives a pale blue sheet; Disabled fades the whole drawing to 45% opacity.
        painter->setBrush(mode == QIcon::Selected ? QColor(0xC8, 0xD8, 0xF0) : QColor(Qt::white));
        painter->drawPath(outline);
        painter->setBrush(QColor(0xD8, 0xD8, 0xD8));
        painter->drawPath(corner);
        painter->restore();
    }

    // The base class leaves the pixmap's ground undefined; an icon's ground is transparent.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        {
            // The painter lives in its own scope so that drawing ends before the pixmap is
            // returned.
            QPainter painter(&picture);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return picture;
    }

    // The engine holds no state, so a fresh one is a full copy.
    QIconEngine *clone() const override { return new GenericDocumentEngine; }
};

// Only the low 16 bits count: 0x10001 becomes 1, Disabled, and any code other than 1 or 2 draws
// Normal.
QIcon::Mode modeFor(qint32 transform)
{
    // Transform codes travel as 16-bit values; higher bits carry nothing.
    switch (static_cast<qint16>(transform)) {
    case MacIcon::TransformDisabled:
        return QIcon::Disabled;
    case MacIcon::TransformSelected:
        return QIcon::Selected;
    default:
        return QIcon::Normal;
    }
}

// Unknown codes take the palette's window colour, as 0 does.
QColor brushColour(qint32 brush)
{
    const QPalette palette = QGuiApplication::palette();
    switch (brush) {
    case MacIcon::BrushBase:
        return palette.color(QPalette::Base);
    case MacIcon::BrushHighlight:
        return palette.color(QPalette::Highlight);
    default:
        return palette.color(QPalette::Window);
    }
}

// Draws icon scaled to fill rect (keeping its proportions, centred): a theme may hold the
// icon only at sizes smaller than the square asked for.
void paintScaled(QPainter &g, const QIcon &icon, const QRect &rect, QIcon::Mode mode)
{
    if (icon.isNull() || rect.isEmpty())
        return;
    // Asking at the device's pixel ratio gives a sharp pixmap on high-density screens; without a
    // device the ratio is 1.
    const qreal ratio = g.device() ? g.device()->devicePixelRatio() : 1.0;
    const QPixmap picture = icon.pixmap(rect.size(), ratio, mode);
    if (picture.isNull())
        return;
    // The pixmap's logical size is fitted into rect: a 32 x 24 picture in a 48 x 48 rect becomes
    // 48 x 36, 6 pixels from top and bottom.
    QRectF target(QPointF(0, 0),
                  picture.deviceIndependentSize().scaled(rect.size(), Qt::KeepAspectRatio));
    target.moveCenter(QRectF(rect).center());
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawPixmap(target, picture, QRectF(picture.rect()));
    g.restore();
}

} // namespace

MacIcon::MacIcon(const QIcon &ref)
    : iconRef(ref)
{}

void MacIcon::Draw(QPainter *g, int x, int y) const
{
    if (!g)
        return;
    paintScaled(*g, iconRef, QRect(x, y, Size(), Size()), modeFor(pTransform));
}

void MacIcon::setSize(int value)
{
    // An unchanged value keeps the cached picture; any change drops it so that toPicture renders
    // again.
    if (value == pSize)
        return;
    pSize = qMax(value, 1);
    icon = QImage();
}

void MacIcon::setTransform(qint32 value)
{
    if (value == pTransform)
        return;
    pTransform = value;
    icon = QImage();
}

void MacIcon::setBackground(qint32 value)
{
    if (value == pBackground)
        return;
    pBackground = value;
    icon = QImage();
}

bool MacIcon::ContainsPoint(int left, int top, int x, int y) const
{
    if (!IsValidIconRef(iconRef))
        return false;
    // Size 32 gives a 31 x 31 shape, so column 31 or row 31 falls outside.
    const int side = Size() - 1;
    // The offsets are taken in 64 bits so that subtracting extreme coordinates cannot overflow an
    // int.
    const qint64 column = qint64(x) - left;
    const qint64 row = qint64(y) - top;
    if (side < 1 || column < 0 || row < 0 || column >= side || row >= side)
        return false;
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    if (shape.isNull())
        return false;
    shape.fill(Qt::transparent);
    {
        QPainter g(&shape);
        // The shape is always taken in Normal mode, so Transform never changes where the icon is
        // hit.
        paintScaled(g, iconRef, shape.rect(), QIcon::Normal);
    }
    // A point counts when the icon covers at least half of its pixel.
    return qAlpha(shape.pixel(int(column), int(row))) >= 128;
}

bool MacIcon::ContainsPoint(int x, int y) const
{
    return ContainsPoint(0, 0, x, y);
}

QImage MacIcon::toPicture()
{
    if (!icon.isNull())
        return icon;
    // RGB32 has no alpha; filling with the background first makes the icon's transparent parts
    // show that colour.
    QImage picture(Size(), Size(), QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    picture.fill(brushColour(pBackground));
    {
        QPainter g(&picture);
        Draw(&g, 0, 0);
    }
    icon = picture;
    return icon;
}

QIcon MacIcon::toIconRef() const
{
    return IsValidIconRef(iconRef) ? iconRef : QIcon();
}

std::shared_ptr<MacIcon> MacIcon::NewIconFromExtension(const QString &extension)
{
    // The type is found by a made-up name matched on its extension alone, so no file is read:
    // "mp4" is looked up as "file.mp4".
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension,
                                                           QMimeDatabase::MatchExtension);
    return std::make_shared<MacIcon>(iconForType(type));
}

std::shared_ptr<MacIcon> MacIcon::NewIconFromMIMEType(const QString &mimeType)
{
    return std::make_shared<MacIcon>(iconForType(QMimeDatabase().mimeTypeForName(mimeType)));
}

bool MacIcon::IsValidIconRef(const QIcon &ref)
{
    return !ref.isNull();
}

QIcon MacIcon::themeIcon(const QMimeType &type)
{
    if (!type.isValid())
        return QIcon();
    // The type's own icon comes first, then its family's.
    for (const QString &name : {type.iconName(), type.genericIconName()}) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return QIcon();
}

QIcon MacIcon::genericIcon()
{
    const QIcon themed =
            themeIcon(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")));
    if (!themed.isNull())
        return themed;
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new GenericDocumentEngine);
}

QIcon MacIcon::iconForType(const QMimeType &type)
{
    const QIcon themed = themeIcon(type);
    return themed.isNull() ? genericIcon() : themed;
}
