/*
 * Every read goes through BackgroundRead::start(), which takes the work for the worker thread and
 * the handler for its result. m_dropped tells finishDrop() whether the read is a drop worth
 * waiting for; m_commandWaits and m_notNow carry a not-now result from the handler back to a
 * waiting finishDrop().
 */
#include "gui/import/ScreenshotDrop.h"

#include "core/import/ScreenshotImage.h"
#include "gui/import/DropCanvas.h"
#include "gui/platform/Dialogs.h"

#include <QFileInfo>
#include <QPixmap>
#include <QPointer>

ScreenshotDrop::ScreenshotDrop(DropCanvas *zone)
    : BackgroundRead(zone)
    , m_zone(zone)
{}

void ScreenshotDrop::drop(const QStringList &paths, std::function<void(const QString &)> taken)
{
    if (paths.isEmpty())
        return;
    const QString dropped = paths.first();
    m_dropped = dropped;
    start([dropped](const StopFlag &stop) { return ScreenshotImage::take(dropped, stop); },
          [this, picture = QFileInfo(dropped).absoluteFilePath(), taken = std::move(taken)](
                  const ScreenshotImage::Taken &result) {
              // While a command waits, a not-now result is only recorded, for finishDrop() to
              // return as NotNow; otherwise it is handled below like any other result.
              if (result.notNow && m_commandWaits) {
                  m_notNow = true;
                  return;
              }
              if (!result.refusal.isEmpty()) {
                  Dialogs::message(result.refusal);
                  return;
              }
              taken(picture);
              m_zone->setBackdrop(QPixmap::fromImage(result.thumbnail));
          });
}

void ScreenshotDrop::showThumbnail(const QString &screenshot, std::function<void(bool)> done)
{
    // An empty m_dropped marks this read as a thumbnail's, so finishDrop() does not wait for it.
    m_dropped.clear();
    start([screenshot](
                  const StopFlag &stop) { return ScreenshotImage::thumbnail(screenshot, stop); },
          [this, done = std::move(done)](const QImage &thumbnail) {
              if (!thumbnail.isNull())
                  m_zone->setBackdrop(QPixmap::fromImage(thumbnail));
              done(!thumbnail.isNull());
          });
}

ScreenshotDrop::Finished ScreenshotDrop::finishDrop()
{
    if (!isReading() || m_dropped.isEmpty())
        return Finished::Done;
    // finish() keeps the windows drawn while waiting, so the window may close and delete this
    // object meanwhile; no member is touched once that happened.
    const QPointer<ScreenshotDrop> alive(this);
    m_commandWaits = true;
    // Reset so a not-now from an earlier wait is not reported for this drop.
    m_notNow = false;
    const bool finished =
            finish(QStringLiteral("Reading \"%1\"...").arg(QFileInfo(m_dropped).fileName()));
    if (!alive)
        return Finished::GivenUp;
    m_commandWaits = false;
    if (!finished)
        return Finished::GivenUp;
    return m_notNow ? Finished::NotNow : Finished::Done;
}
