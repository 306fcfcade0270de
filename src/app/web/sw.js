// Quillet offline: this build's files, kept in a cache named after the build and served from
// it first. Written by make_page.py for one build: the build's mark, and each file with the
// SHA-256 of what the build made.
var BUILD = "@QUILLET_BUILD@";
var FILES = @QUILLET_FILES@;

var SCOPE = self.registration.scope;
// Caches are the origin's: a copy of Quillet at another path keeps its own.
var PREFIX = "quillet " + SCOPE + " ";
var CACHE = PREFIX + BUILD;

var hex = function (buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b + 256).toString(16).slice(1);
  }).join("");
};

// Every file as this build made it, or none: a file of another build from the browser's cache
// is asked for again from the host; a host caught halfway through an upload, or a cache
// between it and here, gives one still, and the install fails (the next visit tries again).
self.addEventListener("install", function (event) {
  // Where the browser can take the page and this build's files from the cache itself (its
  // static routes), it does, without starting the worker. Each route names one file as this
  // build names it: a file asked for with another build's mark comes to the fetch handler.
  if (event.addRoutes && self.URLPattern) {
    var base = new URL(SCOPE).pathname;
    var route = function (name) {
      var parts = name.split("?");
      var pattern = new URLPattern({pathname: base + parts[0], search: parts[1] || ""});
      return {condition: {urlPattern: pattern}, source: {cacheName: CACHE}};
    };
    event.addRoutes([""].concat(Object.keys(FILES)).map(route)).catch(function () {});
  }
  // Each file as the browser has it already (the page has just loaded the most of them), or
  // else from the host: a first visit does not fetch the module twice.
  var fetchOf = function (name, mode) {
    return fetch(new Request(new URL(name, SCOPE), {cache: mode})).then(function (response) {
      if (!response.ok) throw new Error(name + ": " + response.status);
      return response.clone().arrayBuffer().then(function (bytes) {
        return crypto.subtle.digest("SHA-256", bytes);
      }).then(function (digest) {
        if (hex(digest) !== FILES[name]) throw new Error(name + " is not of build " + BUILD);
        return [name, response];
      });
    });
  };
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) {
      return fetchOf(name, "default").catch(function () { return fetchOf(name, "reload"); });
    })).then(function (responses) {
      return Promise.all(responses.map(function (r) {
        // The page under the scope's own address too, where a route looks for it.
        var again = r[0] === "index.html" ? [cache.put(SCOPE, r[1].clone())] : [];
        return Promise.all(again.concat([cache.put(new URL(r[0], SCOPE), r[1])]));
      }));
    }).catch(function (error) {
      return caches.delete(CACHE).then(function () { throw error; });
    });
  }));
});

// The caches of earlier builds go once this one is active.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf(PREFIX) === 0 && key !== CACHE;
    }).map(function (key) { return caches.delete(key); }));
  }));
});

// A page of this build whose program runs asks a new build to take over (start.js); until
// then it waits, and pages keep the build they came from.
self.addEventListener("message", function (event) {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.href.indexOf(SCOPE) !== 0) return;
  var name = url.href.slice(SCOPE.length).split("#")[0];
  var path = name.split("?")[0];
  // The page itself, under the scope's own address or its file name, whatever the query.
  if (request.mode === "navigate" && (path === "" || path === "index.html")) name = "index.html";
  var mark = url.searchParams.get("build");
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(new URL(name, SCOPE));
  }).then(function (hit) {
    if (hit) return hit;
    // A file of another build, whose cache has gone: the host now has this build's, which
    // must not mix with the other's.
    if (mark !== null && mark !== BUILD) {
      return new Response("", {status: 410, statusText: "Replaced by a newer build"});
    }
    return fetch(request);
  }));
});
