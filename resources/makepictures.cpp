// Draws every picture file that the windows load by name from the resource folder.
// Usage: makepictures <Resources folder>
//
// Each picture is drawn in code, so the set can be remade or restyled from here. A mask
// file goes with a picture where the windows ask for one: black covers, white leaves
// the ground unchanged.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Glyph = std::function<void(QPainter &, const QRectF &)>;

// Every picture starts from this canvas: a w by h ARGB32 image filled with ground. The ground is
// transparent unless a colour is passed; the masks pass white, so their ground is already opaque
// before they are converted.
QImage canvas(int w, int h, QColor ground = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(ground);
    return image;
}

// Writes the image as folder/name in the format that is passed, whatever extension the name
// carries, at quality 95. On failure it prints the full path and returns false, so main can record
// the failure and still write the remaining files.
bool save(const QImage &image, const QString &folder, const QString &name, const char *format)
{
    const QString path = QDir(folder).absoluteFilePath(name);
    if (!image.save(path, format, 95)) {
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The tile outline is shared by tile and tileMask, so each picture and its mask match. The shape
// is inset one pixel on each side, with corner radii a fifth of the full size; at 32 it is a 30 x
// 30 rectangle from 1 to 31 with 6.4-pixel corners.
QPainterPath tileShape(const QRectF &r)
{
    QPainterPath path;
    path.addRoundedRect(r.adjusted(1, 1, -1, -1), r.width() * 0.2, r.height() * 0.2);
    return path;
}

// A rounded tile in a colour gradient with a white glyph on it.
QImage tile(int size, QColor colour, const Glyph &glyph)
{
    // The canvas is transparent, so everything outside the rounded shape stays clear in the saved
    // PNG.
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size, size);
    // The fill runs top to bottom, from the colour lightened to 135% to the colour darkened by
    // 125%. The 1-pixel outline is stroked after the fill, in a darker shade, so it sits on top of
    // the fill's edge.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(125));
    p.fillPath(tileShape(r), g);
    p.setPen(QPen(colour.darker(170), 1));
    p.drawPath(tileShape(r));
    // Glyphs inherit this white round-capped pen, size/12 wide (2.67 at 32), and a white brush. A
    // glyph that wants only outlines turns the brush off itself.
    p.setPen(QPen(Qt::white, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    // The glyph box is inset 22% on each side; at 32 it runs from 7.04 to 24.96, about 17.9 pixels
    // square.
    glyph(p, r.adjusted(size * 0.22, size * 0.22, -size * 0.22, -size * 0.22));
    return image;
}

// The mask of a tile: the tile's shape in black on white.
QImage tileMask(int size)
{
    // The white ground leaves the surroundings unchanged, while the tile's shape in black covers,
    // with antialiased grey along the rounded edge.
    QImage image = canvas(size, size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(tileShape(QRectF(0, 0, size, size)), Qt::black);
    // Converting to RGB32 gives an image without alpha, as JPG needs; nothing is lost because the
    // ground was already opaque white.
    return image.convertToFormat(QImage::Format_RGB32);
}

// --- glyphs -------------------------------------------------------------------------

void plus(QPainter &p, const QRectF &r)
{
    // Both strokes run from edge to edge of the box, so the round caps reach half a pen width
    // beyond it.
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

void cross(QPainter &p, const QRectF &r)
{
    // The two diagonals join opposite corners of the glyph box.
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void bars(QPainter &p, const QRectF &r)
{
    // The box is cut into five columns. The bars take columns 0, 2 and 4, so one empty column
    // separates each pair; their heights are 45%, 80% and 60% of the box, and all stand on its
    // bottom edge.
    const double w = r.width() / 5;
    const double heights[] = {0.45, 0.8, 0.6};
    for (int i = 0; i < 3; ++i) {
        const double h = r.height() * heights[i];
        // fillRect paints with white directly and ignores the pen, so the bars have square
        // corners.
        p.fillRect(QRectF(r.left() + w * (2 * i), r.bottom() - h, w, h), Qt::white);
    }
}

void arrowDown(QPainter &p, const QRectF &r)
{
    // The shaft stops at 70% of the height, which puts its end inside the head; the head is filled
    // by the white brush the tile set.
    p.drawLine(QPointF(r.center().x(), r.top()),
               QPointF(r.center().x(), r.bottom() - r.height() * 0.3));
    QPainterPath head;
    head.moveTo(r.left() + r.width() * 0.2, r.center().y() - r.height() * 0.05);
    head.lineTo(r.right() - r.width() * 0.2, r.center().y() - r.height() * 0.05);
    head.lineTo(r.center().x(), r.bottom() - r.height() * 0.15);
    head.closeSubpath();
    p.drawPath(head);
    // A full-width base line sits under the arrow.
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
}

void pencil(QPainter &p, const QRectF &r)
{
    // A closed five-point outline, filled by the tile's white brush: it starts at the point in the
    // bottom left, rises along one side to the top right end and returns along the other.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.35);
    path.lineTo(r.right() - r.width() * 0.25, r.top());
    path.lineTo(r.right(), r.top() + r.height() * 0.25);
    path.lineTo(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.12);
    path.closeSubpath();
    p.drawPath(path);
}

void minusCircle(QPainter &p, const QRectF &r)
{
    // The brush is turned off so the circle is only a ring. The dash spans the middle half of the
    // box width.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.drawLine(QPointF(r.left() + r.width() * 0.25, r.center().y()),
               QPointF(r.right() - r.width() * 0.25, r.center().y()));
}

void launchArrow(QPainter &p, const QRectF &r)
{
    p.setBrush(Qt::NoBrush);
    // The box takes the lower-left 70% by 70% of the glyph area. The arrow runs from the centre to
    // the top-right corner, and two head strokes, each 40% of the box long, leave that corner.
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width() * 0.7, r.height() * 0.7));
    p.drawLine(QPointF(r.center().x(), r.center().y()), r.topRight());
    p.drawLine(r.topRight(), QPointF(r.right() - r.width() * 0.4, r.top()));
    p.drawLine(r.topRight(), QPointF(r.right(), r.top() + r.height() * 0.4));
}

void magnifier(QPainter &p, const QRectF &r)
{
    p.setBrush(Qt::NoBrush);
    // The lens fills the upper-left 65% of the box. The handle starts near the lens rim toward the
    // lower right and ends at the box's bottom-right corner.
    const QRectF lens(r.left(), r.top(), r.width() * 0.65, r.height() * 0.65);
    p.drawEllipse(lens);
    p.drawLine(lens.center() + QPointF(lens.width() * 0.35, lens.height() * 0.35), r.bottomRight());
}

void trashCan(QPainter &p, const QRectF &r)
{
    // The lid line is at 15% of the height and the handle, 30% wide, is on the top edge. The body
    // path is left open, with no closeSubpath, so with the brush off only its sides and bottom are
    // stroked.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.15),
               QPointF(r.right(), r.top() + r.height() * 0.15));
    p.drawLine(QPointF(r.center().x() - r.width() * 0.15, r.top()),
               QPointF(r.center().x() + r.width() * 0.15, r.top()));
    QPainterPath body;
    body.moveTo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.25);
    body.lineTo(r.left() + r.width() * 0.22, r.bottom());
    body.lineTo(r.right() - r.width() * 0.22, r.bottom());
    body.lineTo(r.right() - r.width() * 0.12, r.top() + r.height() * 0.25);
    p.drawPath(body);
}

void playTriangle(QPainter &p, const QRectF &r)
{
    // The left edge is at 15% of the width and the tip is at the middle of the right edge. The
    // triangle is filled with whatever brush the caller has set: white in a tile, dark in appIcon,
    // outline only where the brush is off.
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.15, r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.15, r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void info(QPainter &p, const QRectF &r)
{
    // The dot's diameter is 18% of the width and is used for both sides, so the dot stays round
    // even in a box that is not square. The stem runs from 40% of the height down to the bottom.
    p.drawEllipse(
            QRectF(r.center().x() - r.width() * 0.09, r.top(), r.width() * 0.18, r.width() * 0.18));
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.4),
               QPointF(r.center().x(), r.bottom()));
}

void globe(QPainter &p, const QRectF &r)
{
    // The globe is drawn with three strokes: the outer ring, a meridian ellipse narrowed by 30% on
    // each side, and the equator.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.drawEllipse(r.adjusted(r.width() * 0.3, 0, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

void filmGlobe(QPainter &p, const QRectF &r)
{
    // A frame takes the upper-left 70% by 55% of the box, and the triangle inside it comes out as
    // an outline because the brush is off. A half-size globe fills the lower-right quarter,
    // starting at the box centre.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.7, r.height() * 0.55));
    playTriangle(p,
                 QRectF(r.left() + r.width() * 0.2,
                        r.top() + r.height() * 0.12,
                        r.width() * 0.3,
                        r.height() * 0.3));
    p.setBrush(Qt::NoBrush);
    globe(p, QRectF(r.center().x(), r.center().y(), r.width() / 2, r.height() / 2));
}

void gear(QPainter &p, const QRectF &r)
{
    // The star polygon has 16 points at 22.5-degree steps, alternating between the outer radius
    // (half the box width) and the inner radius (70% of that), which gives eight teeth.
    const QPointF c = r.center();
    const double outer = r.width() / 2, inner = outer * 0.7;
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double radius = (i % 2) ? inner : outer;
        const QPointF pt(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    // The hub circle, 30% of the outer radius, is added to the same path. The path's default
    // odd-even fill turns it into a hole.
    path.addEllipse(c, outer * 0.3, outer * 0.3);
    // With no pen the teeth keep sharp corners and the hole gets no outline; only the white brush
    // fills the path.
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}

// --- the other pictures --------------------------------------------------------------

// A strip of shadow: darkest at the start of its direction, fading out.
QImage shadow(int w, int h, bool right, bool lower)
{
    // Each pixel is black with its own alpha. The fade falls linearly from 1 at the first column
    // (or row) to 1/w at the last, and alpha is 110 times the fade squared. For w = 6: x=0 gives
    // 110, x=3 gives 27 and x=5 gives 3. When both directions are set the two fades multiply, so
    // the corner piece is darkest at its top-left pixel.
    QImage image = canvas(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double fade = 1.0;
            if (right)
                fade *= 1.0 - double(x) / w;
            if (lower)
                fade *= 1.0 - double(y) / h;
            image.setPixelColor(x, y, QColor(0, 0, 0, int(110 * fade * fade)));
        }
    }
    return image;
}

QImage panelBackdrop()
{
    // The panel is 200 x 150, a vertical gradient from blue-grey to near black, with a lighter
    // line drawn across the last row, y = 149.
    QImage image = canvas(200, 150);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 150);
    g.setColorAt(0, QColor(0x4a, 0x5a, 0x70));
    g.setColorAt(1, QColor(0x22, 0x2a, 0x36));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(0x70, 0x80, 0x98));
    p.drawLine(0, 149, 199, 149);
    return image;
}

QImage dropBox(bool file)
{
    // The movie zone lies on the main window's dark panel; the screenshot zone on the
    // light ground of the import window and the profile editor.
    const QColor border = file ? QColor(0x6a, 0x7a, 0x90) : QColor(0xd0, 0xd8, 0xe4);
    const QColor ink = file ? QColor(0x4a, 0x5a, 0x70) : QColor(Qt::white);
    // Both zones get a dashed 2-pixel rounded square, inset 3 pixels in 64 x 64, with a faint
    // white fill at alpha 40; only the border and ink colours depend on file.
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 2, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 8, 8);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // The file zone shows a page outline with a diagonal stroke. The other zone shows a screen
    // outline holding a filled white play triangle.
    if (file) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(20, 16, 24, 30));
        p.drawLine(QPointF(24, 38), QPointF(40, 24));
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(16, 20, 32, 22));
        p.setBrush(Qt::white);
        playTriangle(p, QRectF(27, 25, 12, 12));
    }
    return image;
}

QImage picturesFrame(int w, int h, double scale)
{
    QImage image = canvas(w, h, QColor(0x5a, 0x6a, 0x80));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // The white 1.5-pixel frame is centred and sized at scale times the image's width and height.
    // For SizeA (20 x 18, scale 0.5) it sits at (5, 4.5) and is 10 x 9.
    const QRectF inner(w * (0.5 - scale / 2), h * (0.5 - scale / 2), w * scale, h * scale);
    p.drawRect(inner);
    return image;
}

QImage frameMask(int w, int h, double scale)
{
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    // The mask uses the same centring rule without antialiasing. SizeA's mask uses 0.6, giving (4,
    // 3.6) at 12 x 10.8; the frame's stroke spans 4.25 to 15.75 across, so it falls inside the
    // black area. SizeB works the same way: 0.8 against 0.9.
    p.fillRect(QRectF(w * (0.5 - scale / 2), h * (0.5 - scale / 2), w * scale, h * scale),
               Qt::black);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage folderIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8a, 0x66, 0x1a), 1));
    p.setBrush(QColor(0xf0, 0xc0, 0x50));
    QPainterPath path;
    // The tab runs from x=1 to 40% of the size on row 3 and slopes down to row 5 at half the size;
    // the body then runs to size-1 across and size-2 down. A dark slot is drawn in the middle
    // afterwards.
    path.moveTo(1, 3);
    path.lineTo(size * 0.4, 3);
    path.lineTo(size * 0.5, 5);
    path.lineTo(size - 1, 5);
    path.lineTo(size - 1, size - 2);
    path.lineTo(1, size - 2);
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(QColor(0x50, 0x50, 0x60));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(size * 0.3, size * 0.45, size * 0.4, size * 0.3));
    return image;
}

QImage filmIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x38, 0x48));
    p.drawRoundedRect(QRectF(1, 2, size - 2, size - 4), 2, 2);
    p.setBrush(Qt::white);
    // Four white sprocket holes are placed on each side, spaced (size-6)/4 apart; at 16 that puts
    // them at rows 3.5, 6, 8.5 and 11. The blue picture area, from x=6 to 10 and y=4 to 12, is
    // drawn last and covers the middle.
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(2.5, 3.5 + i * (size - 6) / 4.0, 2, 2));
        p.drawRect(QRectF(size - 4.5, 3.5 + i * (size - 6) / 4.0, 2, 2));
    }
    p.setBrush(QColor(0x6a, 0xb0, 0xf0));
    p.drawRect(QRectF(6, 4, size - 12, size - 8));
    return image;
}

QImage squareMask(int w, int h, int inset)
{
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    // With inset 0 the whole mask is black. With inset 1 a one-pixel white border stays around a
    // 14 x 14 black square at size 16.
    p.fillRect(QRect(inset, inset, w - 2 * inset, h - 2 * inset), Qt::black);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The information panel's round info button, 24 x 24; pressed, it darkens.
QImage infoButton(bool pressed)
{
    const int size = 24;
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ellipse bounds are inset half a pixel, so the 1-pixel outline stays within the 24 x 24
    // image.
    const QRectF r(0.5, 0.5, size - 1, size - 1);
    const QColor colour = pressed ? QColor(0x30, 0x50, 0x90) : QColor(0x50, 0x80, 0xd0);
    // The gradient is centred 3 pixels left of and 4 pixels above the middle, with radius 16.8,
    // fading from the lightened colour to the base colour.
    QRadialGradient g(r.center() - QPointF(3, 4), size * 0.7);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white dot and a round-capped stem at x=12 form the letter. Pressing changes only the base
    // colour; the letter does not move.
    p.drawEllipse(QRectF(10.2, 4.4, 3.6, 3.6));
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 11), QPointF(12, 18.5));
    return image;
}

QImage circleMask(int size)
{
    QImage image = canvas(size, size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A black antialiased disc fills the whole square. This one mask is saved once and serves both
    // Info pictures.
    p.drawEllipse(QRectF(0, 0, size, size));
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage appIcon()
{
    QImage image = canvas(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The radial gradient runs from (50, 40) with radius 100 and fills a 112-pixel rounded square
    // inset 8, with 24-pixel corners. A white 72 x 48 screen and a dark triangle are drawn on top.
    QRadialGradient g(QPointF(50, 40), 100);
    g.setColorAt(0, QColor(0x5a, 0x9c, 0xe8));
    g.setColorAt(1, QColor(0x1c, 0x3c, 0x78));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(28, 40, 72, 48));
    p.setBrush(QColor(0x1c, 0x3c, 0x78));
    playTriangle(p, QRectF(52, 50, 28, 28));
    return image;
}

QImage appIconMask()
{
    QImage image = canvas(128, 128, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // This is the same rounded rectangle as in appIcon, drawn in black so the mask matches the
    // icon exactly.
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage notAvailable()
{
    // The ground is opaque dark grey. A 100-pixel ring centred at (160, 120) is crossed by a slash
    // from (125, 155) to (195, 85), whose midpoint is that centre.
    QImage image = canvas(320, 240, QColor(0x40, 0x40, 0x48));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xa0, 0xa0, 0xa8), 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(110, 70, 100, 100));
    p.drawLine(QPointF(125, 155), QPointF(195, 85));
    return image.convertToFormat(QImage::Format_RGB32);
}

// --- the URL player's bar and buttons ---------------------------------------------------

// The player's bottom bar: wide enough for any window, since the bar stretches with it and
// its picture is drawn unscaled from the left.
// The bar under the URL player's movie. Its two resolution labels stand at its left, one
// above the other, and need opposite grounds: the normal resolution's light grey (179) reads
// on the dark bar, the current resolution's mid grey (102) on no dark ground at all. So the
// bar stays dark and carries a light plate in its lower left corner, under the current
// resolution's label (5, 29, 120 x 20 in the bar): both read at better than 4.5:1.
QImage playerBar()
{
    // The bar is 4096 x 50, a dark vertical gradient with a lighter line along its top row.
    QImage image = canvas(4096, 50);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 50);
    g.setColorAt(0, QColor(0x3a, 0x3c, 0x40));
    g.setColorAt(1, QColor(0x16, 0x17, 0x19));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(0x5a, 0x5d, 0x62));
    p.drawLine(0, 0, image.width() - 1, 0);
    return image;
}

void stepBackGlyph(QPainter &p, const QRectF &r)
{
    // Two left-pointing triangles, each half the box wide, are drawn right half first, then left
    // half, so they meet at the middle of the box.
    for (const double start : {0.5, 0.0}) {
        QPainterPath path;
        path.moveTo(r.left() + r.width() * start, r.center().y());
        path.lineTo(r.left() + r.width() * (start + 0.5), r.top());
        path.lineTo(r.left() + r.width() * (start + 0.5), r.bottom());
        path.closeSubpath();
        p.drawPath(path);
    }
}

void stepForwardGlyph(QPainter &p, const QRectF &r)
{
    // This is the mirror of stepBackGlyph: two right-pointing triangles, drawn left half first,
    // then right half.
    for (const double start : {0.0, 0.5}) {
        QPainterPath path;
        path.moveTo(r.left() + r.width() * start, r.top());
        path.lineTo(r.left() + r.width() * (start + 0.5), r.center().y());
        path.lineTo(r.left() + r.width() * start, r.bottom());
        path.closeSubpath();
        p.drawPath(path);
    }
}

void toStartGlyph(QPainter &p, const QRectF &r)
{
    // A bar 18% wide stands at the left edge. The triangle starts at 22%, leaving a 4% gap, and
    // spans to the right edge, pointing left.
    p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.18, r.height()));
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.22, r.center().y());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void toEndGlyph(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - r.width() * 0.22, r.center().y());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
    // The bar sits at the right edge, and the triangle stops at 22% from that edge, leaving the
    // same 4% gap as in toStartGlyph.
    p.drawRect(QRectF(r.right() - r.width() * 0.18, r.top(), r.width() * 0.18, r.height()));
}

void stopGlyph(QPainter &p, const QRectF &r)
{
    // The square is inset 8% on each side of the glyph box.
    p.drawRect(
            r.adjusted(r.width() * 0.08, r.height() * 0.08, -r.width() * 0.08, -r.height() * 0.08));
}

// A round button of the player's bar with its glyph; pressed, it is darker and its glyph
// sits a pixel lower.
QImage playerButton(int size, const Glyph &glyph, bool pressed)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is inset 1 pixel so its 1-pixel outline stays inside the image.
    const QRectF r = QRectF(0, 0, size, size).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // At rest the button has a light gradient and a dark glyph; pressed, it has a dark gradient
    // and a light glyph.
    g.setColorAt(0, pressed ? QColor(0x5c, 0x60, 0x66) : QColor(0xf2, 0xf3, 0xf5));
    g.setColorAt(1, pressed ? QColor(0x30, 0x32, 0x36) : QColor(0xa8, 0xac, 0xb2));
    p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(0xe8, 0xea, 0xee) : QColor(0x26, 0x28, 0x2c));
    // The glyph box is inset 30% of the size on each side. For Play at 42, r runs from 1 to 41 and
    // the glyph box from 13.6 to 28.4, 14.8 square. When pressed, drop moves both its top and
    // bottom down by 1.
    const double inset = size * 0.3;
    const double drop = pressed ? 1.0 : 0.0;
    glyph(p, r.adjusted(inset, inset + drop, -inset, -inset + drop));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // QGuiApplication takes argc by reference and removes Qt's own options from argv, so the check
    // below sees only the arguments that remain.
    QGuiApplication app(argc, argv);
    // A missing folder argument exits with 2, which keeps it apart from exit 1 for failed writes.
    if (argc < 2) {
        std::fprintf(stderr, "usage: makepictures <Resources folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates the folder and any missing parents, and does nothing if it already exists.
    // Its result is not checked; a failure shows up as save errors instead.
    QDir().mkpath(out);
    // Each save is folded in with &=, so one failed write does not stop the rest, and the exit
    // status becomes 1 if any write failed.
    bool ok = true;

    // Toolbar icons, 32 x 32, each with its mask.
    struct Tool
    {
        const char *picture;
        const char *mask;
        QColor colour;
        Glyph glyph;
    };
    // Thirteen tools are listed, all drawn as 32 x 32 tiles. Every mask comes from the same
    // tileMask(32), so only the file names and colours differ.
    const Tool tools[] = {
            {"ToolCreate_final.png", "ToolCreate_final_mask.jpg", QColor(0x3c, 0xa0, 0x50), plus},
            {"ToolDelete_final.png", "ToolDelete_final_mask.jpg", QColor(0xc8, 0x40, 0x40), cross},
            {"ToolStat_final.png", "ToolStat_final_mask.jpg", QColor(0x50, 0x70, 0xc0), bars},
            {"ToolImport_final.png",
             "ToolImport_final_mask.jpg",
             QColor(0x30, 0x90, 0xb0),
             arrowDown},
            {"ToolEdit_final.png", "ToolEdit_final_mask.jpg", QColor(0xd0, 0x90, 0x30), pencil},
            {"ToolRemove_final.png",
             "ToolRemove_final_mask.jpg",
             QColor(0xb0, 0x50, 0x70),
             minusCircle},
            {"ToolLaunch_final.png",
             "ToolLaunch_final_mask.jpg",
             QColor(0x40, 0x80, 0xd0),
             launchArrow},
            {"ToolLocate_final.png",
             "ToolLocate_final_mask.jpg",
             QColor(0x70, 0x70, 0x80),
             magnifier},
            {"ToolTrash_final.png", "ToolTrash_final_mask.jpg", QColor(0x60, 0x68, 0x70), trashCan},
            {"ToolPlay_final.png",
             "ToolPlay_final_final.jpg",
             QColor(0x30, 0xa0, 0x70),
             playTriangle},
            {"ToolInfo_final.png", "ToolInfo_final_mask.jpg", QColor(0x40, 0x70, 0xb8), info},
            {"ToolURLMovie_final.png",
             "ToolURLMovie_final_mask.jpg",
             QColor(0x80, 0x50, 0xb0),
             filmGlobe},
            {"ToolURL_final.png", "ToolURL_final_mask.jpg", QColor(0x30, 0x80, 0xa0), globe},
    };
    for (const Tool &t : tools) {
        // The picture is written as PNG to keep the tile's transparency, and the mask as JPG.
        ok &= save(tile(32, t.colour, t.glyph), out, QString::fromLatin1(t.picture), "PNG");
        ok &= save(tileMask(32), out, QString::fromLatin1(t.mask), "JPG");
    }
    // The preferences icon carries its own transparency (it has no mask file).
    ok &= save(tile(32, QColor(0x78, 0x80, 0x90), gear), out, QStringLiteral("prefs.png"), "PNG");

    // The about box's icon.
    ok &= save(appIcon(), out, QStringLiteral("Icon_128.tif"), "TIFF");
    // The mask follows appIcon's rounded square, with white around it.
    ok &= save(appIconMask(), out, QStringLiteral("Icon_128_mask.jpg"), "JPG");

    // The grid's shadows (the file names keep their old extension; the content is PNG).
    ok &= save(shadow(6, 100, true, false), out, QStringLiteral("rightPrevShadow.pct"), "PNG");
    // Each strip is 6 pixels thick: the right strip fades across its width, the lower strip down
    // its height, and the corner piece in both directions.
    ok &= save(shadow(200, 6, false, true), out, QStringLiteral("lowerPrevShadow.pct"), "PNG");
    ok &= save(shadow(6, 6, true, true), out, QStringLiteral("cornerPrevShadow.pct"), "PNG");

    // The main window's panel, drop zones and cell-size pictures.
    ok &= save(panelBackdrop(), out, QStringLiteral("BackgroundS.png"), "PNG");
    ok &= save(dropBox(false), out, QStringLiteral("DropMovbox.png"), "PNG");
    ok &= save(dropBox(true), out, QStringLiteral("DropFile.png"), "PNG");
    // The first argument of each size is the full picture; the frame and its mask take the same
    // width and height but different scales.
    ok &= save(picturesFrame(20, 18, 0.5), out, QStringLiteral("SizeA.png"), "PNG");
    ok &= save(frameMask(20, 18, 0.6), out, QStringLiteral("SizeA_mask.jpg"), "JPG");
    ok &= save(picturesFrame(35, 31, 0.8), out, QStringLiteral("SizeB.png"), "PNG");
    ok &= save(frameMask(35, 31, 0.9), out, QStringLiteral("SizeB_mask.jpg"), "JPG");

    // List row pictures.
    ok &= save(folderIcon(16), out, QStringLiteral("MovieFolder.png"), "PNG");
    // The folder's mask is entirely black.
    ok &= save(squareMask(16, 16, 0), out, QStringLiteral("MovieFolder_mask.jpg"), "JPG");
    ok &= save(filmIcon(16), out, QStringLiteral("Favicon.png"), "PNG");
    ok &= save(squareMask(16, 16, 1), out, QStringLiteral("Favicon_mask.jpg"), "JPG");

    // The information panel's info button, normal and pressed, with their mask.
    ok &= save(infoButton(false), out, QStringLiteral("Info.png"), "PNG");
    // The pressed picture differs only in its darker base colour.
    ok &= save(infoButton(true), out, QStringLiteral("Info2.png"), "PNG");
    ok &= save(circleMask(24), out, QStringLiteral("Info_mask.jpg"), "JPG");
    // The URL player's bar and its six buttons, resting (1) and pressed (2).
    ok &= save(playerBar(), out, QStringLiteral("MovieB.png"), "PNG");
    struct PlayerButton
    {
        const char *name;
        int size;
        Glyph glyph;
    };
    // Six buttons are listed: Play at 42, Stop at 24, the two step buttons at 34 and the two end
    // buttons at 30.
    const PlayerButton buttons[] = {
            {"Play",
             42,
             [](QPainter &p, const QRectF &r) {
                 // Moves the play triangle right by 5% of the box width while keeping its size.
                 playTriangle(p, r.adjusted(r.width() * 0.05, 0, r.width() * 0.05, 0));
             }},
            {"Stop", 24, stopGlyph},
            {"Left", 34, stepBackGlyph},
            {"Right", 34, stepForwardGlyph},
            {"LeftStop", 30, toStartGlyph},
            {"RightStop", 30, toEndGlyph},
    };
    for (const PlayerButton &b : buttons) {
        for (const int state : {1, 2}) {
            // The name joins the button's name with its state, for example Play1.png at rest and
            // Play2.png pressed.
            const QString name = QStringLiteral("%1%2.png").arg(QLatin1String(b.name)).arg(state);
            ok &= save(playerButton(b.size, b.glyph, state == 2), out, name, "PNG");
        }
    }

    // The screenshot of a movie that has none.
    ok &= save(notAvailable(), out, QStringLiteral("NotAvailable.png"), "PNG");

    // Exits 0 only if every file was written.
    return ok ? 0 : 1;
}
