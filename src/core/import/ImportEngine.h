#pragma once

#include "core/catalogue/Catalog.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Stores one movie as a profile of an album: the screenshot file in the album's folder
// and the Movies row, both or neither. It touches no window: the caller has measured the
// movie and gives the album, the values and the order number; it gets back either the
// stored profile or the message to show, with nothing left behind.
class ImportEngine
{
public:
    // What the media-information report gave for the movie (each may be empty).
    struct Measured
    {
        QString width;
        QString height;
        QString duration;
        QString frameRate;
        QString rotation; // degrees, as the report gives them
    };

    struct Outcome
    {
        enum class Result {
            Stored,       // the row and the screenshot are there
            Refused,      // nothing was stored; message says why
            DatabaseError // nothing was stored; the catalogue's last error says why
        };
        Result result = Result::Refused;
        QString message;
        Catalog::Profile profile; // the row as stored
        QString screenshotFile;   // the stored screenshot's path

        bool stored() const { return result == Result::Stored; }
    };

    // A movie chosen by hand, as it was when it was measured.
    struct ChosenMovie
    {
        QString path;
        QString name; // the name the profile shows for it
        QString size; // its length in bytes then, as decimal text
    };

    // The album's name (its Albums row and its folder in the store) and the moment that
    // names the screenshot and dates the row.
    ImportEngine(const QString &albumName, const QDateTime &moment);

    // Cuts the screenshot from the movie with the frame tool, at the second the
    // shot-second text asks for (a random one for "0"), and stores the profile.
    Outcome importWithAutoShot(const QString &moviePath,
                               const Measured &measured,
                               const QString &shotSecondText,
                               int order) const;

    // Stores the profile with the picture the user gave (screenshotSource), or with the
    // default picture "NotAvailable.png" of the resource folder when that is empty. The
    // picture is copied under the stamp and its own extension, to a name that no item of
    // the album folder has yet; the source and every other file there stay as they were.
    Outcome importWithScreenshot(const ChosenMovie &movie,
                                 const Measured &measured,
                                 const QString &screenshotSource,
                                 int order) const;

    // Test seam: runs once the screenshot is in place, just before the movie is checked
    // again and the row written (nothing when empty).
    static void setBeforeStoreForTest(std::function<void()> observer);

private:
    Outcome refused(const QString &message) const;
    // Writes the row for a screenshot that is in place; a profile without a size gets the
    // movie's length as it is now. Whatever stops the row takes the screenshot away.
    Outcome store(Catalog::Profile profile,
                  const QString &screenshotFile,
                  const QString &movieGoneMessage) const;
    Catalog::Profile profileOf(const QString &moviePath,
                               const QString &movieName,
                               const Measured &measured,
                               const QString &screenshotName,
                               int order) const;

    QString m_albumName;
    QDateTime m_moment;
};
