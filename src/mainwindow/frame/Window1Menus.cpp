// The main window's menu commands, toolbar commands and web links.

#include "mainwindow/frame/Window1.h"

void Window1::AddMenuHandlers() {}
void Window1::Event_EnableMenuItems() {}
bool Window1::_FileQuit_Action() { return false; }
bool Window1::_HelpAbout_Action() { return false; }
bool Window1::_HelpCheckUpdate_Action() { return false; }
bool Window1::_HelpDownload_Action() { return false; }
bool Window1::_HelpGuide_Action() { return false; }
bool Window1::_HelpPrefs_Action() { return false; }
bool Window1::_HelpSupport_Action() { return false; }
bool Window1::_FileImport_Action() { return false; }
bool Window1::_FileNew_Action() { return false; }
bool Window1::_AlbumDelete_Action() { return false; }
bool Window1::_AlbumNew_Action() { return false; }
bool Window1::_MovieShowMovieInfo_Action() { return false; }
bool Window1::_WindowFull_Action() { return false; }
bool Window1::_WindowNormal_Action() { return false; }
bool Window1::_WindowFitScreen_Action() { return false; }
bool Window1::_View50_Action() { return false; }
bool Window1::_View200_Action() { return false; }
bool Window1::_View150_Action() { return false; }
bool Window1::_View25_Action() { return false; }
bool Window1::_ViewNormal_Action() { return false; }
bool Window1::_OpenURLOpen1_Action() { return false; }
bool Window1::_OpenURLOpen2_Action() { return false; }
bool Window1::_OpenURLOpen3_Action() { return false; }
bool Window1::_OpenURLOpen4_Action() { return false; }
bool Window1::_OpenURLOpen5_Action() { return false; }
bool Window1::_OpenURLMovie_Action() { return false; }
bool Window1::_MovieProfileEdit_Action() { return false; }
bool Window1::_MovieProfileRemove_Action() { return false; }
bool Window1::_MovieProfileLaunch_Action() { return false; }
bool Window1::_MovieProfileLocate_Action() { return false; }
bool Window1::_MovieProfileTrash_Action() { return false; }
bool Window1::_MovieProfileExport_Action() { return false; }
bool Window1::_MovieProfilePlay_Action() { return false; }
void Window1::Toolbar1_Open() {}
void Window1::Toolbar1_Action(const QString &) {}
void Window1::Toolbar1_DropDownMenuAction(QAction *, QAction *) {}
void Window1::OpenURLButton1_Action() {}
void Window1::OpenURLButton2_Action() {}
void Window1::OpenURLButton3_Action() {}
void Window1::OpenURLButton4_Action() {}
void Window1::OpenURLButton5_Action() {}
void Window1::URLMovieButton1_Action() {}
bool Window1::KQZTText_MouseDown(int, int) { return false; }
void Window1::KQZTText_MouseEnter() {}
void Window1::KQZTText_MouseExit() {}
