#pragma once

#include <QString>

class QAction;
class QWidget;

// The main window's ways out to the web and to the preferences: the five favourite
// websites (the preferences window's fields decide what opens), the maker's pages, and
// the preferences window shown in place of the main window.
namespace WebLinks {

// Favourite k (1 to 5) from its command button: the field's address opens when it holds
// "http://" anywhere (the desktop hand-off then opens only a whole http or https address).
void openFavourite(int k);

// The favourite chosen from the toolbar's "URLs" drop-down by its menu text: the first
// favourite with that label; its address as read at start opens unless the field is empty
// or only "http://".
void openChosenFavourite(const QString &menuText);

// The toolbar's "URLs" drop-down: a button with no name (a click on it is no command, only
// its menu is) whose menu lists the favourites' labels.
QAction *favouritesDropDown(QWidget *toolbar);

void openMakersHomePage();
void openDownloadPage();
void openUsersGuide();
void openSupportForum();

// Hides the main window and brings the preferences window forward.
void showPreferences(QWidget *mainWindow);

} // namespace WebLinks
