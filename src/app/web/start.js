// The page's start: the module is fetched and compiled from here on, while the page and
// quillet.js arrive; the program's main runs once the module and quillet.js are in, the page
// is parsed and its style sheet has come (quillet.js runs as soon as it has come, not after
// them), and takes over the window that the page came with: once main waits for its first
// event, the page's root element has the attribute data-taken-over (page/core.js). When main
// returns (the window was closed), the page says that Quillet has ended, with its exit status.
//
// Every file of one build names the others with that build's mark (?build=...), so that the
// service worker (sw.js) hands a page the script and the module of the build it came from.
var Module = (function () {
  var build = new URL(document.currentScript.src).searchParams.get("build") || "";
  var root = function () { return document.getElementById("quillet") || document.body; };
  var parsed = new Promise(function (resolve) {
    if (document.readyState !== "loading") resolve();
    else document.addEventListener("DOMContentLoaded", function () { resolve(); });
  });
  // Said above the window, once the page is there (a file can be found missing while the
  // page itself is still on its way); the window the page came with takes nothing more, and
  // looks it (quillet.css), and what the user did to it goes nowhere.
  var failed = function (what) {
    QW_HELD.failed = true;
    QW_HELD.events = [];
    parsed.then(function () {
      var at = root();
      var shown = at.querySelector(".qw-window");
      if (shown) shown.inert = true;
      at.classList.add("qw-unusable");
      var line = at.querySelector(".qw-failed") || document.createElement("p");
      line.className = "qw-failed";
      line.setAttribute("role", "alert");
      line.textContent = "Quillet could not run here: " + what;
      at.insertBefore(line, at.firstChild);
    });
  };
  var compiled = fetch("quillet.wasm?build=" + build, {credentials: "same-origin"})
    .then(function (response) {
      // A newer build has taken this one's place while the page loaded: its files are
      // gone, and the new one starts whole.
      if (response.status === 410) {
        location.reload();
        return new Promise(function () {});
      }
      if (!response.ok) {
        throw new Error("quillet.wasm: " + response.status + " " + response.statusText);
      }
      // Compiled as it arrives where the host says what it is; a host that does not call it
      // application/wasm still serves the right bytes.
      var type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
      if (type === "application/wasm" && WebAssembly.compileStreaming) {
        return WebAssembly.compileStreaming(response);
      }
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    }, function (error) {
      // No answer at all: offline on a first visit, or the host gone.
      throw new Error("quillet.wasm: " + (error.message || String(error)));
    });
  compiled.catch(function (error) { failed(error.message || String(error)); });
  // The page parsed, and its style sheet in (or failed: the page works without it).
  var styled = new Promise(function (resolve) {
    var done = function (e) {
      if (e.target && e.target.tagName === "LINK" && e.target.rel === "stylesheet") resolve();
    };
    document.addEventListener("load", done, true);
    document.addEventListener("error", done, true);
  });
  var pageReady = Promise.all([styled, parsed]);
  // The program's script not had: the page says why, as for the module (or loads afresh
  // where a newer build has taken this one's place).
  document.addEventListener("error", function (e) {
    var src = e.target && e.target.tagName === "SCRIPT" ? e.target.src : "";
    if (!/\/quillet\.js(\?|$)/.test(src)) return;
    fetch(src, {credentials: "same-origin"}).then(function (response) {
      if (response.status === 410) location.reload();
      else failed("quillet.js: " + response.status + " " + response.statusText);
    }, function (error) { failed("quillet.js: " + (error.message || String(error))); });
  }, true);

  // Offline after one visit: the service worker keeps this build's files. A newer build that
  // it finds waits until this page's program runs, then takes over: the next load is the new
  // build, and no page ever gets the script of one build and the module of another.
  var offline = function () {
    if (!("serviceWorker" in navigator)) return;  // not a secure context, or no support
    navigator.serviceWorker.register("sw.js", {updateViaCache: "none"}).then(function (reg) {
      var takeOver = function (worker) {
        if (worker && navigator.serviceWorker.controller) worker.postMessage("take over");
      };
      takeOver(reg.waiting);
      reg.addEventListener("updatefound", function () {
        var worker = reg.installing;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed") takeOver(worker);
        });
      });
    }, function () {});
  };

  return {
    instantiateWasm: function (imports, receiveInstance) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receiveInstance(instance, module);
        });
      }).catch(function (error) { failed(error.message || String(error)); });
      return {};
    },
    onRuntimeInitialized: function () {
      pageReady.then(function () {
        Module.ccall("main", "number", [], [], {async: true}).then(function (status) {
          QW.ended(status);
        });
        offline();
      });
    },
    onAbort: function (what) { failed(what); }
  };
})();
