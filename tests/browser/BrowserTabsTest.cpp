/*
 * Drives the tabbed browser widget against a local fixture server and checks how tabs open, close,
 * navigate and take their captions, how the image option and the favourites menu behave, and how a
 * proxy change reaches the engine. The tests call the widget's handlers directly or emit the
 * signals of its controls, then poll with WaitFor, because page loads and scripts finish later in
 * the event loop. Tab 0 is the game tab throughout, and the other tabs are found by index. The
 * proxy tests change Qt's application proxy, which is shared by the whole process, so they set it
 * back to none when they end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineSettings>

#include "TFixtureServer.h"
#include "WaitFor.h"
#include "browser/SetProxy.h"
#include "browser/TBrowserTabs.h"

namespace kronvel {
namespace {

using test::TFixtureServer;
using test::WaitFor;

class BrowserTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that does not listen.
    ASSERT_TRUE(Site.Listen());
    Tabs.resize(900, 700);
    Tabs.show();
  }

  // Waits for the address and for a title as well, since the address alone may be reported before
  // the page has been read. The fixture page therefore has to have a title.
  bool Loaded(QWebEngineView* view, const QString& url) {
    return WaitFor([&] { return view->url() == QUrl(url) && !view->title().isEmpty(); });
  }

  // Gives the captions in tab order, so one comparison checks the number of tabs, their order and
  // their texts.
  QStringList Captions() const {
    QStringList captions;
    for (int i = 0; i < Tabs.WebPages()->count(); ++i)
      captions.append(Tabs.WebPages()->tabText(i));
    return captions;
  }

  // Declared before Tabs and so destroyed after it: the server outlives the views that load from
  // it.
  TFixtureServer Site{QStringLiteral(KRONVEL_BROWSER_FIXTURES)};
  TBrowserTabs Tabs;
};

TEST_F(BrowserTabsTest, TheFirstTabNeverClosesAndADoubleClickClosesAnother) {
  // The index -1 stands for a double-click that hit no tab, which opens a blank one.
  Tabs.WebPagesDblClick(-1);
  ASSERT_EQ(Tabs.WebPages()->count(), 2);
  Tabs.WebPages()->setCurrentIndex(1);
  // Three ways of closing tab 0 are tried while another tab is open: the handler, a double-click
  // and the tab row's own signal. The count has to stay at 2 after them.
  Tabs.WebPagesTabClosed(0);
  Tabs.WebPagesDblClick(0);
  emit Tabs.WebPages()->tabCloseRequested(0);
  EXPECT_EQ(Tabs.WebPages()->count(), 2);
  EXPECT_EQ(Tabs.BrowserOf(0), Tabs.Web());
  Tabs.WebPagesDblClick(1);
  EXPECT_EQ(Tabs.WebPages()->count(), 1);

  // A double-click on the empty part of the tab row opens a blank tab.
  const QPointF empty(Tabs.WebPages()->width() - 20, Tabs.WebPages()->tabBar()->height() / 2);
  // A real mouse event, sent to the tab widget and not to its handler, 20 pixels from the right
  // edge at half the tab row's height. With one tab left, that point lies beside the tabs.
  QMouseEvent click(QEvent::MouseButtonDblClick, empty, Tabs.WebPages()->mapToGlobal(empty),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Tabs.WebPages(), &click);
  EXPECT_EQ(Tabs.WebPages()->count(), 2);
  // The blank tab opens in the background and the game tab stays selected.
  EXPECT_EQ(Tabs.WebPages()->currentIndex(), 0);
  EXPECT_EQ(Tabs.WebPages()->tabText(0), "Дарнея");
}

TEST_F(BrowserTabsTest, AnAddressGoesToTheLeftmostBlankTabOrElseToANewOne) {
  Tabs.WebPagesDblClick(-1);
  Tabs.WebPagesDblClick(-1);
  // The new tabs get their captions a little later, so the test waits until both read about:blank
  // before it enters an address.
  ASSERT_TRUE(WaitFor([&] {
    return Captions() == QStringList{"Дарнея", "about:blank", "about:blank"};
  })) << Captions().join('|').toStdString();
  Tabs.URLEdit()->setText(Site.Url("/titled.php"));
  Tabs.URLButtonClick();
  // The page goes to tab 1, the leftmost blank one, although tab 0 is selected. Tab 2 stays blank
  // and the selection does not move.
  ASSERT_TRUE(Loaded(Tabs.BrowserOf(1), Site.Url("/titled.php")));
  EXPECT_TRUE(WaitFor([&] {
    return Captions() == QStringList{"Дарнея", "Titled page", "about:blank"};
  }));
  EXPECT_EQ(Tabs.WebPages()->currentIndex(), 0);

  // Closes the last blank tab, which leaves the game and the titled page. The next address finds
  // no blank tab and has to add one, again at index 2. It is entered with the Return key this
  // time, to cover the other way in.
  Tabs.WebPagesDblClick(2);
  Tabs.URLEdit()->setText(Site.Url("/popup.php"));
  emit Tabs.URLEdit()->returnPressed();
  ASSERT_EQ(Tabs.WebPages()->count(), 3);
  EXPECT_TRUE(Loaded(Tabs.BrowserOf(2), Site.Url("/popup.php")));
}

TEST_F(BrowserTabsTest, APopUpOpensAsASelectedTabTitledWithItsPage) {
  Tabs.Web()->load(QUrl(Site.Url("/titled.php")));
  ASSERT_TRUE(Loaded(Tabs.Web(), Site.Url("/titled.php")));
  Tabs.Web()->page()->runJavaScript(QStringLiteral("window.open('/popup.php', 'info')"));
  ASSERT_TRUE(WaitFor([&] { return Tabs.WebPages()->count() == 2; }));
  // Unlike a blank tab opened by a double-click, a pop-up is selected at once, and the address
  // field below follows it.
  EXPECT_EQ(Tabs.WebPages()->currentIndex(), 1);
  EXPECT_TRUE(WaitFor([&] {
    return Captions() == QStringList{"Дарнея", "Окно игры"};
  })) << Captions().join('|').toStdString();
  EXPECT_TRUE(WaitFor([&] { return Tabs.URLEdit()->text() == Site.Url("/popup.php"); }));
}

TEST_F(BrowserTabsTest, BackAndRefreshActOnTheSelectedTab) {
  // The new tab is not selected, so the first press of Back further down still acts on the game
  // tab. The two loads give this tab an earlier page to return to.
  QWebEngineView* second = Tabs.NewBrowserTab();
  second->load(QUrl(Site.Url("/titled.php")));
  ASSERT_TRUE(Loaded(second, Site.Url("/titled.php")));
  second->load(QUrl(Site.Url("/popup.php")));
  ASSERT_TRUE(Loaded(second, Site.Url("/popup.php")));
  Tabs.WebBackButtonClick();  // the game tab has no earlier page
  EXPECT_TRUE(Tabs.Web()->url().isEmpty());
  Tabs.WebPages()->setCurrentIndex(1);
  Tabs.WebBackButtonClick();
  EXPECT_TRUE(WaitFor([&] { return second->url() == QUrl(Site.Url("/titled.php")); }));

  bool reloaded = false;
  QObject::connect(second, &QWebEngineView::loadFinished, [&] { reloaded = true; });
  // The title set by script is lost when the page is read again, so the return of the old title
  // proves a real reload. The flag alone could also be set by a late end of the step back.
  second->page()->runJavaScript(QStringLiteral("document.title = 'changed'"));
  ASSERT_TRUE(WaitFor([&] { return second->title() == "changed"; }));
  Tabs.RefreshButtonClick();
  EXPECT_TRUE(WaitFor([&] { return reloaded && second->title() == "Titled page"; }));
}

TEST_F(BrowserTabsTest, TheImageOptionReachesEveryTabAndLaterOnes) {
  const auto imagesOf = [](QWebEngineView* view) {
    return view->page()->settings()->testAttribute(QWebEngineSettings::AutoLoadImages);
  };
  QWebEngineView* second = Tabs.NewBrowserTab();
  EXPECT_TRUE(imagesOf(Tabs.Web()) && imagesOf(second));
  Tabs.SetLoadImages(false);
  EXPECT_FALSE(imagesOf(Tabs.Web()));
  EXPECT_FALSE(imagesOf(second));
  // A tab made after the option was switched off has to start with it off.
  EXPECT_FALSE(imagesOf(Tabs.NewBrowserTab()));
  second->load(QUrl(Site.Url("/titled.php")));
  ASSERT_TRUE(Loaded(second, Site.Url("/titled.php")));
  bool done = false;
  // Starts as true, so the check at the end can pass only after the script's answer has made it
  // false. An image that was not loaded has a natural width of 0.
  bool pictureLoaded = true;
  second->page()->runJavaScript(QStringLiteral("document.images[0].naturalWidth > 0"),
                                [&](const QVariant& value) {
                                  pictureLoaded = value.toBool();
                                  done = true;
                                });
  ASSERT_TRUE(WaitFor([&] { return done; }));
  EXPECT_FALSE(pictureLoaded);
}

TEST_F(BrowserTabsTest, TheFavouritesMenuFollowsTheFolderAndOpensALink) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Writes a shortcut file and makes the folders above it first. The ASSERT inside leaves this
  // lambda only, not the test around it.
  const auto shortcut = [&](const QString& relative, const QString& address) {
    QDir(folder.path()).mkpath(QFileInfo(folder.filePath(relative)).path());
    QFile file(folder.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
  };
  shortcut("Игры/Карты/A.url", Site.Url("/popup.php"));
  shortcut("Игры/B.url", "http://b.invalid/");
  shortcut("C.url", Site.Url("/titled.php"));
  Tabs.SetFavoritesFolder(folder.path());
  QMenu menu;
  Tabs.RefershMrkIEItemClick(&menu, QStringLiteral("Обновить/получить"));

  const QList<QAction*> top = menu.actions();
  // The refresh item, a separator, the folder and the link C: folders come before links, and the
  // same order holds inside the submenu. A link's text is its file name without the extension, and
  // its address is in the tool tip.
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), "Обновить/получить");
  EXPECT_TRUE(top[1]->isSeparator());
  ASSERT_NE(top[2]->menu(), nullptr);
  EXPECT_EQ(top[2]->text(), "Игры");
  const QList<QAction*> games = top[2]->menu()->actions();
  ASSERT_EQ(games.size(), 2);
  EXPECT_EQ(games[0]->text(), "Карты");
  EXPECT_EQ(games[1]->text(), "B");
  EXPECT_EQ(games[1]->toolTip(), "http://b.invalid/");
  EXPECT_EQ(top[3]->text(), "C");
  // The links A, B and C are counted from all depths, while the two folders are not.
  EXPECT_EQ(Tabs.FavoritesList().size(), 3);

  shortcut("D.url", "http://d.invalid/");
  // The refresh item reads the folder again, and D makes the fifth entry.
  top[0]->trigger();
  EXPECT_EQ(menu.actions().size(), 5);

  // The actions are fetched anew because the refresh has filled the menu again. D comes after C,
  // so index 3 is still C. No blank tab is open, so the link gets a new one.
  menu.actions()[3]->trigger();
  ASSERT_EQ(Tabs.WebPages()->count(), 2);
  EXPECT_TRUE(Loaded(Tabs.BrowserOf(1), Site.Url("/titled.php")));
}

// Catches the desktop's opening of local folders.
class TOpenedUrls : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Opened;

 public slots:
  // QDesktopServices calls this slot by its name through the meta-object system. That is why the
  // class needs Q_OBJECT and the moc file included at the end.
  void Open(const QUrl& url) { Opened.append(url); }
};

TEST_F(BrowserTabsTest, TheFavouritesMenuOpensItsFolder) {
  QTemporaryDir parent;
  // The folder does not exist yet, and opening it from the menu has to create it.
  const QString folder = parent.filePath(QStringLiteral("Favorites"));
  Tabs.SetFavoritesFolder(folder);
  QMenu menu;
  Tabs.RefershMrkIEItemClick(&menu, QStringLiteral("Обновить/получить"),
                             QStringLiteral("Открыть папку избранного"));
  auto* open = menu.findChild<QAction*>(QStringLiteral("OpenFavoritesFolderItem"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "Открыть папку избранного");
  TOpenedUrls urls;
  // While this handler is set, opening a file address calls Open on urls and starts no program on
  // the desktop. It applies to the whole process, so it is removed right after the trigger.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "Open");
  open->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(urls.Opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
  // Refreshed, the menu keeps the item.
  menu.actions()[0]->trigger();
  EXPECT_NE(menu.findChild<QAction*>(QStringLiteral("OpenFavoritesFolderItem")), nullptr);
}

// The engine follows the application proxy without a restart when it is set,
// changed and switched off; the load that comes first after a change may still
// go the old way, the ones after it go the new way. (Loopback addresses never
// go through a proxy, hence the made-up host names.)
TEST_F(BrowserTabsTest, TheProxyAppliesWithoutARestart) {
  // Both servers act as proxies here and record the host names asked of them, which shows the way
  // a load went.
  TFixtureServer other{QStringLiteral(KRONVEL_BROWSER_FIXTURES)};
  ASSERT_TRUE(other.Listen());
  QWebEngineView* view = Tabs.NewBrowserTab();
  int finished = 0;
  bool lastOk = false;
  QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
    ++finished;
    lastOk = ok;
  });
  const auto load = [&](const QString& host) {
    // The count before the load tells its end apart from the ends of earlier loads.
    const int before = finished;
    view->load(QUrl(QStringLiteral("http://%1.invalid/titled.php").arg(host)));
    EXPECT_TRUE(WaitFor([&] { return finished > before; })) << host.toStdString();
    return lastOk;
  };
  // The first load may still go the old way, so its result is dropped and the second one counts.
  // The two use different host names, which keeps them apart in the servers' records.
  const auto settle = [&](const QString& host) {
    load(host + QStringLiteral("-first"));
    return load(host);
  };
  // Names under .invalid do not resolve, so without a proxy the load fails. A load that succeeds
  // below must have been answered by a proxy.
  EXPECT_FALSE(settle("direct"));
  ASSERT_TRUE(SetProxy(QStringLiteral("127.0.0.1:%1").arg(Site.Port())).Ok());
  EXPECT_TRUE(settle("set"));
  EXPECT_TRUE(Site.Proxied().contains("set.invalid"));

  ASSERT_TRUE(SetProxy(QStringLiteral("127.0.0.1:%1").arg(other.Port())).Ok());
  EXPECT_TRUE(settle("changed"));
  EXPECT_TRUE(other.Proxied().contains("changed.invalid"));
  EXPECT_FALSE(Site.Proxied().contains("changed.invalid"));

  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  EXPECT_FALSE(settle("off"));
  EXPECT_FALSE(other.Proxied().contains("off.invalid"));
}

TEST(SetProxyTest, RefusesATextWithoutHostOrPort) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  // The refused texts lack a host or a port, or have a port outside 1 to 65535 or with a letter in
  // it. A refusal has to leave the application proxy as it was.
  for (const char* text : {"", "proxy", "proxy:", ":8080", "proxy:0", "proxy:65536", "proxy:80a"}) {
    EXPECT_FALSE(SetProxy(QString::fromLatin1(text)).Ok()) << text;
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy) << text;
  }
  ASSERT_TRUE(SetProxy(QStringLiteral("proxy.example:3128")).Ok());
  EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), "proxy.example");
  EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 3128);
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpProxy);
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

}  // namespace
}  // namespace kronvel

#include "BrowserTabsTest.moc"
