#pragma once

class QWidget;

// Window opacity, from fully transparent (0.0) to opaque (1.0), for the whole window.
// The value is passed on unchanged and kept readable, since a desktop without a
// compositor ignores it.
namespace WindowExtensions {

void setOpacity(QWidget *window, float value);
float opacity(const QWidget *window);

} // namespace WindowExtensions
