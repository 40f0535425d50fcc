#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A screenshot the user gives a profile (the import window, the profile editor): what is
// taken, and the small picture that stands for it on a 64 x 64 drop zone.
namespace ScreenshotImage {

constexpr int MinWidth = 140;
constexpr int MinHeight = 100;
constexpr int ThumbnailSide = 64;

// The message for a file that is refused.
QString refusalMessage();

// The picture's size as its file states it, without decoding the picture; invalid when
// the path is no regular file or holds no picture this build can read.
QSize pictureSize(const QString &path);

// True for a regular file holding a picture of at least MinWidth x MinHeight.
bool acceptable(const QString &path);

// The thumbnail: a ThumbnailSide-square picture holding the whole image scaled into its
// top-left corner with its proportions kept, the longer side filling the square; the
// strip the image leaves, and every pure white pixel, transparent. Null when the file
// holds no picture.
QImage thumbnail(const QString &path);

} // namespace ScreenshotImage
