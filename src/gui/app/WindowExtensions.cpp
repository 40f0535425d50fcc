/*
 * Sets and reads a window's opacity, keeping the last value set in a dynamic property.
 */
#include "gui/app/WindowExtensions.h"

#include <QVariant>
#include <QWidget>

namespace WindowExtensions {

static const char kOpacityProperty[] = "Opacity";

void setOpacity(QWidget *window, float value)
{
    window->setProperty(kOpacityProperty, QVariant::fromValue(value));
    window->setWindowOpacity(double(value));
}

float opacity(const QWidget *window)
{
    const QVariant value = window->property(kOpacityProperty);
    // The stored value wins; a window never set falls back to what Qt reports.
    return value.isValid() ? value.toFloat() : float(window->windowOpacity());
}

} // namespace WindowExtensions
