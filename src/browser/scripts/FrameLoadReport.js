// Runs in an isolated world of every frame as its document is created and
// reports the document's life: created, loaded, leaving (a navigation away
// has begun), stayed (that navigation was cancelled or stopped, and the
// document stays) and gone, with the frame's
// place (index path from the top document), window name and address. The
// reports go out as console messages that begin with a token the page never
// sees, so the page cannot forge them.
(function () {
  "use strict";
  var token = "@KRONVEL_REPORT_TOKEN@";
  var documentId = Math.random().toString(36).slice(2) + Date.now().toString(36);

  function indexPath() {
    var path = [];
    var win = window;
    while (win !== win.parent) {
      var parent = win.parent;
      var index = -1;
      for (var i = 0; i < parent.frames.length; i++) {
        if (parent.frames[i] === win) {
          index = i;
          break;
        }
      }
      path.unshift(index);
      win = parent;
    }
    return path;
  }

  function report(state) {
    var message = {
      state: state,
      document: documentId,
      path: indexPath(),
      name: window.name,
      url: document.URL
    };
    console.log(token + JSON.stringify(message));
  }

  // Every navigation counts (its event comes before the document's
  // beforeunload), so that the end of one that another has replaced is not
  // taken for the end of them all.
  var navigations = 0;

  function watchNavigation(event) {
    var begun = ++navigations;
    event.signal.addEventListener("abort", function () {
      // A navigation that replaces this one aborts it first; the events of
      // the new one come in the same turn, so look once they are through.
      setTimeout(function () {
        if (navigations === begun)
          report("stayed");
      }, 0);
    });
  }

  report("created");
  window.addEventListener("load", function () { report("complete"); });
  window.addEventListener("beforeunload", function () { report("leaving"); });
  window.addEventListener("pagehide", function () { report("gone"); });
  if (window.navigation && window.navigation.addEventListener)
    window.navigation.addEventListener("navigate", watchNavigation);
})();
