#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "browser/Favorites.h"
#include "browser/TBrowserView.h"

class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QLabel;

namespace kronvel {

class TGameBrowserLink;

// The browser panel: address bar with its buttons and the browser tabs. The
// first tab holds the game browser, whose pages are read through its game
// link, and never closes; further tabs are ordinary browsing windows: pop-up
// windows of any tab (selected as they open), addresses typed in the bar,
// double-clicks on the empty part of the tab bar, and favourites.
class TBrowserTabs : public QWidget {
  Q_OBJECT

 public:
  explicit TBrowserTabs(QWidget* parent = nullptr);

  TBrowserView* Web() const { return GameView; }
  TGameBrowserLink* GameLink() const { return Link; }
  QTabWidget* WebPages() const { return Tabs; }
  QLineEdit* URLEdit() const { return AddressEdit; }

  // The browser of tab i (the game browser for 0); none outside the tabs.
  QWebEngineView* BrowserOf(int tab) const;

  // A new tab at the end with a browser configured like the others; the
  // selection stays where it is.
  QWebEngineView* NewBrowserTab();

  // Loads the address of the bar into the leftmost blank tab, or a new tab
  // when there is none; the selection stays where it is.
  void URLButtonClick();
  void RefreshButtonClick();
  void WebBackButtonClick();

  // A double-click on tab index (-1: on no tab): no tab opens a blank tab, a
  // tab after the first closes it.
  void WebPagesDblClick(int index);
  // Closes tab index (never the first) and selects the tab before it.
  void WebPagesTabClosed(int index);

  // Image loading in every tab, now and in tabs opened later. Pages already
  // shown keep their pictures.
  void SetLoadImages(bool load);
  bool LoadImages() const { return ImagesOn; }

  // The folder the favourites menu is built from.
  static QString DefaultFavoritesFolder();
  void SetFavoritesFolder(const QString& folder) { FavoritesFolder = folder; }
  QString FavoritesFolderPath() const { return FavoritesFolder; }

  // Rebuilds menu from the favourites folder: the refresh command (caption
  // refreshCaption, which rebuilds it again), a separator, then the folders
  // and links.
  // With `openFolderCaption`, the menu also has an item that opens the
  // favourites folder in the desktop's file manager (creating it first).
  void RefershMrkIEItemClick(QMenu* menu, const QString& refreshCaption,
                             const QString& openFolderCaption = QString());
  void OpenFavoritesFolderClick();
  // The entries of the last build: folder|name|address.
  const QStringList& FavoritesList() const { return Favorites; }
  // Opens a favourite's address as an address typed in the bar.
  void FavoriteItemClick(const QString& address);

 private:
  void Configure(QWebEngineView* view);
  QWebEngineView* AddTab();
  QWebEngineView* WebNewWindow2();
  void WebNavigateComplete2(QWebEngineView* view);
  void WebPagesTabSelected(int index);
  void AddFavoriteItems(QMenu* menu, const std::vector<TFavoritesMenuItem>& items);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QLabel* Label9 = nullptr;
  QLineEdit* AddressEdit = nullptr;
  QToolButton* URLButton = nullptr;
  QToolButton* RefreshButton = nullptr;
  QToolButton* WebBackButton = nullptr;
  QTabWidget* Tabs = nullptr;
  TBrowserView* GameView = nullptr;
  TGameBrowserLink* Link = nullptr;
  bool ImagesOn = true;
  QString FavoritesFolder;
  QStringList Favorites;
  QList<QPointer<QMenu>> FavoriteMenus;
};

}  // namespace kronvel
