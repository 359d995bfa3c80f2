// The game's service worker: keeps one version's files, content-hashed, in one cache,
// so a later start needs no network and everything but the tournament plays offline.
// A new version (a new list below) is fetched whole while the old one keeps serving;
// it takes over at the next start of the page, never leaving a mix of the two.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "quorvel-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith("quorvel-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting version to take over before its game starts.
self.addEventListener("message", (event) => {
  if (event.data === "quorvel-activate") self.skipWaiting();
});

const scope = new URL(self.registration.scope);

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  // Only this folder's own files: the tournament and everything else go to the network.
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = url.pathname.slice(scope.pathname.length);
  if (path === "" || request.mode === "navigate") path = "index.html";
  if (!FILES.includes(path)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(path).then((kept) => {
    if (kept) return kept;
    return fetch(request).then((response) => {
      if (response.ok && path !== "index.html") cache.put(path, response.clone());
      return response;
    });
  })));
});
