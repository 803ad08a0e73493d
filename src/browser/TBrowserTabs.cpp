/*
 * Builds the browser panel and routes its buttons, tab events and page signals to the right
 * browser. The game browser and the later tabs all go through Configure, which applies the image
 * setting, the maker of pop-up windows and the signals that keep captions and address bar current.
 * Tab 0 is the game browser, so the code that closes or renames tabs works from index 1 up.
 * Favourites share the path of typed addresses: a click fills the bar, and URLButtonClick loads
 * it.
 */
#include "browser/TBrowserTabs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>

#include "browser/TGameBrowserLink.h"

namespace kronvel {

namespace {

QToolButton* FlatButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  return button;
}

}  // namespace

TBrowserTabs::TBrowserTabs(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WebPanel"));
  Label9 = new QLabel(QStringLiteral("Url:"), this);
  Label9->setObjectName(QStringLiteral("Label9"));
  AddressEdit = new QLineEdit(this);
  AddressEdit->setObjectName(QStringLiteral("URLEdit"));
  URLButton = FlatButton(this, "URLButton", QStyle::SP_ArrowRight,
                         QStringLiteral("Перейти на страницу..."));
  RefreshButton = FlatButton(this, "RefreshButton", QStyle::SP_BrowserReload,
                             QStringLiteral("Обновить текущее окно"));
  WebBackButton = FlatButton(this, "WebBackButton", QStyle::SP_ArrowBack, QStringLiteral("Назад"));

  Tabs = new QTabWidget(this);
  Tabs->setObjectName(QStringLiteral("WebPages"));
  Tabs->setTabsClosable(true);
  // Lets eventFilter see the double-clicks that land beside the tabs.
  Tabs->installEventFilter(this);
  GameView = new TBrowserView(Tabs);
  GameView->setObjectName(QStringLiteral("Web"));
  Link = new TGameBrowserLink(GameView, this);
  Configure(GameView);
  Tabs->addTab(GameView, QStringLiteral("Дарнея"));
  // The style decides on which side the close button sits, so both sides are cleared to leave the
  // game tab without one.
  for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide})
    Tabs->tabBar()->setTabButton(0, side, nullptr);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(Label9);
  bar->addWidget(AddressEdit, 1);
  for (QToolButton* button : {URLButton, RefreshButton, WebBackButton})
    bar->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(Tabs, 1);

  connect(URLButton, &QToolButton::clicked, this, &TBrowserTabs::URLButtonClick);
  connect(AddressEdit, &QLineEdit::returnPressed, this, &TBrowserTabs::URLButtonClick);
  connect(RefreshButton, &QToolButton::clicked, this, &TBrowserTabs::RefreshButtonClick);
  connect(WebBackButton, &QToolButton::clicked, this, &TBrowserTabs::WebBackButtonClick);
  connect(Tabs, &QTabWidget::tabCloseRequested, this, &TBrowserTabs::WebPagesTabClosed);
  connect(Tabs, &QTabWidget::tabBarDoubleClicked, this, &TBrowserTabs::WebPagesDblClick);
  connect(Tabs, &QTabWidget::currentChanged, this, &TBrowserTabs::WebPagesTabSelected);
  FavoritesFolder = DefaultFavoritesFolder();
}

QString TBrowserTabs::DefaultFavoritesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/Favorites");
}

void TBrowserTabs::Configure(QWebEngineView* view) {
  view->page()->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, ImagesOn);
  view->page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  // TBrowserView declares no Q_OBJECT, so qobject_cast could not tell it from its base class.
  if (auto* browser = dynamic_cast<TBrowserView*>(view))
    browser->SetWindowMaker([this] { return WebNewWindow2(); });
  // Address and title change at different moments of a load, so either signal refreshes both the
  // caption and the bar.
  connect(view, &QWebEngineView::urlChanged, this, [this, view] { WebNavigateComplete2(view); });
  connect(view, &QWebEngineView::titleChanged, this, [this, view] { WebNavigateComplete2(view); });
}

QWebEngineView* TBrowserTabs::BrowserOf(int tab) const {
  return qobject_cast<QWebEngineView*>(Tabs->widget(tab));
}

QWebEngineView* TBrowserTabs::AddTab() {
  auto* view = new TBrowserView(Tabs);
  Configure(view);
  // The blocker ends with this method. WebNewWindow2 selects the new tab only afterwards, so that
  // its currentChanged still reaches WebPagesTabSelected and updates the address bar.
  const QSignalBlocker blocker(Tabs);
  Tabs->addTab(view, QString());
  return view;
}

QWebEngineView* TBrowserTabs::NewBrowserTab() {
  return AddTab();
}

QWebEngineView* TBrowserTabs::WebNewWindow2() {
  QWebEngineView* view = AddTab();
  Tabs->setCurrentWidget(view);
  return view;
}

void TBrowserTabs::WebNavigateComplete2(QWebEngineView* view) {
  const int index = Tabs->indexOf(view);
  // Index 0 keeps its fixed caption, and -1 means the browser has already been taken out of the
  // tabs, as after WebPagesTabClosed.
  if (index > 0)
    Tabs->setTabText(index, view->title());
  // The bar follows the selected tab, not the browser that signalled, so a page loading in the
  // background does not put its address there.
  WebPagesTabSelected(Tabs->currentIndex());
}

void TBrowserTabs::WebPagesTabSelected(int index) {
  // BrowserOf gives null for an index outside the tabs, such as -1, and the bar then keeps its
  // text.
  if (QWebEngineView* view = BrowserOf(index))
    AddressEdit->setText(view->url().toString());
}

void TBrowserTabs::URLButtonClick() {
  QWebEngineView* target = nullptr;
  for (int i = 0; i < Tabs->count() && target == nullptr; ++i) {
    // Blank tabs are recognised by their caption, which WebNavigateComplete2 copies from the page
    // title. The game tab has a fixed caption and is therefore not picked, and a new tab whose
    // caption is still empty does not match.
    if (Tabs->tabText(i) == u"about:blank")
      target = BrowserOf(i);
  }
  if (target == nullptr)
    target = NewBrowserTab();
  // fromUserInput completes what a user leaves out: a bare host name gets the http scheme.
  target->load(QUrl::fromUserInput(AddressEdit->text()));
}

void TBrowserTabs::RefreshButtonClick() {
  if (QWebEngineView* view = BrowserOf(Tabs->currentIndex()))
    view->reload();
}

void TBrowserTabs::WebBackButtonClick() {
  if (QWebEngineView* view = BrowserOf(Tabs->currentIndex()))
    view->back();
}

// A double-click on tab 0 falls through both branches and does nothing.
void TBrowserTabs::WebPagesDblClick(int index) {
  if (index < 0)
    NewBrowserTab()->load(QUrl(QStringLiteral("about:blank")));
  else if (index > 0)
    WebPagesTabClosed(index);
}

void TBrowserTabs::WebPagesTabClosed(int index) {
  if (index <= 0 || index >= Tabs->count())
    return;
  QWidget* page = Tabs->widget(index);
  // The neighbour is selected before the removal, while the indexes still hold: closing tab 3
  // selects tab 2, even when another tab was current.
  Tabs->setCurrentIndex(index - 1);
  Tabs->removeTab(index);
  // removeTab only takes the page out of the widget and does not delete it. Deletion waits for the
  // event loop, so signal handlers still running for the page can return first.
  page->deleteLater();
}

void TBrowserTabs::SetLoadImages(bool load) {
  // Configure reads this value for tabs opened later; the loop below covers those already open.
  ImagesOn = load;
  for (int i = 0; i < Tabs->count(); ++i) {
    if (QWebEngineView* view = BrowserOf(i))
      view->page()->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, load);
  }
}

bool TBrowserTabs::eventFilter(QObject* watched, QEvent* event) {
  // The tab bar does not reach over the empty part of its row: a
  // double-click there arrives at the tab widget itself.
  if (watched == Tabs && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Positions are relative to the tab widget, whose top row is the tab bar; double-clicks
    // further down are passed on.
    if (mouse->position().y() < Tabs->tabBar()->height()) {
      WebPagesDblClick(-1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TBrowserTabs::OpenFavoritesFolderClick() {
  QDir().mkpath(FavoritesFolder);
  QDesktopServices::openUrl(QUrl::fromLocalFile(FavoritesFolder));
}

void TBrowserTabs::RefershMrkIEItemClick(QMenu* menu, const QString& refreshCaption,
                                         const QString& openFolderCaption) {
  const std::vector<std::string> entries =
      CollectFavorites(FavoritesFolder.toStdString(), std::string());
  // QMenu::clear does not delete submenus, so those of the last build are deleted here.
  // AddFavoriteItems lists a parent before its children; deleting the parent deletes them too,
  // their guarded pointers turn null, and the later delete does nothing.
  for (const QPointer<QMenu>& submenu : FavoriteMenus)
    delete submenu.data();
  FavoriteMenus.clear();
  menu->clear();
  menu->setToolTipsVisible(true);
  // The menu is the caller's, so the refresh command holds it by a guarded pointer. The captions
  // are copied into the command, which passes them on so that the rebuilt menu looks the same.
  QPointer<QMenu> target(menu);
  menu->addAction(refreshCaption, this, [this, target, refreshCaption, openFolderCaption] {
    if (!target.isNull())
      RefershMrkIEItemClick(target, refreshCaption, openFolderCaption);
  });
  if (!openFolderCaption.isEmpty()) {
    QAction* open =
        menu->addAction(openFolderCaption, this, &TBrowserTabs::OpenFavoritesFolderClick);
    open->setObjectName(QStringLiteral("OpenFavoritesFolderItem"));
  }
  menu->addSeparator();
  AddFavoriteItems(menu, BuildFavoritesMenu(entries));
  // Filled from the same entries as the menu, in the same order, so a link's Tag is also its index
  // in this list.
  Favorites.clear();
  for (const std::string& entry : entries)
    Favorites.append(QString::fromStdString(entry));
}

void TBrowserTabs::AddFavoriteItems(QMenu* menu, const std::vector<TFavoritesMenuItem>& items) {
  for (const TFavoritesMenuItem& item : items) {
    const QString caption = QString::fromStdString(item.Caption);
    if (item.IsFolder) {
      auto* submenu = new QMenu(caption, menu);
      submenu->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
      submenu->setToolTipsVisible(true);
      FavoriteMenus.append(submenu);
      menu->addMenu(submenu);
      AddFavoriteItems(submenu, item.Items);
      continue;
    }
    // The item tree is a temporary that is gone once the menu is built, so the click handler keeps
    // its own copy of the address.
    const QString address = QString::fromStdString(item.Hint);
    QAction* link = menu->addAction(style()->standardIcon(QStyle::SP_FileLinkIcon), caption, this,
                                    [this, address] { FavoriteItemClick(address); });
    link->setToolTip(address);
    link->setData(item.Tag);
  }
}

void TBrowserTabs::FavoriteItemClick(const QString& address) {
  AddressEdit->setText(address);
  URLButtonClick();
}

}  // namespace kronvel
