// korvane-cli catalog: the page. Every text from the catalogue goes in as text, never markup.
"use strict";

(function () {
  const SLIDE_MS = 3000;

  const $ = (id) => document.getElementById(id);
  const search = $("search");
  const gameSelect = $("game");
  const sortSelect = $("sort");
  const completeSelect = $("complete");
  const count = $("count");
  const empty = $("empty");
  const viewer = $("viewer");
  const shot = $("shot");

  let maps = window.KorvaneMaps.load(null);
  let shown = new Int32Array(0);
  const view = { map: -1, shots: [], index: 0, timer: null };

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function playersText(i) {
    const min = maps.playersMin(i);
    const max = maps.playersMax(i);
    if (!min && !max) return "";
    if (!min || min === max) return (max || min) + " players";
    return min + "\u2013" + max + " players";
  }

  function sizeText(bytes) {
    if (bytes >= 1048576) return (bytes / 1048576).toFixed(1) + " MB";
    if (bytes >= 1024) return Math.round(bytes / 1024) + " KB";
    return bytes + " bytes";
  }

  const dateText = (i) => (maps.mtime(i) === null ? "" : new Date(maps.mtime(i) * 1000).toISOString().slice(0, 10));

  function initials(text) {
    const letters = text.replace(/[^A-Za-z0-9 ]/g, " ").trim().split(/\s+/);
    return letters.slice(0, 2).map((word) => word.charAt(0)).join("").toUpperCase() || "?";
  }

  function plural(count, word) {
    return count + " " + word + (count === 1 ? "" : "s");
  }

  // "complete", or what the map lacks: "needs 2 packages", with their names as the tooltip.
  function needsTag(i) {
    const complete = maps.complete(i);
    if (complete === null) return null;
    if (complete) return el("span", "tag complete", "complete");
    const lacking = maps.needs(i).packages.filter((needed) => needed.status !== "found");
    const tag = el("span", "tag lacks", lacking.length ? "needs " + plural(lacking.length, "package") : "needs its music");
    tag.title = lacking.map((needed) => needed.name + " (" + needed.status + ")").join("\n");
    if (maps.musicMissing(i)) tag.title += (tag.title ? "\n" : "") + musicText(i) + " (missing)";
    return tag;
  }

  // "music KR-Lost", or "its music" when the map does not name its song.
  const musicText = (i) => (maps.song(i) ? "music " + maps.song(i) : "its music");

  // Where a missing package, or song, usually lies, as the command line's deps says it.
  const usually = (file) => el("span", "needed-where", "usually " + file);

  // One line of the viewer's list: the package, its status, and the file that provides it (a
  // button that opens it when that file is a map of this catalogue).
  function neededLine(needed) {
    const line = el("li", "needed " + needed.status);
    line.appendChild(el("span", "needed-name", needed.name));
    line.appendChild(el("span", "needed-status", needed.status));
    if (needed.usual) line.appendChild(usually(needed.usual));
    if (!needed.file) return line;
    const where = el("span", "needed-where", (needed.status === "found" ? "in " + needed.place + ": " : "") + needed.file);
    const map = maps.indexOfFile(needed.file);
    if (map >= 0 && map !== view.map) {
      const open = el("button", "link", maps.title(map));
      open.type = "button";
      open.title = "Show this map";
      open.addEventListener("click", () => openViewer(map));
      where.append(" (", open, ")");
    }
    line.appendChild(where);
    return line;
  }

  function showNeeds(i) {
    const complete = maps.complete(i);
    const section = $("viewer-needs");
    section.hidden = complete === null;
    if (complete === null) return;
    const needs = maps.needs(i);
    const lacking = needs.packages.filter((needed) => needed.status !== "found").length;
    const parts = [complete ? "Complete" : "Incomplete"];
    if (lacking) parts.push(plural(lacking, "package") + " lacking");
    if (maps.musicMissing(i)) parts.push("its music is missing");
    if (needs.met) parts.push(plural(needs.met, "package") + " from the game or any full install");
    $("needs-summary").textContent = parts.join(" \u00b7 ");
    const lines = needs.packages.map(neededLine);
    if (maps.musicMissing(i)) {
      const music = el("li", "needed missing");
      music.append(el("span", "needed-name", musicText(i)), el("span", "needed-status", "missing"));
      if (maps.song(i)) music.appendChild(usually("Music/" + maps.song(i) + ".ogg"));
      lines.push(music);
    }
    $("needs-list").replaceChildren(...lines);
  }

  // The places of a map found more than once (loose, in archives): each its file.
  function showCopies(i) {
    const copies = maps.copies(i);
    $("viewer-copies").hidden = copies.length < 2;
    $("copies-summary").textContent = copies.length + " copies of this map";
    $("copies-list").replaceChildren(...copies.map((copy) => el("li", "copy", maps.file(copy))));
  }

  function card(i) {
    const node = el("button", "card");
    node.type = "button";
    node.dataset.id = maps.id(i);
    const title = maps.title(i);
    const thumb = el("div", "thumb");
    if (maps.thumb(i)) {
      const img = el("img");
      img.loading = "lazy";
      img.alt = "";
      img.src = maps.thumb(i);
      thumb.appendChild(img);
      const shots = maps.shotCount(i);
      if (shots > 1) thumb.appendChild(el("span", "shots-badge", shots + " shots"));
    } else {
      thumb.classList.add("plain");
      thumb.textContent = initials(title);
    }
    const copies = maps.copies(i);
    if (copies.length > 1) {
      const badge = el("span", "copies-badge", copies.length + " copies");
      badge.title = copies.map(maps.file).join("\n");
      thumb.appendChild(badge);
    }
    const errors = maps.errors(i);
    if (errors.length) {
      const badge = el("span", "error-badge", "damaged");
      badge.title = errors.join("\n");
      thumb.appendChild(badge);
    }
    node.appendChild(thumb);
    const info = el("div", "info");
    info.appendChild(el("div", "title", title));
    info.appendChild(el("div", "author", maps.author(i) ? "by " + maps.author(i) : "unknown author"));
    const tags = el("div", "tags");
    // The status first: the line keeps what fits after it, and a tag that does not fit goes.
    const needs = needsTag(i);
    if (needs) tags.appendChild(needs);
    const game = maps.gameName(i);
    if (game) {
      const tag = el("span", "tag game", game);
      if (maps.gameType(i)) tag.title = maps.gameType(i);
      tags.appendChild(tag);
    }
    const players = playersText(i);
    if (players) tags.appendChild(el("span", "tag players", players));
    info.appendChild(tags);
    const file = el("div", "file", maps.path(i));
    file.title = maps.file(i);
    info.appendChild(file);
    node.appendChild(info);
    node.title = title + "\n" + copies.map(maps.file).join("\n");
    node.addEventListener("click", () => openViewer(i));
    return node;
  }

  const grid = window.KorvaneGrid($("grid"), card, () => document.querySelector(".bar").getBoundingClientRect().bottom);

  // The address: "#<map id>" while its viewer is open, then "q=", "game=" and "sort=" for the
  // search, the filter and an order other than by name, joined by "&". Ids never hold "=" or "&".
  function stateOfAddress() {
    const state = { map: "", q: "", game: "", sort: "name", needs: "" };
    for (const part of location.hash.replace(/^#/, "").split("&")) {
      if (!part) continue;
      const equals = part.indexOf("=");
      let value = part.slice(equals + 1);
      try {
        value = decodeURIComponent(value);
      } catch (error) {
        continue;
      }
      if (equals < 0) state.map = value;
      else if (["q", "game", "sort", "needs"].includes(part.slice(0, equals))) state[part.slice(0, equals)] = value;
    }
    return state;
  }

  let written = location.hash;
  function writeAddress() {
    const parts = [];
    if (view.map >= 0) parts.push(encodeURIComponent(maps.id(view.map)));
    if (search.value) parts.push("q=" + encodeURIComponent(search.value));
    if (gameSelect.value) parts.push("game=" + encodeURIComponent(gameSelect.value));
    if (sortSelect.value !== "name") parts.push("sort=" + encodeURIComponent(sortSelect.value));
    if (completeSelect.value) parts.push("needs=" + encodeURIComponent(completeSelect.value));
    const hash = parts.length ? "#" + parts.join("&") : "";
    if (hash === written) return;
    written = hash;
    // Replaced rather than pushed: typing in the search would otherwise fill the history.
    try {
      history.replaceState(history.state, "", hash || location.pathname + location.search);
    } catch (error) {
      location.replace(hash || "#");
    }
  }

  function render() {
    shown = maps.filter(maps.order(sortSelect.value), search.value, gameSelect.value, completeSelect.value);
    if (window.scrollY > 0) window.scrollTo(0, 0);
    grid.show(shown);
    count.textContent =
      shown.length === maps.count
        ? maps.count + (maps.count === 1 ? " map" : " maps")
        : shown.length + " of " + maps.count + " maps";
    empty.hidden = shown.length !== 0;
    writeAddress();
  }

  function fillGameTypes() {
    const entries = [...maps.games].sort((a, b) => a[1].name.localeCompare(b[1].name));
    gameSelect.length = 1;
    for (const [key, game] of entries) {
      const option = el("option", "", game.name);
      option.value = key;
      option.title = game.classes.join("\n");
      gameSelect.appendChild(option);
    }
  }

  function showShot() {
    const total = view.shots.length;
    shot.hidden = total === 0;
    $("no-shot").hidden = total !== 0;
    $("prev").disabled = total < 2;
    $("next").disabled = total < 2;
    $("play").disabled = total < 2;
    if (total) {
      shot.src = view.shots[view.index];
      shot.alt = maps.title(view.map) + ", screenshot " + (view.index + 1);
    } else {
      shot.removeAttribute("src");
    }
    $("shot-index").textContent = total ? view.index + 1 + " / " + total : "";
  }

  function step(by) {
    const total = view.shots.length;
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

  function openViewer(i) {
    setSlideshow(false);
    view.map = i;
    view.shots = maps.shots(i);
    view.index = 0;
    $("viewer-title").textContent = maps.title(i);
    $("viewer-title").title = maps.file(i);
    const meta = [maps.author(i) ? "by " + maps.author(i) : "", maps.gameName(i), playersText(i),
      sizeText(maps.size(i)), dateText(i), maps.path(i)].filter(Boolean);
    $("viewer-meta").textContent = meta.join(" \u00b7 ");
    $("viewer-description").textContent = maps.description(i);
    showNeeds(i);
    showCopies(i);
    showShot();
    viewer.hidden = false;
    document.body.style.overflow = "hidden";
    $("close").focus();
    writeAddress();
  }

  function closeViewer() {
    setSlideshow(false);
    viewer.hidden = true;
    document.body.style.overflow = "";
    const opened = view.map;
    view.map = -1;
    writeAddress();
    // Back to the map's card, drawn where it is in the grid, if the grid shows it.
    const card = opened >= 0 ? grid.reveal(shown.indexOf(opened)) : null;
    if (card) card.focus();
  }

  function keys(event) {
    if (viewer.hidden) return;
    if (event.key === "ArrowRight") step(1);
    else if (event.key === "ArrowLeft") step(-1);
    else if (event.key === "Escape") closeViewer();
    else if (event.key === " " && view.shots.length > 1) setSlideshow(view.timer === null);
    else return;
    event.preventDefault();
  }

  // Puts the page in the state the address names: a link someone shared, or one edited.
  function followAddress() {
    const state = stateOfAddress();
    search.value = state.q;
    gameSelect.value = state.game;
    if (gameSelect.selectedIndex < 0) gameSelect.value = "";
    sortSelect.value = state.sort;
    if (sortSelect.selectedIndex < 0) sortSelect.value = "name";
    completeSelect.value = state.needs;
    if (completeSelect.selectedIndex < 0) completeSelect.value = "";
    const map = state.map ? maps.indexOf(state.map) : -1;
    if (map < 0 && !viewer.hidden) closeViewer();
    render();
    if (map >= 0 && map !== view.map) openViewer(map);
  }

  function start(catalog) {
    maps = window.KorvaneMaps.load(catalog);
    if (maps.generated) $("generated").textContent = "Catalogued " + maps.generated;
    fillGameTypes();
    followAddress();
    (window.requestIdleCallback || setTimeout)(maps.prepareSearch);
  }

  search.addEventListener("input", render);
  gameSelect.addEventListener("change", render);
  sortSelect.addEventListener("change", render);
  completeSelect.addEventListener("change", render);
  $("prev").addEventListener("click", () => step(-1));
  $("next").addEventListener("click", () => step(1));
  $("play").addEventListener("click", () => setSlideshow(view.timer === null));
  $("close").addEventListener("click", closeViewer);
  viewer.addEventListener("click", (event) => {
    if (event.target === viewer || event.target.classList.contains("stage")) closeViewer();
  });
  document.addEventListener("keydown", keys);
  window.addEventListener("hashchange", () => {
    if (location.hash === written) return;
    written = location.hash;
    followAddress();
  });

  if (window.KORVANE_CATALOG) {
    start(window.KORVANE_CATALOG);
  } else if (location.protocol !== "file:") {
    fetch("catalog.json").then((response) => response.json()).then(start, () => start(null));
  } else {
    start(null);
  }
})();
