// korvane-cli catalog: the page. Every text from the catalogue goes in as text, never markup.
"use strict";

(function () {
  const SLIDE_MS = 3000;

  const $ = (id) => document.getElementById(id);
  const grid = $("grid");
  const search = $("search");
  const gameSelect = $("game");
  const sortSelect = $("sort");
  const count = $("count");
  const empty = $("empty");
  const viewer = $("viewer");
  const shot = $("shot");

  // The stock games by their common names, keyed by the game label in lower case.
  const GAME_NAMES = new Map([
    ["deathmatch", "Deathmatch"],
    ["teamgame", "Team Deathmatch"],
    ["ctfgame", "Capture the Flag"],
    ["vehiclectfgame", "Vehicle CTF"],
    ["bombingrun", "Bombing Run"],
    ["doubledom", "Double Domination"],
    ["assault", "Assault"],
    ["onslaught", "Onslaught"],
    ["lastmanstandinggame", "Last Man Standing"],
    ["lastmanstanding", "Last Man Standing"],
    ["lms", "Last Man Standing"],
    ["invasion", "Invasion"],
    ["mutantgame", "Mutant"],
    ["mutant", "Mutant"],
  ]);

  let maps = [];
  let shown = [];
  // Game label in lower case -> { name, classes }: labels that differ only in case are one game.
  let games = new Map();
  const view = { map: null, index: 0, timer: null };

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function fileName(map) {
    const path = map.path || "";
    return path.slice(path.lastIndexOf("/") + 1);
  }

  // The editor's default title says nothing about the map, so the file name stands in for it.
  function titleOf(map) {
    const title = (map.title || "").trim();
    if (title && title.toLowerCase() !== "untitled") return map.title;
    return fileName(map).replace(/\.ut2$/i, "") || "(untitled)";
  }

  const gameKey = (map) => (map.game || "").toLowerCase();

  // "DeathMatch" -> "Deathmatch", "xFooGame" -> "FooGame": the common name of a stock game,
  // else the label without a class's "x" prefix.
  function gameName(label) {
    return GAME_NAMES.get(label.toLowerCase()) || label.replace(/^x(?=[A-Z])/, "");
  }

  function groupGames() {
    const labels = new Map();
    for (const map of maps) {
      const key = gameKey(map);
      if (!key) continue;
      const group = labels.get(key) || { label: map.game, classes: new Set() };
      // The same spelling whatever the order of the maps; capitals sort first.
      if (map.game < group.label) group.label = map.game;
      if (map.game_type) group.classes.add(map.game_type);
      labels.set(key, group);
    }
    games = new Map([...labels].map(([key, group]) =>
      [key, { name: gameName(group.label), classes: [...group.classes].sort() }]));
  }

  const gameNameOf = (map) => (games.get(gameKey(map)) || { name: "" }).name;

  function playersText(map) {
    const min = map.players_min || 0;
    const max = map.players_max || 0;
    if (!min && !max) return "";
    if (!min || min === max) return (max || min) + " players";
    return min + "\u2013" + max + " players";
  }

  function sizeText(bytes) {
    if (bytes >= 1048576) return (bytes / 1048576).toFixed(1) + " MB";
    if (bytes >= 1024) return Math.round(bytes / 1024) + " KB";
    return bytes + " bytes";
  }

  function initials(text) {
    const letters = text.replace(/[^A-Za-z0-9 ]/g, " ").trim().split(/\s+/);
    return letters.slice(0, 2).map((word) => word.charAt(0)).join("").toUpperCase() || "?";
  }

  function card(map) {
    const node = el("button", "card");
    node.type = "button";
    node.dataset.id = map.id;
    const thumb = el("div", "thumb");
    if (map.thumb) {
      const img = el("img");
      img.loading = "lazy";
      img.alt = "";
      img.src = map.thumb;
      thumb.appendChild(img);
      if (map.shots.length > 1) thumb.appendChild(el("span", "shots-badge", map.shots.length + " shots"));
    } else {
      thumb.classList.add("plain");
      thumb.textContent = initials(titleOf(map));
    }
    if (map.errors.length) {
      const badge = el("span", "error-badge", "damaged");
      badge.title = map.errors.join("\n");
      thumb.appendChild(badge);
    }
    node.appendChild(thumb);
    const info = el("div", "info");
    info.appendChild(el("div", "title", titleOf(map)));
    info.appendChild(el("div", "author", map.author ? "by " + map.author : "unknown author"));
    const tags = el("div", "tags");
    const game = gameNameOf(map);
    if (game) {
      const tag = el("span", "tag game", game);
      if (map.game_type) tag.title = map.game_type;
      tags.appendChild(tag);
    }
    const players = playersText(map);
    if (players) tags.appendChild(el("span", "tag players", players));
    info.appendChild(tags);
    const file = el("div", "file", map.path);
    file.title = map.file || map.path;
    info.appendChild(file);
    node.appendChild(info);
    node.title = titleOf(map) + "\n" + (map.file || map.path);
    node.addEventListener("click", () => openViewer(map));
    return node;
  }

  const byText = (key) => (a, b) =>
    key(a).localeCompare(key(b), undefined, { sensitivity: "base", numeric: true }) ||
    titleOf(a).localeCompare(titleOf(b));
  const sorters = {
    name: byText(titleOf),
    author: byText((map) => map.author || "\uffff"),
    size: (a, b) => b.size - a.size || titleOf(a).localeCompare(titleOf(b)),
    date: (a, b) => (b.mtime || "").localeCompare(a.mtime || "") || titleOf(a).localeCompare(titleOf(b)),
  };

  function render() {
    const words = search.value.toLowerCase().split(/\s+/).filter(Boolean);
    const game = gameSelect.value;
    shown = maps.filter((map) => {
      if (game && gameKey(map) !== game) return false;
      const haystack = (titleOf(map) + "\n" + (map.author || "") + "\n" + (map.path || "")).toLowerCase();
      return words.every((word) => haystack.includes(word));
    });
    shown.sort(sorters[sortSelect.value] || sorters.name);
    grid.replaceChildren(...shown.map((map) => map.card));
    count.textContent =
      shown.length === maps.length
        ? maps.length + (maps.length === 1 ? " map" : " maps")
        : shown.length + " of " + maps.length + " maps";
    empty.hidden = shown.length !== 0;
  }

  function fillGameTypes() {
    const entries = [...games].sort((a, b) => a[1].name.localeCompare(b[1].name));
    for (const [key, game] of entries) {
      const option = el("option", "", game.name);
      option.value = key;
      option.title = game.classes.join("\n");
      gameSelect.appendChild(option);
    }
  }

  function showShot() {
    const map = view.map;
    const total = map.shots.length;
    shot.hidden = total === 0;
    $("no-shot").hidden = total !== 0;
    $("prev").disabled = total < 2;
    $("next").disabled = total < 2;
    $("play").disabled = total < 2;
    if (total) {
      shot.src = map.shots[view.index];
      shot.alt = titleOf(map) + ", screenshot " + (view.index + 1);
    } else {
      shot.removeAttribute("src");
    }
    $("shot-index").textContent = total ? view.index + 1 + " / " + total : "";
  }

  function step(by) {
    const total = view.map ? view.map.shots.length : 0;
    if (total < 2) return;
    view.index = (view.index + by + total) % total;
    showShot();
  }

  function setSlideshow(on) {
    clearInterval(view.timer);
    view.timer = on ? setInterval(() => step(1), SLIDE_MS) : null;
    $("play").classList.toggle("active", on);
    $("play").textContent = on ? "Pause" : "Slideshow";
  }

  function openViewer(map) {
    view.map = map;
    view.index = 0;
    $("viewer-title").textContent = titleOf(map);
    $("viewer-title").title = map.file || map.path;
    const meta = [map.author ? "by " + map.author : "", gameNameOf(map), playersText(map),
      sizeText(map.size || 0), (map.mtime || "").slice(0, 10), map.path].filter(Boolean);
    $("viewer-meta").textContent = meta.join(" \u00b7 ");
    $("viewer-description").textContent = map.description || "";
    showShot();
    viewer.hidden = false;
    document.body.style.overflow = "hidden";
    $("close").focus();
  }

  function closeViewer() {
    setSlideshow(false);
    viewer.hidden = true;
    document.body.style.overflow = "";
    const opened = view.map && grid.querySelector('[data-id="' + CSS.escape(view.map.id) + '"]');
    view.map = null;
    if (opened) opened.focus();
  }

  function keys(event) {
    if (viewer.hidden) return;
    if (event.key === "ArrowRight") step(1);
    else if (event.key === "ArrowLeft") step(-1);
    else if (event.key === "Escape") closeViewer();
    else if (event.key === " " && view.map.shots.length > 1) setSlideshow(view.timer === null);
    else return;
    event.preventDefault();
  }

  function start(catalog) {
    maps = (catalog && Array.isArray(catalog.maps) ? catalog.maps : []).map((map) => {
      map.shots = Array.isArray(map.shots) ? map.shots : [];
      map.errors = Array.isArray(map.errors) ? map.errors : [];
      map.game = typeof map.game === "string" ? map.game : "";
      return map;
    });
    groupGames();
    for (const map of maps) map.card = card(map);
    if (catalog && catalog.generated) $("generated").textContent = "Catalogued " + catalog.generated;
    fillGameTypes();
    render();
  }

  search.addEventListener("input", render);
  gameSelect.addEventListener("change", render);
  sortSelect.addEventListener("change", render);
  $("prev").addEventListener("click", () => step(-1));
  $("next").addEventListener("click", () => step(1));
  $("play").addEventListener("click", () => setSlideshow(view.timer === null));
  $("close").addEventListener("click", closeViewer);
  viewer.addEventListener("click", (event) => {
    if (event.target === viewer || event.target.classList.contains("stage")) closeViewer();
  });
  document.addEventListener("keydown", keys);

  if (window.KORVANE_CATALOG) {
    start(window.KORVANE_CATALOG);
  } else if (location.protocol !== "file:") {
    fetch("catalog.json").then((response) => response.json()).then(start, () => start(null));
  } else {
    start(null);
  }
})();
