// The window in its start state, for the page to show before the program has come: the built
// program itself (quillet.js, quillet.wasm) runs under Node in a small document of its own
// until its loop first waits; what its peers built is written out as markup, and where they
// placed it as style rules (a page whose policy admits only its own files' styles has no
// inline style), with the window's own style (QW.STYLE). The program takes these elements over
// when it runs in the page (page/core.js, QW.adopt).
//
//     node prerender.js BUILD_DIR   prints {"markup": ..., "style": ..., "title": ...}
//
// The document here is what the peers' page scripts use of one, no more. A caption's width is
// the browser's font's, which only the page knows: a check box's width is left to its caption
// until the program sets it.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

const VOID = new Set(["img", "input"]);
const kebab = (name) => name.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase());

class Node_ {
  constructor(document) {
    this.ownerDocument = document;
    this.parentNode = null;
    this.childNodes = [];
  }
  get isConnected() {
    let n = this;
    while (n.parentNode) n = n.parentNode;
    return n === this.ownerDocument;
  }
  appendChild(child) {
    if (child.parentNode) child.remove();
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }
  insertBefore(child, before) {
    if (!before) return this.appendChild(child);
    if (child.parentNode) child.remove();
    child.parentNode = this;
    this.childNodes.splice(this.childNodes.indexOf(before), 0, child);
    return child;
  }
  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.childNodes;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }
  contains(other) {
    for (let n = other; n; n = n.parentNode) if (n === this) return true;
    return false;
  }
  get textContent() {
    return this.childNodes.map((c) => c.textContent).join("");
  }
  set textContent(text) {
    this.childNodes.forEach((c) => { c.parentNode = null; });
    this.childNodes = [];
    if (text !== "") this.appendChild(new Text_(this.ownerDocument, String(text)));
  }
  get children() {
    return this.childNodes.filter((c) => c.nodeType === 1);
  }
  elements() {
    return this.children.flatMap((c) => [c, ...c.elements()]);
  }
  querySelectorAll(selector) {
    return this.elements().filter((e) => e.matches(selector));
  }
  querySelector(selector) {
    return this.querySelectorAll(selector)[0] || null;
  }
}

class Text_ extends Node_ {
  constructor(document, text) {
    super(document);
    this.nodeType = 3;
    this.data = text;
  }
  get textContent() { return this.data; }
  set textContent(text) { this.data = String(text); }
}

// Properties that stand for attributes, as in the DOM.
const REFLECTED = {className: "class", id: "id", type: "type", title: "title", alt: "alt",
                   src: "src", srcset: "srcset", sizes: "sizes", inputMode: "inputmode",
                   autocomplete: "autocomplete", name: "name"};

class Element_ extends Node_ {
  constructor(document, tag) {
    super(document);
    this.nodeType = 1;
    this.tagName = tag.toUpperCase();
    this.attributes = new Map();
    this.value = "";
    this.checked = false;
    this.selectionStart = this.selectionEnd = 0;
    this.selectionDirection = "none";
    // A property set to nothing is removed, as in the DOM.
    const styles = new Map();
    const setStyle = (name, v) => {
      if (String(v) === "") styles.delete(name);
      else styles.set(name, String(v));
    };
    this.styles = styles;
    this.style = new Proxy({}, {
      get: (_, name) => name === "setProperty" ? setStyle :
          name === "removeProperty" ? (n) => styles.delete(n) : styles.get(kebab(name)) || "",
      set: (_, name, v) => { setStyle(kebab(name), v); return true; }
    });
    const attrs = this.attributes;
    const data = (name) => "data-" + kebab(name);
    this.dataset = new Proxy({}, {
      get: (_, name) => attrs.get(data(name)),
      set: (_, name, v) => { attrs.set(data(name), String(v)); return true; },
      deleteProperty: (_, name) => { attrs.delete(data(name)); return true; },
      has: (_, name) => attrs.has(data(name))
    });
    for (const [prop, attr] of Object.entries(REFLECTED)) {
      Object.defineProperty(this, prop, {
        get: () => attrs.get(attr) || "",
        set: (v) => attrs.set(attr, String(v))
      });
    }
  }
  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  getAttribute(name) { return this.attributes.has(name) ? this.attributes.get(name) : null; }
  removeAttribute(name) { this.attributes.delete(name); }
  hasAttribute(name) { return this.attributes.has(name); }
  get hidden() { return this.attributes.has("hidden"); }
  set hidden(v) { if (v) this.attributes.set("hidden", ""); else this.attributes.delete("hidden"); }
  get tabIndex() { return Number(this.attributes.get("tabindex") || 0); }
  set tabIndex(v) { this.attributes.set("tabindex", String(v)); }
  get spellcheck() { return this.attributes.get("spellcheck") !== "false"; }
  set spellcheck(v) { this.attributes.set("spellcheck", v ? "true" : "false"); }
  get classList() {
    const names = () => (this.attributes.get("class") || "").split(/\s+/).filter(Boolean);
    return {
      contains: (n) => names().includes(n),
      add: (n) => { if (!names().includes(n)) this.className = names().concat(n).join(" "); },
      remove: (n) => { this.className = names().filter((m) => m !== n).join(" "); }
    };
  }
  // The selectors the page scripts use: a tag, .class, [attribute] and [attribute="value"],
  // joined, and lists and descendants of them.
  matches(selector) {
    return selector.split(",").some((alternative) => {
      const parts = alternative.trim().split(/\s+/);
      if (!this.matchesOne(parts[parts.length - 1])) return false;
      let n = this.parentNode, i = parts.length - 2;
      for (; i >= 0 && n && n.nodeType === 1; n = n.parentNode) if (n.matchesOne(parts[i])) --i;
      return i < 0;
    });
  }
  matchesOne(simple) {
    const re = /([a-z]+)|\.([\w-]+)|\[([\w-]+)(?:="([^"]*)")?\]/gi;
    let m, at = 0;
    while ((m = re.exec(simple))) {
      if (m.index !== at) throw new Error("selector not known here: " + simple);
      at = re.lastIndex;
      if (m[1] && this.tagName !== m[1].toUpperCase()) return false;
      if (m[2] && !this.classList.contains(m[2])) return false;
      if (m[3] && (!this.attributes.has(m[3]) ||
                   (m[4] !== undefined && this.attributes.get(m[3]) !== m[4]))) return false;
    }
    if (at !== simple.length) throw new Error("selector not known here: " + simple);
    return true;
  }
  closest(selector) {
    for (let n = this; n && n.nodeType === 1; n = n.parentNode) if (n.matches(selector)) return n;
    return null;
  }
  setSelectionRange(start, end, direction) {
    this.selectionStart = start;
    this.selectionEnd = end;
    this.selectionDirection = direction || "none";
  }
  setRangeText(text, start, end) {
    this.value = this.value.slice(0, start) + text + this.value.slice(end);
    this.selectionStart = this.selectionEnd = start + text.length;
  }
  focus() {
    const document = this.ownerDocument;
    const from = document.activeElement;
    if (from === this) return;
    document.activeElement = this;
    if (from) document.dispatch({type: "focusout", target: from, relatedTarget: this});
    document.dispatch({type: "focusin", target: this, relatedTarget: from});
  }
  blur() {}
  getContext() {
    // A caption's width is the page's font's: unknown here (see above).
    return {font: "", measureText: () => ({width: NaN})};
  }
}

class Document_ extends Node_ {
  constructor() {
    super(null);
    this.ownerDocument = this;
    this.nodeType = 9;
    this.listeners = [];
    this.readyState = "complete";
    this.title = "";
    this.activeElement = null;
    this.documentElement = this.appendChild(this.createElement("html"));
    this.head = this.documentElement.appendChild(this.createElement("head"));
    this.body = this.documentElement.appendChild(this.createElement("body"));
    this.root = this.body.appendChild(this.createElement("main"));
    this.root.id = "quillet";
    this.currentScript = {src: "http://localhost/quillet.js"};
  }
  createElement(tag) { return new Element_(this, tag); }
  createTextNode(text) { return new Text_(this, text); }
  getElementById(id) { return this.elements().find((e) => e.id === id) || null; }
  hasFocus() { return true; }
  addEventListener(type, f) { this.listeners.push({type, f}); }
  removeEventListener() {}
  dispatch(event) {
    event.preventDefault = () => {};
    this.listeners.filter((l) => l.type === event.type).forEach((l) => l.f(event));
  }
}

const escape = (text, quote) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;")
    .replace(/>/g, "&gt;").replace(quote ? /"/g : /$^/, "&quot;")
    .replace(/\u00a0/g, "&nbsp;");

// The elements as markup, and their inline style as rules: each element with a number by that
// number, the others by their place under the nearest that has one.
function serialize(root) {
  const rules = [];
  const selectorOf = (el) => {
    if (el.dataset.q) return '[data-q="' + el.dataset.q + '"]';
    const parent = el.parentNode;
    const place = parent.children.indexOf(el) + 1;
    return selectorOf(parent) + ">:nth-child(" + place + ")";
  };
  const write = (node) => {
    if (node.nodeType === 3) return escape(node.data, false);
    const el = node;
    const tag = el.tagName.toLowerCase();
    const attrs = new Map(el.attributes);
    if (tag === "input") {
      if (el.value) attrs.set("value", el.value);
      if (el.checked) attrs.set("checked", "");
    }
    if (el === el.ownerDocument.activeElement) {
      // The focus, and in a field its selection, which the page sets (hold.js).
      attrs.set("autofocus", "");
      if (tag === "input" && el.type === "text") {
        attrs.set("data-selection", el.selectionStart + " " + el.selectionEnd);
      }
    }
    const styles = new Map(el.styles);
    if (el.classList.contains("qw-check")) styles.delete("width");
    if (styles.size) {
      rules.push(selectorOf(el) + "{" +
                 [...styles].map(([name, value]) => name + ":" + value).join(";") + "}");
    }
    let out = "<" + tag;
    for (const [name, value] of attrs) {
      out += value === "" && name !== "aria-label" ? " " + name :
          " " + name + '="' + escape(value, true) + '"';
    }
    out += ">";
    if (VOID.has(tag)) return out;
    return out + el.childNodes.map(write).join("") + "</" + tag + ">";
  };
  const markup = root.childNodes.map(write).join("");
  return {markup, rules};
}

function main(dir) {
  const document = new Document_();
  const window = globalThis;
  let done = null;
  const finished = new Promise((resolve) => { done = resolve; });
  Object.assign(window, {
    window,
    self: window,
    document,
    location: {href: "http://localhost/index.html"},
    navigator: {platform: "", userAgent: ""},
    matchMedia: () => ({matches: false, addEventListener() {}}),
    addEventListener() {},
    removeEventListener() {},
    innerHeight: 768,
    Module: {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(fs.readFileSync(path.join(dir, "quillet.wasm")), imports)
            .then((r) => receive(r.instance, r.module));
        return {};
      },
      onRuntimeInitialized() {
        window.Module.ccall("main", "number", [], [], {async: true})
            .then(() => done(new Error("the program ended before its window waited")));
      },
      onAbort(what) { done(new Error("the program stopped: " + what)); },
      print() {},
      printErr: (text) => process.stderr.write(text + "\n")
    }
  });
  document.documentElement.clientWidth = 1024;
  vm.runInThisContext(fs.readFileSync(path.join(dir, "quillet.js"), "utf8"),
                      {filename: "quillet.js"});
  const QW = window.QW;
  const wait = QW.waitForFact;
  // The loop waits for the first time: the window stands, shown, in its start state.
  QW.waitForFact = function () {
    done(null);
    return new Promise(() => {});
  };
  return finished.then((error) => {
    QW.waitForFact = wait;
    if (error) throw error;
    const {markup, rules} = serialize(document.root);
    if (!document.root.querySelector(".qw-window")) throw new Error("no window was built");
    return {markup, style: QW.STYLE + rules.join(""), title: document.title};
  });
}

main(process.argv[2]).then((out) => {
  process.stdout.write(JSON.stringify(out));
  process.exit(0);
}, (error) => {
  process.stderr.write("prerender.js: " + (error.stack || error) + "\n");
  process.exit(1);
});
