// The page snapshot: the document tree of the top document and of every frame
// in it, as the page readers take it. Runs in an isolated world of the top
// document and answers with the JSON text of that tree.
(function () {
  "use strict";

  var voidElements = {
    area: 1, base: 1, br: 1, col: 1, embed: 1, hr: 1, img: 1, input: 1, keygen: 1,
    link: 1, meta: 1, param: 1, source: 1, track: 1, wbr: 1, basefont: 1, bgsound: 1,
    frame: 1
  };
  var rawTextElements = {
    script: 1, style: 1, xmp: 1, iframe: 1, noembed: 1, noframes: 1, plaintext: 1,
    noscript: 1
  };

  function escapeText(text) {
    return text.replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;")
      .replace(/</g, "&lt;").replace(/>/g, "&gt;");
  }

  // The classic attribute form: a value without blanks, quotes, '=', '<',
  // '>' or back-ticks stands bare; any other value is double-quoted.
  function attributeText(attribute) {
    var value = attribute.value.replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;");
    if (value !== "" && !/[\s"'=<>`]/.test(value))
      return " " + attribute.name + "=" + value;
    return " " + attribute.name + "=\"" + value.replace(/"/g, "&quot;") + "\"";
  }

  function nodeMarkup(node, inRawText) {
    switch (node.nodeType) {
      case Node.ELEMENT_NODE:
        return elementMarkup(node);
      case Node.TEXT_NODE:
      case Node.CDATA_SECTION_NODE:
        return inRawText ? node.data : escapeText(node.data);
      case Node.COMMENT_NODE:
        return "<!--" + node.data + "-->";
      default:
        return "";
    }
  }

  function childrenMarkup(element) {
    var tag = element.localName;
    var parent = tag === "template" && element.content ? element.content : element;
    var raw = rawTextElements.hasOwnProperty(tag);
    var out = "";
    for (var child = parent.firstChild; child !== null; child = child.nextSibling)
      out += nodeMarkup(child, raw);
    return out;
  }

  function elementMarkup(element) {
    var tag = element.localName;
    var out = "<" + tag;
    for (var i = 0; i < element.attributes.length; i++)
      out += attributeText(element.attributes[i]);
    out += ">";
    if (voidElements.hasOwnProperty(tag))
      return out;
    return out + childrenMarkup(element) + "</" + tag + ">";
  }

  function renderedText(element) {
    var text = element.innerText;
    if (typeof text !== "string")
      text = element.textContent || "";
    return text.replace(/\r\n|\r|\n/g, "\r\n");
  }

  function markedUp(element) {
    return { html: childrenMarkup(element), text: renderedText(element) };
  }

  function tablesOf(doc) {
    var tables = doc.getElementsByTagName("table");
    var result = [];
    for (var t = 0; t < tables.length; t++) {
      var rows = [];
      for (var r = 0; r < tables[t].rows.length; r++) {
        var cells = [];
        var row = tables[t].rows[r];
        for (var c = 0; c < row.cells.length; c++)
          cells.push(markedUp(row.cells[c]));
        rows.push({ cells: cells });
      }
      result.push({ rows: rows });
    }
    return result;
  }

  function divsOf(doc) {
    var divs = doc.getElementsByTagName("div");
    var result = [];
    for (var i = 0; i < divs.length; i++) {
      var entry = markedUp(divs[i]);
      result.push({ id: divs[i].id, html: entry.html, text: entry.text });
    }
    return result;
  }

  function imagesOf(doc) {
    var result = [];
    for (var i = 0; i < doc.images.length; i++)
      result.push({ id: doc.images[i].id, src: doc.images[i].src });
    return result;
  }

  function formsOf(doc) {
    var result = [];
    for (var f = 0; f < doc.forms.length; f++) {
      var elements = [];
      var list = doc.forms[f].elements;
      for (var e = 0; e < list.length; e++) {
        var name = list[e].getAttribute("name");
        elements.push({ name: name === null ? "" : name, type: String(list[e].type || "") });
      }
      result.push({ elements: elements });
    }
    return result;
  }

  // The element that holds a child window, found from the parent's side:
  // its address and name stay readable when the child is another site's.
  function holderOf(doc, child) {
    var holders = doc.querySelectorAll("frame, iframe");
    for (var i = 0; i < holders.length; i++)
      if (holders[i].contentWindow === child)
        return holders[i];
    return null;
  }

  function unreadable(doc, child, reason) {
    var holder = holderOf(doc, child);
    return {
      url: holder !== null ? holder.src : "",
      name: holder !== null ? holder.name : "",
      error: reason,
      frames: [], tables: [], divs: [], images: [], forms: []
    };
  }

  function documentOf(win, depth) {
    var doc = win.document;
    var frames = [];
    for (var i = 0; i < win.frames.length; i++) {
      var child = win.frames[i];
      var childDoc = null;
      var reason = "";
      try {
        childDoc = child.document;
        if (childDoc === null || childDoc === undefined)
          reason = "the frame holds no document";
      } catch (e) {
        reason = "access denied: the frame shows another site (" + String(e && e.name) + ")";
      }
      if (reason === "" && depth >= 15)
        reason = "frames nested too deeply";
      frames.push(reason === "" ? documentOf(child, depth + 1) : unreadable(doc, child, reason));
    }
    return {
      url: doc.URL,
      name: win.name,
      error: null,
      frames: frames,
      tables: tablesOf(doc),
      divs: divsOf(doc),
      images: imagesOf(doc),
      forms: formsOf(doc)
    };
  }

  return JSON.stringify(documentOf(window, 0));
})();
